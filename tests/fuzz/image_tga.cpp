// Fuzzes the TGA image loader.
#include "CImageLoaderTGA.h"
#include "image_loader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size >= 16)
	{
		// Reads a little-endian 16-bit header field; the width at offset 12 and height at 14 are
		// checked before loading.
		const auto at = [data](size_t i) { return static_cast<long long>(data[i] | (data[i + 1] << 8)); };
		if (asksForLargeImage(at(12), at(14)))
			return 0;
	}
	return fuzzImageLoader(zad::video::createImageLoaderTGA(), data, size, "fuzz.tga");
}
