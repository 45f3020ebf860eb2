/*
 * Draws laid-out text runs and reads static text records. display_glyph_records walks the runs,
 * resolving fonts on first use through the movie definition and carrying the pen position from run
 * to run; each glyph becomes an empty box, an inline image, a quad cut from a glyph cache texture
 * or glyph bitmap (draw_glyph_quad), or the font's vector shape. text_character_def::read builds
 * the runs from a DefineText or DefineText2 tag, each run inheriting the previous run's style, and
 * display hands them to the drawer. A decoder for NUL-terminated UTF-8 text sits at the end.
 */
#include "gameswf_text.h"

#include "gameswf_bitmap_font.h"
#include "gameswf_freetype.h"
#include "gameswf_movie_def.h"
#include "gameswf_player_context.h"
#include "gameswf_root.h"
#include "gameswf_stream.h"
#include "utility.h"

#include <algorithm>
#include <cmath>

namespace gameswf
{
const Sint16 s_empty_char_box[10] = {32, 32, 480, 32, 480, -656, 32, -656, 32, 32};

namespace
{
// Any missing link in the character, root, player chain gives nullptr, and draw_glyph_quad then
// treats the picture as a plain bitmap.
player_context* context_of(const character* ch)
{
	const root* r = ch ? ch->get_root() : nullptr;
	const player* p = r ? r->get_player() : nullptr;
	return p ? p->get_context() : nullptr;
}

// The glyph's picture as a quad cut from its atlas or its own bitmap.
void draw_glyph_quad(const matrix& g, const glyph& q, const font* f, player_context* context, rgba color, Uint8 glow,
					 Uint8 blur_x, Uint8 blur_y)
{
	bitmap_info* image = q.m_image.get_ptr();
	// units is glyph units per pixel of the rendered glyph: at size 32 it is 32, so 32 pixels span
	// the 1024 units that a run's scale assumes.
	const int size = glyph_provider::clamp_pixel_size(q.m_pixel_size);
	const float units = 1024.0f / static_cast<float>(size);
	glyph_texture_cache* device = context && context->m_glyph_provider ? context->m_glyph_provider->get_texture_cache()
																		: nullptr;
	bitmap_glyph_texture_cache* bitmaps =
		context && context->m_bitmap_glyph_provider ? context->m_bitmap_glyph_provider->get_texture_cache() : nullptr;
	const rect& b = q.m_bounds;
	rect uv;
	float kx, ky, grow_x = 0, grow_y = 0;
	// The picture is drawn from a cache only when it is that cache's own texture; any other image
	// takes the plain-bitmap branch below.
	const bool in_device = device && image == device->get_bitmap();
	const bool in_bitmaps = !in_device && bitmaps && image == bitmaps->get_bitmap();
	if (in_device || in_bitmaps)
	{
		rect r;
		// The glyph must still hold a region in that cache; an evicted one is not drawn.
		const bool placed =
			in_device ? device->get_glyph_region(q.m_char_code, static_cast<face_entity*>(q.m_font_entity), size,
												 glyph_texture_cache::filter_info(), &r)
					  : bitmaps->get_glyph_region(q.m_char_code, q.m_font_entity, size, &r);
		if (!placed)
			return;
		const float rw = r.width(), rh = r.height();
		// kx converts a bounds fraction of the region into glyph units: a 32-pixel region at size
		// 32 gives kx = 1024.
		kx = units * rw;
		ky = units * rh;
		uv = rect(r.m_x_min, r.m_x_min + b.m_x_max * rw, r.m_y_min, r.m_y_min + b.m_y_max * rh);
		// The widened device picture is used only for device glyphs; blur takes precedence over
		// glow.
		if (in_device && (blur_x || blur_y || glow))
		{
			glyph_texture_cache::filter_info filter;
			float ax, ay;
			if (blur_x || blur_y)
			{
				filter.blur_x = blur_x;
				filter.blur_y = blur_y;
				ax = blur_x;
				ay = blur_y;
			}
			else
			{
				filter.glow = glow;
				ax = ay = glow;
			}
			rect widened;
			if (!device->get_glyph_region(q.m_char_code, static_cast<face_entity*>(q.m_font_entity), size, filter,
										  &widened))
				return;
			// The widened region holds the glyph plus ax pixels of margin on each side, so its uv
			// extent grows by 2 * ax.
			uv = rect(widened.m_x_min, widened.m_x_min + b.m_x_max * rw + 2 * ax, widened.m_y_min,
					  widened.m_y_min + b.m_y_max * rh + 2 * ay);
			// The growth as a fraction of the region: blur_x 4 on a 32-pixel region adds 0.25 to
			// the quad's width.
			grow_x = 2 * ax / rw;
			grow_y = 2 * ay / rh;
		}
		const float tw = static_cast<float>(image->get_width()), th = static_cast<float>(image->get_height());
		// Guards the division below, which turns pixel coordinates into 0..1 texture coordinates.
		if (tw <= 0 || th <= 0)
			return;
		uv.m_x_min /= tw;
		uv.m_x_max /= tw;
		uv.m_y_min /= th;
		uv.m_y_max /= th;
	}
	else
	{
		// A glyph with its own bitmap uses the bounds as texture coordinates directly, and the
		// image's full size sets kx and ky.
		uv = rect(0, b.m_x_max, 0, b.m_y_max);
		kx = static_cast<float>(image->get_width()) * units;
		ky = static_cast<float>(image->get_height()) * units;
	}
	// This undoes the 1/20 that display_glyph_records put into the matrix for such fonts, so the
	// quad keeps its size.
	if (f && f->is_twenty_units())
	{
		kx *= 20.0f;
		ky *= 20.0f;
	}
	// The quad's origin is shifted by the glyph's minimum bounds so the picture sits at the pen
	// position.
	const rect quad(-b.m_x_min * kx, (b.m_x_max - b.m_x_min + grow_x) * kx, -b.m_y_min * ky,
					(b.m_y_max - b.m_y_min + grow_y) * ky);
	render::draw_bitmap(g, image, quad, uv, color);
}
} // namespace

void display_glyph_records(const matrix& m, character* ch, std::vector<text_glyph_record>& records,
						   movie_definition_def* def, const rgba* override_color, Uint8 glow, Uint8 blur_x,
						   Uint8 blur_y)
{
	// Glyph matrices are built as world matrix, then m, then per-glyph translation and scale.
	matrix base = ch->get_world_matrix();
	base.concatenate(m);
	const cxform cx = ch->get_world_cxform();
	// When both of these entries of the world colour transform are zero nothing is drawn and no
	// font is resolved.
	if (cx.m_[3][0] == 0 && cx.m_[3][1] == 0)
		return;
	const float pixel_scale = ch->get_pixel_scale();
	player_context* context = context_of(ch);
	// The pen position survives between runs: a run without offsets continues where the previous
	// one stopped.
	float x = 0, y = 0;
	for (text_glyph_record& run : records)
	{
		// The resolved font is stored back into the record, which is why records is not const.
		if (!run.m_font && def)
			run.m_font = dynamic_cast<font*>(def->get_character_def(run.m_font_id));
		if (!run.m_font)
		{
			log_error("error: text style with undefined font; font_id = %d", run.m_font_id);
			continue;
		}
		const font* f = run.m_font.get_ptr();
		// Glyphs are in 1024 units: a text height of 240 twips gives scale 0.234375, so a
		// 1024-unit glyph is 240 twips tall.
		float scale = run.m_text_height / 1024.0f;
		if (f->is_twenty_units())
			scale /= 20.0f;
		if (run.m_has_x_offset)
			x = run.m_x_offset;
		if (run.m_has_y_offset)
			y = run.m_y_offset;
		rgba color = cx.transform(run.m_color);
		// Alpha multiplies: colour alpha 200 with override alpha 128 gives 200 * 128 / 255 = 100.
		if (override_color)
			color = rgba(override_color->m_r, override_color->m_g, override_color->m_b,
						 static_cast<Uint8>(color.m_a * override_color->m_a / 255));
		for (const glyph& q : run.m_glyphs)
		{
			matrix g = base;
			g.concatenate_translation(x, y);
			g.concatenate_scale(scale);
			// Shape index -1 with no image means the font has no glyph for this character.
			if (q.m_shape_index == -1 && !q.m_image)
			{
				render::set_matrix(g);
				render::line_style_color(color);
				render::draw_line_strip(s_empty_char_box, 5);
				x += q.m_advance;
				continue;
			}
			// Advances are in text units, so dividing by scale gives the underline's length in
			// glyph units; scale > 0 keeps the division defined.
			if (run.m_underline && scale > 0)
			{
				const Sint16 line[4] = {0, 60, to_coord(q.m_advance / scale), 60};
				render::set_matrix(g);
				render::line_style_color(color);
				render::draw_line_strip(line, 2);
			}
			if (q.m_image)
			{
				// Inline images run from -m_y_max to 0 in y, so they stand on the baseline, and
				// always use the whole texture.
				if (q.m_kind == glyph::INLINE_IMAGE)
					render::draw_bitmap(g, q.m_image.get_ptr(), rect(0, q.m_bounds.m_x_max, -q.m_bounds.m_y_max, 0),
										rect(0, 1, 0, 1), color);
				else if (q.m_bounds.m_x_max > 0 && q.m_bounds.m_y_max > 0)
					draw_glyph_quad(g, q, f, context, color, glow, blur_x, blur_y);
			}
			else
			{
				// A shape stored in the glyph wins over the font's glyph table.
				shape_character_def* shape = q.m_shape ? q.m_shape.get_ptr() : f->get_glyph_by_index(q.m_shape_index);
				if (shape)
				{
					// The fill colour is set before each draw because a font's glyph shape is
					// shared by every run using it; the untransformed run colour is given, with cx
					// passed to display.
					shape->set_fill_color(0, run.m_color);
					shape->display(g, cx, pixel_scale * scale);
				}
			}
			x += q.m_advance;
		}
	}
}

// Static text

bool text_character_def::read(stream* in, int tag_type)
{
	// The rect and matrix come first in the record; the bit widths that follow size every glyph
	// entry.
	m_rect.read(in);
	m_matrix.read(in);
	const int glyph_bits = in->read_u8();
	const int advance_bits = in->read_u8();
	// read_uint refuses more than 32 bits, so wider fields are rejected here with a log line.
	if (glyph_bits > 32 || advance_bits > 32)
	{
		log_error("DefineText: %d glyph bits and %d advance bits refused", glyph_bits, advance_bits);
		return false;
	}
	// style carries font, colour and height from one run to the next; glyphs and offsets are reset
	// for each run.
	text_glyph_record style;
	for (;;)
	{
		// Checked before each record so a truncated tag, whose reads give zeros, returns false
		// instead of ending as if complete.
		if (in->failed())
		{
			log_error("DefineText: the records run past the tag");
			return false;
		}
		// A zero flags byte ends the records; the low bits select font (0x08), colour (0x04), y
		// offset (0x02) and x offset (0x01).
		const int first = in->read_u8();
		if (first == 0)
			break;
		text_glyph_record run = style;
		run.m_glyphs.clear();
		run.m_has_x_offset = run.m_has_y_offset = false;
		const bool has_font = (first & 0x08) != 0;
		if (has_font)
		{
			run.m_font_id = in->read_u16();
			run.m_font = nullptr;
			run.m_resolve_font = true;
		}
		if (first & 0x04)
		{
			// DefineText2 (33) colours carry alpha; DefineText colours are RGB only.
			if (tag_type == 33)
				run.m_color.read_rgba(in);
			else
				run.m_color.read_rgb(in);
		}
		if (first & 0x01)
		{
			run.m_has_x_offset = true;
			run.m_x_offset = in->read_s16();
		}
		if (first & 0x02)
		{
			run.m_has_y_offset = true;
			run.m_y_offset = in->read_s16();
		}
		// The height follows the offsets and is present only with a font change.
		if (has_font)
			run.m_text_height = in->read_u16();
		const int count = in->read_u8();
		// A run cut short by failure is still stored, and the next loop pass returns false, so the
		// runs read before the damage are kept.
		for (int i = 0; i < count && !in->failed(); ++i)
		{
			glyph g;
			g.m_shape_index = static_cast<Sint32>(in->read_uint(glyph_bits));
			g.m_advance = static_cast<float>(in->read_sint(advance_bits));
			run.m_glyphs.push_back(g);
		}
		// Glyph entries are bit-packed; the next record starts on a byte boundary.
		in->align();
		style = run;
		m_text_glyph_records.push_back(std::move(run));
	}
	return true;
}

void text_character_def::display(character* instance)
{
	// The display callback runs before the glyphs are drawn; static text uses no override colour,
	// glow or blur.
	instance->do_display_callback();
	display_glyph_records(m_matrix, instance, m_text_glyph_records, m_movie_def, nullptr, 0, 0, 0);
}

// UTF-8

Uint32 utf8::decode_next_unicode_character(const char** text)
{
	const unsigned char* p = reinterpret_cast<const unsigned char*>(*text);
	const Uint32 c = *p;
	if (c == 0)
		return 0;
	int extra;
	Uint32 code;
	// ASCII advances one byte.
	if (c < 0x80)
	{
		*text += 1;
		return c;
	}
	// Lead bytes that are continuation bytes or 0xF8 and above give U+FFFD and advance one byte.
	if ((c & 0xE0) == 0xC0)
	{
		extra = 1;
		code = c & 0x1F;
	}
	else if ((c & 0xF0) == 0xE0)
	{
		extra = 2;
		code = c & 0x0F;
	}
	else if ((c & 0xF8) == 0xF0)
	{
		extra = 3;
		code = c & 0x07;
	}
	else
	{
		*text += 1;
		return 0xFFFD;
	}
	for (int i = 1; i <= extra; ++i)
	{
		// A NUL fails this test too, so the decoder never reads past the terminator.
		if ((p[i] & 0xC0) != 0x80)
		{
			*text += i;
			return 0xFFFD;
		}
		code = (code << 6) | (p[i] & 0x3F);
	}
	*text += 1 + extra;
	return code;
}
} // namespace gameswf
