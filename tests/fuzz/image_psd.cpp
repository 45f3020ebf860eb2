// Fuzzes the PSD image loader.
#include "CImageLoaderPSD.h"
#include "image_loader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size >= 22)
	{
		const auto at = [data](size_t i) {
			return static_cast<long long>(static_cast<uint32_t>(data[i]) << 24 | static_cast<uint32_t>(data[i + 1]) << 16 |
										  static_cast<uint32_t>(data[i + 2]) << 8 | data[i + 3]);
		};
		// Either side past the loaders' limit is refused whatever the other: capped there, the
		// product stays in range.
		const auto capped = [](long long side) { return side < (1ll << 27) ? side : (1ll << 27); };
		if (asksForLargeImage(capped(at(18)), capped(at(14))))
			return 0;
	}
	return fuzzImageLoader(zad::video::createImageLoaderPSD(), data, size, "fuzz.psd");
}
