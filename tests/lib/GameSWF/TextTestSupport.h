#pragma once
// Shared helpers of the text tests: pictures kept in memory (atlases can be locked, written
// and read back), a handler that records glyph quads and line strips, the fixture paths and
// a font-file callback that maps the test faces to files.
#include "KitTestSupport.h"
#include "gameswf_player_context.h"

#include <array>
#include <string>
#include <vector>

namespace texttest
{
std::string textFixturesDir();
//! Komatuna P from the Debian package.
std::string komatunaPath();

//! A picture of width x height 32-bit pixels in memory.
class MemoryBitmap : public gameswf::bitmap_info
{
public:
	MemoryBitmap(int width, int height, int bpp = 4)
		: Width(width), Height(height), Pixels(static_cast<size_t>(width) * height * bpp, 0)
	{
	}
	void* lock() override
	{
		++Locks;
		return Pixels.data();
	}
	void unlock() override
	{
		++Unlocks;
		Sent = {0, 0, Width, Height};
	}
	void unlock_rect(int x_min, int y_min, int x_max, int y_max) override
	{
		++Unlocks;
		Sent = {x_min, y_min, x_max, y_max};
	}
	int get_width() const override { return Width; }
	int get_height() const override { return Height; }
	unsigned pixel(int x, int y) const; // native 0xAARRGGBB

	int Width, Height;
	std::vector<unsigned char> Pixels;
	int Locks = 0, Unlocks = 0;
	//! The rectangle the last unlock said was written (x_min, y_min, x_max, y_max).
	std::array<int, 4> Sent{};
};

struct Quad
{
	gameswf::matrix M;
	gameswf::bitmap_info* Bitmap;
	gameswf::rect Coords, Uv;
	gameswf::rgba Color;
};
struct Strip
{
	gameswf::matrix M;
	std::vector<short> Points;
	gameswf::rgba Color;
};

class TextHandler : public kittest::RecordingHandler
{
public:
	TextHandler() { Rasterise = false; }
	gameswf::bitmap_info* create_bitmap_info_alpha(int w, int h, const Uint8* data) override;
	gameswf::bitmap_info* create_bitmap_info_rgba(gameswf::image_rgba* im) override;
	void set_matrix(const gameswf::matrix& m) override { Current = m; }
	void line_style_color(gameswf::rgba c) override { LineColor = c; }
	void draw_line_strip(const void* coords, int n) override;
	void draw_bitmap(const gameswf::matrix& m, gameswf::bitmap_info* bi, const gameswf::rect& coords,
					 const gameswf::rect& uv, gameswf::rgba color) override
	{
		Quads.push_back({m, bi, coords, uv, color});
		Calls.push_back("draw_bitmap");
	}
	void flush() override { ++Flushes; }

	std::vector<Quad> Quads;
	std::vector<Strip> Strips;
	std::vector<std::vector<unsigned char>> AlphaImages;
	int Flushes = 0;
	gameswf::matrix Current;
	gameswf::rgba LineColor;
};

//! Maps "Symbol" to the fixture's ".fnt", "Missing" to nothing, "Broken" to a file that is
//! not a face and every other name to Komatuna P.
bool testFontFile(const char* name, bool bold, bool italic, char* out, int size);

//! A context with a FreeType provider (atlas w x h, 0 for none) and a bitmap-font provider
//! (atlas bw x bh, 0 for none), made while the handler is installed.
gameswf::player_context* makeContext(int w, int h, int bw, int bh, bool inMemory = true);
} // namespace texttest
