#pragma once
// Writes images as text pixel maps ("P3"), one zero-padded triplet per pixel.
#include "IImageWriter.h"

namespace zad
{
namespace video
{

class CImageWriterPPM : public IImageWriter
{
public:
	bool isAWriteableFileExtension(const c8* fileName) const override;
	bool writeImage(io::IWriteFile* file, IImage* image, u32 param = 0) const override;
};

IImageWriter* createImageWriterPPM();

} // namespace video
} // namespace zad
