// Image writers: what they write reads back in ImageMagick with the same pixels; exact bytes of
// small files; refused formats write nothing. Also the driver's built-in loaders and writers.
#include "CFileSystem.h"
#include "CImage.h"
#include "CImageWriterBMP.h"
#include "CImageWriterPCX.h"
#include "CImageWriterPNG.h"
#include "CImageWriterPPM.h"
#include "CImageWriterPSD.h"
#include "CImageWriterTGA.h"
#include "CNullDriver.h"
#include "ImageTestSupport.h"

#include <cstdio>

using namespace zad;
using namespace zad::video;
using namespace imagetest;

namespace
{
typedef core::dimension2d<s32> Size;

//! The test picture in the format, each pixel set through setPixel.
CImage* pictureImage(ECOLOR_FORMAT format)
{
	// Each pixel goes through setPixel, so the format's own packing, such as five-bit channels,
	// applies before anything is written.
	const Bytes rgba = picture();
	CImage* image = new CImage(format, Size(PictureWidth, PictureHeight));
	for (s32 y = 0; y < PictureHeight; ++y)
		for (s32 x = 0; x < PictureWidth; ++x)
		{
			const unsigned char* p = &rgba[(y * PictureWidth + x) * 4];
			image->setPixel(x, y, SColor(p[3], p[0], p[1], p[2]));
		}
	return image;
}

// Which 8-bit value a 16-bit channel is expected to become in the file: 31 is 255 as read, 248 as
// shifted.
enum EWidening
{
	//! As getPixel reads the image.
	AS_READ,
	//! 5- and 6-bit channels shifted left, low bits 0.
	SHIFTED,
};

//! RGBA rows of the image as a writer puts them in its file.
Bytes expectedRows(IImage* image, EWidening widening)
{
	Bytes rgba;
	const u8* data = static_cast<const u8*>(image->lock());
	for (s32 y = 0; y < image->getDimension().Height; ++y)
		for (s32 x = 0; x < image->getDimension().Width; ++x)
		{
			SColor c = image->getPixel(x, y);
			// SHIFTED only changes 16-bit formats; for them the raw word is decoded directly
			// instead of using getPixel.
			if (widening == SHIFTED && image->getBytesPerPixel() == 2)
			{
				const u8* p = data + y * image->getPitch() + x * 2;
				const u32 w = p[0] | (p[1] << 8);
				// A1R5G5B5 keeps the alpha getPixel reports; R5G6B5 is opaque and its six-bit
				// green shifts by 2.
				if (image->getColorFormat() == ECF_A1R5G5B5)
					c = SColor(c.getAlpha(), ((w >> 10) & 31) << 3, ((w >> 5) & 31) << 3, (w & 31) << 3);
				else
					c = SColor(255, ((w >> 11) & 31) << 3, ((w >> 5) & 63) << 2, (w & 31) << 3);
			}
			rgba.push_back(static_cast<unsigned char>(c.getRed()));
			rgba.push_back(static_cast<unsigned char>(c.getGreen()));
			rgba.push_back(static_cast<unsigned char>(c.getBlue()));
			rgba.push_back(static_cast<unsigned char>(c.getAlpha()));
		}
	return rgba;
}

//! An image with the bytes of the file's RGBA rows, so that expectPixels can compare them.
CImage* rowsAsImage(const Bytes& rgba, s32 width, s32 height)
{
	// Stored as A8R8G8B8 so that getPixel returns the decoded bytes unchanged for expectPixels.
	CImage* image = new CImage(ECF_A8R8G8B8, Size(width, height));
	for (s32 i = 0; i < width * height; ++i)
		image->setPixel(i % width, i / width, SColor(rgba[i * 4 + 3], rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2]));
	return image;
}

// Drops the writer and returns whatever reached the file, even when writeImage failed.
Bytes write(IImageWriter* writer, IImage* image, bool* written = nullptr)
{
	MemoryWriteFile file;
	const bool ok = writer->writeImage(&file, image, 0);
	if (written)
		*written = ok;
	writer->drop();
	return file.Data;
}
} // namespace

TEST(ImageWriter, WrittenFilesReadBackInImageMagick)
{
	if (!haveImageMagick())
		GTEST_SKIP() << "ImageMagick is not installed";
	const struct
	{
		const char* name;
		IImageWriter* (*create)();
		const char* extension;
		ECOLOR_FORMAT format;
		EWidening widening;
		bool alpha;
		// Channels may differ by this much: in tga_565 ImageMagick widens 31 to 255 while SHIFTED
		// expects 248, a difference of 7.
		s32 tolerance;
	} cases[] = {
		{"bmp_1555", createImageWriterBMP, ".bmp", ECF_A1R5G5B5, SHIFTED, false, 0},
		{"bmp_565", createImageWriterBMP, ".bmp", ECF_R5G6B5, SHIFTED, false, 0},
		{"bmp_rgb", createImageWriterBMP, ".bmp", ECF_R8G8B8, AS_READ, false, 0},
		{"bmp_argb", createImageWriterBMP, ".bmp", ECF_A8R8G8B8, AS_READ, false, 0},
		{"png_1555", createImageWriterPNG, ".png", ECF_A1R5G5B5, AS_READ, true, 0},
		{"png_565", createImageWriterPNG, ".png", ECF_R5G6B5, SHIFTED, false, 0},
		{"png_rgb", createImageWriterPNG, ".png", ECF_R8G8B8, AS_READ, false, 0},
		{"png_argb", createImageWriterPNG, ".png", ECF_A8R8G8B8, AS_READ, true, 0},
		// ImageMagick scales five-bit channels by rounding, the images by replication.
		{"tga_1555", createImageWriterTGA, ".tga", ECF_A1R5G5B5, AS_READ, true, 1},
		{"tga_565", createImageWriterTGA, ".tga", ECF_R5G6B5, SHIFTED, false, 7},
		{"tga_rgb", createImageWriterTGA, ".tga", ECF_R8G8B8, AS_READ, false, 0},
		{"tga_argb", createImageWriterTGA, ".tga", ECF_A8R8G8B8, AS_READ, true, 0},
		{"ppm_1555", createImageWriterPPM, ".ppm", ECF_A1R5G5B5, AS_READ, false, 0},
		{"ppm_argb", createImageWriterPPM, ".ppm", ECF_A8R8G8B8, AS_READ, false, 0},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.name);
		CImage* image = pictureImage(c.format);
		bool written = false;
		const Bytes file = write(c.create(), image, &written);
		ASSERT_TRUE(written);
		zadtest::TempDir dir;
		const std::string path = dir.file(std::string("out") + c.extension);
		ASSERT_TRUE(zadtest::writeWholeFile(path, file));
		const Bytes decoded = magickRGBA(path);
		// A failed or missing decode gives an empty vector, caught here before rows are wrapped.
		ASSERT_EQ(static_cast<size_t>(PictureWidth * PictureHeight * 4), decoded.size());
		CImage* fromFile = rowsAsImage(decoded, PictureWidth, PictureHeight);
		expectPixels(fromFile, expectedRows(image, c.widening), PictureWidth, PictureHeight, c.alpha, c.tolerance);
		fromFile->drop();
		image->drop();
	}
}

TEST(ImageWriter, OnePixelFilesHaveTheirExactBytes)
{
	u8 pixel[3] = {10, 20, 30};
	// 54 header bytes plus one row of 3 BGR bytes padded to 4 make 58; byte 2 holds the file size,
	// 10 the data offset, 28 the bits per pixel and 34 the data size.
	CImage image(ECF_R8G8B8, Size(1, 1), pixel, false, true);

	const Bytes bmp = write(createImageWriterBMP(), &image);
	ASSERT_EQ(58u, bmp.size());
	EXPECT_EQ('B', bmp[0]);
	EXPECT_EQ(58, bmp[2]);
	EXPECT_EQ(54, bmp[10]);
	EXPECT_EQ(24, bmp[28]);
	EXPECT_EQ(4, bmp[34]);
	EXPECT_EQ((Bytes{30, 20, 10, 0}), Bytes(bmp.begin() + 54, bmp.end()));

	// An 18-byte header, 3 pixel bytes and a 26-byte footer make 47; type 2 is uncompressed true
	// colour and descriptor 0x20 sets top-left origin.
	const Bytes tga = write(createImageWriterTGA(), &image);
	ASSERT_EQ(47u, tga.size());
	EXPECT_EQ(2, tga[2]);
	EXPECT_EQ(24, tga[16]);
	EXPECT_EQ(0x20, tga[17]);
	EXPECT_EQ((Bytes{30, 20, 10}), Bytes(tga.begin() + 18, tga.begin() + 21));
	// The footer signature starts 8 bytes into the footer and ends with a 0 at byte 46.
	EXPECT_EQ("TRUEVISION-XFILE.", std::string(reinterpret_cast<const char*>(&tga[29])));
	EXPECT_EQ(0, tga[46]);

	const Bytes ppm = write(createImageWriterPPM(), &image);
	// ASCII PPM writes each channel as three digits and two spaces after each pixel.
	EXPECT_EQ("P3\n1 1\n255\n010 020 030  ", std::string(ppm.begin(), ppm.end()));
}

TEST(ImageWriter, SixteenBitPixelsAreWidenedByShifting)
{
	u8 white[2] = {0xFF, 0xFF};
	CImage image(ECF_R5G6B5, Size(1, 1), white, false, true);
	const Bytes bmp = write(createImageWriterBMP(), &image);
	// BMP gets 31 << 3 and 63 << 2 per channel, with one pad byte.
	EXPECT_EQ((Bytes{248, 252, 248, 0}), Bytes(bmp.begin() + 54, bmp.end()));
	const Bytes tga = write(createImageWriterTGA(), &image);
	// TGA keeps the raw 16-bit word; descriptor 0x21 adds one alpha bit to top-left origin.
	EXPECT_EQ((Bytes{0xFF, 0xFF}), Bytes(tga.begin() + 18, tga.begin() + 20));
	EXPECT_EQ(16, tga[16]);
	EXPECT_EQ(0x21, tga[17]);
}

TEST(ImageWriter, PpmBreaksTheLineAfterEveryFifthPixel)
{
	CImage image(ECF_A8R8G8B8, Size(3, 2));
	image.fill(SColor(255, 1, 2, 3));
	const Bytes ppm = write(createImageWriterPPM(), &image);
	const std::string entry = "001 002 003";
	// Six pixels: a newline replaces the spaces after the fifth entry, and the sixth ends with two
	// spaces.
	EXPECT_EQ("P3\n3 2\n255\n" + entry + "  " + entry + "  " + entry + "  " + entry + "  " + entry + "\n" + entry +
				  "  ",
			  std::string(ppm.begin(), ppm.end()));
}

TEST(ImageWriter, FormatsWithoutAConversionAreRefusedBeforeWriting)
{
	// A8 and R8G8B8A8 are refused by all three writers: writeImage returns false and the file
	// stays empty.
	CImage alphaOnly(ECF_A8, Size(4, 4));
	CImage rgba(ECF_R8G8B8A8, Size(4, 4));
	for (IImage* image : {static_cast<IImage*>(&alphaOnly), static_cast<IImage*>(&rgba)})
		for (IImageWriter* (*create)() : {createImageWriterBMP, createImageWriterTGA, createImageWriterPNG})
		{
			bool written = true;
			EXPECT_TRUE(write(create(), image, &written).empty());
			EXPECT_FALSE(written);
		}
}

TEST(ImageWriter, ShortWritesReportFailure)
{
	CImage* image = pictureImage(ECF_A8R8G8B8);
	// Every limit cuts each writer's file short of the 7 × 5 picture, so each write must return
	// false.
	const size_t limits[] = {0, 10, 60, 120};
	for (IImageWriter* (*create)() : {createImageWriterBMP, createImageWriterTGA, createImageWriterPNG,
									  createImageWriterPPM})
		for (size_t limit : limits)
		{
			MemoryWriteFile file(limit);
			IImageWriter* writer = create();
			videotest::RecordingLogger logger;
			EXPECT_FALSE(writer->writeImage(&file, image, 0)) << limit;
			writer->drop();
		}
	image->drop();
}

TEST(ImageWriter, PcxAndPsdWritersOnlyWarn)
{
	CImage image(ECF_A8R8G8B8, Size(2, 2));
	const struct
	{
		IImageWriter* (*create)();
		const char* name;
		const char* message;
	} cases[] = {
		{createImageWriterPCX, "x.pcx", "PCX writer not yet implemented. Image not written."},
		{createImageWriterPSD, "x.PSD", "PSD writer not yet implemented. Image not written."},
	};
	for (const auto& c : cases)
	{
		videotest::RecordingLogger logger;
		IImageWriter* writer = c.create();
		// These writers still accept their extension, in either case, but write nothing and log a
		// warning.
		EXPECT_TRUE(writer->isAWriteableFileExtension(c.name));
		bool written = true;
		EXPECT_TRUE(write(writer, &image, &written).empty());
		EXPECT_FALSE(written);
		EXPECT_TRUE(logger.contains(c.message));
		EXPECT_EQ(ELL_WARNING, logger.Levels.back());
	}
	IImageWriter* bmp = createImageWriterBMP();
	// Extension matching ignores case.
	EXPECT_TRUE(bmp->isAWriteableFileExtension("a.BMP"));
	EXPECT_FALSE(bmp->isAWriteableFileExtension("a.png"));
	bmp->drop();
}

TEST(ImageWriter, DriverWritesAndLoadsThroughItsBuiltInTables)
{
	zadtest::TempDir dir;
	// The written names are relative; the later read of dir.file("a.png") relies on them landing
	// in the temporary folder.
	videotest::AppPathScope folder(dir.path());
	io::CFileSystem* fs = new io::CFileSystem();
	IVideoDriver* driver = createNullDriver(fs, Size(320, 480));
	CImage* image = pictureImage(ECF_A8R8G8B8);
	const char* names[] = {"a.bmp", "a.tga", "a.png", "a.ppm"};
	for (const char* name : names)
	{
		SCOPED_TRACE(name);
		ASSERT_TRUE(driver->writeImageToFile(image, name));
		IImage* loaded = driver->createImageFromFile(name);
		ASSERT_NE(nullptr, loaded);
		// Alpha is compared only when the loaded image keeps it and the file is not PPM, which
		// stores no alpha.
		const bool alpha = loaded->getColorFormat() == ECF_A8R8G8B8 && std::string(name) != "a.ppm";
		expectPixels(loaded, expectedRows(image, AS_READ), PictureWidth, PictureHeight, alpha);
		loaded->drop();
	}
	// Found by content when the name says nothing.
	const std::string unnamed = dir.file("picture.data");
	// PNG bytes under a name with no known extension must be recognised by their content.
	ASSERT_TRUE(zadtest::writeWholeFile(unnamed, zadtest::readWholeFile(dir.file("a.png"))));
	IImage* loaded = driver->createImageFromFile("picture.data");
	ASSERT_NE(nullptr, loaded);
	EXPECT_EQ(ECF_A8R8G8B8, loaded->getColorFormat());
	loaded->drop();
	{
		videotest::RecordingLogger logger;
		// The driver's PCX writer fails with the same warning as when it is called directly.
		EXPECT_FALSE(driver->writeImageToFile(image, "a.pcx"));
		EXPECT_TRUE(logger.contains("PCX writer not yet implemented. Image not written."));
	}
	image->drop();
	driver->drop();
	fs->drop();
}
