/*
 * Checks the colour converters and SColor by feeding small hand-built buffers and comparing the
 * output byte for byte. le16 and le32 lay packed pixel words out as memory holds them.
 * Destinations are pre-filled with 0xCD, so a converter that writes too few bytes, too many or
 * none shows up in the comparison. The ViaFormat suite covers convert_viaFormat format pairs; the
 * other tests call the run and row converters directly, with padding, flipping, palettes and
 * resizing.
 */
#include "CColorConverter.h"
#include "SColor.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <cstring>
#include <string>
#include <vector>

using namespace zad;
using namespace zad::video;

namespace
{
typedef std::vector<u8> Bytes;

Bytes le16(u32 v)
{
	// Low byte first: 0xFC21 becomes {0x21, 0xFC}.
	return {static_cast<u8>(v), static_cast<u8>(v >> 8)};
}

Bytes le32(u32 v)
{
	return {static_cast<u8>(v), static_cast<u8>(v >> 8), static_cast<u8>(v >> 16), static_cast<u8>(v >> 24)};
}

// Converts one pixel; the destination starts filled with 0xCD so that untouched bytes show.
Bytes convertOne(const Bytes& source, ECOLOR_FORMAT from, ECOLOR_FORMAT to, size_t destinationBytes = 4)
{
	// Four bytes hold the widest destination here, so any write past the pixel is left visible as
	// 0xCD.
	Bytes out(destinationBytes, 0xCD);
	CColorConverter::convert_viaFormat(source.data(), from, 1, out.data(), to);
	return out;
}

Bytes pad(Bytes b, size_t size = 4)
{
	// An empty expected result pads to four 0xCD bytes, so a pair the table lacks must leave the
	// destination untouched. A two-byte result gains 0xCD 0xCD, which catches stray writes past
	// the pixel.
	b.resize(size, 0xCD);
	return b;
}
} // namespace

// Every pair of the conversion table for one colour per source format: red 0xF8 (31 << 3),
// green 0x84, blue 0x08 with alpha set.
struct ViaFormatCase
{
	const char* name;
	ECOLOR_FORMAT from;
	Bytes source;
	ECOLOR_FORMAT to;
	Bytes expected;
};

// Lets gtest print a failing parameter by its name instead of dumping its bytes.
void PrintTo(const ViaFormatCase& c, std::ostream* os)
{
	*os << c.name;
}

class ViaFormat : public ::testing::TestWithParam<ViaFormatCase>
{
};

// Worked values. A1R5G5B5 green 1 becomes R5G6B5 green 2, and becomes 0x08 in 8 bits. Red 31
// becomes 0xFF in A8R8G8B8 but 0xF8 in R8G8B8. R5G6B5 to 8 bits only shifts: green 7 gives 0x1C.
// R8G8B8 green 0x84 drops to 16 in five bits and to 33 in six. Alpha 0x80 maps to the one-bit
// alpha set.
TEST_P(ViaFormat, ConvertsOnePixelAsTheTableSays)
{
	const ViaFormatCase& c = GetParam();
	EXPECT_EQ(pad(c.expected), convertOne(c.source, c.from, c.to)) << c.name;
}

// A1R5G5B5 0xFC21: alpha 1, red 31, green 1, blue 1. R5G6B5 0xF8E1: red 31, green 7, blue 1.
// R8G8B8 bytes 0xF8, 0x84, 0x08. A8R8G8B8 word 0x80F88408.
INSTANTIATE_TEST_SUITE_P(
	AllPairs, ViaFormat,
	::testing::Values(
		ViaFormatCase{"16to16 copy", ECF_A1R5G5B5, le16(0xFC21), ECF_A1R5G5B5, le16(0xFC21)},
		ViaFormatCase{"A1R5G5B5toR5G6B5", ECF_A1R5G5B5, le16(0xFC21), ECF_R5G6B5, le16(0xF841)},
		ViaFormatCase{"A1R5G5B5toR8G8B8 red first", ECF_A1R5G5B5, le16(0xFC21), ECF_R8G8B8, {0xF8, 0x08, 0x08}},
		ViaFormatCase{"A1R5G5B5toA8R8G8B8 replicates", ECF_A1R5G5B5, le16(0xFC21), ECF_A8R8G8B8,
					  le32(0xFFFF0808)},
		ViaFormatCase{"A1R5G5B5toR8G8B8A8 none", ECF_A1R5G5B5, le16(0xFC21), ECF_R8G8B8A8, {}},
		ViaFormatCase{"R5G6B5toA1R5G5B5", ECF_R5G6B5, le16(0xF8E1), ECF_A1R5G5B5, le16(0x8000 | (31 << 10) | (3 << 5) | 1)},
		ViaFormatCase{"R5G6B5 copy", ECF_R5G6B5, le16(0xF8E1), ECF_R5G6B5, le16(0xF8E1)},
		ViaFormatCase{"R5G6B5toR8G8B8 shifts", ECF_R5G6B5, le16(0xF8E1), ECF_R8G8B8, {0xF8, 0x1C, 0x08}},
		ViaFormatCase{"R5G6B5toA8R8G8B8", ECF_R5G6B5, le16(0xF8E1), ECF_A8R8G8B8, le32(0xFFF81C08)},
		ViaFormatCase{"R5G6B5toR8G8B8A8 none", ECF_R5G6B5, le16(0xF8E1), ECF_R8G8B8A8, {}},
		ViaFormatCase{"R8G8B8toA1R5G5B5", ECF_R8G8B8, {0xF8, 0x84, 0x08}, ECF_A1R5G5B5,
					  le16(0x8000 | (31 << 10) | (16 << 5) | 1)},
		ViaFormatCase{"R8G8B8toR5G6B5", ECF_R8G8B8, {0xF8, 0x84, 0x08}, ECF_R5G6B5,
					  le16((31 << 11) | (33 << 5) | 1)},
		ViaFormatCase{"R8G8B8 copy", ECF_R8G8B8, {0xF8, 0x84, 0x08}, ECF_R8G8B8, {0xF8, 0x84, 0x08}},
		ViaFormatCase{"R8G8B8toA8R8G8B8", ECF_R8G8B8, {0xF8, 0x84, 0x08}, ECF_A8R8G8B8, le32(0xFFF88408)},
		ViaFormatCase{"R8G8B8toR8G8B8A8 none", ECF_R8G8B8, {0xF8, 0x84, 0x08}, ECF_R8G8B8A8, {}},
		ViaFormatCase{"A8R8G8B8toA1R5G5B5", ECF_A8R8G8B8, le32(0x80F88408), ECF_A1R5G5B5,
					  le16(0x8000 | (31 << 10) | (16 << 5) | 1)},
		ViaFormatCase{"A8R8G8B8toR5G6B5", ECF_A8R8G8B8, le32(0x80F88408), ECF_R5G6B5,
					  le16((31 << 11) | (33 << 5) | 1)},
		ViaFormatCase{"A8R8G8B8toR8G8B8", ECF_A8R8G8B8, le32(0x80F88408), ECF_R8G8B8, {0xF8, 0x84, 0x08}},
		ViaFormatCase{"A8R8G8B8 copy", ECF_A8R8G8B8, le32(0x80F88408), ECF_A8R8G8B8, le32(0x80F88408)},
		ViaFormatCase{"A8R8G8B8toR8G8B8A8 rotates", ECF_A8R8G8B8, le32(0x80F88408), ECF_R8G8B8A8,
					  le32(0xF8840880)},
		ViaFormatCase{"R8G8B8A8 source none", ECF_R8G8B8A8, le32(0x11223344), ECF_A8R8G8B8, {}},
		ViaFormatCase{"A8 destination none", ECF_R8G8B8, {1, 2, 3}, ECF_A8, {}},
		ViaFormatCase{"DXT destination none", ECF_A8R8G8B8, le32(0x11223344), ECF_DXT1, {}}),
	[](const ::testing::TestParamInfo<ViaFormatCase>& info) {
		// gtest accepts only letters, digits and underscores in parameter names, so "16to16 copy"
		// becomes "16to16_copy".
		std::string name = info.param.name;
		for (char& c : name)
			if (!std::isalnum(static_cast<unsigned char>(c)))
				c = '_';
		return name;
	});

struct RoundTripCase
{
	ECOLOR_FORMAT format;
	ECOLOR_FORMAT through;
	u32 bytesPerPixel;
	u32 throughBytes;
};

// Conversions that lose nothing: every 16-bit value (opaque for A1R5G5B5, whose alpha R8G8B8
// cannot carry) and sampled 24- and 32-bit values come back unchanged.
TEST(ColorConverter, LosslessRoundTripsReturnEveryValue)
{
	const RoundTripCase cases[] = {
		{ECF_A1R5G5B5, ECF_A8R8G8B8, 2, 4}, {ECF_A1R5G5B5, ECF_R8G8B8, 2, 3},
		{ECF_R5G6B5, ECF_A8R8G8B8, 2, 4},   {ECF_R5G6B5, ECF_R8G8B8, 2, 3},
		{ECF_R8G8B8, ECF_A8R8G8B8, 3, 4},
	};
	for (const RoundTripCase& c : cases)
	{
		std::vector<u8> source;
		if (c.bytesPerPixel == 2)
		{
			for (u32 v = 0; v < 0x10000; ++v)
			{
				const u32 value = c.format == ECF_A1R5G5B5 ? (v | 0x8000) : v;
				source.push_back(static_cast<u8>(value));
				source.push_back(static_cast<u8>(value >> 8));
			}
		}
		else
		{
			// Stepping by 0x010203 gives 255 samples whose three bytes advance by 1, 2 and 3 per
			// step, with carries.
			for (u32 v = 0; v < 0x1000000; v += 0x010203)
			{
				source.push_back(static_cast<u8>(v >> 16));
				source.push_back(static_cast<u8>(v >> 8));
				source.push_back(static_cast<u8>(v));
			}
		}
		const s32 count = static_cast<s32>(source.size() / c.bytesPerPixel);
		// Sized in the through format's bytes, which differ from the source format's.
		std::vector<u8> middle(static_cast<size_t>(count) * c.throughBytes);
		std::vector<u8> back(source.size());
		CColorConverter::convert_viaFormat(source.data(), c.format, count, middle.data(), c.through);
		CColorConverter::convert_viaFormat(middle.data(), c.through, count, back.data(), c.format);
		EXPECT_EQ(source, back) << "format " << c.format << " through " << c.through;
	}
}

TEST(ColorConverter, A1R5G5B5IntoR8G8B8KeepsRedFirst)
{
	// Pure red and pure blue must not trade places on their way into a red-first format.
	const u8 source[] = {0x00, 0xFC, 0x1F, 0x80}; // 0xFC00 red, 0x801F blue
	u8 out[6] = {};
	// Red has to land in byte 0 and blue in byte 5.
	CColorConverter::convert_viaFormat(source, ECF_A1R5G5B5, 2, out, ECF_R8G8B8);
	const u8 expected[] = {0xF8, 0, 0, 0, 0, 0xF8};
	EXPECT_EQ(0, std::memcmp(expected, out, sizeof(out)));
}

struct RunCase
{
	const char* name;
	void (*convert)(const void*, s32, void*);
	Bytes source;
	Bytes expected;
};

TEST(ColorConverter, RunConvertersMatchTheDocumentedEdgeValues)
{
	// These run converters do not match the via-format names. The direct A1R5G5B5toR8G8B8 writes
	// blue first, while toB8G8R8 writes red first. The one-bit alpha switches at 128. R3G3B2 keeps
	// the top bits: 0x20, 0x40, 0x80 give 1<<5 | 2<<2 | 2 = 0x2A. Green 63 halves to 31 and comes
	// back as 62, shown here as 0x07C0.
	const RunCase cases[] = {
		{"A1R5G5B5toA8R8G8B8 white", CColorConverter::convert_A1R5G5B5toA8R8G8B8, le16(0xFFFF), le32(0xFFFFFFFF)},
		{"A1R5G5B5toA8R8G8B8 clear", CColorConverter::convert_A1R5G5B5toA8R8G8B8, le16(0x7FFF), le32(0x00FFFFFF)},
		{"A1R5G5B5toR8G8B8 white", CColorConverter::convert_A1R5G5B5toR8G8B8, le16(0xFFFF), {248, 248, 248}},
		{"A1R5G5B5toR8G8B8 blue first", CColorConverter::convert_A1R5G5B5toR8G8B8, le16(0xFC00), {0, 0, 248}},
		{"A1R5G5B5toB8G8R8 red first", CColorConverter::convert_A1R5G5B5toB8G8R8, le16(0xFC00), {248, 0, 0}},
		{"A8R8G8B8toA1R5G5B5 alpha 128", CColorConverter::convert_A8R8G8B8toA1R5G5B5, le32(0x80FFFFFF), le16(0xFFFF)},
		{"A8R8G8B8toA1R5G5B5 alpha 127", CColorConverter::convert_A8R8G8B8toA1R5G5B5, le32(0x7FFFFFFF), le16(0x7FFF)},
		{"A8R8G8B8toR8G8B8A8", CColorConverter::convert_A8R8G8B8toR8G8B8A8, le32(0x11223344), le32(0x22334411)},
		{"A8R8G8B8toB8G8R8", CColorConverter::convert_A8R8G8B8toB8G8R8, le32(0x11223344), {0x44, 0x33, 0x22}},
		{"A8R8G8B8toR3G3B2 white", CColorConverter::convert_A8R8G8B8toR3G3B2, le32(0xFFFFFFFF), {0xFF}},
		{"A8R8G8B8toR3G3B2", CColorConverter::convert_A8R8G8B8toR3G3B2, le32(0xFF204080), {0x2A}},
		{"R5G6B5toR8G8B8 white", CColorConverter::convert_R5G6B5toR8G8B8, le16(0xFFFF), {248, 252, 248}},
		{"R5G6B5toB8G8R8", CColorConverter::convert_R5G6B5toB8G8R8, le16(0xF800), {0, 0, 248}},
		{"R5G6B5toA1R5G5B5 drops green low bit", CColorConverter::convert_R5G6B5toA1R5G5B5, le16(0x07E0),
		 le16(0x83E0)},
		{"A1R5G5B5toR5G6B5", CColorConverter::convert_A1R5G5B5toR5G6B5, le16(0x83E0), le16(0x07C0)},
	};
	for (const RunCase& c : cases)
	{
		// Sized to the expected result and pre-filled, so missing and extra bytes both show.
		Bytes out(c.expected.size(), 0xCD);
		c.convert(c.source.data(), 1, out.data());
		EXPECT_EQ(c.expected, out) << c.name;
	}
}

TEST(ColorConverter, RunOfTwoR5G6B5PixelsReadsFourBytesOnly)
{
	// The fifth byte is a guard that would show up as a third pixel.
	const u8 source[] = {0xFF, 0xFF, 0x00, 0xF8, 0x12};
	u8 out[9];
	std::memset(out, 0xCD, sizeof(out));
	// 0xFFFF gives white {248, 252, 248} and 0xF800 gives red {248, 0, 0}. The last three bytes
	// must stay 0xCD.
	CColorConverter::convert_R5G6B5toR8G8B8(source, 2, out);
	const u8 expected[] = {248, 252, 248, 248, 0, 0, 0xCD, 0xCD, 0xCD};
	EXPECT_EQ(0, std::memcmp(expected, out, sizeof(out)));
}

TEST(ColorConverter, NonPositiveCountsAndNullPointersWriteNothing)
{
	const u8 source[4] = {1, 2, 3, 4};
	u8 out[4] = {9, 9, 9, 9};
	// Zero and negative counts, a null source and an unsupported destination must all leave out
	// untouched.
	CColorConverter::convert_A8R8G8B8toR8G8B8(source, 0, out);
	CColorConverter::convert_A8R8G8B8toR8G8B8(source, -5, out);
	CColorConverter::convert_A8R8G8B8toA8R8G8B8(nullptr, 1, out);
	CColorConverter::convert_viaFormat(source, ECF_R8G8B8, 1, out, ECF_A8);
	for (u8 b : out)
		EXPECT_EQ(9, b);
}

TEST(ColorConverter, OneBitRowsSkipTheRestOfTheLastByteAndFlip)
{
	// Width 10: row 0 is 0xFF then 0b10xxxxxx; row 1 is 0x00 then 0b01xxxxxx.
	const u8 in[] = {0xFF, 0xBF, 0x00, 0x7F};
	s16 out[20];
	// Width 10 takes two bytes per row, read from the high bit down. The low six bits of each
	// second byte are skipped. Set bits become 0xFFFF and clear bits 0x8000, so the pixel stays
	// opaque either way. Row 0 ends white, black; row 1 ends black, white.
	CColorConverter::convert1BitTo16Bit(in, out, 10, 2, 0, true);
	const s16 white = static_cast<s16>(0xFFFF);
	const s16 black = static_cast<s16>(0x8000);
	// Flipped: the first input row is the last output row.
	for (s32 x = 0; x < 8; ++x)
	{
		EXPECT_EQ(white, out[10 + x]);
		EXPECT_EQ(black, out[x]);
	}
	EXPECT_EQ(white, out[18]);
	EXPECT_EQ(black, out[19]);
	EXPECT_EQ(black, out[8]);
	EXPECT_EQ(white, out[9]);
}

TEST(ColorConverter, FourBitRowsUseThePaletteAndSkipOddNibbles)
{
	s32 palette[16] = {};
	palette[1] = 0x00FF8040; // red 255, green 128, blue 64
	palette[2] = 0x12000000; // top byte ignored: black
	// Width 3: indices 1, 2, 1 then a skipped nibble; second row 2, 2, 2.
	const u8 in[] = {0x12, 0x1F, 0x22, 0x2F};
	s16 out[6];
	// Each row takes two bytes and the fourth nibble is skipped. Palette entry 1 maps to 0x8000 |
	// 31<<10 | 16<<5 | 8 = 0xFE08: red 255>>3, green 128>>3, blue 64>>3. The top byte of an entry
	// is ignored and alpha is always set.
	CColorConverter::convert4BitTo16Bit(in, out, 3, 2, palette, 0, false);
	EXPECT_EQ(static_cast<s16>(0xFE08), out[0]);
	EXPECT_EQ(static_cast<s16>(0x8000), out[1]);
	EXPECT_EQ(static_cast<s16>(0xFE08), out[2]);
	for (s32 i = 3; i < 6; ++i)
		EXPECT_EQ(static_cast<s16>(0x8000), out[i]);

	// With no palette nothing is written, so out[0] still holds the earlier result.
	CColorConverter::convert4BitTo16Bit(in, out, 3, 2, nullptr, 0, false); // no palette: nothing
	EXPECT_EQ(static_cast<s16>(0xFE08), out[0]);
}

TEST(ColorConverter, LinePaddingUnitsDifferPerRowConverter)
{
	// 16-bit rows: linepad 2 bytes skips one pixel per row.
	const s16 in16[] = {1, 2, 99, 3, 4, 99};
	s16 out16[4];
	// Here the line pad is counted in bytes: 2 bytes skip one s16 per row.
	CColorConverter::convert16BitTo16Bit(in16, out16, 2, 2, 2, false);
	EXPECT_EQ((std::vector<s16>{1, 2, 3, 4}), std::vector<s16>(out16, out16 + 4));

	// 32-bit rows: linepad 2 skips two whole pixels.
	const s32 in32[] = {1, 2, 98, 99, 3, 4, 98, 99};
	s32 out32[4];
	// Here the line pad of 2 skips two s32 values per row.
	CColorConverter::convert32BitTo32Bit(in32, out32, 2, 2, 2, false);
	EXPECT_EQ((std::vector<s32>{1, 2, 3, 4}), std::vector<s32>(out32, out32 + 4));

	// 24-bit rows with bgr: bytes 1, 2, 3 become 3, 2, 1; one pad byte per row.
	const u8 in24[] = {1, 2, 3, 0xEE, 4, 5, 6, 0xEE};
	u8 out24[6];
	// bgr swaps the first and third bytes of each pixel, and the pad skips one byte per row.
	CColorConverter::convert24BitTo24Bit(in24, out24, 1, 2, 1, false, true);
	EXPECT_EQ((std::vector<u8>{3, 2, 1, 6, 5, 4}), std::vector<u8>(out24, out24 + 6));
}

TEST(ColorConverter, RowFormsOfTheRgbaConvertersReverseAndAppendAlpha)
{
	const s32 word = 0x11223344;
	s32 out = 0;
	// The row form reverses all four bytes, where the run form rotated them to 0x22334411.
	CColorConverter::convert_A8R8G8B8toR8G8B8A8(&word, &out, 1, 1, 0, false);
	EXPECT_EQ(0x44332211, out);

	const u8 in[] = {1, 2, 3};
	u8 rgba[4];
	// bgr swaps the bytes, then an opaque alpha of 255 is appended.
	CColorConverter::convert_R8G8B8toR8G8B8A8(in, rgba, 1, 1, 0, false, true);
	EXPECT_EQ((std::vector<u8>{3, 2, 1, 255}), std::vector<u8>(rgba, rgba + 4));
}

TEST(ColorConverter, ResizeRepeatsPixelsWithAlphaOf0x80)
{
	const s16 in[] = {static_cast<s16>(0xFC00), 0x001F, static_cast<s16>(0x83E0), 0x7FFF};
	s32 out[16];
	std::memset(out, 0, sizeof(out));
	// A target width of 0 writes nothing.
	CColorConverter::convert16bitToA8R8G8B8andResize(in, out, 0, 4, 2, 2);
	for (s32 v : out)
		EXPECT_EQ(0, v);

	// The 2x2 source is blown up to 4x4, each pixel filling a 2x2 block. Channels shift left by 3,
	// and the alpha bit becomes 0x80 rather than 0xFF. For example 0x83E0 gives 0x8000F800.
	CColorConverter::convert16bitToA8R8G8B8andResize(in, out, 4, 4, 2, 2);
	const u32 expected[4] = {0x80F80000u, 0x000000F8u, 0x8000F800u, 0x00F8F8F8u};
	for (s32 y = 0; y < 4; ++y)
		for (s32 x = 0; x < 4; ++x)
			EXPECT_EQ(expected[(y / 2) * 2 + x / 2], static_cast<u32>(out[y * 4 + x])) << x << "," << y;
}

TEST(ColorConverter, BitsPerPixelTable)
{
	const u32 expected[] = {16, 16, 24, 32, 32, 8, 0, 0, 0, 0, 0};
	// Indexed by enum value from 0 through ECF_UNKNOWN, so the array needs an entry for each. A
	// value outside the enum, such as -1, gives 0.
	for (u32 f = 0; f <= ECF_UNKNOWN; ++f)
		EXPECT_EQ(expected[f], getBitsPerPixelFromFormat(static_cast<ECOLOR_FORMAT>(f))) << f;
	EXPECT_EQ(0u, getBitsPerPixelFromFormat(static_cast<ECOLOR_FORMAT>(-1)));
}

TEST(SColor, WordPutsRedInTheLowByteAndArgbIsSeparate)
{
	const SColor c(0x44, 0x11, 0x22, 0x33); // alpha, red, green, blue
	// The word is little-endian R, G, B, A, so red sits in the low byte. toARGB and fromARGB use
	// the separate 0xAARRGGBB packing.
	EXPECT_EQ(0x44332211u, c.getWord());
	u8 bytes[4];
	std::memcpy(bytes, &c, 4);
	EXPECT_EQ((std::vector<u8>{0x11, 0x22, 0x33, 0x44}), std::vector<u8>(bytes, bytes + 4));
	EXPECT_EQ(0x44112233u, c.toARGB());
	EXPECT_EQ(c, SColor::fromARGB(0x44112233u));
	EXPECT_EQ(c, SColor(0x44332211u));
}

TEST(SColor, InterpolationClampsItsFactor)
{
	const SColor a(255, 200, 100, 0);
	const SColor b(0, 0, 50, 255);
	// The factor is clamped to the range 0 to 1, where 1 gives this colour and 0 gives the other.
	EXPECT_EQ(a, a.getInterpolated(b, 2.0f));
	EXPECT_EQ(b, a.getInterpolated(b, -1.0f));
	const SColor half = a.getInterpolated(b, 0.5f);
	// The midpoints truncate: (255 + 0) / 2 gives 127 and (0 + 255) / 2 gives 127.
	EXPECT_EQ(127u, half.getAlpha());
	EXPECT_EQ(100u, half.getRed());
	EXPECT_EQ(75u, half.getGreen());
	EXPECT_EQ(127u, half.getBlue());
}
