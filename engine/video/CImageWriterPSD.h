#pragma once
// Claims PSD names but writes nothing: PSD output is not implemented.
#include "IImageWriter.h"

namespace zad
{
namespace video
{

class CImageWriterPSD : public IImageWriter
{
public:
	bool isAWriteableFileExtension(const c8* fileName) const override;
	bool writeImage(io::IWriteFile* file, IImage* image, u32 param = 0) const override;
};

IImageWriter* createImageWriterPSD();

} // namespace video
} // namespace zad
