// Property text fields on a real movie: the property and style read from the clip's name
// (with the sample data's property names), and the current player's value shown in each style.
#include "Character.h"
#include "Level.h"
#include "MenuList.h"
#include "MenuPartsTestSupport.h"
#include "StringManager.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace menuparts;

namespace
{
class PropertyFieldTest : public MenuPartsTest
{
protected:
	void SetUp() override
	{
		MenuPartsTest::SetUp();
		if (IsSkipped())
			return;
		// Reads the whole sample table of property names as raw bytes; an empty read means the
		// sample data is missing, and the assertion stops the setup there.
		std::ifstream in(std::string(ZAD_SAMPLE_DATA) + "/PyData/character_properties_pystructnames.bin",
						 std::ios::binary);
		const std::vector<zad::u8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		ASSERT_FALSE(bytes.empty());
		// Clears any names already loaded before loading this table, and TearDown clears them
		// again, so the name-to-id lookups below see only this file's names.
		CharProperties::UnLoadPropNames();
		CharProperties::LoadPropNamesFromBytes(bytes.data(), bytes.size());
		ASSERT_TRUE(Movie.Load(fixture("lists.swf").c_str()));
		// Makes the "menu_List" clip the movie's context, under which the field clips below are
		// looked up.
		Movie.SetContext(Movie.Find("menu_List"));
	}
	void TearDown() override
	{
		Movie.Unload();
		CharProperties::UnLoadPropNames();
		MenuPartsTest::TearDown();
	}
	// Finds a named child inside a named clip, such as the "value" text of "cp_Level".
	gameswf::character* child(const char* clip, const char* name) { return Movie.Find(name, Movie.Find(clip)); }
	void setValue(Character& c, const char* property, zad::s32 value)
	{
		// Writes straight into the total sheet, which holds values scaled by 256: a level of 12 is
		// stored as 3072.
		c.TotalSheet().properties[CharProperties::GetPropIDFromName(property)] = value * 256;
	}
	std::string text(gameswf::character* clip) { return Movie.GetText(clip); }

	MenuFX Movie;
};
} // namespace

TEST_F(PropertyFieldTest, NameGivesPropertyAndStyle)
{
	// Each clip name is "cp", a style letter or '_' for the plain style, then '_' and the property
	// name; a name without that underscore gives no property and the plain style.
	const struct
	{
		const char* clip;
		const char* property;
		char style;
	} cases[] = {
		{"cp_Level", "Level", '_'},
		{"cpp_Rating_Critical", "Rating_Critical", 'p'},
		{"cpb_Stat_Strength", "Stat_Strength", 'b'},
		{"cp_XP", "XP", '_'},
		{"cpi_Level", "Level", 'i'},
		{"cpNoUnderscore", nullptr, '_'},
	};
	for (const auto& c : cases)
	{
		gameswf::character* clip = Movie.Find(c.clip);
		ASSERT_NE(nullptr, clip) << c.clip;
		CharPropTextField field(clip);
		EXPECT_EQ(c.property ? CharProperties::GetPropIDFromName(c.property) : -1, field.GetPropertyID()) << c.clip;
		// For rows with a property this also checks that the name exists in the loaded table; for
		// the row without one it compares -1 with 0, which always holds.
		EXPECT_NE(-1, c.property ? field.GetPropertyID() : 0) << c.clip;
		EXPECT_EQ(c.style, field.GetStyle()) << c.clip;
		// Given only the clip, the field writes its text into that clip itself.
		EXPECT_EQ(clip, field.GetTextClip());
	}
	gameswf::character* value = child("cp_Level", "value");
	// A second argument picks another clip, here the "value" child, as the text target.
	EXPECT_EQ(value, CharPropTextField(Movie.Find("cp_Level"), value).GetTextClip());
	CharPropTextField none(nullptr);
	EXPECT_EQ(-1, none.GetPropertyID());
	EXPECT_EQ(nullptr, none.GetTextClip());
}

TEST_F(PropertyFieldTest, PlainValuesUpToAThousandAreWrittenAsNumbers)
{
	// The field shows the current level's player, so a level with the hero as player must exist
	// while it updates.
	Level level("menus.xml", 0);
	Character hero;
	level.SetPlayer(&hero);
	gameswf::character* value = child("cp_Level", "value");
	CharPropTextField field(Movie.Find("cp_Level"), value);
	// The sample's English pack groups thousands with "," from 10000 on.
	const struct
	{
		zad::s32 value;
		std::string shown;
	} cases[] = {{7, "7"}, {0, "0"}, {-3, "-3"}, {1000, "1000"}, {1001, "1001"}, {12345, "12,345"}, {1234567, "1,234,567"}};
	for (const auto& c : cases)
	{
		setValue(hero, "Level", c.value);
		field.Update(&Movie);
		EXPECT_EQ(c.shown, text(value)) << c.value;
	}
}

TEST_F(PropertyFieldTest, StylesShowFramePercentageAndBonusColour)
{
	Level level("menus.xml", 0);
	Character hero;
	level.SetPlayer(&hero);

	setValue(hero, "Level", 12);
	// The 'i' style shows the value as a frame of the sprite instead of text.
	CharPropTextField frame(Movie.Find("cpi_Level"));
	frame.Update(&Movie);
	auto* sprite = static_cast<gameswf::sprite_instance*>(Movie.Find("cpi_Level"));
	EXPECT_EQ(12, sprite->get_current_frame());
	// A negative value leaves the sprite on the frame it was already showing.
	setValue(hero, "Level", -1);
	frame.Update(&Movie);
	EXPECT_EQ(12, sprite->get_current_frame());

	setValue(hero, "Rating_Critical", 42);
	gameswf::character* percent = child("cpp_Rating_Critical", "value");
	// The 'p' style appends "%" to the number.
	CharPropTextField(Movie.Find("cpp_Rating_Critical"), percent).Update(&Movie);
	EXPECT_EQ("42%", text(percent));

	const zad::s32 strength = CharProperties::GetPropIDFromName("Stat_Strength");
	setValue(hero, "Stat_Strength", 25);
	gameswf::character* bonus = child("cpb_Stat_Strength", "value");
	CharPropTextField field(Movie.Find("cpb_Stat_Strength"), bonus);
	// A gear part of 5 inside the total of 25 counts as a bonus, which tints the text; the text
	// itself still shows the total.
	hero.GearSheet().properties[strength] = 5 * 256;
	field.Update(&Movie);
	EXPECT_EQ("25", text(bonus));
	// Multipliers from 0xFF000000, additive terms from 0xFF00FF00: pure green.
	const gameswf::cxform& green = bonus->get_cxform();
	EXPECT_FLOAT_EQ(0.0f, green.m_[0][0]);
	EXPECT_FLOAT_EQ(0.0f, green.m_[1][0]);
	EXPECT_FLOAT_EQ(1.0f, green.m_[3][0]);
	EXPECT_FLOAT_EQ(255.0f, green.m_[1][1]);
	EXPECT_FLOAT_EQ(0.0f, green.m_[0][1]);
	// With no gear part, the colour transform goes back to multipliers of 1 and no additive term.
	hero.GearSheet().properties[strength] = 0;
	field.Update(&Movie);
	const gameswf::cxform& plain = bonus->get_cxform();
	for (int i = 0; i < 4; ++i)
	{
		EXPECT_FLOAT_EQ(1.0f, plain.m_[i][0]) << i;
		EXPECT_FLOAT_EQ(0.0f, plain.m_[i][1]) << i;
	}
}

TEST_F(PropertyFieldTest, NothingWithoutLevelPlayerOrProperty)
{
	gameswf::character* value = child("cp_Level", "value");
	gameswf::character* none = child("cpNoUnderscore", "value");
	// Both texts start as "-", so any write by Update shows up as a change.
	Movie.SetText(value, "-");
	Movie.SetText(none, "-");
	CharPropTextField field(Movie.Find("cp_Level"), value);
	// No level exists yet, so nothing is written.
	field.Update(&Movie);
	EXPECT_EQ("-", text(value));
	{
		Level level("menus.xml", 0);
		// A level without a player also leaves the text alone.
		field.Update(&Movie);
		EXPECT_EQ("-", text(value));
		Character hero;
		level.SetPlayer(&hero);
		// A clip name without a property is skipped even with a player.
		CharPropTextField(Movie.Find("cpNoUnderscore"), none).Update(&Movie);
		EXPECT_EQ("-", text(none));
		// A null movie is a further case that writes nothing.
		field.Update(nullptr);
		EXPECT_EQ("-", text(value));
		field.Update(&Movie);
		// With level, player, property and movie all present, the hero's unset level shows as "0".
		EXPECT_EQ("0", text(value));
	}
}
