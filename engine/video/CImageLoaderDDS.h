#pragma once
// DirectDraw surfaces with DXT1 to DXT5 block data, loaded as compressed images with every
// mipmap level the file holds.
#include "IImageLoader.h"

namespace zad
{
namespace video
{

class CImageLoaderDDS : public IImageLoader
{
public:
	//! The name contains ".dds" (lower case only).
	bool isALoadableFileExtension(const c8* fileName) const override;
	//! The first three bytes are "DDS".
	bool isALoadableFileFormat(io::IReadFile* file) const override;
	IImage* loadImage(io::IReadFile* file) const override;

	//! Bytes of mipMapCount levels (at least one) of 4 × 4 blocks from the given base size down,
	//! each level at least one block wide and high. In 64 bits: file sizes do not bound it.
	static s64 getImageSizeInBytes(const core::dimension2d<s32>& size, u32 bytesPerBlock, u32 mipMapCount);
};

IImageLoader* createImageLoaderDDS();

} // namespace video
} // namespace zad
