// The movie library's CPU time for the 480 x 320 sample trailer (every picture decoded and
// converted to the RGB the screen takes, every sound frame decoded and converted) against
// ffmpeg doing the same work on one thread: `ffmpeg -benchmark` decoding the trailer to raw RGB
// pictures and raw PCM, its own user + system time. Both are reported as manual time, so the
// "real ratio" column is the ratio of CPU seconds (the target: at most 1.3); the counter
// "cpu_per_picture" is the library's CPU time per picture.
// TrailerPlayback plays the trailer in real time with the whole process held on one processor
// (on a machine as loaded as it is): "shown" is the share of its pictures that reached the
// screen, 1 when playback kept the movie's 25 pictures a second.
#include "BenchBrief.h"
#include "CMovieDecoder.h"
#include "CMoviePlayer.h"

#include <atomic>
#include <chrono>
#include <sched.h>
#include <thread>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <string>

extern "C" {
#include <libavutil/log.h>
}

namespace
{
const std::string k_trailer = std::string(SAMPLE_DATA_DIR) + "/video/ZR_TRAILER_SUB-EN.mp4";

double processCpuSeconds()
{
	timespec t{};
	clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
	return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

class CCountingSink : public cin::IMovieDecoderSink
{
public:
	void picture(cin::SMoviePicture& p) override
	{
		++pictures;
		benchmark::DoNotOptimize(p.rgb.data());
	}
	void sound(cin::SMovieSound& s) override { benchmark::DoNotOptimize(s.samples.data()); }
	long pictures = 0;
};

void TrailerDecode_Engine(benchmark::State& state)
{
	av_log_set_level(AV_LOG_QUIET);
	long pictures = 0;
	double cpu = 0;
	for (auto _ : state)
	{
		const double before = processCpuSeconds();
		cin::CMovieDecoder decoder;
		decoder.setPictureArea(480, 320);
		if (!decoder.openFile(k_trailer.c_str()))
		{
			state.SkipWithError(("cannot open " + k_trailer + ": " + decoder.error()).c_str());
			return;
		}
		CCountingSink sink;
		while (decoder.step(sink) == cin::CMovieDecoder::ES_DECODED)
		{
		}
		const double spent = processCpuSeconds() - before;
		state.SetIterationTime(spent);
		cpu += spent;
		pictures += sink.pictures;
	}
	if (pictures > 0)
		state.counters["cpu_per_picture"] = benchmark::Counter(cpu / static_cast<double>(pictures));
}

void TrailerDecode_Reference(benchmark::State& state)
{
	const std::string command = "ffmpeg -nostdin -hide_banner -benchmark -threads 1 -i '" + k_trailer +
	                            "' -map 0:v -threads 1 -f rawvideo -pix_fmt rgb24 -y /dev/null"
	                            " -map 0:a -f s16le -y /dev/null 2>&1";
	for (auto _ : state)
	{
		FILE* pipe = popen(command.c_str(), "r");
		if (!pipe)
		{
			state.SkipWithError("ffmpeg did not run");
			return;
		}
		char line[512];
		double user = -1, system = -1;
		while (std::fgets(line, sizeof(line), pipe))
		{
			double u = 0, s = 0, r = 0;
			if (std::sscanf(line, "bench: utime=%lfs stime=%lfs rtime=%lfs", &u, &s, &r) == 3)
			{
				user = u;
				system = s;
			}
		}
		pclose(pipe);
		if (user < 0)
		{
			state.SkipWithError("ffmpeg printed no benchmark line");
			return;
		}
		state.SetIterationTime(user + system);
	}
}
class CCountingHost : public cin::IMoviePlayerHost
{
public:
	void pictureShown(cin::CMovieFrameSlot&, double, double) override { ++shown; }
	void movieEnded() override { ended = true; }
	std::atomic<int> shown{0};
	std::atomic<bool> ended{false};
};

void TrailerPlayback(benchmark::State& state)
{
	av_log_set_level(AV_LOG_QUIET);
	cpu_set_t before;
	sched_getaffinity(0, sizeof(before), &before);
	cpu_set_t one;
	CPU_ZERO(&one);
	CPU_SET(sched_getcpu(), &one);
	sched_setaffinity(0, sizeof(one), &one);
	double shown = 0;
	for (auto _ : state)
	{
		cin::CMovieFrameSlot slot;
		CCountingHost host;
		cin::CMoviePlayer player(slot, nullptr, &host);
		if (!player.load(k_trailer.c_str(), 480, 320) || !player.play())
		{
			state.SkipWithError("the trailer does not play");
			break;
		}
		// The brief run only checks that playback starts and pictures reach the screen.
		while (!host.ended && !(zadbench::brief() && host.shown >= 10))
			std::this_thread::sleep_for(std::chrono::milliseconds(10));
		player.stop();
		// 8 s at 25 pictures a second.
		shown = host.shown / 200.0;
	}
	sched_setaffinity(0, sizeof(before), &before);
	state.counters["shown"] = shown;
}
} // namespace

BENCHMARK(TrailerPlayback)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(TrailerDecode_Engine)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(zadbench::iterations(10));
BENCHMARK(TrailerDecode_Reference)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(zadbench::iterations(10));
