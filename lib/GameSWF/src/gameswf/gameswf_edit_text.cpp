/*
 * Reads DefineEditText records and turns a field's text, plain or a small HTML subset, into styled
 * characters, then into lines of glyph records that are drawn with a border and text filters. An
 * instance keeps its own text, height, leading, colour and font; the setters only raise m_dirty,
 * and every reader of the layout (records, bounds, text width, line count, display) goes through
 * ensure_layout, which resolves the field's font once and lays out again only when dirty. Layout
 * runs parse, then glyphs with advances, then line breaking and word wrap, then placement into one
 * run per style change, and finally autosize grows the bounds. Display may hand the field to the
 * root's text buffer instead of drawing it at once.
 */
#include "gameswf_edit_text.h"

#include "gameswf_movie_def.h"
#include "gameswf_player_context.h"
#include "gameswf_root.h"
#include "gameswf_stream.h"
#include "utility.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace gameswf
{
namespace
{
// Flash keeps two pixels between a field's edge and its text.
const float Gutter = 40.0f;
// Filter amounts beyond this many pixels would make glyph pictures larger than any atlas.
const float MaxFilterPixels = 64.0f;

Uint8 filter_pixels(float amount)
{
	// The negated test also catches NaN; amounts truncate and clamp, so 3.7 gives 3 and 100 gives
	// 64.
	if (!(amount > 0))
		return 0;
	return static_cast<Uint8>(std::min(amount, MaxFilterPixels));
}

void append_utf8(std::string* out, Uint32 c)
{
	// Standard UTF-8 by range: 0xE9 becomes the two bytes C3 A9; every code of 0x10000 and up
	// takes four bytes.
	if (c < 0x80)
		out->push_back(static_cast<char>(c));
	else if (c < 0x800)
	{
		out->push_back(static_cast<char>(0xC0 | (c >> 6)));
		out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
	}
	else if (c < 0x10000)
	{
		out->push_back(static_cast<char>(0xE0 | (c >> 12)));
		out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
		out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
	}
	else
	{
		out->push_back(static_cast<char>(0xF0 | (c >> 18)));
		out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
		out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
		out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
	}
}

std::string lower(const std::string& s)
{
	std::string out = s;
	for (char& c : out)
		c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
	return out;
}

int parse_align(const std::string& value, int fallback)
{
	// Case-insensitive; an unknown value keeps the fallback alignment.
	const std::string v = lower(value);
	if (v == "left")
		return edit_text_character_def::ALIGN_LEFT;
	if (v == "right")
		return edit_text_character_def::ALIGN_RIGHT;
	if (v == "center")
		return edit_text_character_def::ALIGN_CENTER;
	if (v == "justify")
		return edit_text_character_def::ALIGN_JUSTIFY;
	return fallback;
}

// Decodes an entity starting after '&'; the code, or 0 when it is none (the '&' is then
// kept as it stands).
Uint32 decode_entity(const std::string& s, size_t* pos)
{
	const size_t end = s.find(';', *pos);
	// Without a ';' within ten characters the '&' is no entity.
	if (end == std::string::npos || end - *pos > 10)
		return 0;
	const std::string name = s.substr(*pos, end - *pos);
	Uint32 code = 0;
	if (name == "lt")
		code = '<';
	else if (name == "gt")
		code = '>';
	else if (name == "amp")
		code = '&';
	else if (name == "quot")
		code = '"';
	else if (name == "apos")
		code = '\'';
	else if (name == "nbsp")
		code = 0xA0;
	else if (name.size() > 1 && name[0] == '#')
	{
		const bool hex = name[1] == 'x' || name[1] == 'X';
		const char* digits = name.c_str() + (hex ? 2 : 1);
		char* stop = nullptr;
		const unsigned long v = std::strtoul(digits, &stop, hex ? 16 : 10);
		// Empty digits, trailing junk, zero and codes above 0xFFFF are refused; "&#160;" and
		// "&#xA0;" both give 0xA0.
		if (*digits == 0 || (stop && *stop) || v == 0 || v > 0xFFFF)
			return 0;
		code = static_cast<Uint32>(v);
	}
	// Only a recognised entity moves the position past its ';'; otherwise the caller reads on from
	// the '&'.
	if (code)
		*pos = end + 1;
	return code;
}

// The attributes of a tag body ("font face='x' size=12").
std::map<std::string, std::string> parse_attributes(const std::string& body)
{
	std::map<std::string, std::string> attributes;
	size_t i = 0;
	// The tag name is skipped first, so only what follows it becomes attributes.
	while (i < body.size() && !std::isspace(static_cast<unsigned char>(body[i])))
		++i;
	while (i < body.size())
	{
		// Slashes are skipped like spaces, so "<img src='a'/>" ends cleanly.
		while (i < body.size() && (std::isspace(static_cast<unsigned char>(body[i])) || body[i] == '/'))
			++i;
		const size_t name_start = i;
		while (i < body.size() && body[i] != '=' && !std::isspace(static_cast<unsigned char>(body[i])))
			++i;
		const std::string name = lower(body.substr(name_start, i - name_start));
		while (i < body.size() && std::isspace(static_cast<unsigned char>(body[i])))
			++i;
		std::string value;
		if (i < body.size() && body[i] == '=')
		{
			++i;
			while (i < body.size() && std::isspace(static_cast<unsigned char>(body[i])))
				++i;
			if (i < body.size() && (body[i] == '"' || body[i] == '\''))
			{
				const char quote = body[i++];
				const size_t end = body.find(quote, i);
				// A quote without its closing partner takes the rest of the body as the value.
				value = body.substr(i, end == std::string::npos ? std::string::npos : end - i);
				i = end == std::string::npos ? body.size() : end + 1;
			}
			else
			{
				const size_t start = i;
				while (i < body.size() && !std::isspace(static_cast<unsigned char>(body[i])))
					++i;
				value = body.substr(start, i - start);
			}
		}
		// A later duplicate overwrites an earlier one; a name without '=' is stored with an empty
		// value.
		if (!name.empty())
			attributes[name] = value;
	}
	return attributes;
}

bool parse_color(const std::string& value, rgba* color)
{
	// Only the "#RRGGBB" form is taken; the alpha of the colour is left as it was.
	if (value.size() != 7 || value[0] != '#')
		return false;
	char* stop = nullptr;
	const unsigned long v = std::strtoul(value.c_str() + 1, &stop, 16);
	if (stop && *stop)
		return false;
	color->m_r = static_cast<Uint8>(v >> 16);
	color->m_g = static_cast<Uint8>(v >> 8);
	color->m_b = static_cast<Uint8>(v);
	return true;
}
} // namespace

std::vector<text_filter_pass> text_filter_passes(const effect& e)
{
	std::vector<text_filter_pass> passes;
	for (const filter& f : e.m_filters)
	{
		text_filter_pass pass;
		pass.m_blur_x = f.blur_x;
		pass.m_blur_y = f.blur_y;
		// The filter colour is packed with alpha in the top byte, then red, green and blue.
		pass.m_color = rgba(static_cast<Uint8>(f.color >> 16), static_cast<Uint8>(f.color >> 8),
							static_cast<Uint8>(f.color), static_cast<Uint8>(f.color >> 24));
		switch (f.id)
		{
		case filter::DROP_SHADOW:
			pass.m_kind = text_filter_pass::DROP_SHADOW;
			pass.m_angle = f.angle;
			pass.m_distance = f.distance;
			break;
		case filter::BLUR: pass.m_kind = text_filter_pass::BLUR; break;
		case filter::GLOW: pass.m_kind = text_filter_pass::GLOW; break;
		// Filter kinds other than drop shadow, blur and glow give no pass.
		default: continue;
		}
		passes.push_back(pass);
	}
	return passes;
}

// Definition

bool edit_text_character_def::read(stream* in)
{
	m_rect.read(in);
	// The flags follow the byte-aligned rectangle in the tag's bit order; reading them in any
	// other order would shift every field after.
	in->align();
	m_has_text = in->read_bool();
	m_word_wrap = in->read_bool();
	m_multiline = in->read_bool();
	m_password = in->read_bool();
	m_readonly = in->read_bool();
	const bool has_color = in->read_bool();
	const bool has_max_length = in->read_bool();
	const bool has_font = in->read_bool();
	const bool has_font_class = in->read_bool();
	m_auto_size = in->read_bool();
	const bool has_layout = in->read_bool();
	m_no_select = in->read_bool();
	m_border = in->read_bool();
	in->read_bool(); // was static
	m_html = in->read_bool();
	m_use_outlines = in->read_bool();
	if (has_font)
		m_font_id = in->read_u16();
	// The class name is read only to move past its bytes.
	if (has_font_class)
		in->read_string();
	// The height is present with either form of font.
	if (has_font || has_font_class)
		m_text_height = in->read_u16();
	if (has_color)
		m_color.read_rgba(in);
	if (has_max_length)
		m_max_length = in->read_u16();
	if (has_layout)
	{
		const int align = in->read_u8();
		// Alignment values past justify fall back to left.
		m_alignment = align <= ALIGN_JUSTIFY ? static_cast<alignment>(align) : ALIGN_LEFT;
		m_left_margin = in->read_u16();
		m_right_margin = in->read_u16();
		m_indent = in->read_u16();
		m_leading = in->read_s16();
	}
	m_variable_name = in->read_string();
	if (m_has_text)
		m_default_text = in->read_string();
	// One check after all reads: any read past the tag fails the whole record.
	if (in->failed())
	{
		log_error("DefineEditText: the record runs past the tag");
		return false;
	}
	return true;
}

character* edit_text_character_def::create_character_instance(character* parent, int id)
{
	return new edit_text_character(this, parent, id);
}

// HTML

void parse_html_text(const std::string& html, const edit_text_character::text_style& base, int base_align,
					 movie_definition_def* def, std::vector<edit_text_character::styled_char>* out,
					 std::vector<edit_text_character::text_style>* styles)
{
	typedef edit_text_character::text_style text_style;
	// The stack's bottom is the base style; styles only grows, and each character refers to it by
	// index, so earlier characters keep their style after a pop.
	std::vector<text_style> stack{base};
	std::vector<std::string> open_tags;
	styles->push_back(base);
	int style_index = static_cast<int>(styles->size()) - 1;
	int align = base_align;
	bool paragraph_start = true;
	// Where the last paragraph close put its line break: a text ending there has no empty
	// line after its last paragraph.
	size_t closed_paragraph = 0;
	auto set_style = [&](const text_style& s) {
		stack.push_back(s);
		styles->push_back(s);
		style_index = static_cast<int>(styles->size()) - 1;
	};
	// The base style is never popped; each close appends a copy of the new top, and a close
	// without an open falls back to the base.
	auto pop_style = [&]() {
		if (stack.size() > 1)
			stack.pop_back();
		styles->push_back(stack.back());
		style_index = static_cast<int>(styles->size()) - 1;
	};
	auto put = [&](Uint32 code) {
		edit_text_character::styled_char c;
		c.m_code = code;
		c.m_style = style_index;
		c.m_align = align;
		c.m_paragraph_start = paragraph_start;
		// The flag set by a newline marks the character after it as a paragraph start.
		paragraph_start = code == '\n';
		out->push_back(c);
	};
	size_t i = 0;
	while (i < html.size())
	{
		const char c = html[i];
		if (c == '<')
		{
			const size_t end = html.find('>', i);
			if (end == std::string::npos)
			{
				// An unclosed tag ends the text.
				break;
			}
			const std::string body = html.substr(i + 1, end - i - 1);
			i = end + 1;
			const bool closing = !body.empty() && body[0] == '/';
			std::string name;
			for (size_t k = closing ? 1 : 0; k < body.size() && !std::isspace(static_cast<unsigned char>(body[k])) &&
											  body[k] != '/';
				 ++k)
				name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(body[k]))));
			const auto attributes = parse_attributes(closing ? std::string() : body);
			if (name == "br")
				put('\n');
			else if (name == "p")
			{
				if (!closing)
				{
					// An opening paragraph starts a new line unless the text is empty or already
					// ends with a newline.
					if (!out->empty() && out->back().m_code != '\n')
						put('\n');
					const auto a = attributes.find("align");
					align = a != attributes.end() ? parse_align(a->second, base_align) : base_align;
					paragraph_start = true;
				}
				else
				{
					put('\n');
					// Remembers where this close ended the text, so a close that is the last thing
					// in the text can drop its newline at the end.
					closed_paragraph = out->size();
					align = base_align;
				}
			}
			else if (name == "b" || name == "i" || name == "u" || name == "font")
			{
				if (closing)
				{
					pop_style();
					continue;
				}
				text_style s = stack.back();
				if (name == "b")
					s.m_bold = true;
				else if (name == "i")
					s.m_italic = true;
				else if (name == "u")
					s.m_underline = true;
				else
				{
					const auto face = attributes.find("face");
					if (face != attributes.end() && !face->second.empty())
						s.m_face = face->second;
					const auto size = attributes.find("size");
					if (size != attributes.end() && !size->second.empty())
					{
						const char* v = size->second.c_str();
						const bool relative = v[0] == '+' || v[0] == '-';
						const float pixels = static_cast<float>(std::atof(v));
						// Relative sizes add pixels to the current size: "+2" on 240 twips gives
						// 280; "14" gives 280 outright. Sizes at or below 0 or above 65535 twips
						// are ignored.
						const float twips = relative ? s.m_size + pixels * 20.0f : pixels * 20.0f;
						if (twips > 0 && twips <= 65535)
							s.m_size = twips;
					}
					const auto color = attributes.find("color");
					if (color != attributes.end())
						parse_color(color->second, &s.m_color);
				}
				set_style(s);
			}
			else if (name == "img" && !closing && def)
			{
				// Without a movie (reading the plain text back) an image is no character.
				const auto src = attributes.find("src");
				// The source names an exported resource of the movie; only a definition with a
				// bitmap makes an image.
				character_def* image = src != attributes.end() && def ? def->get_exported_resource(src->second) : nullptr;
				bitmap_info* bitmap = image ? image->get_bitmap_info() : nullptr;
				if (!bitmap)
				{
					log_error("edit text: inline image '%s' is not an exported bitmap",
							  src != attributes.end() ? src->second.c_str() : "");
					continue;
				}
				edit_text_character::styled_char ch;
				ch.m_code = 0;
				ch.m_style = style_index;
				ch.m_align = align;
				ch.m_paragraph_start = paragraph_start;
				paragraph_start = false;
				ch.m_image = bitmap;
				const auto w = attributes.find("width");
				const auto h = attributes.find("height");
				const float width = w != attributes.end() ? static_cast<float>(std::atof(w->second.c_str()))
														  : static_cast<float>(bitmap->get_width());
				const float height = h != attributes.end() ? static_cast<float>(std::atof(h->second.c_str()))
														   : static_cast<float>(bitmap->get_height());
				// Sizes are clamped to 0..4096 pixels, then turned into twips: width='32' gives
				// 640.
				ch.m_image_width = std::max(0.0f, std::min(width, 4096.0f)) * 20.0f;
				ch.m_image_height = std::max(0.0f, std::min(height, 4096.0f)) * 20.0f;
				out->push_back(ch);
			}
			// Other tags (textformat, li, span, a) carry nothing the game uses.
			continue;
		}
		if (c == '&')
		{
			size_t pos = i + 1;
			// An unrecognised entity falls through, and the '&' is put as an ordinary character.
			const Uint32 code = decode_entity(html, &pos);
			if (code)
			{
				put(code);
				i = pos;
				continue;
			}
		}
		const char* p = html.c_str() + i;
		const char* start = p;
		const Uint32 code = utf8::decode_next_unicode_character(&p);
		i += static_cast<size_t>(p - start);
		if (code == 0)
		{
			// A NUL inside the text is no character; the decoder stops on it.
			++i;
			continue;
		}
		if (code == '\r')
		{
			// A CR and a CR LF pair both become one newline.
			if (i < html.size() && html[i] == '\n')
				++i;
			put('\n');
		}
		else
			put(code);
	}
	// "<p>a</p>" gives 'a' then a newline at size 2, matching closed_paragraph, so only "a" is
	// kept.
	if (closed_paragraph > 0 && closed_paragraph == out->size())
		out->pop_back();
}

// Placed field

edit_text_character::edit_text_character(edit_text_character_def* def, character* parent, int id)
	: character(parent, id), m_def(def), m_text_height(def->m_text_height), m_leading(def->m_leading),
	  m_color(def->m_color), m_bounds(def->m_rect)
{
	// A new field starts with the definition's default text and its HTML flag.
	m_text = def->m_default_text;
	m_value_is_html = def->m_html;
}

void edit_text_character::set_text_value(const std::string& text, bool html)
{
	// The same text in the same mode leaves the layout as it is.
	if (text == m_text && html == m_value_is_html)
		return;
	m_text = text;
	m_value_is_html = html;
	m_dirty = true;
}

std::string edit_text_character::get_text() const
{
	if (!m_value_is_html)
		return m_text;
	std::vector<styled_char> chars;
	std::vector<text_style> styles;
	// Parsing without a movie drops images; "<p>a</p><p>b</p>" reads back as "a", CR, "b".
	parse_html_text(m_text, text_style(), 0, nullptr, &chars, &styles);
	std::string out;
	for (const styled_char& c : chars)
		if (c.m_code == '\n')
			out.push_back('\r');
		else if (c.m_code)
			append_utf8(&out, c.m_code);
	return out;
}

std::string edit_text_character::get_html_text() const
{
	if (m_value_is_html)
		return m_text;
	std::string out;
	for (char c : m_text)
	{
		switch (c)
		{
		case '<': out += "&lt;"; break;
		case '>': out += "&gt;"; break;
		case '&': out += "&amp;"; break;
		case '"': out += "&quot;"; break;
		default: out.push_back(c); break;
		}
	}
	return out;
}

float edit_text_character::get_alpha() const
{
	// The alpha multiplier as a percentage; set_alpha(50) stores 0.5 and raises the colour-changed
	// flag through set_cxform.
	return m_cxform.m_[3][0] * 100.0f;
}

void edit_text_character::set_alpha(float percent)
{
	cxform cx = m_cxform;
	cx.m_[3][0] = percent / 100.0f;
	set_cxform(cx);
}

void edit_text_character::set_text_height(float twips)
{
	// The negated test refuses zero, negative and NaN heights.
	if (twips == m_text_height || !(twips > 0))
		return;
	m_text_height = twips;
	m_dirty = true;
}

void edit_text_character::set_leading(float twips)
{
	if (twips == m_leading)
		return;
	m_leading = twips;
	m_dirty = true;
}

void edit_text_character::set_text_color(const rgba& color)
{
	if (color == m_color)
		return;
	m_color = color;
	m_dirty = true;
}

void edit_text_character::set_font_face(const std::string& name, bool bold, bool italic)
{
	// A face set here replaces the definition's font; marking it resolved stops resolve_font from
	// looking the definition's font up over it.
	m_font = new font(name, bold, italic);
	m_font_resolved = true;
	m_dirty = true;
}

const std::string& edit_text_character::get_font_name() const
{
	static const std::string none;
	return resolve_font() ? m_font->get_name() : none;
}

bool edit_text_character::is_font_bold() const
{
	return resolve_font() && m_font->is_bold();
}

bool edit_text_character::is_font_italic() const
{
	return resolve_font() && m_font->is_italic();
}

float edit_text_character::get_text_width()
{
	ensure_layout();
	return m_text_width;
}

bool edit_text_character::is_text_wider_than_field()
{
	ensure_layout();
	// Measured against the definition's rectangle, not the autosized bounds.
	const float space = m_def->m_rect.width() - 2 * Gutter - m_def->m_left_margin - m_def->m_right_margin;
	return m_text_width > space;
}

int edit_text_character::get_line_count()
{
	ensure_layout();
	return m_line_count;
}

const std::vector<text_glyph_record>& edit_text_character::get_records()
{
	ensure_layout();
	return m_records;
}

bool edit_text_character::get_bound(rect* out) const
{
	// An autosized field's bounds follow its text: the layout is a cache of the text value.
	const_cast<edit_text_character*>(this)->ensure_layout();
	rect r = m_bounds;
	m_matrix.transform(&r);
	*out = r;
	return true;
}

font* edit_text_character::resolve_font() const
{
	if (!m_font_resolved)
	{
		// Resolved once, so a missing font is logged once and the field stays without one.
		m_font_resolved = true;
		if (m_def->m_movie_def && m_def->m_font_id >= 0)
			m_font = dynamic_cast<font*>(m_def->m_movie_def->get_character_def(m_def->m_font_id));
		if (!m_font && m_def->m_font_id >= 0)
			log_error("edit text: font %d is not defined", m_def->m_font_id);
	}
	return m_font.get_ptr();
}

void edit_text_character::ensure_layout()
{
	resolve_font();
	if (m_dirty)
		layout();
}

font* edit_text_character::font_for(const text_style& style)
{
	// Styles matching the field's font reuse it; others share one font per face and flags, so face
	// "Sans" in bold has the key "SansB-".
	if (m_font && style.m_face == m_font->get_name() && style.m_bold == m_font->is_bold() &&
		style.m_italic == m_font->is_italic())
		return m_font.get_ptr();
	std::string key = style.m_face;
	key.push_back(style.m_bold ? 'B' : '-');
	key.push_back(style.m_italic ? 'I' : '-');
	smart_ptr<font>& f = m_style_fonts[key];
	if (!f)
		f = new font(style.m_face, style.m_bold, style.m_italic);
	return f.get_ptr();
}

void edit_text_character::parse_plain(const std::string& text, std::vector<styled_char>* out) const
{
	const char* p = text.c_str();
	bool paragraph_start = true;
	for (;;)
	{
		// The text ends at its first NUL.
		Uint32 code = utf8::decode_next_unicode_character(&p);
		if (code == 0)
			break;
		if (code == '\r')
		{
			if (*p == '\n')
				++p;
			code = '\n';
		}
		styled_char c;
		c.m_code = code;
		c.m_align = m_def->m_alignment;
		c.m_paragraph_start = paragraph_start;
		paragraph_start = code == '\n';
		out->push_back(c);
	}
}

void edit_text_character::layout()
{
	// The flag is cleared first, so setters called while laying out would mark the field dirty
	// again.
	m_dirty = false;
	++m_layout_count;
	m_records.clear();
	m_chars.clear();
	m_styles.clear();
	m_text_width = 0;
	m_line_count = 0;
	// Bounds restart from the definition's rectangle, so autosize grows from the original size
	// each time, not from the last result.
	m_bounds = m_def->m_rect;

	text_style base;
	base.m_face = m_font ? m_font->get_name() : std::string();
	base.m_bold = m_font && m_font->is_bold();
	base.m_italic = m_font && m_font->is_italic();
	base.m_size = m_text_height;
	base.m_color = m_color;
	if (m_value_is_html)
		parse_html_text(m_text, base, m_def->m_alignment, m_def->m_movie_def, &m_chars, &m_styles);
	else
	{
		m_styles.push_back(base);
		parse_plain(m_text, &m_chars);
	}
	// The maximum length counts parsed characters, inline images and newlines included.
	if (m_def->m_max_length > 0 && m_chars.size() > static_cast<size_t>(m_def->m_max_length))
		m_chars.resize(static_cast<size_t>(m_def->m_max_length));
	// Plain text needs the field's font; HTML text can still lay out through faces named in its
	// tags.
	if (m_chars.empty() || (!m_font && !m_value_is_html))
		return;

	const root* r = get_root();
	player_context* context = r && r->get_player() ? r->get_player()->get_context() : nullptr;

	// Glyphs and advances (text units) of every character.
	struct item
	{
		size_t m_char;
		glyph m_glyph;
		float m_advance;
		bool m_space;
		bool m_break;
	};
	std::vector<item> items;
	items.reserve(m_chars.size());
	for (size_t i = 0; i < m_chars.size(); ++i)
	{
		const styled_char& c = m_chars[i];
		const text_style& style = m_styles[static_cast<size_t>(c.m_style)];
		item it{i, glyph(), 0, false, false};
		if (c.m_image)
		{
			it.m_glyph.m_kind = glyph::INLINE_IMAGE;
			it.m_glyph.m_image = c.m_image;
			font* f = font_for(style);
			// Glyph bounds are in font units while the advance is in twips: a 640-twip image at a
			// scale of 2 twips per unit is 320 units wide.
			const float scale = style.m_size / f->get_glyph_units();
			it.m_glyph.m_bounds = rect(0, scale > 0 ? c.m_image_width / scale : 0, 0,
									   scale > 0 ? c.m_image_height / scale : 0);
			it.m_advance = c.m_image_width;
			it.m_glyph.m_advance = it.m_advance;
		}
		else if (c.m_code == '\n')
		{
			// Single-line fields show their text on one line.
			if (!m_def->m_multiline)
				continue;
			it.m_break = true;
		}
		else
		{
			Uint32 code = c.m_code;
			// Tabs and non-breaking spaces are measured and wrapped as spaces; a password field
			// then shows every character as '*'.
			if (code == '\t' || code == 0xA0)
				code = ' ';
			if (m_def->m_password)
				code = '*';
			font* f = font_for(style);
			// Glyph codes are 16-bit; codes above 0xFFFF are looked up as 0xFFFD.
			const Uint16 code16 = code > 0xFFFF ? 0xFFFD : static_cast<Uint16>(code);
			// A 240-twip size asks for 12-pixel glyphs; sizes under 20 twips still ask for 1.
			const int pixel_size = std::max(1, static_cast<int>(style.m_size / 20.0f));
			it.m_glyph.m_char_code = code16;
			it.m_glyph.m_pixel_size = pixel_size;
			f->get_glyph(context, &it.m_glyph, code16, pixel_size);
			// The glyph's advance in font units is scaled to twips by the style's size.
			it.m_advance = it.m_glyph.m_advance * style.m_size / f->get_glyph_units();
			it.m_glyph.m_advance = it.m_advance;
			it.m_space = code == ' ';
		}
		items.push_back(std::move(it));
	}

	// Lines: breaks, then word wrap at the last space (or anywhere in a word longer than the
	// line, as in texts without spaces).
	const float left = m_bounds.m_x_min + Gutter + m_def->m_left_margin;
	// A field 2000 twips wide without margins leaves 2000 - 80 = 1920 for text.
	const float space = m_bounds.width() - 2 * Gutter - m_def->m_left_margin - m_def->m_right_margin;
	struct line
	{
		size_t m_begin, m_end; // items
		bool m_paragraph_end;
		bool m_first_of_paragraph;
	};
	std::vector<line> lines;
	size_t begin = 0;
	bool first_of_paragraph = true;
	float width = 0;
	size_t last_space = SIZE_MAX;
	for (size_t i = 0; i < items.size(); ++i)
	{
		if (items[i].m_break)
		{
			// A forced break ends the line before the break item and starts the next one after it,
			// as a new paragraph.
			lines.push_back({begin, i, true, first_of_paragraph});
			begin = i + 1;
			first_of_paragraph = true;
			width = 0;
			last_space = SIZE_MAX;
			continue;
		}
		const float indent = first_of_paragraph ? m_def->m_indent : 0;
		// Wrapping never starts a line empty and never breaks before a space, so spaces may run
		// past the edge.
		if (m_def->m_word_wrap && i > begin && width + items[i].m_advance + indent > space && !items[i].m_space)
		{
			// Breaking at the last space drops it from both lines; the words after it move down
			// and their widths are summed again. A word without a space breaks before the current
			// item.
			const size_t cut = last_space != SIZE_MAX ? last_space : i;
			lines.push_back({begin, cut, false, first_of_paragraph});
			first_of_paragraph = false;
			begin = last_space != SIZE_MAX ? last_space + 1 : i;
			width = 0;
			for (size_t k = begin; k < i; ++k)
				width += items[k].m_advance;
			last_space = SIZE_MAX;
		}
		if (items[i].m_space)
			last_space = i;
		width += items[i].m_advance;
	}
	// The last line is always added, so a text of only newlines in a multiline field still yields
	// lines.
	lines.push_back({begin, items.size(), true, first_of_paragraph});

	// Placing the lines.
	float top = m_bounds.m_y_min + Gutter;
	float widest = 0;
	std::vector<float> line_widths;
	for (const line& l : lines)
	{
		float ascent = 0, height = 0, line_width = 0, trailing = 0;
		int spaces = 0;
		for (size_t i = l.m_begin; i < l.m_end; ++i)
		{
			const item& it = items[i];
			const text_style& style = m_styles[static_cast<size_t>(m_chars[it.m_char].m_style)];
			font* f = font_for(style);
			if (it.m_glyph.m_kind == glyph::INLINE_IMAGE)
			{
				ascent = std::max(ascent, m_chars[it.m_char].m_image_height);
				height = std::max(height, m_chars[it.m_char].m_image_height);
			}
			else
			{
				ascent = std::max(ascent, f->get_ascent_ratio(context) * style.m_size);
				height = std::max(height, f->get_line_ratio(context) * style.m_size);
			}
			line_width += it.m_advance;
			// Trailing spaces are not measured: "ab" followed by two spaces has the width of "ab".
			trailing = it.m_space ? trailing + it.m_advance : 0;
			spaces += it.m_space ? 1 : 0;
		}
		if (l.m_begin == l.m_end)
		{
			// An empty line still takes the height of the field's text.
			const float size = m_text_height;
			// Without the field's font an empty line takes 0.8 of the size as its ascent and the
			// full size as its height.
			ascent = m_font ? m_font->get_ascent_ratio(context) * size : size * 0.8f;
			height = m_font ? m_font->get_line_ratio(context) * size : size;
		}
		line_width -= trailing;
		widest = std::max(widest, line_width);
		const float indent = l.m_first_of_paragraph ? m_def->m_indent : 0;
		// A line takes its alignment from its first character; an empty line uses the field's.
		const int align = l.m_begin < l.m_end ? m_chars[items[l.m_begin].m_char].m_align : m_def->m_alignment;
		float x = left + indent;
		float extra_per_space = 0;
		const float room = space - indent - line_width;
		// Right alignment moves the line by all the room, center by half; justify spreads the room
		// over the spaces of lines that do not end a paragraph: 100 twips over 4 spaces adds 25 to
		// each.
		if (align == edit_text_character_def::ALIGN_RIGHT)
			x += room;
		else if (align == edit_text_character_def::ALIGN_CENTER)
			x += room / 2;
		else if (align == edit_text_character_def::ALIGN_JUSTIFY && !l.m_paragraph_end && spaces > 0 && room > 0)
			extra_per_space = room / static_cast<float>(spaces);
		const float baseline = top + ascent;
		int current_style = -1;
		for (size_t i = l.m_begin; i < l.m_end; ++i)
		{
			item& it = items[i];
			const int style_index = m_chars[it.m_char].m_style;
			// Every line begins a run of its own, placed by its offsets.
			if (style_index != current_style)
			{
				const text_style& style = m_styles[static_cast<size_t>(style_index)];
				text_glyph_record run;
				run.m_font = font_for(style);
				run.m_font_id = m_def->m_font_id;
				run.m_color = style.m_color;
				run.m_underline = style.m_underline;
				run.m_text_height = style.m_size;
				run.m_has_x_offset = run.m_has_y_offset = true;
				run.m_x_offset = x;
				run.m_y_offset = baseline;
				m_records.push_back(std::move(run));
				current_style = style_index;
			}
			if (it.m_space)
				it.m_glyph.m_advance += extra_per_space;
			x += it.m_glyph.m_advance;
			m_records.back().m_glyphs.push_back(it.m_glyph);
		}
		// The next line starts below this one's descent plus the leading.
		top = baseline + (height - ascent) + m_leading;
		++m_line_count;
	}
	m_text_width = widest;

	if (m_def->m_auto_size)
	{
		// The last line's leading is taken back and the bottom gutter added, so the height covers
		// the text and both gutters.
		const float needed_height = top - m_leading - m_bounds.m_y_min + Gutter;
		m_bounds.m_y_max = m_bounds.m_y_min + needed_height;
		if (!m_def->m_word_wrap)
		{
			// Without word wrap the width grows to the widest line, toward the side the alignment
			// fixes: right-aligned fields grow left, centred ones both ways.
			const float needed = widest + 2 * Gutter + m_def->m_left_margin + m_def->m_right_margin;
			const float grow = needed - m_bounds.width();
			if (m_def->m_alignment == edit_text_character_def::ALIGN_RIGHT)
				m_bounds.m_x_min -= grow;
			else if (m_def->m_alignment == edit_text_character_def::ALIGN_CENTER)
			{
				m_bounds.m_x_min -= grow / 2;
				m_bounds.m_x_max += grow / 2;
			}
			else
				m_bounds.m_x_max += grow;
		}
	}
}

void edit_text_character::display()
{
	root* r = get_root();
	// While the root buffers text, the field is queued and drawn only when the root flushes.
	if (r && r->get_text_buffering_enabled() && !r->is_flushing_text())
	{
		r->buffer_text(this);
		return;
	}
	do_display_callback();
	ensure_layout();
	if (m_def->m_border)
	{
		// Five points close the box, with the first corner repeated at the end.
		const Sint16 box[10] = {to_coord(m_bounds.m_x_min), to_coord(m_bounds.m_y_min),
								to_coord(m_bounds.m_x_max), to_coord(m_bounds.m_y_min),
								to_coord(m_bounds.m_x_max), to_coord(m_bounds.m_y_max),
								to_coord(m_bounds.m_x_min), to_coord(m_bounds.m_y_max),
								to_coord(m_bounds.m_x_min), to_coord(m_bounds.m_y_min)};
		render::set_matrix(get_world_matrix());
		render::set_cxform(get_world_cxform());
		render::line_style_color(get_world_cxform().transform(rgba(0, 0, 0, 255)));
		// A border one pixel (20 twips) wide.
		render::line_style_width(20.0f);
		render::draw_line_strip(box, 5);
	}
	if (m_records.empty())
		return;
	movie_definition_def* def = m_def->m_movie_def;
	const std::vector<text_filter_pass> passes = text_filter_passes(get_effect());
	bool blurred = false;
	for (const text_filter_pass& pass : passes)
	{
		const Uint8 bx = filter_pixels(pass.m_blur_x), by = filter_pixels(pass.m_blur_y);
		matrix shift;
		if (pass.m_kind == text_filter_pass::GLOW)
		{
			// A glow is drawn shifted up and left by its radius in pixels, in the filter colour,
			// with the larger blur as its amount.
			const Uint8 glow = std::max(bx, by);
			shift.concatenate_translation(-20.0f * glow, -20.0f * glow);
			display_glyph_records(shift, this, m_records, def, &pass.m_color, glow, 0, 0);
			continue;
		}
		// Blur and shadow passes are shifted up and left by their blur size; a shadow also moves
		// by its angle and distance in pixels, and only the shadow is drawn in the filter colour.
		float dx = -20.0f * bx, dy = -20.0f * by;
		if (pass.m_kind == text_filter_pass::DROP_SHADOW)
		{
			dx += std::cos(pass.m_angle) * pass.m_distance * 20.0f;
			dy += std::sin(pass.m_angle) * pass.m_distance * 20.0f;
		}
		shift.concatenate_translation(dx, dy);
		display_glyph_records(shift, this, m_records, def,
							  pass.m_kind == text_filter_pass::DROP_SHADOW ? &pass.m_color : nullptr, 0, bx, by);
		if (pass.m_kind == text_filter_pass::BLUR)
			blurred = true;
	}
	// A blur pass stands for the text itself; otherwise the plain text is drawn last, over any
	// glows and shadows.
	if (!blurred)
		display_glyph_records(matrix::identity, this, m_records, def, nullptr, 0, 0, 0);
}
} // namespace gameswf
