/*
 * Checks StreamReader's string helpers on a StreamBuffer. writeString stores a 4-byte length
 * followed by the characters, with no terminator. readString reads such a string into n elements
 * and terminates it whenever n is not zero. The Ex variants move raw bytes with no length in
 * front. Every call reports false when the stream could not take or give all that was asked.
 */
#include "StreamBuffer.h"
#include "StreamReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Copies only the used prefix, so unwritten capacity never enters a comparison.
std::vector<unsigned char> usedBytes(const StreamBuffer& buffer)
{
	return std::vector<unsigned char>(buffer.getBuffer(), buffer.getBuffer() + buffer.getUsedSize());
}

void load(StreamBuffer& buffer, const std::vector<unsigned char>& bytes)
{
	buffer.write(bytes.data(), static_cast<unsigned int>(bytes.size()));
	// Rewinds so that the following read starts at the length field.
	buffer.seek(0);
}
} // namespace

TEST(StreamReader, WritesLengthThenBytesWithoutTerminator)
{
	StreamBuffer buffer(32);
	EXPECT_TRUE(StreamReader::writeString(&buffer, "abc", 3));
	EXPECT_EQ((std::vector<unsigned char>{3, 0, 0, 0, 'a', 'b', 'c'}), usedBytes(buffer));

	StreamBuffer empty(32);
	// A count of 0 writes just the zero length and ignores the text.
	EXPECT_TRUE(StreamReader::writeString(&empty, "abc", 0));
	EXPECT_EQ((std::vector<unsigned char>{0, 0, 0, 0}), usedBytes(empty));
}

TEST(StreamReader, WritesOnlyTheFirstNBytes)
{
	StreamBuffer buffer(32);
	EXPECT_TRUE(StreamReader::writeString(&buffer, "abcdef", 2));
	EXPECT_EQ((std::vector<unsigned char>{2, 0, 0, 0, 'a', 'b'}), usedBytes(buffer));
}

TEST(StreamReader, WideStringsTakeFourBytesPerCharacter)
{
	StreamBuffer buffer(32);
	// 0xE9 and 0x20AC check that each wide character's full value is stored, with 0x20AC stored as
	// AC 20 00 00.
	const wchar_t text[] = {L'h', 0xE9, 0x20AC, 0};
	EXPECT_TRUE(StreamReader::writeString(&buffer, text, 3));
	EXPECT_EQ((std::vector<unsigned char>{3, 0, 0, 0, 'h', 0, 0, 0, 0xE9, 0, 0, 0, 0xAC, 0x20, 0, 0}),
		usedBytes(buffer));

	buffer.seek(0);
	wchar_t out[8];
	EXPECT_TRUE(StreamReader::readString(&buffer, out, 8));
	EXPECT_EQ(std::wstring(text), std::wstring(out));
	// 4 length bytes plus 3 characters of 4 bytes each end at position 16.
	EXPECT_EQ(16u, buffer.tell());
}

TEST(StreamReader, ReadStringCases)
{
	// In each row n counts output characters including the terminator. A stored length of 4 with n
	// = 4 copies "abc", returns false and stops at 7 with 'd' unread. A stored length of 5 with
	// only three bytes present still yields "abc" and true.
	const struct
	{
		std::vector<unsigned char> bytes;
		unsigned int n;
		const char* text;
		bool fitted;
		unsigned int position;
	} cases[] = {
		{{3, 0, 0, 0, 'a', 'b', 'c'}, 8, "abc", true, 7},
		{{4, 0, 0, 0, 'a', 'b', 'c', 'd'}, 4, "abc", false, 7},
		{{3, 0, 0, 0, 'a', 'b', 'c'}, 4, "abc", true, 7},
		{{0, 0, 0, 0}, 1, "", true, 4},
		{{2, 0, 0, 0, 'a', 'b'}, 1, "", false, 4},
		{{5, 0, 0, 0, 'a', 'b', 'c'}, 16, "abc", true, 7}, // cut by the end of the stream
	};
	for (const auto& c : cases)
	{
		// The capacity equals the byte count, so the stream ends exactly where the case's bytes
		// end.
		StreamBuffer buffer(static_cast<int>(c.bytes.size()));
		load(buffer, c.bytes);
		char out[16];
		// The 'Q' fill makes a missing terminator fail the string comparison.
		std::memset(out, 'Q', sizeof(out));
		EXPECT_EQ(c.fitted, StreamReader::readString(&buffer, out, c.n)) << c.text;
		EXPECT_STREQ(c.text, out);
		EXPECT_EQ(c.position, buffer.tell()) << c.text;
	}
}

TEST(StreamReader, StringThatDidNotFitLeavesItsTailUnread)
{
	StreamBuffer buffer(16);
	load(buffer, {4, 0, 0, 0, 'a', 'b', 'c', 'd', 'e'});
	char out[4];
	EXPECT_FALSE(StreamReader::readString(&buffer, out, 4));
	char next = 0;
	// The byte after the clipped string is 'd', the first character that was not copied.
	buffer.read(&next, 1);
	EXPECT_EQ('d', next);
}

TEST(StreamReader, ZeroSizedBufferReadsOnlyTheLength)
{
	StreamBuffer buffer(16);
	load(buffer, {2, 0, 0, 0, 'a', 'b'});
	char out[1] = {'Q'};
	// With n = 0 only the 4-byte length is consumed, out is left untouched and the result is
	// false.
	EXPECT_FALSE(StreamReader::readString(&buffer, out, 0));
	EXPECT_EQ('Q', out[0]);
	EXPECT_EQ(4u, buffer.tell());
}

TEST(StreamReader, WideReadCountsCharacters)
{
	StreamBuffer buffer(32);
	load(buffer, {3, 0, 0, 0, 'x', 0, 0, 0, 'y', 0, 0, 0, 'z', 0, 0, 0});
	wchar_t out[2];
	// n = 2 holds one character plus the terminator, so only 'x' is taken and the position ends at
	// 4 + 4 = 8.
	EXPECT_FALSE(StreamReader::readString(&buffer, out, 2));
	EXPECT_EQ(std::wstring(L"x"), std::wstring(out));
	EXPECT_EQ(8u, buffer.tell());
}

TEST(StreamReader, RawStringsHaveNoLength)
{
	StreamBuffer buffer(8);
	// The Ex form writes exactly the 4 tag bytes with no length in front.
	EXPECT_TRUE(StreamReader::writeStringEx(&buffer, "PROP", 4));
	EXPECT_EQ((std::vector<unsigned char>{'P', 'R', 'O', 'P'}), usedBytes(buffer));
	buffer.seek(0);
	char tag[4];
	EXPECT_TRUE(StreamReader::readStringEx(&buffer, tag, 4));
	EXPECT_EQ(0, std::memcmp(tag, "PROP", 4));
}

TEST(StreamReader, ShortRawReadReportsFailureAndZeroFills)
{
	StreamBuffer buffer(6);
	load(buffer, {'a', 'b', 'c', 'd', 'e', 'f'});
	buffer.seek(4);
	char out[4] = {'Q', 'Q', 'Q', 'Q'};
	// Only "ef" remain from position 4, so the other two bytes are zeroed and false is reported.
	EXPECT_FALSE(StreamReader::readStringEx(&buffer, out, 4));
	EXPECT_EQ(0, std::memcmp(out, "ef\0\0", 4));
}

TEST(StreamReader, WriteIntoFullStreamReportsFailure)
{
	StreamBuffer buffer(6);
	// Length 4 plus 3 characters needs 7 bytes of the 6 available, and the partial write still
	// fills all 6.
	EXPECT_FALSE(StreamReader::writeString(&buffer, "abc", 3));
	EXPECT_EQ(6u, buffer.getUsedSize());
	EXPECT_FALSE(StreamReader::writeStringEx(&buffer, "x", 1));

	StreamBuffer tiny(2);
	// Even an empty string needs 4 bytes for its length, more than the 2 available.
	EXPECT_FALSE(StreamReader::writeString(&tiny, "", 0));
}
