// Work done ahead of time so that a menu on screen does not stall: glyphs of texts placed in
// the atlases, every bitmap of the loaded movies made an engine texture, and the maintenance
// operations that empty the atlases and font caches.
#include "menufx.h"

#include "gameswf_bitmap_font.h"
#include "gameswf_edit_text.h"
#include "gameswf_filters.h"
#include "gameswf_font.h"
#include "gameswf_freetype.h"
#include "gameswf_text.h"
#include "utility.h"

#include <algorithm>
#include <cmath>

namespace
{
// A filter's blur as the atlas keys it: a whole number of pixels in 0..255.
Uint8 blurByte(float v)
{
	// The negated test also catches NaN, so a NaN, zero or negative blur keys as 0. Values of 255
	// or more clamp to 255, and the rest truncate, e.g. 3.7 gives 3.
	if (!(v > 0.0f))
		return 0;
	return v >= 255.0f ? 255 : static_cast<Uint8>(v);
}

// A glow keys on the larger of its two blurs, e.g. blur_x 4.5 and blur_y 2 give glow 4. A drop
// shadow or blur keeps x and y apart. A null filter or any other kind of filter returns the info
// exactly as it was constructed.
gameswf::glyph_texture_cache::filter_info filterInfo(const gameswf::filter* f)
{
	gameswf::glyph_texture_cache::filter_info info;
	if (!f)
		return info;
	if (f->id == gameswf::filter::GLOW)
		info.glow = blurByte(std::max(f->blur_x, f->blur_y));
	else if (f->id == gameswf::filter::DROP_SHADOW || f->id == gameswf::filter::BLUR)
	{
		info.blur_x = blurByte(f->blur_x);
		info.blur_y = blurByte(f->blur_y);
	}
	return info;
}

// With no context given, the shared default context is used. When that is missing too, the refusal
// is logged under the operation's name and null is returned, so each caller stops at once.
gameswf::player_context* contextOr(gameswf::player_context* context, const char* operation)
{
	if (!context)
		context = RenderFX::s_default_context;
	if (!context)
		gameswf::log_error("RenderFX::%s: refused: the SWF layer is not initialised", operation);
	return context;
}
} // namespace

gameswf::glyph_texture_cache::filter_info RenderFX::GetPreloadFilterInfo(const gameswf::filter* f)
{
	return filterInfo(f);
}

// Each code is rendered through a font built from the name and style, then looked up in the atlas
// that holds its image. Only the vector atlas takes the filter info as part of its key. The region
// filled here is never read afterwards.
int RenderFX::PreloadGlyphs(const Uint16* codes, int count, const char* fontName, int size, bool bold, bool italic,
							const gameswf::filter* f)
{
	if (!m_player)
	{
		gameswf::log_error("RenderFX::PreloadGlyphs: refused: no movie loaded");
		return 0;
	}
	// A null array or a count of zero or less loads nothing and reports 0.
	if (!codes || count <= 0)
		return 0;
	gameswf::player_context* context = m_player->get_context();
	gameswf::smart_ptr<gameswf::font> font = new gameswf::font(fontName ? fontName : "", bold, italic);
	gameswf::glyph_texture_cache* atlas =
		context && context->m_glyph_provider ? context->m_glyph_provider->get_texture_cache() : nullptr;
	gameswf::bitmap_glyph_texture_cache* bitmapAtlas =
		context && context->m_bitmap_glyph_provider ? context->m_bitmap_glyph_provider->get_texture_cache() : nullptr;
	const gameswf::glyph_texture_cache::filter_info info = filterInfo(f);
	for (int i = 0; i < count; ++i)
	{
		gameswf::glyph g;
		g.m_pixel_size = size;
		g.m_char_code = codes[i];
		// A code the font cannot supply is skipped, but it still counts in the result.
		if (!font->get_glyph(context, &g, codes[i], size))
			continue;
		gameswf::rect region;
		// A glyph whose image is the vector atlas's own bitmap came from that atlas. Any other
		// glyph with a font entity is looked up in the bitmap atlas instead.
		if (atlas && g.m_image && g.m_image.get_ptr() == atlas->get_bitmap())
			atlas->get_glyph_region(codes[i], static_cast<gameswf::face_entity*>(g.m_font_entity), size, info,
									&region);
		else if (bitmapAtlas && g.m_font_entity)
			bitmapAtlas->get_glyph_region(codes[i], g.m_font_entity, size, &region);
	}
	// The result is the number of codes asked for, not the number actually found.
	return count;
}

int RenderFX::PreloadGlyphs(const char* text, const char* fontName, int size, bool bold, bool italic,
							const gameswf::filter* f)
{
	if (!text || !*text)
		return 0;
	std::vector<Uint16> codes;
	const char* p = text;
	// Decoding stops at the first code 0, which ends the string. Code points above 0xFFFF do not
	// fit a Uint16 and become U+FFFD, e.g. U+1F600 is preloaded as U+FFFD.
	while (Uint32 code = gameswf::utf8::decode_next_unicode_character(&p))
		codes.push_back(static_cast<Uint16>(code > 0xFFFF ? 0xFFFD : code));
	if (codes.empty())
		return 0;
	return PreloadGlyphs(codes.data(), static_cast<int>(codes.size()), fontName, size, bold, italic, f);
}

// A null clip means the whole movie. Each text field is preloaded once per filter on it, plus once
// unfiltered. The size is its height divided by 20 and truncated, e.g. 250 gives 12.
bool RenderFX::PreloadGlyphs(gameswf::character* clip)
{
	if (!clip)
		clip = GetFlashRoot();
	CharacterIterator clips;
	CollectInto(clip, nullptr, 0, &clips);
	for (gameswf::character* c : clips)
	{
		if (!c->is(gameswf::character::EDIT_TEXT))
			continue;
		gameswf::edit_text_character* field = static_cast<gameswf::edit_text_character*>(c);
		const std::string text = field->get_text();
		const int size = static_cast<int>(field->get_text_height() / 20.0f);
		const std::string name = field->get_font_name();
		for (const gameswf::filter& f : c->get_effect().m_filters)
			PreloadGlyphs(text.c_str(), name.c_str(), size, field->is_font_bold(), field->is_font_italic(), &f);
		PreloadGlyphs(text.c_str(), name.c_str(), size, field->is_font_bold(), field->is_font_italic(), nullptr);
	}
	// The result is always true, even when no text field is found.
	return true;
}

void RenderFX::ForceTexturesToVRAM(bool draw, gameswf::player_context* context)
{
	context = contextOr(context, "ForceTexturesToVRAM");
	if (!context)
		return;
	// A copy: drawing may not change the list, but a player leaving must not upset the walk.
	const std::vector<gameswf::player*> players = context->m_instances;
	for (gameswf::player* p : players)
	{
		gameswf::root* r = p ? p->get_root() : nullptr;
		if (!r)
			continue;
		// Holds the root alive for the whole display pass.
		gameswf::smart_ptr<gameswf::root> keep(r);
		if (draw)
			r->begin_display();
		gameswf::movie_definition_def* def = r->get_movie_definition();
		// Every bitmap is laid out whether or not it is drawn. When draw is set, each one is also
		// drawn once, inside a display pass of its own root.
		for (size_t i = 0; def && i < def->get_bitmap_info_count(); ++i)
		{
			gameswf::bitmap_info* bi = def->get_bitmap_info(i);
			if (!bi)
				continue;
			bi->layout();
			if (draw)
				gameswf::render::draw_bitmap(gameswf::matrix::identity, bi, gameswf::rect(0, 0, 0, 0),
											 gameswf::rect(0, 1, 0, 1), gameswf::rgba(255, 255, 255, 255));
		}
		if (draw)
			r->end_display();
	}
}

void RenderFX::ClearGlyphTextureCaches(gameswf::player_context* context)
{
	context = contextOr(context, "ClearGlyphTextureCaches");
	if (!context)
		return;
	// Each cache is reset only when both its provider and the cache exist.
	if (context->m_glyph_provider && context->m_glyph_provider->get_texture_cache())
		context->m_glyph_provider->get_texture_cache()->reset();
	if (context->m_bitmap_glyph_provider && context->m_bitmap_glyph_provider->get_texture_cache())
		context->m_bitmap_glyph_provider->get_texture_cache()->reset();
}

void RenderFX::ClearFonts(gameswf::player_context* context)
{
	context = contextOr(context, "ClearFonts");
	if (!context)
		return;
	// After the faces and bitmap fonts are dropped, every text field of every player in the
	// context that has a RenderFX is emptied as plain text.
	if (context->m_glyph_provider)
		context->m_glyph_provider->clear_faces();
	if (context->m_bitmap_glyph_provider)
		context->m_bitmap_glyph_provider->clear_fonts();
	const std::vector<gameswf::player*> players = context->m_instances;
	for (gameswf::player* p : players)
	{
		RenderFX* fx = p ? p->get_renderfx() : nullptr;
		if (!fx || !fx->GetFlashRoot())
			continue;
		CharacterIterator clips;
		CollectInto(fx->GetFlashRoot(), nullptr, 0, &clips);
		for (gameswf::character* c : clips)
			if (c->is(gameswf::character::EDIT_TEXT))
				static_cast<gameswf::edit_text_character*>(c)->set_text_value("", false);
	}
}
