/*
 * Places the game's frame in the window and maps window points back to frame pixels. fitPicture
 * fills an SPictureGeometry from the sizes and the turn count. windowToFrame clamps a point into
 * that rectangle, scales its pixel centre into turned-frame units and lets pictureToFrame undo the
 * turn, so drawing and pointer input share the same numbers.
 */
#include "PictureGeometry.h"

#include <cmath>

namespace zad
{
namespace platform
{
namespace
{
int clampTo(int value, int low, int high)
{
	return value < low ? low : (value > high ? high : value);
}
} // namespace

SPictureGeometry fitPicture(unsigned int frameWidth, unsigned int frameHeight, unsigned int quarterTurns,
                            unsigned int windowWidth, unsigned int windowHeight)
{
	SPictureGeometry picture;
	// A zero size becomes 1, so the divisions below and in windowToFrame never divide by zero.
	picture.frameWidth = frameWidth ? frameWidth : 1;
	picture.frameHeight = frameHeight ? frameHeight : 1;
	picture.quarterTurns = quarterTurns % 4;
	picture.windowWidth = windowWidth ? windowWidth : 1;
	picture.windowHeight = windowHeight ? windowHeight : 1;
	const bool sideways = picture.quarterTurns % 2 == 1;
	const unsigned long long turnedWidth = sideways ? picture.frameHeight : picture.frameWidth;
	const unsigned long long turnedHeight = sideways ? picture.frameWidth : picture.frameHeight;
	const unsigned long long W = picture.windowWidth;
	const unsigned long long H = picture.windowHeight;
	// Compared as products, so that a whole multiple fits without rounding.
	if (W * turnedHeight <= H * turnedWidth)
	{
		// The window is narrower than the turned frame's shape, so the picture takes the full
		// width and its height is rounded to the nearest pixel. E.g. a 320x480 frame turned once
		// is 480x320; in an 800x600 window 256000 <= 288000, giving 800 by (256000+240)/480 = 533.
		picture.width = static_cast<unsigned int>(W);
		picture.height = static_cast<unsigned int>((W * turnedHeight + turnedWidth / 2) / turnedWidth);
	}
	else
	{
		picture.height = static_cast<unsigned int>(H);
		picture.width = static_cast<unsigned int>((H * turnedWidth + turnedHeight / 2) / turnedHeight);
	}
	// A very thin shape can round to 0, so at least one pixel is kept.
	if (picture.width == 0)
		picture.width = 1;
	if (picture.height == 0)
		picture.height = 1;
	// The picture never exceeds the window, so these differences stay non-negative, and an odd
	// leftover pixel goes to the right or bottom bar, e.g. y = (600-533)/2 = 33.
	picture.x = static_cast<int>((W - picture.width) / 2);
	picture.y = static_cast<int>((H - picture.height) / 2);
	return picture;
}

void pictureToFrame(const SPictureGeometry& picture, double u, double v, double& fx, double& fy)
{
	const double W = picture.frameWidth;
	const double H = picture.frameHeight;
	switch (picture.quarterTurns % 4)
	{
	case 1:
		// After one quarter turn, the turned picture's top left (0,0) comes from the frame's top
		// right (W,0).
		fx = W - v;
		fy = u;
		break;
	case 2:
		fx = W - u;
		fy = H - v;
		break;
	case 3:
		fx = v;
		fy = H - u;
		break;
	default:
		fx = u;
		fy = v;
		break;
	}
}

void windowToFrame(const SPictureGeometry& picture, int wx, int wy, int& fx, int& fy)
{
	const bool sideways = picture.quarterTurns % 2 == 1;
	const double turnedWidth = sideways ? picture.frameHeight : picture.frameWidth;
	const double turnedHeight = sideways ? picture.frameWidth : picture.frameHeight;
	const int px = clampTo(wx - picture.x, 0, static_cast<int>(picture.width) - 1);
	const int py = clampTo(wy - picture.y, 0, static_cast<int>(picture.height) - 1);
	// The window pixel's centre, in frame pixels of the turned picture.
	const double u = (px + 0.5) * turnedWidth / picture.width;
	const double v = (py + 0.5) * turnedHeight / picture.height;
	double x = 0, y = 0;
	pictureToFrame(picture, u, v, x, y);
	// Flooring then clamping keeps the result a valid pixel index even for a point on the frame's
	// edge.
	fx = clampTo(static_cast<int>(std::floor(x)), 0, static_cast<int>(picture.frameWidth) - 1);
	fy = clampTo(static_cast<int>(std::floor(y)), 0, static_cast<int>(picture.frameHeight) - 1);
}
} // namespace platform
} // namespace zad
