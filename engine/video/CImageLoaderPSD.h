#pragma once
// Photoshop documents in RGB mode with 8 bits per channel, raw or run-length encoded; the
// merged image only (layers are skipped).
#include "IImageLoader.h"

namespace zad
{
namespace video
{

//! The 26-byte file header, big-endian in the file, kept in host order.
struct PsdHeader
{
	c8 signature[4];
	u16 version;
	c8 reserved[6];
	u16 channels;
	u32 height;
	u32 width;
	u16 depth;
	u16 mode;
};

class CImageLoaderPSD : public IImageLoader
{
public:
	bool isALoadableFileExtension(const c8* fileName) const override;
	//! The first four bytes are "8BPS".
	bool isALoadableFileFormat(io::IReadFile* file) const override;
	IImage* loadImage(io::IReadFile* file) const override;

private:
	static bool readRawImageData(io::IReadFile* file, const PsdHeader& header, u32* imageData);
	static bool readRLEImageData(io::IReadFile* file, const PsdHeader& header, u32* imageData);
	//! Bit position of the channel in the argb word, or -1 for a channel that is dropped.
	static s32 getShiftFromChannel(c8 channelNr, const PsdHeader& header);
};

IImageLoader* createImageLoaderPSD();

} // namespace video
} // namespace zad
