// The Gaussian blur of the SWF filters on a 256 x 256 RGBA region (blur 8 in both directions:
// 17 weights), and a glow whose blur is mostly margin.
//
// BlurMagick: the kit's two passes (Engine) against ImageMagick convolving the same picture
// with the same row and column kernels (Reference). ImageMagick runs as a child process: its
// time is that of a run over 20 copies of the picture minus a run that only reads and writes
// them, per copy, in wall-clock time.
//
// BlurLoop: the same passes (Engine) against the plain separable loop that tests each tap
// against the picture's edges (Reference).
//
// WideGlow: a 40 x 30 clip with a glow of blur 100, a 240 x 230 picture that is mostly margin:
// the kit's whole glow (Engine) against the plain loop's blur of the same picture, whose
// windows run over the empty margin too (Reference).
#include "gameswf_filters.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace
{
const int Size = 256;
const float Blur = 8;
const int Copies = 20;

std::vector<Uint8> picture()
{
	std::vector<Uint8> p(static_cast<size_t>(Size) * Size * 4);
	for (int y = 0; y < Size; ++y)
		for (int x = 0; x < Size; ++x)
		{
			Uint8* q = &p[(static_cast<size_t>(y) * Size + x) * 4];
			q[0] = static_cast<Uint8>(x);
			q[1] = static_cast<Uint8>(y);
			q[2] = static_cast<Uint8>(x ^ y);
			q[3] = static_cast<Uint8>((x / 16 + y / 16) % 2 ? 255 : x + y);
		}
	return p;
}

gameswf::filter_engine::raster raster(std::vector<Uint8>* p, int w = Size, int h = Size)
{
	gameswf::filter_engine::raster r;
	r.data = p->data();
	r.width = w;
	r.height = h;
	r.pitch = w * 4;
	r.bpp = 4;
	return r;
}

// Timed by hand around the passes, so that restoring the picture is left out and the pairs
// carry the same name suffix.
void kitBlur(benchmark::State& state)
{
	std::vector<Uint8> a = picture(), b(a.size());
	const std::vector<Uint8> original = a;
	gameswf::filter f;
	f.id = gameswf::filter::BLUR;
	f.blur_x = f.blur_y = Blur;
	for (auto _ : state)
	{
		gameswf::filter_engine::params p;
		p.filter = &f;
		p.src = raster(&a);
		p.dst = raster(&b);
		const auto start = std::chrono::steady_clock::now();
		gameswf::filter_engine::apply(&p);
		benchmark::DoNotOptimize(p.dst.data[Size * 2 + 3]);
		state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
		a = original;
	}
}

void BlurMagick_Engine(benchmark::State& state)
{
	kitBlur(state);
}
BENCHMARK(BlurMagick_Engine)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BlurLoop_Engine(benchmark::State& state)
{
	kitBlur(state);
}
BENCHMARK(BlurLoop_Engine)->UseManualTime()->Unit(benchmark::kMicrosecond);

double secondsOf(const std::string& command)
{
	const auto start = std::chrono::steady_clock::now();
	const int status = std::system(command.c_str());
	const auto end = std::chrono::steady_clock::now();
	return status == 0 ? std::chrono::duration<double>(end - start).count() : -1;
}

void BlurMagick_Reference(benchmark::State& state)
{
	const std::string in = "/tmp/zad_bench_blur.rgba";
	{
		const std::vector<Uint8> p = picture();
		std::ofstream out(in, std::ios::binary);
		out.write(reinterpret_cast<const char*>(p.data()), static_cast<std::streamsize>(p.size()));
	}
	float weights[2 * gameswf::filter_engine::MAX_RADIUS + 1];
	const int r = static_cast<int>(Blur);
	gameswf::gaussian_kernel(weights, r);
	std::string values;
	for (int i = 0; i < 2 * r + 1; ++i)
	{
		char buf[32];
		std::snprintf(buf, sizeof(buf), "%s%.9g", i ? "," : "", static_cast<double>(weights[i]));
		values += buf;
	}
	const std::string n = std::to_string(2 * r + 1);
	const std::string read = "convert -size 256x256 -depth 8 rgba:" + in + " -duplicate " +
							 std::to_string(Copies - 1) + " -channel RGBA";
	const std::string plain = read + " -depth 8 rgba:/dev/null";
	const std::string blurred = read + " -morphology Convolve '" + n + "x1:" + values + "' -morphology Convolve '1x" + n +
								":" + values + "' -depth 8 rgba:/dev/null";
	for (auto _ : state)
	{
		const double with = secondsOf(blurred), without = secondsOf(plain);
		if (with < 0 || without < 0)
		{
			state.SkipWithError("ImageMagick missing");
			break;
		}
		state.SetIterationTime(std::max(1e-9, (with - without) / Copies));
	}
	std::remove(in.c_str());
}
BENCHMARK(BlurMagick_Reference)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The plain loop: every tap of the window checked against the edges. Two passes over the
// w x h picture in a, through b, back into a.
void plainBlur(std::vector<Uint8>* a, std::vector<Uint8>* b, int w, int h, float blur)
{
	float weights[2 * gameswf::filter_engine::MAX_RADIUS + 1];
	const int r = static_cast<int>(blur);
	gameswf::gaussian_kernel(weights, r);
	for (int y = 0; y < h; ++y)
		for (int x = 0; x < w; ++x)
		{
			float s[4] = {0, 0, 0, 0};
			for (int k = -r; k <= r; ++k)
			{
				if (x + k < 0 || x + k >= w)
					continue;
				const Uint8* q = &(*a)[(static_cast<size_t>(y) * w + x + k) * 4];
				const float wa = weights[k + r] * q[3];
				s[0] += wa / 255.0f * q[0];
				s[1] += wa / 255.0f * q[1];
				s[2] += wa / 255.0f * q[2];
				s[3] += wa;
			}
			Uint8* d = &(*b)[(static_cast<size_t>(y) * w + x) * 4];
			for (int c = 0; c < 4; ++c)
				d[c] = static_cast<Uint8>(std::min(255, static_cast<int>(s[c])));
		}
	for (int y = 0; y < h; ++y)
		for (int x = 0; x < w; ++x)
		{
			float s[4] = {0, 0, 0, 0};
			for (int k = -r; k <= r; ++k)
			{
				if (y + k < 0 || y + k >= h)
					continue;
				const Uint8* q = &(*b)[(static_cast<size_t>(y + k) * w + x) * 4];
				for (int c = 0; c < 4; ++c)
					s[c] += weights[k + r] * q[c];
			}
			Uint8* d = &(*a)[(static_cast<size_t>(y) * w + x) * 4];
			for (int c = 0; c < 4; ++c)
				d[c] = static_cast<Uint8>(std::min(255, static_cast<int>(s[c])));
		}
}

// The plain loop's time over the picture, restoring it between runs untimed.
void timePlainBlur(benchmark::State& state, const std::vector<Uint8>& original, int w, int h, float blur)
{
	std::vector<Uint8> a = original, b(a.size());
	for (auto _ : state)
	{
		const auto start = std::chrono::steady_clock::now();
		plainBlur(&a, &b, w, h, blur);
		benchmark::DoNotOptimize(a[static_cast<size_t>(w) * 8 + 3]);
		state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
		a = original;
	}
}

void BlurLoop_Reference(benchmark::State& state)
{
	timePlainBlur(state, picture(), Size, Size, Blur);
}
BENCHMARK(BlurLoop_Reference)->UseManualTime()->Unit(benchmark::kMicrosecond);

const int ClipWidth = 40, ClipHeight = 30, Margin = 100;
const float WideBlur = Margin;
const int WideWidth = ClipWidth + 2 * Margin, WideHeight = ClipHeight + 2 * Margin;

void WideGlow_Engine(benchmark::State& state)
{
	std::vector<Uint8> clip(static_cast<size_t>(ClipWidth) * ClipHeight * 4, 255);
	std::vector<Uint8> dst(static_cast<size_t>(WideWidth) * WideHeight * 4), scratch(dst.size());
	gameswf::filter f;
	f.id = gameswf::filter::GLOW;
	f.color = 0xFFFFFF00;
	f.blur_x = f.blur_y = WideBlur;
	f.flags = gameswf::filter::FLAG_COMPOSITE;
	for (auto _ : state)
	{
		gameswf::filter_engine::params p;
		p.filter = &f;
		p.src = raster(&clip, ClipWidth, ClipHeight);
		p.dst = raster(&dst, WideWidth, WideHeight);
		p.scratch = raster(&scratch, WideWidth, WideHeight);
		const auto start = std::chrono::steady_clock::now();
		gameswf::filter_engine::apply(&p);
		benchmark::DoNotOptimize(dst[WideWidth * 8 + 3]);
		state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
	}
}
BENCHMARK(WideGlow_Engine)->UseManualTime()->Unit(benchmark::kMicrosecond);

void WideGlow_Reference(benchmark::State& state)
{
	std::vector<Uint8> a(static_cast<size_t>(WideWidth) * WideHeight * 4, 0);
	for (int y = 0; y < ClipHeight; ++y)
		std::fill_n(&a[(static_cast<size_t>(y + Margin) * WideWidth + Margin) * 4], ClipWidth * 4, Uint8(255));
	timePlainBlur(state, a, WideWidth, WideHeight, WideBlur);
}
BENCHMARK(WideGlow_Reference)->UseManualTime()->Unit(benchmark::kMicrosecond);
} // namespace
