// Software images: pixel access, fills, the blitter with its clipping, scaling and lines.
#include "CImage.h"
#include "CImagePixel.h"
#include "ImageTestSupport.h"

using namespace zad;
using namespace zad::video;

namespace
{
typedef core::dimension2d<s32> Size;
typedef core::position2d<s32> Pos;

// Reads the raw little-endian 16-bit word of pixel (x, y), stepping rows by getPitch(), so tests
// check what is stored instead of what getPixel makes of it.
u32 word16(IImage* image, s32 x, s32 y)
{
	const u8* p = static_cast<const u8*>(image->lock()) + y * image->getPitch() + x * 2;
	return p[0] | (p[1] << 8);
}

// 32-bit counterpart of word16; the top byte is widened to u32 before the shift so that bytes of
// 0x80 or more do not shift into the sign bit of an int.
u32 word32(IImage* image, s32 x, s32 y)
{
	const u8* p = static_cast<const u8*>(image->lock()) + y * image->getPitch() + x * 4;
	return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<u32>(p[3]) << 24);
}

// Writes a 16-bit word low byte first, bypassing setPixel so tests can plant exact stored values.
void setWord16(IImage* image, s32 x, s32 y, u32 v)
{
	u8* p = static_cast<u8*>(image->lock()) + y * image->getPitch() + x * 2;
	p[0] = static_cast<u8>(v);
	p[1] = static_cast<u8>(v >> 8);
}

// Writes the four bytes of v low byte first, which matches the word that word32 reads back.
void setWord32(IImage* image, s32 x, s32 y, u32 v)
{
	u8* p = static_cast<u8*>(image->lock()) + y * image->getPitch() + x * 4;
	for (int i = 0; i < 4; ++i)
		p[i] = static_cast<u8>(v >> (8 * i));
}

//! A 32-bit image whose pixel (x, y) holds the argb word 0xFF000000 | x << 16 | y << 8 | 1.
CImage* numbered(s32 w, s32 h)
{
	// Red holds x and green holds y, so each pixel is distinct while both stay below 256, and a
	// copied pixel shows where it came from.
	CImage* image = new CImage(ECF_A8R8G8B8, Size(w, h));
	for (s32 y = 0; y < h; ++y)
		for (s32 x = 0; x < w; ++x)
			setWord32(image, x, y, 0xFF000000u | (x << 16) | (y << 8) | 1);
	return image;
}

// The word numbered stored at (x, y), used to check which source pixel a copy or scale put at a
// target position.
u32 numberedWord(s32 x, s32 y)
{
	return 0xFF000000u | (x << 16) | (y << 8) | 1;
}
} // namespace

// A1R5G5B5 channels widen by replication: the word 0x0200 has green field 16, and 16 << 3 | 16 >>
// 2 = 132. Bit 15 alone gives alpha, so 0x7FFF reads as alpha 0.
TEST(Image, SixteenBitPixelsReadByReplication)
{
	const struct
	{
		u32 word;
		SColor expected;
	} cases[] = {
		{0x8000, SColor(255, 0, 0, 0)},
		{0x7FFF, SColor(0, 255, 255, 255)},
		{0x0200, SColor(0, 0, 132, 0)},
		{0xFC00, SColor(255, 255, 0, 0)},
	};
	CImage image(ECF_A1R5G5B5, Size(1, 1));
	for (const auto& c : cases)
	{
		setWord16(&image, 0, 0, c.word);
		EXPECT_EQ(c.expected, image.getPixel(0, 0)) << std::hex << c.word;
	}
	// R5G6B5 reads by shifting alone, without replication: 31 << 3 = 248 and 63 << 2 = 252.
	CImage r5g6b5(ECF_R5G6B5, Size(1, 1));
	setWord16(&r5g6b5, 0, 0, 0xFFFF);
	EXPECT_EQ(SColor(255, 248, 252, 248), r5g6b5.getPixel(0, 0));
}

TEST(Image, SetPixelPacksEachFormat)
{
	const SColor orange(255, 255, 128, 0);
	// Orange packs as bit 15, red 31 << 10 (0x7C00) and green 128 >> 3 = 16 at bit 5 (0x0200),
	// together 0xFE00.
	CImage a1(ECF_A1R5G5B5, Size(2, 1));
	a1.setPixel(1, 0, orange);
	EXPECT_EQ(0xFE00u, word16(&a1, 1, 0));
	a1.setPixel(0, 0, SColor(1, 255, 255, 255));
	EXPECT_EQ(0xFFFFu, word16(&a1, 0, 0)) << "any alpha above 0 sets bit 15";

	// In R5G6B5 green keeps six bits: 31 << 11 (0xF800) plus 128 >> 2 = 32 at bit 5 (0x0400) gives
	// 0xFC00.
	CImage r5(ECF_R5G6B5, Size(1, 1));
	r5.setPixel(0, 0, orange);
	EXPECT_EQ(0xFC00u, word16(&r5, 0, 0));

	CImage argb(ECF_A8R8G8B8, Size(1, 1));
	argb.setPixel(0, 0, orange);
	EXPECT_EQ(0xFFFF8000u, word32(&argb, 0, 0));
	EXPECT_EQ(orange, argb.getPixel(0, 0));

	// R8G8B8 stores red in the first byte and blue in the third; the alpha passed to setPixel is
	// dropped and reads back as 255.
	CImage rgb(ECF_R8G8B8, Size(1, 1));
	rgb.setPixel(0, 0, SColor(7, 10, 20, 30));
	const u8* p = static_cast<const u8*>(rgb.lock());
	EXPECT_EQ(10, p[0]);
	EXPECT_EQ(30, p[2]);
	EXPECT_EQ(SColor(255, 10, 20, 30), rgb.getPixel(0, 0));

	// A8 keeps only alpha; colour channels read back as 0.
	CImage a8(ECF_A8, Size(1, 1));
	a8.setPixel(0, 0, SColor(77, 1, 2, 3));
	EXPECT_EQ(SColor(77, 0, 0, 0), a8.getPixel(0, 0));

	// The word planted beforehand shows that setPixel leaves R8G8B8A8 bytes alone, and getPixel
	// returns all zero for that format.
	CImage rgba(ECF_R8G8B8A8, Size(1, 1));
	setWord32(&rgba, 0, 0, 0x11223344);
	rgba.setPixel(0, 0, orange);
	EXPECT_EQ(0x11223344u, word32(&rgba, 0, 0)) << "no pixel access for R8G8B8A8";
	EXPECT_EQ(SColor(0, 0, 0, 0), rgba.getPixel(0, 0));
}

TEST(Image, PixelsOutsideAreZeroAndUntouched)
{
	// Coordinates equal to the width or height are already outside: they read as zero, writes
	// there are ignored, and the check below finds every real pixel unchanged.
	CImage image(ECF_A8R8G8B8, Size(3, 2));
	image.fill(SColor(255, 1, 2, 3));
	EXPECT_EQ(SColor(0, 0, 0, 0), image.getPixel(3, 0));
	EXPECT_EQ(SColor(0, 0, 0, 0), image.getPixel(0, 2));
	image.setPixel(3, 0, SColor(255, 255, 255, 255));
	// The largest unsigned value as x must also be rejected, not wrap round to a valid column.
	image.setPixel(0xFFFFFFFFu, 0, SColor(255, 255, 255, 255));
	for (s32 y = 0; y < 2; ++y)
		for (s32 x = 0; x < 3; ++x)
			EXPECT_EQ(SColor(255, 1, 2, 3), image.getPixel(x, y));
}

TEST(Image, MasksSizesAndPitchFollowTheFormat)
{
	const struct
	{
		ECOLOR_FORMAT format;
		u32 bits, red, alpha;
	} cases[] = {
		{ECF_A1R5G5B5, 16, 0x7C00, 0x8000}, {ECF_R5G6B5, 16, 0xF800, 0},       {ECF_R8G8B8, 24, 0xFF0000, 0},
		{ECF_A8R8G8B8, 32, 0xFF0000, 0xFF000000}, {ECF_R8G8B8A8, 32, 0xFF000000, 0xFF}, {ECF_A8, 8, 0, 0xFF},
	};
	// Pitch is bytes per pixel times width with no row padding: 5 pixels of A8R8G8B8 give 20, of
	// R8G8B8 give 15.
	for (const auto& c : cases)
	{
		CImage image(c.format, Size(5, 3));
		EXPECT_EQ(c.bits, image.getBitsPerPixel());
		EXPECT_EQ(c.bits / 8 * 5, image.getPitch());
		EXPECT_EQ(c.bits / 8 * 15, image.getImageDataSizeInBytes());
		EXPECT_EQ(15u, image.getImageDataSizeInPixels());
		EXPECT_EQ(c.red, image.getRedMask());
		EXPECT_EQ(c.alpha, image.getAlphaMask());
	}
	// Compressed formats have no bits per pixel here, so their pitch comes out 0.
	CImage dxt(ECF_DXT1, Size(4, 4));
	EXPECT_EQ(0u, dxt.getPitch());
	EXPECT_EQ(0u, CImage::getBitsPerPixelFromFormat(ECF_DXT5));
}

TEST(Image, SizeBeyondTheBufferLimitGivesAnEmptyImage)
{
	// 65535 × 65535 pixels of four bytes exceeds the buffer limit, so the image ends up 0 × 0; a
	// negative width likewise leaves it empty.
	CImage huge(ECF_A8R8G8B8, Size(65535, 65535));
	EXPECT_EQ(0, huge.getDimension().Width);
	EXPECT_EQ(0u, huge.getImageDataSizeInBytes());
	CImage negative(ECF_A8R8G8B8, Size(-3, 4));
	EXPECT_EQ(0, negative.getDimension().Height);
	// Fill and drawLine on an empty image only need to return; there is nothing to check.
	huge.fill(SColor(255, 1, 1, 1));
	huge.drawLine(Pos(0, 0), Pos(5, 5), SColor(255, 1, 1, 1));
}

TEST(Image, FillStoresWholeWordsOnly)
{
	// Fill writes whole 32-bit words: 3 pixels of two bytes are 6 bytes, one word covers pixels 0
	// and 1, and pixel 2 keeps its planted value.
	CImage odd(ECF_A1R5G5B5, Size(3, 1));
	for (s32 x = 0; x < 3; ++x)
		setWord16(&odd, x, 0, 0x1234);
	odd.fill(SColor(255, 255, 0, 0));
	EXPECT_EQ(0xFC00u, word16(&odd, 0, 0));
	EXPECT_EQ(0xFC00u, word16(&odd, 1, 0));
	EXPECT_EQ(0x1234u, word16(&odd, 2, 0)) << "odd last pixel is kept";

	// R8G8B8 and A8 are not filled at all: the 0x5A bytes survive.
	for (ECOLOR_FORMAT f : {ECF_R8G8B8, ECF_A8})
	{
		CImage image(f, Size(4, 1));
		std::memset(image.lock(), 0x5A, image.getImageDataSizeInBytes());
		image.fill(SColor(255, 1, 2, 3));
		EXPECT_EQ(0x5A, static_cast<u8*>(image.lock())[0]);
	}
	// Nine pixels wide checks the last pixel of the last row; the word holds alpha 10, red 20,
	// green 30 and blue 40.
	CImage argb(ECF_A8R8G8B8, Size(9, 2));
	argb.fill(SColor(10, 20, 30, 40));
	EXPECT_EQ(0x0A141E28u, word32(&argb, 8, 1));
}

TEST(Image, CopyToConvertsThePairsItKnows)
{
	// 0xFC00 has bit 15 and red 31, giving opaque red; 0x03E0 has green 31 and no bit 15, giving
	// green with alpha 0.
	CImage source(ECF_A1R5G5B5, Size(2, 1));
	setWord16(&source, 0, 0, 0xFC00);
	setWord16(&source, 1, 0, 0x03E0);
	CImage target(ECF_A8R8G8B8, Size(2, 1));
	source.copyTo(&target);
	EXPECT_EQ(0xFFFF0000u, word32(&target, 0, 0));
	EXPECT_EQ(0x0000FF00u, word32(&target, 1, 0));

	// A8R8G8B8 to R8G8B8A8 moves alpha to the low byte: 0xFFFF0000 becomes 0xFF0000FF.
	CImage rgba(ECF_R8G8B8A8, Size(2, 1));
	target.copyTo(&rgba);
	EXPECT_EQ(0xFF0000FFu, word32(&rgba, 0, 0));

	// 24 to 16 bits keeps the top five bits of each channel: 255, 8 and 16 become 31, 1 and 2, and
	// the opaque source sets bit 15.
	CImage rgb(ECF_R8G8B8, Size(1, 1));
	rgb.setPixel(0, 0, SColor(255, 255, 8, 16));
	CImage sixteen(ECF_A1R5G5B5, Size(1, 1));
	rgb.copyTo(&sixteen);
	EXPECT_EQ(0x8000u | (31 << 10) | (1 << 5) | 2, word16(&sixteen, 0, 0));

	// 32 to 16 premultiplies by alpha: half-transparent white becomes grey without bit 15.
	CImage half(ECF_A8R8G8B8, Size(1, 1));
	setWord32(&half, 0, 0, 0x7FFFFFFF);
	half.copyTo(&sixteen);
	EXPECT_EQ((15u << 10) | (15u << 5) | 15u, word16(&sixteen, 0, 0));

	// R5G6B5 to A8R8G8B8 is not among the conversions: the target keeps its fill and Blit reports
	// 0.
	CImage r5g6b5(ECF_R5G6B5, Size(2, 1));
	CImage untouched(ECF_A8R8G8B8, Size(2, 1));
	untouched.fill(SColor(1, 2, 3, 4));
	r5g6b5.copyTo(&untouched);
	EXPECT_EQ(0x01020304u, word32(&untouched, 0, 0));
	EXPECT_EQ(0, Blit(EBLIT_TEXTURE_COPY, &untouched, nullptr, nullptr, &r5g6b5, nullptr, 0));
}

TEST(Image, CopyAtNegativePositionTakesTheLowerRightBlock)
{
	// At (-2, -2) source pixels (2, 2) to (3, 3) land at target (0, 0) to (1, 1); the cleared rest
	// stays 0.
	CImage* source = numbered(4, 4);
	CImage target(ECF_A8R8G8B8, Size(4, 4));
	target.fill(SColor(0, 0, 0, 0));
	source->copyTo(&target, Pos(-2, -2));
	EXPECT_EQ(numberedWord(2, 2), word32(&target, 0, 0));
	EXPECT_EQ(numberedWord(3, 3), word32(&target, 1, 1));
	EXPECT_EQ(0u, word32(&target, 2, 0));
	EXPECT_EQ(0u, word32(&target, 0, 2));
	source->drop();
}

TEST(Image, BlitClipsRectanglesReachingPastEitherImage)
{
	CImage* source = numbered(4, 4);
	CImage target(ECF_A8R8G8B8, Size(6, 6));
	target.fill(SColor(0, 0, 0, 0));
	// A source rectangle larger than the source on every side, and a clip larger than the target.
	const core::rect<s32> clip(-50, -50, 500, 500);
	// The rectangle corner (-1, -1) maps to target (1, 1), so source (0, 0) lands at (2, 2) and
	// (3, 3) at (5, 5); target positions fed by source row or column -1 stay 0.
	source->copyTo(&target, Pos(1, 1), core::rect<s32>(-1, -1, 9, 9), &clip);
	EXPECT_EQ(numberedWord(0, 0), word32(&target, 2, 2)) << "source column -1 lands on target column 1";
	EXPECT_EQ(numberedWord(3, 3), word32(&target, 5, 5));
	EXPECT_EQ(0u, word32(&target, 1, 1));
	EXPECT_EQ(0u, word32(&target, 5, 1));

	// Wholly outside the source: nothing is copied.
	const core::rect<s32> outside(10, 10, 12, 12);
	EXPECT_EQ(0, Blit(EBLIT_TEXTURE_COPY, &target, nullptr, nullptr, source, &outside, 0));
	// A rectangle whose corners are swapped is as empty as one wholly outside.
	const core::rect<s32> reversed(3, 3, 1, 1);
	EXPECT_EQ(0, Blit(EBLIT_TEXTURE_COPY, &target, nullptr, nullptr, source, &reversed, 0));
	// A null target is refused with 0 as well.
	EXPECT_EQ(0, Blit(EBLIT_TEXTURE_COPY, nullptr, nullptr, nullptr, source, nullptr, 0));
	source->drop();
}

TEST(Image, PartConstructorKeepsOnlyWhatLiesInTheSource)
{
	CImage* source = numbered(4, 4);
	// Each case gives the part's top-left position in the source, the first part pixel that lies
	// inside the source, and the source pixel expected there.
	const struct
	{
		Pos position;
		Pos firstInside;
		Pos sourceOfIt;
	} cases[] = {
		{Pos(1, 2), Pos(0, 0), Pos(1, 2)},
		{Pos(-1, -2), Pos(1, 2), Pos(0, 0)},
		{Pos(3, 3), Pos(0, 0), Pos(3, 3)},
	};
	for (const auto& c : cases)
	{
		CImage part(source, c.position, Size(4, 4));
		EXPECT_EQ(ECF_A8R8G8B8, part.getColorFormat());
		for (s32 y = 0; y < 4; ++y)
			for (s32 x = 0; x < 4; ++x)
			{
				// Part pixel (x, y) comes from source (x + X, y + Y); anything outside the 4 × 4
				// source stays 0, e.g. position (-1, -2) leaves rows 0 and 1 and column 0 empty.
				const s32 sx = x + c.position.X, sy = y + c.position.Y;
				const bool inside = sx >= 0 && sy >= 0 && sx < 4 && sy < 4;
				EXPECT_EQ(inside ? numberedWord(sx, sy) : 0u, word32(&part, x, y))
					<< "position " << c.position.X << "," << c.position.Y << " pixel " << x << "," << y;
			}
		EXPECT_EQ(numberedWord(c.sourceOfIt.X, c.sourceOfIt.Y), word32(&part, c.firstInside.X, c.firstInside.Y));
	}
	source->drop();
}

TEST(Image, ConvertingConstructorCopiesThroughTheBlitter)
{
	CImage source(ECF_A1R5G5B5, Size(2, 2));
	source.fill(SColor(255, 255, 0, 0));
	// Converts from A1R5G5B5 while copying; red 31 with bit 15 reads back as opaque red.
	CImage copy(ECF_A8R8G8B8, &source);
	EXPECT_EQ(Size(2, 2), copy.getDimension());
	EXPECT_EQ(SColor(255, 255, 0, 0), copy.getPixel(1, 1));

	// The bytes are changed after construction, and the pixel still reads the first three values.
	u8 bytes[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
	CImage copied(ECF_R8G8B8, Size(2, 2), bytes, false, false);
	bytes[0] = 99;
	EXPECT_EQ(SColor(255, 1, 2, 3), copied.getPixel(0, 0)) << "the image owns a copy";
}

TEST(Image, DrawRectangleFillsOnlyInsideAndBlendsByAlpha)
{
	CImage image(ECF_A8R8G8B8, Size(4, 4));
	image.fill(SColor(255, 10, 20, 30));
	// Rectangles exclude their right and bottom edges and are clipped to the image: (2, -3, 9, 2)
	// covers columns 2 to 3 and rows 0 to 1 only.
	image.drawRectangle(core::rect<s32>(2, -3, 9, 2), SColor(255, 200, 100, 50));
	EXPECT_EQ(SColor(255, 200, 100, 50), image.getPixel(3, 1));
	EXPECT_EQ(SColor(255, 200, 100, 50), image.getPixel(2, 0));
	EXPECT_EQ(SColor(255, 10, 20, 30), image.getPixel(1, 0));
	EXPECT_EQ(SColor(255, 10, 20, 30), image.getPixel(3, 2));

	// Alpha 0 leaves the colour but the pixel's alpha still ends at 0.
	image.drawRectangle(core::rect<s32>(0, 3, 1, 4), SColor(0, 255, 255, 255));
	EXPECT_EQ(SColor(0, 10, 20, 30), image.getPixel(0, 3)) << "alpha 0 keeps colour, clears alpha";

	// Alpha 128 widens to 129: d + (s - d) * 129 / 256.
	image.drawRectangle(core::rect<s32>(1, 3, 2, 4), SColor(128, 210, 20, 30));
	// 10 + (210 - 10) × 129 / 256 = 10 + 100 = 110 for red; the test expects alpha 0 here too.
	EXPECT_EQ(SColor(0, 10 + (200 * 129 >> 8), 20, 30), image.getPixel(1, 3));

	// Unlike fill, drawRectangle writes the third pixel of an odd-width 16-bit row.
	CImage sixteen(ECF_A1R5G5B5, Size(3, 1));
	sixteen.fill(SColor(255, 0, 0, 0));
	sixteen.drawRectangle(core::rect<s32>(0, 0, 3, 1), SColor(255, 255, 255, 255));
	EXPECT_EQ(0xFFFFu, word16(&sixteen, 2, 0)) << "the odd last pixel of a row is written too";
}

TEST(Image, CopyWithAlphaBlendsBySourceAlpha)
{
	CImage source(ECF_A8R8G8B8, Size(3, 1));
	setWord32(&source, 0, 0, 0xFF102030);
	setWord32(&source, 1, 0, 0x00FFFFFF);
	setWord32(&source, 2, 0, 0x80FF0000);
	CImage target(ECF_A8R8G8B8, Size(3, 1));
	target.fill(SColor(255, 0, 0, 255));
	const SColor white(255, 255, 255, 255);
	source.copyToWithAlpha(&target, Pos(0, 0), core::rect<s32>(0, 0, 3, 1), white);
	// Alpha 255 replaces the target outright, alpha 0 leaves it as it was.
	EXPECT_EQ(0xFF102030u, word32(&target, 0, 0));
	EXPECT_EQ(0xFF0000FFu, word32(&target, 1, 0));
	// The half-alpha pixel blends with 129, and the resulting alpha is 0.
	EXPECT_EQ(pixel::blend32(0x80FF0000, 0xFF0000FF, 129), word32(&target, 2, 0));
	EXPECT_EQ(0x0080007Eu, word32(&target, 2, 0)) << "red 0 + 255 * 129 / 256, blue falls to 126";

	// Modulated by a colour: the source is multiplied channel by channel first.
	target.fill(SColor(255, 0, 0, 0));
	setWord32(&source, 0, 0, 0xFFFFFFFF);
	// Red 255 × 128 and the other channels 255 × 255 scale to 0x7F and 0xFE, so the modulated
	// source is 0xFE7FFE00 before blending.
	source.copyToWithAlpha(&target, Pos(0, 0), core::rect<s32>(0, 0, 1, 1), SColor(255, 128, 255, 0));
	EXPECT_EQ(pixel::blend32(0xFE7FFE00u, 0xFF000000u, 255), word32(&target, 0, 0));
	EXPECT_EQ(0x007EFD00u, word32(&target, 0, 0)) << "product 0xFE7FFE00 blended by alpha 254";
}

TEST(Image, SixteenBitCopyWithAlphaBlendsEveryPixelOfAOneWideColumn)
{
	CImage source(ECF_A1R5G5B5, Size(1, 3));
	setWord16(&source, 0, 0, 0x8000 | 0x001F);
	setWord16(&source, 0, 1, 0x0001);
	setWord16(&source, 0, 2, 0xFFFF);
	CImage target(ECF_A1R5G5B5, Size(1, 3));
	for (s32 y = 0; y < 3; ++y)
		setWord16(&target, 0, y, 0x7C00);
	source.copyToWithAlpha(&target, Pos(0, 0), core::rect<s32>(0, 0, 1, 3), SColor(255, 255, 255, 255));
	// A set bit 15 replaces the target word, here 0x801F.
	EXPECT_EQ(0x801Fu, word16(&target, 0, 0));
	EXPECT_EQ(0x7C01u, word16(&target, 0, 1)) << "a clear bit 15 ORs the source into the kept colour";
	// A fully set word also replaces, giving 0xFFFF.
	EXPECT_EQ(0xFFFFu, word16(&target, 0, 2));

	// With a colour: channels scaled by its top five bits, bit 15 only when its alpha is 128 or more.
	for (s32 y = 0; y < 3; ++y)
		setWord16(&target, 0, y, 0);
	// Blue 31 scaled by 128 >> 3 = 16 gives (31 × 16) >> 5 = 15; alpha 100 is below 128, so bit 15
	// stays clear.
	source.copyToWithAlpha(&target, Pos(0, 0), core::rect<s32>(0, 0, 1, 3), SColor(100, 255, 255, 128));
	EXPECT_EQ(((31u * 16) >> 5), word16(&target, 0, 2) & 0x1F);
	EXPECT_EQ(0u, word16(&target, 0, 2) & 0x8000);
}

TEST(Image, NearestScalingPicksEveryOtherPixel)
{
	CImage* source = numbered(4, 4);
	CImage small(ECF_A8R8G8B8, Size(2, 2));
	// Halving picks source columns and rows 0 and 2.
	source->copyToScaling(&small);
	EXPECT_EQ(numberedWord(0, 0), word32(&small, 0, 0));
	EXPECT_EQ(numberedWord(2, 0), word32(&small, 1, 0));
	EXPECT_EQ(numberedWord(0, 2), word32(&small, 0, 1));
	EXPECT_EQ(numberedWord(2, 2), word32(&small, 1, 1));

	// Same size, wider target rows: each row copied and its tail cleared.
	std::vector<u8> rows(4 * 20, 0xEE);
	// Row 1 starts at byte 20 of the buffer, and bytes 16 to 19, past the 16 bytes of a row, are
	// cleared to 0.
	source->copyToScaling(rows.data(), 4, 4, ECF_A8R8G8B8, 20);
	u32 first;
	std::memcpy(&first, &rows[20], 4);
	EXPECT_EQ(numberedWord(0, 1), first);
	EXPECT_EQ(0, rows[16]);

	// A target pitch shorter than a row of the target is refused rather than overrun.
	std::vector<u8> tight(8 * 4, 0xEE);
	// 8 pixels of 4 bytes need a pitch of 32; with 4, not one byte is written.
	source->copyToScaling(tight.data(), 8, 4, ECF_A8R8G8B8, 4);
	EXPECT_EQ(0xEE, tight[0]);

	// Upscaling a 3 × 1 image to 7 × 1 stays inside the source.
	CImage wide(ECF_A1R5G5B5, Size(7, 1));
	CImage narrow(ECF_A8R8G8B8, Size(3, 1));
	narrow.fill(SColor(255, 255, 255, 255));
	// The last of 7 target pixels maps to source column 2, the last in range, and reads back
	// white.
	narrow.copyToScaling(&wide);
	EXPECT_EQ(0xFFFFu, word16(&wide, 6, 0));
	source->drop();
}

TEST(Image, BoxFilterAveragesBlocks)
{
	CImage source(ECF_A8R8G8B8, Size(4, 4));
	for (s32 y = 0; y < 4; ++y)
		for (s32 x = 0; x < 4; ++x)
			source.setPixel(x, y, SColor(255, x * 10 + y, 0, 0));
	CImage target(ECF_A8R8G8B8, Size(2, 2));
	source.copyToScalingBoxFilter(&target, 0);
	EXPECT_EQ((0 + 10 + 1 + 11) / 4u, target.getPixel(0, 0).getRed());
	EXPECT_EQ((22 + 32 + 23 + 33) / 4u, target.getPixel(1, 1).getRed());
	EXPECT_EQ(255u, target.getPixel(1, 1).getAlpha());

	CImage nine(ECF_A8R8G8B8, Size(3, 3));
	nine.fill(SColor(255, 255, 10, 0));
	CImage one(ECF_A8R8G8B8, Size(1, 1));
	// Green: nine samples of 10 sum to 90, 90 >> 3 = 11, plus the bias 1 is 12; red 255 × 9 >> 3 =
	// 286, plus 1, clamps to 255; blue 0 plus 1 is 1.
	nine.copyToScalingBoxFilter(&one, 1);
	EXPECT_EQ(SColor(255, 255, 90 / 8 + 1, 1), one.getPixel(0, 0)) << "nine samples shift by 3, then clamp";
}

TEST(Image, LinesAreClippedAndLeaveTheirEndPoint)
{
	const struct
	{
		Pos from, to;
		std::vector<Pos> drawn;
	} cases[] = {
		{Pos(-5, 0), Pos(5, 0), {Pos(0, 0), Pos(1, 0), Pos(2, 0)}},
		{Pos(0, 0), Pos(3, 3), {Pos(0, 0), Pos(1, 1), Pos(2, 2)}},
		{Pos(1, 1), Pos(1, 1), {}},
		{Pos(0, 3), Pos(0, 0), {Pos(0, 3), Pos(0, 2), Pos(0, 1)}},
		{Pos(-100, -100), Pos(-1, 50), {}},
		{Pos(-2000000000, 2), Pos(2000000000, 2), {Pos(0, 2), Pos(1, 2), Pos(2, 2)}},
	};
	for (const auto& c : cases)
	{
		CImage image(ECF_A8R8G8B8, Size(4, 4));
		image.fill(SColor(0, 0, 0, 0));
		image.drawLine(c.from, c.to, SColor(255, 255, 255, 255));
		// Counts every lit pixel, so extra pixels fail the test as well as missing ones.
		s32 count = 0;
		for (s32 y = 0; y < 4; ++y)
			for (s32 x = 0; x < 4; ++x)
				count += image.getPixel(x, y).getAlpha() ? 1 : 0;
		EXPECT_EQ(static_cast<s32>(c.drawn.size()), count) << c.from.X << "," << c.from.Y;
		for (const Pos& p : c.drawn)
			EXPECT_EQ(255u, image.getPixel(p.X, p.Y).getAlpha()) << p.X << "," << p.Y;
	}
	CImage sixteen(ECF_A1R5G5B5, Size(4, 1));
	sixteen.fill(SColor(255, 0, 0, 0));
	sixteen.drawLine(Pos(0, 0), Pos(2, 0), SColor(255, 255, 0, 0));
	EXPECT_EQ(0xFC00u, word16(&sixteen, 1, 0));
	// An alpha-0 colour keeps the red 0x7C00 of pixel 0 and clears bit 15.
	sixteen.drawLine(Pos(0, 0), Pos(1, 0), SColor(0, 0, 0, 255));
	EXPECT_EQ(0x7C00u, word16(&sixteen, 0, 0)) << "blending clears bit 15";
}
