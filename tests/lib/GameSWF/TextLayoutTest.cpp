// Fonts and texts of movies written by the project's writer: fonts and fields as yaswfp reads
// them, edit-text layout (alignment, margins, indent, leading, wrap, autosize), the HTML
// subset, static text, the glyph drawing with its filter passes, and deferred text.
#include "TextTestSupport.h"
#include "gameswf_bitmap_font.h"
#include "gameswf_edit_text.h"
#include "gameswf_freetype.h"
#include "gameswf_root.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

using namespace gameswf;

namespace
{
// Each test gets a fresh player context, a recording text handler installed for the fixture's
// lifetime and a log capture. Players made by load are kept until TearDown.
class TextTest : public ::testing::Test
{
protected:
	void SetUp() override { Context = texttest::makeContext(1024, 1024, 256, 256); }
	// The players are released before the context they were made with is deleted, and the
	// font-file callback is reset so that no later test inherits it.
	void TearDown() override
	{
		Players.clear();
		delete Context;
		register_fontfile_callback(nullptr);
	}
	root* load(const std::string& name)
	{
		// The player is stored in Players, so it outlives this call and stays held while the test
		// uses the returned root.
		smart_ptr<player> p = new player(Context);
		Players.push_back(p);
		return p->load_file((kittest::corpusDir() + "/" + name).c_str());
	}
	edit_text_character* field(root* r, const char* name)
	{
		character* ch = r->get_root_movie()->get_child_by_name(name);
		// Returns null when the name is absent or the child is not edit text, so callers can
		// assert on the result.
		return ch && ch->is(character::EDIT_TEXT) ? static_cast<edit_text_character*>(ch) : nullptr;
	}
	//! What yaswfp reads from the font and edit-text tags of a corpus movie.
	std::vector<std::vector<std::string>> facts(const std::string& movie)
	{
		// Each output line becomes one row of whitespace-separated words. The first word names the
		// row's kind: font, code or edit.
		std::istringstream out(kittest::runCommand("/usr/bin/python3 " + std::string(ZAD_TEST_SOURCE_DIR) + "/yaswfp_text_facts.py " +
												   kittest::corpusDir() + "/" + movie + ".swf"));
		std::vector<std::vector<std::string>> rows;
		std::string line;
		while (std::getline(out, line))
		{
			std::istringstream s(line);
			std::vector<std::string> row;
			std::string w;
			while (s >> w)
				row.push_back(w);
			rows.push_back(row);
		}
		return rows;
	}

	texttest::TextHandler Handler;
	// Declared after Handler, so Handler exists when the scope installs it and outlives the
	// scope's end.
	kittest::HandlerScope Scope{&Handler};
	kittest::LogCapture Log;
	player_context* Context = nullptr;
	std::vector<smart_ptr<player>> Players;
};

float runEnd(const text_glyph_record& run)
{
	// The pen's x after the run: its start offset plus every glyph's advance, in twips.
	float x = run.m_x_offset;
	for (const glyph& g : run.m_glyphs)
		x += g.m_advance;
	return x;
}
} // namespace

TEST_F(TextTest, FontsAreReadAsYaswfpReadsThem)
{
	for (const char* movie : {"font_embedded3", "font_embedded2", "text_static", "font_device"})
	{
		root* r = load(std::string(movie) + ".swf");
		ASSERT_NE(r, nullptr) << movie;
		int fonts = 0, codes = 0;
		// Font rows are: font, id, bold, italic, units, then the name. The name may contain
		// spaces, so it is rejoined from word 5 on. Code rows are: code, font id, character code,
		// glyph index, advance.
		for (const auto& row : facts(movie))
		{
			if (row[0] == "font")
			{
				font* f = dynamic_cast<font*>(r->get_movie_definition()->get_character_def(std::stoi(row[1])));
				ASSERT_NE(f, nullptr) << movie << " " << row[1];
				EXPECT_EQ(f->is_bold(), row[2] == "1");
				EXPECT_EQ(f->is_italic(), row[3] == "1");
				// Only 20480 selects the other scale. Any other reported value expects 1024.
				EXPECT_EQ(f->get_glyph_units(), std::stof(row[4]) == 20480 ? 20480.0f : 1024.0f) << movie;
				std::string name = row[5];
				for (size_t i = 6; i < row.size(); ++i)
					name += " " + row[i];
				EXPECT_EQ(f->get_name(), name);
				++fonts;
			}
			else if (row[0] == "code")
			{
				font* f = dynamic_cast<font*>(r->get_movie_definition()->get_character_def(std::stoi(row[1])));
				ASSERT_NE(f, nullptr);
				const int index = f->get_glyph_index(static_cast<Uint16>(std::stoi(row[2])));
				EXPECT_EQ(index, std::stoi(row[3]));
				// Bounds the index before it is used to read the advance table.
				ASSERT_LT(static_cast<size_t>(index), f->get_advance_table().size());
				EXPECT_EQ(f->get_advance_table()[static_cast<size_t>(index)], std::stof(row[4]));
				++codes;
			}
		}
		EXPECT_GT(fonts, 0) << movie;
	}
	root* r = load("font_embedded3.swf");
	// Font 2 of font_embedded3 must carry one alignment zone per glyph.
	font* symbol = dynamic_cast<font*>(r->get_movie_definition()->get_character_def(2));
	ASSERT_NE(symbol, nullptr);
	EXPECT_TRUE(symbol->has_align_zones());
	EXPECT_EQ(symbol->get_zone_count(), symbol->get_glyph_count());
}

TEST_F(TextTest, EditTextFieldsAreReadAsYaswfpReadsThem)
{
	root* r = load("text_edit_layout.swf");
	ASSERT_NE(r, nullptr);
	int n = 0;
	for (const auto& row : facts("text_edit_layout"))
	{
		if (row[0] != "edit")
			continue;
		// Word 1 of an edit row is the character id. Words 3 and 5 are the rectangle's x_max and
		// y_max, 6 is the text height, 7 the font id, 9 to 11 the multiline, wrap and autosize
		// flags, 12 the alignment, and 13 to 16 the margins, indent and leading.
		auto* def = dynamic_cast<edit_text_character_def*>(r->get_movie_definition()->get_character_def(std::stoi(row[1])));
		ASSERT_NE(def, nullptr);
		EXPECT_EQ(def->m_rect.m_x_max, std::stof(row[3]));
		EXPECT_EQ(def->m_rect.m_y_max, std::stof(row[5]));
		EXPECT_EQ(def->m_text_height, std::stof(row[6]));
		EXPECT_EQ(def->m_font_id, std::stoi(row[7]));
		EXPECT_EQ(def->m_multiline, row[9] == "1");
		EXPECT_EQ(def->m_word_wrap, row[10] == "1");
		EXPECT_EQ(def->m_auto_size, row[11] == "1");
		EXPECT_EQ(static_cast<int>(def->m_alignment), std::stoi(row[12]));
		EXPECT_EQ(def->m_left_margin, std::stof(row[13]));
		EXPECT_EQ(def->m_right_margin, std::stof(row[14]));
		EXPECT_EQ(def->m_indent, std::stof(row[15]));
		EXPECT_EQ(def->m_leading, std::stof(row[16]));
		++n;
	}
	// text_edit_layout.swf holds eleven edit-text fields.
	EXPECT_EQ(n, 11);
}

TEST_F(TextTest, EditTextLayoutFollowsAlignmentMarginsIndentLeadingAndWrap)
{
	root* r = load("text_edit_layout.swf");
	ASSERT_NE(r, nullptr);
	// The gap, in twips, between each field edge and its text. The fields here are 4000 twips
	// wide.
	const float gutter = 40;
	// Left: the first glyph at the gutter.
	edit_text_character* left = field(r, "layout0");
	ASSERT_NE(left, nullptr);
	const auto& l = left->get_records();
	ASSERT_FALSE(l.empty());
	EXPECT_EQ(l[0].m_x_offset, gutter);
	EXPECT_EQ(left->get_line_count(), 1);
	// Each glyph at 13 px (260 twips); the pixel size asked is the height / 20.
	EXPECT_EQ(l[0].m_glyphs[0].m_pixel_size, 13);
	EXPECT_TRUE(left->is_text_wider_than_field());
	// Right with a margin of 200: the line ends at the right edge less gutter and margin.
	edit_text_character* right = field(r, "layout1");
	const auto& rr = right->get_records();
	// The line must end at 4000 - 40 - 200 = 3760 twips.
	EXPECT_NEAR(runEnd(rr.back()), 4000 - gutter - 200, 0.5);
	// Centre with margins of 100: equal room on both sides.
	edit_text_character* centre = field(r, "layout2");
	const auto& c = centre->get_records();
	const float width = runEnd(c.back()) - c[0].m_x_offset;
	// The left room is the start minus the gutter and the 100 margin. The right room is the right
	// edge, less the gutter and the margin, minus the line's end.
	EXPECT_NEAR(c[0].m_x_offset - (gutter + 100), (4000 - gutter - 100) - runEnd(c.back()), 0.5);
	EXPECT_NEAR(width, centre->get_text_width(), 0.5);
	// Justified, wrapped, indented 300: several lines; every line but the last fills the width.
	edit_text_character* justified = field(r, "layout3");
	const auto& j = justified->get_records();
	ASSERT_GE(justified->get_line_count(), 2);
	// Only the first line is indented by 300. Later lines start at the gutter.
	EXPECT_EQ(j[0].m_x_offset, gutter + 300);
	EXPECT_EQ(j[1].m_x_offset, gutter);
	for (size_t i = 0; i + 1 < j.size(); ++i)
	{
		float end = runEnd(j[i]);
		// The space that ended the line is not part of its width.
		if (!j[i].m_glyphs.empty() && j[i].m_glyphs.back().m_char_code == ' ')
			end -= j[i].m_glyphs.back().m_advance;
		EXPECT_NEAR(end, 4000 - gutter, 1.0) << "line " << i;
	}
	// Lines are one line height apart, plus the leading of 200 in layout5.
	edit_text_character* leading = field(r, "layout5");
	const auto& d = leading->get_records();
	ASSERT_GE(d.size(), 2u);
	// 902 + 244 units over 1024, scaled to the 260-twip height, gives a line of about 291 twips.
	// With a leading of 200, lines sit about 491 apart, and the first baseline is about 229 twips
	// below the gutter.
	const float line = (902 + 244) / 1024.0f * 260;
	EXPECT_NEAR(d[1].m_y_offset - d[0].m_y_offset, line + 200, 0.5);
	EXPECT_NEAR(d[0].m_y_offset, gutter + 902 / 1024.0f * 260, 0.5);
	// Multiline without wrap: one line.
	EXPECT_EQ(field(r, "layout4")->get_line_count(), 1);
	// Autosize: the field grows to hold its line.
	edit_text_character* grown = field(r, "layout6");
	rect b;
	ASSERT_TRUE(grown->get_bound(&b));
	// Autosize makes the field exactly as wide as its text plus a gutter on each side: text width
	// + 80 twips.
	EXPECT_NEAR(b.width(), grown->get_text_width() + 2 * gutter, 0.5);
	// Eight characters at most.
	size_t glyphs = 0;
	for (const auto& run : field(r, "layout8")->get_records())
		glyphs += run.m_glyphs.size();
	// layout8 caps its text at eight characters, counted across all of its runs.
	EXPECT_EQ(glyphs, 8u);
	// An empty field has nothing to draw.
	EXPECT_TRUE(field(r, "empty")->get_records().empty());
}

TEST_F(TextTest, HtmlSubset)
{
	root* r = load("text_html.swf");
	ASSERT_NE(r, nullptr);
	edit_text_character* styles = field(r, "html0");
	ASSERT_NE(styles, nullptr);
	// get_text has no tags left. The runs split at each style change, so s[0] is the bold word,
	// s[2] the italic one and s[4] the underlined one.
	EXPECT_EQ(styles->get_text(), "Bold italic under");
	EXPECT_EQ(styles->get_line_count(), 1);
	const auto& s = styles->get_records();
	ASSERT_GE(s.size(), 5u);
	EXPECT_TRUE(s[0].m_font->is_bold());
	EXPECT_FALSE(s[0].m_font->is_italic());
	EXPECT_TRUE(s[2].m_font->is_italic());
	EXPECT_TRUE(s[4].m_underline);
	EXPECT_FALSE(s[0].m_underline);
	// Centred: as much room left as right.
	EXPECT_NEAR(s[0].m_x_offset - 40, 8000 - 40 - runEnd(s[4]), 0.5);

	EXPECT_EQ(field(r, "html1")->get_line_count(), 3);
	// Each line break becomes a carriage return in the plain text.
	EXPECT_EQ(field(r, "html1")->get_text(), "one\rtwo\rthree");

	const auto& f = field(r, "html2")->get_records();
	ASSERT_GE(f.size(), 2u);
	EXPECT_EQ(f[0].m_font->get_name(), "_sans");
	// 320 twips is 16 pixels, which matches the glyph pixel size below. The second run is back at
	// the field's 260.
	EXPECT_EQ(f[0].m_text_height, 320);
	EXPECT_EQ(f[0].m_color, rgba(255, 128, 0, 255));
	EXPECT_EQ(f[0].m_glyphs[0].m_pixel_size, 16);
	EXPECT_EQ(f[1].m_text_height, 260);

	EXPECT_EQ(field(r, "html3")->get_text(), "<tag> & \"quoted\" AB");

	const auto& img = field(r, "html4")->get_records();
	bool found = false;
	for (const auto& run : img)
		for (const glyph& g : run.m_glyphs)
			if (g.m_kind == glyph::INLINE_IMAGE)
			{
				found = true;
				// The inline image takes 160 twips of advance and carries its picture.
				EXPECT_EQ(g.m_advance, 160);
				EXPECT_TRUE(g.m_image);
			}
	EXPECT_TRUE(found);

	edit_text_character* paragraphs = field(r, "html5");
	// The two paragraphs differ in alignment: the first ends at 8000 - 40 on the right, the second
	// starts at the gutter on a lower line.
	EXPECT_EQ(paragraphs->get_text(), "right\rleft");
	const auto& p = paragraphs->get_records();
	ASSERT_EQ(p.size(), 2u);
	EXPECT_NEAR(runEnd(p[0]), 8000 - 40, 0.5);
	EXPECT_EQ(p[1].m_x_offset, 40);
	EXPECT_GT(p[1].m_y_offset, p[0].m_y_offset);
}

TEST_F(TextTest, AnUnchangedTextIsNotLaidOutAgain)
{
	root* r = load("text_html.swf");
	edit_text_character* t = field(r, "html1");
	t->get_records();
	const int count = t->get_layout_count();
	// Taken as HTML, the breaks rebuild the text already shown, so no new layout is counted.
	t->set_text_value("one<br>two<br/>three", true);
	t->get_records();
	EXPECT_EQ(t->get_layout_count(), count);
	// Taken as plain text, the markup stays literal: get_html_text escapes it, it fits on one
	// line, and one layout is counted.
	t->set_text_value("one<br>two<br/>three", false);
	EXPECT_EQ(t->get_text(), "one<br>two<br/>three");
	EXPECT_EQ(t->get_html_text(), "one&lt;br&gt;two&lt;br/&gt;three");
	EXPECT_EQ(t->get_line_count(), 1);
	EXPECT_EQ(t->get_layout_count(), count + 1);
	t->set_html_text("<font size=\"20\">big</font>");
	// A font size of 20 comes out as 400 twips, 20 times 20.
	EXPECT_EQ(t->get_records()[0].m_text_height, 400);
	t->set_alpha(50);
	EXPECT_FLOAT_EQ(t->get_alpha(), 50);
	// The set_html_text layout is counted, but the alpha change lays nothing out again, so the
	// total is two more than at the start.
	EXPECT_EQ(t->get_layout_count(), count + 2);
}

TEST_F(TextTest, JapaneseTextIsLaidOutAndDrawnFromTheDeviceFace)
{
	root* r = load("font_device.swf");
	edit_text_character* t = field(r, "japanese");
	ASSERT_NE(t, nullptr);
	const auto& runs = t->get_records();
	ASSERT_EQ(runs.size(), 1u);
	ASSERT_EQ(runs[0].m_glyphs.size(), 8u);
	for (const glyph& g : runs[0].m_glyphs)
	{
		EXPECT_TRUE(g.m_image) << g.m_char_code;
		// Kana and kanji are a full em wide: 16 px, 320 twips.
		EXPECT_NEAR(g.m_advance, 320, 20) << g.m_char_code;
	}
	Handler.Quads.clear();
	r->display();
	size_t quads = 0;
	// Counts only the quads whose bitmap is the glyph provider's shared atlas texture.
	for (const auto& q : Handler.Quads)
		quads += q.Bitmap == Context->m_glyph_provider->get_texture_cache()->get_bitmap();
	EXPECT_GE(quads, 8u + 10u);
	// This field does not wrap; a wrapping one breaks Japanese text between characters.
	const std::string longer = "日本語のテキスト日本語のテキスト日本語のテキスト日本語のテキスト";
	// A long string of Japanese characters with no spaces. In this non-wrapping field it stays one
	// line.
	t->set_text_value(longer, false);
	EXPECT_EQ(t->get_line_count(), 1);
	root* layout = load("text_edit_layout.swf");
	edit_text_character* wrapping = field(layout, "layout3"); // 200 px wide, indent 300 twips
	wrapping->set_text_value(longer, false);
	// layout3 wraps, so the same string breaks between characters into at least three lines, none
	// ending past the right gutter.
	EXPECT_GE(wrapping->get_line_count(), 3);
	for (const auto& run : wrapping->get_records())
		EXPECT_LE(runEnd(run), 4000 - 40 + 0.5f);
}

TEST_F(TextTest, GlyphDrawingScalesBoxesUnderlinesAndOverrides)
{
	root* r = load("text_html.swf");
	character* ch = field(r, "html0");
	ASSERT_NE(ch, nullptr);
	// A face built from its name, not from the movie's font tags.
	smart_ptr<font> face = new font("Komatuna P", false, false);
	std::vector<text_glyph_record> runs(2);
	for (auto& run : runs)
	{
		run.m_font = face;
		run.m_text_height = 1024;
		run.m_color = rgba(255, 0, 0, 255);
	}
	// Only the first run sets offsets. The second run starts where the first one's pen ended: 100
	// + 700 = 800.
	runs[0].m_has_x_offset = runs[0].m_has_y_offset = true;
	runs[0].m_x_offset = 100;
	runs[0].m_y_offset = 900;
	runs[0].m_underline = true;
	glyph a;
	a.m_char_code = 'A';
	a.m_pixel_size = 16;
	ASSERT_TRUE(face->get_glyph(Context, &a, 'A', 16));
	// Replaces the advance the face gave, so the pen positions checked below are fixed numbers.
	a.m_advance = 700;
	runs[0].m_glyphs.push_back(a);
	glyph missing;
	missing.m_advance = 500;
	runs[1].m_glyphs.push_back(missing);
	runs[1].m_color = rgba(255, 0, 0, 128);

	const matrix world = ch->get_world_matrix();
	const rgba blue(0, 0, 255, 128);
	// The colour passed here replaces the run colour for glyphs. The last three arguments are
	// zero, so there are no extra passes.
	display_glyph_records(matrix::identity, ch, runs, r->get_movie_definition(), &blue, 0, 0, 0);
	// The missing glyph gets no quad, only its box strip, so exactly one quad is drawn.
	ASSERT_EQ(Handler.Quads.size(), 1u);
	const texttest::Quad& q = Handler.Quads[0];
	EXPECT_EQ(q.Color, rgba(0, 0, 255, 128));
	// Height 1024: scale 1, placed at the pen.
	EXPECT_FLOAT_EQ(q.M.m_[0][0], world.m_[0][0]);
	// The glyph sits at x 100, scaled by the world matrix's x scale and added to its translation.
	EXPECT_FLOAT_EQ(q.M.m_[0][2], world.m_[0][2] + 100 * world.m_[0][0]);
	ASSERT_EQ(Handler.Strips.size(), 2u);
	// The underline at 60 below the baseline, as long as the advance.
	EXPECT_EQ(Handler.Strips[0].Points, (std::vector<short>{0, 60, 700, 60}));
	// The missing character: the box, where the first run's pen ended, alpha 128 x 128.
	EXPECT_EQ(Handler.Strips[1].Points, (std::vector<short>{32, 32, 480, 32, 480, -656, 32, -656, 32, 32}));
	EXPECT_FLOAT_EQ(Handler.Strips[1].M.m_[0][2], world.m_[0][2] + 800 * world.m_[0][0]);
	// The second run's alpha of 128, scaled by the blue colour's 128, gives 64.
	EXPECT_EQ(Handler.Strips[1].Color, rgba(0, 0, 255, 64));

	// Height 512 draws at half scale; a font with 20 units to the glyph unit at 20480 at 1.
	Handler.Quads.clear();
	// Half the height halves the scale: 512 / 1024 = 0.5.
	runs[0].m_text_height = 512;
	runs.resize(1);
	display_glyph_records(matrix::identity, ch, runs, r->get_movie_definition(), nullptr, 0, 0, 0);
	ASSERT_EQ(Handler.Quads.size(), 1u);
	EXPECT_FLOAT_EQ(Handler.Quads[0].M.m_[0][0], world.m_[0][0] * 0.5f);
	EXPECT_EQ(Handler.Quads[0].Color, rgba(255, 0, 0, 255));

	// A glow of 2 at 16 px widens the quad by 2 x 2 pixels of 64 units on both axes.
	Handler.Quads.clear();
	runs[0].m_glyphs[0].m_char_code = '.';
	ASSERT_TRUE(face->get_glyph(Context, &runs[0].m_glyphs[0], '.', 16));
	display_glyph_records(matrix::identity, ch, runs, r->get_movie_definition(), nullptr, 0, 0, 0);
	display_glyph_records(matrix::identity, ch, runs, r->get_movie_definition(), nullptr, 2, 0, 0);
	ASSERT_EQ(Handler.Quads.size(), 2u);
	// 2 pixels on each side at 64 units a pixel adds 4 × 64 = 256 units on each axis, while the
	// left edge stays at the same x.
	EXPECT_NEAR(Handler.Quads[1].Coords.width() - Handler.Quads[0].Coords.width(), 4 * 64, 1e-3);
	EXPECT_NEAR(Handler.Quads[1].Coords.height() - Handler.Quads[0].Coords.height(), 4 * 64, 1e-3);
	EXPECT_EQ(Handler.Quads[1].Coords.m_x_min, Handler.Quads[0].Coords.m_x_min);

	// A bitmap-font glyph has no glow picture: the glow pass draws it plain, in the glow's
	// colour.
	Handler.Quads.clear();
	// A bitmap font. Its glyphs come from the bitmap glyph provider's texture cache.
	smart_ptr<font> symbol = new font("Symbol", false, false);
	std::vector<text_glyph_record> digits(1);
	digits[0].m_font = symbol;
	digits[0].m_text_height = 320;
	glyph two;
	two.m_char_code = '2';
	two.m_pixel_size = 16;
	ASSERT_TRUE(symbol->get_glyph(Context, &two, '2', 16));
	digits[0].m_glyphs.push_back(two);
	const rgba glowColor(0, 255, 0, 255);
	display_glyph_records(matrix::identity, ch, digits, r->get_movie_definition(), nullptr, 0, 0, 0);
	display_glyph_records(matrix::identity, ch, digits, r->get_movie_definition(), &glowColor, 3, 0, 0);
	// The second draw is the same size and the same texture region. Only its colour changes, to
	// the glow's.
	ASSERT_EQ(Handler.Quads.size(), 2u);
	EXPECT_EQ(Handler.Quads[1].Bitmap, Context->m_bitmap_glyph_provider->get_texture_cache()->get_bitmap());
	EXPECT_EQ(Handler.Quads[1].Coords.width(), Handler.Quads[0].Coords.width());
	EXPECT_EQ(Handler.Quads[1].Uv.m_x_min, Handler.Quads[0].Uv.m_x_min);
	EXPECT_EQ(Handler.Quads[1].Color, glowColor);
	// One picture pixel is 1024 / 16 glyph units: the 16 x 20 picture at its region's corner.
	EXPECT_FLOAT_EQ(Handler.Quads[0].Coords.width(), 16 * 64.0f);
	EXPECT_FLOAT_EQ(Handler.Quads[0].Coords.height(), 20 * 64.0f);
	EXPECT_FLOAT_EQ(Handler.Quads[0].Coords.m_x_min, -2 * 64.0f);  // ink column 2 on the pen
	EXPECT_FLOAT_EQ(Handler.Quads[0].Coords.m_y_min, -16 * 64.0f); // row 16 on the baseline

	// Fully transparent: nothing.
	Handler.Quads.clear();
	cxform clear;
	// Sets the alpha multiplier of the character's colour transform to zero.
	clear.m_[3][0] = 0;
	ch->set_cxform(clear);
	display_glyph_records(matrix::identity, ch, runs, r->get_movie_definition(), nullptr, 0, 0, 0);
	EXPECT_TRUE(Handler.Quads.empty());

	// A run whose font cannot be found is skipped with a line.
	std::vector<text_glyph_record> lost(1);
	lost[0].m_font_id = 999;
	lost[0].m_glyphs.push_back(a);
	// Restores the identity transform so that the run is not dropped for transparency.
	ch->set_cxform(cxform::identity);
	display_glyph_records(matrix::identity, ch, lost, r->get_movie_definition(), nullptr, 0, 0, 0);
	// The run is skipped and the error is logged exactly once.
	EXPECT_EQ(Log.countContaining("error: text style with undefined font; font_id = 999"), 1u);
}

TEST_F(TextTest, FieldsDrawOnePassPerFilterAndThePlainPassUnlessBlurred)
{
	root* r = load("filters.swf");
	ASSERT_NE(r, nullptr);
	// Drop shadow; blur; glow and drop shadow; blur and glow.
	const size_t passes[] = {2, 1, 3, 2};
	for (int i = 0; i < 4; ++i)
	{
		const std::string name = "filtered_label" + std::to_string(i);
		edit_text_character* t = field(r, name.c_str());
		ASSERT_NE(t, nullptr);
		size_t glyphs = 0;
		for (const auto& run : t->get_records())
			for (const glyph& g : run.m_glyphs)
				glyphs += g.m_bounds.m_x_max > 0;
		Handler.Quads.clear();
		t->display();
		EXPECT_EQ(Handler.Quads.size(), glyphs * passes[i]) << name;
	}
}

TEST_F(TextTest, StaticTextDrawsEmbeddedShapesWithThePenCarriedOver)
{
	root* r = load("text_static.swf");
	ASSERT_NE(r, nullptr);
	Handler.Calls.clear();
	Handler.Quads.clear();
	r->display();
	// Static text draws its embedded glyph shapes as meshes or triangle lists, never as bitmap
	// quads, and every font resolves.
	EXPECT_TRUE(Handler.Quads.empty());
	EXPECT_FALSE(Handler.callsNamed("draw_mesh_strip").empty() && Handler.callsNamed("draw_triangle_list").empty());
	EXPECT_EQ(Log.countContaining("undefined font"), 0u);
}

TEST_F(TextTest, BufferedTextsAreDrawnAfterTheMovieOrWhereFlushed)
{
	root* r = load("text_html.swf");
	ASSERT_NE(r, nullptr);
	display_list& list = r->get_root_movie()->get_display_list();
	// The backdrop goes on top of the texts.
	list.swap_depths(1, 100);
	// Sets first to the index of the first call that starts with name and last to the index of the
	// last such call. first stays SIZE_MAX when none match.
	auto firstAndLast = [this](const std::string& name, size_t* first, size_t* last) {
		*first = SIZE_MAX;
		*last = 0;
		for (size_t i = 0; i < Handler.Calls.size(); ++i)
			if (Handler.Calls[i].rfind(name, 0) == 0)
			{
				*first = std::min(*first, i);
				*last = i;
			}
	};
	size_t q0, q1, f0, f1;
	Handler.Calls.clear();
	r->display();
	firstAndLast("draw_bitmap", &q0, &q1);
	firstAndLast("fill_style", &f0, &f1);
	ASSERT_NE(q0, SIZE_MAX);
	EXPECT_LT(q1, f0); // drawn in place: under the backdrop

	r->set_text_buffering_enabled(true);
	Handler.Calls.clear();
	r->display();
	firstAndLast("draw_bitmap", &q0, &q1);
	firstAndLast("fill_style", &f0, &f1);
	// With buffering on, the text is deferred: every bitmap draw comes after the last fill, and
	// the buffer is empty once display returns.
	EXPECT_GT(q0, f1); // deferred: after the whole movie
	EXPECT_EQ(r->get_buffered_text_count(), 0u);

	// A display callback that flushes draws them at its place.
	static root* s_root;
	s_root = r;
	list.get_at_depth(100)->set_display_callback([](const render_state&, void*) { s_root->flush_buffered_text(); },
												  nullptr);
	Handler.Calls.clear();
	r->display();
	firstAndLast("draw_bitmap", &q0, &q1);
	firstAndLast("fill_style", &f0, &f1);
	// The flush in the backdrop's callback draws the buffered text before the backdrop's fills.
	EXPECT_LT(q1, f0);
	EXPECT_EQ(r->get_buffered_text_count(), 0u);
}

TEST(HtmlText, CharactersStylesAndBreaks)
{
	struct Case
	{
		std::string Html;
		std::string Text; // characters, line breaks as '|', images as '#'
	};
	// Numeric entities give their characters, while unknown, empty or out-of-range entities and a
	// bare ampersand stay literal. A tag cut off at the end is dropped, a NUL byte is dropped, CR
	// LF counts as one break, and an img whose src is none adds nothing.
	const Case cases[] = {
		{"plain", "plain"},
		{"a<br>b<BR/>c<br />d", "a|b|c|d"},
		{"&lt;&gt;&amp;&quot;&apos;&#65;&#x42;&#X43;", "<>&\"'ABC"},
		{"&unknown; &#; &#99999999; &", "&unknown; &#; &#99999999; &"},
		{"<p>one</p><p>two</p>", "one|two"},
		{"x<p>y</p>", "x|y"},
		{"<textformat leading='2'><li>item</li></textformat>", "item"},
		{"cut <font", "cut "},
		{std::string("a\0b", 3), "ab"},
		{"line\r\nnext\rlast", "line|next|last"},
		{"<img src='none'>x", "x"},
	};
	for (const Case& c : cases)
	{
		std::vector<edit_text_character::styled_char> chars;
		std::vector<edit_text_character::text_style> styles;
		// Starts from a default style with the last two arguments zero and null.
		parse_html_text(c.Html, edit_text_character::text_style(), 0, nullptr, &chars, &styles);
		std::string got;
		for (const auto& ch : chars)
			got.push_back(ch.m_image ? '#' : ch.m_code == '\n' ? '|' : static_cast<char>(ch.m_code));
		EXPECT_EQ(got, c.Text) << c.Html;
	}

	edit_text_character::text_style base;
	base.m_size = 240;
	base.m_face = "Base";
	std::vector<edit_text_character::styled_char> chars;
	std::vector<edit_text_character::text_style> styles;
	// Relative sizes move in steps of 20 twips: +4 on the base 240 gives 320, and -2 inside that
	// gives 280. Hex 10, 20, 30 is 16, 32, 48. Each style ends at its closing tag, so d is back to
	// the base size and the default colour.
	parse_html_text("<font size='+4' color='#102030'><b>a</b><font face=\"_typewriter\" size=\"-2\">b</font>c</font>d",
					base, 0, nullptr, &chars, &styles);
	ASSERT_EQ(chars.size(), 4u);
	const auto& a = styles[static_cast<size_t>(chars[0].m_style)];
	EXPECT_EQ(a.m_size, 320);
	EXPECT_TRUE(a.m_bold);
	EXPECT_EQ(a.m_color, rgba(16, 32, 48, 255));
	EXPECT_EQ(a.m_face, "Base");
	const auto& b = styles[static_cast<size_t>(chars[1].m_style)];
	EXPECT_EQ(b.m_size, 280);
	EXPECT_FALSE(b.m_bold);
	EXPECT_EQ(b.m_face, "_typewriter");
	const auto& c = styles[static_cast<size_t>(chars[2].m_style)];
	EXPECT_EQ(c.m_size, 320);
	EXPECT_EQ(c.m_face, "Base");
	const auto& d = styles[static_cast<size_t>(chars[3].m_style)];
	EXPECT_EQ(d.m_size, 240);
	EXPECT_EQ(d.m_color, rgba());
}

TEST_F(TextTest, WithoutAnAtlasEachGlyphIsDrawnFromItsOwnPicture)
{
	// A context made with all four sizes zero. The glyph below gets a picture of its own.
	player_context* own = texttest::makeContext(0, 0, 0, 0);
	{
		smart_ptr<player> p = new player(own);
		root* r = p->load_file((kittest::corpusDir() + "/text_html.swf").c_str());
		ASSERT_NE(r, nullptr);
		character* ch = field(r, "html0");
		smart_ptr<font> face = new font("Komatuna P", false, false);
		std::vector<text_glyph_record> runs(1);
		runs[0].m_font = face;
		runs[0].m_text_height = 1024;
		glyph g;
		g.m_char_code = 'W';
		g.m_pixel_size = 20;
		ASSERT_TRUE(face->get_glyph(own, &g, 'W', 20));
		ASSERT_TRUE(g.m_image);
		// Power-of-two sides holding the coverage picture.
		const int w = g.m_image->get_width(), h = g.m_image->get_height();
		// w & (w - 1) is zero only when w is a power of two or zero.
		EXPECT_EQ(w & (w - 1), 0);
		EXPECT_EQ(h & (h - 1), 0);
		runs[0].m_glyphs.push_back(g);
		display_glyph_records(matrix::identity, ch, runs, r->get_movie_definition(), nullptr, 0, 0, 0);
		ASSERT_EQ(Handler.Quads.size(), 1u);
		const texttest::Quad& q = Handler.Quads[0];
		EXPECT_EQ(q.Bitmap, g.m_image.get_ptr());
		// The texture coordinates end at the glyph's bounds, a fraction of its power-of-two
		// picture.
		EXPECT_FLOAT_EQ(q.Uv.m_x_max, g.m_bounds.m_x_max);
		EXPECT_FLOAT_EQ(q.Uv.m_y_max, g.m_bounds.m_y_max);
		// At 20 px one pixel is 1024 / 20 glyph units, so the quad is the used fraction of w
		// pixels times that many units.
		EXPECT_FLOAT_EQ(q.Coords.width(), g.m_bounds.m_x_max * static_cast<float>(w) * 1024.0f / 20.0f);
	}
	// Deleted after the inner block, so the player made with this context has been released first.
	delete own;
}
