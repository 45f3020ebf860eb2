#pragma once
// Edit texts (DefineEditText): the field's definition, and the placed field with its text
// value (plain or the HTML subset: p, br, font face/size/color, b, i, u, img and entities),
// its layout (word wrap, multiline, alignment, margins, indent, leading, autosize) into glyph
// runs, and its drawing with the glow, drop-shadow and blur passes of its filters.
#include "gameswf_text.h"
#include "gameswf_text_binding.h"

#include <map>
#include <string>
#include <vector>

namespace gameswf
{
class movie_definition_def;
class stream;

class edit_text_character_def : public character_def
{
public:
	enum alignment
	{
		ALIGN_LEFT = 0,
		ALIGN_RIGHT = 1,
		ALIGN_CENTER = 2,
		ALIGN_JUSTIFY = 3
	};

	explicit edit_text_character_def(movie_definition_def* m) : m_movie_def(m) {}
	//! Reads the record after the id; false when it is damaged.
	bool read(stream* in);
	character* create_character_instance(character* parent, int id) override;
	bool get_bound(rect* out) const override
	{
		*out = m_rect;
		return true;
	}

	movie_definition_def* m_movie_def;
	rect m_rect;
	std::string m_variable_name;
	std::string m_default_text;
	bool m_has_text = false;
	bool m_word_wrap = false;
	bool m_multiline = false;
	bool m_password = false;
	bool m_readonly = false;
	bool m_auto_size = false;
	bool m_no_select = false;
	bool m_border = false;
	bool m_html = false;
	bool m_use_outlines = false;
	Sint32 m_font_id = -1;
	float m_text_height = 240; //!< twips
	rgba m_color = rgba(0, 0, 0, 255);
	Sint32 m_max_length = 0;
	alignment m_alignment = ALIGN_LEFT;
	float m_left_margin = 0, m_right_margin = 0, m_indent = 0, m_leading = 0; //!< twips
};

//! The text filters a field draws itself, read from its placement's filter list.
struct text_filter_pass
{
	enum kind
	{
		DROP_SHADOW = 0,
		BLUR = 1,
		GLOW = 2
	};
	kind m_kind = GLOW;
	rgba m_color;
	float m_blur_x = 0, m_blur_y = 0; //!< pixels
	float m_angle = 0;				  //!< radians
	float m_distance = 0;			  //!< pixels
};
//! The glow, drop-shadow and blur filters of a placement's filter list, in list order; the
//! others are skipped.
std::vector<text_filter_pass> text_filter_passes(const effect& e);

class edit_text_character : public character, public as_text_field
{
public:
	edit_text_character(edit_text_character_def* def, character* parent, int id);

	int is() const override { return EDIT_TEXT; }
	void display() override;
	bool get_bound(rect* out) const override;

	//! Sets the text, as plain text or as the HTML subset; an unchanged value is not laid out
	//! again.
	void set_text_value(const std::string& text, bool html);
	//! The text without markup (line breaks as "\r").
	std::string get_text() const;
	//! The HTML text: the value given as HTML, or the plain text with its markup characters
	//! escaped.
	std::string get_html_text() const;
	void set_text(const std::string& text) { set_text_value(text, false); }
	void set_html_text(const std::string& html) { set_text_value(html, true); }
	bool is_html() const { return m_value_is_html; }

	// Scripts read and write "text" and "htmlText" through these.
	std::string as_get_text(bool html) const override { return html ? get_html_text() : get_text(); }
	void as_set_text(const std::string& text, bool html) override { set_text_value(text, html); }

	//! Opacity in percent (the colour transform's alpha factor).
	float get_alpha() const;
	void set_alpha(float percent);

	float get_text_height() const { return m_text_height; }
	void set_text_height(float twips);
	float get_leading() const { return m_leading; }
	void set_leading(float twips);
	void set_text_color(const rgba& color);
	const rgba& get_text_color() const { return m_color; }
	//! Changes the face of the text (a device face of that name and style).
	void set_font_face(const std::string& name, bool bold, bool italic);
	const std::string& get_font_name() const;
	bool is_font_bold() const;
	bool is_font_italic() const;
	const std::string& get_variable_name() const { return m_def->m_variable_name; }

	//! Width of the widest laid-out line, in twips.
	float get_text_width();
	//! Whether the laid-out text is wider than the space of the field.
	bool is_text_wider_than_field();
	int get_line_count();
	//! The laid-out runs (laid out first when the text changed).
	const std::vector<text_glyph_record>& get_records();
	//! How many times the text was laid out.
	int get_layout_count() const { return m_layout_count; }
	edit_text_character_def* get_def() const { return m_def.get_ptr(); }

	//! A character of the text with its style, as the layout reads it.
	struct styled_char
	{
		Uint32 m_code = 0; //!< '\n' for a line break
		int m_style = 0;
		int m_align = 0;
		bool m_paragraph_start = false;
		smart_ptr<bitmap_info> m_image; //!< inline image
		float m_image_width = 0, m_image_height = 0;
	};
	struct text_style
	{
		std::string m_face;
		bool m_bold = false, m_italic = false, m_underline = false;
		float m_size = 240; //!< twips
		rgba m_color;
	};

private:
	void ensure_layout();
	//! The field's own font, looked up once in the movie (also before the first layout).
	font* resolve_font() const;
	void layout();
	font* font_for(const text_style& style);
	void parse_plain(const std::string& text, std::vector<styled_char>* out) const;

	smart_ptr<edit_text_character_def> m_def;
	std::string m_text;
	bool m_value_is_html = false;
	bool m_dirty = true;
	int m_layout_count = 0;
	float m_text_height;
	float m_leading;
	rgba m_color;
	mutable smart_ptr<font> m_font;
	mutable bool m_font_resolved = false;
	rect m_bounds;
	std::vector<text_style> m_styles;
	std::vector<styled_char> m_chars;
	std::vector<text_glyph_record> m_records;
	std::map<std::string, smart_ptr<font>> m_style_fonts;
	float m_text_width = 0;
	int m_line_count = 0;
};

//! Parses the HTML subset into styled characters: base is the style of text outside any tag;
//! images are looked up among the movie's exports.
void parse_html_text(const std::string& html, const edit_text_character::text_style& base, int base_align,
					 movie_definition_def* def, std::vector<edit_text_character::styled_char>* out,
					 std::vector<edit_text_character::text_style>* styles);
} // namespace gameswf
