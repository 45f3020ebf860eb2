#include "PictureGeometry.h"

#include <gtest/gtest.h>

using namespace zad::platform;

TEST(PictureGeometry, FitsTheTurnedFrameCentredWithBars)
{
	const struct
	{
		unsigned turns, windowWidth, windowHeight;
		int x, y;
		unsigned width, height;
	} cases[] = {
		{1, 480, 320, 0, 0, 480, 320},     // landscape at scale 1
		{1, 1440, 960, 0, 0, 1440, 960},   // scale 3
		{1, 960, 800, 0, 80, 960, 640},    // taller window: bars above and below
		{1, 1200, 640, 120, 0, 960, 640},  // wider window: bars left and right
		{0, 320, 480, 0, 0, 320, 480},     // portrait
		{0, 1000, 960, 180, 0, 640, 960},  // portrait in a wide window
		{3, 481, 321, 0, 0, 481, 321},     // one pixel more each way: still filled
		{2, 1, 1, 0, 0, 1, 1},             // the smallest window still shows a pixel
	};
	for (const auto& c : cases)
	{
		const SPictureGeometry p = fitPicture(320, 480, c.turns, c.windowWidth, c.windowHeight);
		EXPECT_EQ(c.x, p.x) << c.windowWidth << "x" << c.windowHeight;
		EXPECT_EQ(c.y, p.y) << c.windowWidth << "x" << c.windowHeight;
		EXPECT_EQ(c.width, p.width) << c.windowWidth << "x" << c.windowHeight;
		EXPECT_EQ(c.height, p.height) << c.windowWidth << "x" << c.windowHeight;
	}
}

TEST(PictureGeometry, WindowPointLandsOnTheFramePixelUnderIt)
{
	// The frame's top left corner lies at the window's bottom left for a quarter turn against
	// the clock, at its top right for a quarter turn with it, and so on.
	const struct
	{
		unsigned turns, windowWidth, windowHeight;
		int wx, wy, fx, fy;
	} cases[] = {
		{1, 480, 320, 0, 319, 0, 0},     {1, 480, 320, 0, 0, 319, 0},     {1, 480, 320, 479, 0, 319, 479},
		{1, 960, 640, 1, 639, 0, 0},     {1, 960, 640, 2, 639, 0, 1},     {1, 1440, 960, 200, 300, 219, 66},
		{0, 640, 960, 639, 959, 319, 479}, {0, 320, 480, 17, 33, 17, 33}, {2, 320, 480, 0, 0, 319, 479},
		{3, 480, 320, 0, 0, 0, 479},     {1, 960, 800, 5, 79, 319, 2},    {1, 960, 800, 5, 790, 0, 2},
		{1, 480, 320, -40, 9000, 0, 0},  // outside the window: the nearest edge
	};
	for (const auto& c : cases)
	{
		const SPictureGeometry p = fitPicture(320, 480, c.turns, c.windowWidth, c.windowHeight);
		int fx = -1, fy = -1;
		windowToFrame(p, c.wx, c.wy, fx, fy);
		EXPECT_EQ(c.fx, fx) << c.turns << " turns, window " << c.wx << "," << c.wy;
		EXPECT_EQ(c.fy, fy) << c.turns << " turns, window " << c.wx << "," << c.wy;
	}
}
