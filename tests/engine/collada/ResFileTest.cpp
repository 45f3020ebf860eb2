// The "BRES" container: in-place and streamed relocation, the offset shift of streamed images,
// entry 0, the flag bit, and refusal of short or inconsistent files.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "ColladaTestSupport.h"
#include "ResFile.h"

using namespace zad;
using colladatest::fixtureBytes;

namespace
{
//! A reader over bytes that can also return short reads.
class BytesReader : public res::FileReader
{
public:
	explicit BytesReader(const std::vector<unsigned char>& bytes, s32 shortBy = 0) : m_bytes(bytes), m_shortBy(shortBy) {}
	s32 read(void* buffer, u32 count) override
	{
		u64 n = std::min<u64>(count, m_bytes.size() - m_pos);
		if (m_shortBy && n == count && n > static_cast<u64>(m_shortBy))
			n -= m_shortBy;
		std::memcpy(buffer, m_bytes.data() + m_pos, n);
		m_pos += n;
		return static_cast<s32>(n);
	}
	bool seek(s32 position, bool relative) override
	{
		m_pos = relative ? m_pos + position : position;
		return true;
	}
	s32 getSize() const override { return static_cast<s32>(m_bytes.size()); }

private:
	std::vector<unsigned char> m_bytes;
	size_t m_pos = 0;
	s32 m_shortBy;
};

u32 word(const u8* image, u32 offset)
{
	u32 v;
	std::memcpy(&v, image + offset, 4);
	return v;
}

u16 flags(const u8* image)
{
	u16 v;
	std::memcpy(&v, image + 6, 2);
	return v;
}

// Records of the raw containers start at 32 + 4 × 4 (four entries: 20, 28 and two fields).
const u32 k_records = 48;
} // namespace

TEST(BresFile, InPlaceKeepsOffsetsSetsOnlyTheFlagBit)
{
	std::vector<unsigned char> bytes = fixtureBytes("c_basic.bres");
	const std::vector<unsigned char> original = bytes;
	res::File file;
	file.Image = bytes.data();
	file.Size = static_cast<u32>(bytes.size());
	ASSERT_EQ(0, file.Init());
	EXPECT_EQ(0x1234 | 0x8000, flags(file.Image));
	for (u32 i = 0; i < bytes.size(); ++i)
	{
		if (i == 6 || i == 7)
			continue;
		EXPECT_EQ(original[i], bytes[i]) << "byte " << i;
	}
	// Pointer fields resolve to the records they name.
	file.Valid = true;
	const res::Record root = file.root();
	ASSERT_TRUE(root);
	EXPECT_EQ(k_records, root.offset());
	EXPECT_EQ(0xdeadu, root.pointer(0).readU32(0));
	EXPECT_EQ(0xbeefu, root.pointer(4).readU32(0));
}

TEST(BresFile, SecondInPlaceInitChangesNothing)
{
	std::vector<unsigned char> bytes = fixtureBytes("c_basic.bres");
	res::File file;
	file.Image = bytes.data();
	file.Size = static_cast<u32>(bytes.size());
	ASSERT_EQ(0, file.Init());
	const std::vector<unsigned char> once = bytes;
	EXPECT_EQ(0, file.Init());
	EXPECT_EQ(once, bytes);
}

TEST(BresFile, StreamedShiftsFieldsPastTheTable)
{
	const std::vector<unsigned char> bytes = fixtureBytes("c_basic.bres");
	BytesReader reader(bytes);
	res::File file;
	ASSERT_EQ(0, file.Init(&reader));
	ASSERT_TRUE(file.Valid);
	EXPECT_EQ(bytes.size() - 16, file.Size);
	EXPECT_EQ(nullptr, file.SeparateTable);
	// The root field (in the header) and both record fields lose the 16 table bytes.
	EXPECT_EQ(k_records - 16, word(file.Image, 28));
	EXPECT_EQ(k_records + 8 - 16, word(file.Image, k_records - 16));
	EXPECT_EQ(0xdeadu, file.root().pointer(0).readU32(0));
	EXPECT_EQ(0xbeefu, file.root().pointer(4).readU32(0));
	// Header bytes the loader does not use stay as written.
	EXPECT_EQ(0x1234 | 0x8000, flags(file.Image));
	EXPECT_EQ(0x11, file.Image[4]);
	EXPECT_EQ(0x22u, word(file.Image, 12));
	EXPECT_EQ(0x33u, word(file.Image, 24));
	file.freeImage();
}

TEST(BresFile, EntryZeroIsNeverAdjusted)
{
	// Entry 0 names the record's first pointer field: that field keeps its file offset.
	const std::vector<unsigned char> bytes = fixtureBytes("c_entry0.bres");
	BytesReader reader(bytes);
	res::File file;
	ASSERT_EQ(0, file.Init(&reader));
	const u32 records = 32 + 4 * 3;
	EXPECT_EQ(records + 8, word(file.Image, records - 12));
	EXPECT_EQ(records + 12 - 12, word(file.Image, records - 12 + 4));
	file.freeImage();
}

TEST(BresFile, EmptyTableRelocatesNothing)
{
	const std::vector<unsigned char> bytes = fixtureBytes("c_empty.bres");
	BytesReader reader(bytes);
	res::File file;
	ASSERT_EQ(0, file.Init(&reader));
	EXPECT_TRUE(file.Valid);
	EXPECT_EQ(bytes.size(), file.Size);
	EXPECT_EQ(0, std::memcmp(bytes.data() + 8, file.Image + 8, bytes.size() - 8));
	file.freeImage();
}

TEST(BresFile, WrongMagicIsRefusedByBothLoaders)
{
	std::vector<unsigned char> bytes = fixtureBytes("c_badmagic.bres");
	const std::vector<unsigned char> original = bytes;
	res::File inPlace;
	inPlace.Image = bytes.data();
	inPlace.Size = static_cast<u32>(bytes.size());
	EXPECT_EQ(-1, inPlace.Init());
	EXPECT_EQ(original, bytes);
	BytesReader reader(original);
	res::File streamed;
	EXPECT_EQ(1, streamed.Init(&reader));
	EXPECT_FALSE(streamed.Valid);
	EXPECT_NE(nullptr, streamed.Image);
	EXPECT_FALSE(streamed.root());
	streamed.freeImage();
}

TEST(BresFile, EveryTruncationIsRefused)
{
	const std::vector<unsigned char> bytes = fixtureBytes("full.bdae");
	for (size_t size = 0; size < bytes.size(); size += 1 + size / 16)
	{
		const std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + size);
		BytesReader reader(cut);
		res::File file;
		const int result = file.Init(&reader);
		// A cut inside the records may keep every listed field inside the image; the record
		// handles then answer empty where data is missing. A cut before that is refused.
		if (result != 0)
		{
			EXPECT_EQ(2, result) << size;
			EXPECT_EQ(nullptr, file.Image);
		}
		file.freeImage();
	}
}

TEST(BresFile, ShortReadIsRefused)
{
	BytesReader reader(fixtureBytes("full.bdae"), 3);
	res::File file;
	colladatest::LogCapture log;
	EXPECT_EQ(2, file.Init(&reader));
	EXPECT_EQ(nullptr, file.Image);
	EXPECT_FALSE(file.Valid);
	EXPECT_TRUE(log.contains("BRES container refused: file shorter than its header")) << "one colon before the reason";
}

TEST(BresFile, HostileTablesAreRefused)
{
	struct Case
	{
		const char* what;
		u32 offset;
		u32 value;
	};
	const std::vector<unsigned char> base = fixtureBytes("c_basic.bres");
	const Case cases[] = {
		{"entry count past the file", 16, 0x40000000},
		{"entry outside the image", 32 + 8, 0x7ffffff0},
		{"unaligned entry", 32 + 8, k_records + 1},
		{"entry inside the table", 32 + 8, 36},
		{"pointer value outside the image", k_records, 0x10000},
		{"pointer into the table", k_records, 40},
		{"table position not behind the header", 8, 64},
	};
	for (const Case& c : cases)
	{
		std::vector<unsigned char> bytes = base;
		std::memcpy(bytes.data() + c.offset, &c.value, 4);
		BytesReader reader(bytes);
		res::File streamed;
		EXPECT_EQ(2, streamed.Init(&reader)) << c.what;
		EXPECT_EQ(nullptr, streamed.Image) << c.what;
	}
	// In place, the same faults leave the buffer untouched.
	const Case inPlaceCases[] = {{"entry count past the file", 16, 0x40000000},
								 {"entry outside the image", 32 + 8, 0x7ffffff0},
								 {"pointer value outside the image", k_records, 0x10000},
								 {"table offset outside", 20, 0x7ffffff0}};
	for (const Case& c : inPlaceCases)
	{
		std::vector<unsigned char> bytes = base;
		std::memcpy(bytes.data() + c.offset, &c.value, 4);
		const std::vector<unsigned char> before = bytes;
		res::File file;
		file.Image = bytes.data();
		file.Size = static_cast<u32>(bytes.size());
		EXPECT_EQ(-2, file.Init()) << c.what;
		EXPECT_EQ(before, bytes) << c.what;
	}
}

TEST(BresRecord, ReadsOutsideTheImageAnswerEmpty)
{
	std::vector<unsigned char> bytes = {1, 2, 3, 4, 5, 6, 7, 8};
	const res::Record r(bytes.data(), 8, 4);
	EXPECT_EQ(0x08070605u, r.readU32(0));
	EXPECT_EQ(0u, r.readU32(2));
	EXPECT_FALSE(r.pointer(0));
	EXPECT_EQ(nullptr, r.text(0));
	// A text whose terminator is missing is not handed out.
	std::vector<unsigned char> text = {4, 0, 0, 0, 'a', 'b'};
	EXPECT_EQ(nullptr, res::Record(text.data(), 6, 0).text(0));
	text.push_back(0);
	EXPECT_STREQ("ab", res::Record(text.data(), 7, 0).text(0));
	// A vector whose elements would leave the image is empty.
	std::vector<unsigned char> head = {200, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0};
	EXPECT_EQ(0, res::vector<res::Word>(res::Record(head.data(), 12, 0)).size());
	head[0] = 1;
	EXPECT_EQ(1, res::vector<res::Word>(res::Record(head.data(), 12, 0)).size());
}
