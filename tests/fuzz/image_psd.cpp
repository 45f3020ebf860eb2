// Fuzzes the PSD image loader.
#include "CImageLoaderPSD.h"
#include "image_loader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	return fuzzImageLoader(zad::video::createImageLoaderPSD(), data, size, "fuzz.psd");
}
