/*
 * Implements the text test helpers declared in TextTestSupport.h. TextHandler's
 * create_bitmap_info_* hand out zero-filled MemoryBitmaps, so atlases built under it can be
 * locked, written and read back with pixel(). makeContext registers testFontFile before it builds
 * both glyph providers.
 */
#include "TextTestSupport.h"

#include "gameswf_bitmap_font.h"
#include "gameswf_freetype.h"

#include <cstring>

namespace texttest
{
std::string textFixturesDir()
{
	return ZAD_TEXT_FIXTURES;
}

std::string komatunaPath()
{
	return "/usr/share/fonts/truetype/komatuna/komatuna-p.ttf";
}

unsigned MemoryBitmap::pixel(int x, int y) const
{
	unsigned v;
	// Pixels are four bytes each, row-major, read in native byte order. For example, x 3 and y 2
	// in a 10-pixel-wide picture read bytes 92 to 95, since (2 * 10 + 3) * 4 = 92.
	std::memcpy(&v, &Pixels[(static_cast<size_t>(y) * Width + x) * 4], 4);
	return v;
}

gameswf::bitmap_info* TextHandler::create_bitmap_info_alpha(int w, int h, const Uint8* data)
{
	// Keeps a copy of the w*h alpha bytes for tests to inspect. The bitmap returned is a new,
	// all-zero picture that does not hold these bytes.
	AlphaImages.emplace_back(data, data + static_cast<size_t>(w) * h);
	return new MemoryBitmap(w, h);
}

gameswf::bitmap_info* TextHandler::create_bitmap_info_rgba(gameswf::image_rgba* im)
{
	return new MemoryBitmap(im->m_width, im->m_height);
}

void TextHandler::draw_line_strip(const void* coords, int n)
{
	const short* p = static_cast<const short*>(coords);
	// n points take 2 * n shorts as x,y pairs. Each strip is stored with the matrix and colour
	// given last to set_matrix and line_style_color.
	Strips.push_back({Current, std::vector<short>(p, p + 2 * n), LineColor});
}

// The bold and italic flags are ignored. "Missing" returns false before anything is written to
// out.
bool testFontFile(const char* name, bool, bool, char* out, int size)
{
	std::string path;
	if (std::strcmp(name, "Symbol") == 0)
		path = textFixturesDir() + "/symbol.fnt";
	else if (std::strcmp(name, "Missing") == 0)
		return false;
	else if (std::strcmp(name, "Broken") == 0)
		path = textFixturesDir() + "/glyphs.txt";
	else
		path = komatunaPath();
	// snprintf cuts a path longer than size - 1 characters and still returns true.
	std::snprintf(out, static_cast<size_t>(size), "%s", path.c_str());
	return true;
}

gameswf::player_context* makeContext(int w, int h, int bw, int bh, bool inMemory)
{
	// The callback is registered before the providers are made. The FreeType provider gets atlas w
	// x h, the bitmap-font provider gets bw x bh, and both get inMemory.
	gameswf::register_fontfile_callback(testFontFile);
	gameswf::player_context* c = new gameswf::player_context();
	c->m_glyph_provider = new gameswf::glyph_provider(w, h, inMemory);
	c->m_bitmap_glyph_provider = new gameswf::default_bitmap_glyph_provider(inMemory, bw, bh);
	return c;
}
} // namespace texttest
