#pragma once
// Windows bitmaps of 1, 4, 8, 16, 24 and 32 bits, uncompressed or run-length encoded (8 and 4
// bits), stored bottom-up or, with a negative height, top-down.
#include "IImageLoader.h"

namespace zad
{
namespace video
{

class CImageLoaderBMP : public IImageLoader
{
public:
	bool isALoadableFileExtension(const c8* fileName) const override;
	//! The first two bytes are "BM".
	bool isALoadableFileFormat(io::IReadFile* file) const override;
	IImage* loadImage(io::IReadFile* file) const override;

private:
	// Each replaces the buffer by the decoded rows (width + pad bytes each, height rows) and
	// frees the compressed one. No run, delta or copy passes the end of either buffer.
	static void decompress8BitRLE(u8*& bmpData, s32 size, s32 width, s32 height, s32 pitch);
	static void decompress4BitRLE(u8*& bmpData, s32 size, s32 width, s32 height, s32 pitch);
};

IImageLoader* createImageLoaderBMP();

} // namespace video
} // namespace zad
