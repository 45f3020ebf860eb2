#pragma once
// ZSoft PCX pictures, run-length encoded, of 8 bits with the 256-colour palette at the end of
// the file or of 24 bits stored as red, green, blue bytes.
#include "IImageLoader.h"

namespace zad
{
namespace video
{

class CImageLoaderPCX : public IImageLoader
{
public:
	bool isALoadableFileExtension(const c8* fileName) const override;
	//! The first byte is the manufacturer code 0x0A.
	bool isALoadableFileFormat(io::IReadFile* file) const override;
	IImage* loadImage(io::IReadFile* file) const override;
};

IImageLoader* createImageLoaderPCX();

} // namespace video
} // namespace zad
