/*
 * Tests core::rle_encode and core::rle_decode on records whose control byte with the high bit set
 * means a run of (low seven bits + 1) copies of the next byte, and clear means (control + 1)
 * literal bytes. The tests cover exact encodings, truncation when the output area is too small,
 * null and negative arguments, round trips on generated rows, and agreement with ImageMagick
 * through one-row TGA files. The encode helper places a guard byte past the output area to catch
 * overruns. sampleRows feeds the round trips; toolRows regroups the same rows into fewer files for
 * the external tool.
 */
#include "rle.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace zad;

namespace
{
typedef std::vector<u8> Bytes;

const u8 a = 'a';
const u8 b = 'b';
const u8 c = 'c';

Bytes encode(const Bytes& input, size_t room)
{
	Bytes out(room + 1, 0xEE); // one guard byte past the area
	const s32 n = core::rle_encode(input.data(), static_cast<s32>(input.size()), out.data(), static_cast<s32>(room));
	// The guard byte must keep its 0xEE fill, or the encoder wrote past the room it was given.
	EXPECT_EQ(out[room], 0xEE) << "wrote past the output area";
	EXPECT_GE(n, 0);
	EXPECT_LE(static_cast<size_t>(n), room);
	out.resize(static_cast<size_t>(n));
	return out;
}

Bytes encode(const Bytes& input)
{
	// Twice the input size plus 16 is far above what literals cost (one control byte per 128
	// bytes), so nothing is dropped.
	return encode(input, input.size() * 2 + 16);
}

Bytes concat(std::initializer_list<Bytes> parts)
{
	Bytes all;
	for (const Bytes& p : parts)
		all.insert(all.end(), p.begin(), p.end());
	return all;
}

// The u8 cast wraps values past 255, so counts above 256 repeat the sequence.
Bytes distinct(size_t count, u8 first = 0)
{
	Bytes v(count);
	for (size_t i = 0; i < count; ++i)
		v[i] = static_cast<u8>(first + i);
	return v;
}

struct EncodeCase
{
	const char* name;
	Bytes input;
	Bytes expected;
};

TEST(Rle, EncodesRunsAndLiteralsAsTheFormatFixes)
{
	const Bytes first128 = distinct(128);
	// Runs of three or more become runs and pairs stay literal; 200 equal bytes split as 0xFF
	// (128) plus 0xC7 (0x47 + 1 = 72).
	const EncodeCase cases[] = {
	    {"run then single", {a, a, a, b}, {0x82, a, 0x00, b}},
	    {"three different", {a, b, c}, {0x02, a, b, c}},
	    {"pairs stay literal", {a, a, b, b}, {0x03, a, a, b, b}},
	    {"200 equal", Bytes(200, a), {0xFF, a, 0xC7, a}},
	    {"128 equal", Bytes(128, a), {0xFF, a}},
	    {"129 equal", Bytes(129, a), {0xFF, a, 0x00, a}},
	    {"130 different", distinct(130), concat({{0x7F}, first128, {0x01, 128, 129}})},
	    {"literal before run", {b, c, a, a, a}, {0x01, b, c, 0x82, a}},
	    {"run broken by pair", {a, a, a, a, b, b}, {0x83, a, 0x01, b, b}},
	    {"single", {a}, {0x00, a}},
	    {"empty", {}, {}},
	};
	for (const EncodeCase& t : cases)
		EXPECT_EQ(encode(t.input), t.expected) << t.name;
}

TEST(Rle, EncoderDropsWhatDoesNotFitAndKeepsTheOutputTerminated)
{
	// Full output is 0x82 a 0x00 b: with room for 3 the last byte is dropped.
	Bytes out(5, 0xEE);
	const Bytes input = {a, a, a, b};
	// The return value counts only the bytes written, so the final record is left cut short.
	EXPECT_EQ(core::rle_encode(input.data(), 4, out.data(), 3), 3);
	EXPECT_EQ(out, (Bytes{0x82, a, 0x00, 0xEE, 0xEE}));

	// With room to spare, the byte after the packed data is 0.
	Bytes roomy(8, 0xEE);
	EXPECT_EQ(core::rle_encode(input.data(), 4, roomy.data(), 8), 4);
	// The zero after the packed data is written but not counted in the returned length.
	EXPECT_EQ(roomy[4], 0x00);
	EXPECT_EQ(roomy[5], 0xEE);
}

struct DecodeCase
{
	const char* name;
	Bytes packed;
	size_t room;
	s32 expectedCount;
	Bytes expectedStored;
};

TEST(Rle, DecodesIntoTheAreaAndCountsWhatDoesNotFit)
{
	const u8 x = 'x';
	const DecodeCase cases[] = {
	    {"run larger than the area", {0x85, x}, 3, 6, {x, x, x}},
	    {"control byte without its value", {0x01, a, b, 0x85}, 8, 2, {a, b}},
	    {"literal cut by the input end", {0x04, a, b}, 8, 2, {a, b}},
	    {"literal and run", {0x01, a, b, 0x81, c}, 8, 4, {a, b, c, c}},
	    {"longest run", {0xFF, a}, 200, 128, Bytes(128, a)},
	    {"literal larger than the area", {0x02, a, b, c}, 1, 3, {a}},
	    {"empty input", {}, 8, 0, {}},
	    {"no area", {0x81, a}, 0, 2, {}},
	};
	for (const DecodeCase& t : cases)
	{
		Bytes out(t.room + 1, 0xEE);
		const s32 n = core::rle_decode(t.packed.data(), static_cast<s32>(t.packed.size()), out.data(),
		                               static_cast<s32>(t.room));
		EXPECT_EQ(n, t.expectedCount) << t.name;
		const Bytes stored(out.begin(), out.begin() + static_cast<long>(t.expectedStored.size()));
		EXPECT_EQ(stored, t.expectedStored) << t.name;
		// Nothing beyond the stored bytes, in particular no terminator.
		for (size_t i = t.expectedStored.size(); i <= t.room; ++i)
			EXPECT_EQ(out[i], 0xEE) << t.name << " byte " << i;
	}
}

TEST(Rle, NullBuffersAndNegativeSizesAreEmpty)
{
	u8 buffer[4] = {0x81, a, 0, 0};
	// A null input or a negative input size counts as empty input.
	EXPECT_EQ(core::rle_decode(nullptr, 10, buffer, 4), 0);
	EXPECT_EQ(core::rle_decode(buffer, -1, buffer, 4), 0);
	// A null output area stores nothing, but the run is still counted.
	EXPECT_EQ(core::rle_decode(buffer, 2, nullptr, 4), 2); // counted, nothing stored
	EXPECT_EQ(core::rle_encode(nullptr, 10, buffer, 4), 0);
	EXPECT_EQ(core::rle_encode(buffer, 2, buffer + 2, -5), 0);
}

//! Pixel rows with runs of every interesting length around the record limits.
std::vector<Bytes> sampleRows()
{
	std::vector<Bytes> rows;
	// A fixed seed keeps the rows identical from one run to the next.
	std::mt19937 rng(7);
	std::uniform_int_distribution<int> byte(0, 255);
	std::uniform_int_distribution<int> runLength(1, 300);
	std::uniform_int_distribution<int> small(0, 3);
	for (int r = 0; r < 6; ++r)
	{
		Bytes row;
		while (row.size() < 1500)
		{
			const size_t n = static_cast<size_t>(runLength(rng));
			// Even rows use random-length runs of one random byte, crossing the 128 record limit;
			// odd rows use values 0 to 3, which give many short runs and pairs.
			if (r % 2 == 0)
				row.insert(row.end(), n, static_cast<u8>(byte(rng)));
			else
				for (size_t i = 0; i < n; ++i)
					row.push_back(static_cast<u8>(small(rng))); // many short runs and pairs
		}
		rows.push_back(row);
	}
	// Lengths around 128 and 256, each as one long run and as distinct bytes starting at 1.
	for (size_t n : {1, 2, 3, 4, 127, 128, 129, 130, 255, 256, 257})
	{
		rows.push_back(Bytes(n, 0x42));
		rows.push_back(distinct(n, 1));
	}
	return rows;
}

//! Fewer, longer rows for the external tool: the boundary rows joined into one.
std::vector<Bytes> toolRows()
{
	std::vector<Bytes> rows = sampleRows();
	Bytes joined;
	// The first six rows are the random ones; every row after them is a boundary row.
	for (size_t i = 6; i < rows.size(); ++i)
		joined.insert(joined.end(), rows[i].begin(), rows[i].end());
	rows.resize(6);
	rows.push_back(joined);
	return rows;
}

TEST(Rle, DecodingAnEncodedRowGivesItBack)
{
	for (const Bytes& row : sampleRows())
	{
		const Bytes packed = encode(row);
		// The output area is exactly the row size, so a decoder overrun would show up as a count
		// or content mismatch.
		Bytes out(row.size());
		EXPECT_EQ(core::rle_decode(packed.data(), static_cast<s32>(packed.size()), out.data(), static_cast<s32>(out.size())),
		          static_cast<s32>(row.size()));
		EXPECT_EQ(out, row) << "row of " << row.size();
	}
}

//! An 8-bit grey run-length TGA (type 11) of one row: its packets are exactly our records.
Bytes tgaOfOneRow(const Bytes& packed, size_t width)
{
	// TGA header layout: byte 2 is the image type, bytes 12 and 13 are the width (little-endian),
	// byte 14 is the low byte of the height, and byte 16 is the bits per pixel.
	Bytes file(18, 0);
	file[2] = 11;
	file[12] = static_cast<u8>(width & 0xFF);
	file[13] = static_cast<u8>(width >> 8);
	file[14] = 1;
	file[16] = 8;
	file[17] = 0x20; // top-left origin
	file.insert(file.end(), packed.begin(), packed.end());
	return file;
}

TEST(Rle, EncodedRowIsReadByImageMagickAsTheSamePixels)
{
	if (!zadtest::haveProgram("convert"))
		GTEST_SKIP() << "ImageMagick convert is not installed";
	zadtest::TempDir dir;
	int index = 0;
	for (const Bytes& row : toolRows())
	{
		const std::string tga = dir.file("row" + std::to_string(index) + ".tga");
		const std::string raw = dir.file("row" + std::to_string(index) + ".gray");
		++index;
		ASSERT_TRUE(zadtest::writeWholeFile(tga, tgaOfOneRow(encode(row), row.size())));
		// convert writes the pixels as raw 8-bit grey bytes, which are then compared with the
		// original row.
		ASSERT_EQ(zadtest::runCommand("convert '" + tga + "' -depth 8 'gray:" + raw + "'"), 0);
		EXPECT_EQ(zadtest::readWholeFile(raw), row) << "row of " << row.size();
	}
}

TEST(Rle, DecodesRowsThatImageMagickPacked)
{
	if (!zadtest::haveProgram("convert"))
		GTEST_SKIP() << "ImageMagick convert is not installed";
	zadtest::TempDir dir;
	int index = 0;
	for (const Bytes& row : toolRows())
	{
		const std::string pgm = dir.file("in" + std::to_string(index) + ".pgm");
		const std::string tga = dir.file("in" + std::to_string(index) + ".tga");
		++index;
		// A binary PGM (P5) header for a one-row image with a maximum value of 255.
		std::string header = "P5 " + std::to_string(row.size()) + " 1 255\n";
		Bytes file(header.begin(), header.end());
		file.insert(file.end(), row.begin(), row.end());
		ASSERT_TRUE(zadtest::writeWholeFile(pgm, file));
		ASSERT_EQ(zadtest::runCommand("convert '" + pgm + "' -compress RLE '" + tga + "'"), 0);

		const Bytes written = zadtest::readWholeFile(tga);
		ASSERT_GT(written.size(), 18u);
		ASSERT_EQ(written[2], 11) << "expected an 8-bit grey run-length TGA";
		ASSERT_EQ(written[16], 8);
		// Byte 0 of the TGA header holds the length of the image ID field, which sits between the
		// header and the pixel data.
		const size_t dataStart = 18 + written[0];
		ASSERT_LE(dataStart, written.size());
		Bytes out(row.size(), 0xEE);
		const s32 n = core::rle_decode(written.data() + dataStart, static_cast<s32>(written.size() - dataStart),
		                               out.data(), static_cast<s32>(out.size()));
		// Only "at least the row size" is required, because the decoded data runs to the end of
		// the file and anything after the pixel packets is counted too.
		EXPECT_GE(n, static_cast<s32>(row.size()));
		EXPECT_EQ(out, row) << "row of " << row.size();
	}
}

} // namespace
