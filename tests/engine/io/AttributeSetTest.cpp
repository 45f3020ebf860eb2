// The attribute set: lookup by name and index, typed adds, sets and gets with their
// defaults, and the XML form written through the engine writer and read back through the
// engine reader (and checked with iconv and xmllint).
#include "CAttributes.h"
#include "CXMLWriter.h"
#include "FakeTextureProvider.h"
#include "IReadFile.h"
#include "IWriteFile.h"
#include "IXMLReader.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace zad;
using namespace zad::io;
using zadtest::FakeTextureProvider;

namespace
{
// Turns engine texts into std::wstring so gtest can compare and print them; the copy goes through
// c_str, so it ends at the first zero character.
std::wstring wide(const core::stringw& text) { return std::wstring(text.c_str()); }
std::string narrow(const core::stringc& text) { return std::string(text.c_str()); }

//! Keeps every byte written.
class MemoryWriteFile : public IWriteFile
{
public:
	// Appends every byte and reports the full count as written, so the writer never sees a short
	// write.
	s32 write(const void* buffer, u32 count) override
	{
		const unsigned char* p = static_cast<const unsigned char*>(buffer);
		Bytes.insert(Bytes.end(), p, p + count);
		return static_cast<s32>(count);
	}
	// Seeking is refused, so the byte vector holds the writes only in the order they arrived.
	bool seek(s32, bool) override { return false; }
	// The position is the number of bytes kept so far, since writes only ever append.
	s32 getPos() const override { return static_cast<s32>(Bytes.size()); }
	const c8* getFileName() const override { return "attributes.xml"; }

	// Left public so writeSet can copy the bytes out before the file is dropped.
	std::vector<unsigned char> Bytes;
};

//! The XML form of a set, as the file bytes.
std::vector<unsigned char> writeSet(CAttributes* set, bool header, const wchar_t* element = nullptr)
{
	// The bytes are copied out before the test's own reference to the file is dropped, because
	// that drop may destroy the file and its vector.
	MemoryWriteFile* file = new MemoryWriteFile();
	CXMLWriter* writer = new CXMLWriter(file);
	// EXPECT rather than ASSERT, because gtest's ASSERT macros need a void function and this
	// helper returns the bytes.
	EXPECT_TRUE(set->write(writer, header, element));
	writer->drop();
	std::vector<unsigned char> bytes = file->Bytes;
	file->drop();
	return bytes;
}

//! A wide reader over a copy of the bytes.
IXMLReader* readerOver(const std::vector<unsigned char>& bytes)
{
	// The size is narrowed to s32 because that is the type the memory read file takes.
	IReadFile* file = createMemoryReadFile(const_cast<unsigned char*>(bytes.data()),
		static_cast<s32>(bytes.size()), "attributes.xml", false);
	IXMLReader* reader = createIXMLReader(file);
	// The test's own reference to the file is released right after the reader is made from it.
	file->drop();
	return reader;
}

// Lets the XML texts in the tests be plain narrow strings, with each char becoming one byte.
IXMLReader* readerOver(const std::string& text)
{
	return readerOver(std::vector<unsigned char>(text.begin(), text.end()));
}

//! UTF-32LE bytes of a text.
std::vector<unsigned char> utf32(const std::wstring& text)
{
	// Each character is cast to u32 and emitted low byte first, four bytes apiece. For example,
	// L'<' (0x3C) becomes 3C 00 00 00.
	std::vector<unsigned char> bytes;
	for (wchar_t c : text)
		for (int shift = 0; shift < 32; shift += 8)
			bytes.push_back(static_cast<unsigned char>(static_cast<u32>(c) >> shift));
	return bytes;
}

// Each test gets a fresh, empty set that is dropped afterwards, so no attributes carry over
// between tests.
struct AttributeSet : public ::testing::Test
{
	AttributeSet() : set(new CAttributes()) {}
	~AttributeSet() override { set->drop(); }
	CAttributes* set;
};

// Lookup by name walks the list from the start and stops at the first match, so an add with a
// repeated name is kept but only the first entry is reached by name. Names compare
// case-sensitively ("A" is not found), and getAttributeName gives null for any index outside 0 to
// count-1.
TEST_F(AttributeSet, RepeatedNamesActOnTheFirst)
{
	set->addInt("a", 1);
	set->addInt("a", 2);
	EXPECT_EQ(2u, set->getAttributeCount());
	EXPECT_EQ(1, set->getAttributeAsInt("a"));
	EXPECT_EQ(0, set->findAttribute("a"));
	// The set by name changes only the first "a", while the second "a" still reads 2 through its
	// index.
	set->setAttribute("a", 5);
	EXPECT_EQ(5, set->getAttributeAsInt(0));
	EXPECT_EQ(2, set->getAttributeAsInt(1));
	EXPECT_EQ(-1, set->findAttribute("A"));
	EXPECT_FALSE(set->existsAttribute("A"));
	EXPECT_STREQ("a", set->getAttributeName(1));
	EXPECT_EQ(nullptr, set->getAttributeName(2));
	EXPECT_EQ(nullptr, set->getAttributeName(-1));
}

// Setting a value on an existing name converts the value into that attribute's kind instead of
// replacing the attribute. Here the int 7 is stored as float 7 and prints with six decimals.
TEST_F(AttributeSet, SetKeepsTheKindOfAnExistingAttribute)
{
	set->setAttribute("x", 1.5f);
	EXPECT_EQ(EAT_FLOAT, set->getAttributeType("x"));
	set->setAttribute("x", 7);
	EXPECT_EQ(EAT_FLOAT, set->getAttributeType("x"));
	EXPECT_EQ(7.f, set->getAttributeAsFloat("x"));
	EXPECT_EQ(std::wstring(L"7.000000"), wide(set->getAttributeAsStringW("x")));
	EXPECT_EQ(1u, set->getAttributeCount());
}

// A null text given by name removes the first attribute of that name instead of setting it. Here
// the first "a" (1) goes and "b" then the later "a" (3) remain. A null text for a name that is
// absent does nothing.
TEST_F(AttributeSet, NullTextRemovesTheFirstAttributeOfTheName)
{
	set->addInt("a", 1);
	set->addInt("b", 2);
	set->addInt("a", 3);
	set->setAttribute("a", static_cast<const c8*>(nullptr));
	ASSERT_EQ(2u, set->getAttributeCount());
	EXPECT_STREQ("b", set->getAttributeName(0));
	EXPECT_EQ(3, set->getAttributeAsInt("a"));
	set->setAttribute("a", static_cast<const wchar_t*>(nullptr));
	EXPECT_EQ(1u, set->getAttributeCount());
	set->setAttribute("zzz", static_cast<const c8*>(nullptr));
	EXPECT_EQ(1u, set->getAttributeCount());
	// By index a null text is handed on: the integer reads it as an empty text.
	set->setAttribute(0, static_cast<const c8*>(nullptr));
	EXPECT_EQ(1u, set->getAttributeCount());
	EXPECT_EQ(0, set->getAttributeAsInt(0));
}

// Every getter on a missing name or an out-of-range index returns a value rather than failing:
// zero numbers, empty texts and arrays, null pointers, and per-kind defaults for the compound
// types.
TEST_F(AttributeSet, MissingNamesAndIndicesGiveDefaults)
{
	set->addInt("present", 4);
	EXPECT_EQ(EAT_UNKNOWN, set->getAttributeType("missing"));
	EXPECT_EQ(25, static_cast<s32>(set->getAttributeType(3)));
	EXPECT_EQ(std::wstring(L"unknown"), std::wstring(set->getAttributeTypeString("missing")));
	EXPECT_EQ(std::wstring(L"unknown"), std::wstring(set->getAttributeTypeString(-1)));
	EXPECT_EQ(0, set->getAttributeAsInt("missing"));
	EXPECT_EQ(0.f, set->getAttributeAsFloat(7));
	// A null name is treated like a name that is not present.
	EXPECT_FALSE(set->getAttributeAsBool(static_cast<const c8*>(nullptr)));
	EXPECT_EQ(0u, set->getAttributeAsString("missing").size());
	EXPECT_EQ(0u, set->getAttributeAsArray("missing").size());
	EXPECT_EQ(0u, set->getAttributeAsColor("missing").getWord());
	// The float colour default has alpha 1 with zero colour parts, while the byte colour default
	// has every byte zero.
	EXPECT_EQ(1.f, set->getAttributeAsColorf("missing").a);
	EXPECT_EQ(0.f, set->getAttributeAsColorf("missing").r);
	const core::quaternion q = set->getAttributeAsQuaternion("missing");
	// This quaternion default has Y 1 and W 0. The plane default has normal Y 1 and a D of
	// negative zero, which is checked through the sign bit because -0 compares equal to 0.
	EXPECT_EQ(1.f, q.Y);
	EXPECT_EQ(0.f, q.W);
	EXPECT_TRUE(set->getAttributeAsMatrix(-1).getDefinitelyIdentityMatrix());
	const core::plane3df plane = set->getAttributeAsPlane3d(1);
	EXPECT_EQ(1.f, plane.Normal.Y);
	EXPECT_TRUE(std::signbit(plane.D));
	EXPECT_EQ(0.f, set->getAttributeAsBox3d("missing").MinEdge.X);
	EXPECT_EQ(0.f, set->getAttributeAsLine2d("missing").end.X);
	EXPECT_EQ(0.f, set->getAttributeAsLine3d("missing").end.Z);
	EXPECT_EQ(0.f, set->getAttributeAsTriangle3d("missing").pointC.Y);
	EXPECT_EQ(nullptr, set->getAttributeAsTexture("missing"));
	EXPECT_EQ(nullptr, set->getAttributeAsUserPointer(9));
	EXPECT_EQ(nullptr, set->getAttributeAsEnumeration("missing"));
	// When the name is missing, the caller's buffer is left exactly as it was.
	unsigned char untouched[2] = {7, 7};
	set->getAttributeAsBinaryData("missing", untouched, 2);
	EXPECT_EQ(7, untouched[0]);
	set->setAttribute(5, 9); // outside the list: nothing
	EXPECT_EQ(1u, set->getAttributeCount());
	EXPECT_EQ(4, set->getAttributeAsInt(0));
}

// Setting a name that is absent appends a new attribute whose kind follows the overload chosen.
// Narrow and wide texts both become EAT_STRING, and the text-plus-list overload makes an enum.
TEST_F(AttributeSet, SetByNameAppendsTheKindOfTheValue)
{
	const c8* literals[] = {"a", "b", nullptr};
	core::array<core::stringw> strings;
	strings.push_back(core::stringw(L"s"));
	const unsigned char bytes[2] = {1, 2};
	set->setAttribute("int", 1);
	set->setAttribute("float", 1.f);
	set->setAttribute("string", "s");
	set->setAttribute("wstring", L"s");
	set->setAttribute("binary", bytes, 2);
	set->setAttribute("array", strings);
	set->setAttribute("bool", true);
	set->setAttribute("enum", "b", literals);
	set->setAttribute("color", video::SColor(255, 1, 2, 3));
	set->setAttribute("colorf", video::SColorf(0.f, 1.f, 0.f, 1.f));
	set->setAttribute("vector", core::vector3df(1, 2, 3));
	set->setAttribute("position", core::position2di(1, 2));
	set->setAttribute("rect", core::recti(1, 2, 3, 4));
	set->setAttribute("matrix", core::IdentityMatrix);
	set->setAttribute("quaternion", core::quaternion());
	set->setAttribute("box", core::aabbox3df());
	set->setAttribute("plane", core::plane3df());
	set->setAttribute("triangle", core::triangle3df());
	set->setAttribute("line2d", core::line2df());
	set->setAttribute("line3d", core::line3df());
	set->setAttribute("texture", static_cast<video::ITexture*>(nullptr));
	set->setAttribute("pointer", static_cast<void*>(set));
	// The order matches the setAttribute calls, since each one appended at the end.
	const E_ATTRIBUTE_VALUE_TYPE expected[] = {EAT_INT, EAT_FLOAT, EAT_STRING, EAT_STRING,
		EAT_BINARY, EAT_STRINGWARRAY, EAT_BOOL, EAT_ENUM, EAT_COLOR, EAT_COLORF, EAT_VECTOR3D,
		EAT_POSITION2D, EAT_RECT, EAT_MATRIX, EAT_QUATERNION, EAT_BBOX, EAT_PLANE, EAT_TRIANGLE3D,
		EAT_LINE2D, EAT_LINE3D, EAT_TEXTURE, EAT_USER_POINTER};
	ASSERT_EQ(sizeof(expected) / sizeof(expected[0]), set->getAttributeCount());
	for (u32 i = 0; i < set->getAttributeCount(); ++i)
		EXPECT_EQ(expected[i], set->getAttributeType(static_cast<s32>(i))) << set->getAttributeName(i);
	EXPECT_EQ(static_cast<void*>(set), set->getAttributeAsUserPointer("pointer"));
	EXPECT_EQ(1, set->getAttributeAsEnumeration("enum", literals));
	// A colour reads as eight lower-case hex digits with alpha first, so SColor(255,1,2,3) gives
	// "ff010203". Binary bytes {1,2} read as "0102".
	EXPECT_EQ(std::wstring(L"ff010203"), wide(set->getAttributeAsStringW("color")));
	EXPECT_EQ(std::string("0102"), narrow(set->getAttributeAsString("binary")));
}

// The box, triangle and line setters convert into attributes already of their kind. Index 2
// reaches the line because it was the third one added.
TEST_F(AttributeSet, CompoundSettersReachExistingAttributes)
{
	set->addBox3d("box", core::aabbox3df());
	set->addTriangle3d("triangle", core::triangle3df());
	set->addLine3d("line", core::line3df());
	set->setAttribute("box", core::aabbox3df(1, 2, 3, 4, 5, 6));
	set->setAttribute("triangle",
		core::triangle3df(core::vector3df(1, 2, 3), core::vector3df(4, 5, 6), core::vector3df(7, 8, 9)));
	set->setAttribute(2, core::line3df(6, 5, 4, 3, 2, 1));
	EXPECT_EQ(6.f, set->getAttributeAsBox3d("box").MaxEdge.Z);
	EXPECT_EQ(8.f, set->getAttributeAsTriangle3d("triangle").pointC.Y);
	EXPECT_EQ(6.f, set->getAttributeAsLine3d("line").start.X);
	// Any kind converts: a box read from the triangle takes its first six numbers.
	EXPECT_EQ(4.f, set->getAttributeAsBox3d("triangle").MaxEdge.X);
}

// The narrow copy writes at most size-1 characters plus a terminator. With size 4 that is "abc"
// and a zero, leaving small[4] as '#'. A missing name writes an empty text, and a wide copy with
// size 0 writes nothing.
TEST_F(AttributeSet, TextIntoCallerBuffersIsCutToTheirSize)
{
	set->addString("name", "abcdefgh");
	char small[5];
	memset(small, '#', sizeof(small));
	set->getAttributeAsString("name", small, 4);
	EXPECT_STREQ("abc", small);
	EXPECT_EQ('#', small[4]);
	char whole[16];
	set->getAttributeAsString("name", whole, sizeof(whole));
	EXPECT_STREQ("abcdefgh", whole);
	set->getAttributeAsString("missing", whole, sizeof(whole));
	EXPECT_STREQ("", whole);

	wchar_t wideSmall[4];
	set->getAttributeAsStringW("name", wideSmall, 4);
	EXPECT_EQ(std::wstring(L"abc"), std::wstring(wideSmall));
	wchar_t untouched[1] = {L'#'};
	set->getAttributeAsStringW("name", untouched, 0);
	EXPECT_EQ(L'#', untouched[0]);
}

// By name, the enum gives its current literal; with a list, it gives that literal's position, or
// -1 when the list lacks it or is null. The value 9 lies past the three literals, so the "other"
// enum holds an empty literal.
TEST_F(AttributeSet, EnumerationsByNumberAndByList)
{
	const c8* literals[] = {"solid", "transparent", "add", nullptr};
	const c8* lacking[] = {"solid", "add", nullptr};
	set->addEnum("mode", 1, literals);
	EXPECT_STREQ("transparent", set->getAttributeAsEnumeration("mode"));
	EXPECT_EQ(1, set->getAttributeAsEnumeration("mode", literals));
	EXPECT_EQ(-1, set->getAttributeAsEnumeration("mode", lacking));
	EXPECT_EQ(-1, set->getAttributeAsEnumeration(0, nullptr));
	set->addEnum("other", 9, literals);
	EXPECT_STREQ("", set->getAttributeAsEnumeration(1));

	core::array<core::stringc> out;
	// The literals are copied into the output array. On an attribute that is not an enum, or on an
	// index past the end, the array is left as it was, which is why "keep" survives.
	set->getAttributeEnumerationLiteralsOfEnumeration("mode", out);
	ASSERT_EQ(3u, out.size());
	EXPECT_EQ(std::string("add"), narrow(out[2]));
	set->addInt("number", 1);
	core::array<core::stringc> kept;
	kept.push_back(core::stringc("keep"));
	set->getAttributeEnumerationLiteralsOfEnumeration("number", kept);
	set->getAttributeEnumerationLiteralsOfEnumeration(17, kept);
	ASSERT_EQ(1u, kept.size());

	const c8* replaced[] = {"x", "y", nullptr};
	// Setting with a new list replaces both the literal and the list, so "y" sits at position 1 of
	// a two-entry list.
	set->setAttribute("mode", "y", replaced);
	set->getAttributeEnumerationLiteralsOfEnumeration("mode", out);
	EXPECT_EQ(2u, out.size());
	EXPECT_EQ(1, set->getAttributeAsInt("mode"));
}

// The byte colour round-trips exactly. The float view divides each byte by 255, so red is 0x12
// (18) times 1/255.
TEST_F(AttributeSet, ColourAddedFromBytesReadsBackTheSameBytes)
{
	set->addColor("c", video::SColor(0x80, 0x12, 0x34, 0xFE));
	EXPECT_EQ(video::SColor(0x80, 0x12, 0x34, 0xFE), set->getAttributeAsColor("c"));
	EXPECT_EQ(0x12 * (1.f / 255.f), set->getAttributeAsColorf("c").r);
}

// A set made with a texture provider holds a reference to it, and a texture attribute holds its
// texture. Setting text looks a texture up by name and releases the old one. Dropping the set
// releases both the texture and the provider.
TEST(AttributeSetTexture, TexturesComeFromTheDriverAndAreHeld)
{
	FakeTextureProvider* cache = new FakeTextureProvider();
	video::ITexture* wood = cache->add("wood");
	cache->add("stone");
	CAttributes* set = new CAttributes(cache);
	// The provider's count is the test's reference plus the set's.
	EXPECT_EQ(2, cache->getReferenceCount());
	set->addTexture("t", wood);
	EXPECT_EQ(2, FakeTextureProvider::fake(wood)->references);
	EXPECT_EQ(std::wstring(L"wood"), wide(set->getAttributeAsStringW("t")));
	set->setAttribute("t", "stone");
	EXPECT_EQ(std::string("stone"), narrow(set->getAttributeAsString(0)));
	// When "stone" replaces it, the attribute's reference to wood is released, leaving only the
	// provider's.
	EXPECT_EQ(1, FakeTextureProvider::fake(wood)->references);
	set->setAttribute("u", wood); // appended with the set's driver
	EXPECT_EQ(std::string("wood"), narrow(set->getAttributeAsString("u")));
	set->drop();
	// After the drop, wood and the provider are back to one reference each, so the set released
	// "u"'s texture and the provider.
	EXPECT_EQ(1, FakeTextureProvider::fake(wood)->references);
	EXPECT_EQ(1, cache->getReferenceCount());
	cache->drop();
}

// With the header, the output starts with a U+FEFF byte-order mark, then the declaration and an
// empty attributes element, each line ending in a newline, all as UTF-32LE bytes.
TEST_F(AttributeSet, EmptySetWithHeaderIsFourLines)
{
	const std::vector<unsigned char> bytes = writeSet(set, true);
	std::wstring expected;
	expected += wchar_t(0xFEFF);
	expected += L"<?xml version=\"1.0\"?>\n<attributes>\n</attributes>\n";
	EXPECT_EQ(utf32(expected), bytes);
}

// Without a header and with "node" as the element, each attribute is a tab-indented empty element
// named by its kind. Quotes, angle brackets and ampersands are escaped, but the apostrophe is not.
// A string array writes a count plus numbered values, and the user pointer writes an empty value.
TEST_F(AttributeSet, WritesOneIndentedEmptyElementPerAttribute)
{
	set->addInt("Count", 3);
	set->addString("quote", "a\"<b>&c'");
	core::array<core::stringw> strings;
	strings.push_back(core::stringw(L"x"));
	strings.push_back(core::stringw(L"y"));
	set->addArray("list", strings);
	set->addUserPointer("p", set);
	const std::vector<unsigned char> bytes = writeSet(set, false, L"node");
	const std::wstring expected =
		L"<node>\n"
		L"\t<int name=\"Count\" value=\"3\" />\n"
		L"\t<string name=\"quote\" value=\"a&quot;&lt;b&gt;&amp;c'\" />\n"
		L"\t<stringwarray name=\"list\" count=\"2\" value0=\"x\" value1=\"y\" />\n"
		L"\t<userPointer name=\"p\" value=\"\" />\n"
		L"</node>\n";
	EXPECT_EQ(utf32(expected), bytes);
}

//! A set with one attribute of every kind that reads back from XML.
void fillEveryKind(CAttributes* set)
{
	const c8* literals[] = {"solid", "transparent", nullptr};
	const unsigned char bytes[] = {0x00, 0xAB, 0xFF, 0x10};
	core::array<core::stringw> strings;
	strings.push_back(core::stringw(L"first"));
	strings.push_back(core::stringw(L""));
	strings.push_back(core::stringw(L"a & <b>"));
	core::matrix4 m;
	// The entries run -1, -0.75, ... up to 2.75, each exact in binary and in six-decimal text, so
	// a text round trip gives the same matrix. Entry 6 is 0.25*6-1 = 0.5.
	for (u32 i = 0; i < 16; ++i)
		m[i] = 0.25f * static_cast<f32>(i) - 1.f;
	set->addInt("int", -42);
	set->addFloat("float", 3.25f);
	set->addString("string", "text with \"quotes\" & <tags>");
	set->addBinary("binary", bytes, 4);
	set->addArray("array", strings);
	set->addBool("bool", true);
	set->addEnum("enum", "transparent", literals);
	set->addColor("color", video::SColor(0x80, 0xFF, 0x40, 0x20));
	set->addColorf("colorf", video::SColorf(0.5f, 0.25f, 1.f, 0.75f));
	set->addVector3d("vector", core::vector3df(1.5f, -2.f, 3.f));
	set->addPosition2d("position", core::position2di(-7, 9));
	set->addRect("rect", core::recti(1, 2, 30, 40));
	set->addMatrix("matrix", m);
	set->addQuaternion("quaternion", core::quaternion(0.f, 0.6f, 0.f, 0.8f));
	set->addBox3d("box", core::aabbox3df(-1.f, -2.f, -3.f, 4.f, 5.f, 6.f));
	set->addPlane3d("plane", core::plane3df(core::vector3df(0.f, 0.f, 1.f), -5.f));
	set->addTriangle3d("triangle", core::triangle3df(core::vector3df(1, 2, 3), core::vector3df(4, 5, 6),
									   core::vector3df(7, 8, 9)));
	set->addLine2d("line2d", core::line2df(1.f, 2.f, 3.f, 4.f));
	set->addLine3d("line3d", core::line3df(1.f, 2.f, 3.f, 4.f, 5.f, 6.f));
	set->addString("wide", L"wide text");
	set->addInt("", 1); // an empty name survives too
}

// The set is written, checked by external tools when present, and read into a fresh set. The two
// are then compared index by index on name, kind and both text forms.
TEST_F(AttributeSet, XmlFormIsValidAndReadsBackTheSameValues)
{
	fillEveryKind(set);
	set->addUserPointer("pointer", set);
	const std::vector<unsigned char> bytes = writeSet(set, true);

	// The UTF-32LE output is converted to UTF-8 for xmllint. When the tools are missing, the test
	// fails rather than silently skipping the check.
	if (zadtest::haveProgram("iconv") && zadtest::haveProgram("xmllint"))
	{
		zadtest::TempDir dir;
		ASSERT_TRUE(zadtest::writeWholeFile(dir.file("set.xml"), bytes));
		EXPECT_EQ(0, zadtest::runCommand("iconv -f UTF-32LE -t UTF-8 " + dir.file("set.xml") + " > " +
			dir.file("set-utf8.xml")));
		EXPECT_EQ(0, zadtest::runCommand("xmllint --noout " + dir.file("set-utf8.xml")));
		// xmllint's own reading of one value: the escaped string comes back unescaped.
		EXPECT_EQ(0, zadtest::runCommand("test \"$(xmllint --xpath 'string(//string[@name=\"string\"]/@value)' " +
			dir.file("set-utf8.xml") + ")\" = 'text with \"quotes\" & <tags>'"));
		// The child count includes the user pointer, because it is written even though it is not
		// read back.
		EXPECT_EQ(0, zadtest::runCommand("test \"$(xmllint --xpath 'count(/attributes/*)' " +
			dir.file("set-utf8.xml") + ")\" = " + std::to_string(set->getAttributeCount())));
	}
	else
	{
		ADD_FAILURE() << "iconv and xmllint are needed to check the XML form";
	}

	IXMLReader* reader = readerOver(bytes);
	CAttributes* back = new CAttributes();
	EXPECT_TRUE(back->read(reader));
	reader->drop();

	// The user pointer is written but never read back.
	ASSERT_EQ(set->getAttributeCount() - 1, back->getAttributeCount());
	EXPECT_FALSE(back->existsAttribute("pointer"));
	// The indices line up only because the pointer was added last, so the read set equals the
	// original minus its final entry.
	for (u32 i = 0; i < back->getAttributeCount(); ++i)
	{
		const s32 index = static_cast<s32>(i);
		SCOPED_TRACE(back->getAttributeName(index));
		EXPECT_STREQ(set->getAttributeName(index), back->getAttributeName(index));
		EXPECT_EQ(set->getAttributeType(index), back->getAttributeType(index));
		EXPECT_EQ(wide(set->getAttributeAsStringW(index)), wide(back->getAttributeAsStringW(index)));
		EXPECT_EQ(narrow(set->getAttributeAsString(index)), narrow(back->getAttributeAsString(index)));
	}
	const core::array<core::stringw> strings = back->getAttributeAsArray("array");
	ASSERT_EQ(3u, strings.size());
	EXPECT_EQ(std::wstring(L"a & <b>"), wide(strings[2]));
	EXPECT_EQ(std::wstring(L""), wide(strings[1]));
	unsigned char data[4];
	back->getAttributeAsBinaryData("binary", data, 4);
	EXPECT_EQ(0xAB, data[1]);
	EXPECT_EQ(0x10, data[3]);
	EXPECT_EQ(video::SColor(0x80, 0xFF, 0x40, 0x20), back->getAttributeAsColor("color"));
	const c8* literals[] = {"solid", "transparent", nullptr};
	EXPECT_EQ(1, back->getAttributeAsEnumeration("enum", literals));
	EXPECT_EQ(0.5f, back->getAttributeAsMatrix("matrix")[6]);
	EXPECT_EQ(0.6f, back->getAttributeAsQuaternion("quaternion").Y);
	// A string read from XML holds narrow text.
	EXPECT_EQ(std::wstring(L"wide text"), wide(back->getAttributeAsStringW("wide")));
	back->drop();
}

// Read empties the set first (so "old" is gone), then reads elements until the end tag of
// "attributes". Unknown kinds such as "unknownKind" and "intlist" are skipped, and an element
// without a name gets an empty name. The int after the end tag is not read.
TEST_F(AttributeSet, ReadStartsEmptyAndStopsAtTheNamedEnd)
{
	set->addInt("old", 1);
	IXMLReader* reader = readerOver(std::string(
		"<?xml version=\"1.0\"?><scene><attributes><int name=\"n\" value=\"12\"/>"
		"<float value=\"2.5\"/><unknownKind name=\"u\" value=\"1\"/><intlist name=\"l\" value=\"1\"/>"
		"</attributes><int name=\"after\" value=\"3\"/></scene>"));
	EXPECT_TRUE(set->read(reader));
	ASSERT_EQ(2u, set->getAttributeCount());
	EXPECT_EQ(12, set->getAttributeAsInt("n"));
	EXPECT_STREQ("", set->getAttributeName(1));
	EXPECT_EQ(2.5f, set->getAttributeAsFloat(1));
	// The reader stands after the end of "attributes".
	ASSERT_TRUE(reader->read());
	EXPECT_EQ(std::wstring(L"int"), std::wstring(reader->getNodeName()));
	reader->drop();
}

// When reading from the current element, read compares the reader's current node name with the
// element name; without a name it does not accept "other". A mismatch returns false but still
// leaves the set emptied. A null reader or writer gives false.
TEST_F(AttributeSet, ReadCurrentElementOnlyChecksTheReadersPosition)
{
	const std::string text = "<other><int name=\"n\" value=\"12\"/></other>";
	IXMLReader* reader = readerOver(text);
	ASSERT_TRUE(reader->read());
	set->addInt("old", 1);
	EXPECT_FALSE(set->read(reader, true));
	EXPECT_EQ(0u, set->getAttributeCount());
	EXPECT_TRUE(set->read(reader, true, L"other"));
	EXPECT_EQ(12, set->getAttributeAsInt("n"));
	reader->drop();

	IXMLReader* fresh = readerOver(text); // stands on no node: no name
	EXPECT_FALSE(set->read(fresh, true, L"other"));
	fresh->drop();
	EXPECT_FALSE(set->read(nullptr));
	EXPECT_FALSE(set->write(nullptr));
}

// Elements without a value are parsed from empty text, so number kinds get all zeros, and the
// quaternion gets W 0 rather than its getter default. An enum read with no list keeps the literal
// "x" but has position -1.
TEST_F(AttributeSet, StartValuesOfReadElementsApplyWhenTheValueIsMissing)
{
	IXMLReader* reader = readerOver(std::string(
		"<attributes><quaternion name=\"q\"/><box3d name=\"b\"/><line3d name=\"l\"/>"
		"<color name=\"c\" value=\"no digits\"/><texture name=\"t\" value=\"wood\"/>"
		"<enum name=\"e\" value=\"x\"/></attributes>"));
	EXPECT_TRUE(set->read(reader));
	reader->drop();
	ASSERT_EQ(6u, set->getAttributeCount());
	// An empty value text is parsed as a number list: every number 0.
	EXPECT_EQ(0.f, set->getAttributeAsQuaternion("q").W);
	EXPECT_EQ(0.f, set->getAttributeAsBox3d("b").MinEdge.X);
	// The colour refuses a text without digits and keeps its start colour.
	EXPECT_EQ(0u, set->getAttributeAsColor("c").getWord());
	// No driver: the texture stays empty.
	EXPECT_EQ(nullptr, set->getAttributeAsTexture("t"));
	EXPECT_STREQ("x", set->getAttributeAsEnumeration("e"));
	EXPECT_EQ(-1, set->getAttributeAsInt("e"));
}

// One string-array element in XML, and the strings it should read back as.
struct ArrayCase
{
	const char* element;
	std::vector<std::wstring> expected;
};

// As these cases expect, the list is never longer than count, and a missing count or a count of 0
// or less gives no strings. An index is taken only when it is below count and within the element's
// number of values. The list runs to the highest taken index plus one, with gaps left empty;
// "value00" and a repeated "value0" add nothing.
TEST_F(AttributeSet, StringArrayCountIsCappedByTheValuesPresent)
{
	const ArrayCase cases[] = {
		{"<stringwarray name=\"a\" count=\"2\" value0=\"x\" value1=\"y\"/>", {L"x", L"y"}},
		{"<stringwarray name=\"a\" count=\"1000000000\" value0=\"x\"/>", {L"x"}},
		{"<stringwarray name=\"a\" count=\"3\" value0=\"x\" value2=\"z\"/>", {L"x", L"", L"z"}},
		{"<stringwarray name=\"a\" count=\"1\" value0=\"x\" value1=\"y\"/>", {L"x"}},
		{"<stringwarray name=\"a\" count=\"2\" value0=\"x\" value0=\"second\"/>", {L"x"}},
		{"<stringwarray name=\"a\" count=\"2\" value00=\"x\" value1=\"y\"/>", {L"", L"y"}},
		{"<stringwarray name=\"a\" count=\"-5\" value0=\"x\"/>", {}},
		{"<stringwarray name=\"a\" value0=\"x\"/>", {}},
		{"<stringwarray name=\"a\" count=\"9\" value99999999999=\"x\"/>", {}},
		// A value numbered far past the element's values would ask for millions of strings.
		{"<stringwarray name=\"a\" count=\"100000000\" value99999999=\"x\"/>", {}},
		{"<stringwarray name=\"a\" count=\"100000000\" value0=\"x\" value1=\"y\" value99999999=\"z\"/>",
		 {L"x", L"y"}},
	};
	for (const ArrayCase& c : cases)
	{
		SCOPED_TRACE(c.element);
		// Each case is wrapped in "attributes" so read stops at its end; since read empties the
		// set each time, the count stays at one.
		IXMLReader* reader = readerOver(std::string("<attributes>") + c.element + "</attributes>");
		EXPECT_TRUE(set->read(reader));
		reader->drop();
		ASSERT_EQ(1u, set->getAttributeCount());
		const core::array<core::stringw> strings = set->getAttributeAsArray("a");
		ASSERT_EQ(c.expected.size(), strings.size());
		for (u32 k = 0; k < strings.size(); ++k)
			EXPECT_EQ(c.expected[k], wide(strings[k]));
	}
}

// Reading with a driver looks the texture up by name. Wood then holds three references (provider,
// set and back), and dropping both sets returns it to one.
TEST(AttributeSetTexture, TextureElementsAreLookedUpThroughTheDriver)
{
	FakeTextureProvider* cache = new FakeTextureProvider();
	video::ITexture* wood = cache->add("wood");
	CAttributes* set = new CAttributes(cache);
	set->addTexture("t", wood);
	const std::vector<unsigned char> bytes = writeSet(set, true);
	CAttributes* back = new CAttributes(cache);
	IXMLReader* reader = readerOver(bytes);
	EXPECT_TRUE(back->read(reader));
	reader->drop();
	EXPECT_EQ(wood, back->getAttributeAsTexture("t"));
	EXPECT_EQ(3, FakeTextureProvider::fake(wood)->references);
	back->drop();
	set->drop();
	EXPECT_EQ(1, FakeTextureProvider::fake(wood)->references);
	cache->drop();
}
} // namespace
