// Fuzzes the DDS image loader.
#include "CImageLoaderDDS.h"
#include "image_loader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	return fuzzImageLoader(zad::video::createImageLoaderDDS(), data, size, "fuzz.dds");
}
