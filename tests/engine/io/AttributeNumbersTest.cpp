// Number-list attributes: the list parser, conversions by position between every compound
// value, colours and their two text forms, and the derived kinds' own conversions.
#include "CNumbersAttribute.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace zad;
using namespace zad::io;

namespace
{
std::wstring wide(const core::stringw& text) { return std::wstring(text.c_str()); }
std::string narrow(const core::stringc& text) { return std::string(text.c_str()); }

struct ListTextCase
{
	const char* text; // may be null
	f32 x, y, z;
};

// The parser starts a number only at a digit or a minus sign and treats every other character as a
// separator, so ".5" reads as 5. An exponent is taken only after a fractional part: "1.5e2" gives
// 150, but "1e5" gives 1 and then 5.
TEST(NumbersAttribute, AnyCharacterButDigitsAndMinusSeparatesNumbers)
{
	// Each case starts from a vector of 9s. Text with fewer than three numbers, including no text
	// or null, zeroes the components it does not reach rather than keeping the old 9s.
	const ListTextCase cases[] = {
		{"1 2", 1.f, 2.f, 0.f},
		{"1e5", 1.f, 5.f, 0.f},
		{"4,5,6,7", 4.f, 5.f, 6.f},
		{"5-3", 5.f, -3.f, 0.f},
		{".5", 5.f, 0.f, 0.f},
		{"1.5e2;x-0.25 y 8", 150.f, -0.25f, 8.f},
		{"abc", 0.f, 0.f, 0.f},
		{"", 0.f, 0.f, 0.f},
		{nullptr, 0.f, 0.f, 0.f},
	};
	for (const ListTextCase& c : cases)
	{
		SCOPED_TRACE(c.text ? c.text : "<null>");
		// The third constructor argument is false here and in every other attribute in these
		// tests.
		CVector3DAttribute vector("v", core::vector3df(9.f, 9.f, 9.f), false);
		vector.setString(c.text);
		const core::vector3df v = vector.getVector();
		EXPECT_FLOAT_EQ(c.x, v.X);
		EXPECT_FLOAT_EQ(c.y, v.Y);
		EXPECT_FLOAT_EQ(c.z, v.Z);
	}
}

TEST(NumbersAttribute, LoneMinusReadsAsNegativeZero)
{
	CVector3DAttribute vector("v", core::vector3df(), false);
	vector.setString("- 4");
	// EXPECT_EQ alone cannot tell -0 from 0, because they compare equal. The signbit check is what
	// shows that the lone minus produced a negative zero.
	EXPECT_EQ(0.f, vector.getVector().X);
	EXPECT_TRUE(std::signbit(vector.getVector().X));
	EXPECT_EQ(4.f, vector.getVector().Y);
}

// A position holds integers, so text values are truncated toward zero (3.9 to 3 and -3.9 to -3).
// Both text forms write them back without decimals, separated by ", ".
TEST(NumbersAttribute, IntegerListTruncatesAndWritesIntegers)
{
	CPosition2DAttribute position("p", core::position2di(), false);
	position.setString("3.9, -3.9");
	EXPECT_EQ(3, position.getPosition().X);
	EXPECT_EQ(-3, position.getPosition().Y);
	EXPECT_EQ(std::wstring(L"3, -3"), wide(position.getStringW()));
	EXPECT_EQ(std::string("3, -3"), narrow(position.getString()));
}

TEST(NumbersAttribute, ColorfConvertsToColourAndInteger)
{
	CColorfAttribute colour("c", video::SColorf(1.f, 0.5f, 0.f, 1.f), false);
	EXPECT_EQ(std::wstring(L"1.000000, 0.500000, 0.000000, 1.000000"), wide(colour.getStringW()));
	// Each channel is scaled by 255 and truncated: green 0.5 * 255 = 127.5 becomes 127.
	const video::SColor c = colour.getColor();
	EXPECT_EQ(255u, c.getRed());
	EXPECT_EQ(127u, c.getGreen());
	EXPECT_EQ(0u, c.getBlue());
	EXPECT_EQ(255u, c.getAlpha());
	// getInt packs the channels as an ARGB word, alpha in the top byte: FF, FF, 7F, 00. getFloat
	// is that same word converted to a float, not a channel value.
	EXPECT_EQ(static_cast<s32>(0xFFFF7F00u), colour.getInt());
	EXPECT_EQ(static_cast<f32>(0xFFFF7F00u), colour.getFloat());
}

TEST(NumbersAttribute, ColourChannelsClampToByteRange)
{
	const struct
	{
		f32 red;
		u32 expected;
	} cases[] = {{1.5f, 255}, {-0.5f, 0}, {1.f, 255}, {0.5f, 127}, {NAN, 0}, {100.f, 255}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.red);
		CColorfAttribute colour("c", video::SColorf(c.red, 0.f, 0.f, 1.f), false);
		EXPECT_EQ(c.expected, colour.getColor().getRed());
		EXPECT_EQ(255u, colour.getColor().getAlpha());
	}
}

TEST(NumbersAttribute, ColourHasHexWideTextAndListNarrowText)
{
	CColorAttribute colour("c", video::SColor(255, 255, 0, 0), false);
	// The wide text is eight lowercase hex digits in alpha, red, green, blue order. The narrow
	// text is the four channels as floats in red, green, blue, alpha order.
	EXPECT_EQ(std::wstring(L"ffff0000"), wide(colour.getStringW()));
	EXPECT_EQ(std::string("1.000000, 0.000000, 0.000000, 1.000000"), narrow(colour.getString()));
	EXPECT_EQ(static_cast<s32>(0xFFFF0000u), colour.getInt());
}

TEST(NumbersAttribute, ColourTextReadsHexDigitsOfEitherCase)
{
	// Case does not matter, and anything after the eighth hex digit is ignored.
	const char* const texts[] = {"ff804020", "FF804020", "Ff804020trailing"};
	for (const char* text : texts)
	{
		SCOPED_TRACE(text);
		CColorAttribute colour("c", video::SColor(), false);
		colour.setString(text);
		const video::SColor c = colour.getColor();
		EXPECT_EQ(0x80u, c.getRed());
		EXPECT_EQ(0x40u, c.getGreen());
		EXPECT_EQ(0x20u, c.getBlue());
		EXPECT_EQ(0xFFu, c.getAlpha());
		// Bytes become float channels by dividing by 255, so 0x80 reads as exactly 0x80 / 255.f.
		EXPECT_EQ(0x80 / 255.f, colour.getColorf().r);
		EXPECT_EQ(std::wstring(L"ff804020"), wide(colour.getStringW()));
	}
}

TEST(NumbersAttribute, ColourTextWithoutHexDigitsIsRefused)
{
	// Text with no leading hex digits, including empty text, leaves the colour as it was instead
	// of zeroing it.
	const char* const texts[] = {"", "zz", "-", "ghij"};
	for (const char* text : texts)
	{
		SCOPED_TRACE(text);
		CColorAttribute colour("c", video::SColor(0x11, 0x22, 0x33, 0x44), false);
		colour.setString(text);
		EXPECT_EQ(std::wstring(L"11223344"), wide(colour.getStringW()));
	}
	CColorAttribute colour("c", video::SColor(0x11, 0x22, 0x33, 0x44), false);
	colour.setString(static_cast<const c8*>(nullptr));
	EXPECT_EQ(std::wstring(L"11223344"), wide(colour.getStringW()));
}

TEST(NumbersAttribute, EveryByteSurvivesTheColourRoundTrip)
{
	// Every byte v stored as v/255 in a float colour must truncate back to exactly v. If any v
	// came back one low after the round trip through float, this loop would catch it.
	for (u32 v = 0; v < 256; ++v)
	{
		CColorAttribute built("c", video::SColor(v, v, v, v), false);
		EXPECT_EQ(video::SColor(v, v, v, v), built.getColor());
		CColorfAttribute set("c", video::SColorf(), false);
		set.setColor(video::SColor(v, v, v, v));
		EXPECT_EQ(video::SColor(v, v, v, v), set.getColor());
	}
}

TEST(NumbersAttribute, ColourIntegerSetterWritesChannelsDirectly)
{
	CColorfAttribute colour("c", video::SColorf(), false);
	// setInt unpacks the ARGB word straight into the channels: 0x80 goes to alpha, 0xFF to red,
	// 0x40 to green and 0x20 to blue.
	colour.setInt(static_cast<s32>(0x80FF4020u));
	const video::SColor c = colour.getColor();
	EXPECT_EQ(0x80u, c.getAlpha());
	EXPECT_EQ(0xFFu, c.getRed());
	EXPECT_EQ(0x40u, c.getGreen());
	EXPECT_EQ(0x20u, c.getBlue());
}

TEST(NumbersAttribute, MissingComponentsReadAsZero)
{
	CPosition2DAttribute position("p", core::position2di(7, 9), false);
	// With only two numbers stored, the rect's lower right corner comes out equal to its upper
	// left, 7,9 in both.
	const core::recti r = position.getRect();
	EXPECT_EQ(7, r.UpperLeftCorner.X);
	EXPECT_EQ(9, r.UpperLeftCorner.Y);
	EXPECT_EQ(7, r.LowerRightCorner.X);
	EXPECT_EQ(9, r.LowerRightCorner.Y);

	CVector3DAttribute vector("v", core::vector3df(1.f, 2.f, 3.f), false);
	// The vector has only three numbers, so the quaternion's W, which is the fourth value, reads
	// as 0.
	EXPECT_EQ(0.f, vector.getQuaternion().W);
	EXPECT_EQ(0.f, vector.getColorf().a);
	// The colour takes values by position in red, green, blue, alpha order, so blue is the third
	// number, 3.
	EXPECT_EQ(3.f, vector.getColorf().b);
	const core::aabbox3df box = vector.getBBox();
	// The box reads its six values as MinEdge X, Y, Z and then MaxEdge X, Y, Z. So the vector's Z,
	// 3, becomes MinEdge.Z, and MaxEdge.X, which is missing, reads as 0.
	EXPECT_EQ(3.f, box.MinEdge.Z);
	EXPECT_EQ(0.f, box.MaxEdge.X);
	// Kinds a number list does not answer keep the interface defaults.
	EXPECT_EQ(0.f, vector.getVector2d().X);
	EXPECT_EQ(nullptr, vector.getUserPointer());
}

TEST(NumbersAttribute, TriangleComesBackExactlyAndGivesItsPlane)
{
	const core::triangle3df t(core::vector3df(1, 2, 3), core::vector3df(4, 5, 6), core::vector3df(7, 8, 9));
	CTriangleAttribute triangle("t", t, false);
	const core::triangle3df back = triangle.getTriangle();
	EXPECT_EQ(8.f, back.pointC.Y);
	EXPECT_EQ(9.f, back.pointC.Z);
	EXPECT_EQ(4.f, back.pointB.X);

	CTriangleAttribute flat("t",
		core::triangle3df(core::vector3df(0, 0, 1), core::vector3df(1, 0, 1), core::vector3df(0, 1, 1)),
		false);
	const core::plane3df plane = flat.getPlane();
	EXPECT_FLOAT_EQ(0.f, plane.Normal.X);
	EXPECT_FLOAT_EQ(0.f, plane.Normal.Y);
	EXPECT_FLOAT_EQ(-1.f, plane.Normal.Z);
	// The triangle lies in the plane z = 1 and gives the normal (0,0,-1). D = -(Normal · A) = -(-1
	// * 1) = 1.
	EXPECT_FLOAT_EQ(1.f, plane.D);

	CTriangleAttribute point("t", core::triangle3df(core::vector3df(1, 1, 1), core::vector3df(1, 1, 1),
									  core::vector3df(1, 1, 1)),
		false);
	const core::plane3df degenerate = point.getPlane();
	// Three equal points give a zero normal and a zero D, not NaNs from normalising a zero vector.
	EXPECT_EQ(0.f, degenerate.Normal.X);
	EXPECT_EQ(0.f, degenerate.Normal.Y);
	EXPECT_EQ(0.f, degenerate.Normal.Z);
	EXPECT_EQ(0.f, degenerate.D);
}

TEST(NumbersAttribute, QuaternionSurvivesTheTripThroughAMatrix)
{
	const f32 h = sqrtf(0.5f);
	const core::quaternion rotations[] = {
		core::quaternion(0.f, 0.f, h, h),      // 90 degrees about Z
		core::quaternion(h, 0.f, 0.f, h),      // 90 degrees about X
		core::quaternion(0.f, 1.f, 0.f, 0.f),  // 180 degrees about Y
		core::quaternion(0.5f, 0.5f, 0.5f, 0.5f),
	};
	for (const core::quaternion& q : rotations)
	{
		CQuaternionAttribute quaternion("q", q, false);
		const core::matrix4 m = quaternion.getMatrix();
		// The matrix must not carry the identity flag, or a rotation could be read as identity.
		EXPECT_FALSE(m.getDefinitelyIdentityMatrix());
		CMatrixAttribute matrix("m", m, false);
		const core::quaternion back = matrix.getQuaternion();
		// q and -q are the same rotation.
		const f32 sign = (back.W * q.W + back.X * q.X + back.Y * q.Y + back.Z * q.Z) < 0.f ? -1.f : 1.f;
		EXPECT_NEAR(q.X, sign * back.X, 1e-6f);
		EXPECT_NEAR(q.Y, sign * back.Y, 1e-6f);
		EXPECT_NEAR(q.Z, sign * back.Z, 1e-6f);
		EXPECT_NEAR(q.W, sign * back.W, 1e-6f);
	}
}

TEST(NumbersAttribute, QuaternionMatrixIsTheTransposedRotation)
{
	const f32 h = sqrtf(0.5f);
	CQuaternionAttribute quaternion("q", core::quaternion(0.f, 0.f, h, h), false); // 90 degrees about Z
	const core::matrix4 m = quaternion.getMatrix();
	// For a quarter turn about Z, element 1 is -1 and element 4 is +1. The translation slot stays
	// 0 and element 15 stays 1.
	EXPECT_NEAR(0.f, m[0], 1e-6f);
	EXPECT_NEAR(-1.f, m[1], 1e-6f);
	EXPECT_NEAR(1.f, m[4], 1e-6f);
	EXPECT_NEAR(1.f, m[10], 1e-6f);
	EXPECT_EQ(0.f, m[12]);
	EXPECT_EQ(1.f, m[15]);
}

TEST(NumbersAttribute, VectorMatrixIsATranslation)
{
	CVector3DAttribute vector("v", core::vector3df(1.f, 2.f, 3.f), false);
	const core::matrix4 m = vector.getMatrix();
	EXPECT_FALSE(m.getDefinitelyIdentityMatrix());
	// The three components go into the translation slots 12 to 14, and the rotation part stays
	// identity.
	EXPECT_EQ(1.f, m[12]);
	EXPECT_EQ(2.f, m[13]);
	EXPECT_EQ(3.f, m[14]);
	EXPECT_EQ(1.f, m[0]);
	EXPECT_EQ(0.f, m[1]);

	CMatrixAttribute identity("m", core::IdentityMatrix, false);
	const core::matrix4 values = identity.getMatrix();
	// A matrix attribute hands back its sixteen values without the identity flag, even when those
	// values are the identity.
	EXPECT_FALSE(values.getDefinitelyIdentityMatrix());
	EXPECT_EQ(1.f, values[15]);
}

TEST(NumbersAttribute, ScalarSettersFillEveryValue)
{
	CRectAttribute rect("r", core::recti(1, 2, 3, 4), false);
	rect.setInt(5);
	EXPECT_EQ(std::string("5, 5, 5, 5"), narrow(rect.getString()));
	rect.setFloat(-2.7f);
	// The rect holds integers, so -2.7 truncates toward zero to -2 in all four values.
	EXPECT_EQ(std::string("-2, -2, -2, -2"), narrow(rect.getString()));
	// Nonzero values read as true, and all zeros read as false.
	EXPECT_TRUE(rect.getBool());
	rect.setInt(0);
	EXPECT_FALSE(rect.getBool());

	CVector3DAttribute vector("v", core::vector3df(), false);
	vector.setBool(true);
	// true is written into every component as 1.
	EXPECT_EQ(std::string("1.000000, 1.000000, 1.000000"), narrow(vector.getString()));
}

TEST(NumbersAttribute, ArraySettersStopAtTheShorterLength)
{
	CVector3DAttribute vector("v", core::vector3df(), false);
	core::array<f32> two;
	two.push_back(1.f);
	two.push_back(2.f);
	vector.setFloatArray(two);
	// Only as many values are copied as both lengths allow. With two values, the third component
	// keeps its 0. With five values, the extra two are ignored.
	EXPECT_EQ(std::string("1.000000, 2.000000, 0.000000"), narrow(vector.getString()));
	core::array<f32> five;
	for (int i = 0; i < 5; ++i)
		five.push_back(10.f + i);
	vector.setFloatArray(five);
	EXPECT_EQ(std::string("10.000000, 11.000000, 12.000000"), narrow(vector.getString()));

	const core::array<s32> ints = vector.getIntArray();
	ASSERT_EQ(3u, ints.size());
	EXPECT_EQ(12, ints[2]);
}

TEST(NumbersAttribute, CompoundSettersThroughTheInterfaceReachTheList)
{
	CBBoxAttribute box("b", core::aabbox3df(), false);
	// The setters are called through the interface reference to check that each derived kind's own
	// override is reached.
	IAttribute& asBox = box;
	asBox.setBBox(core::aabbox3df(1.f, 2.f, 3.f, 4.f, 5.f, 6.f));
	EXPECT_EQ(std::string("1.000000, 2.000000, 3.000000, 4.000000, 5.000000, 6.000000"),
		narrow(box.getString()));

	CTriangleAttribute triangle("t", core::triangle3df(), false);
	IAttribute& asTriangle = triangle;
	asTriangle.setTriangle(
		core::triangle3df(core::vector3df(1, 2, 3), core::vector3df(4, 5, 6), core::vector3df(7, 8, 9)));
	EXPECT_EQ(9.f, triangle.getTriangle().pointC.Z);

	CLine3dAttribute line("l", core::line3df(), false);
	IAttribute& asLine = line;
	asLine.setLine3d(core::line3df(1.f, 2.f, 3.f, 4.f, 5.f, 6.f));
	EXPECT_EQ(std::string("1.000000, 2.000000, 3.000000, 4.000000, 5.000000, 6.000000"),
		narrow(line.getString()));
	// An integer line is converted to floats component by component.
	asLine.setLine3d(core::line3d<s32>(-1, -2, -3, 7, 8, 9));
	EXPECT_EQ(-3.f, line.getLine3d().start.Z);
	EXPECT_EQ(9.f, line.getLine3d().end.Z);
}

TEST(NumbersAttribute, SurplusComponentsAreDroppedAndMissingOnesZeroed)
{
	CLine2dAttribute line("l", core::line2df(1.f, 2.f, 3.f, 4.f), false);
	line.setVector(core::vector3df(7.f, 8.f, 9.f));
	// The line has four values and the vector supplies three, so the fourth becomes 0.
	EXPECT_EQ(std::string("7.000000, 8.000000, 9.000000, 0.000000"), narrow(line.getString()));
	CPosition2DAttribute position("p", core::position2di(1, 1), false);
	position.setColor(video::SColorf(0.5f, 1.f, 0.f, 1.f));
	// A float colour is scaled by 255 and truncated: 0.5 gives 127. Only the first two channels,
	// red and green, fit in a position.
	EXPECT_EQ(std::string("127, 255"), narrow(position.getString()));
	position.setColor(video::SColor(9, 1, 2, 3));
	// A byte colour is stored as raw bytes without scaling: SColor(9,1,2,3) has alpha 9, so red
	// and green are 1 and 2.
	EXPECT_EQ(std::string("1, 2"), narrow(position.getString()));
	// Going the other way, the stored byte 1 is divided by 255 to give the float channel.
	EXPECT_EQ(1.f / 255.f, position.getColorf().r);
}
} // namespace
