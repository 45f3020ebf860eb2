#pragma once
// Laid-out text and its drawing: runs of glyph records (a style and its glyphs) drawn as quads
// from the glyph atlases, glyph bitmaps, embedded glyph shapes, inline images or empty boxes,
// with glow and blur variants for the text filters; and static text (DefineText/2).
#include "gameswf_font.h"

#include <vector>

namespace gameswf
{
class movie_definition_def;

struct text_glyph_record
{
	Sint32 m_font_id = -1;
	smart_ptr<font> m_font;
	rgba m_color;
	bool m_underline = false;
	float m_x_offset = 0, m_y_offset = 0; //!< text units (twips)
	float m_text_height = 0;			  //!< text units (twips)
	bool m_has_x_offset = false, m_has_y_offset = false;
	bool m_resolve_font = false;
	std::vector<glyph> m_glyphs;
};

//! The five points of the box drawn for a missing character, in glyph units.
extern const Sint16 s_empty_char_box[10];

//! Draws the runs of a text character with matrix m after its world matrix; override_color
//! replaces the runs' colours (alpha multiplied); glow or blur choose widened device pictures.
void display_glyph_records(const matrix& m, character* ch, std::vector<text_glyph_record>& records,
						   movie_definition_def* def, const rgba* override_color, Uint8 glow, Uint8 blur_x,
						   Uint8 blur_y);

//! Static text: DefineText (11) and DefineText2 (33).
class text_character_def : public character_def
{
public:
	explicit text_character_def(movie_definition_def* m) : m_movie_def(m) {}
	//! Reads the record after the id; false when it is damaged (what was read is kept).
	bool read(stream* in, int tag_type);
	void display(character* instance) override;
	bool get_bound(rect* out) const override
	{
		*out = m_rect;
		return true;
	}
	bool point_test_local(float x, float y) const override { return m_rect.point_test(x, y); }
	const std::vector<text_glyph_record>& get_records() const { return m_text_glyph_records; }

private:
	movie_definition_def* m_movie_def;
	rect m_rect;
	matrix m_matrix;
	std::vector<text_glyph_record> m_text_glyph_records;
};

namespace utf8
{
//! The next character of UTF-8 text (advancing the pointer), 0 at the end; malformed bytes
//! give U+FFFD.
Uint32 decode_next_unicode_character(const char** text);
} // namespace utf8
} // namespace gameswf
