#pragma once
// Claims PCX names but writes nothing: PCX output is not implemented.
#include "IImageWriter.h"

namespace zad
{
namespace video
{

class CImageWriterPCX : public IImageWriter
{
public:
	bool isAWriteableFileExtension(const c8* fileName) const override;
	bool writeImage(io::IWriteFile* file, IImage* image, u32 param = 0) const override;
};

IImageWriter* createImageWriterPCX();

} // namespace video
} // namespace zad
