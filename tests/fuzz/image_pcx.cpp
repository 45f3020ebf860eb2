// Fuzzes the PCX image loader.
#include "CImageLoaderPCX.h"
#include "image_loader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	// The loader takes a file of a few bytes for an image of up to 64 MiB, the rest left 0:
	// such images only take long to clear, so the header's size is bounded here (the refusal
	// of larger ones is cheap and stays fuzzed).
	if (size >= 12)
	{
		const auto at = [data](size_t i) { return static_cast<long long>(data[i] | (data[i + 1] << 8)); };
		const long long pixels = (at(8) - at(4) + 1) * (at(10) - at(6) + 1);
		if (pixels > (1 << 20) && pixels <= (32ll << 20))
			return 0;
	}
	return fuzzImageLoader(zad::video::createImageLoaderPCX(), data, size, "fuzz.pcx");
}
