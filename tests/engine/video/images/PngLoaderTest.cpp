// PNG loader over libpng: every colour type and depth ImageMagick writes decodes to ImageMagick's
// pixels; damaged files are refused with libpng's message and leak nothing.
#include "CImageLoaderPNG.h"
#include "ImageTestSupport.h"

using namespace zad;
using namespace zad::video;
using namespace imagetest;

namespace
{
// Every test in this file loads under the name test.png, which the refusal messages checked below
// end with.
IImage* loadPng(const Bytes& bytes)
{
	return loadWith(createImageLoaderPNG(), bytes, "test.png");
}
} // namespace

TEST(PngLoader, ImageMagickFilesMatchImageMagickDecoding)
{
	if (!haveImageMagick())
		GTEST_SKIP() << "ImageMagick is not installed";
	const struct
	{
		const char* name;
		const char* options;
		u8 depth, colorType;
		ECOLOR_FORMAT format;
		s32 tolerance;
	} cases[] = {
		{"grey1", "-alpha off -colorspace Gray -define png:bit-depth=1 -define png:color-type=0", 1, 0, ECF_R8G8B8, 0},
		{"grey2", "-alpha off -colorspace Gray -define png:bit-depth=2 -define png:color-type=0", 2, 0, ECF_R8G8B8, 0},
		{"grey4", "-alpha off -colorspace Gray -define png:bit-depth=4 -define png:color-type=0", 4, 0, ECF_R8G8B8, 0},
		{"grey8", "-alpha off -colorspace Gray -define png:bit-depth=8 -define png:color-type=0", 8, 0, ECF_R8G8B8, 0},
		// 16-bit samples lose their low byte; ImageMagick rounds instead.
		{"grey16", "-alpha off -colorspace Gray -define png:bit-depth=16 -define png:color-type=0", 16, 0, ECF_R8G8B8, 1},
		{"grey_alpha", "-colorspace Gray -define png:bit-depth=8 -define png:color-type=4", 8, 4, ECF_A8R8G8B8, 0},
		{"palette_trns", "", 8, 3, ECF_A8R8G8B8, 0},
		{"rgb", "-alpha off", 8, 2, ECF_R8G8B8, 0},
		{"rgba", "", 8, 6, ECF_A8R8G8B8, 0},
		{"rgba16", "", 16, 6, ECF_A8R8G8B8, 1},
		{"interlaced", "-interlace PNG", 8, 6, ECF_A8R8G8B8, 0},
	};
	// The prefixes are matched to cases by index, so both arrays must keep the same order and
	// length, 11 each. The prefix only picks ImageMagick's encoder; the file is read back under
	// target, without it.
	const char* prefixes[] = {"", "", "", "", "", "", "PNG8:", "PNG24:", "PNG32:", "PNG64:", "PNG32:"};
	for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
	{
		const auto& c = cases[i];
		SCOPED_TRACE(c.name);
		zadtest::TempDir dir;
		const std::string target = std::string(c.name) + ".png";
		ASSERT_TRUE(makeFixture(dir, c.options, prefixes[i] + target));
		const Bytes file = zadtest::readWholeFile(dir.file(target));
		// Bytes 24 and 25 are the bit depth and colour type in the first chunk, after 8 signature
		// bytes and 4 bytes each of length, type, width and height.
		ASSERT_GT(file.size(), 29u);
		ASSERT_EQ(c.depth, file[24]) << "fixture bit depth";
		ASSERT_EQ(c.colorType, file[25]) << "fixture colour type";
		IImage* image = loadPng(file);
		ASSERT_NE(nullptr, image);
		EXPECT_EQ(c.format, image->getColorFormat());
		expectPixels(image, magickRGBA(dir.file(target)), PictureWidth, PictureHeight, c.format == ECF_A8R8G8B8,
					 c.tolerance);
		if (c.colorType == 0)
		{
			// Colour type 0 is grey, so red and blue of a loaded pixel must match; (2, 3) is the
			// one sampled.
			EXPECT_EQ(image->getPixel(2, 3).getRed(), image->getPixel(2, 3).getBlue()) << "grey is equal channels";
		}
		image->drop();
	}
}

TEST(PngLoader, DamagedFilesAreRefusedWithTheirReason)
{
	if (!haveImageMagick())
		GTEST_SKIP() << "ImageMagick is not installed";
	zadtest::TempDir dir;
	ASSERT_TRUE(makeFixture(dir, "", "PNG32:whole.png"));
	const Bytes whole = zadtest::readWholeFile(dir.file("whole.png"));
	ASSERT_GT(whole.size(), 60u);

	// The cases are built as follows. Cutting 30 bytes drops the file's end, and flipping a middle
	// byte damages its inside. Q replaces the P of the signature, and the five-byte file is
	// shorter than the 8-byte signature.
	Bytes truncated(whole.begin(), whole.end() - 30);
	Bytes corrupt = whole;
	corrupt[whole.size() / 2] ^= 0xFF;
	Bytes notPng = whole;
	notPng[1] = 'Q';
	const RefusedFile cases[] = {
		{"truncated", truncated, "LOAD PNG: a chunk runs past the end of the file"},
		{"corrupt", corrupt, "PNG FATAL ERROR: test.png"},
		{"not png", notPng, "LOAD PNG: not really a png"},
		{"tiny", Bytes(5, 0x89), "LOAD PNG: can't read file"},
	};
	for (const auto& c : cases)
	{
		videotest::RecordingLogger logger;
		EXPECT_EQ(nullptr, loadPng(c.file)) << c.name;
		EXPECT_TRUE(logger.contains(c.message)) << c.name;
	}
}

TEST(PngLoader, HugeHeaderSizeIsRefusedBeforeDecoding)
{
	if (!haveImageMagick())
		GTEST_SKIP() << "ImageMagick is not installed";
	// A valid header chunk of 60000 × 60000 RGBA pixels, made by ImageMagick's own encoder from a
	// tiny file whose size fields are then patched, with the chunk's CRC recomputed by python.
	zadtest::TempDir dir;
	ASSERT_TRUE(makeFixture(dir, "", "PNG32:small.png"));
	// Bytes 16 to 23 are width and height, big-endian. Bytes 29 to 32 are the CRC over bytes 12 to
	// 28, the chunk type and its 13 data bytes. 60000 × 60000 × 4 is 14,400,000,000 bytes.
	const std::string patch = "python3 -c \"import zlib,struct;p='" + dir.file("small.png") +
							  "';d=bytearray(open(p,'rb').read());d[16:24]=struct.pack('>II',60000,60000);"
							  "d[29:33]=struct.pack('>I',zlib.crc32(bytes(d[12:29])));open(p,'wb').write(d)\"";
	ASSERT_EQ(0, zadtest::runCommand(patch));
	videotest::RecordingLogger logger;
	EXPECT_EQ(nullptr, loadPng(zadtest::readWholeFile(dir.file("small.png"))));
	EXPECT_TRUE(logger.contains("LOAD PNG: image is too large"));
}

TEST(PngLoader, ChunkLongerThanTheFileIsRefusedBeforeLibpngSeesIt)
{
	if (!haveImageMagick())
		GTEST_SKIP() << "ImageMagick is not installed";
	// ImageMagick's file with a comment, then the comment's text chunk made to claim 0x65000025
	// bytes: libpng would make a buffer of 1.7 GB for it before finding the file too short.
	zadtest::TempDir dir;
	ASSERT_TRUE(makeFixture(dir, "-set comment hello", "PNG32:small.png"));
	const Bytes whole = zadtest::readWholeFile(dir.file("small.png"));
	const Bytes pixels = magickRGBA(dir.file("small.png"));
	// The four bytes before tEXt are that chunk's length, and 0x65000025 is 1,694,498,853. The
	// equal sizes with different bytes show the patch changed the file only in place.
	const std::string patch = "python3 -c \"p='" + dir.file("small.png") +
							  "';d=bytearray(open(p,'rb').read());i=d.index(b'tEXt');"
							  "d[i-4:i]=(0x65000025).to_bytes(4,'big');open(p,'wb').write(d)\"";
	ASSERT_EQ(0, zadtest::runCommand(patch));
	const Bytes patched = zadtest::readWholeFile(dir.file("small.png"));
	ASSERT_EQ(whole.size(), patched.size());
	ASSERT_NE(whole, patched);

	videotest::RecordingLogger logger;
	EXPECT_EQ(nullptr, loadPng(patched));
	EXPECT_TRUE(logger.contains("LOAD PNG: a chunk runs past the end of the file: test.png"));

	// The file as written loads, its text skipped.
	IImage* image = loadPng(whole);
	expectPixels(image, pixels, PictureWidth, PictureHeight, true);
	// loadPng returns null on failure, so the image is only dropped when one was made.
	if (image)
		image->drop();
}

TEST(PngLoader, NameAndContentTests)
{
	IImageLoader* loader = createImageLoaderPNG();
	// The check ignores case and dots in directory names but needs .png at the end; png alone has
	// no dot.
	EXPECT_TRUE(loader->isALoadableFileExtension("dir.x/a.png"));
	EXPECT_TRUE(loader->isALoadableFileExtension("A.PNG"));
	EXPECT_FALSE(loader->isALoadableFileExtension("a.png.bak"));
	EXPECT_FALSE(loader->isALoadableFileExtension("png"));
	const Bytes signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0};
	io::IReadFile* file = memoryFile(signature, "x");
	EXPECT_TRUE(loader->isALoadableFileFormat(file));
	file->drop();
	// The full signature is 8 bytes, and 7 of them are refused.
	io::IReadFile* shortFile = memoryFile(Bytes(signature.begin(), signature.begin() + 7), "x");
	EXPECT_FALSE(loader->isALoadableFileFormat(shortFile));
	shortFile->drop();
	loader->drop();
}
