// Fuzzes the ".fnt" bitmap-font reader: the file is checked when opened, then every glyph slot
// is decoded and laid out, and placed into an atlas (through the engine handler on no driver,
// whose texture gives no pixels).
#include "bitmap_info_ogl.h"
#include "gameswf_bitmap_font.h"
#include "membuf.h"
#include "render_handler_dozazevi.h"
#include "tu_file.h"
#include "utility.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
const uint8_t* s_data = nullptr;
size_t s_size = 0;

bool serveInput(const char*, gameswf::membuf* out)
{
	out->resize(0);
	out->append(s_data, s_size);
	return true;
}

void readFont(gameswf::default_bitmap_glyph_provider& provider)
{
	gameswf::smart_ptr<gameswf::default_bitmap_font_entity> font =
		new gameswf::default_bitmap_font_entity(&provider, "fuzz.fnt");
	if (!font->is_valid())
		return;
	// The first 300 codes are enough to reach every slot kind.
	for (int code = 0; code < 300; ++code)
	{
		gameswf::bitmap_glyph_data glyph;
		gameswf::bitmap_glyph_metrics metrics;
		font->get_char_image(&glyph, static_cast<Uint16>(code), 16, &metrics);
		gameswf::rect bounds;
		float advance = 0;
		font->get_char_image(static_cast<Uint16>(code), code % 40, &bounds, &advance);
		gameswf::rect region;
		provider.get_texture_cache()->get_glyph_region(static_cast<Uint16>(code), font.get_ptr(), 16, &region);
	}
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static render_handler_dozazevi* handler = [] {
		gameswf::register_log_callback([](bool, const char*) {});
		gameswf::register_file_opener_callback(serveInput);
		auto* h = new render_handler_dozazevi(nullptr);
		gameswf::set_render_handler(h);
		return h;
	}();
	(void)handler;
	// The providers and their atlases live as long as the process; each input's glyphs are
	// forgotten after it.
	static gameswf::default_bitmap_glyph_provider* const providers[2] = {
		new gameswf::default_bitmap_glyph_provider(true, 64, 64),
		new gameswf::default_bitmap_glyph_provider(false, 64, 64)};
	s_data = data;
	s_size = size;
	for (gameswf::default_bitmap_glyph_provider* const p : providers)
	{
		readFont(*p);
		p->clear_fonts();
		if (p->get_texture_cache()->get_used_count() != 0)
			std::abort();
	}
	return 0;
}

