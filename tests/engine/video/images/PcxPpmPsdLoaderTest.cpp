// PCX, PBM/PGM/PPM and PSD loaders against ImageMagick's files and decoding, and hostile
// headers, runs and rows kept inside their buffers.
#include "CImageLoaderPCX.h"
#include "CImageLoaderPPM.h"
#include "CImageLoaderPSD.h"
#include "ImageTestSupport.h"

using namespace zad;
using namespace zad::video;
using namespace imagetest;

namespace
{
// Copies the characters into a byte vector with no terminating zero. A literal passed here becomes
// a std::string only up to its first zero byte, which is how text("8BPS\x00\x01") below gives four
// bytes.
Bytes text(const std::string& s)
{
	return Bytes(s.begin(), s.end());
}

// Builds a 128-byte header of zeros, sets only the fields written here, and appends data after it.
// Sizes are stored as width - 1 and height - 1, low byte first, so width 513 is written as 0x00,
// 0x02 and height 0x10000 as 0xFF, 0xFF. bytesPerLine also goes low byte first, at 66 and 67.
Bytes pcxFile(u8 manufacturer, u8 encoding, u8 bits, u32 width, u32 height, u8 planes, u16 bytesPerLine,
			  const Bytes& data)
{
	Bytes f(128, 0);
	f[0] = manufacturer;
	f[1] = 5;
	f[2] = encoding;
	f[3] = bits;
	f[8] = static_cast<u8>(width - 1);
	f[9] = static_cast<u8>((width - 1) >> 8);
	f[10] = static_cast<u8>(height - 1);
	f[11] = static_cast<u8>((height - 1) >> 8);
	f[65] = planes;
	f[66] = static_cast<u8>(bytesPerLine);
	f[67] = static_cast<u8>(bytesPerLine >> 8);
	f.insert(f.end(), data.begin(), data.end());
	return f;
}

// Writes the low `bytes` bytes of v, most significant first: v = 7 with bytes = 2 gives 0x00,
// 0x07, and a 16-bit value written with bytes = 4 gets two leading zeros.
void appendBE(Bytes& b, u32 v, int bytes)
{
	for (int i = bytes - 1; i >= 0; --i)
		b.push_back(static_cast<u8>(v >> (8 * i)));
}

// Lays out 26 bytes, all big-endian: the signature, a 2-byte version, six zero bytes, then
// channels (2), height (4), width (4), depth (2) and mode (2). The channel count therefore ends at
// offset 13, which the ImageMagick test reads.
Bytes psdHeader(u16 version, u16 channels, u32 height, u32 width, u16 depth, u16 mode)
{
	Bytes f = text("8BPS");
	appendBE(f, version, 2);
	f.insert(f.end(), 6, 0);
	appendBE(f, channels, 2);
	appendBE(f, height, 4);
	appendBE(f, width, 4);
	appendBE(f, depth, 2);
	appendBE(f, mode, 2);
	return f;
}

//! Header, three empty sections and the compression code.
Bytes psdFile(u16 channels, u32 height, u32 width, u16 compression, const Bytes& data)
{
	// Depth 8 and mode 3 are the pair the accepted files use, and the refused cases below change
	// one of them. The twelve zero bytes are three 4-byte lengths of zero, and the 2-byte
	// compression code sits just before the channel data.
	Bytes f = psdHeader(1, channels, height, width, 8, 3);
	f.insert(f.end(), 12, 0);
	appendBE(f, compression, 2);
	f.insert(f.end(), data.begin(), data.end());
	return f;
}
} // namespace

TEST(PcxLoader, ImageMagickPaletteFileMatchesImageMagickDecoding)
{
	if (!haveImageMagick())
		GTEST_SKIP() << "ImageMagick is not installed";
	zadtest::TempDir dir;
	ASSERT_TRUE(makeFixture(dir, "-alpha off -type Palette", "PCX:p.pcx"));
	const Bytes file = zadtest::readWholeFile(dir.file("p.pcx"));
	// Offsets 3 and 65 are the bits and planes fields that pcxFile fills too; these checks pin
	// that ImageMagick wrote one 8-bit plane.
	ASSERT_EQ(8, file[3]);
	ASSERT_EQ(1, file[65]) << "fixture has one plane";
	IImage* image = loadWith(createImageLoaderPCX(), file, "p.pcx");
	ASSERT_NE(nullptr, image);
	EXPECT_EQ(ECF_A1R5G5B5, image->getColorFormat());
	// The loaded image is 16-bit A1R5G5B5, so ImageMagick's 8-bit channels go through
	// asFiveBitChannels before the comparison.
	expectPixels(image, asFiveBitChannels(magickRGBA(dir.file("p.pcx"))), PictureWidth, PictureHeight, false);
	image->drop();
}

TEST(PcxLoader, TwentyFourBitRowsAreRedGreenBlueBytes)
{
	// 2 × 1 pixels, one plane of 24 bits, 8 bytes per line: a run of three 0x11, then raw bytes.
	const Bytes file = pcxFile(0x0A, 0, 24, 2, 1, 1, 8, {0xC3, 0x11, 0x22, 0x33, 0x44, 0x00, 0x00});
	// 0xC3 has its two top bits set, so its low six bits give the count 3 and the next byte 0x11
	// is repeated. 0x22, 0x33 and 0x44 are below 0xC0 and are copied as they are, and the two
	// zeros fill the line to 8 bytes. Pixel 0 is 0x11 three times; pixel 1 is 0x22, 0x33, 0x44.
	IImage* image = loadWith(createImageLoaderPCX(), file, "t.pcx");
	ASSERT_NE(nullptr, image) << "encoding 0 with the right manufacturer still loads";
	EXPECT_EQ(ECF_R8G8B8, image->getColorFormat());
	EXPECT_EQ(SColor(255, 0x11, 0x11, 0x11), image->getPixel(0, 0));
	EXPECT_EQ(SColor(255, 0x22, 0x33, 0x44), image->getPixel(1, 0));
	image->drop();
}

TEST(PcxLoader, RunsAndShortLinesStayInsideTheBuffers)
{
	// Each file's lengths disagree with its size. 0xFF is a run of 63 bytes, given twice, into a 2
	// × 2 image of 4 bytes. A 40-pixel line carries only 1 byte. A 24-bit 30 × 30 file stops after
	// a run byte with no value. Zero planes with zero bytes per line leave nothing to decode. Each
	// case only has to return an image.
	const struct
	{
		const char* name;
		Bytes file;
	} cases[] = {
		{"run past the decoded size", pcxFile(0x0A, 1, 8, 2, 2, 1, 2, {0xFF, 0x05, 0xFF, 0x05})},
		{"line shorter than the width", pcxFile(0x0A, 1, 8, 40, 3, 1, 1, {0xC3, 0x07})},
		{"input ends early", pcxFile(0x0A, 1, 24, 30, 30, 1, 90, {0xC2})},
		{"no line bytes", pcxFile(0x0A, 1, 8, 5, 5, 0, 0, {})},
	};
	for (const auto& c : cases)
	{
		IImage* image = loadWith(createImageLoaderPCX(), c.file, "h.pcx");
		ASSERT_NE(nullptr, image) << c.name;
		image->drop();
	}
}

TEST(PcxLoader, RefusedFiles)
{
	// For "huge once converted", 513 × 65536 gives 33,619,968 indices, and doubling that gives
	// 67,239,936 bytes, just over 64 MiB (67,108,864). With 0x0B as the manufacturer the file is
	// refused, while encoding 0 alone still loads in the 24-bit test. The cut header has 100
	// bytes, fewer than the 128 that pcxFile writes.
	const RefusedFile cases[] = {
		{"four bits", pcxFile(0x0A, 1, 4, 2, 2, 1, 2, Bytes(8, 0)), "Unsupported bits per pixel in PCX file."},
		{"neither mark", pcxFile(0x0B, 0, 8, 2, 2, 1, 2, Bytes(8, 0)), nullptr},
		{"huge", pcxFile(0x0A, 1, 24, 0xFFFF, 0xFFFF, 1, 0xFFFF, Bytes(8, 0)), "PCX image size is not supported"},
		// 32 MiB of palette indices, but 64 MiB and more as the 16-bit image they become.
		{"huge once converted", pcxFile(0x0A, 1, 8, 513, 0x10000, 1, 513, Bytes(8, 0)), "PCX image size is not supported"},
		{"cut header", Bytes(100, 0x0A), "PCX file is shorter than its header"},
	};
	for (const auto& c : cases)
		expectRefused(createImageLoaderPCX(), c.file, "r.pcx", c.message, c.name);
}

TEST(PpmLoader, ImageMagickFilesMatchImageMagickDecoding)
{
	if (!haveImageMagick())
		GTEST_SKIP() << "ImageMagick is not installed";
	// Byte 1 of each fixture is the digit after P: 1 to 3 for the plain text forms and 4 to 6 for
	// the raw ones. Greys and pixel maps load as A8R8G8B8, bitmaps as A1R5G5B5.
	const struct
	{
		const char* target;
		const char* options;
		char type;
		ECOLOR_FORMAT format;
	} cases[] = {
		{"plain.ppm", "-alpha off -compress none", '3', ECF_A8R8G8B8},
		{"raw.ppm", "-alpha off", '6', ECF_A8R8G8B8},
		{"plain.pgm", "-alpha off -compress none", '2', ECF_A8R8G8B8},
		{"raw.pgm", "-alpha off", '5', ECF_A8R8G8B8},
		{"plain.pbm", "-alpha off -compress none", '1', ECF_A1R5G5B5},
		{"raw.pbm", "-alpha off", '4', ECF_A1R5G5B5},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.target);
		zadtest::TempDir dir;
		ASSERT_TRUE(makeFixture(dir, c.options, c.target));
		const Bytes file = zadtest::readWholeFile(dir.file(c.target));
		ASSERT_EQ(c.type, file.at(1)) << "fixture kind";
		IImage* image = loadWith(createImageLoaderPPM(), file, c.target);
		ASSERT_NE(nullptr, image);
		EXPECT_EQ(c.format, image->getColorFormat());
		Bytes expected = magickRGBA(dir.file(c.target));
		// Subtracting from 255 turns ImageMagick's black 0 into 255, on red, green and blue only.
		// Index % 4 == 3 is the alpha byte and is left as it is.
		if (c.format == ECF_A1R5G5B5)
		{
			// Bitmaps load a set bit (black in the format) as white.
			for (size_t i = 0; i < expected.size(); ++i)
				if (i % 4 != 3)
					expected[i] = static_cast<unsigned char>(255 - expected[i]);
		}
		expectPixels(image, expected, PictureWidth, PictureHeight, true);
		image->drop();
	}
}

TEST(PpmLoader, TextTokensCommentsAndBinaryRasters)
{
	// A comment may follow a token with no space, as in 2#x, and the sample 300 comes out as 44,
	// its value less 256. A single white-space byte ends the header, so in the P6 case the line
	// feed, space and # after it form the first pixel: 10, 32, 35. In the P4 case a 9-pixel row
	// takes 2 bytes. The space 0x20 is 00100000, so pixels 0 and 1 are black and pixel 2, a set
	// bit, is white.
	const struct
	{
		const char* name;
		Bytes file;
		s32 width, height;
		std::vector<SColor> pixels;
	} cases[] = {
		{"plain bitmap", text("P1\n3 2\n1 0 1\n0 1 0\n"), 3, 2,
		 {SColor(255, 255, 255, 255), SColor(255, 0, 0, 0), SColor(255, 255, 255, 255), SColor(255, 0, 0, 0),
		  SColor(255, 255, 255, 255), SColor(255, 0, 0, 0)}},
		{"comments", text("P2 # grey\n2#x\n 1 # one row\n255\n7 #c\n 300\n"), 2, 1,
		 {SColor(255, 7, 7, 7), SColor(255, 44, 44, 44)}},
		{"raster starting with a line feed", text("P6\n2 1\n255\n\n #\x01\x02\x03"), 2, 1,
		 {SColor(255, 10, 32, 35), SColor(255, 1, 2, 3)}},
		{"bitmap raster starting with a space", text("P4\n9 1\n \x80 \x80 "), 9, 1,
		 {SColor(255, 0, 0, 0), SColor(255, 0, 0, 0), SColor(255, 255, 255, 255)}},
	};
	for (const auto& c : cases)
	{
		IImage* image = loadWith(createImageLoaderPPM(), c.file, "t.ppm");
		ASSERT_NE(nullptr, image) << c.name;
		EXPECT_EQ(c.width, image->getDimension().Width) << c.name;
		EXPECT_EQ(c.height, image->getDimension().Height) << c.name;
		// Pixel i is read at x = i % width and y = i / width, so each expected list runs row by
		// row, top row first.
		for (size_t i = 0; i < c.pixels.size(); ++i)
			EXPECT_EQ(c.pixels[i], image->getPixel(static_cast<u32>(i % c.width), static_cast<u32>(i / c.width)))
				<< c.name << " pixel " << i;
		image->drop();
	}
}

TEST(PpmLoader, PlainFilesFromNetpbmMatchTheirRawForm)
{
	// netpbm writes a plain bitmap's samples without separators ("0101") and ends the file
	// with a line feed; other writers stop right after the last sample.
	if (!zadtest::haveProgram("pnmtoplainpnm") || !zadtest::haveProgram("pbmmake"))
		GTEST_SKIP() << "netpbm is not installed";
	const struct
	{
		const char* name;
		const char* make;
		const char* plainMark;
	} cases[] = {
		{"bitmap", "pbmmake -gray 13 7", "0101010101010"},
		{"grey map", "pgmramp -diagonal 13 7", "0 14 28"},
		{"pixel map", "ppmpat -gingham2 13 7", nullptr},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.name);
		zadtest::TempDir dir;
		const std::string raw = dir.file("raw.pnm");
		const std::string plain = dir.file("plain.pnm");
		ASSERT_EQ(0, zadtest::runCommand(std::string(c.make) + " > " + raw + " 2>/dev/null"));
		ASSERT_EQ(0, zadtest::runCommand("pnmtoplainpnm " + raw + " > " + plain + " 2>/dev/null"));
		const Bytes rawFile = zadtest::readWholeFile(raw);
		Bytes plainFile = zadtest::readWholeFile(plain);
		// Raw kinds use the digits 4 to 6 after P and plain kinds use 1 to 3, so these checks pin
		// that the conversion changed the form.
		ASSERT_GE(rawFile.at(1), '4');
		ASSERT_LE(plainFile.at(1), '3');
		if (c.plainMark)
		{
			ASSERT_NE(std::string::npos, std::string(plainFile.begin(), plainFile.end()).find(c.plainMark));
		}
		ASSERT_EQ('\n', plainFile.back());

		IImage* expected = loadWith(createImageLoaderPPM(), rawFile, "raw.ppm");
		ASSERT_NE(nullptr, expected);
		// true must come first. The second pass strips trailing line feeds and spaces from
		// plainFile itself, so the reverse order would load the stripped file twice.
		for (const bool trailingNewline : {true, false})
		{
			SCOPED_TRACE(trailingNewline ? "as written" : "without the trailing white space");
			if (!trailingNewline)
				while (plainFile.back() == '\n' || plainFile.back() == ' ')
					plainFile.pop_back();
			IImage* image = loadWith(createImageLoaderPPM(), plainFile, "plain.ppm");
			ASSERT_NE(nullptr, image);
			EXPECT_EQ(expected->getColorFormat(), image->getColorFormat());
			ASSERT_EQ(expected->getDimension(), image->getDimension());
			// 13 × 7 is the size that all three make commands ask for.
			for (u32 y = 0; y < 7; ++y)
				for (u32 x = 0; x < 13; ++x)
					EXPECT_EQ(expected->getPixel(x, y), image->getPixel(x, y)) << x << "," << y;
			image->drop();
		}
		expected->drop();
	}
}

TEST(PpmLoader, RefusedFiles)
{
	// P6 4 × 4 needs 48 bytes and has 3. P3 40 × 40 needs 4800 samples and has 4. P4 64 × 64 needs
	// 64 rows of 8 bytes and has 4. P1 3 × 3 needs 9 digits and has 8. P2 3 × 2 needs 6 samples
	// and has 5. The eleven-byte file ends right after its header, and 99999999999 does not fit in
	// 32 bits.
	const RefusedFile cases[] = {
		{"sixteen-bit samples", text("P5\n1 1\n65535\n\x01\x02"), "PPM maximum value above 255 is not supported"},
		{"short raster", text("P6\n4 4\n255\nabc"), "PPM file is shorter than its pixels"},
		{"short text", text("P3\n40 40\n255\n1 2 3 4"), "PPM file is shorter than its pixels"},
		{"short bitmap", text("P4\n64 64\n\x01\x02\x03\x04"), "PPM file is shorter than its pixels"},
		{"plain bitmap one sample short", text("P1\n3 3\n01010101\n"), "PPM file is shorter than its pixels"},
		{"plain bitmap with a stray letter", text("P1\n3 3\n0101x0101\n"),
		 "PBM raster holds a character other than 0 and 1"},
		{"plain grey map one sample short", text("P2\n3 2\n255\n1 2 3 444 5\n"), "PPM file is shorter than its pixels"},
		{"huge", text("P6\n99999999999 99999999999\n255\n"), "PPM image size is not supported"},
		{"eleven bytes", text("P6\n1 1\n255\n"), nullptr},
		{"not a pixel map", text("P7\n1 1\n255\n\x01\x02\x03"), nullptr},
	};
	for (const auto& c : cases)
		expectRefused(createImageLoaderPPM(), c.file, "r.ppm", c.message, c.name);
}

TEST(PsdLoader, ImageMagickFilesLoadTheirChannels)
{
	if (!haveImageMagick())
		GTEST_SKIP() << "ImageMagick is not installed";
	const struct
	{
		const char* name;
		const char* options;
		u16 channels, compression;
	} cases[] = {
		{"rgb_raw", "-alpha off -compress None", 3, 0},
		{"rgb_rle", "-alpha off -compress RLE", 3, 1},
		{"rgba_raw", "-compress None", 4, 0},
		{"rgba_rle", "-compress RLE", 4, 1},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.name);
		zadtest::TempDir dir;
		const std::string target = std::string(c.name) + ".psd";
		ASSERT_TRUE(makeFixture(dir, c.options, target));
		const Bytes file = zadtest::readWholeFile(dir.file(target));
		// Offset 13 is the low byte of the big-endian channel count at 12 and 13. It follows the
		// 4-byte signature, the 2-byte version and six zero bytes.
		ASSERT_EQ(c.channels, file.at(13)) << "fixture channels";
		IImage* image = loadWith(createImageLoaderPSD(), file, target.c_str());
		ASSERT_NE(nullptr, image);
		EXPECT_EQ(ECF_A8R8G8B8, image->getColorFormat());
		if (c.channels == 3)
		{
			// Opaque: the alpha bits no channel writes start at 255.
			Bytes expected = magickRGBA(dir.file(target));
			expectPixels(image, expected, PictureWidth, PictureHeight, true);
		}
		else
		{
			// ImageMagick writes the picture's samples unchanged, but its own reading mixes
			// transparent colours: the picture itself is the reference. Raw files give only
			// their colour channels; their alpha stays opaque.
			Bytes expected = picture();
			if (c.compression == 0)
				for (size_t i = 3; i < expected.size(); i += 4)
					expected[i] = 255;
			expectPixels(image, expected, PictureWidth, PictureHeight, true);
		}
		image->drop();
	}
}

TEST(PsdLoader, RunLengthRowsLongerThanTheWidthAreCut)
{
	// 2 × 2, three channels: every row claims a run of 100 bytes and a literal of 4.
	Bytes data;
	// There is one 2-byte count per row per channel, 2 rows × 3 channels, and each count is 7, the
	// size of the row written below.
	for (int row = 0; row < 6; ++row)
		appendBE(data, 7, 2);
	// Read as a signed byte, 0x9D is -99, a run of 1 + 99 = 100 copies of v, and 0x03 is a literal
	// of the next 4 bytes. Only the first 2 bytes of each row fit the width, so each row gives v,
	// v.
	for (int row = 0; row < 6; ++row)
	{
		const u8 v = static_cast<u8>(row * 10);
		const u8 bytes[] = {0x9D, v, 0x03, 1, 2, 3, 4};
		data.insert(data.end(), bytes, bytes + sizeof(bytes));
	}
	IImage* image = loadWith(createImageLoaderPSD(), psdFile(3, 2, 2, 1, data), "l.psd");
	ASSERT_NE(nullptr, image);
	// Rows are stored channel by channel: rows 0 and 1 are red, 2 and 3 green, 4 and 5 blue, with
	// v = row × 10. Pixel (1, 0) therefore takes rows 0, 2 and 4, and pixel (0, 1) takes rows 1, 3
	// and 5.
	EXPECT_EQ(SColor(255, 0, 20, 40), image->getPixel(1, 0));
	EXPECT_EQ(SColor(255, 10, 30, 50), image->getPixel(0, 1));
	image->drop();
}

TEST(PsdLoader, RefusedFiles)
{
	// After the 26-byte header comes a 4-byte length of zero, then 0xFFFFFFF0 as the next
	// section's length, which reaches past the end of the file.
	Bytes hugeSection = psdHeader(1, 3, 2, 2, 8, 3);
	appendBE(hugeSection, 0, 4);
	appendBE(hugeSection, 0xFFFFFFF0u, 4);
	// 65535 channels × 2048 rows need 268,431,360 bytes of 2-byte row counts, against 64 bytes of
	// data.
	Bytes hugeCounts = psdFile(65535, 2048, 2048, 1, Bytes(64, 0));
	// Three rows claim 0x7FFF = 32767 bytes and three claim 1, but only one data byte follows the
	// six counts.
	Bytes countsBeyondData = psdFile(3, 2, 2, 1, {0x7F, 0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0, 1, 0, 1, 0, 1, 1});
	// The cut header stops at the literal's zero byte and keeps four bytes. The "not psd" file
	// differs from the signature in its last letter and is longer than the 26-byte header.
	const RefusedFile cases[] = {
		{"version 2", psdHeader(2, 3, 2, 2, 8, 3), "Unsupported PSD file version"},
		{"cmyk", psdHeader(1, 4, 2, 2, 8, 4), "Unsupported PSD color mode or depth.\n"},
		{"sixteen bits", psdHeader(1, 3, 2, 2, 16, 3), "Unsupported PSD color mode or depth.\n"},
		{"section past the end", hugeSection, "Error seeking file pos to layer and mask.\n"},
		{"no sections", psdHeader(1, 3, 2, 2, 8, 3), "Error seeking file pos to image resources.\n"},
		{"zip compression", psdFile(3, 2, 2, 2, Bytes(12, 0)), "Unsupported psd compression mode.\n"},
		{"huge", psdFile(3, 0x10000, 0x10000, 0, Bytes(12, 0)), "PSD image size is not supported"},
		{"counts past the end", hugeCounts, "Error reading rle rows\n"},
		{"rows past the end", countsBeyondData, "Error reading rle rows\n"},
		{"cut header", text("8BPS\x00\x01"), "PSD file is shorter than its header"},
		{"not psd", text("8BPX and more than twenty-six bytes"), nullptr},
	};
	for (const auto& c : cases)
		expectRefused(createImageLoaderPSD(), c.file, "r.psd", c.message, c.name);
}

TEST(PsdLoader, ShortRawChannelsLogAndKeepWhatWasRead)
{
	videotest::RecordingLogger logger;
	// 2 × 1 pixels of 3 raw channels need 6 bytes, and the file has only 9 and 8, which fill the
	// red channel. Green and blue of pixel (0, 0) stay 0.
	IImage* image = loadWith(createImageLoaderPSD(), psdFile(3, 1, 2, 0, {9, 8}), "s.psd");
	ASSERT_NE(nullptr, image);
	EXPECT_EQ(SColor(255, 9, 0, 0), image->getPixel(0, 0));
	EXPECT_TRUE(logger.contains("Error reading color channel\n"));
	image->drop();
}

TEST(OtherLoaders, NameAndContentTests)
{
	IImageLoader* pcx = createImageLoaderPCX();
	IImageLoader* ppm = createImageLoaderPPM();
	IImageLoader* psd = createImageLoaderPSD();
	// Case is handled differently per loader: a.PCX and a.PSD pass but a.PPM does not.
	EXPECT_TRUE(pcx->isALoadableFileExtension("a.PCX"));
	EXPECT_TRUE(ppm->isALoadableFileExtension("a.pgm"));
	EXPECT_TRUE(ppm->isALoadableFileExtension("a.pbm"));
	EXPECT_FALSE(ppm->isALoadableFileExtension("a.PPM"));
	EXPECT_TRUE(psd->isALoadableFileExtension("a.PSD"));
	const struct
	{
		IImageLoader* loader;
		Bytes content;
		bool accepted;
	} cases[] = {
		{pcx, {0x0A, 0}, true}, {pcx, {0x0B}, false},       {ppm, text("P4"), true},
		{ppm, text("P7"), false}, {psd, text("8BPS"), true}, {psd, text("8BP"), false},
	};
	for (const auto& c : cases)
	{
		// Only the leading bytes decide here: 0x0A then 0 passes for PCX, P4 passes where P7 does
		// not, and three letters of the PSD signature are not enough.
		io::IReadFile* file = memoryFile(c.content, "x");
		EXPECT_EQ(c.accepted, c.loader->isALoadableFileFormat(file));
		file->drop();
	}
	// A TGA of type 2 is not a PSD.
	io::IReadFile* tga = memoryFile(Bytes{0, 0, 2, 0, 0, 0, 0, 0}, "x");
	EXPECT_FALSE(psd->isALoadableFileFormat(tga));
	// A null file is refused rather than read.
	EXPECT_FALSE(psd->isALoadableFileFormat(nullptr));
	tga->drop();
	pcx->drop();
	ppm->drop();
	psd->drop();
}
