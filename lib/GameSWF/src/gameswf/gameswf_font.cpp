/*
 * Reads a movie's DefineFont2 or DefineFont3 record into embedded glyph shapes, a map from
 * character codes to glyph indices and an optional layout block (ascent, descent, leading,
 * advances), and reads the DefineFontAlignZones table that follows a font. get_glyph resolves a
 * code through the bitmap glyph provider first, then the device glyph provider, and only then the
 * embedded shapes. The metric getters follow the same order: provider metrics first, then the
 * layout block. read_align_zones needs read to have run first, because it expects one zone record
 * per glyph already loaded.
 */
#include "gameswf_font.h"

#include "gameswf_bitmap_font.h"
#include "gameswf_freetype.h"
#include "gameswf_movie_def.h"
#include "gameswf_player_context.h"
#include "gameswf_stream.h"
#include "utility.h"

#include <cmath>
#include <cstring>

namespace gameswf
{
namespace
{
// Decodes an IEEE half-precision value; for example 0x3C00 has exponent 15 and mantissa 0, giving
// 1024 * 2^(15-25) = 1, while exponent 0 gives the subnormal mantissa * 2^-24.
float half_to_float(Uint16 h)
{
	const int sign = (h >> 15) & 1, exponent = (h >> 10) & 0x1F, mantissa = h & 0x3FF;
	float v;
	if (exponent == 0)
		v = std::ldexp(static_cast<float>(mantissa), -24);
	else if (exponent == 31)
		v = mantissa ? NAN : INFINITY;
	else
		v = std::ldexp(static_cast<float>(mantissa + 1024), exponent - 25);
	return sign ? -v : v;
}

// Null when there is no context or no glyph provider.
face_entity* device_face(player_context* context, const font* f)
{
	return context && context->m_glyph_provider
			   ? context->m_glyph_provider->get_face_entity(f->get_name(), f->is_bold(), f->is_italic())
			   : nullptr;
}

bitmap_font_entity* bitmap_entity(player_context* context, const font* f)
{
	return context && context->m_bitmap_glyph_provider
			   ? context->m_bitmap_glyph_provider->get_font_entity(f->get_name(), f->is_bold(), f->is_italic())
			   : nullptr;
}
} // namespace

bool font::read(stream* in, int tag_type, movie_definition_def* m)
{
	m_define_font3 = tag_type == 75;
	const bool has_layout = in->read_bool();
	in->read_bool(); // Shift-JIS
	in->read_bool(); // small text
	in->read_bool(); // ANSI
	const bool wide_offsets = in->read_bool();
	const bool wide_codes = in->read_bool();
	m_italic = in->read_bool();
	m_bold = in->read_bool();
	in->read_u8(); // language
	const int name_length = in->read_u8();
	// The name is copied through c_str below, so it ends at its first NUL byte.
	std::string name(static_cast<size_t>(name_length), '\0');
	if (name_length > 0 && !in->read_bytes(&name[0], static_cast<size_t>(name_length)))
	{
		log_error("DefineFont: the name runs past the tag");
		return false;
	}
	// Authoring tools end the name with a NUL.
	m_name = std::string(name.c_str());
	const size_t glyph_count = in->read_u16();
	const size_t table_start = in->get_position();
	const size_t entry = wide_offsets ? 4 : 2;
	// The offset table holds glyph_count offsets plus the code-table offset; for example 10 glyphs
	// with wide offsets need 44 bytes. A short table with no glyphs is accepted as a device font
	// unless the stream has already failed.
	if (in->failed() || (glyph_count + 1) * entry > in->get_remaining())
	{
		if (glyph_count > 0 || in->failed())
		{
			log_error("DefineFont '%s': %zu glyphs do not fit the tag", m_name.c_str(), glyph_count);
			return false;
		}
	}
	if (glyph_count == 0)
	{
		// A device font: a name and perhaps a layout block after an empty code table.
		if (in->get_remaining() >= entry)
			wide_offsets ? in->read_u32() : in->read_u16();
	}
	std::vector<Uint32> offsets(glyph_count);
	for (size_t i = 0; i < glyph_count; ++i)
		offsets[i] = wide_offsets ? in->read_u32() : in->read_u16();
	// Like the glyph offsets, this offset counts from the start of the offset table.
	const Uint32 code_table_offset = glyph_count > 0 ? (wide_offsets ? in->read_u32() : in->read_u16()) : 0;
	const size_t tag_end = in->get_tag_end_position();
	const size_t code_table_at = table_start + code_table_offset;
	// The code table must lie inside the tag and hold one code of 1 or 2 bytes per glyph.
	if (glyph_count > 0 &&
		(code_table_at > tag_end || glyph_count * (wide_codes ? 2 : 1) > tag_end - code_table_at))
	{
		log_error("DefineFont '%s': the code table lies outside the tag", m_name.c_str());
		return false;
	}
	m_glyphs.resize(glyph_count);
	for (size_t i = 0; i < glyph_count; ++i)
	{
		const size_t at = table_start + offsets[i];
		// Every glyph gets a shape with one default fill style, even if its outline is skipped, so
		// indices from the code table always find a shape, which may be empty.
		m_glyphs[i] = new shape_character_def();
		fill_style glyph_fill;
		m_glyphs[i]->add_fill_style(glyph_fill);
		// A glyph offset at or past the code table cannot be a shape, so the glyph stays empty.
		if (at >= code_table_at)
		{
			log_error("DefineFont '%s': glyph %zu starts outside the glyph shapes", m_name.c_str(), i);
			continue;
		}
		in->set_position(at);
		if (!m_glyphs[i]->read_shape_records(in, tag_type, false, m))
			log_error("DefineFont '%s': glyph %zu is damaged and drawn empty", m_name.c_str(), i);
	}
	// Seeking here avoids relying on the last shape ending exactly where the code table starts.
	if (glyph_count > 0)
		in->set_position(code_table_at);
	for (size_t i = 0; i < glyph_count; ++i)
	{
		const Uint16 code = wide_codes ? in->read_u16() : in->read_u8();
		// With duplicate codes, emplace keeps the first glyph index.
		m_code_table.emplace(code, static_cast<int>(i));
	}
	// Ascent, descent and leading need 6 bytes. The advance table is read only when it fits
	// completely, so m_advance_table is either empty or has one entry per glyph.
	if (has_layout && in->get_remaining() >= 6)
	{
		m_has_layout = true;
		m_ascent = in->read_u16();
		m_descent = in->read_u16();
		m_leading = in->read_s16();
		if (in->get_remaining() >= glyph_count * 2)
		{
			m_advance_table.resize(glyph_count);
			for (size_t i = 0; i < glyph_count; ++i)
				m_advance_table[i] = in->read_s16();
		}
		// Bounds and kerning are not used by the layout.
	}
	// A read failure past this point is only logged, and the font keeps what it read.
	if (in->failed())
		log_error("DefineFont '%s': the record runs past the tag", m_name.c_str());
	return true;
}

bool font::read_align_zones(stream* in)
{
	in->read_u8(); // CSM table hint
	std::vector<zone_record> zones;
	for (size_t i = 0; i < m_glyphs.size(); ++i)
	{
		const int count = in->read_u8();
		// Each record needs its count of 4-byte zones plus the trailing mask byte, and it must
		// have at least one zone.
		if (in->failed() || count < 1 || static_cast<size_t>(count) * 4 + 1 > in->get_remaining())
		{
			log_error("DefineFontAlignZones '%s': zone record %zu is damaged", m_name.c_str(), i);
			return false;
		}
		zone_record z;
		for (int k = 0; k < count; ++k)
		{
			const float coordinate = half_to_float(in->read_u16());
			const float range = half_to_float(in->read_u16());
			// Only the first two zones are kept, as the X and Y zones; any further zones are read
			// and dropped.
			if (k == 0)
			{
				z.m_x = coordinate;
				z.m_width = range;
			}
			else if (k == 1)
			{
				z.m_y = coordinate;
				z.m_height = range;
			}
		}
		in->read_u8(); // zone masks
		zones.push_back(z);
	}
	// The table is replaced only when every record was read, so a damaged table leaves the font
	// without zones.
	m_zone_table = std::move(zones);
	return true;
}

bool font::get_glyph(player_context* context, glyph* g, Uint16 code, int pixel_size) const
{
	// 512 is the fallback advance when a provider supplies no advance of its own.
	g->m_advance = 512.0f;
	g->m_shape_index = -1;
	bool from_provider = false;
	if (context && context->m_bitmap_glyph_provider)
	{
		g->m_kind = glyph::CHARACTER;
		bitmap_font_entity* entity = bitmap_entity(context, this);
		g->m_font_entity = entity;
		if (entity)
		{
			g->m_image = entity->get_char_image(code, pixel_size, &g->m_bounds, &g->m_advance);
			from_provider = g->m_image != nullptr;
		}
	}
	if (!from_provider && context && context->m_glyph_provider)
	{
		g->m_kind = glyph::CHARACTER;
		g->m_image = context->m_glyph_provider->get_char_image(code, m_name, m_bold, m_italic, pixel_size,
															   &g->m_bounds, &g->m_advance);
		g->m_font_entity = context->m_glyph_provider->get_face_entity(m_name, m_bold, m_italic);
		from_provider = g->m_image != nullptr;
	}
	if (!from_provider)
	{
		const int index = get_glyph_index(code);
		if (index < 0)
			return false;
		g->m_shape_index = index;
		g->m_shape = m_glyphs[static_cast<size_t>(index)];
		// An advance from the layout table is already in this font's glyph units, so it returns
		// before the x20 scaling below.
		if (static_cast<size_t>(index) < m_advance_table.size())
		{
			g->m_advance = m_advance_table[static_cast<size_t>(index)];
			return true;
		}
	}
	// Provider advances and the 512 default are scaled by 20 for fonts on the 20480-unit em.
	if (is_twenty_units())
		g->m_advance *= 20.0f;
	return true;
}

float font::get_height(player_context* context) const
{
	if (bitmap_font_entity* entity = bitmap_entity(context, this))
		return entity->get_height() * 20.0f;
	if (face_entity* face = device_face(context, this))
		return static_cast<float>(face->m_face->ascender - face->m_face->descender);
	return 0.0f;
}

float font::get_units_per_em(player_context* context) const
{
	if (bitmap_entity(context, this))
		return 1024.0f;
	if (face_entity* face = device_face(context, this))
		return static_cast<float>(face->m_face->units_per_EM);
	return 1.0f;
}

float font::get_ascent_ratio(player_context* context) const
{
	// A device face used without a bitmap font gives ascender / units_per_EM, and 0.8 when
	// units_per_EM is 0. Otherwise the layout ascent is used; for example 800 on a 1024-unit font
	// gives about 0.78.
	if (!bitmap_entity(context, this))
		if (face_entity* face = device_face(context, this))
			return face->m_face->units_per_EM > 0
					   ? static_cast<float>(face->m_face->ascender) / static_cast<float>(face->m_face->units_per_EM)
					   : 0.8f;
	if (m_has_layout && !m_glyphs.empty())
		return m_ascent / get_glyph_units();
	// Bitmap fonts and fonts without a layout block: the usual proportion of a Latin face.
	return 0.8f * get_line_ratio(context);
}

float font::get_line_ratio(player_context* context) const
{
	const float height = get_height(context);
	const float units = get_units_per_em(context);
	// For example, a bitmap font of height 12 gives 240 / 1024, about 0.23.
	if (height > 0 && units > 0)
		return height / units;
	// Without provider metrics, ascent plus descent over the glyph units gives the line height.
	if (m_has_layout && !m_glyphs.empty())
		return (m_ascent + m_descent) / get_glyph_units();
	return 1.0f;
}

shape_character_def* font::get_glyph_by_index(int index) const
{
	return index >= 0 && static_cast<size_t>(index) < m_glyphs.size() ? m_glyphs[static_cast<size_t>(index)].get_ptr()
																	   : nullptr;
}

int font::get_glyph_index(Uint16 code) const
{
	const auto it = m_code_table.find(code);
	return it == m_code_table.end() ? -1 : it->second;
}
} // namespace gameswf
