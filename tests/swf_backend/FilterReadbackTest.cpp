// The filter pass on the real GL ES context: filtered sprites are drawn alone, read back,
// filtered and kept in an atlas texture, and the frame then shows the atlas pictures. A red
// rect with a drop shadow and a blue square with a glow, over a white backdrop, against the
// kit's own filter of the same pictures composited over white. The atlas is the kit's own,
// on its 16-pixel cell allocator.
#include "SwfGLSupport.h"

#include "gameswf_filter_atlas.h"
#include "gameswf_filter_engine.h"
#include "gameswf_sprite.h"

#include <cmath>

using namespace zad;
using namespace swftest;

namespace
{
class SwfFilterReadback : public HandlerTest
{
protected:
	void SetUp() override
	{
		HandlerTest::SetUp();
		if (IsSkipped() || HasFatalFailure())
			return;
		gameswf::create_filter_engine(gameswf::create_filter_atlas());
	}
	void TearDown() override
	{
		gameswf::close_filter_engine();
		HandlerTest::TearDown();
	}

	// The filter pass, then the frame.
	void drawFiltered(gameswf::root* r)
	{
		Driver->beginScene();
		gameswf::filter_engine::run(r);
		Driver->endScene();
		drawFrame(r);
	}
};

// The kit's filter of a w x h rect of one colour, over white: what the screen should show
// from the picture's corner on.
std::vector<Rgb> expectedOverWhite(const gameswf::filter& f, int w, int h, Rgb color, int* width, int* height)
{
	std::vector<Uint8> src(static_cast<size_t>(w) * h * 4);
	for (size_t i = 0; i < src.size(); i += 4)
	{
		src[i] = static_cast<Uint8>(color.B);
		src[i + 1] = static_cast<Uint8>(color.G);
		src[i + 2] = static_cast<Uint8>(color.R);
		src[i + 3] = 255;
	}
	gameswf::filter_engine::params p;
	p.filter = &f;
	p.src = {src.data(), 0, 0, w, h, w * 4, 4};
	gameswf::filter_engine::prepare(&p);
	*width = p.dst.width;
	*height = p.dst.height;
	std::vector<Uint8> dst(static_cast<size_t>(*width) * *height * 4), scratch(dst.size());
	p.dst = {dst.data(), 0, 0, *width, *height, *width * 4, 4};
	p.scratch = {scratch.data(), 0, 0, *width, *height, *width * 4, 4};
	gameswf::filter_engine::apply(&p);
	// Colours multiplied by alpha: over white add white times what is left.
	std::vector<Rgb> out;
	for (size_t i = 0; i < dst.size(); i += 4)
	{
		const int rest = 255 - dst[i + 3];
		out.push_back({dst[i + 2] + rest, dst[i + 1] + rest, dst[i] + rest});
	}
	return out;
}
} // namespace

TEST_F(SwfFilterReadback, ShadowedAndGlowingShapesShowTheirFilters)
{
	gameswf::root* r = load(fixturesDir() + "/filtered.swf");
	ASSERT_TRUE(r);
	drawFiltered(r);
	ASSERT_EQ(gameswf::filter_engine::s_instance->get_entry_count(), 2u);

	// The red rect stays red, the shadow darkens below and right of it only, the glow yellows
	// the white around the blue square.
	EXPECT_TRUE(near(readPixel(120, 115), {255, 0, 0})) << text(readPixel(120, 115));
	EXPECT_LT(readPixel(143, 125).R, 80) << text(readPixel(143, 125));
	EXPECT_LT(readPixel(125, 133).G, 80) << text(readPixel(125, 133));
	EXPECT_TRUE(near(readPixel(143, 102), {255, 255, 255})) << text(readPixel(143, 102));
	EXPECT_TRUE(near(readPixel(97, 125), {255, 255, 255})) << text(readPixel(97, 125));
	EXPECT_TRUE(near(readPixel(215, 115), {0, 0, 255})) << text(readPixel(215, 115));
	const Rgb glow = readPixel(198, 115);
	EXPECT_GT(glow.R, 200) << text(glow);
	EXPECT_LT(glow.B, 150) << text(glow);
	EXPECT_TRUE(near(readPixel(215, 80), {255, 255, 255})) << text(readPixel(215, 80));

	// Whole pictures against the kit's filters composited over white.
	struct Case
	{
		const char* Name;
		int X, Y, W, H;
		Rgb Color;
		int Left, Top; // the source's corner inside the filtered picture
	};
	const Case cases[] = {{"shadowed", 100, 100, 40, 30, {255, 0, 0}, 2, 2}, {"glowing", 200, 100, 30, 30, {0, 0, 255}, 4, 4}};
	const std::vector<unsigned char> screen = readScreen();
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Name);
		gameswf::character* ch = r->get_root_movie()->get_child_by_name(c.Name);
		ASSERT_TRUE(ch);
		int w = 0, h = 0;
		const std::vector<Rgb> want = expectedOverWhite(ch->get_effect().m_filters[0], c.W, c.H, c.Color, &w, &h);
		int off = 0;
		for (int y = 0; y < h; ++y)
			for (int x = 0; x < w; ++x)
			{
				const unsigned char* p = &screen[(static_cast<size_t>(c.Y - c.Top + y) * ScreenWidth + c.X - c.Left + x) * 4];
				off += !near({p[0], p[1], p[2]}, want[static_cast<size_t>(y) * w + x], 12);
			}
		EXPECT_LE(off, w * h / 50) << off << " of " << w * h;
	}
}

// Drawn without an engine, the same movie shows the shapes without their filters.
TEST_F(SwfFilterReadback, WithoutTheEngineShapesDrawPlainly)
{
	gameswf::close_filter_engine();
	gameswf::root* r = load(fixturesDir() + "/filtered.swf");
	ASSERT_TRUE(r);
	drawFiltered(r);
	EXPECT_TRUE(near(readPixel(120, 115), {255, 0, 0}));
	EXPECT_TRUE(near(readPixel(143, 125), {255, 255, 255})) << text(readPixel(143, 125));
	EXPECT_TRUE(near(readPixel(198, 115), {255, 255, 255})) << text(readPixel(198, 115));
}
