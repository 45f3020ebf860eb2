// The parts of the class selection and the world map that work without a movie: decor names
// taken from scene dummies, the screen rotation of the class scene, and the argument parsing
// and table look-ups of the world map's commands.
#include "DesignRowsTestSupport.h"
#include "Arrays.h"
#include "MenuCharacterSelect.h"
#include "MenuWorldMap.h"
#include "zadAllocator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace
{
template <class T>
using Rows = DesignRows<T>;

// Allocates the list to the vector's size, then copies each value in order.
void setList(data::DataList<zad::s32>& list, const std::vector<int>& values)
{
	list.allocate(static_cast<zad::u32>(values.size()));
	for (size_t i = 0; i < values.size(); ++i)
		list[static_cast<zad::u32>(i)] = values[i];
}

// Clears the field first, then stores a GameAlloc copy that includes the terminating zero; the
// stored length leaves the terminator out.
void setText(data::DataString& field, const char* text)
{
	field.clear();
	field.length = static_cast<zad::u32>(std::strlen(text));
	field.text = static_cast<char*>(GameAlloc(field.length + 1));
	std::memcpy(field.text, text, field.length + 1);
}
} // namespace

TEST(ClassSelectDecor, NamesComeFromTheTextBeforeTheNumber)
{
	// The longest name holds exactly k_decorNameSize characters and must be accepted; one more
	// character must be refused.
	const std::string longest(MenuCharacterSelect::k_decorNameSize, 'w');
	const std::string tooLong(MenuCharacterSelect::k_decorNameSize + 1, 'w');
	const std::string longestDummy = "dummy_gameobject_" + longest + "_01";
	const std::string tooLongDummy = "dummy_gameobject_" + tooLong + "_01";
	struct Case
	{
		const char* dummy;
		bool ok;
		const char* name;
	} cases[] = {
		{"dummy_gameobject_torch_01", true, "torch"},
		{"dummy_gameobject_brazier_01", true, "brazier"},
		{"scene_dummy_gameobject_big_pillar_02", true, "big_pillar"},
		{"dummy_gameobject_ab07", true, "a"},
		{longestDummy.c_str(), true, longest.c_str()},
		// Malformed: no number, nothing before it, no prefix, too long.
		{"dummy_gameobject_torch", false, ""},
		{"dummy_gameobject_x01", false, ""},
		{"dummy_gameobject_01", false, ""},
		{"dummy_gameobject_", false, ""},
		{"dummy_torch_01", false, ""},
		{tooLongDummy.c_str(), false, ""},
		{nullptr, false, ""},
	};
	// The name runs from the prefix to the character just before the trailing number, and that
	// character is dropped whatever it is: "ab07" gives "a", while "x01" leaves nothing and is
	// refused. A leading "scene_" before the prefix is allowed.
	for (const Case& c : cases)
	{
		char out[MenuCharacterSelect::k_decorNameSize + 1];
		// Filling with 'z' shows that a refused dummy still writes an empty string rather than
		// leaving the buffer as it was.
		std::memset(out, 'z', sizeof(out));
		// sizeof(out) is k_decorNameSize + 1, so the longest name and its terminator just fit.
		EXPECT_EQ(c.ok, MenuCharacterSelect::ExtractDecorName(c.dummy, out, sizeof(out))) << (c.dummy ? c.dummy : "null");
		EXPECT_STREQ(c.name, out) << (c.dummy ? c.dummy : "null");
	}
}

TEST(ClassSelectDecor, ASmallBufferIsNeverOverrun)
{
	// Four bytes hold three letters and the zero: "pot" fits, while "brazier" is refused and
	// leaves an empty string.
	char out[4];
	EXPECT_FALSE(MenuCharacterSelect::ExtractDecorName("dummy_gameobject_brazier_01", out, sizeof(out)));
	EXPECT_STREQ("", out);
	EXPECT_TRUE(MenuCharacterSelect::ExtractDecorName("dummy_gameobject_pot_01", out, sizeof(out)));
	EXPECT_STREQ("pot", out);
	// A size of zero is refused.
	EXPECT_FALSE(MenuCharacterSelect::ExtractDecorName("dummy_gameobject_pot_01", out, 0));
}

TEST(ClassSelectCamera, ScreenRotationIsAQuarterTurnAboutZ)
{
	const zad::core::matrix4 r = MenuCharacterSelect::ScreenRotation();
	EXPECT_FALSE(r.getDefinitelyIdentityMatrix());
	// -4.371139e-8 is the float cosine of a quarter turn, so the rotation holds these exact float
	// values, with their signs, rather than clean zeros.
	const float expected[16] = {-4.371139e-8f, -1, -0.0f, 0, 1, -4.371139e-8f, 0, 0, -0.0f, 0, 1, 0, 0, 0, 0, 1};
	for (int i = 0; i < 16; ++i)
	{
		EXPECT_EQ(expected[i], r[i]) << i;
		// EXPECT_EQ treats -0.0 and 0.0 as equal, so the signs are compared on their own.
		EXPECT_EQ(std::signbit(expected[i]), std::signbit(r[i])) << i;
	}
	// The x axis of the picture becomes its y axis.
	zad::core::vector3df v(1, 0, 0);
	r.transformVect(v);
	EXPECT_NEAR(0.0f, v.X, 1e-6f);
	EXPECT_NEAR(-1.0f, v.Y, 1e-6f);
}

TEST(WorldMapArguments, CenterOnTakesTwoIntegersJoinedByABar)
{
	struct Case
	{
		const char* text;
		bool ok;
		int x, y;
	} cases[] = {{"100|50", true, 100, 50}, {"-20|7", true, -20, 7}, {"240|160", true, 240, 160},
				 {"", false, 0, 0},		  {nullptr, false, 0, 0}, {"100", false, 0, 0},
				 {"100|", false, 0, 0},	  {"|50", false, 0, 0},	  {"1x|2", false, 0, 0},
				 {"99999999999|1", false, 0, 0}};
	for (const Case& c : cases)
	{
		int x = 0;
		int y = 0;
		// A refused text leaves x and y at 0; "99999999999" overflows an int and is refused.
		EXPECT_EQ(c.ok, MenuWorldMap::ParseCenterOn(c.text, x, y)) << (c.text ? c.text : "null");
		EXPECT_EQ(c.x, x);
		EXPECT_EQ(c.y, y);
	}
}

TEST(WorldMapArguments, RowNumbersOutsideTheTableAreRefused)
{
	struct Case
	{
		const char* text;
		bool ok;
		int row;
	} cases[] = {{"0", true, 0},	{"3", true, 3},	   {"4", false, -1},  {"-1", false, -1},
				 {"", false, -1},	{"two", false, -1}, {"2.5", false, -1}, {"4294967296", false, -1}};
	for (const Case& c : cases)
	{
		int row = -1;
		// With a table size of 4, only rows 0 to 3 pass. A refused text leaves row at -1, and that
		// includes 4294967296, which is past the 32-bit range.
		EXPECT_EQ(c.ok, MenuWorldMap::ParseRow(c.text, 4, row)) << c.text;
		EXPECT_EQ(c.row, row) << c.text;
	}
}

TEST(WorldMapTables, ALevelInTwoLocationsBelongsToTheLaterOne)
{
	Rows<Arrays::LevelList> levels(4);
	Rows<Arrays::WorldMap> locations(3);
	const char* files[] = {"001_A.xml", "002_B.xml", "003_C.xml", "004_D.xml"};
	for (zad::u32 i = 0; i < 4; ++i)
		setText(levels[i].levelFileName, files[i]);
	// Level 1 is listed by locations 0 and 1, and level 2 by locations 1 and 2. The later location
	// wins, so level 1 maps to 1 and level 2 maps to 2.
	setList(locations[0].levels, {0, 1});
	setList(locations[1].levels, {1, 2});
	setList(locations[2].levels, {2});

	EXPECT_EQ(0, MenuWorldMap::FindLocationOfLevel(0));
	EXPECT_EQ(1, MenuWorldMap::FindLocationOfLevel(1));
	EXPECT_EQ(2, MenuWorldMap::FindLocationOfLevel(2));
	EXPECT_EQ(-1, MenuWorldMap::FindLocationOfLevel(3)); // listed by no location
	EXPECT_EQ(-1, MenuWorldMap::FindLocationOfLevel(-1));
	// The look-up matches levelFileName exactly, and "003_C.xml" is row 2.
	EXPECT_EQ(2, MenuWorldMap::FindLevelRowByFile("003_C.xml"));
	EXPECT_EQ(-1, MenuWorldMap::FindLevelRowByFile("005_E.xml"));
	EXPECT_EQ(-1, MenuWorldMap::FindLevelRowByFile(nullptr));
}
