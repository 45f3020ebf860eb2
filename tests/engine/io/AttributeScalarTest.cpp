// Scalar attributes (bool, int, float, user pointer), the defaults every attribute kind keeps
// for the operations it does not answer, and the type codes of all kinds.
#include "CEnumAttribute.h"
#include "CNumbersAttribute.h"
#include "CScalarAttributes.h"
#include "CStringAttribute.h"
#include "CStringWArrayAttribute.h"
#include "CTextureAttribute.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

using namespace zad;
using namespace zad::io;

namespace
{
std::wstring wide(const core::stringw& text) { return std::wstring(text.c_str()); }

enum ScalarKind
{
	BoolKind,
	IntKind,
	FloatKind
};

// Each kind starts from a nonzero value, true or 99, so the table shows that failed text
// overwrites the value with zero. The caller must drop the returned attribute.
IAttribute* makeScalar(ScalarKind kind)
{
	switch (kind)
	{
	case BoolKind:
		return new CBoolAttribute("b", true, false);
	case IntKind:
		return new CIntAttribute("i", 99, false);
	default:
		return new CFloatAttribute("f", 99.f, false);
	}
}

struct TextCase
{
	ScalarKind kind;
	const char* text; // may be null
	s32 asInt;
	f32 asFloat;
	bool asBool;
	// The value getStringW writes back after the text has been read.
	const wchar_t* written;
};

const TextCase kTextCases[] = {
	{BoolKind, "true", 1, 1.f, true, L"true"},
	{BoolKind, "True", 0, 0.f, false, L"false"},
	{BoolKind, "TRUE", 0, 0.f, false, L"false"},
	{BoolKind, "1", 0, 0.f, false, L"false"},
	{BoolKind, "", 0, 0.f, false, L"false"},
	{BoolKind, nullptr, 0, 0.f, false, L"false"},
	{IntKind, "  -12abc", -12, -12.f, true, L"-12"},
	{IntKind, "abc", 0, 0.f, false, L"0"},
	{IntKind, "+7", 7, 7.f, true, L"7"},
	{IntKind, "99999999999", INT_MAX, 2147483648.f, true, L"2147483647"},
	{IntKind, "-99999999999", INT_MIN, -2147483648.f, true, L"-2147483648"},
	{IntKind, nullptr, 0, 0.f, false, L"0"},
	{FloatKind, ".5", 0, 0.5f, true, L"0.500000"},
	{FloatKind, "1e5", 1, 1.f, true, L"1.000000"},
	{FloatKind, "1.5e2", 150, 150.f, true, L"150.000000"},
	{FloatKind, "+3", 0, 0.f, false, L"0.000000"},
	{FloatKind, " 3", 0, 0.f, false, L"0.000000"},
	{FloatKind, "-0.25", 0, -0.25f, true, L"-0.250000"},
	{FloatKind, "-1.9", -1, -1.9f, true, L"-1.900000"},
	{FloatKind, nullptr, 0, 0.f, false, L"0.000000"},
};

TEST(ScalarAttribute, TextReadsAndConvertsToEveryScalar)
{
	for (const TextCase& c : kTextCases)
	{
		SCOPED_TRACE(std::string(c.text ? c.text : "<null>") + " kind " + std::to_string(c.kind));
		IAttribute* attribute = makeScalar(c.kind);
		attribute->setString(c.text);
		EXPECT_EQ(c.asInt, attribute->getInt());
		EXPECT_FLOAT_EQ(c.asFloat, attribute->getFloat());
		EXPECT_EQ(c.asBool, attribute->getBool());
		EXPECT_EQ(std::wstring(c.written), wide(attribute->getStringW()));
		// drop releases the object from makeScalar.
		attribute->drop();
	}
}

TEST(ScalarAttribute, WideTextIsReadThroughItsNarrowForm)
{
	CIntAttribute number("n", 0, false);
	number.setString(L"42");
	EXPECT_EQ(42, number.getInt());
	// A null wide text resets the value to 0, the same as a null narrow text.
	number.setString(static_cast<const wchar_t*>(nullptr));
	EXPECT_EQ(0, number.getInt());
}

struct FloatToIntCase
{
	f32 input;
	s32 expected;
};

TEST(ScalarAttribute, FloatsTruncateTowardZeroAndSaturate)
{
	// Each input is checked both ways: setFloat on an int attribute, and getInt on a float
	// attribute. NaN gives 0 and infinity saturates to INT_MAX.
	const FloatToIntCase cases[] = {
		{-2.7f, -2},
		{2.7f, 2},
		{-0.f, 0},
		{1e10f, INT_MAX},
		{-1e10f, INT_MIN},
		{std::numeric_limits<f32>::quiet_NaN(), 0},
		{std::numeric_limits<f32>::infinity(), INT_MAX},
	};
	for (const FloatToIntCase& c : cases)
	{
		SCOPED_TRACE(c.input);
		CIntAttribute number("n", 5, false);
		number.setFloat(c.input);
		EXPECT_EQ(c.expected, number.getInt());
		CFloatAttribute real("f", c.input, false);
		EXPECT_EQ(c.expected, real.getInt());
	}
}

TEST(ScalarAttribute, BoolFromFloatTreatsNegativeZeroAsFalseAndNaNAsTrue)
{
	CBoolAttribute flag("b", true, false);
	// -0 compares equal to 0, so it is false. NaN compares unequal to 0, so it is true.
	flag.setFloat(-0.f);
	EXPECT_FALSE(flag.getBool());
	flag.setFloat(std::numeric_limits<f32>::quiet_NaN());
	EXPECT_TRUE(flag.getBool());
	flag.setInt(0);
	EXPECT_FALSE(flag.getBool());
	flag.setInt(-3);
	EXPECT_TRUE(flag.getBool());
	// A true bool always reads back as 1, whatever nonzero integer set it.
	EXPECT_EQ(1, flag.getInt());
	EXPECT_EQ(std::string("true"), std::string(flag.getString().c_str()));
}

TEST(ScalarAttribute, FloatTextHasSixDecimals)
{
	const struct
	{
		f32 value;
		const wchar_t* text;
	} cases[] = {
		{1.f / 3.f, L"0.333333"},
		{1e10f, L"10000000000.000000"},
		{-0.25f, L"-0.250000"},
		{0.f, L"0.000000"},
	};
	for (const auto& c : cases)
	{
		CFloatAttribute real("f", c.value, false);
		EXPECT_EQ(std::wstring(c.text), wide(real.getStringW()));
	}
}

TEST(ScalarAttribute, IntegerAndFloatKeepInterfaceColour)
{
	CIntAttribute number("n", 7, false);
	// An int or float attribute does not answer getColor, so it returns the interface's opaque
	// white.
	EXPECT_EQ(0xFFFFFFFFu, number.getColor().getWord());
	number.setBool(false); // not answered: unchanged
	EXPECT_EQ(7, number.getInt());
	CFloatAttribute real("f", 7.f, false);
	EXPECT_EQ(0xFFFFFFFFu, real.getColor().getWord());
}

TEST(UserPointerAttribute, TextParsesFullWidthAddressesAndRefusesOthers)
{
	CUserPointerAttribute pointer("p", nullptr, false);
	// The "0x" prefix is optional. Null text leaves the stored pointer unchanged.
	pointer.setString("0x1f");
	EXPECT_EQ(reinterpret_cast<void*>(0x1f), pointer.getUserPointer());
	pointer.setString("1f");
	EXPECT_EQ(reinterpret_cast<void*>(0x1f), pointer.getUserPointer());
	pointer.setString(static_cast<const c8*>(nullptr));
	EXPECT_EQ(reinterpret_cast<void*>(0x1f), pointer.getUserPointer());

	// These checks run only where pointers are 64 bits wide.
	if (sizeof(void*) == 8)
	{
		const uintptr_t high = static_cast<uintptr_t>(0x123456789abcULL);
		pointer.setString("0x123456789abc");
		EXPECT_EQ(high, reinterpret_cast<uintptr_t>(pointer.getUserPointer()));
		char text[32];
		pointer.getString(text, sizeof(text));
		EXPECT_STREQ("0x123456789abc", text);
		// getInt keeps only the low 32 bits of the address.
		EXPECT_EQ(static_cast<s32>(0x56789abc), pointer.getInt());
	}
}

TEST(UserPointerAttribute, OwnTextIsBoundedAndInterfaceTextEmpty)
{
	CUserPointerAttribute pointer("p", nullptr, false);
	char text[16];
	pointer.getString(text, sizeof(text));
	EXPECT_STREQ("0x0", text);
	EXPECT_FALSE(pointer.getBool());

	pointer.setUserPointer(reinterpret_cast<void*>(0xabcdef));
	char small[6];
	memset(small, '#', sizeof(small));
	// The buffer size counts the terminator, so a size of 4 gives three characters and leaves the
	// bytes after it untouched.
	pointer.getString(small, 4);
	EXPECT_STREQ("0xa", small);
	EXPECT_EQ('#', small[4]);
	EXPECT_EQ('#', small[5]);
	pointer.getString(small, 0); // no room: nothing written
	EXPECT_EQ('0', small[0]);

	EXPECT_TRUE(pointer.getBool());
	// The interface's own text getters give empty strings. Only the bounded getString(buffer,
	// size) writes the address.
	EXPECT_EQ(0u, pointer.getStringW().size());
	EXPECT_EQ(0u, pointer.getString().size());
}

TEST(AttributeInterface, UnansweredGettersGiveTheDefaults)
{
	CBoolAttribute flag("b", false, false);
	const IAttribute& a = flag;
	EXPECT_EQ(0xFFFFFFFFu, a.getColor().getWord());
	const video::SColorf colorf = a.getColorf();
	EXPECT_EQ(1.f, colorf.r);
	EXPECT_EQ(1.f, colorf.a);
	const core::quaternion q = a.getQuaternion();
	EXPECT_EQ(0.f, q.X);
	EXPECT_EQ(1.f, q.W);
	EXPECT_TRUE(a.getMatrix().getDefinitelyIdentityMatrix());
	const core::aabbox3df box = a.getBBox();
	// The default box spans -1 to 1 on each axis. The default plane has normal +Y and a D of
	// negative zero.
	EXPECT_EQ(-1.f, box.MinEdge.X);
	EXPECT_EQ(1.f, box.MaxEdge.Z);
	const core::plane3df plane = a.getPlane();
	EXPECT_EQ(1.f, plane.Normal.Y);
	EXPECT_EQ(0.f, plane.D);
	EXPECT_TRUE(std::signbit(plane.D));
	const core::line2df line = a.getLine2d();
	EXPECT_EQ(0.f, line.start.X);
	EXPECT_EQ(1.f, line.end.Y);
	const core::line3df line3 = a.getLine3d();
	EXPECT_EQ(1.f, line3.end.Z);
	EXPECT_EQ(nullptr, a.getTexture());
	EXPECT_EQ(nullptr, a.getEnum());
	EXPECT_EQ(nullptr, a.getUserPointer());
	EXPECT_EQ(0u, a.getArray().size());
	// The bool does answer getString, so this line is its own text, not a default.
	EXPECT_EQ(std::string("false"), std::string(a.getString().c_str()));
}

TEST(AttributeInterface, NullNameGivesEmptyName)
{
	// The third argument is the read-only flag.
	CIntAttribute number(nullptr, 1, true);
	EXPECT_EQ(0u, number.getName().size());
	EXPECT_TRUE(number.isReadOnly());
}

TEST(AttributeInterface, EveryKindReportsItsTypeCodeAndString)
{
	// The enum's list of literals ends with a null entry.
	const c8* literals[] = {"a", nullptr};
	core::array<core::stringw> strings;
	const unsigned char bytes[1] = {1};
	IAttribute* const attributes[] = {
		new CIntAttribute("x", 0, false),
		new CFloatAttribute("x", 0.f, false),
		new CStringAttribute("x", "", false),
		new CBoolAttribute("x", false, false),
		new CEnumAttribute("x", "a", literals, false),
		new CColorAttribute("x", video::SColor(), false),
		new CColorfAttribute("x", video::SColorf(), false),
		new CVector3DAttribute("x", core::vector3df(), false),
		new CPosition2DAttribute("x", core::position2di(), false),
		new CRectAttribute("x", core::recti(), false),
		new CMatrixAttribute("x", core::IdentityMatrix, false),
		new CQuaternionAttribute("x", core::quaternion(), false),
		new CBBoxAttribute("x", core::aabbox3df(), false),
		new CPlaneAttribute("x", core::plane3df(), false),
		new CTriangleAttribute("x", core::triangle3df(), false),
		new CLine2dAttribute("x", core::line2df(), false),
		new CLine3dAttribute("x", core::line3df(), false),
		new CStringWArrayAttribute("x", strings, false),
		new CNumbersAttribute("x", video::SColorf(), false),
		new CBinaryAttribute("x", bytes, 1, false),
		new CTextureAttribute("x", nullptr, nullptr, false),
		new CUserPointerAttribute("x", nullptr, false),
	};
	const struct
	{
		s32 code;
		const wchar_t* text;
	} expected[] = {
		{0, L"int"}, {1, L"float"}, {2, L"string"}, {3, L"bool"}, {4, L"enum"}, {5, L"color"},
		{6, L"colorf"}, {7, L"vector3d"}, {8, L"position"}, {10, L"rect"}, {11, L"matrix"},
		{12, L"quaternion"}, {13, L"box3d"}, {14, L"plane"}, {15, L"triangle"}, {16, L"line2d"},
		{17, L"line3d"}, {18, L"stringwarray"}, {19, L"floatlist"}, {21, L"binary"},
		{22, L"texture"}, {23, L"userPointer"},
	};
	// This keeps the two tables the same length so that their entries line up index by index.
	static_assert(sizeof(attributes) / sizeof(attributes[0]) == sizeof(expected) / sizeof(expected[0]),
		"one expectation per kind");
	for (size_t i = 0; i < sizeof(expected) / sizeof(expected[0]); ++i)
	{
		EXPECT_EQ(expected[i].code, static_cast<s32>(attributes[i]->getType()));
		EXPECT_EQ(std::wstring(expected[i].text), std::wstring(attributes[i]->getTypeString()));
		EXPECT_NE(9, static_cast<s32>(attributes[i]->getType()));
		EXPECT_NE(24, static_cast<s32>(attributes[i]->getType()));
		attributes[i]->drop();
	}
}
} // namespace
