// Fuzzes the BMP image loader.
#include "CImageLoaderBMP.h"
#include "image_loader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size >= 26)
	{
		const auto at = [data](size_t i) {
			return static_cast<int32_t>(static_cast<uint32_t>(data[i]) | (static_cast<uint32_t>(data[i + 1]) << 8) |
										(static_cast<uint32_t>(data[i + 2]) << 16) |
										(static_cast<uint32_t>(data[i + 3]) << 24));
		};
		// A negative height is a top-down image of as many rows.
		const long long height = at(22);
		if (asksForLargeImage(at(18), height < 0 ? -height : height))
			return 0;
	}
	return fuzzImageLoader(zad::video::createImageLoaderBMP(), data, size, "fuzz.bmp");
}
