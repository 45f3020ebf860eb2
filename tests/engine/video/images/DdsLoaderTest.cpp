// DDS loader and the compressed images it makes: block data is carried as stored, sizes from the
// header are checked against the level chain and the file.
#include "CCompressedImage.h"
#include "CImageLoaderDDS.h"
#include "ImageTestSupport.h"

using namespace zad;
using namespace zad::video;
using namespace imagetest;

namespace
{
// Checks CCompressedImage's block arithmetic and data handling, and the DDS loader that builds
// such images from files. ddsFile writes the 4-byte "DDS " magic and a 124-byte header, then fills
// the data with the pattern i × 7. Its defaults set the caps, height, width and pixel-format
// flags, and a four-character-code pixel format. Loaded images must carry the file's block bytes
// unchanged and take their format from the code. Their sizes are capped or refused against the
// level chain and the file's length.
Bytes ddsFile(const char* fourCC, u32 width, u32 height, u32 mipMapCount, size_t dataBytes, u32 depth = 0,
			  u32 flags = 0x1007, u32 pixelFlags = 0x4)
{
	Bytes f(128 + dataBytes, 0);
	// Writes little-endian 32-bit fields, as the DDS header stores them.
	auto put = [&f](size_t at, u32 v) {
		for (int i = 0; i < 4; ++i)
			f[at + i] = static_cast<u8>(v >> (8 * i));
	};
	f[0] = 'D';
	f[1] = 'D';
	f[2] = 'S';
	f[3] = ' ';
	put(4, 124);
	// 0x1007 is the caps, height, width and pixel-format bits; tests add or clear bits to make bad
	// headers.
	put(8, flags);
	put(12, height);
	put(16, width);
	put(24, depth);
	put(28, mipMapCount);
	// 0x4 marks the four-character code at byte 84 as the pixel format.
	put(80, pixelFlags);
	std::memcpy(&f[84], fourCC, 4);
	for (size_t i = 0; i < dataBytes; ++i)
		f[128 + i] = static_cast<u8>(i * 7);
	return f;
}

IImage* loadDds(const Bytes& bytes)
{
	return loadWith(createImageLoaderDDS(), bytes, "test.dds");
}
} // namespace

TEST(CompressedImage, PitchCountsWholeBlocks)
{
	// Pitch is the number of whole 4-pixel blocks across times the bytes per block, rounding down.
	// Width 6 is one DXT1 block, 8 bytes; width 2 is none; width 256 at DXT5 is 64 × 16 = 1024.
	const struct
	{
		ECOLOR_FORMAT format;
		s32 width;
		u32 bytesPerBlock, pitch;
	} cases[] = {
		{ECF_DXT1, 6, 8, 8}, {ECF_DXT1, 2, 8, 0}, {ECF_DXT5, 256, 16, 1024}, {ECF_DXT3, 8, 16, 32},
		{ECF_BLOCK_UNUSED, 64, 0, 0},
	};
	for (const auto& c : cases)
	{
		CCompressedImage image(c.format, core::dimension2d<s32>(c.width, 128), nullptr, 16, 1, false, true);
		EXPECT_EQ(c.bytesPerBlock, image.getBytesPerBlock()) << c.width;
		EXPECT_EQ(c.pitch, image.getPitch()) << c.width;
		EXPECT_EQ(c.bytesPerBlock, CCompressedImage::getBytesPerBlockFromFormat(c.format));
	}
}

TEST(CompressedImage, CarriesDataWithoutPixelAccess)
{
	u8* data = new u8[40];
	for (int i = 0; i < 40; ++i)
		data[i] = static_cast<u8>(i);
	CCompressedImage* image =
		new CCompressedImage(ECF_DXT5, core::dimension2d<s32>(256, 128), data, 40, 3, true, true);
	// lock gives back the buffer passed in, not a copy.
	EXPECT_EQ(data, image->lock());
	EXPECT_EQ(40u, image->getImageDataSizeInBytes());
	// 256 × 128 = 32768 pixels, independent of the 40 data bytes.
	EXPECT_EQ(32768u, image->getImageDataSizeInPixels());
	EXPECT_EQ(0u, image->getBitsPerPixel());
	EXPECT_EQ(0u, image->getRedMask() | image->getAlphaMask());
	// Pixel access has no meaning for blocks: reads give transparent black, and fill leaves the
	// data as it was.
	EXPECT_EQ(SColor(0, 0, 0, 0), image->getPixel(1, 1));
	image->fill(SColor(255, 255, 255, 255));
	EXPECT_EQ(5, data[5]);

	// Copying from a pointer gives the copy its own buffer with the same bytes, format and pitch
	// (256 / 4 × 16 = 1024).
	CCompressedImage copy(image);
	EXPECT_NE(image->lock(), copy.lock());
	EXPECT_EQ(0, std::memcmp(data, copy.lock(), 40));
	EXPECT_EQ(ECF_DXT5, copy.getColorFormat());
	EXPECT_EQ(1024u, copy.getPitch());
	image->drop();

	// Built from a null image, it has no data and zero size.
	CCompressedImage empty(nullptr);
	EXPECT_EQ(nullptr, empty.lock());
	EXPECT_EQ(0, empty.getDimension().Width);

	u8 foreign[8] = {1, 2, 3, 4, 5, 6, 7, 8};
	// With these arguments the image keeps its own copy, so a later write to foreign doesn't show
	// through.
	CCompressedImage copied(ECF_DXT1, core::dimension2d<s32>(4, 4), foreign, 8, 1, false, false);
	foreign[0] = 9;
	EXPECT_EQ(1, static_cast<u8*>(copied.lock())[0]);
}

TEST(DdsLoader, ImageMagickBlocksAreCarriedAsStored)
{
	if (!haveImageMagick())
		GTEST_SKIP() << "ImageMagick is not installed";
	const struct
	{
		const char* name;
		const char* options;
		ECOLOR_FORMAT format;
	} cases[] = {
		{"dxt1", "-define dds:compression=dxt1 -define dds:mipmaps=0", ECF_DXT1},
		{"dxt5", "-define dds:compression=dxt5", ECF_DXT5},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.name);
		zadtest::TempDir dir;
		const std::string target = std::string(c.name) + ".dds";
		ASSERT_TRUE(makeFixture(dir, c.options, target));
		const Bytes file = zadtest::readWholeFile(dir.file(target));
		IImage* image = loadDds(file);
		ASSERT_NE(nullptr, image);
		EXPECT_EQ(c.format, image->getColorFormat());
		EXPECT_EQ(PictureWidth, image->getDimension().Width);
		EXPECT_EQ(PictureHeight, image->getDimension().Height);
		// The levels' bytes run from the 128-byte header to the end of the file, so the data size
		// is the file's length minus the header.
		ASSERT_EQ(file.size() - 128, image->getImageDataSizeInBytes());
		EXPECT_EQ(0, std::memcmp(&file[128], image->lock(), file.size() - 128));
		image->drop();
	}

	// A mipmapped square: every level's blocks, as ImageMagick counted them.
	zadtest::TempDir dir;
	ASSERT_EQ(0, zadtest::runCommand("cd '" + dir.path() +
									 "' && convert -size 16x16 gradient:red-blue -define dds:compression=dxt1 m.dds"));
	const Bytes file = zadtest::readWholeFile(dir.file("m.dds"));
	// Byte 28 is the low byte of the level count: 16, 8, 4, 2 and 1 pixels square.
	ASSERT_EQ(5, file[28]) << "fixture level count";
	IImage* image = loadDds(file);
	ASSERT_NE(nullptr, image);
	// DXT1 levels of 16, 8, 4, 2 and 1 pixels hold 16, 4, 1, 1 and 1 blocks of 8 bytes: 128 + 32 +
	// 8 + 8 + 8 = 184.
	EXPECT_EQ(128u + 32 + 8 + 8 + 8, image->getImageDataSizeInBytes());
	EXPECT_EQ(file.size() - 128, image->getImageDataSizeInBytes());
	image->drop();
}

TEST(DdsLoader, LevelChainSizes)
{
	const core::dimension2d<s32> size(64, 64);
	// 64 × 64 at 8 bytes a block over seven levels is 2048 + 512 + 128 + 32 + 8 + 8 + 8 = 2744; a
	// count of 0 or 1 gives the top level alone.
	EXPECT_EQ(2744, CImageLoaderDDS::getImageSizeInBytes(size, 8, 7));
	EXPECT_EQ(2048, CImageLoaderDDS::getImageSizeInBytes(size, 8, 0));
	EXPECT_EQ(2048, CImageLoaderDDS::getImageSizeInBytes(size, 8, 1));
	// Here partial blocks round up: 5 × 3 is 2 × 1 blocks, 32 bytes, and its next level, 2 × 1, is
	// one block of 16.
	EXPECT_EQ(16 * 2 + 16, CImageLoaderDDS::getImageSizeInBytes(core::dimension2d<s32>(5, 3), 16, 2));
	// No wrap for sizes far beyond any file.
	EXPECT_EQ(16LL * 0x1FFFFFFF * 0x1FFFFFFF,
			  CImageLoaderDDS::getImageSizeInBytes(core::dimension2d<s32>(0x7FFFFFFC, 0x7FFFFFFC), 16, 1));
}

TEST(DdsLoader, FourCharacterCodesChooseTheFormat)
{
	const struct
	{
		const char* code;
		ECOLOR_FORMAT format;
		const char* message;
	} cases[] = {
		{"DXT1", ECF_DXT1, "DDS : ECF_DXT1 format"}, {"DXT2", ECF_DXT3, "DDS : ECF_DXT3 format"},
		{"DXT3", ECF_DXT3, "DDS : ECF_DXT3 format"}, {"DXT4", ECF_DXT5, "DDS : ECF_DXT5 format"},
		{"DXT5", ECF_DXT5, "DDS : ECF_DXT5 format"},
	};
	for (const auto& c : cases)
	{
		videotest::RecordingLogger logger;
		IImage* image = loadDds(ddsFile(c.code, 8, 8, 1, 64));
		ASSERT_NE(nullptr, image) << c.code;
		EXPECT_EQ(c.format, image->getColorFormat());
		EXPECT_TRUE(logger.contains(c.message));
		image->drop();
	}
	// A code outside the DXT list gives no image.
	EXPECT_EQ(nullptr, loadDds(ddsFile("ATI2", 8, 8, 1, 64)));
}

TEST(DdsLoader, MipMapCountIsCappedByTheChain)
{
	// 64 × 64 has seven levels: a count of 200 reads those seven.
	IImage* image = loadDds(ddsFile("DXT1", 64, 64, 200, 2744));
	ASSERT_NE(nullptr, image);
	EXPECT_EQ(2744u, image->getImageDataSizeInBytes());
	image->drop();
}

TEST(DdsLoader, RefusedHeaders)
{
	// The volume case sets the depth flag 0x800000 with depth 4, and 0x40 describes RGB masks with
	// no code. 64 × 64 DXT1 needs 2048 bytes, not 100, and 0x1006 drops the caps bit.
	const RefusedFile cases[] = {
		{"volume", ddsFile("DXT1", 8, 8, 1, 32, 4, 0x801007), "UNSUPORTED DDS FORMAT TEXTURE"},
		{"bit masks only", ddsFile("DXT1", 8, 8, 1, 32, 0, 0x1007, 0x40), "UNKNOWN DDS FORMAT TEXTURE"},
		{"data beyond the file", ddsFile("DXT1", 64, 64, 1, 100), "DDS file is shorter than its image data"},
		{"huge size", ddsFile("DXT5", 0x7FFFFFFF, 0x7FFFFFFF, 1, 16), "DDS file is shorter than its image data"},
		{"zero width", ddsFile("DXT5", 0, 8, 1, 16), "DDS image size is not supported"},
		{"cut header", Bytes(60, 'D'), "DDS file is shorter than its header"},
		{"no caps flag", ddsFile("DXT1", 8, 8, 1, 32, 0, 0x1006), nullptr},
	};
	for (const auto& c : cases)
		expectRefused(createImageLoaderDDS(), c.file, "test.dds", c.message, c.name);
}

TEST(DdsLoader, NameAndContentTests)
{
	IImageLoader* loader = createImageLoaderDDS();
	EXPECT_TRUE(loader->isALoadableFileExtension("x.dds"));
	// The extension test is case-sensitive.
	EXPECT_FALSE(loader->isALoadableFileExtension("x.DDS"));
	io::IReadFile* file = memoryFile(Bytes{'D', 'D', 'S', 'X'}, "x");
	// A file starting with "DDSX" passes the content test, so the fourth magic byte isn't
	// compared.
	EXPECT_TRUE(loader->isALoadableFileFormat(file));
	file->drop();
	loader->drop();
}
