#pragma once
// Truevision TGA pictures: uncompressed (type 2) and run-length encoded (type 10) true colour
// of 16, 24 or 32 bits.
#include "IImageLoader.h"

namespace zad
{
namespace video
{

//! The 18-byte file header, little-endian, at offset 0.
struct STGAHeader
{
	u8 IdLength;
	u8 ColorMapType;
	u8 ImageType;
	u16 FirstEntryIndex;
	u16 ColorMapLength;
	u8 ColorMapEntrySize;
	u16 XOrigin;
	u16 YOrigin;
	u16 ImageWidth;
	u16 ImageHeight;
	u8 PixelDepth;
	//! Bit 5 (0x20): the first row in the file is the top row.
	u8 ImageDescriptor;

	static const u32 SIZE = 18;
	//! From the file's bytes.
	void read(const u8* bytes);
	//! Into the file's byte layout.
	void write(u8* bytes) const;
};

//! The text the 26-byte footer carries after its two 32-bit offsets (with a zero byte after it).
extern const c8 TGA_FOOTER_SIGNATURE[18];

class CImageLoaderTGA : public IImageLoader
{
public:
	bool isALoadableFileExtension(const c8* fileName) const override;
	//! Only files with the footer are recognised by their content.
	bool isALoadableFileFormat(io::IReadFile* file) const override;
	IImage* loadImage(io::IReadFile* file) const override;
};

IImageLoader* createImageLoaderTGA();

} // namespace video
} // namespace zad
