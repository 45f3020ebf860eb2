// Text drawn through the device-font atlas on the real GL ES context, compared with the same
// lines that ImageMagick draws with the same face and pixel size: inside the strokes of its
// picture ours must be lit, in its wide gaps dark, and the ink of each line alike.
#include "SwfGLSupport.h"
#include "TestFiles.h"
#include "gameswf_bitmap_font.h"
#include "gameswf_edit_text.h"
#include "gameswf_freetype.h"
#include "gameswf_sprite.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

using namespace swftest;

namespace
{
const char* KomatunaP = "/usr/share/fonts/truetype/komatuna/komatuna-p.ttf";

class TextReadbackTest : public HandlerTest
{
protected:
	void SetUp() override
	{
		HandlerTest::SetUp();
		if (IsSkipped() || HasFatalFailure())
			return;
		// The callback ignores the requested name and the two style flags, always writes the one
		// font path (snprintf cuts it to size) and always reports success.
		gameswf::register_fontfile_callback([](const char*, bool, bool, char* out, int size) {
			std::snprintf(out, static_cast<size_t>(size), "%s", KomatunaP);
			return true;
		});
		// The provider is put on Context before any movie loads, so every player that load creates
		// uses it.
		Context.m_glyph_provider = new gameswf::glyph_provider(1024, 1024, true);
	}
	void TearDown() override
	{
		// The atlas texture belongs to the driver: it goes before the driver does.
		Players.clear();
		delete Context.m_glyph_provider;
		Context.m_glyph_provider = nullptr;
		gameswf::register_fontfile_callback(nullptr);
		HandlerTest::TearDown();
	}
};

// Strokes counts box pixels where the reference is at least 230, and StrokesLit those among them
// that we lit; Gaps counts pixels with no reference ink in the 5 x 5 square around them, and
// GapsDark those we left dark. The two ink sums add up luminance over the whole box for a ratio.
struct Comparison
{
	int Strokes = 0, StrokesLit = 0, Gaps = 0, GapsDark = 0;
	double OurInk = 0, TheirInk = 0;
};

// Compares the screen's luminance with the reference inside the reference's ink box (grown
// by 4 pixels).
Comparison compare(const std::vector<unsigned char>& screen, const std::vector<unsigned char>& reference)
{
	// The reference has one grey byte per pixel; the box starts inverted so that the first inked
	// pixel sets all four edges.
	int x0 = ScreenWidth, y0 = ScreenHeight, x1 = -1, y1 = -1;
	for (int y = 0; y < ScreenHeight; ++y)
		for (int x = 0; x < ScreenWidth; ++x)
			if (reference[static_cast<size_t>(y) * ScreenWidth + x] > 0)
			{
				x0 = std::min(x0, x);
				y0 = std::min(y0, y);
				x1 = std::max(x1, x);
				y1 = std::max(y1, y);
			}
	Comparison c;
	// With no ink in the reference, every field stays zero, and the caller's check of more than 20
	// strokes then fails.
	if (x1 < 0)
		return c;
	// Off-screen positions count as unlit, so the gap test near the border treats them as empty.
	auto ref = [&](int x, int y) {
		return x < 0 || y < 0 || x >= ScreenWidth || y >= ScreenHeight ? 0
																		: reference[static_cast<size_t>(y) * ScreenWidth + x];
	};
	// The ink box grows by 4 pixels and is clamped to the screen: an ink box over columns 10 to 50
	// is compared over 6 to 54.
	for (int y = std::max(0, y0 - 4); y <= std::min(ScreenHeight - 1, y1 + 4); ++y)
		for (int x = std::max(0, x0 - 4); x <= std::min(ScreenWidth - 1, x1 + 4); ++x)
		{
			const unsigned char* p = &screen[(static_cast<size_t>(y) * ScreenWidth + x) * 4];
			// Luminance is the plain mean of the channels, so pure red (255,0,0) gives 85 and does
			// not count as lit at 100.
			const int ours = (p[0] + p[1] + p[2]) / 3;
			const int theirs = ref(x, y);
			c.OurInk += ours;
			c.TheirInk += theirs;
			if (theirs >= 230)
			{
				++c.Strokes;
				c.StrokesLit += ours >= 100;
			}
			// Only pixels with no reference ink within 2 pixels count as gaps, so an antialiased
			// fringe is not tested for darkness.
			bool clear = true;
			for (int dy = -2; dy <= 2 && clear; ++dy)
				for (int dx = -2; dx <= 2 && clear; ++dx)
					clear = ref(x + dx, y + dy) == 0;
			if (clear)
			{
				++c.Gaps;
				c.GapsDark += ours <= 40;
			}
		}
	return c;
}
} // namespace

TEST_F(TextReadbackTest, DeviceFontTextMatchesImageMagick)
{
	gameswf::root* r = load(fixturesDir() + "/text_readback.swf");
	ASSERT_NE(r, nullptr);
	std::ifstream lines(fixturesDir() + "/text_lines.txt");
	std::string name;
	int x, y, px, checked = 0;
	// Each record is a name followed by three integers; the loop stops at end of file or at the
	// first record that does not parse.
	while (lines >> name >> x >> y >> px)
	{
		// One line at a time, so each is compared with its own reference.
		gameswf::display_list& list = r->get_root_movie()->get_display_list();
		// Only the child with this record's name is visible; each pass sets visibility again for
		// every child.
		for (size_t i = 0; i < list.size(); ++i)
			list.get(i)->set_visible(list.get(i)->get_name() == name);
		drawFrame(r);
		const std::vector<unsigned char> screen = readScreen();
		const std::vector<unsigned char> reference = zadtest::readWholeFile(fixturesDir() + "/text_" + name + ".raw");
		// The reference must hold exactly 320 * 480 = 153600 bytes, one per pixel.
		ASSERT_EQ(reference.size(), static_cast<size_t>(ScreenWidth * ScreenHeight)) << name;
		const Comparison c = compare(screen, reference);
		ASSERT_GT(c.Strokes, 20) << name;
		// Integer thresholds: 400 stroke pixels need at least 380 lit, and 1000 gap pixels need
		// 990 dark.
		EXPECT_GE(c.StrokesLit, c.Strokes * 95 / 100) << name << ": " << c.StrokesLit << " of " << c.Strokes;
		EXPECT_GE(c.GapsDark, c.Gaps * 99 / 100) << name << ": " << c.GapsDark << " of " << c.Gaps;
		// TheirInk is above zero here because more than 20 stroke pixels passed, so the ratio is
		// defined.
		EXPECT_NEAR(c.OurInk / c.TheirInk, 1.0, 0.15) << name;
		++checked;
	}
	// The record file is expected to name three lines.
	EXPECT_EQ(checked, 3);
}

TEST_F(TextReadbackTest, GlyphPicturesReachTheTextureBeforeTheBatchIsDrawn)
{
	gameswf::root* r = load(fixturesDir() + "/text_readback.swf");
	ASSERT_NE(r, nullptr);
	gameswf::glyph_texture_cache* atlas = Context.m_glyph_provider->get_texture_cache();
	drawFrame(r);
	// Every picture written was uploaded when its batch was drawn.
	EXPECT_FALSE(atlas->is_locked());
	EXPECT_GT(atlas->get_used_count(), 20u);
	// Drawing again in a scene of its own must still produce primitives.
	const zad::u32 again = primitivesDrawn([&] { r->display(); });
	EXPECT_GT(again, 0u);
}

namespace
{
// Kept at namespace scope because the callback is a lambda without captures and can read the path
// only from here.
std::string s_orangeFont;

class BitmapTextReadbackTest : public HandlerTest
{
protected:
	void SetUp() override
	{
		HandlerTest::SetUp();
		if (IsSkipped() || HasFatalFailure())
			return;
		s_orangeFont = fixturesDir() + "/orange.fnt";
		// Requests for "Symbol" get the bitmap font file; every other name gets the TrueType path.
		gameswf::register_fontfile_callback([](const char* name, bool, bool, char* out, int size) {
			std::snprintf(out, static_cast<size_t>(size), "%s",
						  std::strcmp(name, "Symbol") == 0 ? s_orangeFont.c_str() : KomatunaP);
			return true;
		});
		Context.m_glyph_provider = new gameswf::glyph_provider(256, 256, true);
		Context.m_bitmap_glyph_provider = new gameswf::default_bitmap_glyph_provider(true, 256, 256);
	}
	void TearDown() override
	{
		Players.clear();
		delete Context.m_glyph_provider;
		Context.m_glyph_provider = nullptr;
		delete Context.m_bitmap_glyph_provider;
		Context.m_bitmap_glyph_provider = nullptr;
		gameswf::register_fontfile_callback(nullptr);
		HandlerTest::TearDown();
	}
};
} // namespace

TEST_F(BitmapTextReadbackTest, BitmapFontGlyphsKeepTheirColoursAndPlaces)
{
	gameswf::root* r = load(fixturesDir() + "/bitmap_text.swf");
	ASSERT_NE(r, nullptr);
	auto* field = static_cast<gameswf::edit_text_character*>(r->get_root_movie()->get_child_by_name("digits"));
	ASSERT_NE(field, nullptr);
	drawFrame(r);
	const std::vector<unsigned char> screen = readScreen();
	auto at = [&](int x, int y) { return &screen[(static_cast<size_t>(y) * ScreenWidth + x) * 4]; };

	// A second font entity on the same bitmap provider gives each glyph's picture and metrics to
	// trace.
	gameswf::default_bitmap_font_entity font(Context.m_bitmap_glyph_provider, s_orangeFont);
	ASSERT_TRUE(font.is_valid());
	const auto& runs = field->get_records();
	ASSERT_EQ(runs.size(), 1u);
	// Record offsets are divided by 20 and added to 10 and 200; an x offset of 40 puts the pen at
	// 12.
	float pen = 10 + runs[0].m_x_offset / 20.0f;
	const float baseline = 200 + runs[0].m_y_offset / 20.0f;
	int opaque = 0, found = 0;
	for (const gameswf::glyph& g : runs[0].m_glyphs)
	{
		// Each glyph's image must be the bitmap provider's atlas bitmap.
		ASSERT_EQ(g.m_image.get_ptr(), Context.m_bitmap_glyph_provider->get_texture_cache()->get_bitmap());
		gameswf::bitmap_glyph_data data;
		gameswf::bitmap_glyph_metrics metrics;
		ASSERT_TRUE(font.get_char_image(&data, g.m_char_code, 16, &metrics));
		for (int y = 0; y < data.height; ++y)
			for (int x = 0; x < data.width; ++x)
			{
				// The top byte of a texel is its alpha, and only texels with alpha 240 or more are
				// traced.
				if ((data.pixels[y * data.width + x] >> 24) < 240)
					continue;
				++opaque;
				// Texel (x, y) lands at pen + x - left and baseline + y - metrics.baseline; with
				// pen 12, left 1 and x 3, that is column 14.
				const int sx = static_cast<int>(std::lround(pen + static_cast<float>(x - metrics.left)));
				const int sy = static_cast<int>(std::lround(baseline + static_cast<float>(y - metrics.baseline)));
				bool orange = false;
				// The 3 x 3 search allows for a one-pixel rounding difference.
				for (int dy = -1; dy <= 1 && !orange; ++dy)
					for (int dx = -1; dx <= 1 && !orange; ++dx)
					{
						const unsigned char* p = at(sx + dx, sy + dy);
						orange = p[0] >= 200 && p[1] >= 90 && p[1] <= 170 && p[2] <= 60;
					}
				found += orange;
			}
		// Advances are in twentieths of a pixel, like the offsets.
		pen += g.m_advance / 20.0f;
	}
	ASSERT_GT(opaque, 80);
	EXPECT_GE(found, opaque * 95 / 100) << found << " of " << opaque;
	// Red and blue are where they belong: nothing on screen is blue-dominant.
	int swapped = 0;
	for (int y = 0; y < ScreenHeight; ++y)
		for (int x = 0; x < ScreenWidth; ++x)
			swapped += at(x, y)[2] > 100 && at(x, y)[2] > at(x, y)[0];
	EXPECT_EQ(swapped, 0);
}

TEST_F(TextReadbackTest, GlowingTextDrawsItsGlowAroundThePlainLetters)
{
	gameswf::root* r = load(fixturesDir() + "/text_glow.swf");
	ASSERT_NE(r, nullptr);
	drawFrame(r);
	const std::vector<unsigned char> screen = readScreen();
	const std::vector<unsigned char> reference = zadtest::readWholeFile(fixturesDir() + "/text_glow.raw");
	ASSERT_EQ(reference.size(), static_cast<size_t>(ScreenWidth * ScreenHeight));
	auto ref = [&](int x, int y) {
		return x < 0 || y < 0 || x >= ScreenWidth || y >= ScreenHeight ? 0
																		: reference[static_cast<size_t>(y) * ScreenWidth + x];
	};
	// Distance in pixels (up to the limit) from the nearest ink of the plain line.
	auto nearInk = [&](int x, int y, int limit) {
		// Searches squares of growing half-width, so the result is the chessboard distance: ink
		// two columns to the left gives 2, and ink on the pixel itself gives 0.
		for (int d = 0; d <= limit; ++d)
			for (int dy = -d; dy <= d; ++dy)
				for (int dx = -d; dx <= d; ++dx)
					if (ref(x + dx, y + dy) > 0)
						return d;
		return limit + 1;
	};
	int strokes = 0, strokesWhite = 0, halo = 0, haloGreen = 0, far = 0, farDark = 0;
	// Only the top 60 rows are checked.
	for (int y = 0; y < 60; ++y)
		for (int x = 0; x < 320; ++x)
		{
			const unsigned char* p = &screen[(static_cast<size_t>(y) * ScreenWidth + x) * 4];
			if (ref(x, y) >= 230)
			{
				// The plain pass draws over the glow: the letters stay white.
				++strokes;
				strokesWhite += p[0] >= 150 && p[1] >= 150 && p[2] >= 150;
				continue;
			}
			const int d = nearInk(x, y, 12);
			// The halo is the ring 1 to 2 pixels from the ink; pixels 3 to 12 away are in neither
			// test.
			if (d >= 1 && d <= 2)
			{
				++halo;
				// Green must be at least 60 and lead both red and blue by more than 30.
				haloGreen += p[1] >= 60 && p[1] > p[0] + 30 && p[1] > p[2] + 30;
			}
			else if (d > 12)
			{
				++far;
				farDark += p[0] <= 40 && p[1] <= 40 && p[2] <= 40;
			}
		}
	ASSERT_GT(strokes, 20);
	EXPECT_GE(strokesWhite, strokes * 90 / 100) << strokesWhite << " of " << strokes;
	ASSERT_GT(halo, 20);
	EXPECT_GE(haloGreen, halo * 60 / 100) << haloGreen << " of " << halo;
	EXPECT_GE(farDark, far * 99 / 100) << farDark << " of " << far;
}
