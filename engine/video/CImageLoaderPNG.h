#pragma once
// PNG pictures through libpng: every colour type and bit depth, decoded to ECF_R8G8B8, or to
// ECF_A8R8G8B8 when the file carries alpha or a transparency chunk.
#include "IImageLoader.h"

#include <png.h>

namespace zad
{
namespace video
{

class CImageLoaderPng : public IImageLoader
{
public:
	//! The text from the last "." must be ".png" or ".PNG".
	bool isALoadableFileExtension(const c8* fileName) const override;
	bool isALoadableFileFormat(io::IReadFile* file) const override;
	IImage* loadImage(io::IReadFile* file) const override;
};

IImageLoader* createImageLoaderPNG();

//! libpng error function of the PNG loader and writer: logs "PNG FATAL ERROR" with the file's
//! name when the error pointer holds one (the loader's), else with libpng's message, then jumps
//! back to the caller's recovery point.
void png_cpexcept_error(png_structp png, png_const_charp message);

} // namespace video
} // namespace zad
