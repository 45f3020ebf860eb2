// Pixels read back from the real GL ES context: the corpus' shapes, gradients and bitmap fills
// against rsvg-convert's rendering of the writer's SVG, masks (single, nested, the outer mask
// again after the inner ends), the three blend modes and bitmap quads.
#include "SwfGLSupport.h"

#include <cmath>

using namespace zad;
using namespace swftest;

namespace
{
class SwfReadback : public HandlerTest
{
protected:
	Rgb at(int x, int y) { return readPixel(x, y); }
};

int channel(const std::vector<unsigned char>& img, int width, int x, int y, int c)
{
	return img[(static_cast<size_t>(y) * width + x) * 4 + c];
}

bool differs(const std::vector<unsigned char>& a, int aw, int ax, int ay, const std::vector<unsigned char>& b, int bw,
			 int bx, int by, int tolerance)
{
	for (int c = 0; c < 3; ++c)
		if (std::abs(channel(a, aw, ax, ay, c) - channel(b, bw, bx, by, c)) > tolerance)
			return true;
	return false;
}

struct Comparison
{
	int Interior = 0, Edge = 0, Compared = 0;
};

// Screen pixels of the region against the reference (480 wide): a difference is allowed only
// where the reference itself changes within one pixel (antialiased edges, filtered texels).
Comparison compare(const std::vector<unsigned char>& screen, const std::vector<unsigned char>& ref, int x0, int y0,
				   int x1, int y1, int tolerance)
{
	Comparison c;
	for (int y = y0; y < y1; ++y)
		for (int x = x0; x < x1; ++x)
		{
			++c.Compared;
			if (!differs(screen, ScreenWidth, x, y, ref, 480, x, y, tolerance))
				continue;
			bool edge = false;
			for (int dy = -1; dy <= 1 && !edge; ++dy)
				for (int dx = -1; dx <= 1 && !edge; ++dx)
					edge = differs(ref, 480, x, y, ref, 480, x + dx, y + dy, tolerance);
			(edge ? c.Edge : c.Interior)++;
		}
	return c;
}
} // namespace

TEST_F(SwfReadback, CorpusShapesMatchTheSvgReference)
{
	struct Case
	{
		const char* Name;
		int X0, Y0, X1, Y1; // compared region (screen shows movie x < 320)
		int Tolerance;
		double EdgeShare;
	};
	const Case cases[] = {
		{"header_fws", 1, 1, 319, 319, 24, 0.02},	   {"shape_solid", 1, 1, 319, 319, 24, 0.03},
		{"shape_curves", 1, 1, 319, 319, 24, 0.03},	   {"shape_holes", 1, 1, 319, 319, 24, 0.03},
		{"shape_many_styles", 1, 1, 319, 319, 24, 0.05}, {"shape_gradients", 1, 1, 319, 319, 24, 0.05},
		{"shape_bitmap_fills", 21, 41, 119, 239, 48, 0.5},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Name);
		const std::vector<unsigned char> ref = renderSvg(corpusDir() + "/" + c.Name + ".svg", 480, 320);
		if (ref.empty())
			GTEST_SKIP() << "rsvg-convert or ImageMagick missing";
		gameswf::root* r = load(corpusDir() + "/" + c.Name + ".swf");
		ASSERT_TRUE(r);
		drawFrame(r);
		const std::vector<unsigned char> screen = readScreen();
		const Comparison cmp = compare(screen, ref, c.X0, c.Y0, c.X1, c.Y1, c.Tolerance);
		EXPECT_EQ(cmp.Interior, 0);
		EXPECT_LE(cmp.Edge, cmp.Compared * c.EdgeShare);
	}
}

TEST_F(SwfReadback, SingleMaskShowsContentOnlyInside)
{
	gameswf::root* r = load(corpusDir() + "/masks.swf");
	ASSERT_TRUE(r);
	drawFrame(r);
	const Rgb backdrop{32, 32, 48}, red{255, 0, 0};
	// Circle of radius 80 px at (100, 100); stripes 20 px high at y 60, 120 (masked), 200 (not).
	EXPECT_TRUE(near(at(100, 70), red)) << text(at(100, 70));
	EXPECT_TRUE(near(at(100, 130), red)) << text(at(100, 130));
	EXPECT_TRUE(near(at(10, 70), backdrop)) << text(at(10, 70));	// stripe outside the circle
	EXPECT_TRUE(near(at(220, 130), backdrop)) << text(at(220, 130)); // right of the circle
	EXPECT_TRUE(near(at(10, 210), red)) << text(at(10, 210));		// unmasked stripe
	EXPECT_TRUE(near(at(300, 210), red)) << text(at(300, 210));
}

TEST_F(SwfReadback, NestedMasksShowTheOverlapThenTheOuterAgain)
{
	gameswf::root* r = load(fixturesDir() + "/nested_masks.swf");
	ASSERT_TRUE(r);
	drawFrame(r);
	const Rgb black{0, 0, 0}, green{0, 255, 0}, blue{0, 0, 255};
	struct Probe
	{
		int X, Y;
		Rgb Expected;
	};
	const Probe probes[] = {
		{150, 150, green}, // inside A and B
		{210, 210, green},
		{250, 250, black}, // inside B only
		{150, 60, black},  // inside A only, no blue there
		{60, 150, blue},   // blue, masked by A after B ended
		{60, 250, black},  // blue outside A
		{10, 10, black},
	};
	for (const Probe& p : probes)
		EXPECT_TRUE(near(at(p.X, p.Y), p.Expected)) << p.X << "," << p.Y << " " << text(at(p.X, p.Y));
}

TEST_F(SwfReadback, BlendModesMultiplyScreenOverlay)
{
	gameswf::root* r = load(fixturesDir() + "/blends.swf");
	ASSERT_TRUE(r);
	drawFrame(r);
	// Frame (200, 100, 50), source (128, 128, 255), opaque.
	auto mul = [](int s, int d) { return s * d / 255; };
	const Rgb multiply{mul(128, 200), mul(128, 100), mul(255, 50)};
	const Rgb screen{128 + mul(255 - 128, 200), 128 + mul(255 - 128, 100), 255};
	const Rgb overlay{std::min(255, mul(128, 200) + 200), std::min(255, mul(128, 100) + 100),
					  std::min(255, mul(255, 50) + 50)};
	EXPECT_TRUE(near(at(50, 50), multiply, 3)) << text(at(50, 50)) << " want " << text(multiply);
	EXPECT_TRUE(near(at(150, 50), screen, 3)) << text(at(150, 50)) << " want " << text(screen);
	EXPECT_TRUE(near(at(250, 50), overlay, 3)) << text(at(250, 50)) << " want " << text(overlay);
	EXPECT_TRUE(near(at(50, 150), Rgb{128, 128, 255}, 3)) << text(at(50, 150));
	EXPECT_TRUE(near(at(300, 300), Rgb{200, 100, 50}, 3)) << text(at(300, 300));
}

TEST_F(SwfReadback, BitmapQuadShowsItsTexels)
{
	gameswf::image_rgba im(2, 2);
	const Uint8 px[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
	std::copy(px, px + 16, im.m_data.begin());
	gameswf::smart_ptr<gameswf::bitmap_info> bi = Handler->create_bitmap_info_rgba(&im);
	Driver->beginScene();
	Driver->setClearColor(video::SColor(255, 0, 0, 0));
	Driver->clearBuffers(3);
	Handler->begin_display(gameswf::rgba(), 0, 0, 320, 480, 0, 6400, 0, 9600);
	gameswf::matrix m;
	m.m_[0][2] = 200;
	m.m_[1][2] = 400; // 10 and 20 pixels
	Handler->draw_bitmap(m, bi.get_ptr(), gameswf::rect(0, 800, 0, 800), gameswf::rect(0, 1, 0, 1),
						 gameswf::rgba(255, 255, 255, 255));
	Handler->end_display();
	Driver->endScene();
	// Texel centres, within the linear filter's half-pixel offset.
	EXPECT_TRUE(near(at(20, 30), Rgb{255, 0, 0}, 16)) << text(at(20, 30));
	EXPECT_TRUE(near(at(40, 30), Rgb{0, 255, 0}, 16)) << text(at(40, 30));
	EXPECT_TRUE(near(at(20, 50), Rgb{0, 0, 255}, 16)) << text(at(20, 50));
	EXPECT_TRUE(near(at(40, 50), Rgb{255, 255, 255}, 16)) << text(at(40, 50));
	EXPECT_TRUE(near(at(5, 30), Rgb{0, 0, 0})) << text(at(5, 30));
	EXPECT_TRUE(near(at(55, 30), Rgb{0, 0, 0})) << text(at(55, 30));
}

// Lossless pictures as clamped bitmap fills scaled ten times. The driver resamples pictures of
// other sizes than powers of two to such sizes, so only places that resampling keeps are
// probed: the ramp's first and last texels and the checkerboard's cell centres.
TEST_F(SwfReadback, LosslessBitmapFillsShowTheirTexels)
{
	gameswf::root* r = load(corpusDir() + "/bitmap_lossless.swf");
	ASSERT_TRUE(r);
	drawFrame(r);
	EXPECT_TRUE(near(at(25, 45), Rgb{0, 0, 96}, 6)) << text(at(25, 45));
	EXPECT_TRUE(near(at(88, 88), Rgb{255, 255, 96}, 6)) << text(at(88, 88));
	// The checkerboard at x 240 shows its first two cell columns on the 320-pixel screen.
	for (int cy = 0; cy < 2; ++cy)
		for (int cx = 0; cx < 2; ++cx)
		{
			const bool on = (cx + cy) % 2 == 1;
			const Rgb want = on ? Rgb{255, 0, 0} : Rgb{0, 0, 255};
			const Rgb got = at(240 + 30 * cx + 15, 40 + 30 * cy + 15);
			EXPECT_TRUE(near(got, want, 6)) << cx << "," << cy << " " << text(got);
		}
}

// The projection turns with the screen: upside down (orientation 2), the movie's top-left
// corner is at the screen's bottom-right.
TEST_F(SwfReadback, UpsideDownOrientationTurnsTheMovie)
{
	gameswf::root* r = load(corpusDir() + "/header_fws.swf");
	ASSERT_TRUE(r);
	Driver->setOrthoOrientation(static_cast<video::E_ORTHO_ORIENTATION>(2));
	drawFrame(r);
	Driver->setOrthoOrientation(video::EOO_0);
	const Rgb orange{255, 128, 0}, backdrop{32, 32, 48};
	// Movie pixel (x, y) shows at screen (319 - x, 479 - y).
	EXPECT_TRUE(near(at(319 - 150, 479 - 140), orange)) << text(at(319 - 150, 479 - 140));
	EXPECT_TRUE(near(at(319 - 10, 479 - 10), backdrop)) << text(at(319 - 10, 479 - 10));
	EXPECT_TRUE(near(at(10, 200), backdrop)) << text(at(10, 200));
	// Movie rows below 320 pixels are not in the movie: the cleared screen shows.
	EXPECT_TRUE(near(at(150, 140), Rgb{0, 0, 0})) << text(at(150, 140));
}

// A display callback may draw with the engine and change its transforms: what the movie draws
// after it lands where it should.
TEST_F(SwfReadback, DisplayCallbackDoesNotDisturbWhatFollows)
{
	gameswf::root* r = load(corpusDir() + "/header_fws.swf");
	ASSERT_TRUE(r);
	gameswf::character* backdrop = r->get_root_movie()->get_display_list().get_at_depth(1);
	ASSERT_TRUE(backdrop);
	static video::IVideoDriver* s_driver;
	s_driver = Driver;
	backdrop->set_display_callback(
		[](const gameswf::render_state&, void*) {
			core::matrix4 odd;
			odd[0] = 0.1f;
			odd[12] = 0.7f;
			s_driver->setTransform(video::ETS_VIEW, odd);
			s_driver->setTransform(video::ETS_PROJECTION, odd);
		},
		nullptr);
	drawFrame(r);
	EXPECT_TRUE(near(at(150, 140), Rgb{255, 128, 0})) << text(at(150, 140));
	EXPECT_TRUE(near(at(20, 20), Rgb{32, 32, 48})) << text(at(20, 20));
}
