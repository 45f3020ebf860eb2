// The picture drawn over the frame at the swap, read back from the real GL ES context.
#include "CMovieDecoder.h"
#include "CMovieScreen.h"
#include "CinTestSupport.h"
#include "GLESContext.h"

#include <GLES/gl.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

using namespace cintest;

namespace
{
// Kept loaded so that what Mesa's driver keeps for the process stays named for LeakSanitizer.
const void* const s_pinnedDriver = dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);

// Decoder sink that keeps only the first picture it is given; later pictures and all sound are
// ignored.
class CFirstPicture : public cin::IMovieDecoderSink
{
public:
	void picture(cin::SMoviePicture& p) override
	{
		if (!got)
			first = p;
		got = true;
	}
	void sound(cin::SMovieSound&) override {}
	bool got = false;
	cin::SMoviePicture first;
};

// Decodes into a 480 x 320 area until a picture arrives or a step returns anything but ES_DECODED;
// if the file will not open or no picture comes, an empty picture is returned.
cin::SMoviePicture firstPicture(const std::string& name)
{
	cin::CMovieDecoder decoder;
	decoder.setPictureArea(480, 320);
	CFirstPicture sink;
	if (decoder.openFile(fixture(name).c_str()))
		while (!sink.got && decoder.step(sink) == cin::CMovieDecoder::ES_DECODED)
		{
		}
	return sink.first;
}

struct MovieScreen : ::testing::Test
{
	void SetUp() override { ASSERT_TRUE(zad::platform::createGLESContext(zad::platform::SGLESContextParams())); }
	// The hook is cleared before the context goes so that no later swap reaches a screen object
	// that was local to a finished test.
	void TearDown() override
	{
		zad::platform::setPrePresentHook(nullptr);
		zad::platform::destroyGLESContext();
	}
};
} // namespace

// A 427 x 320 picture turned a quarter becomes 320 wide and 427 tall in the 320 x 480 frame, so
// top is (480 - 427) / 2 = 26; 480 x 270 becomes 270 wide, so left is (320 - 270) / 2 = 25.
TEST(MoviePlacement, PicturesTurnIntoThePortraitFrameCentred)
{
	const struct
	{
		unsigned int width, height;
		int left, top, footprintWidth, footprintHeight;
	} cases[] = {{480, 320, 0, 0, 320, 480}, {427, 320, 0, 26, 320, 427}, {480, 270, 25, 0, 270, 480}};
	for (const auto& c : cases)
	{
		const cin::SMoviePlacement p = cin::placeTurned(320, 480, c.width, c.height);
		EXPECT_EQ(c.left, p.left) << c.width << "x" << c.height;
		EXPECT_EQ(c.top, p.top) << c.width << "x" << c.height;
		EXPECT_EQ(c.footprintWidth, p.width);
		EXPECT_EQ(c.footprintHeight, p.height);
	}
}

TEST_F(MovieScreen, SwapShowsThePictureTurnedAndLetterBoxedOverTheClearedFrame)
{
	// 320 x 240 fits the landscape screen as 427 x 320: black bands above and below it.
	cin::SMoviePicture picture = firstPicture("wide.mp4");
	ASSERT_EQ(427u, picture.width);
	ASSERT_EQ(320u, picture.height);
	// The expected pixels are taken from this copy, whatever publish does with picture.
	const cin::SMoviePicture kept = picture;
	cin::CMovieFrameSlot slot;
	slot.publish(picture);
	cin::CMovieScreen screen(slot);
	zad::platform::setPrePresentHook(&screen);

	// Some state of the game's renderer, which the drawing must leave as it was.
	GLuint gameTexture = 0;
	// The game's state is set to non-default values so the checks after the swap can tell whether
	// the drawing put it back.
	glGenTextures(1, &gameTexture);
	glBindTexture(GL_TEXTURE_2D, gameTexture);
	glEnable(GL_BLEND);
	glEnable(GL_DEPTH_TEST);
	glViewport(5, 6, 70, 80);
	glMatrixMode(GL_MODELVIEW);
	glTranslatef(3, 4, 5);

	glClearColor(0, 0, 0, 1);
	glClear(GL_COLOR_BUFFER_BIT);
	// The swap runs the hook, which draws the picture over the black frame before presenting it.
	zad::platform::swapGLESBuffers();

	std::vector<unsigned char> frame(320 * 480 * 4);
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glReadPixels(0, 0, 320, 480, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
	GLint redBits = 0;
	glGetIntegerv(GL_RED_BITS, &redBits);
	// Exact match with 8 red bits; a coarser colour format gets a tolerance of 8 per channel.
	const int tolerance = redBits >= 8 ? 0 : 8;
	const cin::SMoviePlacement at = cin::placeTurned(320, 480, kept.width, kept.height);
	int wrong = 0;
	// Stops after 10 wrong pixels so a failure reports a bounded number of lines.
	for (int y = 0; y < 480 && wrong < 10; ++y)
		for (int x = 0; x < 320 && wrong < 10; ++x)
		{
			// glReadPixels stores the bottom row first, so frame row y is buffer row 479 - y.
			const unsigned char* got = frame.data() + (static_cast<size_t>(479 - y) * 320 + x) * 4;
			unsigned char expected[3] = {0, 0, 0};
			const bool inside = x >= at.left && x < at.left + at.width && y >= at.top && y < at.top + at.height;
			if (inside)
			{
				// The picture's top runs down the frame's right edge.
				const size_t u = static_cast<size_t>(y - at.top);
				// The rightmost column of the footprint (x = left + width - 1) gives v = 0, the
				// picture's top row, and y = top gives u = 0, its left column.
				const size_t v = static_cast<size_t>(at.left + at.width - 1 - x);
				const unsigned char* p = kept.rgb.data() + (v * kept.width + u) * 3;
				std::copy(p, p + 3, expected);
			}
			for (int c = 0; c < 3; ++c)
				if (std::abs(int(got[c]) - int(expected[c])) > tolerance)
				{
					ADD_FAILURE() << "frame pixel " << x << "," << y << (inside ? " (picture)" : " (band)") << " channel "
					              << c << " is " << int(got[c]) << ", expected " << int(expected[c]);
					++wrong;
					break;
				}
		}

	GLint viewport[4] = {};
	glGetIntegerv(GL_VIEWPORT, viewport);
	EXPECT_EQ(5, viewport[0]);
	EXPECT_EQ(80, viewport[3]);
	GLint bound = 0;
	glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
	EXPECT_EQ(static_cast<GLint>(gameTexture), bound);
	EXPECT_TRUE(glIsEnabled(GL_BLEND));
	EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
	// Texturing stays off, as the game never enabled it, even though the drawing textured the
	// picture.
	EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
	GLfloat modelView[16] = {};
	glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
	// Element 12 of the column-major matrix is the x translation set by glTranslatef.
	EXPECT_FLOAT_EQ(3.f, modelView[12]);
	EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());

	screen.release();
	glDeleteTextures(1, &gameTexture);
}

TEST_F(MovieScreen, NothingIsDrawnBeforeAPictureArrives)
{
	cin::CMovieFrameSlot slot;
	cin::CMovieScreen screen(slot);
	zad::platform::setPrePresentHook(&screen);
	glClearColor(0.2f, 0.4f, 0.6f, 1);
	glClear(GL_COLOR_BUFFER_BIT);
	zad::platform::swapGLESBuffers();
	unsigned char pixel[4] = {};
	glReadPixels(160, 240, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
	// With an empty slot nothing is drawn, so the clear colour (0.2, 0.4, 0.6) reads back as 51,
	// 102, 153, allowing 1 for rounding.
	EXPECT_NEAR(51, pixel[0], 1);
	EXPECT_NEAR(102, pixel[1], 1);
	EXPECT_NEAR(153, pixel[2], 1);
	screen.release();
}
