// Animated movies of the AVM1 corpus (scripts moving, scaling, rotating and fading clips; a
// timeline sent to a label) drawn by the kit through the GL ES driver, against the last frame
// the independent player (Ruffle) showed for them (avm1_reference/NAME.png, 480 x 320; the
// portrait screen shows the left 320 x 320). Probe points inside shapes must match; elsewhere
// differing pixels may only be a small share (antialiased edges). Texts in an embedded font are
// compared glyph by glyph: every glyph the player draws, the kit draws over the same pixels.
#include "SvgReference.h"
#include "SwfGLSupport.h"

#include <cstdlib>

using namespace swftest;

namespace
{
class SwfScriptPictures : public HandlerTest
{
};

Rgb referencePixel(const std::vector<unsigned char>& ref, int x, int y)
{
	const size_t i = (static_cast<size_t>(y) * 480 + static_cast<size_t>(x)) * 4;
	return Rgb{ref[i], ref[i + 1], ref[i + 2]};
}
} // namespace

TEST_F(SwfScriptPictures, KitDrawsTheFrameTheIndependentPlayerShows)
{
	struct Probe
	{
		int X, Y;
	};
	struct Case
	{
		const char* Name;
		std::vector<Probe> Probes; // inside shapes and on the backdrop, away from edges
	};
	const Case cases[] = {
		{"avm1_anim_script", {{160, 60}, {190, 40}, {200, 110}, {100, 220}, {20, 20}, {300, 300}, {60, 60}}},
		{"avm1_anim_timeline", {{165, 90}, {80, 225}, {50, 205}, {115, 245}, {20, 20}, {250, 150}}},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Name);
		const std::vector<unsigned char> ref =
			zadtest::readPngRgba(std::string(ZAD_AVM1_PICTURES) + "/" + c.Name + ".png", 480, 320);
		if (ref.empty())
			GTEST_SKIP() << "ImageMagick's convert is missing";
		gameswf::root* r = load(std::string(ZAD_AVM1_CORPUS) + "/" + c.Name + ".swf");
		ASSERT_TRUE(r);
		// Everything in these movies has stopped by frame 6.
		for (int frame = 0; frame < 10; ++frame)
			r->advance(1.0f / 25.0f);
		drawFrame(r);
		const std::vector<unsigned char> screen = readScreen();
		for (const Probe& p : c.Probes)
		{
			const Rgb kit = readPixel(p.X, p.Y), player = referencePixel(ref, p.X, p.Y);
			EXPECT_TRUE(near(kit, player, 12)) << "at " << p.X << "," << p.Y << ": kit " << text(kit)
											   << ", player " << text(player);
		}
		int differing = 0, compared = 0;
		for (int y = 0; y < 320; ++y)
			for (int x = 0; x < ScreenWidth; ++x, ++compared)
			{
				const size_t i = (static_cast<size_t>(y) * ScreenWidth + static_cast<size_t>(x)) * 4;
				const Rgb kit{screen[i], screen[i + 1], screen[i + 2]};
				if (!near(kit, referencePixel(ref, x, y), 40))
					++differing;
			}
		EXPECT_LE(differing, compared / 100) << differing << " of " << compared << " pixels differ";
	}
}

TEST_F(SwfScriptPictures, EveryGlyphOfEmbeddedFontTextsCoversThePixelsThePlayerInks)
{
	const std::vector<unsigned char> ref =
		zadtest::readPngRgba(std::string(ZAD_AVM1_PICTURES) + "/avm1_text_embedded.png", 480, 320);
	if (ref.empty())
		GTEST_SKIP() << "ImageMagick's convert is missing";
	gameswf::root* r = load(std::string(ZAD_AVM1_CORPUS) + "/avm1_text_embedded.swf");
	ASSERT_TRUE(r);
	for (int frame = 0; frame < 3; ++frame)
		r->advance(1.0f / 25.0f);
	drawFrame(r);
	const std::vector<unsigned char> screen = readScreen();
	const auto kitPixel = [&](int x, int y) {
		const size_t i = (static_cast<size_t>(y) * ScreenWidth + static_cast<size_t>(x)) * 4;
		return Rgb{screen[i], screen[i + 1], screen[i + 2]};
	};
	// Each text lies in a band of rows in its own colour; its glyphs stand apart (a space
	// between every two), so each run of columns the player inks is one glyph.
	const struct
	{
		const char* Name;
		int Y0, Y1;
		Rgb Colour;
		int Glyphs;
	} texts[] = {{"static text", 20, 100, {255, 255, 255}, 5}, {"edit text", 150, 230, {255, 220, 0}, 5}};
	for (const auto& t : texts)
	{
		SCOPED_TRACE(t.Name);
		const auto inked = [&](int x, int y) { return near(referencePixel(ref, x, y), t.Colour, 40); };
		std::vector<std::pair<int, int>> glyphs; // first and last column
		int gap = 100;
		for (int x = 0; x < ScreenWidth; ++x)
		{
			bool any = false;
			for (int y = t.Y0; y < t.Y1 && !any; ++y)
				any = inked(x, y);
			if (!any)
			{
				++gap;
				continue;
			}
			if (gap >= 4)
				glyphs.emplace_back(x, x);
			glyphs.back().second = x;
			gap = 0;
		}
		ASSERT_EQ(static_cast<size_t>(t.Glyphs), glyphs.size()) << "glyphs the player drew";
		for (const auto& g : glyphs)
		{
			int ink = 0, covered = 0;
			for (int y = t.Y0; y < t.Y1; ++y)
				for (int x = g.first; x <= g.second; ++x)
				{
					if (!inked(x, y))
						continue;
					++ink;
					bool found = false;
					for (int dy = -1; dy <= 1 && !found; ++dy)
						for (int dx = -1; dx <= 1 && !found; ++dx)
							found = near(kitPixel(x + dx, y + dy), t.Colour, 60);
					covered += found;
				}
			EXPECT_GT(ink, 30) << "columns " << g.first << " to " << g.second;
			EXPECT_GE(covered, ink * 9 / 10) << "columns " << g.first << " to " << g.second << ": " << covered << " of "
											 << ink;
		}
	}
	int differing = 0, compared = 0;
	for (int y = 0; y < 320; ++y)
		for (int x = 0; x < ScreenWidth; ++x, ++compared)
			differing += !near(kitPixel(x, y), referencePixel(ref, x, y), 40);
	EXPECT_LE(differing, compared / 50) << differing << " of " << compared << " pixels differ";
}
