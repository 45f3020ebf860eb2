// Fuzzes the PCX image loader.
#include "CImageLoaderPCX.h"
#include "image_loader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size >= 12)
	{
		const auto at = [data](size_t i) { return static_cast<long long>(data[i] | (data[i + 1] << 8)); };
		const long long height = at(10) - at(6) + 1;
		if (asksForLargeImage(at(8) - at(4) + 1, height))
			return 0;
		// The decoded planes: line length, plane count and depth from the header, whatever the
		// width says; and the rows the converter reads, a line's pixels plus the difference
		// between the header's line length and theirs (a header line of 65,535 bytes asks for
		// megabytes with no plane at all).
		if (size >= 68)
		{
			const long long lineBytes = (at(8) - at(4) + 1) * data[3] / 8;
			const long long pad = at(66) > lineBytes ? at(66) - lineBytes : lineBytes - at(66);
			if (asksForLargeBuffer(at(66) * data[65] * data[3] * height / 8) ||
				asksForLargeBuffer((lineBytes + pad) * height))
				return 0;
		}
	}
	return fuzzImageLoader(zad::video::createImageLoaderPCX(), data, size, "fuzz.pcx");
}
