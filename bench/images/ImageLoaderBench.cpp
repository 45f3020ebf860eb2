// Decoding a 2048 × 2048 PNG with the engine's loader against libpng's simplified API into a
// plain buffer, and a 2048 × 2048 run-length TGA against ImageMagick's convert of the same file
// to raw RGBA. Both pictures are made by ImageMagick when the benchmark starts.
#include "BenchBrief.h"
#include "CImageLoaderPNG.h"
#include "CImageLoaderTGA.h"
#include "IReadFile.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

using namespace zad;
using namespace zad::video;

namespace
{
//! The folder with "picture.png" (RGB, a fractal plasma) and "picture.tga" (the same picture in
//! 32 colours, run-length encoded), made once.
const std::string& pictures()
{
	static std::string folder;
	static zadbench::ScratchFolder kept("imagebench");
	if (!folder.empty() || kept.path().empty())
		return folder;
	const std::string& name = kept.path();
	const std::string command = std::string("cd ") + name +
								" && convert -seed 7 -size 2048x2048 plasma:fractal -alpha off PNG24:picture.png"
								" && convert picture.png -colors 32 -type TrueColor -compress RLE picture.tga";
	if (std::system(command.c_str()) == 0)
		folder = name;
	return folder;
}

std::vector<unsigned char> readFile(const std::string& path)
{
	std::vector<unsigned char> bytes;
	FILE* f = std::fopen(path.c_str(), "rb");
	if (!f)
		return bytes;
	unsigned char chunk[65536];
	size_t n;
	while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0)
		bytes.insert(bytes.end(), chunk, chunk + n);
	std::fclose(f);
	return bytes;
}

//! Reads the file as the reference does and decodes it with the loader through a file over the
//! bytes in memory.
bool engineDecode(IImageLoader* loader, const std::string& path)
{
	std::vector<unsigned char> bytes = readFile(path);
	io::IReadFile* file = io::createMemoryReadFile(bytes.data(), static_cast<s32>(bytes.size()), "picture", false);
	IImage* image = loader->loadImage(file);
	file->drop();
	if (!image)
		return false;
	benchmark::DoNotOptimize(image->lock());
	image->drop();
	return true;
}

void PngDecode_Engine(benchmark::State& state)
{
	const std::string path = pictures() + "/picture.png";
	IImageLoader* loader = createImageLoaderPNG();
	for (auto _ : state)
		if (!engineDecode(loader, path))
			state.SkipWithError("decoding failed");
	loader->drop();
}

void PngDecode_Reference(benchmark::State& state)
{
	const std::string path = pictures() + "/picture.png";
	for (auto _ : state)
	{
		const std::vector<unsigned char> bytes = readFile(path);
		png_image image;
		std::memset(&image, 0, sizeof(image));
		image.version = PNG_IMAGE_VERSION;
		if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
		{
			state.SkipWithError("libpng refused the file");
			break;
		}
		image.format = PNG_FORMAT_RGB;
		std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
		if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
			state.SkipWithError("libpng failed");
		benchmark::DoNotOptimize(pixels.data());
	}
}

void TgaDecode_Engine(benchmark::State& state)
{
	const std::string path = pictures() + "/picture.tga";
	IImageLoader* loader = createImageLoaderTGA();
	for (auto _ : state)
		if (!engineDecode(loader, path))
			state.SkipWithError("decoding failed");
	loader->drop();
}

void TgaDecode_Reference(benchmark::State& state)
{
	const std::string command = "convert " + pictures() + "/picture.tga rgba:/dev/null";
	for (auto _ : state)
		if (std::system(command.c_str()) != 0)
			state.SkipWithError("convert failed");
}
} // namespace

// The reference of the TGA pair runs in a child process: wall-clock time is compared. Medians of
// several repetitions; on a busy machine add --benchmark_enable_random_interleaving=true.
BENCHMARK(PngDecode_Engine)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(zadbench::repetitions(9));
BENCHMARK(PngDecode_Reference)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(zadbench::repetitions(9));
BENCHMARK(TgaDecode_Engine)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(zadbench::repetitions(9));
BENCHMARK(TgaDecode_Reference)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(zadbench::repetitions(9));
