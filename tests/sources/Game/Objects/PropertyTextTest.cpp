// The property text forms against the C++ stream rules they follow: each case is read with
// std::istringstream (and written with "%g") in the test itself and compared with the
// property's own reading and writing.
#include <gtest/gtest.h>

#include "Property.h"
#include "PropertyText.h"

#include <cstdio>
#include <sstream>
#include <string>

namespace
{
struct Three
{
	float x, y, z;
};

// Reference reader: number, one separator character, number, character, number. operator>> into a
// char skips white space and takes any character, digits included; a failed number read stores 0
// and stops the rest. Trace "1 2 3": x 1, separator '2', y 3, the next read fails, z 0.
Three streamThree(const std::string& text)
{
	Three v{0, 0, 0};
	std::istringstream in(text);
	char sep = 0;
	in >> v.x >> sep >> v.y >> sep >> v.z;
	return v;
}

// On overflow the stream stores the nearest int limit, so "99999999999" reads as 2147483647; text
// without digits gives 0.
int streamInt(const std::string& text)
{
	int v = 0;
	std::istringstream in(text);
	in >> v;
	return v;
}

float streamFloat(const std::string& text)
{
	float v = 0;
	std::istringstream in(text);
	in >> v;
	return v;
}

// %g writes six significant digits and drops trailing zeros; the float is widened to double as the
// variadic call needs.
std::string printfG(float v)
{
	char buffer[32];
	std::snprintf(buffer, sizeof(buffer), "%g", static_cast<double>(v));
	return buffer;
}
} // namespace

TEST(PropertyText, VectorFormsReadAsStreamsDo)
{
	const struct
	{
		const char* text;
		Three expected;
	} cases[] = {
		{"1,2,3", {1, 2, 3}},        {"1, 2, 3", {1, 2, 3}},       {"1;2;3", {1, 2, 3}},
		{"1 2 3", {1, 3, 0}},        {"1,,3", {1, 0, 0}},          {"", {0, 0, 0}},
		{"7", {7, 0, 0}},            {"1a2b3", {1, 2, 3}},         {"  -1.5e2 , .5 , 3.", {-150, 0.5f, 3}},
		{"1e,2,3", {0, 0, 0}},       {"x,2,3", {0, 0, 0}},         {"1,2", {1, 2, 0}},
		{"0x1F,2,3", {0, 1, 0}},     {"+4,-5,+6", {4, -5, 6}},     {"1.,2.,3.", {1, 2, 3}},
		{"1.2.3", {1.2f, 3, 0}},     {"\t8\n,9,10", {8, 9, 10}},   {"1,2,3,4", {1, 2, 3}},
	};
	for (const auto& c : cases)
	{
		// Trace "0x1F,2,3": x reads 0, 'x' is taken as separator, y reads 1, 'F' is the next
		// separator and ",2" fails, giving {0, 1, 0}.
		const Three s = streamThree(c.text);
		const Point3D<float> p = PropertyText::ToPoint3D(c.text);
		const zad::core::vector3df v = PropertyText::ToVector3(c.text);
		EXPECT_EQ(s.x, c.expected.x) << c.text;
		EXPECT_EQ(s.y, c.expected.y) << c.text;
		EXPECT_EQ(s.z, c.expected.z) << c.text;
		EXPECT_EQ(p.x, s.x) << c.text;
		EXPECT_EQ(p.y, s.y) << c.text;
		EXPECT_EQ(p.z, s.z) << c.text;
		EXPECT_EQ(v.X, s.x) << c.text;
		EXPECT_EQ(v.Y, s.y) << c.text;
		EXPECT_EQ(v.Z, s.z) << c.text;
	}
}

TEST(PropertyText, NumbersReadAsStreamsDo)
{
	const char* texts[] = {" 42abc", "abc", "-12", "+7", "0x1F", "", "  ", "3.9", "-", "2147483647", "99999999999",
						   "-99999999999", "1e5", ".5", "1e", "1e+", "-.e1", "inf", "nan", "1e40", "-1e40", "1e-50",
						   "0.1", "  -0.0"};
	for (const char* text : texts)
	{
		EXPECT_EQ(PropertyText::ToInt(text), streamInt(text)) << text;
		const float f = PropertyText::ToFloat(text);
		const float s = streamFloat(text);
		// f != f holds only for NaN, so two NaN results count as a match though NaN == NaN is
		// false.
		EXPECT_TRUE(f == s || (f != f && s != s)) << text << " " << f << " " << s;
	}
}

// Leading white space and trailing text are allowed around the integer 1; "true", "2" and "-1"
// read as false.
TEST(PropertyText, BoolIsTrueOnlyForTheIntegerOne)
{
	const struct
	{
		const char* text;
		bool expected;
	} cases[] = {{"1", true}, {" 1", true}, {"1abc", true}, {"01", true}, {"0", false}, {"2", false},
				 {"true", false}, {"yes", false}, {"", false}, {"-1", false}};
	for (const auto& c : cases)
		EXPECT_EQ(PropertyText::ToBool(c.text), c.expected) << c.text;
}

TEST(PropertyText, FloatsAreWrittenAsPrintfG)
{
	const float values[] = {0.5f, 100.0f, 1234.567f, 0.0000001f, 1.0f, 0.1f, 1234567.0f, -3.25f, 0.0f, 1e30f};
	for (float v : values)
		EXPECT_EQ(PropertyText::FromFloat(v), printfG(v)) << v;
	EXPECT_EQ(PropertyText::FromFloat(1.0f), "1");
	EXPECT_EQ(PropertyText::FromFloat(0.1f), "0.1");
	EXPECT_EQ(PropertyText::FromFloat(1234567.0f), "1.23457e+06");
	EXPECT_EQ(PropertyText::FromPoint3D(Point3D<float>(1, 0.5f, -2)), "1,0.5,-2");
	EXPECT_EQ(PropertyText::FromDimension(zad::core::dimension2df(3, 4)), "3,4");
	EXPECT_EQ(PropertyText::FromBool(true), "1");
	EXPECT_EQ(PropertyText::FromInt(-12), "-12");
}

TEST(PropertyText, IntegerFormsUseTheSameSeparators)
{
	// Same separator rule as the float forms: "4;5 6" gives 4 and 5, then the "6" is consumed as a
	// separator and Z stays 0; in "8x9" the 'x' separates 8 from 9.
	const zad::core::vector3di v = PropertyText::ToVector3i("4;5 6");
	EXPECT_EQ(v.X, 4);
	EXPECT_EQ(v.Y, 5);
	EXPECT_EQ(v.Z, 0);
	EXPECT_EQ(PropertyText::FromVector3i(zad::core::vector3di(1, -2, 3)), "1,-2,3");
	const zad::core::dimension2di d = PropertyText::ToDimensioni("8x9");
	EXPECT_EQ(d.Width, 8);
	EXPECT_EQ(d.Height, 9);
}

TEST(PropertyText, DefaultComparisonsDifferByKind)
{
	// Point3D counts 0.00005 as equal to 0; the engine vector does not.
	struct Fields
	{
		Point3D<float> p;
		zad::core::vector3df v;
		std::string s;
	} fields{Point3D<float>(0.00005f, 0, 0), zad::core::vector3df(0.00005f, 0, 0), " a b "};
	// Each property gets its field's byte offset within Fields and later the address of fields as
	// its object, reaching the field at that offset.
	const int pOffset = static_cast<int>(reinterpret_cast<char*>(&fields.p) - reinterpret_cast<char*>(&fields));
	const int vOffset = static_cast<int>(reinterpret_cast<char*>(&fields.v) - reinterpret_cast<char*>(&fields));
	const int sOffset = static_cast<int>(reinterpret_cast<char*>(&fields.s) - reinterpret_cast<char*>(&fields));
	SimpleTypeProperty<Point3D<float>> p(pOffset, "p");
	SimpleTypeProperty<zad::core::vector3df> v(vOffset, "v");
	SimpleTypeProperty<std::string> s(sOffset, "s");
	EXPECT_TRUE(p.IsDefaultValue(&fields));
	EXPECT_FALSE(v.IsDefaultValue(&fields));
	// Strings are kept as given, spaces included, and their default is the empty string.
	s.FromString(&fields, " a b ");
	EXPECT_EQ(fields.s, " a b ");
	EXPECT_EQ(s.ToString(&fields), " a b ");
	EXPECT_FALSE(s.IsDefaultValue(&fields));
	s.SetToDefaultValue(&fields);
	EXPECT_EQ(fields.s, "");
}

TEST(PropertyText, MalformedTextsAreTold)
{
	const struct
	{
		const char* text;
		bool integer, boolean, number;
	} cases[] = {{"12", true, false, true},    {"1", true, true, true},    {"abc", false, false, false},
				 {" 0x1F", true, true, true},   {"true", false, false, false}, {"", false, false, false},
				 {".5,1,2", false, false, true}, {"-", false, false, false},  {"2", true, false, true}};
	for (const auto& c : cases)
	{
		// " 0x1F" reads as the integer 0, so it counts as integer, bool text and number; ".5,1,2"
		// starts with a float but not an int; bool text needs a leading integer of 0 or 1, which
		// "12" and "2" are not.
		EXPECT_EQ(PropertyText::StartsWithInt(c.text), c.integer) << c.text;
		EXPECT_EQ(PropertyText::IsBoolText(c.text), c.boolean) << c.text;
		EXPECT_EQ(PropertyText::StartsWithFloat(c.text), c.number) << c.text;
	}
}
