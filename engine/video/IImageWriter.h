#pragma once
// Stores an image in one file format.
#include "IImage.h"

namespace zad
{
namespace io
{
class IWriteFile;
} // namespace io

namespace video
{

// Derives directly, not virtually, from the reference-count base.
class IImageWriter : public IReferenceCounted
{
public:
	virtual ~IImageWriter() {}
	virtual bool isAWriteableFileExtension(const c8* fileName) const = 0;
	//! True when the whole image was written; param is used by no writer.
	virtual bool writeImage(io::IWriteFile* file, IImage* image, u32 param = 0) const = 0;
};

} // namespace video
} // namespace zad
