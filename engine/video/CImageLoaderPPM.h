#pragma once
// The portable bitmap, grey map and pixel map family ("P1" to "P6"), in text and binary form.
// Samples are taken as they are, not scaled by the file's maximum value.
#include "IImageLoader.h"
#include "zadString.h"

namespace zad
{
namespace video
{

class CImageLoaderPPM : public IImageLoader
{
public:
	//! ".ppm", ".pgm" or ".pbm" anywhere in the name.
	bool isALoadableFileExtension(const c8* fileName) const override;
	//! "P" followed by a digit from "1" to "6".
	bool isALoadableFileFormat(io::IReadFile* file) const override;
	IImage* loadImage(io::IReadFile* file) const override;

private:
	//! The next token after white space and comments; the white space ending it is consumed.
	static void getNextToken(io::IReadFile* file, core::stringc& token);
	//! Skips white space and comments, leaving the next other character to be read.
	static void skipToNextToken(io::IReadFile* file);
};

IImageLoader* createImageLoaderPPM();

} // namespace video
} // namespace zad
