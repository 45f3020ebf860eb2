#pragma once
// Where the game's frame lies in a window that shows it turned by quarter turns and scaled to
// fit: the picture's rectangle, and the frame point under a window point. The drawing of the
// picture and the mapping of pointer input share these, so that a click lands on what it shows.

namespace zad
{
namespace platform
{
//! The frame as shown in the window.
struct SPictureGeometry
{
	//! The frame's size in its own pixels (the phone's screen).
	unsigned int frameWidth = 320;
	unsigned int frameHeight = 480;
	//! Counter-clockwise quarter turns of the frame in the window (0..3).
	unsigned int quarterTurns = 0;
	unsigned int windowWidth = 320;
	unsigned int windowHeight = 480;
	//! The picture's rectangle in the window, from the window's top left corner.
	int x = 0;
	int y = 0;
	unsigned int width = 320;
	unsigned int height = 480;
};

//! The frame turned and fitted in the window: the largest picture of the turned frame's shape
//! that fits, centred, the rest left as bars. A window of a whole multiple of the turned frame
//! is filled exactly.
SPictureGeometry fitPicture(unsigned int frameWidth, unsigned int frameHeight, unsigned int quarterTurns,
                            unsigned int windowWidth, unsigned int windowHeight);

//! The frame's pixel under the window's pixel (wx, wy); a point in the bars counts as the
//! nearest point of the picture's edge.
void windowToFrame(const SPictureGeometry& picture, int wx, int wy, int& fx, int& fy);

//! The frame point (in frame pixels, not rounded) at the picture point (u, v), both counted in
//! frame pixels from the turned picture's top left corner.
void pictureToFrame(const SPictureGeometry& picture, double u, double v, double& fx, double& fy);
} // namespace platform
} // namespace zad
