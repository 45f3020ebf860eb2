// TGA loader: ImageMagick's files decode to ImageMagick's pixels; hostile headers and packets
// are refused or bounded.
#include "CImageLoaderTGA.h"
#include "ImageTestSupport.h"

using namespace zad;
using namespace zad::video;
using namespace imagetest;

namespace
{
// Each load here uses the name test.tga unless a message must name another file.
IImage* loadTga(const Bytes& bytes)
{
	return loadWith(createImageLoaderTGA(), bytes, "test.tga");
}

// Builds the 18-byte header with no ID text and no colour map, since those fields stay zero. Width
// and height go low byte first at 12 to 15, depth at 16 and the descriptor at 17, whose 0x20 bit
// marks rows stored top first.
Bytes tgaHeader(u8 type, u16 width, u16 height, u8 depth, u8 descriptor)
{
	Bytes h(18, 0);
	h[2] = type;
	h[12] = static_cast<u8>(width);
	h[13] = static_cast<u8>(width >> 8);
	h[14] = static_cast<u8>(height);
	h[15] = static_cast<u8>(height >> 8);
	h[16] = depth;
	h[17] = descriptor;
	return h;
}

void append(Bytes& to, const Bytes& more)
{
	to.insert(to.end(), more.begin(), more.end());
}
} // namespace

TEST(TgaLoader, ImageMagickFilesMatchImageMagickDecoding)
{
	if (!haveImageMagick())
		GTEST_SKIP() << "ImageMagick is not installed";
	const struct
	{
		const char* name;
		const char* options;
		ECOLOR_FORMAT format;
		u8 type;
		bool topDown;
	} cases[] = {
		{"rgb_bottom_up", "-alpha off -type TrueColor -compress None", ECF_R8G8B8, 2, false},
		{"rgba_bottom_up", "-compress None", ECF_A8R8G8B8, 2, false},
		{"rgba_top_down", "-orient TopLeft -compress None", ECF_A8R8G8B8, 2, true},
		{"rgb_rle", "-alpha off -type TrueColor -compress RLE", ECF_R8G8B8, 10, false},
		{"rgba_rle_top_down", "-orient TopLeft -compress RLE", ECF_A8R8G8B8, 10, true},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.name);
		zadtest::TempDir dir;
		const std::string target = std::string(c.name) + ".tga";
		ASSERT_TRUE(makeFixture(dir, c.options, target));
		const Bytes file = zadtest::readWholeFile(dir.file(target));
		ASSERT_GT(file.size(), 18u);
		// Type 2 is uncompressed true colour and type 10 is its run-length form.
		ASSERT_EQ(c.type, file[2]) << "fixture kind";
		ASSERT_EQ(c.topDown, (file[17] & 0x20) != 0) << "fixture row order";
		IImage* image = loadTga(file);
		ASSERT_NE(nullptr, image);
		EXPECT_EQ(c.format, image->getColorFormat());
		expectPixels(image, magickRGBA(dir.file(target)), PictureWidth, PictureHeight, c.format == ECF_A8R8G8B8);
		image->drop();
	}
}

TEST(TgaLoader, SixteenBitFileMatchesImageMagickDecoding)
{
	if (!haveImageMagick())
		GTEST_SKIP() << "ImageMagick is not installed";
	// A1R5G5B5 words of the test picture, bottom row first, one alpha bit in the descriptor.
	const Bytes rgba = picture();
	// Descriptor 0x01 leaves the top-first bit clear, so rows are written bottom first, which is
	// why y counts down.
	Bytes file = tgaHeader(2, PictureWidth, PictureHeight, 16, 0x01);
	for (s32 y = PictureHeight - 1; y >= 0; --y)
		for (s32 x = 0; x < PictureWidth; ++x)
		{
			const unsigned char* p = &rgba[(y * PictureWidth + x) * 4];
			// Bit 15 is alpha, set when p[3] is at least 128, followed by the top 5 bits of red,
			// green and blue at 10, 5 and 0. For example, p = 255, 128, 0, 200 gives 0x8000 |
			// 0x7C00 | 0x0200 = 0xFE00, written as 0x00, 0xFE.
			const u32 w = (p[3] >= 128 ? 0x8000 : 0) | ((p[0] >> 3) << 10) | ((p[1] >> 3) << 5) | (p[2] >> 3);
			file.push_back(static_cast<u8>(w));
			file.push_back(static_cast<u8>(w >> 8));
		}
	zadtest::TempDir dir;
	// The file is written to disk only so ImageMagick can decode the same bytes.
	ASSERT_TRUE(zadtest::writeWholeFile(dir.file("five.tga"), file));
	IImage* image = loadTga(file);
	ASSERT_NE(nullptr, image);
	EXPECT_EQ(ECF_A1R5G5B5, image->getColorFormat());
	// Widening 5 bits by replication and ImageMagick's scaling differ by rounding only.
	expectPixels(image, magickRGBA(dir.file("five.tga")), PictureWidth, PictureHeight, false, 1);
	EXPECT_EQ(0u, image->getPixel(3, 0).getAlpha()) << "bit 15 is the alpha";
	EXPECT_EQ(255u, image->getPixel(0, 0).getAlpha()) << "alpha 128 was written with bit 15";
	EXPECT_EQ(255u, image->getPixel(1, 1).getAlpha());
	image->drop();
}

TEST(TgaLoader, RunAndRawPacketsFillPixels)
{
	// The image is 2 × 3 pixels of 32 bits, top row first. 0x83 has its high bit set, so it is a
	// run of (0x83 & 0x7F) + 1 = 4 pixels filling rows 0 and 1, and 0x01 is a raw packet filling
	// row 2. Bytes are blue, green, red, alpha, so 1, 2, 3, 4 becomes SColor(4, 3, 2, 1).
	Bytes file = tgaHeader(10, 2, 3, 32, 0x20);
	append(file, {0x83, 1, 2, 3, 4});             // four equal pixels
	append(file, {0x01, 5, 6, 7, 8, 9, 10, 11, 12}); // two raw pixels
	IImage* image = loadTga(file);
	ASSERT_NE(nullptr, image);
	EXPECT_EQ(SColor(4, 3, 2, 1), image->getPixel(1, 1));
	EXPECT_EQ(SColor(8, 7, 6, 5), image->getPixel(0, 2));
	EXPECT_EQ(SColor(12, 11, 10, 9), image->getPixel(1, 2));
	image->drop();
}

TEST(TgaLoader, PacketsLongerThanTheImageStopAtItsEnd)
{
	// 2 × 2 pixels: a run of 128 and a raw packet of 128 whose pixels the file holds.
	Bytes run = tgaHeader(10, 2, 2, 24, 0x20);
	// 0xFF is a run of 128 and 0x7F a raw packet of 128 with 384 bytes behind it, while the image
	// holds 4 pixels, 12 bytes of 24-bit colour.
	append(run, {0xFF, 9, 8, 7});
	Bytes raw = tgaHeader(10, 2, 2, 24, 0x20);
	raw.push_back(0x7F);
	for (int i = 0; i < 128 * 3; ++i)
		raw.push_back(static_cast<u8>(i));
	for (const Bytes* file : {&run, &raw})
	{
		IImage* image = loadTga(*file);
		ASSERT_NE(nullptr, image);
		EXPECT_EQ(12u, image->getImageDataSizeInBytes());
		image->drop();
	}
	IImage* image = loadTga(run);
	// The run's bytes 9, 8, 7 are blue, green, red.
	EXPECT_EQ(SColor(255, 7, 8, 9), image->getPixel(1, 1));
	image->drop();
}

TEST(TgaLoader, ShortFilesLeaveMissingPixelsBlack)
{
	// Four 24-bit pixels need 12 bytes but only 3 follow. Pixel 0 is blue 1, green 2, red 3, and
	// the other three stay black.
	Bytes file = tgaHeader(2, 4, 1, 24, 0x20);
	append(file, {1, 2, 3});
	// The logger exists before the load so the warning is recorded.
	videotest::RecordingLogger logger;
	IImage* image = loadWith(createImageLoaderTGA(), file, "short.tga");
	ASSERT_NE(nullptr, image);
	EXPECT_EQ(SColor(255, 3, 2, 1), image->getPixel(0, 0));
	EXPECT_EQ(SColor(255, 0, 0, 0), image->getPixel(3, 0));
	image->drop();
	// The picture is still made, but the damage is said, with the file.
	EXPECT_TRUE(logger.contains("TGA file ends before its last pixel, the rest is black: short.tga"));
}

TEST(TgaLoader, RefusedFilesLogWhy)
{
	// Types 1 and 3 are colour-mapped and grey. 8 and 0 bits are refused for types 2 and 10. 65535
	// × 65535 × 4 is 17,179,344,900 bytes. 10 bytes are fewer than the 18 of the header.
	const RefusedFile cases[] = {
		{"colour mapped", tgaHeader(1, 2, 2, 8, 0), "Unsupported TGA file type"},
		{"grey", tgaHeader(3, 2, 2, 8, 0), "Unsupported TGA file type"},
		{"8 bits", tgaHeader(2, 2, 2, 8, 0), "Unsupported TGA format"},
		{"no bits", tgaHeader(10, 2, 2, 0, 0), "Unsupported TGA format"},
		{"too large", tgaHeader(10, 65535, 65535, 32, 0), "TGA image is too large"},
		{"cut header", Bytes(10, 0), "TGA file is shorter than its header"},
	};
	for (const auto& c : cases)
		expectRefused(createImageLoaderTGA(), c.file, "named.tga", (std::string(c.message) + ": named.tga").c_str(),
					  c.name);
}

TEST(TgaLoader, ContentTestNeedsTheFooter)
{
	IImageLoader* loader = createImageLoaderTGA();
	Bytes file = tgaHeader(2, 1, 1, 24, 0);
	append(file, {1, 2, 3});
	io::IReadFile* bare = memoryFile(file, "picture.bin");
	EXPECT_FALSE(loader->isALoadableFileFormat(bare));
	bare->drop();

	// Eight zero bytes, then the signature with its terminating zero, since sizeof counts it: 26
	// bytes at the end of the file.
	Bytes footer(8, 0);
	const char signature[] = "TRUEVISION-XFILE.";
	footer.insert(footer.end(), signature, signature + sizeof(signature));
	append(file, footer);
	io::IReadFile* withFooter = memoryFile(file, "picture.bin");
	EXPECT_TRUE(loader->isALoadableFileFormat(withFooter));
	withFooter->drop();
	// A footer without any zero byte is compared as bytes, never read past as a string.
	io::IReadFile* unterminated = memoryFile(Bytes(64, 'T'), "picture.bin");
	EXPECT_FALSE(loader->isALoadableFileFormat(unterminated));
	unterminated->drop();
	EXPECT_FALSE(loader->isALoadableFileFormat(nullptr));

	// B.TGA.bak passes while b.Tga does not; these pairs pin exactly which names the check
	// accepts.
	EXPECT_TRUE(loader->isALoadableFileExtension("a/b.tga"));
	EXPECT_TRUE(loader->isALoadableFileExtension("B.TGA.bak"));
	EXPECT_FALSE(loader->isALoadableFileExtension("b.Tga"));
	loader->drop();
}
