#pragma once
// Writes images as uncompressed true-colour TGA files, rows top-down, with the footer.
#include "IImageWriter.h"

namespace zad
{
namespace video
{

class CImageWriterTGA : public IImageWriter
{
public:
	bool isAWriteableFileExtension(const c8* fileName) const override;
	bool writeImage(io::IWriteFile* file, IImage* image, u32 param = 0) const override;
};

IImageWriter* createImageWriterTGA();

} // namespace video
} // namespace zad
