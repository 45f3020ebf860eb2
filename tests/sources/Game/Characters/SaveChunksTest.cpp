/*
 * Loads binary skill, faery and property sections written by a Python model into a freshly reset
 * Character and checks that saving them again gives the expected bytes. The other tests pin
 * section sizes and header bytes, how loaded sections fill the shortcut map and faery state, which
 * property values survive a load, and a save-then-load round trip through the stream callbacks.
 * The fixture's faery rows must exist before any faery section is loaded. Fresh must run before
 * each load so the entry vectors have the sizes the sections are checked against.
 */
#include "CharacterTestSupport.h"

#include "StreamBuffer.h"

#include <fstream>
#include <iterator>
#include <sstream>

using namespace chartest;

namespace
{
// A file that does not open yields an empty vector instead of failing, so a missing golden file
// shows up as a byte mismatch.
std::vector<zad::u8> ReadFile(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	// The extra parentheses around the first iterator keep this from parsing as a function
	// declaration.
	return std::vector<zad::u8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

const std::string k_dir = std::string(ZAD_TEST_BINARY_DIR) + "/golden/chunks/";

// Five faeries whose spell lists reach level 3, as chunks_model.py assumes.
class SaveChunks : public CharacterRules
{
protected:
	void SetUp() override
	{
		CharacterRules::SetUp();
		Structs::Faery* faeries = rulestest::MakeRows<Arrays::FaeryTable>(5);
		for (int i = 0; i < 5; ++i)
			rulestest::SetList(faeries[i].spellsByLevel, {0, 0, 0, 0});
		Structs::FaeryList* lists = rulestest::MakeRows<Arrays::FaeryListTable>(1);
		rulestest::SetList(lists[0].faeries, {0, 1, 2, 3, 4});
	}

	// Gives six skill entries with slot 255, the unbound value the skill tests observe, and five
	// faery entries at level 0, matching the fixture tables.
	static void Fresh(Character& c)
	{
		c.m_skills.assign(6, Character::SkillEntry{0, 255, 0});
		c.m_faeries.assign(5, Character::FaeryEntry{0, 0});
	}
};
} // namespace

TEST_F(SaveChunks, SectionsWrittenByPythonLoadAndSaveAsTheModelSays)
{
	// Each line of cases.txt names a section tag and a case name, and the two select the matching
	// .bin and .expected files.
	std::ifstream list(k_dir + "cases.txt");
	std::string line;
	int cases = 0;
	while (std::getline(list, line))
	{
		std::istringstream words(line);
		std::string tag, name;
		// Blank lines and lines with fewer than two words are skipped and not counted.
		if (!(words >> tag >> name))
			continue;
		++cases;
		const std::vector<zad::u8> stored = ReadFile(k_dir + tag + "_" + name + ".bin");
		const std::vector<zad::u8> expected = ReadFile(k_dir + tag + "_" + name + ".expected");
		Character c;
		Fresh(c);
		std::vector<zad::u8> saved;
		// Any tag other than SKIL or SPEL goes to the property section.
		if (tag == "SKIL")
		{
			c.LoadSkillBytes(stored.data(), stored.size());
			saved = c.SaveSkillBytes();
		}
		else if (tag == "SPEL")
		{
			c.LoadFaeryBytes(stored.data(), stored.size());
			saved = c.SaveFaeryBytes();
		}
		else
		{
			c.LoadPropBytes(stored.data(), stored.size());
			saved = c.SavePropBytes();
		}
		EXPECT_EQ(saved, expected) << tag << " " << name;
	}
	// Guards against passing with no cases at all, which is what happens when cases.txt is missing
	// or empty.
	EXPECT_GT(cases, 0);
}

TEST_F(SaveChunks, SizesAndHeaders)
{
	Character c;
	Fresh(c);
	const std::vector<zad::u8> skil = c.SaveSkillBytes();
	// The 26 bytes are the eight header bytes checked next plus 18 bytes for the six entries Fresh
	// creates.
	ASSERT_EQ(skil.size(), 26u);
	EXPECT_EQ(std::vector<zad::u8>(skil.begin(), skil.begin() + 8), (std::vector<zad::u8>{0, 0, 1, 0, 6, 0, 0, 0}));
	EXPECT_EQ(c.SaveFaeryBytes().size(), 27u);
	EXPECT_EQ(c.SavePropBytes().size(), 584u);
}

TEST_F(SaveChunks, SkillSlotsFillTheShortcutMap)
{
	const std::vector<zad::u8> valid = ReadFile(k_dir + "SKIL_valid.bin");
	Character c;
	Fresh(c);
	c.LoadSkillBytes(valid.data(), valid.size());
	EXPECT_EQ(c.GetSkillInSlot(0), 0);
	EXPECT_EQ(c.GetSkillInSlot(1), 2);
	EXPECT_EQ(c.GetSkillInSlot(2), 4);
	EXPECT_EQ(c.GetSkillLevel(2), 10);
}

// The stored section has four entries for five faeries, so the loader takes only the current faery
// id (3) and leaves every level at 0.
TEST_F(SaveChunks, FaerySectionWithFourEntriesTakesOnlyTheCurrentFaery)
{
	const std::vector<zad::u8> four = ReadFile(k_dir + "SPEL_four_for_five.bin");
	Character c;
	Fresh(c);
	c.LoadFaeryBytes(four.data(), four.size());
	EXPECT_EQ(c.GetFaeryId(), 3);
	for (int s = 0; s < 5; ++s)
		EXPECT_EQ(c.GetFaeryLevel(s), 0);
}

TEST_F(SaveChunks, PropertySectionKeepsOnlySavedRuleValuesAndFollowsTheTotal)
{
	const std::vector<zad::u8> valid = ReadFile(k_dir + "PROP_valid.bin");
	Character c;
	c.LoadPropBytes(valid.data(), valid.size());
	c.RecalcProperties(false);
	// Values are fixed point with 256 per unit, so 15 * 256 - 7 = 3833 is a fractional value and
	// not a whole level.
	EXPECT_EQ(c.SavedSheet().properties[15], 15 * 256 - 7);
	EXPECT_EQ(c.SavedSheet().properties[40], 0) << "a sum-rule property stays at its default";
	EXPECT_EQ(c.PROPS_GetRaw(15), 15 * 256 - 7);
}

TEST_F(SaveChunks, StreamCallbacksRoundTrip)
{
	Character c;
	Fresh(c);
	c.m_skills[3].level = 4;
	c.m_faeries[2].level = 2;
	c.m_faeryId = 2;
	c.SavedSheet().properties[22] = 1234;
	Character back;
	Fresh(back);
	const struct
	{
		void (*save)(IStreamBase*, void*);
		void (*load)(IStreamBase*, void*);
		void* from;
		void* to;
	} sections[] = {
		{&Character::__SaveSkills, &Character::__LoadSkills, &c, &back},
		{&Character::__SaveFaeries, &Character::__LoadFaeries, &c, &back},
		{&CharProperties::_SaveSavedProperties, &CharProperties::_LoadSavedProperties,
		 static_cast<CharProperties*>(&c), static_cast<CharProperties*>(&back)},
	};
	for (const auto& s : sections)
	{
		StreamBuffer out(1024);
		s.save(&out, s.from);
		// The load buffer holds only the used bytes, and seek(0) is needed because the write
		// leaves the position at the end, where a load would find nothing to read.
		StreamBuffer in(static_cast<int>(out.getUsedSize()));
		in.write(out.getBuffer(), out.getUsedSize());
		in.seek(0);
		s.load(&in, s.to);
	}
	EXPECT_EQ(back.GetSkillLevel(3), 4);
	EXPECT_EQ(back.GetFaeryLevel(2), 2);
	EXPECT_EQ(back.GetFaeryId(), 2);
	EXPECT_EQ(back.SavedSheet().properties[22], 1234);
}
