// Fuzzes the PPM image loader.
#include "CImageLoaderPPM.h"
#include "image_loader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	return fuzzImageLoader(zad::video::createImageLoaderPPM(), data, size, "fuzz.ppm");
}
