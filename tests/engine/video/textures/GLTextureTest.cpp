// GL textures made from software images: true colours on screen for every uploadable format,
// locks that hand out the uploaded texels, unlocks that send only the part changed, uploads
// that leave the driver's binding intact, refused formats, sizes, sampler settings and render
// targets.
#include "CImage.h"
#include "COGLES1Texture.h"
#include "TestFiles.h"
#include "TextureTestSupport.h"

#include <cstring>

using namespace zad;
using namespace textest;

namespace
{
const video::SColor Red(255, 255, 0, 0);
const video::SColor Green(255, 0, 255, 0);
const video::SColor Blue(255, 0, 0, 255);
const video::SColor White(255, 255, 255, 255);
const video::SColor Magenta(255, 255, 0, 255);

//! Quadrants red, green (top), blue, white (bottom); the top-left pixel transparent when asked.
video::IImage* quadrantImage(video::ECOLOR_FORMAT format, s32 width, s32 height, bool transparentCorner)
{
	// The quadrant index is (y * 2 / height) * 2 + x * 2 / width. For a 16 x 16 image, pixel (12,
	// 3) gives 0 * 2 + 1 = 1 (Green) and pixel (3, 12) gives 1 * 2 + 0 = 2 (Blue). For an odd
	// split such as width 6, columns 0 to 2 land in the left half and 3 to 5 in the right.
	video::IImage* image = new video::CImage(format, core::dimension2d<s32>(width, height));
	const video::SColor colours[4] = {Red, Green, Blue, White};
	for (s32 y = 0; y < height; ++y)
		for (s32 x = 0; x < width; ++x)
			image->setPixel(static_cast<u32>(x), static_cast<u32>(y),
							colours[(y * 2 / height) * 2 + x * 2 / width]);
	if (transparentCorner)
		image->setPixel(0, 0, video::SColor(0, 0, 0, 0));
	return image;
}

// Takes over the caller's reference to the image and drops it once the driver has made the
// texture. The returned texture is not dropped here, so the driver's cache keeps it alive for the
// rest of the run.
video::ITexture* textureFromImage(video::IImage* image, const c8* name)
{
	video::ITexture* texture = getDriver()->addTexture(name, image);
	image->drop();
	return texture;
}

class GLTexture : public ::testing::Test
{
protected:
	void SetUp() override { REQUIRE_DEVICE(); }
};
} // namespace

TEST_F(GLTexture, UploadedColoursReadBackTrue)
{
	struct Case
	{
		video::ECOLOR_FORMAT Format;
		s32 Width, Height;
		bool HasAlpha;
	};
	// The 6 x 6 and 12 x 20 cases have sides that are not powers of two, so they take the scaled
	// path and skip the corner check.
	const Case cases[] = {{video::ECF_A8R8G8B8, 16, 16, true},
						  {video::ECF_A1R5G5B5, 16, 8, true},
						  {video::ECF_R5G6B5, 8, 16, false},
						  {video::ECF_R8G8B8, 6, 6, false},
						  {video::ECF_A8R8G8B8, 12, 20, true}};
	int serial = 0;
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << "format " << c.Format << ", " << c.Width << " x " << c.Height);
		// Each case needs its own name, because a repeated name could return the cached texture of
		// an earlier case.
		const std::string name = "quadrants" + std::to_string(serial++);
		// A scaled upload spreads the corner pixel; only textures of power-of-two sides get one.
		const bool scaled = (c.Width & (c.Width - 1)) != 0 || (c.Height & (c.Height - 1)) != 0;
		video::ITexture* texture =
			textureFromImage(quadrantImage(c.Format, c.Width, c.Height, !scaled), name.c_str());
		ASSERT_NE(texture, nullptr);
		EXPECT_EQ(texture->getColorFormat(), c.Format);
		// The texture is drawn at (40, 60) over a magenta background, so all the read-back
		// coordinates below are offset by that origin.
		drawTexture(texture, 40, 60, Magenta, true);
		// qx and qy point at the centre of each quadrant. For 12 x 20, qx = 3 and qy = 5, so (43,
		// 65) is red, (49, 65) green, (43, 75) blue and (49, 75) white.
		const s32 qx = c.Width / 4;
		const s32 qy = c.Height / 4;
		EXPECT_TRUE(colorNear(readPixel(40 + qx, 60 + qy), Red));
		EXPECT_TRUE(colorNear(readPixel(40 + 3 * qx, 60 + qy), Green));
		EXPECT_TRUE(colorNear(readPixel(40 + qx, 60 + 3 * qy), Blue));
		EXPECT_TRUE(colorNear(readPixel(40 + 3 * qx, 60 + 3 * qy), White));
		// The transparent corner shows the background where the format keeps alpha.
		if (!scaled)
		{
			// R5G6B5 and R8G8B8 drop the zero alpha, so the corner pixel shows its own colour,
			// opaque black, and not the background.
			EXPECT_TRUE(colorNear(readPixel(40, 60), c.HasAlpha ? Magenta : video::SColor(255, 0, 0, 0)));
		}
		// The column just left of the texture must stay background, which shows that the draw does
		// not spill past the texture's left edge.
		EXPECT_TRUE(colorNear(readPixel(39, 60), Magenta));
	}
}

TEST_F(GLTexture, LockHandsOutTheUploadedTexelsAndUnlockShowsTheChange)
{
	struct Case
	{
		video::ECOLOR_FORMAT Format;
		u32 BytesPerPixel;
	};
	// BytesPerPixel is used both as the expected pitch factor and as the stride for writing texels
	// straight into the locked memory.
	const Case cases[] = {{video::ECF_A8R8G8B8, 4}, {video::ECF_R5G6B5, 2}, {video::ECF_A1R5G5B5, 2}};
	int serial = 0;
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << "format " << c.Format);
		video::IImage* image = quadrantImage(c.Format, 8, 8, false);
		// The bytes are copied before textureFromImage drops the image, because the image may be
		// gone once that call returns.
		const std::vector<u8> original(static_cast<const u8*>(image->lock()),
									   static_cast<const u8*>(image->lock()) + image->getImageDataSizeInBytes());
		const std::string name = "lockable" + std::to_string(serial++);
		video::ITexture* texture = textureFromImage(image, name.c_str());
		ASSERT_NE(texture, nullptr);

		const u8* readOnly = static_cast<const u8*>(texture->lock(true));
		ASSERT_NE(readOnly, nullptr);
		// A read-only lock must give back exactly the bytes that were uploaded, in the image's own
		// format.
		EXPECT_EQ(std::memcmp(readOnly, original.data(), original.size()), 0);
		// The pitch is the 8-pixel width times the pixel size, with no row padding, for example 32
		// bytes for A8R8G8B8.
		EXPECT_EQ(texture->getPitch(), 8 * c.BytesPerPixel);
		texture->unlock();

		// Paint the red quadrant blue through the lock, in the texture's own pixel format.
		u8* pixels = static_cast<u8*>(texture->lock());
		ASSERT_NE(pixels, nullptr);
		// Pixel (1, 6) lies in the blue bottom-left quadrant. For A8R8G8B8 its offset is (6 * 8 +
		// 1) * 4 = 196 bytes.
		const u8* bluePixel = original.data() + (6 * 8 + 1) * c.BytesPerPixel;
		// The 4 x 4 block at the origin is the whole red quadrant of the 8 x 8 texture.
		for (u32 y = 0; y < 4; ++y)
			for (u32 x = 0; x < 4; ++x)
				std::memcpy(pixels + (y * 8 + x) * c.BytesPerPixel, bluePixel, c.BytesPerPixel);
		texture->unlock();
		drawTexture(texture, 0, 0, Magenta, true);
		EXPECT_TRUE(colorNear(readPixel(1, 1), Blue));
		EXPECT_TRUE(colorNear(readPixel(6, 1), Green));
		EXPECT_TRUE(colorNear(readPixel(6, 6), White));
	}
}

TEST_F(GLTexture, UnlockOfARectangleSendsOnlyThoseTexels)
{
	video::ITexture* texture = textureFromImage(quadrantImage(video::ECF_A8R8G8B8, 16, 16, false), "partial");
	ASSERT_NE(texture, nullptr);
	// Read as an A8R8G8B8 u32, this value has alpha 255 and blue 255. paint copies it as four raw
	// bytes at (y * 16 + x) * 4.
	const u32 blue = 0xFF0000FFu;
	auto paint = [&](u8* pixels, s32 x, s32 y) { std::memcpy(pixels + (y * 16 + x) * 4, &blue, 4); };

	// A block of the red quadrant turns blue, and so does a texel of the white one that the
	// unlock is not told of: only the block may reach GL.
	u8* pixels = static_cast<u8*>(texture->lock());
	ASSERT_NE(pixels, nullptr);
	// The block covers x 2 to 5 and y 1 to 3. With an exclusive lower-right corner that is rect
	// (2, 1, 6, 4), which is sent as x 2, y 1, width 4, height 3.
	for (s32 y = 1; y < 4; ++y)
		for (s32 x = 2; x < 6; ++x)
			paint(pixels, x, y);
	paint(pixels, 12, 12);
	{
		gltest::GLRecorder recorder;
		texture->unlockRect(core::rect<s32>(2, 1, 6, 4));
		const std::vector<gltest::GLCall> uploads = recorder.named("glTexSubImage2D");
		ASSERT_EQ(uploads.size(), 1u);
		// The arguments are the target, level 0, x, y, width, height, format and type, then a last
		// recorded argument of 0.
		EXPECT_EQ(uploads[0].Args, (std::vector<double>{GL_TEXTURE_2D, 0, 2, 1, 4, 3, GL_RGBA, GL_UNSIGNED_BYTE, 0}));
	}
	drawTexture(texture, 0, 0, Magenta, true);
	EXPECT_TRUE(colorNear(readPixel(2, 1), Blue));
	EXPECT_TRUE(colorNear(readPixel(5, 3), Blue));
	// (1, 1), (6, 3) and (2, 4) sit just left of, right of and below the block, so they must keep
	// the red colour from the first upload.
	EXPECT_TRUE(colorNear(readPixel(1, 1), Red));
	EXPECT_TRUE(colorNear(readPixel(6, 3), Red));
	EXPECT_TRUE(colorNear(readPixel(2, 4), Red));
	EXPECT_TRUE(colorNear(readPixel(10, 2), Green));
	// Texel (12, 12) was painted but lies outside the rectangle, so GL still holds white there.
	EXPECT_TRUE(colorNear(readPixel(12, 12), White));

	// Rectangles reaching out of the texture are cut to it; empty, inverted or outside ones and
	// read-only locks send nothing.
	struct Case
	{
		core::rect<s32> Rect;
		bool ReadOnly;
		std::vector<double> Sent; // x, y, width, height; empty when nothing is sent
	};
	// Clipping examples: (-4, -4, 2, 2) becomes x 0, y 0, size 2 x 2. (14, 10, 40, 40) becomes
	// width 16 - 14 = 2 and height 16 - 10 = 6. (5, 5, 5, 9) has zero width, (6, 6, 2, 2) is
	// inverted, and (20, 20, 30, 30) lies wholly outside.
	const Case cases[] = {
		{core::rect<s32>(-4, -4, 2, 2), false, {0, 0, 2, 2}},
		{core::rect<s32>(14, 10, 40, 40), false, {14, 10, 2, 6}},
		{core::rect<s32>(-100, 15, 100, 900), false, {0, 15, 16, 1}},
		{core::rect<s32>(5, 5, 5, 9), false, {}},
		{core::rect<s32>(6, 6, 2, 2), false, {}},
		{core::rect<s32>(20, 20, 30, 30), false, {}},
		{core::rect<s32>(0, 0, 16, 16), true, {}},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.Rect.UpperLeftCorner.X << "," << c.Rect.UpperLeftCorner.Y << " to "
										<< c.Rect.LowerRightCorner.X << "," << c.Rect.LowerRightCorner.Y
										<< (c.ReadOnly ? " read-only" : ""));
		// Each rectangle unlock is paired with its own lock, read-only or writable as the case
		// says.
		ASSERT_NE(texture->lock(c.ReadOnly), nullptr);
		gltest::GLRecorder recorder;
		texture->unlockRect(c.Rect);
		const std::vector<gltest::GLCall> uploads = recorder.named("glTexSubImage2D");
		if (c.Sent.empty())
		{
			EXPECT_TRUE(uploads.empty());
			// Sending nothing also means no full glTexImage2D upload is used in place of the
			// rectangle.
			EXPECT_EQ(recorder.count("glTexImage2D"), 0u);
			continue;
		}
		ASSERT_EQ(uploads.size(), 1u);
		EXPECT_EQ(std::vector<double>(uploads[0].Args.begin() + 2, uploads[0].Args.begin() + 6), c.Sent);
	}
	// The texel left out at first goes with the next whole unlock.
	ASSERT_NE(texture->lock(), nullptr);
	texture->unlock();
	drawTexture(texture, 0, 0, Magenta, true);
	EXPECT_TRUE(colorNear(readPixel(12, 12), Blue));
	EXPECT_TRUE(colorNear(readPixel(3, 2), Blue));
}

TEST_F(GLTexture, UploadsRestoreTheTextureTheDriverBelievesBound)
{
	video::ITexture* red = textureFromImage(quadrantImage(video::ECF_A8R8G8B8, 8, 8, false), "bound_a");
	video::IImage* greenImage = new video::CImage(video::ECF_A8R8G8B8, core::dimension2d<s32>(8, 8));
	greenImage->fill(Green);
	video::ITexture* green = textureFromImage(greenImage, "bound_b");
	ASSERT_TRUE(red && green);
	// Filters of 0 keep each sampled pixel inside its own quadrant. The sampler test shows that
	// min filter 0 is sent as GL_NEAREST.
	red->setMinFilter(0);
	red->setMagFilter(0);
	video::CCommonGLDriver* driver = getDriver();
	// Each operation binds another texture's GL name between two draws of one material; the
	// second draw sets no state, so it shows whatever GL then has bound.
	struct Case
	{
		const char* Label;
		void (*Operation)(video::ITexture* other);
	};
	// Each operation makes GL bind another texture's name: green's in the first and third, and a
	// new texture's in the second.
	const Case cases[] = {
		{"lock and unlock",
		 [](video::ITexture* other) {
			 other->lock();
			 other->unlock();
		 }},
		{"create a texture",
		 [](video::ITexture*) {
			 video::IImage* image = quadrantImage(video::ECF_R5G6B5, 4, 4, false);
			 // A texture made straight from the driver is dropped here, so its GL name is bound
			 // and then released within the operation.
			 video::ITexture* made = getDriver()->createDeviceDependentTexture(image, "bound_c");
			 image->drop();
			 ASSERT_NE(made, nullptr);
			 made->drop();
		 }},
		{"copy from the colour buffer",
		 [](video::ITexture* other) { other->copyPixelsFromColorBuffer(core::rect<s32>(0, 0, 8, 8)); }},
	};
	const core::rect<s32> all(0, 0, 8, 8);
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Label);
		driver->beginScene();
		driver->clearBuffers(3);
		driver->beginScene2D();
		driver->draw2DImage(red, core::position2d<s32>(0, 0), all, nullptr, White, false);
		// The flush sends the first draw before the operation can change the GL binding.
		driver->flush();
		c.Operation(green);
		driver->draw2DImage(red, core::position2d<s32>(20, 0), all, nullptr, White, false);
		driver->endScene2D();
		driver->endScene();
		// The first draw sits at x 0 and the second at x 20. If the operation had left green
		// bound, (21, 1) and (21, 6) would read green and not red and blue.
		EXPECT_TRUE(colorNear(readPixel(1, 1), Red));
		EXPECT_TRUE(colorNear(readPixel(21, 1), Red));
		EXPECT_TRUE(colorNear(readPixel(21, 6), Blue));
	}
}

TEST_F(GLTexture, FailedUploadFailsTheTexture)
{
	video::CCommonGLDriver* driver = getDriver();
	struct Case
	{
		video::IImage* Image;
		const char* Message;
	};
	// The zero-size image is refused for its size, and the R8G8B8A8 image is refused for its
	// format.
	video::CImage* empty = new video::CImage(video::ECF_A8R8G8B8, core::dimension2d<s32>(0, 0));
	const Case cases[] = {
		{new video::CImage(video::ECF_R8G8B8A8, core::dimension2d<s32>(4, 4)), "Unsupported texture format"},
		{empty, "Invalid size of image for OpenGL Texture."},
		{nullptr, "No image for OpenGL texture."},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Message);
		videotest::RecordingLogger log;
		gltest::GLRecorder recorder;
		const u32 count = driver->getTextureCount();
		// createDeviceDependentTexture does not drop the image it is given, so the loop below
		// drops every image that is not null.
		EXPECT_EQ(driver->createDeviceDependentTexture(c.Image, "refused"), nullptr);
		EXPECT_TRUE(log.contains(c.Message));
		// Each refusal must happen before the mip-map step is reached.
		EXPECT_FALSE(log.contains("Did not create OpenGL texture mip maps."));
		// A refused texture must not be added to the driver's texture count.
		EXPECT_EQ(driver->getTextureCount(), count);
		// A GL name made for the refused upload is given back (the destructor also passes its
		// name, 0 by then).
		EXPECT_GE(recorder.count("glDeleteTextures"), recorder.count("glGenTextures"));
		if (c.Image)
			c.Image->drop();
	}
}

TEST_F(GLTexture, ImageTexturesKeepTheirSizeAndGetNoMipmaps)
{
	video::CCommonGLDriver* driver = getDriver();
	ASSERT_TRUE(driver->getOption(video::EDO_CREATE_MIP_MAPS));
	videotest::RecordingLogger log;
	gltest::GLRecorder recorder;
	video::ITexture* texture =
		textureFromImage(quadrantImage(video::ECF_A8R8G8B8, 100, 60, false), "Data/Hero.PNG");
	ASSERT_NE(texture, nullptr);
	EXPECT_EQ(std::string(texture->getName().c_str()), "data/hero.png");
	EXPECT_EQ(driver->findTexture("DATA/HERO.png"), texture);
	// Mip-maps are not made even though EDO_CREATE_MIP_MAPS is on.
	EXPECT_TRUE(log.contains("Did not create OpenGL texture mip maps."));
	EXPECT_EQ(texture->getState() & video::ETS_MIPMAPS, 0u);
	EXPECT_EQ(texture->getMinFilter(), 0);
	EXPECT_EQ(texture->getMagFilter(), 1);
	const std::vector<gltest::GLCall> uploads = recorder.named("glTexImage2D");
	ASSERT_EQ(uploads.size(), 1u);
	// GL gets power-of-two sides: 100 rounds up to 128 and 60 rounds up to 64. The size reported
	// stays at 100 x 60 until a lock holds the uploaded image.
	EXPECT_EQ(uploads[0].Args,
			  (std::vector<double>{GL_TEXTURE_2D, 0, GL_RGBA, 128, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, 0}));
	EXPECT_EQ(texture->getOriginalSize(), core::dimension2d<s32>(100, 60));
	EXPECT_EQ(texture->getSize(), core::dimension2d<s32>(100, 60));
	// Before any lock the pitch is 0, since no uploaded image is held yet.
	EXPECT_EQ(texture->getPitch(), 0u);
	// A lock holds the uploaded image, whose size the texture then reports.
	ASSERT_NE(texture->lock(true), nullptr);
	texture->unlock();
	EXPECT_EQ(texture->getSize(), core::dimension2d<s32>(128, 64));
	// The pitch is 128 pixels times 4 bytes, which is 512.
	EXPECT_EQ(texture->getPitch(), 128u * 4);
}

TEST_F(GLTexture, SamplerSettingsAreSentAtBindOnlyWhenChanged)
{
	video::CCommonGLDriver* driver = getDriver();
	video::ITexture* texture = textureFromImage(quadrantImage(video::ECF_R5G6B5, 4, 4, false), "sampler");
	ASSERT_NE(texture, nullptr);
	// Unit 0 is cleared first so that setTexture really binds the texture, and the first bind then
	// has to send all four sampler values.
	driver->disableTextures(0);
	gltest::GLRecorder recorder;
	ASSERT_TRUE(driver->setTexture(0, texture));
	std::vector<gltest::GLCall> sent = recorder.named("glTexParameteri");
	ASSERT_EQ(sent.size(), 4u);
	// These are the defaults: min filter 0 sent as GL_NEAREST, mag filter 1 as GL_LINEAR, and both
	// wraps as GL_REPEAT.
	EXPECT_EQ(sent[0].Args, (std::vector<double>{GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST}));
	EXPECT_EQ(sent[1].Args, (std::vector<double>{GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR}));
	EXPECT_EQ(sent[2].Args, (std::vector<double>{GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT}));
	EXPECT_EQ(sent[3].Args, (std::vector<double>{GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT}));
	recorder.clear();
	// The mag filter is set to 1, the value it already had, so only the min filter (5, sent as
	// GL_LINEAR_MIPMAP_LINEAR) and wrap U (1, sent as GL_CLAMP_TO_EDGE) are sent.
	texture->setWrapU(1);
	texture->setMinFilter(5);
	texture->setMagFilter(1);
	ASSERT_TRUE(driver->setTexture(0, texture));
	sent = recorder.named("glTexParameteri");
	ASSERT_EQ(sent.size(), 2u);
	EXPECT_EQ(sent[0].Args, (std::vector<double>{GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR}));
	EXPECT_EQ(sent[1].Args, (std::vector<double>{GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE}));
	// After the bind, none of the pending-apply bits in the texture's state remain.
	EXPECT_EQ(texture->getState() & video::ETS_APPLY_MASK, 0u);
	// Unit 0 is left unbound, so later tests start without this texture bound.
	driver->disableTextures(0);
}

TEST_F(GLTexture, LeafReportsTheColourFormatOfWhatGLHolds)
{
	struct Case
	{
		video::ECOLOR_FORMAT Format;
		video::ECOLOR_FORMAT Reported;
	};
	// In each of these five cases the format the texture reports is the same as the format of the
	// image it came from.
	const Case cases[] = {{video::ECF_A1R5G5B5, video::ECF_A1R5G5B5}, {video::ECF_R5G6B5, video::ECF_R5G6B5},
						  {video::ECF_R8G8B8, video::ECF_R8G8B8},	 {video::ECF_A8R8G8B8, video::ECF_A8R8G8B8},
						  {video::ECF_A8, video::ECF_A8}};
	int serial = 0;
	for (const Case& c : cases)
	{
		const std::string name = "leaf" + std::to_string(serial++);
		video::ITexture* texture = textureFromImage(quadrantImage(c.Format, 4, 4, false), name.c_str());
		ASSERT_NE(texture, nullptr) << c.Format;
		EXPECT_EQ(texture->getColorFormat(), c.Reported);
		EXPECT_EQ(texture->getDriverType(), video::EDT_OGLES1_IMPL);
	}
	// Both of these .btex files load into textures whose format is reported as ECF_UNKNOWN.
	const std::vector<std::string> unknown = {"raw4444", "luminance"};
	for (const std::string& name : unknown)
	{
		video::ITexture* texture =
			loadTexture(zadtest::readWholeFile(btexFolder() + "/" + name + ".btex"), name + "_leaf.btex");
		ASSERT_NE(texture, nullptr) << name;
		EXPECT_EQ(texture->getColorFormat(), video::ECF_UNKNOWN) << name;
	}
}

TEST_F(GLTexture, RenderTargetIsMadeWithoutFrameBufferObjectAndLocksUpsideDown)
{
	video::CCommonGLDriver* driver = getDriver();
	videotest::RecordingLogger log;
	// Stdout is captured because the line describing the render target is printed there and not
	// logged.
	testing::internal::CaptureStdout();
	video::ITexture* target = driver->createDeviceDependentRTTexture(core::dimension2d<s32>(4, 3), "Target", false,
																	  false);
	const std::string printed = testing::internal::GetCapturedStdout();
	ASSERT_NE(target, nullptr);
	video::CCommonGLTexture* gl = dynamic_cast<video::CCommonGLTexture*>(target);
	ASSERT_NE(gl, nullptr);
	// The frame-buffer object fails with an error, and a plain texture is still returned and is
	// valid.
	EXPECT_TRUE(log.contains("FBO error"));
	// The printed line has to name this texture's GL name as its colour attachment, with the frame
	// buffer, depth and stencil all 0.
	EXPECT_NE(printed.find("FBO=0, Color=" + std::to_string(gl->getOpenGLTextureName()) + ", Depth=0, Stencil=0\n"),
			  std::string::npos)
		<< printed;
	EXPECT_FALSE(gl->isFrameBufferObject());
	EXPECT_TRUE(gl->isValid());
	// Both wraps of a render target are 1, which the sampler test shows is sent as
	// GL_CLAMP_TO_EDGE.
	EXPECT_EQ(target->getWrapU(), 1);
	EXPECT_EQ(target->getWrapV(), 1);
	EXPECT_NE(target->getState() & video::ETS_RENDER_TARGET, 0u);

	u8* pixels = static_cast<u8*>(target->lock());
	ASSERT_NE(pixels, nullptr);
	const u32 pitch = target->getPitch();
	// A 4-pixel width giving a pitch of 16 means 4 bytes per pixel, so 3 rows take 48 bytes.
	ASSERT_EQ(pitch, 16u);
	// A fresh render target lock starts from cleared pixels, not from whatever memory held.
	for (u32 i = 0; i < pitch * 3; ++i)
		ASSERT_EQ(pixels[i], 0) << i;
	// The rows are filled with bytes 1, 2 and 3 from top to bottom, so the order they come back in
	// can be seen.
	for (u32 row = 0; row < 3; ++row)
		std::memset(pixels + row * pitch, static_cast<int>(row + 1), pitch);
	target->unlock();
	pixels = static_cast<u8*>(target->lock(true));
	ASSERT_NE(pixels, nullptr);
	// The read-back lock returns the rows reversed: row 0 now holds 3 and row 2 holds 1.
	EXPECT_EQ(pixels[0], 3);
	EXPECT_EQ(pixels[pitch], 2);
	EXPECT_EQ(pixels[2 * pitch], 1);
	target->unlock();
	target->drop();
}

TEST_F(GLTexture, ADestroyedTextureIsNoLongerBelievedBound)
{
	video::IImage* image = new video::CImage(video::ECF_A8R8G8B8, core::dimension2d<s32>(4, 4));
	image->fill(Magenta);
	video::ITexture* texture = textureFromImage(image, "destroyed_while_bound");
	ASSERT_NE(texture, nullptr);
	video::CCommonGLDriver* driver = getDriver();
	ASSERT_TRUE(driver->setTexture(0, texture));
	EXPECT_EQ(driver->getCurrentTexture(0), texture);

	// The cache holds the only reference: removing it destroys the texture.
	driver->removeTexture(texture);
	// Once the texture is destroyed, getCurrentTexture(0) must not keep reporting it.
	EXPECT_EQ(driver->getCurrentTexture(0), nullptr);
}
