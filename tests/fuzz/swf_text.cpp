// Fuzzes movies with fonts and texts: the font, align-zone, static-text and edit-text tags,
// the layout of every field through the FreeType and bitmap-font providers (the face is
// Komatuna P from the system's fonts), its drawing, and the HTML subset read from the input.
#include "bitmap_info_ogl.h"
#include "gameswf_bitmap_font.h"
#include "gameswf_edit_text.h"
#include "gameswf_freetype.h"
#include "gameswf_root.h"
#include "render_handler_dozazevi.h"
#include "utility.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static gameswf::player_context* context = [] {
		gameswf::register_log_callback([](bool, const char*) {});
		gameswf::register_system_tag_loaders();
		gameswf::set_render_handler(new render_handler_dozazevi(nullptr));
		gameswf::register_fontfile_callback([](const char*, bool, bool, char* out, int n) {
			std::snprintf(out, static_cast<size_t>(n), "%s", "/usr/share/fonts/truetype/komatuna/komatuna-p.ttf");
			return true;
		});
		auto* c = new gameswf::player_context();
		c->m_glyph_provider = new gameswf::glyph_provider(256, 256, true);
		c->m_bitmap_glyph_provider = new gameswf::default_bitmap_glyph_provider(true, 0, 0);
		return c;
	}();
	// The reader appends to these: they are emptied for each input and keep their room, so
	// the whole input read as HTML does not grow them from nothing every time.
	static std::string text;
	static std::vector<gameswf::edit_text_character::styled_char> chars;
	static std::vector<gameswf::edit_text_character::text_style> styles;
	text.assign(reinterpret_cast<const char*>(data), size);
	chars.clear();
	styles.clear();
	gameswf::parse_html_text(text, gameswf::edit_text_character::text_style(), 0, nullptr, &chars, &styles);

	gameswf::smart_ptr<gameswf::player> p = new gameswf::player(context);
	gameswf::root* r = p->load_memory(data, size);
	if (!r)
		return 0;
	r->set_text_buffering_enabled(size % 2 == 0);
	r->display();
	gameswf::display_list& list = r->get_root_movie()->get_display_list();
	for (size_t i = 0; i < list.size(); ++i)
	{
		gameswf::character* ch = list.get(i);
		if (!ch->is(gameswf::character::EDIT_TEXT))
			continue;
		auto* field = static_cast<gameswf::edit_text_character*>(ch);
		field->get_text_width();
		field->set_text_value(field->get_text(), !field->is_html());
		field->get_records();
	}
	r->display();
	return 0;
}
