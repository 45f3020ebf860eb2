/*
 * Tests the engine's narrow and wide string classes: short texts held inside the object, exact
 * capacity after construction, copy, append and reallocate, conversion between char and wchar_t,
 * number formatting, ordering, equality, case folding, trimming and substrings. inObject tells
 * where text lives by checking whether c_str points into the object's own bytes. narrow and wide
 * copy a string's full size into std::string or std::wstring, so embedded zeros survive the
 * comparisons.
 */
#include "zadString.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

using zad::c8;
using zad::s32;
using zad::u32;
using zad::core::stringc;
using zad::core::stringw;

namespace
{
template <typename S>
bool inObject(const S& s)
{
	const void* const text = s.c_str();
	// The object spans from &s up to &s + 1; a pointer inside that range means in-object storage,
	// any other a separate block.
	return text >= static_cast<const void*>(&s) && text < static_cast<const void*>(&s + 1);
}

std::string narrow(const stringc& s)
{
	return std::string(s.c_str(), s.size());
}

std::wstring wide(const stringw& s)
{
	return std::wstring(s.c_str(), s.size());
}
} // namespace

TEST(String, DefaultIsEmptyInObject)
{
	const stringc s;
	EXPECT_EQ(s.size(), 0u);
	EXPECT_EQ(s.allocated_size(), 1u);
	EXPECT_STREQ(s.c_str(), "");
	EXPECT_TRUE(inObject(s));
}

TEST(String, TextsUpTo14CharactersStayInObject)
{
	// Lengths 0 to 20 straddle the limit: up to 14 characters plus the terminator stay inside, 15
	// or more move out, and capacity is length + 1 for every length tried.
	for (u32 length = 0; length <= 20; ++length)
	{
		SCOPED_TRACE(length);
		const std::string text(length, 'q');
		const stringc s(text.c_str());
		EXPECT_EQ(s.size(), length);
		EXPECT_EQ(s.allocated_size(), length + 1);
		EXPECT_EQ(inObject(s), length <= 14);
		EXPECT_EQ(narrow(s), text);

		const stringc copy(s);
		EXPECT_EQ(inObject(copy), length <= 14);
		// The copy must own its own buffer even when both texts sit inside their objects.
		EXPECT_NE(copy.c_str(), s.c_str());
		EXPECT_EQ(narrow(copy), text);

		stringw w;
		w = text.c_str();
		// The wide string keeps the same 14-character limit and exact capacity.
		EXPECT_EQ(inObject(w), length <= 14);
		EXPECT_EQ(w.allocated_size(), length + 1);
	}
}

TEST(String, AppendingTo14CharactersMovesToExactHeapBlock)
{
	stringc s("abcdefghijklmn");
	ASSERT_TRUE(inObject(s));
	// A 15th character no longer fits inside, so the text moves to a heap block of exactly 15 + 1
	// = 16.
	s.append('o');
	EXPECT_FALSE(inObject(s));
	EXPECT_EQ(s.allocated_size(), 16u);
	EXPECT_STREQ(s.c_str(), "abcdefghijklmno");
}

TEST(String, CapacityGrowsExactlyWithoutDoubling)
{
	stringc s;
	std::string expected;
	for (int i = 0; i < 40; ++i)
	{
		const c8 c = static_cast<c8>('a' + i % 26);
		s.append(c);
		expected += c;
		// Capacity equals size + 1 after every single append, so no spare room is kept for growth.
		ASSERT_EQ(s.allocated_size(), s.size() + 1);
	}
	EXPECT_EQ(narrow(s), expected);

	stringc t("0123456789");
	// 10 + 10 characters plus the terminator give exactly 21.
	t.append("0123456789");
	EXPECT_EQ(t.allocated_size(), 21u);
	EXPECT_STREQ(t.c_str(), "01234567890123456789");
}

TEST(String, CopyTakesSourceLengthAsCapacity)
{
	stringc s("abc");
	// reallocate can leave capacity above need: 40 for three characters.
	s.reallocate(40);
	EXPECT_EQ(s.allocated_size(), 40u);
	EXPECT_STREQ(s.c_str(), "abc");
	// The copy sizes itself by the source's length, 3 + 1 = 4, not by its capacity of 40, and so
	// fits inside the object.
	const stringc copy(s);
	EXPECT_EQ(copy.allocated_size(), 4u);
	EXPECT_TRUE(inObject(copy));
	stringc assigned("something long enough for the heap");
	// Assigning a short string over a heap-held one shrinks capacity to 4 as well.
	assigned = s;
	EXPECT_EQ(assigned.allocated_size(), 4u);
	EXPECT_STREQ(assigned.c_str(), "abc");
}

TEST(String, PointerAndLengthCopiesEmbeddedZeros)
{
	const c8 bytes[] = {'a', 0, 'b', 0, 'c'};
	// With a length given, zeros are copied as characters: size 5, capacity 6 and a terminator
	// added at index 5.
	const stringc s(bytes, 5);
	EXPECT_EQ(s.size(), 5u);
	EXPECT_EQ(s.allocated_size(), 6u);
	EXPECT_EQ(narrow(s), std::string(bytes, 5));
	EXPECT_EQ(s.c_str()[5], 0);

	// A null pointer gives an empty string whatever length is passed.
	const stringc none(static_cast<const c8*>(nullptr), 7);
	EXPECT_EQ(none.size(), 0u);
	EXPECT_EQ(none.allocated_size(), 1u);
}

TEST(String, NullTextGivesEmptyString)
{
	const stringc fromNull(static_cast<const c8*>(nullptr));
	EXPECT_EQ(fromNull.size(), 0u);
	EXPECT_EQ(fromNull.allocated_size(), 1u);

	stringw w(L"a wide text longer than fourteen");
	// Assigning null to a heap-held wide string empties it, and c_str still starts with a
	// terminator.
	w = static_cast<const wchar_t*>(nullptr);
	EXPECT_EQ(w.size(), 0u);
	EXPECT_EQ(w.c_str()[0], 0);
}

TEST(String, NumberConstructorsGiveDecimalText)
{
	// INT_MIN is the one value whose magnitude does not fit in a positive s32; each value must
	// give the same digits in narrow and wide form.
	const struct
	{
		s32 value;
		const char* text;
	} signedCases[] = {
		{0, "0"}, {7, "7"}, {-45, "-45"}, {1000, "1000"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"},
	};
	for (const auto& c : signedCases)
	{
		EXPECT_STREQ(stringc(c.value).c_str(), c.text);
		EXPECT_EQ(stringw(c.value), stringw(c.text));
	}

	const struct
	{
		u32 value;
		const char* text;
	} unsignedCases[] = {{0u, "0"}, {10u, "10"}, {4294967295u, "4294967295"}};
	for (const auto& c : unsignedCases)
	{
		EXPECT_STREQ(stringc(c.value).c_str(), c.text);
		EXPECT_EQ(stringw(c.value), stringw(c.text));
	}
}

TEST(String, NumberAppendsMatchTheirTexts)
{
	stringc s("x=");
	// -2147483647 - 1 spells INT_MIN as an int expression; the three appends give -2147483648, 0
	// and 12 back to back.
	s += -2147483647 - 1;
	s += 0;
	s += 12;
	EXPECT_STREQ(s.c_str(), "x=-2147483648012");

	// Floats print with six digits after the point: 0.0000004 rounds to 0.000000, -3.1415926 to
	// -3.141593, and 1e10 is exact in float, so all its digits show.
	const struct
	{
		float value;
		const char* text;
	} floatCases[] = {
		{0.5f, "0.500000"}, {1.5f, "1.500000"}, {-0.25f, "-0.250000"}, {0.0f, "0.000000"},
		{1e10f, "10000000000.000000"}, {0.0000004f, "0.000000"}, {-3.1415926f, "-3.141593"},
	};
	for (const auto& c : floatCases)
	{
		stringc n;
		n += c.value;
		EXPECT_STREQ(n.c_str(), c.text);
		stringw w(L"v");
		w += c.value;
		// stringw + const char* appends the narrow text widened, so the result is v followed by
		// the same digits.
		EXPECT_EQ(w, stringw("v") + c.text);
	}
}

TEST(String, AssigningOwnTextKeepsOrShiftsIt)
{
	// One text fits inside the object and the other lives on the heap, so both storage kinds meet
	// self-assignment.
	const char* const texts[] = {"abcdef", "abcdefghijklmnopqrstuvwxyz"};
	for (const char* text : texts)
	{
		SCOPED_TRACE(text);
		stringc s(text);
		s = s.c_str();
		EXPECT_STREQ(s.c_str(), text);

		// The source is the string's own text shifted by two and overlaps the destination; 6 - 2 =
		// 4 or 26 - 2 = 24 characters remain.
		s = s.c_str() + 2;
		EXPECT_STREQ(s.c_str(), text + 2);
		EXPECT_EQ(s.size(), std::strlen(text) - 2);

		stringc& alias = s;
		// Assigning through a reference to itself must leave the text unchanged.
		s = alias;
		EXPECT_STREQ(s.c_str(), text + 2);
	}
}

TEST(String, AssignmentMovesBetweenHeapAndObject)
{
	stringc s("short");
	s = "a text that is certainly longer than fourteen";
	EXPECT_FALSE(inObject(s));
	// A short text moves storage back inside, with capacity 4 + 1 = 5.
	s = "tiny";
	EXPECT_TRUE(inObject(s));
	EXPECT_STREQ(s.c_str(), "tiny");
	EXPECT_EQ(s.allocated_size(), 5u);
}

TEST(String, ConversionsWidenSignedAndNarrowToLowByte)
{
	// Byte 0xE9 is 233; widened as a signed char it becomes 233 - 256 = -23, and narrowing takes
	// the low byte back to 0xE9.
	const char byteE9[] = {static_cast<char>(0xE9), 0};
	const stringw w(byteE9);
	ASSERT_EQ(w.size(), 1u);
	EXPECT_EQ(static_cast<int>(w.c_str()[0]), -23);
	const stringc back(w.c_str());
	EXPECT_EQ(static_cast<unsigned char>(back.c_str()[0]), 0xE9);

	// Narrowing keeps only the low byte of each wide character: 0x1E9 gives 0xE9, 0x141 gives 0x41
	// ('A'), and 0x7A stays 'z'.
	const wchar_t wideText[] = {0x1E9, 0x141, 0x7A, 0};
	const stringc cut(wideText);
	EXPECT_EQ(narrow(cut), std::string("\xE9" "Az"));

	// Every byte from 1 to 255 must widen to its signed value and narrow back unchanged; 0 is left
	// out because it ends the text.
	std::string all;
	for (int b = 1; b < 256; ++b)
		all += static_cast<char>(b);
	const stringw widened(all.c_str());
	for (u32 i = 0; i < widened.size(); ++i)
		ASSERT_EQ(static_cast<int>(widened.c_str()[i]), static_cast<int>(static_cast<signed char>(all[i])));
	EXPECT_EQ(narrow(stringc(widened.c_str())), all);
}

TEST(String, LessThanComparesSignedThenByLength)
{
	// Bytes compare as signed chars: \xC0 is negative and sorts before 'A', while 'Z' (90) sorts
	// before 0x7F (127); when one text is a prefix of the other the shorter comes first, so the
	// empty text sorts before any other.
	const struct
	{
		const char* a;
		const char* b;
		bool less;
	} cases[] = {
		{"B", "a", true},   {"a", "B", false},   {"ab", "abc", true}, {"abc", "ab", false},
		{"\xC0", "A", true}, {"A", "\xC0", false}, {"abc", "abc", false}, {"", "a", true},
		{"", "\xC0", true}, {"abd", "abc", false}, {"Z", "\x7F", true},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(std::string(c.a) + " < " + c.b);
		EXPECT_EQ(stringc(c.a) < stringc(c.b), c.less);
		EXPECT_EQ(stringw(c.a) < stringw(c.b), c.less);
	}
}

TEST(String, EqualityNeedsSameCharactersAndLength)
{
	const struct
	{
		const char* a;
		const char* b;
		bool equal;
	} cases[] = {
		{"abc", "abc", true}, {"abc", "abd", false}, {"abc", "ab", false}, {"", "", true}, {"Data", "data", false},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(std::string(c.a) + " == " + c.b);
		EXPECT_EQ(stringc(c.a) == stringc(c.b), c.equal);
		EXPECT_EQ(stringc(c.a) == c.b, c.equal);
		EXPECT_EQ(stringc(c.a) != stringc(c.b), !c.equal);
	}
	// Comparing with a null pointer is false even for an empty string, so null is not taken as
	// empty.
	EXPECT_FALSE(stringc("") == static_cast<const c8*>(nullptr));
	EXPECT_FALSE(stringc("abc") == static_cast<const c8*>(nullptr));
}

TEST(String, EqualsIgnoringCaseFoldsOnlyAsciiLetters)
{
	// '@' and '`', like 0xC9 and 0xE9, differ by 32 as a letter pair does but are not ASCII
	// letters, so neither pair may match.
	const struct
	{
		const char* a;
		const char* b;
		bool equal;
	} cases[] = {
		{"Data", "dATA", true}, {"data", "data ", false}, {"a@[", "A@[", true},
		{"@", "`", false},      {"\xC9", "\xE9", false},  {"", "", true},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(std::string(c.a) + " ~ " + c.b);
		EXPECT_EQ(stringc(c.a).equalsIgnoringCase(stringc(c.b)), c.equal);
		EXPECT_EQ(stringw(c.a).equalsIgnoringCase(stringw(c.b)), c.equal);
	}
}

TEST(String, LowerCaseAsciiMapsOnlyAToZ)
{
	stringc s("AbC-Z@[`\xC9");
	// Only A to Z change; '-', '@', '[', '`' and the byte 0xC9 stay as they are.
	s.lowerCaseAscii();
	EXPECT_EQ(narrow(s), std::string("abc-z@[`\xC9"));
}

TEST(String, SubStringCutsAtEnd)
{
	// Start 6 is the end of abcdef and start 7 is past it, both giving an empty text; a negative
	// length also gives empty, and length 100 from 3 is cut to the 3 characters left.
	const struct
	{
		u32 start;
		s32 length;
		const char* expected;
	} cases[] = {
		{3, 100, "def"}, {6, 1, ""}, {0, 0, ""}, {2, -1, ""}, {1, 3, "bcd"}, {0, 6, "abcdef"}, {5, 1, "f"}, {7, 2, ""},
	};
	const stringc s("abcdef");
	for (const auto& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.start << "," << c.length);
		const stringc sub = s.subString(c.start, c.length);
		EXPECT_STREQ(sub.c_str(), c.expected);
		// The substring's capacity is exact: its length plus the terminator.
		EXPECT_EQ(sub.allocated_size(), std::strlen(c.expected) + 1);
	}
}

TEST(String, TrimRemovesOnlySpaceTabNewLineAndReturn)
{
	// Vertical tab and form feed are not trimmed, so the last short case keeps them; the space
	// inside x y stays too.
	const struct
	{
		const char* text;
		const char* expected;
	} cases[] = {
		{" \t\nabc \r", "abc"}, {"\t\n", ""}, {"a", "a"}, {"", ""}, {"  x y  ", "x y"}, {"\vabc\f", "\vabc\f"},
		{"   a text longer than fourteen characters   ", "a text longer than fourteen characters"},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.text);
		stringc s(c.text);
		// trim returns a reference to the same object it changed.
		EXPECT_EQ(&s.trim(), &s);
		EXPECT_STREQ(s.c_str(), c.expected);
		stringw w(c.text);
		w.trim();
		EXPECT_EQ(w, stringw(c.expected));
	}
}

TEST(String, AppendStringCopiesEveryElement)
{
	const c8 bytes[] = {'x', 0, 'y'};
	stringc s("ab");
	// Appending a string copies by its size, so the zero byte in x\0y is kept and size grows from
	// 2 to 5.
	s.append(stringc(bytes, 3));
	EXPECT_EQ(s.size(), 5u);
	EXPECT_EQ(narrow(s), std::string("abx\0y", 5));

	stringc t("0123456789");
	t.append(stringc("abcdefghij"));
	EXPECT_EQ(t.allocated_size(), 21u);
	EXPECT_STREQ(t.c_str(), "0123456789abcdefghij");
}

TEST(String, AppendingOwnTextConcatenates)
{
	stringc s("0123456789");
	// Appending the string to itself doubles it from 10 to 20 characters.
	s.append(s);
	EXPECT_STREQ(s.c_str(), "01234567890123456789");
	// The source points 15 characters into the string's own text, adding 56789 for 25 characters
	// in total.
	s.append(s.c_str() + 15);
	EXPECT_STREQ(s.c_str(), "0123456789012345678956789");
	stringc small("ab");
	small.append(small.c_str());
	EXPECT_STREQ(small.c_str(), "abab");
}

TEST(String, AppendNullAddsNothing)
{
	stringc s("abc");
	// A null pointer appends nothing and leaves the capacity at 4.
	s.append(static_cast<const c8*>(nullptr));
	EXPECT_STREQ(s.c_str(), "abc");
	EXPECT_EQ(s.allocated_size(), 4u);
}

TEST(String, PlusMakesNewString)
{
	const stringc a("left ");
	// Each + builds a new string and leaves a unchanged.
	const stringc joined = a + stringc("right") + " end";
	EXPECT_STREQ(joined.c_str(), "left right end");
	EXPECT_STREQ(a.c_str(), "left ");

	const stringw w = stringw(L"wide ") + "narrow";
	EXPECT_EQ(wide(w), std::wstring(L"wide narrow"));
	stringw v(L"a");
	v += L"bc";
	v += L'd';
	v += stringw("e");
	EXPECT_EQ(wide(v), std::wstring(L"abcde"));
}

TEST(String, ReallocateBelowLengthKeepsTextTerminated)
{
	stringc s("abcdefghijklmnopqrstuvwxyz");
	// Capacity 4 leaves room for three characters and the terminator, so the text is cut to abc
	// and moves back inside the object.
	s.reallocate(4);
	EXPECT_EQ(s.size(), 3u);
	EXPECT_STREQ(s.c_str(), "abc");
	EXPECT_TRUE(inObject(s));
	s.append('d');
	EXPECT_STREQ(s.c_str(), "abcd");
}

TEST(String, FindLastGivesIndexOrMinusOne)
{
	// Indices count from 0, so the second slash in data/scene/a.xml is at 10; no match, including
	// on an empty text, gives -1.
	EXPECT_EQ(stringc("data/scene/a.xml").findLast('/'), 10);
	EXPECT_EQ(stringc("plain").findLast('/'), -1);
	EXPECT_EQ(stringc("").findLast('x'), -1);
	EXPECT_EQ(stringw(L"a.b.c").findLast(L'.'), 3);
}

TEST(String, ClearEmptiesText)
{
	stringc s("a text longer than fourteen characters");
	// Clearing a heap-held text leaves an empty string that can grow again.
	s.clear();
	EXPECT_EQ(s.size(), 0u);
	EXPECT_STREQ(s.c_str(), "");
	s.append("again");
	EXPECT_STREQ(s.c_str(), "again");
}

TEST(String, ElementAccessReplacesCharacters)
{
	stringc s("path\\to\\file");
	for (u32 i = 0; i < s.size(); ++i)
		if (s[i] == '\\')
			s[i] = '/';
	EXPECT_STREQ(s.c_str(), "path/to/file");
}
