// Fuzzes the TGA image loader.
#include "CImageLoaderTGA.h"
#include "image_loader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	return fuzzImageLoader(zad::video::createImageLoaderTGA(), data, size, "fuzz.tga");
}
