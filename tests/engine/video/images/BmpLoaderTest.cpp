// BMP loader: every depth and run-length form against ImageMagick's decoding, top-down files,
// and hostile palettes, runs and sizes bounded by the buffers.
#include "CImageLoaderBMP.h"
#include "ImageTestSupport.h"

using namespace zad;
using namespace zad::video;
using namespace imagetest;

namespace
{
// Drives the BMP loader with files built here byte by byte or made by ImageMagick. It compares the
// decoded images with ImageMagick's own decoding, with hand-worked pixels or with an expected
// refusal. bmpFile writes a 54-byte header holding a 40-byte information header, then the palette
// and the pixel bytes, and put32 writes its little-endian fields. loadBmp runs the bytes through a
// fresh loader, and word16 reads one 16-bit pixel of an A1R5G5B5 image. Damaged runs, deltas and
// data sizes must still give an image, and unsupported files must be refused with their messages.
IImage* loadBmp(const Bytes& bytes)
{
	return loadWith(createImageLoaderBMP(), bytes, "test.bmp");
}

void put32(Bytes& b, size_t at, u32 v)
{
	for (int i = 0; i < 4; ++i)
		b[at + i] = static_cast<u8>(v >> (8 * i));
}

//! Header, palette (blue, green, red, 0 entries from 0xRRGGBB words) and pixel bytes as given.
Bytes bmpFile(s32 width, s32 height, u16 bits, u32 compression, const std::vector<u32>& palette, const Bytes& pixels,
			  u32 dataSizeField)
{
	Bytes f(54, 0);
	f[0] = 'B';
	f[1] = 'M';
	// The pixels start after both headers and four bytes per palette entry, so three entries put
	// them at 54 + 12 = 66.
	const u32 offset = 54 + static_cast<u32>(palette.size()) * 4;
	put32(f, 2, offset + static_cast<u32>(pixels.size()));
	put32(f, 10, offset);
	// 40 is the size of the plain information header; the ImageMagick test sets it against the
	// 124-byte header of ImageMagick's default files.
	put32(f, 14, 40);
	put32(f, 18, static_cast<u32>(width));
	put32(f, 22, static_cast<u32>(height));
	f[26] = 1;
	f[28] = static_cast<u8>(bits);
	put32(f, 30, compression);
	// The image data size field is passed in separately so a test can make it disagree with the
	// bytes actually given.
	put32(f, 34, dataSizeField);
	// Colours used equals the number of entries written, so the file's palette is exactly this
	// list.
	put32(f, 46, static_cast<u32>(palette.size()));
	for (u32 c : palette)
	{
		f.push_back(static_cast<u8>(c));
		f.push_back(static_cast<u8>(c >> 8));
		f.push_back(static_cast<u8>(c >> 16));
		f.push_back(0);
	}
	f.insert(f.end(), pixels.begin(), pixels.end());
	return f;
}

u32 word16(IImage* image, s32 x, s32 y)
{
	// Each pixel is two little-endian bytes: the alpha bit is 0x8000, and red, green and blue take
	// five bits each, starting at bits 10, 5 and 0.
	const u8* p = static_cast<const u8*>(image->lock()) + y * image->getPitch() + x * 2;
	return p[0] | (p[1] << 8);
}
} // namespace

TEST(BmpLoader, ImageMagickFilesMatchImageMagickDecoding)
{
	if (!haveImageMagick())
		GTEST_SKIP() << "ImageMagick is not installed";
	const struct
	{
		const char* name;
		const char* options;
		const char* kind;
		u8 bits;
		u8 compression;
		u8 infoSize;
		ECOLOR_FORMAT format;
	} cases[] = {
		{"mono", "-alpha off -monochrome", "BMP3:", 1, 0, 40, ECF_A1R5G5B5},
		{"palette16", "-alpha off -colors 16 -type Palette", "BMP3:", 4, 0, 40, ECF_A1R5G5B5},
		{"palette256", "-alpha off -type Palette -compress None", "BMP3:", 8, 0, 40, ECF_A1R5G5B5},
		{"palette256_rle", "-alpha off -type Palette -compress RLE", "BMP3:", 8, 1, 40, ECF_A1R5G5B5},
		// ImageMagick's default: the palette after a 124-byte information header.
		{"palette256_v5", "-alpha off -type Palette -compress None", "", 8, 0, 124, ECF_A1R5G5B5},
		{"rgb", "-alpha off -type TrueColor", "BMP3:", 24, 0, 40, ECF_R8G8B8},
		{"rgba", "-define bmp3:alpha=true", "BMP3:", 32, 0, 40, ECF_A8R8G8B8},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.name);
		zadtest::TempDir dir;
		const std::string target = std::string(c.name) + ".bmp";
		// ImageMagick's "BMP3:" prefix asks for the plain 40-byte header; the empty kind keeps its
		// default.
		ASSERT_TRUE(makeFixture(dir, c.options, c.kind + target));
		const Bytes file = zadtest::readWholeFile(dir.file(target));
		ASSERT_GT(file.size(), 54u);
		// Depth, compression and header size are read from header bytes 28, 30 and 14, so a
		// changed ImageMagick default stops the case instead of quietly testing something else.
		ASSERT_EQ(c.bits, file[28]) << "fixture depth";
		ASSERT_EQ(c.compression, file[30]) << "fixture compression";
		ASSERT_EQ(c.infoSize, file[14]) << "fixture information header";
		IImage* image = loadBmp(file);
		ASSERT_NE(nullptr, image);
		EXPECT_EQ(c.format, image->getColorFormat());
		Bytes expected = magickRGBA(dir.file(target));
		if (c.bits == 1)
		{
			// One-bit files ignore their palette: a set bit is white. ImageMagick's palette puts
			// white first, so its decoding is the negative of the loader's.
			ASSERT_EQ(0xFF, file[54]) << "fixture palette starts with white";
			for (size_t i = 0; i < expected.size(); ++i)
				if (i % 4 != 3)
					expected[i] = static_cast<unsigned char>(255 - expected[i]);
		}
		// Five-bit images are checked against ImageMagick's channels cut to five bits; only the
		// 32-bit case compares alpha.
		if (c.format == ECF_A1R5G5B5)
			expectPixels(image, asFiveBitChannels(expected), PictureWidth, PictureHeight, false);
		else
			expectPixels(image, expected, PictureWidth, PictureHeight, c.format == ECF_A8R8G8B8);
		image->drop();
	}
}

TEST(BmpLoader, NegativeHeightMeansTopDownRows)
{
	if (!haveImageMagick())
		GTEST_SKIP() << "ImageMagick is not installed";
	// ImageMagick's bottom-up 24-bit file, its rows reversed and its height negated.
	zadtest::TempDir dir;
	ASSERT_TRUE(makeFixture(dir, "-alpha off -type TrueColor", "BMP3:up.bmp"));
	Bytes file = zadtest::readWholeFile(dir.file("up.bmp"));
	const u32 offset = file[10] | (file[11] << 8);
	// 7 three-byte pixels fill 21 bytes, which are padded to 24.
	const size_t row = 7 * 3 + 3;
	Bytes flipped(file.begin(), file.begin() + offset);
	// Copying the rows from the last stored to the first puts the top row first, as a negative
	// height declares.
	for (s32 y = PictureHeight - 1; y >= 0; --y)
		flipped.insert(flipped.end(), file.begin() + offset + y * row, file.begin() + offset + (y + 1) * row);
	put32(flipped, 22, static_cast<u32>(-PictureHeight));
	ASSERT_TRUE(zadtest::writeWholeFile(dir.file("down.bmp"), flipped));

	IImage* image = loadBmp(flipped);
	ASSERT_NE(nullptr, image);
	EXPECT_EQ(PictureHeight, image->getDimension().Height);
	// The loader's image must equal ImageMagick's decoding of both the top-down file and the
	// original bottom-up one.
	expectPixels(image, magickRGBA(dir.file("down.bmp")), PictureWidth, PictureHeight, false);
	expectPixels(image, magickRGBA(dir.file("up.bmp")), PictureWidth, PictureHeight, false);
	image->drop();
}

TEST(BmpLoader, SixteenBitAndFourBitRunLengthMatchImageMagick)
{
	if (!haveImageMagick())
		GTEST_SKIP() << "ImageMagick is not installed";
	// 16 bits: 3 × 2 pixels of five-bit words, rows padded to 8 bytes.
	const Bytes sixteen = bmpFile(3, 2, 16, 0, {},
								  {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0, 0,  // bottom row: red, green, blue
								   0xFF, 0x7F, 0x00, 0x00, 0x10, 0x42, 0, 0}, // top row: white, black, grey
								  16);
	// RLE4: 5 × 2 pixels over a 4-entry palette: a run, an absolute run, end of line, a run.
	const Bytes rle4 = bmpFile(5, 2, 4, 2, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF},
							   {0x03, 0x12, 0x00, 0x03, 0x30, 0x20, 0x00, 0x00, 0x05, 0x33, 0x00, 0x01}, 12);
	const struct
	{
		const char* name;
		const Bytes& file;
		s32 width, height;
	} cases[] = {{"sixteen", sixteen, 3, 2}, {"rle4", rle4, 5, 2}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.name);
		zadtest::TempDir dir;
		// The file is written to disk so that ImageMagick decodes the same bytes the loader reads.
		ASSERT_TRUE(zadtest::writeWholeFile(dir.file("f.bmp"), c.file));
		IImage* image = loadBmp(c.file);
		ASSERT_NE(nullptr, image);
		EXPECT_EQ(ECF_A1R5G5B5, image->getColorFormat());
		expectPixels(image, asFiveBitChannels(magickRGBA(dir.file("f.bmp"))), c.width, c.height, false);
		image->drop();
	}
}

TEST(BmpLoader, RunLengthDataWithoutEndCodeStopsAtItsEnd)
{
	// Row 0 (the bottom) is four pixels of index 1; row 1 has two of index 2, then nothing.
	const Bytes file = bmpFile(4, 2, 8, 1, {0x000000, 0x808080, 0xFFFFFF}, {0x04, 0x01, 0x02, 0x02}, 4);
	IImage* image = loadBmp(file);
	ASSERT_NE(nullptr, image);
	// The file's first row is the image's last, so image row 1 is grey 0x80, whose five bits are
	// 16. Image row 0 gets white at x 0 and 1 and nothing after, which leaves opaque black 0x8000
	// at x 2.
	EXPECT_EQ(0xFFFFu, word16(image, 1, 0));
	EXPECT_EQ(0x8000u, word16(image, 2, 0));
	EXPECT_EQ(0x8000u | (16 << 10) | (16 << 5) | 16, word16(image, 3, 1));
	image->drop();
}

TEST(BmpLoader, PaletteIndicesBeyondThePaletteAreBlack)
{
	// Two palette entries, indices 1 and 200.
	const Bytes file = bmpFile(2, 1, 8, 0, {0x000000, 0xFFFFFF}, {1, 200, 0, 0}, 4);
	IImage* image = loadBmp(file);
	ASSERT_NE(nullptr, image);
	EXPECT_EQ(0xFFFFu, word16(image, 0, 0));
	EXPECT_EQ(0x8000u, word16(image, 1, 0));
	image->drop();
}

TEST(BmpLoader, RunsDeltasAndShortDataStayInsideTheBuffers)
{
	// Each case only has to load. They cover a run of 255 in a two-pixel-wide picture, a delta of
	// (255, 255), and an absolute run of 255 with two data bytes. They also cover RLE4 runs and
	// deltas past the picture, a 64 × 64 32-bit picture that needs 16384 bytes but gets 16, and
	// data size fields too small or near 2^32.
	const struct
	{
		const char* name;
		Bytes file;
	} cases[] = {
		{"run past the end", bmpFile(2, 2, 8, 1, {0xFFFFFF}, {0xFF, 0x00, 0xFF, 0x00}, 4)},
		{"delta past the end", bmpFile(2, 2, 8, 1, {0xFFFFFF}, {0x00, 0x02, 0xFF, 0xFF, 0x02, 0x00}, 8)},
		{"absolute run past both ends", bmpFile(2, 2, 8, 1, {0xFFFFFF}, {0x00, 0xFF, 0x00, 0x00}, 4)},
		{"rle4 run past the end", bmpFile(3, 2, 4, 2, {0xFFFFFF}, {0xFF, 0x11, 0x00, 0xFE, 0x12}, 8)},
		{"rle4 delta past the end", bmpFile(3, 2, 4, 2, {0xFFFFFF}, {0x00, 0x02, 0xFF, 0x40}, 4)},
		{"data size field too small", bmpFile(4, 4, 24, 0, {}, Bytes(48, 0x40), 4)},
		{"file shorter than rows", bmpFile(64, 64, 32, 0, {}, Bytes(16, 0x40), 0)},
		{"data size field huge", bmpFile(2, 2, 24, 0, {}, Bytes(16, 0x40), 0xFFFFFFF0u)},
	};
	for (const auto& c : cases)
	{
		IImage* image = loadBmp(c.file);
		ASSERT_NE(nullptr, image) << c.name;
		image->drop();
	}
	// A short file's missing rows stay black; what it holds is used.
	IImage* image = loadBmp(cases[6].file);
	EXPECT_EQ(SColor(0x40, 0x40, 0x40, 0x40), image->getPixel(3, 63));
	EXPECT_EQ(SColor(0, 0, 0, 0), image->getPixel(0, 0));
	image->drop();
}

TEST(BmpLoader, RefusedFiles)
{
	// A valid 2 × 2 24-bit file apart from its first signature byte.
	Bytes notBmp = bmpFile(2, 2, 24, 0, {}, Bytes(16, 0), 16);
	notBmp[0] = 'X';
	const RefusedFile cases[] = {
		{"bit fields", bmpFile(2, 2, 16, 3, {}, Bytes(8, 0), 8), "Compression mode not supported."},
		{"two bits", bmpFile(2, 2, 2, 0, {}, Bytes(8, 0), 8), nullptr},
		{"huge", bmpFile(0x7FFFFFFF, 0x7FFFFFFF, 24, 0, {}, Bytes(8, 0), 8), "BMP image size is not supported"},
		{"negative width", bmpFile(-4, 2, 24, 0, {}, Bytes(8, 0), 8), "BMP image size is not supported"},
		{"rle on 24 bits", bmpFile(2, 2, 24, 1, {}, Bytes(8, 0), 8),
		 "BMP compression does not match its bits per pixel"},
		{"cut header", Bytes{'B', 'M', 0, 0}, "BMP file is shorter than its header"},
		{"not bmp", notBmp, nullptr},
	};
	for (const auto& c : cases)
		expectRefused(createImageLoaderBMP(), c.file, "test.bmp", c.message, c.name);
}

TEST(BmpLoader, RowsArePaddedToFourBytes)
{
	// Width 1 at 24 bits: 3 pixel bytes and one pad byte per row, the bottom row stored first.
	const Bytes file = bmpFile(1, 2, 24, 0, {}, {10, 20, 30, 0, 40, 50, 60, 0}, 8);
	IImage* image = loadBmp(file);
	ASSERT_NE(nullptr, image);
	EXPECT_EQ(SColor(255, 60, 50, 40), image->getPixel(0, 0));
	EXPECT_EQ(SColor(255, 30, 20, 10), image->getPixel(0, 1));
	image->drop();
}
