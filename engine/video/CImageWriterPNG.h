#pragma once
// Writes images as 8-bit RGB or RGBA PNG files through libpng.
#include "IImageWriter.h"

namespace zad
{
namespace video
{

class CImageWriterPNG : public IImageWriter
{
public:
	bool isAWriteableFileExtension(const c8* fileName) const override;
	bool writeImage(io::IWriteFile* file, IImage* image, u32 param = 0) const override;
};

IImageWriter* createImageWriterPNG();

} // namespace video
} // namespace zad
