#pragma once
// The body of every image loader fuzz target: the content test, then the load, then reads of
// the loaded pixels and a scaled copy, which walk the whole buffer the header promised.
#include "CImage.h"
#include "IImageLoader.h"
#include "IReadFile.h"
#include "zadAllocator.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

//! Loaders take a file of a few bytes for an image of up to 64 MiB, the rest left 0 or made of
//! runs: such images only take long to clear and convert (a megapixel costs a few milliseconds
//! under the sanitizers, a hundred inputs a second), so a target bounds the buffers its header
//! asks for to 64 KiB, or 128 × 128 pixels. Sizes past the loaders' limit are refused cheaply
//! and stay fuzzed.
inline bool asksForLargeBuffer(long long bytes)
{
	return bytes > (1ll << 16) && bytes <= (64ll << 20);
}

//! Counted in pixels: the loaders' own limit is in bytes of the image they make, one to four
//! a pixel.
inline bool asksForLargeImage(long long width, long long height)
{
	const long long pixels = width * height;
	return pixels > (1ll << 14) && pixels <= (64ll << 20);
}

inline int fuzzImageLoader(zad::video::IImageLoader* loader, const uint8_t* data, size_t size, const char* name)
{
	using namespace zad;
	using namespace zad::video;
	if (size > 0x7fffffff)
	{
		loader->drop();
		return 0;
	}
	c8* copy = new (EMH_DEFAULT) c8[size ? size : 1];
	if (size)
		memcpy(copy, data, size);
	io::IReadFile* file = io::createMemoryReadFile(copy, static_cast<s32>(size), name, true);
	loader->isALoadableFileFormat(file);
	file->seek(0);
	IImage* image = loader->loadImage(file);
	if (image)
	{
		const core::dimension2d<s32> dim = image->getDimension();
		image->getPixel(0, 0);
		image->getPixel(static_cast<u32>(dim.Width) - 1, static_cast<u32>(dim.Height) - 1);
		CImage scaled(ECF_A8R8G8B8, core::dimension2d<s32>(3, 3));
		image->copyToScaling(&scaled);
		image->drop();
	}
	loader->drop();
	file->drop();
	return 0;
}
