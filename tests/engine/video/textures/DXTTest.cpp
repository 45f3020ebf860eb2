// DXT images made by ImageMagick: the software decoder against ImageMagick's own decoding of the
// same file, and DDS textures on screen, compressed where GL lists the format and decoded where
// the texture must be scaled first.
#include "CDXTDecoder.h"
#include "TestFiles.h"
#include "TextureTestSupport.h"

#include <GLES/glext.h>

#include <cstdlib>

using namespace zad;
using namespace textest;

namespace
{
const u32 DDSHeaderSize = 128;

struct DDSFile
{
	std::vector<u8> Bytes;
	//! ImageMagick's decoding: RGBA bytes, rows top first.
	std::vector<u8> Pixels;
};

//! Writes a DDS of the compression from the ImageMagick image description, and reads it back.
bool makeDDS(const zadtest::TempDir& folder, const std::string& name, const std::string& image,
			 const std::string& compression, DDSFile& out)
{
	const std::string dds = folder.file(name + ".dds");
	const std::string rgba = folder.file(name + ".rgba");
	if (zadtest::runCommand("convert " + image + " -define dds:mipmaps=0 -define dds:compression=" + compression +
							" '" + dds + "' && convert '" + dds + "' -depth 8 'rgba:" + rgba + "'") != 0)
		return false;
	out.Bytes = zadtest::readWholeFile(dds);
	out.Pixels = zadtest::readWholeFile(rgba);
	return out.Bytes.size() > DDSHeaderSize;
}

// A 16 × 16 picture with colour gradients both ways and an alpha gradient across.
const std::string k_gradient = "-size 16x16 gradient:orange-navy \\( -size 16x16 gradient:white-black -rotate 90 \\) "
							   "-alpha off -compose CopyOpacity -composite";

class DXT : public ::testing::Test
{
protected:
	void SetUp() override
	{
		if (!zadtest::haveProgram("convert"))
			GTEST_SKIP() << "ImageMagick is not installed";
	}
	zadtest::TempDir Folder;
};
} // namespace

TEST_F(DXT, DecoderMatchesImageMagickDecoding)
{
	struct Case
	{
		const char* Compression;
		video::ECOLOR_FORMAT Format;
		const char* Image;
	};
	const Case cases[] = {{"dxt1", video::ECF_DXT1, "-size 16x16 gradient:orange-navy"},
						  {"dxt5", video::ECF_DXT5, k_gradient.c_str()}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Compression);
		DDSFile file;
		ASSERT_TRUE(makeDDS(Folder, c.Compression, c.Image, c.Compression, file));
		ASSERT_EQ(file.Pixels.size(), 16u * 16 * 4);
		std::vector<u8> decoded(16 * 16 * 4, 0);
		ASSERT_TRUE(video::decodeDXT(c.Format, file.Bytes.data() + DDSHeaderSize, file.Bytes.size() - DDSHeaderSize,
									 16, 16, decoded.data()));
		u32 worst = 0;
		for (size_t i = 0; i < decoded.size(); ++i)
			worst = std::max<u32>(worst, static_cast<u32>(std::abs(decoded[i] - file.Pixels[i])));
		// The two decoders may round the interpolated colours differently by one step.
		EXPECT_LE(worst, 1u);
	}
}

TEST(DXTDecoder, ExplicitAlphaAndThreeColourModeFollowTheBlockLayout)
{
	// DXT3: alpha nibbles of pixels 0, 1, 2, ... from the low nibble up; then an opaque colour
	// block white/black with every index 2 (two thirds white).
	const u8 dxt3[16] = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE,
						 0xFF, 0xFF, 0x00, 0x00, 0xAA, 0xAA, 0xAA, 0xAA};
	u8 out[16 * 4];
	ASSERT_TRUE(video::decodeDXT(video::ECF_DXT3, dxt3, sizeof(dxt3), 4, 4, out));
	for (u32 p = 0; p < 16; ++p)
	{
		EXPECT_EQ(out[p * 4 + 3], p * 17) << p;
		EXPECT_EQ(out[p * 4 + 0], 170) << p;
	}
	// DXT1 with the first end colour not above the second: index 3 is transparent black and
	// index 2 the average.
	const u8 dxt1[8] = {0x00, 0x00, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF};
	ASSERT_TRUE(video::decodeDXT(video::ECF_DXT1, dxt1, sizeof(dxt1), 4, 4, out));
	EXPECT_EQ(out[0], 127);
	EXPECT_EQ(out[3], 255);
	EXPECT_EQ(out[4 + 3], 0);
	EXPECT_EQ(out[4 + 0], 0);
	// Short data and formats without blocks are refused.
	EXPECT_FALSE(video::decodeDXT(video::ECF_DXT5, dxt3, 15, 4, 4, out));
	EXPECT_FALSE(video::decodeDXT(video::ECF_A8R8G8B8, dxt3, 16, 4, 4, out));
	EXPECT_FALSE(video::decodeDXT(video::ECF_DXT1, dxt1, 8, 8, 4, out));
}

TEST_F(DXT, PowerOfTwoDDSIsOfferedToGLCompressedAndShowsItsColours)
{
	REQUIRE_DEVICE();
	DDSFile file;
	ASSERT_TRUE(makeDDS(Folder, "gl_dxt5", k_gradient, "dxt5", file));
	gltest::GLRecorder recorder;
	video::ITexture* texture = loadTexture(file.Bytes, "gl_dxt5.dds");
	ASSERT_NE(texture, nullptr);
	const std::vector<gltest::GLCall> compressed = recorder.named("glCompressedTexImage2D");
	ASSERT_EQ(compressed.size(), 1u);
	EXPECT_EQ(compressed[0].Args[2], 0x83F3); // GL_COMPRESSED_RGBA_S3TC_DXT5_EXT
	EXPECT_EQ(compressed[0].Args[6], 256.0);
	// Mesa's GL ES 1 lists the format but refuses it; the texture is then decoded here.
	const std::vector<gltest::GLCall> decoded = recorder.named("glTexImage2D");
	if (decoded.empty())
	{
		EXPECT_EQ(texture->getColorFormat(), video::ECF_UNKNOWN);
		EXPECT_EQ(texture->lock(), nullptr);
	}
	else
	{
		ASSERT_EQ(decoded.size(), 1u);
		EXPECT_EQ(decoded[0].Args,
				  (std::vector<double>{GL_TEXTURE_2D, 0, GL_RGBA, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, 0}));
		EXPECT_EQ(texture->getColorFormat(), video::ECF_A8R8G8B8);
	}

	drawTexture(texture, 30, 40, video::SColor(255, 0, 0, 0), false);
	for (s32 y = 0; y < 16; y += 5)
		for (s32 x = 0; x < 16; x += 3)
		{
			const u8* p = &file.Pixels[(y * 16 + x) * 4];
			EXPECT_TRUE(colorNear(readPixel(30 + x, 40 + y), video::SColor(255, p[0], p[1], p[2]), 3))
				<< x << ", " << y;
		}
}

TEST_F(DXT, ScaledDDSIsDecodedInSoftware)
{
	REQUIRE_DEVICE();
	// 12 × 20, red left of x = 8 and blue right of it: every 4 × 4 block holds one colour.
	DDSFile file;
	ASSERT_TRUE(makeDDS(Folder, "scaled_dxt1",
						"-size 8x20 xc:red -size 4x20 xc:blue +append", "dxt1", file));
	gltest::GLRecorder recorder;
	video::ITexture* texture = loadTexture(file.Bytes, "scaled_dxt1.dds");
	ASSERT_NE(texture, nullptr);
	EXPECT_EQ(recorder.count("glCompressedTexImage2D"), 0u);
	const std::vector<gltest::GLCall> uploads = recorder.named("glTexImage2D");
	ASSERT_EQ(uploads.size(), 1u);
	EXPECT_EQ(uploads[0].Args,
			  (std::vector<double>{GL_TEXTURE_2D, 0, GL_RGBA, 16, 32, 0, GL_RGBA, GL_UNSIGNED_BYTE, 0}));
	EXPECT_EQ(texture->getColorFormat(), video::ECF_A8R8G8B8);
	EXPECT_EQ(texture->getOriginalSize(), core::dimension2d<s32>(12, 20));

	drawTexture(texture, 0, 0, video::SColor(255, 0, 0, 0), false);
	EXPECT_TRUE(colorNear(readPixel(2, 10), video::SColor(255, 255, 0, 0)));
	EXPECT_TRUE(colorNear(readPixel(10, 10), video::SColor(255, 0, 0, 255)));
}
