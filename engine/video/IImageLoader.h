#pragma once
// Decodes one image file format. Loaders keep no state; the driver positions the file at its
// start before each call, and a loader may leave it anywhere.
#include "IImage.h"

namespace zad
{
namespace io
{
class IReadFile;
} // namespace io

namespace video
{

class IImageLoader : public virtual IReferenceCounted
{
public:
	virtual ~IImageLoader() {}
	//! Whether the name looks like this loader's format.
	virtual bool isALoadableFileExtension(const c8* fileName) const = 0;
	//! Whether the content looks like this loader's format.
	virtual bool isALoadableFileFormat(io::IReadFile* file) const = 0;
	//! A new image that the caller drops, or null.
	virtual IImage* loadImage(io::IReadFile* file) const = 0;
};

} // namespace video
} // namespace zad
