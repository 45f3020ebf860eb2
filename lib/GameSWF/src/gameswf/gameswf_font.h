#pragma once
// Fonts of a movie (DefineFont2 and DefineFont3, with the DefineFontAlignZones table) and the
// glyph lookup of the text layout: bitmap fonts first, then device fonts, then the glyph shapes
// embedded in the movie.
#include "gameswf_character.h"
#include "gameswf_shape.h"

#include <map>
#include <string>
#include <vector>

namespace gameswf
{
struct player_context;
class movie_definition_def;
class stream;

//! One character of a laid-out text.
struct glyph
{
	enum kind
	{
		CHARACTER = 0,
		INLINE_IMAGE = 2
	};
	Sint32 m_shape_index = -1;
	float m_advance = 512; //!< glyph units from get_glyph, text units once laid out
	smart_ptr<shape_character_def> m_shape;
	smart_ptr<bitmap_info> m_image;
	rect m_bounds;
	Sint32 m_pixel_size = 0;
	void* m_font_entity = nullptr;
	Uint16 m_char_code = 0;
	Sint32 m_kind = CHARACTER;
};

class font : public character_def
{
public:
	font() = default;
	//! A font without glyphs that only names a face (HTML face changes, preloading).
	font(const std::string& name, bool bold, bool italic) : m_name(name), m_bold(bold), m_italic(italic) {}

	//! Reads DefineFont2 (48) or DefineFont3 (75) after the id; false (the font keeps its name
	//! at most) when the record is damaged.
	bool read(stream* in, int tag_type, movie_definition_def* m);
	//! Reads the DefineFontAlignZones table after the font id; false when damaged.
	bool read_align_zones(stream* in);

	const std::string& get_name() const { return m_name; }
	bool is_bold() const { return m_bold; }
	bool is_italic() const { return m_italic; }
	bool has_align_zones() const { return !m_zone_table.empty(); }
	//! Whether glyph units are 20 times smaller than 1/1024 em: fonts with alignment zones,
	//! and every DefineFont3, whose glyph outlines are on a 20480-unit em square.
	bool is_twenty_units() const { return has_align_zones() || m_define_font3; }
	//! Glyph units per em: 20480 or 1024.
	float get_glyph_units() const { return is_twenty_units() ? 20480.0f : 1024.0f; }

	//! Fills g for the code at the pixel size from the context's providers or the embedded
	//! shapes; false when no source knows the code.
	bool get_glyph(player_context* context, glyph* g, Uint16 code, int pixel_size) const;
	//! Bitmap-font height x 20, else device-face ascender minus descender, else 0.
	float get_height(player_context* context) const;
	//! 1024 for bitmap fonts, the device face's units per em, else 1.
	float get_units_per_em(player_context* context) const;
	//! The part of a line above the baseline, as a fraction of the text height.
	float get_ascent_ratio(player_context* context) const;
	//! The line height as a fraction of the text height.
	float get_line_ratio(player_context* context) const;

	//! The embedded glyph shape of an index, or null.
	shape_character_def* get_glyph_by_index(int index) const;
	//! The index of a code in the code table, or -1.
	int get_glyph_index(Uint16 code) const;
	size_t get_glyph_count() const { return m_glyphs.size(); }
	const std::vector<float>& get_advance_table() const { return m_advance_table; }
	size_t get_zone_count() const { return m_zone_table.size(); }

	//! Per glyph: the X and Y zones (position, size) in 1/1024 em.
	struct zone_record
	{
		float m_x = 0, m_width = 0, m_y = 0, m_height = 0;
	};

private:
	std::string m_name;
	bool m_bold = false;
	bool m_italic = false;
	bool m_define_font3 = false;
	bool m_has_layout = false;
	float m_ascent = 0, m_descent = 0, m_leading = 0;
	std::vector<smart_ptr<shape_character_def>> m_glyphs;
	std::map<Uint16, int> m_code_table;
	std::vector<float> m_advance_table;
	std::vector<zone_record> m_zone_table;
};

//! Registers the font and text tag loaders (DefineFont2/3, DefineFontAlignZones, DefineText/2,
//! DefineEditText).
void register_text_tag_loaders();
} // namespace gameswf
