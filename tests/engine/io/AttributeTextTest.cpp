// Text, binary, enumeration, texture and string-array attributes.
#include "CEnumAttribute.h"
#include "CStringAttribute.h"
#include "CStringWArrayAttribute.h"
#include "CTextureAttribute.h"
#include "FakeTextureProvider.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace zad;
using namespace zad::io;
using zadtest::FakeTexture;
using zadtest::FakeTextureProvider;

namespace
{
// Turns engine texts into std::string and std::wstring for comparison; the copy ends at the first
// zero character.
std::wstring wide(const core::stringw& text) { return std::wstring(text.c_str()); }
std::string narrow(const core::stringc& text) { return std::string(text.c_str()); }

// One text, whether to build it wide, and the bool, int and float it should convert to.
struct StringCase
{
	bool wideText;
	const char* text;
	bool asBool;
	s32 asInt;
	f32 asFloat;
};

// getBool is true only for "true" in any letter case, with no spaces around it. getInt skips
// leading spaces and reads up to the first other character ("12abc" gives 12, "2.5" gives 2).
// getFloat gives 0 for "  -8", and empty text gives zeros.
TEST(StringAttribute, TextConvertsToScalars)
{
	const StringCase cases[] = {
		{false, "TRUE", true, 0, 0.f},
		{false, " true", false, 0, 0.f},
		{false, "true ", false, 0, 0.f},
		{false, "12abc", false, 12, 12.f},
		{false, "2.5", false, 2, 2.5f},
		{false, "  -8", false, -8, 0.f},
		{true, "True", true, 0, 0.f},
		{true, "42", false, 42, 42.f},
		{true, "", false, 0, 0.f},
	};
	for (const StringCase& c : cases)
	{
		SCOPED_TRACE(std::string(c.text) + (c.wideText ? " (wide)" : " (narrow)"));
		const core::stringw wideText(c.text);
		CStringAttribute* attribute = c.wideText ? new CStringAttribute("s", wideText.c_str(), false)
												 : new CStringAttribute("s", c.text, false);
		EXPECT_EQ(c.asBool, attribute->getBool());
		EXPECT_EQ(c.asInt, attribute->getInt());
		EXPECT_FLOAT_EQ(c.asFloat, attribute->getFloat());
		EXPECT_EQ(std::string(c.text), narrow(attribute->getString()));
		EXPECT_EQ(std::wstring(wideText.c_str()), wide(attribute->getStringW()));
		attribute->drop();
	}
}

// 0xE9 in a signed char is -23, and widening keeps that sign, so the wide character holds -23
// rather than 233; the narrow text is unchanged.
TEST(StringAttribute, NarrowBytesWidenWithTheirSign)
{
	const char text[] = {static_cast<char>(0xE9), 0};
	CStringAttribute attribute("s", text, false);
	const core::stringw w = attribute.getStringW();
	ASSERT_EQ(1u, w.size());
	EXPECT_EQ(-23, static_cast<s32>(w.c_str()[0]));
	EXPECT_EQ(std::string(text), narrow(attribute.getString()));
}

// setInt and setFloat write text in whichever width the attribute holds, with floats at six
// decimals. A narrow setString on a wide attribute is widened.
TEST(StringAttribute, NumbersBecomeTextInTheHeldWidth)
{
	CStringAttribute narrowText("s", "x", false);
	narrowText.setInt(-7);
	EXPECT_EQ(std::string("-7"), narrow(narrowText.getString()));
	narrowText.setFloat(2.f);
	EXPECT_EQ(std::string("2.000000"), narrow(narrowText.getString()));

	CStringAttribute wideText("s", L"x", false);
	wideText.setInt(-7);
	EXPECT_EQ(std::wstring(L"-7"), wide(wideText.getStringW()));
	wideText.setString("abc");
	EXPECT_EQ(std::wstring(L"abc"), wide(wideText.getStringW()));
}

// A null text, whether in the constructor or in setString, leaves empty text in either width.
TEST(StringAttribute, NullTextsGiveEmptyText)
{
	CStringAttribute narrowText("s", static_cast<const c8*>(nullptr), false);
	EXPECT_EQ(0u, narrowText.getString().size());
	narrowText.setString("x");
	narrowText.setString(static_cast<const c8*>(nullptr));
	EXPECT_EQ(0u, narrowText.getString().size());
	CStringAttribute wideText("s", static_cast<const wchar_t*>(nullptr), false);
	wideText.setString(static_cast<const wchar_t*>(nullptr));
	EXPECT_EQ(0u, wideText.getStringW().size());
}

// Each byte becomes two lower-case hex digits, e.g. {00, AB, 10} gives "00ab10". A negative size
// gives empty text.
TEST(BinaryAttribute, BytesBecomeLowerCaseHexText)
{
	const unsigned char bytes[] = {0x00, 0xAB, 0x10};
	CBinaryAttribute binary("b", bytes, 3, false);
	EXPECT_EQ(std::string("00ab10"), narrow(binary.getString()));
	EXPECT_EQ(21, static_cast<s32>(binary.getType()));
	CBinaryAttribute empty("b", bytes, -4, false);
	EXPECT_EQ(0u, empty.getString().size());
}

struct DecodeCase
{
	const char* text;
	s32 maxLength;
	std::vector<int> expected; // the whole 6-byte output buffer
};

// Hex digits are decoded in pairs, in either case, and a non-hex character counts as 0 ("zz" gives
// 00, "1g" gives 10). A lone last digit becomes the high half ("abc" gives AB C0). Once the text
// runs out, the bytes up to maxLength are zero-filled, and a maxLength of 0 or less writes
// nothing.
TEST(BinaryAttribute, HexTextDecodesIntoABoundedBuffer)
{
	const DecodeCase cases[] = {
		{"00ab10", 2, {0x00, 0xAB, '#', '#', '#', '#'}},
		{"00ab10", 5, {0x00, 0xAB, 0x10, 0x00, 0x00, '#'}},
		{"abc", 3, {0xAB, 0xC0, 0x00, '#', '#', '#'}},
		{"ABCD", 2, {0xAB, 0xCD, '#', '#', '#', '#'}},
		{"aBcD", 2, {0xAB, 0xCD, '#', '#', '#', '#'}},
		{"zz1g", 2, {0x00, 0x10, '#', '#', '#', '#'}},
		{"", 3, {0x00, 0x00, 0x00, '#', '#', '#'}},
		{"ffff", 0, {'#', '#', '#', '#', '#', '#'}},
		{"ffff", -1, {'#', '#', '#', '#', '#', '#'}},
	};
	for (const DecodeCase& c : cases)
	{
		SCOPED_TRACE(std::string(c.text) + " max " + std::to_string(c.maxLength));
		CStringAttribute text("s", c.text, false);
		unsigned char out[6];
		memset(out, '#', sizeof(out));
		text.getBinary(out, c.maxLength);
		for (size_t i = 0; i < sizeof(out); ++i)
			EXPECT_EQ(c.expected[i], out[i]) << "byte " << i;
	}
}

// All 256 byte values give 512 hex characters and decode back unchanged. setBinary replaces the
// bytes, so 250 and 251 read as "fafb".
TEST(BinaryAttribute, EncodingAndDecodingRoundTripEveryByte)
{
	unsigned char bytes[256];
	for (int i = 0; i < 256; ++i)
		bytes[i] = static_cast<unsigned char>(i);
	CBinaryAttribute binary("b", bytes, 256, false);
	EXPECT_EQ(512u, binary.getString().size());
	unsigned char back[256];
	binary.getBinary(back, 256);
	EXPECT_EQ(0, memcmp(bytes, back, 256));
	binary.setBinary(bytes + 250, 2);
	EXPECT_EQ(std::string("fafb"), narrow(binary.getString()));
}

// Literal list ended by a null entry, as the enum attribute expects.
const c8* const kModes[] = {"solid", "transparent", nullptr};

// The position is found by comparing without letter case, and an unknown or empty literal gives
// -1. getBool is true whenever the position is not 0, so "solid" is false and -1 is true. The text
// is kept exactly as given.
TEST(EnumAttribute, LiteralPositionIgnoresCase)
{
	const struct
	{
		const char* current;
		s32 position;
		bool asBool;
	} cases[] = {
		{"Transparent", 1, true},
		{"solid", 0, false},
		{"SOLID", 0, false},
		{"glass", -1, true},
		{"", -1, true},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.current);
		CEnumAttribute mode("m", c.current, kModes, false);
		EXPECT_EQ(c.position, mode.getInt());
		EXPECT_EQ(static_cast<f32>(c.position), mode.getFloat());
		EXPECT_EQ(c.asBool, mode.getBool());
		EXPECT_STREQ(c.current, mode.getEnum());
		EXPECT_EQ(std::string(c.current), narrow(mode.getString()));
	}
}

// setInt outside 0 to count-1 (2 is one past this two-entry list) empties the literal, and the
// position then reads -1. setFloat 1.9 selects position 1.
TEST(EnumAttribute, PositionOutsideTheListEmptiesTheLiteral)
{
	const s32 positions[] = {5, -1, 2};
	for (s32 p : positions)
	{
		CEnumAttribute mode("m", "solid", kModes, false);
		mode.setInt(p);
		EXPECT_STREQ("", mode.getEnum());
		EXPECT_EQ(-1, mode.getInt());
	}
	CEnumAttribute mode("m", "solid", kModes, false);
	mode.setFloat(1.9f);
	EXPECT_STREQ("transparent", mode.getEnum());
	EXPECT_EQ(std::wstring(L"transparent"), wide(mode.getStringW()));
}

// With a null list there are no literals, so the position is -1; a null text empties the literal.
TEST(EnumAttribute, NullListGivesNoPositions)
{
	CEnumAttribute mode("m", "solid", nullptr, false);
	EXPECT_EQ(0u, mode.getLiterals().size());
	EXPECT_EQ(-1, mode.getInt());
	mode.setString(static_cast<const c8*>(nullptr));
	EXPECT_STREQ("", mode.getEnum());
}

// setEnum with a list replaces the literals. With a null list only the literal changes, so
// "transparent", absent from the new list, gives -1.
TEST(EnumAttribute, SecondListReplacesTheFirst)
{
	CEnumAttribute mode("m", "solid", kModes, false);
	const c8* const others[] = {"glass", "stone", "wood", nullptr};
	mode.setEnum("stone", others);
	ASSERT_EQ(3u, mode.getLiterals().size());
	EXPECT_EQ(std::string("glass"), narrow(mode.getLiterals()[0]));
	EXPECT_EQ(1, mode.getInt());
	mode.setEnum("transparent", nullptr); // no list: the literals stay
	EXPECT_EQ(3u, mode.getLiterals().size());
	EXPECT_EQ(-1, mode.getInt());
}

// Without a driver, text does not change the held texture, and the texture's name reads as empty.
// getBool is true because a texture is held.
TEST(TextureAttribute, WithoutDriverTextChangesNothing)
{
	FakeTextureProvider cache;
	video::ITexture* wood = cache.add("wood");
	CTextureAttribute texture("t", wood, nullptr, false);
	EXPECT_EQ(wood, texture.getTexture());
	texture.setString("stone");
	texture.setString("");
	EXPECT_EQ(wood, texture.getTexture());
	EXPECT_TRUE(texture.getBool());
	EXPECT_EQ(0u, texture.getString().size());
}

// With a driver, setting text takes a reference to the texture found by name and releases the old
// one. An unknown name or empty text leaves null, and copying null's name into a buffer writes
// only the terminator.
TEST(TextureAttribute, TextLooksTexturesUpByName)
{
	FakeTextureProvider* cache = new FakeTextureProvider();
	video::ITexture* wood = cache->add("wood");
	video::ITexture* stone = cache->add("stone");
	CTextureAttribute texture("t", nullptr, cache, false);
	EXPECT_FALSE(texture.getBool());

	texture.setString("stone");
	EXPECT_EQ(stone, texture.getTexture());
	EXPECT_EQ(2, FakeTextureProvider::fake(stone)->references);
	EXPECT_EQ(std::string("stone"), narrow(texture.getString()));
	EXPECT_EQ(std::wstring(L"stone"), wide(texture.getStringW()));

	texture.setString(L"wood");
	EXPECT_EQ(wood, texture.getTexture());
	EXPECT_EQ(1, FakeTextureProvider::fake(stone)->references);
	EXPECT_EQ(2, FakeTextureProvider::fake(wood)->references);

	texture.setString("missing");
	EXPECT_EQ(nullptr, texture.getTexture());
	EXPECT_EQ(1, FakeTextureProvider::fake(wood)->references);

	texture.setString("wood");
	texture.setString("");
	EXPECT_EQ(nullptr, texture.getTexture());
	EXPECT_EQ(0u, texture.getString().size());
	char name[4] = {'#', '#', '#', '#'};
	texture.getString(name, sizeof(name));
	EXPECT_EQ(0, name[0]);
	EXPECT_EQ('#', name[1]);
	cache->drop();
}

// The copy keeps size-1 characters: size 5 gives "long" plus a zero, and name[5] stays '#'.
TEST(TextureAttribute, OwnTextIsCutToTheBuffer)
{
	FakeTextureProvider* cache = new FakeTextureProvider();
	CTextureAttribute texture("t", cache->add("longer_name"), cache, false);
	char name[8];
	memset(name, '#', sizeof(name));
	texture.getString(name, 5);
	EXPECT_STREQ("long", name);
	EXPECT_EQ('#', name[5]);
	char whole[32];
	texture.getString(whole, sizeof(whole));
	EXPECT_STREQ("longer_name", whole);
	cache->drop();
}

// Setting the held texture again leaves it alive with its single reference; setting null
// afterwards releases that last reference and destroys it.
TEST(TextureAttribute, SettingTheHeldTextureAgainKeepsItAlive)
{
	FakeTextureProvider* cache = new FakeTextureProvider();
	video::ITexture* wood = cache->add("wood");
	CTextureAttribute texture("t", wood, cache, false);
	cache->release(wood); // only the attribute holds it now
	ASSERT_EQ(1, FakeTextureProvider::fake(wood)->references);
	texture.setTexture(wood);
	EXPECT_FALSE(FakeTextureProvider::fake(wood)->destroyed);
	EXPECT_EQ(1, FakeTextureProvider::fake(wood)->references);
	texture.setTexture(nullptr);
	EXPECT_TRUE(FakeTextureProvider::fake(wood)->destroyed);
	cache->drop();
}

// The attribute takes a reference to wood when built. On destruction it releases the texture
// before the provider, so the provider outlives its last texture.
TEST(TextureAttribute, DestructionReleasesTheTextureBeforeTheDriver)
{
	std::vector<std::string> log;
	FakeTextureProvider* cache = new FakeTextureProvider(&log);
	video::ITexture* wood = cache->add("wood");
	CTextureAttribute* texture = new CTextureAttribute("t", wood, cache, false);
	cache->drop(); // the attribute keeps the driver alive
	EXPECT_TRUE(log.empty() || log.back() != "provider destroyed");
	texture->drop();
	const std::vector<std::string> expected = {"grab wood", "drop wood", "provider destroyed"};
	EXPECT_EQ(expected, log);
}

// The array is copied when built, so later pushes to the source are not seen. Its text is empty,
// and setString leaves the array unchanged.
TEST(StringWArrayAttribute, HoldsACopyAndHasNoText)
{
	core::array<core::stringw> strings;
	strings.push_back(core::stringw(L"one"));
	strings.push_back(core::stringw(L"two"));
	CStringWArrayAttribute list("a", strings, false);
	strings.push_back(core::stringw(L"three"));
	EXPECT_EQ(2u, list.getArray().size());
	EXPECT_EQ(0u, list.getStringW().size());
	list.setString("x");
	EXPECT_EQ(2u, list.getArray().size());
	EXPECT_EQ(std::wstring(L"two"), wide(list.getArray()[1]));
	list.setArray(core::array<core::stringw>());
	EXPECT_EQ(0u, list.getArray().size());
}
} // namespace
