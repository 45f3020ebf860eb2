// Fuzzes the movie library's reading path from memory: the MP4 reader, the stream checks, and
// the decoding and conversion of the first pictures and sound, fitted to the game's screen.
#include "CMovieDecoder.h"

#include <cstddef>
#include <cstdint>

extern "C" {
#include <libavutil/log.h>
}

namespace
{
class CCheckingSink : public cin::IMovieDecoderSink
{
public:
	void picture(cin::SMoviePicture& p) override
	{
		if (p.width == 0 || p.height == 0 || p.width > 480 || p.height > 320 ||
		    p.rgb.size() != static_cast<size_t>(p.width) * p.height * 3)
			__builtin_trap();
	}
	void sound(cin::SMovieSound& s) override
	{
		if (s.samples.size() < s.frames)
			__builtin_trap();
	}
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	// One decoder for the process, as the game's player keeps one: its picture buffers and
	// scaler are made once, and every input starts from a closed decoder.
	static cin::CMovieDecoder* const decoder = [] {
		av_log_set_level(AV_LOG_QUIET);
		auto* d = new cin::CMovieDecoder();
		d->setPictureArea(480, 320);
		return d;
	}();
	if (decoder->isOpen() || decoder->hasSound())
		__builtin_trap();
	if (decoder->openMemory(data, size))
	{
		CCheckingSink sink;
		for (int i = 0; i < 48 && decoder->step(sink) == cin::CMovieDecoder::ES_DECODED; ++i)
		{
		}
	}
	decoder->close();
	return 0;
}
