// Fuzzes the BMP image loader.
#include "CImageLoaderBMP.h"
#include "image_loader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	return fuzzImageLoader(zad::video::createImageLoaderBMP(), data, size, "fuzz.bmp");
}
