// Pixels read back from the real GL ES context: triangles and 2D rectangles in the four screen
// orientations, corner colours, images, screenshots.
#include "GLTestSupport.h"

#include <memory>

using namespace zad;
using namespace gltest;

namespace
{
// Arguments run alpha, red, green, blue; every reference colour is opaque because near() compares
// only the three colour channels.
const video::SColor Red(255, 255, 0, 0);
const video::SColor Green(255, 0, 255, 0);
const video::SColor Blue(255, 0, 0, 255);
const video::SColor Yellow(255, 255, 255, 0);
const video::SColor Black(255, 0, 0, 0);

// Two colours match when each of red, green and blue differs by less than 8, so small read-back
// rounding passes. (250, 3, 0) matches Red, but a red of 247 (difference 8) does not. Alpha is
// never compared.
bool near(video::SColor a, video::SColor b)
{
	// Subtracting the smaller value from the larger keeps the unsigned difference from wrapping
	// below zero.
	auto d = [](u32 x, u32 y) { return x > y ? x - y : y - x; };
	return d(a.getRed(), b.getRed()) < 8 && d(a.getGreen(), b.getGreen()) < 8 && d(a.getBlue(), b.getBlue()) < 8;
}

// Formats a colour as "(r,g,b)" for failure messages; alpha is left out, as in near().
std::string text(video::SColor c)
{
	return "(" + std::to_string(c.getRed()) + "," + std::to_string(c.getGreen()) + "," + std::to_string(c.getBlue()) +
		   ")";
}

// Window pixel (top-left origin) of a point in clip space.
void clipToPixel(f32 x, f32 y, s32& px, s32& py)
{
	// Clip x of -1..1 spreads over 0..ScreenWidth. Clip y is flipped because it grows upward while
	// window rows grow downward. On a 320×480 screen, (0.6, -0.6) gives px = 1.6 × 0.5 × 320 = 256
	// and py = (1 − 0.2) × 480 = 384. The casts truncate, and x = 1 or y = -1 land one past the
	// last column or row, so callers pass interior points.
	px = static_cast<s32>((x + 1.0f) * 0.5f * ScreenWidth);
	py = static_cast<s32>((1.0f - (y + 1.0f) * 0.5f) * ScreenHeight);
}

class GLDrawing : public BatchingDriverTest
{
protected:
	// Driver can be null after the base SetUp, so the clear colour is set only when a driver
	// exists. A black clear makes a Black read mean that nothing was drawn there.
	void SetUp() override
	{
		BatchingDriverTest::SetUp();
		if (Driver)
			Driver->setClearColor(Black);
	}

	// Draws one triangle with indices 0, 1, 2. All three corners take the given colour, with
	// normals facing +z and texture coordinates zero. The current material and transforms apply,
	// and inside a frame the draw may wait in the batch until endScene.
	void drawTriangle(const core::vector3df& a, const core::vector3df& b, const core::vector3df& c,
					  video::SColor color)
	{
		const video::S3DVertex v[3] = {{a, core::vector3df(0, 0, 1), color, core::vector2df(0, 0)},
									   {b, core::vector3df(0, 0, 1), color, core::vector2df(0, 0)},
									   {c, core::vector3df(0, 0, 1), color, core::vector2df(0, 0)}};
		const u16 indices[3] = {0, 1, 2};
		Driver->drawVertexPrimitiveList(v, indices, 0, 3, 1, video::EVT_STANDARD, scene::EPT_TRIANGLES,
										video::EIT_16BIT);
	}
};
} // namespace

TEST_F(GLDrawing, TriangleAppearsWhereItsClipCoordinatesSay)
{
	Driver->beginScene();
	// Flag 3 clears colour and depth, the same pair that swapBuffers(3) sends as one glClear in
	// the call tests.
	Driver->clearBuffers(3);
	Driver->setMaterial(flatMaterial());
	// The corners are already clip coordinates: the triangle fills the upper-left half of the
	// top-left quadrant, so (10,10) is inside it and (300,460), near the bottom-right, is not.
	drawTriangle(core::vector3df(-1, 1, 0), core::vector3df(-1, 0, 0), core::vector3df(0, 1, 0), Red);
	Driver->endScene();
	// Read after endScene, which sends any batched triangles to GL.
	EXPECT_TRUE(near(readPixel(10, 10), Red)) << text(readPixel(10, 10));
	EXPECT_TRUE(near(readPixel(300, 460), Black)) << text(readPixel(300, 460));
}

// 2D: a red square at the logical origin lands in the physical corner the orientation turns the
// origin to (upright: top-left; 1: bottom-left; 2: bottom-right; 3: top-right).
TEST_F(GLDrawing, Rectangle2DFollowsEachOrthoOrientation)
{
	struct Case
	{
		video::E_ORTHO_ORIENTATION Orientation;
		s32 X, Y;
	};
	// The offsets 4 and size − 5 pick a pixel four in from the corner. It lies well inside the
	// 20×20 square however the square is turned, and away from its edges.
	const Case cases[] = {{video::EOO_0, 4, 4},
						  {video::EOO_90, 4, ScreenHeight - 5},
						  {video::EOO_180, ScreenWidth - 5, ScreenHeight - 5},
						  {video::EOO_270, ScreenWidth - 5, 4}};
	for (const Case& c : cases)
	{
		Driver->setOrthoOrientation(c.Orientation);
		Driver->beginScene();
		Driver->clearBuffers(3);
		Driver->beginScene2D();
		Driver->draw2DRectangle(Red, core::rect<s32>(0, 0, 20, 20));
		Driver->endScene2D();
		Driver->endScene();
		// The two checks below read the same point mirrored across each axis. For EOO_0 at (4,4)
		// on a 320×480 screen, these are (315,4) and (4,475).
		EXPECT_TRUE(near(readPixel(c.X, c.Y), Red)) << "orientation " << c.Orientation << " " << text(readPixel(c.X, c.Y));
		// Only that corner: the mirrored corners stay black.
		EXPECT_TRUE(near(readPixel(ScreenWidth - 1 - c.X, c.Y), Black)) << "orientation " << c.Orientation;
		EXPECT_TRUE(near(readPixel(c.X, ScreenHeight - 1 - c.Y), Black)) << "orientation " << c.Orientation;
	}
}

// 3D: the view matrix turned by the null driver's orientation transform moves a triangle near
// the upper-left corner of clip space where the same matrix, applied by hand, puts it.
TEST_F(GLDrawing, TriangleFollowsEachOrientation3DViewTransform)
{
	// A small triangle near clip-space (-1, 1). Its centroid is (-2.3/3, 2.3/3) ≈ (-0.767, 0.767),
	// and an affine matrix maps it to the centroid of the moved triangle, which stays inside that
	// triangle.
	const core::vector3df a(-0.9f, 0.9f, 0), b(-0.9f, 0.5f, 0), c(-0.5f, 0.9f, 0);
	const core::vector3df centre((a.X + b.X + c.X) / 3, (a.Y + b.Y + c.Y) / 3, 0);
	for (s32 o = 0; o < 4; ++o)
	{
		core::matrix4 view;
		// The driver fills in the view matrix it uses for orientation o, and the test applies the
		// same matrix itself to predict where the triangle lands.
		Driver->Orientation3DViewTransform(view.pointer(), static_cast<video::E_ORTHO_ORIENTATION>(o));
		Driver->setOrientation3D(static_cast<video::E_ORTHO_ORIENTATION>(o));
		Driver->beginScene();
		Driver->clearBuffers(3);
		// With identity projection and world matrices, the view matrix alone carries vertices to
		// clip space, so the hand calculation below is the whole transform.
		Driver->setTransform(video::ETS_PROJECTION, core::IdentityMatrix);
		Driver->setTransform(video::ETS_VIEW, view);
		Driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);
		Driver->setMaterial(flatMaterial());
		drawTriangle(a, b, c, Green);
		Driver->endScene();
		// Applies the matrix to (X, Y, 0): elements 0, 4 and 1, 5 scale and mix, 12 and 13
		// translate, and z = 0 drops the third column.
		const f32 x = centre.X * view[0] + centre.Y * view[4] + view[12];
		const f32 y = centre.X * view[1] + centre.Y * view[5] + view[13];
		s32 px = 0, py = 0;
		clipToPixel(x, y, px, py);
		EXPECT_TRUE(near(readPixel(px, py), Green)) << "orientation " << o << " at " << px << "," << py;
		s32 ox = 0, oy = 0;
		// The point mirrored through the clip centre lies in the opposite corner and must stay
		// black. If the matrix left the centroid at (-0.767, 0.767) on 320×480, green would be
		// read at (37,56) and black at (282,424).
		clipToPixel(-x, -y, ox, oy);
		EXPECT_TRUE(near(readPixel(ox, oy), Black)) << "orientation " << o;
	}
}

TEST_F(GLDrawing, FourColourRectanglePutsEachColourInItsCorner)
{
	Driver->beginScene();
	Driver->clearBuffers(3);
	Driver->beginScene2D();
	// Upper-left, lower-left, upper-right, lower-right.
	Driver->draw2DRectangle(core::rect<s32>(0, 0, ScreenWidth, ScreenHeight), Red, Green, Blue, Yellow);
	Driver->endScene2D();
	Driver->endScene();
	// Corner pixels take almost exactly their vertex colour, so the tolerance of near() is enough
	// even though the colours blend across the rectangle.
	EXPECT_TRUE(near(readPixel(0, 0), Red)) << text(readPixel(0, 0));
	EXPECT_TRUE(near(readPixel(0, ScreenHeight - 1), Green)) << text(readPixel(0, ScreenHeight - 1));
	EXPECT_TRUE(near(readPixel(ScreenWidth - 1, 0), Blue)) << text(readPixel(ScreenWidth - 1, 0));
	EXPECT_TRUE(near(readPixel(ScreenWidth - 1, ScreenHeight - 1), Yellow))
		<< text(readPixel(ScreenWidth - 1, ScreenHeight - 1));
}

TEST_F(GLDrawing, ClippedRectangleStaysInsideTheClip)
{
	Driver->beginScene();
	Driver->clearBuffers(3);
	Driver->beginScene2D();
	// The rectangle covers (0,0)-(200,200), but only the clip (50,50)-(100,100) may be painted.
	// (75,75) lies in both, (25,75) lies left of the clip, and (150,150) lies below and right of
	// it.
	const core::rect<s32> clip(50, 50, 100, 100);
	Driver->draw2DRectangle(Blue, core::rect<s32>(0, 0, 200, 200), &clip);
	Driver->endScene2D();
	Driver->endScene();
	EXPECT_TRUE(near(readPixel(75, 75), Blue));
	EXPECT_TRUE(near(readPixel(25, 75), Black));
	EXPECT_TRUE(near(readPixel(150, 150), Black));
}

TEST_F(GLDrawing, ImageShowsItsTexelsTheRightWayUp)
{
	// 2x2 texture: top row red, green; bottom row blue, yellow.
	const std::vector<u8> pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 0, 255};
	TestGLTexture* texture = new TestGLTexture("checker", 2, 2, pixels);
	Driver->beginScene();
	Driver->clearBuffers(3);
	Driver->beginScene2D();
	// Stretches the whole 2×2 source over 200×200, so each texel fills a 100×100 quadrant. The
	// reads at 50 and 150 hit the middle of each quadrant, away from blended edges.
	Driver->draw2DImage(texture, core::rect<s32>(0, 0, 200, 200), core::rect<s32>(0, 0, 2, 2), nullptr, nullptr,
						false);
	Driver->endScene2D();
	Driver->endScene();
	EXPECT_TRUE(near(readPixel(50, 50), Red)) << text(readPixel(50, 50));
	EXPECT_TRUE(near(readPixel(150, 50), Green)) << text(readPixel(150, 50));
	EXPECT_TRUE(near(readPixel(50, 150), Blue)) << text(readPixel(50, 150));
	EXPECT_TRUE(near(readPixel(150, 150), Yellow)) << text(readPixel(150, 150));
	// Releases the reference the test took with new.
	texture->drop();
}

TEST_F(GLDrawing, ImageRowStopsAtTheFirstInvertedSourceRectangle)
{
	const std::vector<u8> pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 0, 255};
	TestGLTexture* texture = new TestGLTexture("glyphs", 2, 2, pixels);
	core::array<core::rect<s32> > sources;
	sources.push_back(core::rect<s32>(0, 0, 1, 1)); // red texel
	sources.push_back(core::rect<s32>(1, 0, 2, 1)); // green texel
	sources.push_back(core::rect<s32>(1, 1, 0, 2)); // inverted: ends the row
	core::array<s32> indices;
	indices.push_back(0);
	indices.push_back(1);
	indices.push_back(2);
	// If the row went on, this fourth index (red again) would land at x = 12; the inverted third
	// rectangle stops the row first.
	indices.push_back(0);
	Driver->beginScene();
	Driver->clearBuffers(3);
	Driver->beginScene2D();
	// Each source is 1×1 and the row starts at (10,10), so red goes to x = 10, green to x = 11,
	// and x = 12 must stay black.
	Driver->draw2DImage(texture, core::position2d<s32>(10, 10), sources, indices, nullptr, video::SColor(255, 255, 255, 255),
						false);
	Driver->endScene2D();
	Driver->endScene();
	EXPECT_TRUE(near(readPixel(10, 10), Red)) << text(readPixel(10, 10));
	EXPECT_TRUE(near(readPixel(11, 10), Green)) << text(readPixel(11, 10));
	EXPECT_TRUE(near(readPixel(12, 10), Black)) << text(readPixel(12, 10));
	texture->drop();
}

TEST_F(GLDrawing, ScreenshotFirstRowIsTheTopOfTheScreen)
{
	Driver->beginScene();
	Driver->clearBuffers(3);
	Driver->beginScene2D();
	Driver->draw2DRectangle(Red, core::rect<s32>(0, 0, ScreenWidth, 10));
	Driver->draw2DRectangle(Blue, core::rect<s32>(0, ScreenHeight - 10, ScreenWidth, ScreenHeight));
	Driver->endScene2D();
	// Started after the 2D drawing, so the recorded glReadPixels and glPixelStorei come from the
	// screenshot and endScene only.
	GLRecorder recorder;
	video::IImage* shot = Driver->createScreenShot();
	Driver->endScene();
	ASSERT_NE(shot, nullptr);
	// GL ES promises only RGBA reads; rows of 320 × 4 bytes need no padding either way.
	const std::vector<GLCall> reads = recorder.named("glReadPixels");
	ASSERT_EQ(reads.size(), 1u);
	// Argument 4 of glReadPixels is the pixel format.
	EXPECT_EQ(reads[0].Args[4], GL_RGBA);
	const std::vector<GLCall> pack = recorder.named("glPixelStorei");
	ASSERT_EQ(pack.size(), 1u);
	EXPECT_EQ(pack[0].Args, (std::vector<double>{GL_PACK_ALIGNMENT, 1}));
	EXPECT_EQ(shot->getDimension(), core::dimension2d<s32>(ScreenWidth, ScreenHeight));
	// The image has three bytes per pixel, although GL hands back RGBA.
	EXPECT_EQ(shot->getColorFormat(), video::ECF_R8G8B8);
	// GL reads rows from the bottom up, so red in row 0 and blue in the last row mean the rows
	// were put back in top-first order.
	EXPECT_TRUE(near(shot->getPixel(5, 0), Red)) << text(shot->getPixel(5, 0));
	EXPECT_TRUE(near(shot->getPixel(5, ScreenHeight - 1), Blue)) << text(shot->getPixel(5, ScreenHeight - 1));
	EXPECT_TRUE(near(shot->getPixel(5, 200), Black));
	shot->drop();
}

TEST_F(GLDrawing, BatchedTrianglesOfOneMaterialAllAppear)
{
	Driver->beginScene();
	Driver->clearBuffers(3);
	Driver->setMaterial(flatMaterial());
	drawTriangle(core::vector3df(-1, 1, 0), core::vector3df(-1, 0.5f, 0), core::vector3df(-0.5f, 1, 0), Red);
	core::matrix4 world;
	// Moves the second copy to (0.5,-0.5), (0.5,-1), (1,-0.5), a triangle that contains clip point
	// (0.6,-0.6), which is pixel (256,384) on 320×480.
	world.setTranslation(core::vector3df(1.5f, -1.5f, 0));
	Driver->setTransform(video::ETS_WORLD, world);
	drawTriangle(core::vector3df(-1, 1, 0), core::vector3df(-1, 0.5f, 0), core::vector3df(-0.5f, 1, 0), Green);
	// Identity is restored before endScene flushes, so green shows in the moved place only if the
	// world matrix was applied when the triangle was added.
	Driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);
	Driver->endScene();
	// The second triangle was moved by its world matrix before it joined the batch.
	EXPECT_TRUE(near(readPixel(10, 10), Red)) << text(readPixel(10, 10));
	s32 px = 0, py = 0;
	clipToPixel(0.6f, -0.6f, px, py);
	EXPECT_TRUE(near(readPixel(px, py), Green)) << text(readPixel(px, py));
}
