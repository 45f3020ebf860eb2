// Fuzzes the sound readers: the same bytes as a RIFF WAVE file (chunk walk, format checks,
// PCM and IMA ADPCM decoding, looping) and as a raw IMA ADPCM file.
#include "CSoundDecoderADPCM.h"
#include "CSoundDecoderMSWAV.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace
{
FILE* openBytes(const uint8_t* data, size_t size)
{
	// fmemopen refuses an empty buffer: give it one byte and a length of 0 then.
	static const uint8_t k_empty = 0;
	return fmemopen(const_cast<uint8_t*>(size ? data : &k_empty), size ? size : 1, size ? "rb" : "r");
}

void exercise(ISoundDecoder& decoder)
{
	const int channels = decoder.GetChannel() > 0 ? decoder.GetChannel() : 2;
	decoder.GetSamplingRate();
	decoder.GetPCMSize();
	decoder.GetTotalSamples();
	decoder.GetNbEffectiveSamples();
	const int requests[] = {1, 1837, 505, 9000};
	for (int request : requests)
	{
		const int frames = decoder.GetNumSamplesPerDecode(request);
		if (frames <= 0 || frames > 200000)
			continue;
		// Not cleared: the decoder writes what it decodes, and a block of a hundred thousand
		// frames would otherwise cost more to clear than the input takes to decode.
		const std::unique_ptr<int16_t[]> out(new int16_t[static_cast<size_t>(frames) * static_cast<size_t>(channels)]);
		for (int i = 0; i < 4; ++i)
		{
			const int got = decoder.Decode(out.get(), frames, i & 1);
			if (got < 0 || got > frames)
				__builtin_trap();
		}
		decoder.IsAtEnd();
		decoder.GoTo(0);
	}
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	{
		CSoundDecoderMSWAV wave(openBytes(data, size));
		exercise(wave);
	}
	{
		CSoundDecoderADPCM raw(openBytes(data, size));
		exercise(raw);
	}
	return 0;
}
