#pragma once
// Writes images as uncompressed 24-bit Windows bitmaps, rows bottom-up.
#include "IImageWriter.h"

namespace zad
{
namespace video
{

class CImageWriterBMP : public IImageWriter
{
public:
	bool isAWriteableFileExtension(const c8* fileName) const override;
	bool writeImage(io::IWriteFile* file, IImage* image, u32 param = 0) const override;
};

IImageWriter* createImageWriterBMP();

} // namespace video
} // namespace zad
