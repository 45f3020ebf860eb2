// The null driver's image factories (from a size, from caller memory, converted copies, parts) and
// images loaded through its loader tables from files made by ImageMagick.
#include "CFileSystem.h"
#include "CNullDriver.h"
#include "images/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zad;
using namespace zad::video;
using imagetest::Bytes;

namespace
{
class NullDriverImages : public ::testing::Test
{
protected:
	NullDriverImages()
		: Folder(Dir.path()), FileSystem(new io::CFileSystem()),
		  Driver(createNullDriver(FileSystem, core::dimension2d<s32>(320, 480)))
	{
	}
	~NullDriverImages() override
	{
		Driver->drop();
		FileSystem->drop();
	}

	zadtest::TempDir Dir;
	videotest::AppPathScope Folder;
	io::CFileSystem* FileSystem;
	IVideoDriver* Driver;
};

typedef core::dimension2d<s32> Size;

Bytes pixelBytes(IImage* image)
{
	const u8* data = static_cast<const u8*>(image->lock());
	Bytes bytes(data, data + image->getImageDataSizeInBytes());
	image->unlock();
	return bytes;
}

//! A 4 × 3 image of the format whose every byte is distinct and non-zero.
IImage* numberedImage(IVideoDriver* driver, ECOLOR_FORMAT format)
{
	IImage* image = driver->createImage(format, Size(4, 3));
	u8* data = static_cast<u8*>(image->lock());
	for (u32 i = 0; i < image->getImageDataSizeInBytes(); ++i)
		data[i] = static_cast<u8>(i + 1);
	image->unlock();
	return image;
}
} // namespace

TEST_F(NullDriverImages, SizeFactoryGivesAWholeBufferInTheFormat)
{
	const struct
	{
		ECOLOR_FORMAT format;
		u32 bytesPerPixel;
		SColor allBitsSet; // what getPixel reads where every byte is 0xFF
	} cases[] = {
		{ECF_A1R5G5B5, 2, SColor(255, 255, 255, 255)},
		{ECF_R5G6B5, 2, SColor(255, 248, 252, 248)}, // widened by shifting
		{ECF_R8G8B8, 3, SColor(255, 255, 255, 255)},
		{ECF_A8R8G8B8, 4, SColor(255, 255, 255, 255)},
		{ECF_R8G8B8A8, 4, SColor(0, 0, 0, 0)}, // no pixel access for this format
		{ECF_A8, 1, SColor(255, 0, 0, 0)},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(static_cast<int>(c.format));
		IImage* image = Driver->createImage(c.format, Size(5, 3));
		ASSERT_NE(nullptr, image);
		EXPECT_EQ(1, image->getReferenceCount());
		EXPECT_EQ(c.format, image->getColorFormat());
		EXPECT_EQ(Size(5, 3), image->getDimension());
		EXPECT_EQ(c.bytesPerPixel, image->getBytesPerPixel());
		EXPECT_EQ(5 * c.bytesPerPixel, image->getPitch());
		EXPECT_EQ(15 * c.bytesPerPixel, image->getImageDataSizeInBytes());
		// The whole buffer is the image's own: writing all of it is in bounds.
		std::memset(image->lock(), 0xFF, image->getImageDataSizeInBytes());
		image->unlock();
		EXPECT_EQ(c.allBitsSet.toARGB(), image->getPixel(4, 2).toARGB());
		image->drop();
	}
	// Sizes no buffer may have give an empty image rather than a failed allocation.
	for (const Size& refused : {Size(-3, 4), Size(4, -1), Size(0x7FFFFFFF, 0x7FFFFFFF)})
	{
		IImage* image = Driver->createImage(ECF_A8R8G8B8, refused);
		ASSERT_NE(nullptr, image);
		EXPECT_EQ(Size(0, 0), image->getDimension());
		EXPECT_EQ(0u, image->getImageDataSizeInBytes());
		image->drop();
	}
}

TEST_F(NullDriverImages, DataFactoryCopiesOrAdoptsTheCallersMemory)
{
	u32 words[4] = {0xFF102030, 0x80405060, 0x00708090, 0xFFA0B0C0};

	// A copy: later changes to the caller's memory do not reach the image.
	IImage* copy = Driver->createImageFromData(ECF_A8R8G8B8, Size(2, 2), words, false, true);
	ASSERT_NE(nullptr, copy);
	EXPECT_NE(static_cast<void*>(words), copy->lock());
	words[1] = 0;
	EXPECT_EQ(0x80405060u, copy->getPixel(1, 0).toARGB());
	EXPECT_EQ(0xFFA0B0C0u, copy->getPixel(1, 1).toARGB());
	copy->drop();

	// Adopted without deleting: the image reads and writes the caller's words.
	IImage* view = Driver->createImageFromData(ECF_A8R8G8B8, Size(2, 2), words, true, false);
	ASSERT_NE(nullptr, view);
	EXPECT_EQ(static_cast<void*>(words), view->lock());
	view->setPixel(0, 1, SColor::fromARGB(0xFF010203));
	EXPECT_EQ(0xFF010203u, words[2]);
	view->drop();
	EXPECT_EQ(0xFFA0B0C0u, words[3]);

	// Adopted with deleting: the image frees the block (the leak checker sees it otherwise).
	u8* owned = new u8[6]{1, 2, 3, 4, 5, 6};
	IImage* rgb = Driver->createImageFromData(ECF_R8G8B8, Size(2, 1), owned, true, true);
	ASSERT_NE(nullptr, rgb);
	EXPECT_EQ(static_cast<void*>(owned), rgb->lock());
	EXPECT_EQ(SColor(255, 4, 5, 6).toARGB(), rgb->getPixel(1, 0).toARGB());
	rgb->drop();
}

TEST_F(NullDriverImages, ConvertedCopyFollowsTheBlitterConversions)
{
	const u32 argb[4] = {0xFF102030, 0x80FF8040, 0x00FFFFFF, 0xFF000000};
	IImage* source32 = Driver->createImageFromData(ECF_A8R8G8B8, Size(2, 2), const_cast<u32*>(argb), false, true);
	const u16 a1r5g5b5[4] = {0x8886, 0x7FFF, 0x8000, 0x0421};
	IImage* source16 = Driver->createImageFromData(ECF_A1R5G5B5, Size(2, 2), const_cast<u16*>(a1r5g5b5), false, true);
	const u16 r5g6b5[4] = {0xFFFF, 0x1234, 0x5678, 0x9ABC};
	IImage* source565 = Driver->createImageFromData(ECF_R5G6B5, Size(2, 2), const_cast<u16*>(r5g6b5), false, true);

	const struct
	{
		const char* name;
		IImage* source;
		ECOLOR_FORMAT format;
		std::vector<u32> expected; // getPixel of the copy, row by row
	} cases[] = {
		{"same format", source32, ECF_A8R8G8B8, {0xFF102030, 0x80FF8040, 0x00FFFFFF, 0xFF000000}},
		// Premultiplied by alpha, then narrowed; bit 15 from alpha 128 and up.
		{"32 to 16", source32, ECF_A1R5G5B5, {0xFF102131, 0xFF844221, 0x00000000, 0xFF000000}},
		// Widened by replication; alpha from bit 15.
		{"16 to 32", source16, ECF_A8R8G8B8, {0xFF102131, 0x00FFFFFF, 0xFF000000, 0x00080808}},
		// No blit function for these pairs: the copy keeps its size and its bytes stay zero.
		{"16 to 24", source16, ECF_R8G8B8, {0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000}},
		{"565 to 32", source565, ECF_A8R8G8B8, {0, 0, 0, 0}},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.name);
		IImage* copy = Driver->createImage(c.format, c.source);
		ASSERT_NE(nullptr, copy);
		EXPECT_EQ(1, copy->getReferenceCount());
		EXPECT_EQ(c.format, copy->getColorFormat());
		EXPECT_EQ(Size(2, 2), copy->getDimension());
		for (u32 i = 0; i < 4; ++i)
			EXPECT_EQ(c.expected[i], copy->getPixel(i % 2, i / 2).toARGB()) << "pixel " << i;
		copy->drop();
	}
	EXPECT_EQ(1, source32->getReferenceCount());
	EXPECT_EQ(nullptr, Driver->createImage(ECF_A8R8G8B8, static_cast<IImage*>(nullptr)));
	source32->drop();
	source16->drop();
	source565->drop();
}

TEST_F(NullDriverImages, PartCopyKeepsPlacesAndClipsToTheSource)
{
	const struct
	{
		const char* name;
		core::position2d<s32> position;
		Size size;
	} parts[] = {
		{"inside", {1, 1}, {2, 2}},
		{"whole", {0, 0}, {4, 3}},
		{"past right and bottom", {2, 1}, {4, 4}},
		{"before left and top", {-1, -2}, {3, 4}},
		{"around the source", {-1, -1}, {6, 5}},
		{"wholly outside", {5, 0}, {2, 2}},
	};
	for (ECOLOR_FORMAT format : {ECF_A1R5G5B5, ECF_R8G8B8, ECF_A8R8G8B8})
	{
		IImage* source = numberedImage(Driver, format);
		const Bytes sourceBytes = pixelBytes(source);
		const u32 bpp = source->getBytesPerPixel();
		for (const auto& p : parts)
		{
			SCOPED_TRACE(std::string(p.name) + " of format " + std::to_string(format));
			IImage* part = Driver->createImage(source, p.position, p.size);
			ASSERT_NE(nullptr, part);
			EXPECT_EQ(format, part->getColorFormat());
			ASSERT_EQ(p.size, part->getDimension());
			const Bytes got = pixelBytes(part);
			// Each pixel is the source's pixel at position + (x, y), or zero where that is outside.
			for (s32 y = 0; y < p.size.Height; ++y)
				for (s32 x = 0; x < p.size.Width; ++x)
				{
					const s32 sx = p.position.X + x;
					const s32 sy = p.position.Y + y;
					const bool inside = sx >= 0 && sy >= 0 && sx < 4 && sy < 3;
					for (u32 b = 0; b < bpp; ++b)
					{
						const u8 expected = inside ? sourceBytes[(sy * 4 + sx) * bpp + b] : 0;
						ASSERT_EQ(expected, got[(y * p.size.Width + x) * bpp + b])
							<< "pixel (" << x << ", " << y << ") byte " << b;
					}
				}
			part->drop();
		}
		IImage* empty = Driver->createImage(source, core::position2d<s32>(0, 0), Size(-2, 2));
		ASSERT_NE(nullptr, empty);
		EXPECT_EQ(Size(0, 0), empty->getDimension());
		empty->drop();
		source->drop();
	}
	EXPECT_EQ(nullptr, Driver->createImage(nullptr, core::position2d<s32>(0, 0), Size(2, 2)));
}

TEST_F(NullDriverImages, SizedTextureIsMadeFromAFreshImage)
{
	// The texture manager asks the driver for an image of the texture's size and format.
	class RecordingDriver : public CNullDriver
	{
	public:
		explicit RecordingDriver(io::IFileSystem* fs) : CNullDriver(fs, Size(320, 480)) {}
		ITexture* createDeviceDependentTexture(IImage* image, const c8* name) override
		{
			Format = image->getColorFormat();
			Dimension = image->getDimension();
			return new videotest::FakeTexture(name);
		}
		ECOLOR_FORMAT Format = ECF_UNKNOWN;
		Size Dimension;
	};
	RecordingDriver* driver = new RecordingDriver(FileSystem);
	ITexture* texture = driver->addTexture(Size(16, 8), "blank", ECF_A1R5G5B5);
	ASSERT_NE(nullptr, texture);
	EXPECT_EQ(ECF_A1R5G5B5, driver->Format);
	EXPECT_EQ(Size(16, 8), driver->Dimension);
	EXPECT_EQ(texture, driver->getTexture("blank"));
	driver->drop();
}

TEST_F(NullDriverImages, ImageMagickFilesLoadByExtensionThenByContent)
{
	if (!imagetest::haveImageMagick())
		GTEST_SKIP() << "ImageMagick is not installed";
	const struct
	{
		const char* made;     // what ImageMagick writes
		const char* options;  // how
		const char* loadedAs; // the name the driver is given (a copy when it differs)
		ECOLOR_FORMAT format;
		const char* logged;   // a loader's complaint on the way, if any
	} cases[] = {
		{"PNG32:a.png", "", "a.png", ECF_A8R8G8B8, nullptr},
		{"BMP3:a.bmp", "-alpha off -type TrueColor", "a.bmp", ECF_R8G8B8, nullptr},
		{"a.tga", "-compress None", "a.tga", ECF_A8R8G8B8, nullptr},
		{"a.ppm", "", "a.ppm", ECF_A8R8G8B8, nullptr},
		// No loader claims the extension: found by content.
		{"PNG32:b.png", "", "picture.xyz", ECF_A8R8G8B8, nullptr},
		// The TGA loader claims the name and refuses the bytes; the PNG loader knows the content.
		{"PNG32:c.png", "", "png.tga", ECF_A8R8G8B8, "Unsupported TGA file type: png.tga"},
		// The PNG loader claims the name and refuses; the BMP loader knows the content.
		{"BMP3:d.bmp", "-alpha off -type TrueColor", "bmp.png", ECF_R8G8B8, "LOAD PNG: not really a png"},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.loadedAs);
		const std::string made = c.made;
		const std::string madeName = made.substr(made.find(':') + 1);
		ASSERT_TRUE(imagetest::makeFixture(Dir, c.options, made));
		if (madeName != c.loadedAs)
		{
			ASSERT_TRUE(zadtest::writeWholeFile(Dir.file(c.loadedAs), zadtest::readWholeFile(Dir.file(madeName))));
		}
		videotest::RecordingLogger logger;
		IImage* image = Driver->createImageFromFile(c.loadedAs);
		ASSERT_NE(nullptr, image);
		EXPECT_EQ(c.format, image->getColorFormat());
		const bool alpha = c.format == ECF_A8R8G8B8 && madeName != "a.ppm";
		imagetest::expectPixels(image, imagetest::magickRGBA(Dir.file(madeName)), imagetest::PictureWidth,
								imagetest::PictureHeight, alpha);
		if (c.logged)
		{
			EXPECT_TRUE(logger.contains(c.logged));
		}
		image->drop();
	}
}

TEST_F(NullDriverImages, LoadedImageConvertsAndCropsLikeImageMagick)
{
	if (!imagetest::haveImageMagick())
		GTEST_SKIP() << "ImageMagick is not installed";
	ASSERT_TRUE(imagetest::makeFixture(Dir, "-alpha off -type TrueColor", "BMP3:a.bmp"));
	const std::string crop = Dir.file("crop.rgba");
	ASSERT_EQ(0, zadtest::runCommand("convert '" + Dir.file("a.bmp") + "' -crop 3x2+2+1 +repage -depth 8 rgba:'" +
									 crop + "' 2>/dev/null"));
	IImage* loaded = Driver->createImageFromFile("a.bmp");
	ASSERT_NE(nullptr, loaded);
	ASSERT_EQ(ECF_R8G8B8, loaded->getColorFormat());
	const Bytes magick = imagetest::magickRGBA(Dir.file("a.bmp"));

	IImage* wide = Driver->createImage(ECF_A8R8G8B8, loaded);
	imagetest::expectPixels(wide, magick, imagetest::PictureWidth, imagetest::PictureHeight, true);
	IImage* narrow = Driver->createImage(ECF_A1R5G5B5, loaded);
	imagetest::expectPixels(narrow, imagetest::asFiveBitChannels(magick), imagetest::PictureWidth,
							imagetest::PictureHeight, true);
	IImage* part = Driver->createImage(loaded, core::position2d<s32>(2, 1), Size(3, 2));
	imagetest::expectPixels(part, zadtest::readWholeFile(crop), 3, 2, true);
	for (IImage* image : {wide, narrow, part, loaded})
		if (image)
			image->drop();
}

TEST_F(NullDriverImages, UnreadableFilesGiveNoImageAndTheLoadersSayWhy)
{
	if (!imagetest::haveImageMagick())
		GTEST_SKIP() << "ImageMagick is not installed";
	ASSERT_TRUE(imagetest::makeFixture(Dir, "", "PNG32:whole.png"));
	const Bytes png = zadtest::readWholeFile(Dir.file("whole.png"));
	ASSERT_GT(png.size(), 60u);
	ASSERT_TRUE(imagetest::makeFixture(Dir, "-compress None", "whole.tga"));
	const Bytes tga = zadtest::readWholeFile(Dir.file("whole.tga"));

	const struct
	{
		const char* name;
		Bytes bytes;
		const char* logged; // the loader's own line; null where no loader claims the file
	} cases[] = {
		{"cut.png", Bytes(png.begin(), png.begin() + 60), "LOAD PNG: a chunk runs past the end of the file: cut.png"},
		{"head.tga", Bytes(tga.begin(), tga.begin() + 10), "TGA file is shorter than its header: head.tga"},
		{"text.xyz", Bytes({'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'}), nullptr},
		{"empty.png", Bytes(), "LOAD PNG: can't read file"},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.name);
		ASSERT_TRUE(zadtest::writeWholeFile(Dir.file(c.name), c.bytes));
		videotest::RecordingLogger logger;
		IImage* image = Driver->createImageFromFile(c.name);
		EXPECT_EQ(nullptr, image);
		if (image)
			image->drop();
		if (c.logged)
		{
			EXPECT_TRUE(logger.contains(c.logged));
		}
		else
		{
			EXPECT_EQ(1u, logger.Lines.size());
		}
		// Whatever the loaders said, the driver's own warning naming the file comes last.
		ASSERT_FALSE(logger.Lines.empty());
		EXPECT_EQ("Could not load image from file: " + std::string(c.name), logger.Lines.back());
		EXPECT_EQ(ELL_WARNING, logger.Levels.back());
		for (const std::string& line : logger.Lines)
			EXPECT_EQ(std::string::npos, line.find("Could not open file of image")) << line;
	}
	videotest::RecordingLogger logger;
	EXPECT_EQ(nullptr, Driver->createImageFromFile("absent.png"));
	EXPECT_TRUE(logger.contains("Could not open file of image: absent.png"));
	ASSERT_FALSE(logger.Levels.empty());
	EXPECT_EQ(ELL_WARNING, logger.Levels.back());
}
