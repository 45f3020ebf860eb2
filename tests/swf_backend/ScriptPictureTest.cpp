// Animated movies of the AVM1 corpus (scripts moving, scaling, rotating and fading clips; a
// timeline sent to a label) drawn by the kit through the GL ES driver, against the last frame
// the independent player (Ruffle) showed for them (avm1_reference/NAME.png, 480 x 320; the
// portrait screen shows the left 320 x 320). Probe points inside shapes must match; elsewhere
// differing pixels may only be a small share (antialiased edges).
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
