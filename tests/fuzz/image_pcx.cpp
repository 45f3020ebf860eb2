// Fuzzes the PCX image loader.
#include "CImageLoaderPCX.h"
#include "image_loader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	return fuzzImageLoader(zad::video::createImageLoaderPCX(), data, size, "fuzz.pcx");
}
