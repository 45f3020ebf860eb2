// Fuzzes the PNG image loader.
#include "CImageLoaderPNG.h"
#include "image_loader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	return fuzzImageLoader(zad::video::createImageLoaderPNG(), data, size, "fuzz.png");
}
