// The menu camera on a real movie: easing towards the target, the limit clip keeping the
// screen covered, the viewport and bounds handed to the movie and the pixels they move.
#include "GLPixels.h"
#include "MenuFlash2DCamera.h"
#include "MenuPartsTestSupport.h"

#include <climits>
#include <vector>

using namespace menuparts;

namespace
{
class CameraTest : public MenuPartsTest
{
protected:
	void SetUp() override
	{
		MenuPartsTest::SetUp();
		if (IsSkipped())
			return;
		ASSERT_TRUE(Movie.Load(fixture("camera.swf").c_str()));
	}
	void TearDown() override
	{
		Movie.Unload();
		MenuPartsTest::TearDown();
	}
	void settle(MenuFlash2DCamera& camera)
	{
		for (int i = 0; i < 200; ++i)
			camera.Update();
	}

	MenuFX Movie;
};
} // namespace

TEST_F(CameraTest, EasesATenthOfTheWayAndStopsNinePixelsShort)
{
	MenuFlash2DCamera camera(&Movie);
	EXPECT_EQ(240, camera.m_centerX);
	EXPECT_EQ(160, camera.m_centerY);
	camera.SetTarget(100, -100);
	const std::vector<int> expected = {10, 19, 27, 34, 40, 46, 51, 55, 59, 63, 66, 69, 72, 74, 76, 78, 80,
									   82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 91, 91};
	std::vector<int> xs, ys;
	for (size_t i = 0; i < expected.size(); ++i)
	{
		camera.Update();
		xs.push_back(camera.m_offsetX);
		ys.push_back(-camera.m_offsetY);
		// The movie shows the offset at once.
		EXPECT_EQ(camera.m_offsetX, Movie.GetRoot()->get_display_bounds_x());
		EXPECT_EQ(camera.m_offsetY, Movie.GetRoot()->get_display_bounds_y());
	}
	EXPECT_EQ(expected, xs);
	EXPECT_EQ(expected, ys);
	int x = -1, y = -1, w = -1, h = -1;
	Movie.GetRoot()->get_display_viewport(&x, &y, &w, &h);
	EXPECT_EQ(0, x);
	EXPECT_EQ(0, y);
	EXPECT_EQ(ScreenWidth, w);
	EXPECT_EQ(ScreenHeight, h);
}

TEST_F(CameraTest, LimitClipKeepsTheScreenCovered)
{
	const struct
	{
		const char* clip;
		int targetX, targetY;
		int offsetX, offsetY;
	} cases[] = {
		// The 960 x 640 map on a 320 x 480 screen: the offset stays in -640..0 and -160..0.
		{"map", -700, -300, -640, -160},
		{"map", 50, 50, 0, 0},
		{"map", -300, -100, -291, -91},
		// A clip smaller than the screen: the right and bottom edges win.
		{"small", 0, 0, 20, 280},
		{"small", -1000, 1000, 20, 280},
		// A clip placed a million pixels away, far targets: no overflow, the far edges win.
		{"far", INT_MAX, INT_MIN, 310 - 1000000, 470 - 1000000},
	};
	for (const auto& c : cases)
	{
		MenuFlash2DCamera camera(&Movie);
		camera.SetLimitClip(Movie.Find(c.clip));
		ASSERT_NE(nullptr, camera.GetLimitClip()) << c.clip;
		camera.SetTarget(c.targetX, c.targetY);
		settle(camera);
		EXPECT_EQ(c.offsetX, camera.m_offsetX) << c.clip << " " << c.targetX;
		EXPECT_EQ(c.offsetY, camera.m_offsetY) << c.clip << " " << c.targetY;
	}
}

TEST_F(CameraTest, PannedMapShowsItsFarCorner)
{
	MenuFlash2DCamera camera(&Movie);
	camera.SetLimitClip(Movie.Find("map"));
	camera.SetTarget(-2000, -2000);
	settle(camera);
	Movie.Update(40);
	drawFrame(Movie);
	// Screen (x, y) shows movie (x + 640, y + 160): the top right quadrant above y 320, the
	// bottom right one below.
	EXPECT_TRUE(zadtest::nearRgb(zadtest::readPixel(10, 10), 0, 255, 0)) << zadtest::rgbText(zadtest::readPixel(10, 10));
	EXPECT_TRUE(zadtest::nearRgb(zadtest::readPixel(310, 150), 0, 255, 0));
	EXPECT_TRUE(zadtest::nearRgb(zadtest::readPixel(10, 170), 255, 255, 255));
	EXPECT_TRUE(zadtest::nearRgb(zadtest::readPixel(310, 470), 255, 255, 255));

	camera.SetTarget(0, 0);
	settle(camera);
	drawFrame(Movie);
	EXPECT_TRUE(zadtest::nearRgb(zadtest::readPixel(10, 10), 255, 0, 0));
	EXPECT_TRUE(zadtest::nearRgb(zadtest::readPixel(10, 470), 0, 0, 255));
}

TEST_F(CameraTest, TurnedScreenSwapsTheMoviesView)
{
	const struct
	{
		zad::video::E_ORTHO_ORIENTATION orientation;
		int viewWidth, viewHeight;
		int offsetX, offsetY;
	} cases[] = {
		{zad::video::EOO_0, 320, 480, -640, -160},
		{zad::video::EOO_90, 480, 320, -480, -320},
		{zad::video::EOO_180, 320, 480, -640, -160},
		{zad::video::EOO_270, 480, 320, -480, -320},
	};
	for (const auto& c : cases)
	{
		Driver->setOrthoOrientation(c.orientation);
		MenuFlash2DCamera camera(&Movie);
		camera.SetLimitClip(Movie.Find("map"));
		camera.SetTarget(-5000, -5000);
		settle(camera);
		EXPECT_EQ(c.offsetX, camera.m_offsetX) << c.orientation;
		EXPECT_EQ(c.offsetY, camera.m_offsetY) << c.orientation;
		int x = -1, y = -1, w = -1, h = -1;
		Movie.GetRoot()->get_display_viewport(&x, &y, &w, &h);
		// The viewport stays the window; the bounds are the movie's view.
		EXPECT_EQ(ScreenWidth, w) << c.orientation;
		EXPECT_EQ(ScreenHeight, h) << c.orientation;
		EXPECT_EQ(c.offsetX, Movie.GetRoot()->get_display_bounds_x());
		const gameswf::rect frame = Movie.GetRoot()->get_visible_frame();
		EXPECT_FLOAT_EQ(c.viewWidth * 20.0f, frame.width()) << c.orientation;
		EXPECT_FLOAT_EQ(c.viewHeight * 20.0f, frame.height()) << c.orientation;
	}
	Driver->setOrthoOrientation(zad::video::EOO_0);
}

TEST_F(CameraTest, RemovingTheLimitLetsTheCameraEaseFreely)
{
	MenuFlash2DCamera camera(&Movie);
	camera.SetLimitClip(Movie.Find("map"));
	camera.SetTarget(500, 500);
	settle(camera);
	EXPECT_EQ(0, camera.m_offsetX);
	camera.SetLimitClip(nullptr);
	EXPECT_EQ(nullptr, camera.GetLimitClip());
	settle(camera);
	EXPECT_EQ(491, camera.m_offsetX);
	EXPECT_EQ(491, camera.m_offsetY);
}

TEST_F(CameraTest, WithoutADriverOnlyEases)
{
	GameShell.driver = nullptr;
	MenuFlash2DCamera camera(&Movie);
	camera.SetLimitClip(Movie.Find("small"));
	Movie.SetBounds(7, 8, 480, 320);
	camera.SetTarget(100, 0);
	camera.Update();
	EXPECT_EQ(10, camera.m_offsetX);
	EXPECT_EQ(7, Movie.GetRoot()->get_display_bounds_x());
	EXPECT_EQ(8, Movie.GetRoot()->get_display_bounds_y());
}

TEST_F(CameraTest, WithoutAMovieOnlyMoves)
{
	MenuFX empty;
	MenuFlash2DCamera camera(&empty);
	camera.SetTarget(-100, 0);
	camera.Update();
	EXPECT_EQ(-10, camera.m_offsetX);
	MenuFlash2DCamera none(nullptr);
	none.SetTarget(20, 0);
	none.Update();
	EXPECT_EQ(2, none.m_offsetX);
}
