// The manager's re-localisation and glyph pre-caching on the sample data's movies and string
// packs: the caching steps and their glyphs, the Japanese sheets when the Asian font is on,
// damaged states, the passes over the menus, the main face's ascender and the item names.
#include "PrintedLines.h"
#include "Arrays.h"
#include "Character.h"
#include "GameRules.h"
#include "ItemInstance.h"
#include "Level.h"
#include "MenuBase.h"
#include "MenuManager.h"
#include "MenuPartsTestSupport.h"
#include "ObjectManager.h"
#include "StringManager.h"
#include "gameswf_freetype.h"
#include "os.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace menuparts;

namespace
{
const char* const k_face = "Komatuna P";

// Packs a glyph-cache state: size, sheet, string index.
int cacheState(unsigned int size, unsigned int sheet, unsigned int index = 0)
{
	return static_cast<int>((size << 24) | (sheet << 16) | index);
}

// The texts of the item rules come from the test's string manager.
class Rules : public IGameRules
{
public:
	void UnlockTrophy(int) override {}
	bool IsSavedOptionOn(const char*) override { return false; }
	int GetSavedOption(const char*) override { return 0; }
	const Structs::GameDifficulty* GetDifficultyData() override { return nullptr; }
	Savegame* GetSlotFile() override { return nullptr; }
	void SaveGame() override {}
	StringManager* GetStringManager() override { return world().Strings; }
	bool GetTutorialFlag(int) override { return false; }
	void SetTutorialFlag(int, bool) override {}
	bool IsTouchCheatOn() override { return false; }
	void PlaySoundFX(int, bool) override {}
};

// A screen that notes when its texts are cached.
class CachingMenu : public MenuBase
{
public:
	CachingMenu(const char* name, std::vector<std::string>* log) : MenuBase(name), m_log(log) {}
	void CacheStrings() override { m_log->push_back(GetName()); }

private:
	std::vector<std::string>* m_log;
};

using zadtest::PrintedLines;

size_t occurrences(const std::string& text, const std::string& what)
{
	size_t n = 0;
	for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
		++n;
	return n;
}

class LocalizationTest : public MenuPartsTest
{
protected:
	void SetUp() override
	{
		MenuPartsTest::SetUp();
		if (IsSkipped())
			return;
		ASSERT_TRUE(startMenus());
		Menus = MenuManager::GetInstance();
		Strings = world().Strings;
		m_savedState = Menus->m_stringCachingCursor;
		m_savedDone = Menus->m_stringCachingDone;
	}
	void TearDown() override
	{
		if (Menus)
		{
			Menus->m_stringCachingCursor = m_savedState;
			Menus->m_stringCachingDone = m_savedDone;
			Menus->m_asianFont = false;
			Menus->Reset();
			Menus->Update(false);
			Strings->switchPack(0, false);
		}
		world().Files->Refused.clear();
		MenuPartsTest::TearDown();
	}
	//! Calls until the step answers 1 (at most limit calls); the answers in order.
	std::vector<int> runCaching(int limit = 200)
	{
		std::vector<int> answers;
		while (static_cast<int>(answers.size()) < limit)
		{
			answers.push_back(Menus->BruteForceCacheStrings());
			if (answers.back() == 1)
				break;
		}
		return answers;
	}
	gameswf::face_entity* face(int slot, bool bold)
	{
		gameswf::player_context* context = Menus->GetMovie(slot)->GetPlayer()->get_context();
		if (!context)
			context = RenderFX::s_default_context;
		return context->m_glyph_provider->get_face_entity(k_face, bold, false);
	}

	MenuManager* Menus = nullptr;
	StringManager* Strings = nullptr;

private:
	int m_savedState = 0;
	bool m_savedDone = false;
};
} // namespace

TEST_F(LocalizationTest, CachingTakesTwentySevenStepsThenAnswersOne)
{
	Menus->m_stringCachingDone = false;
	Menus->m_stringCachingCursor = 0;
	std::vector<int> states;
	std::vector<int> answers;
	for (int call = 0; call < 28; ++call)
	{
		answers.push_back(Menus->BruteForceCacheStrings());
		states.push_back(Menus->m_stringCachingCursor);
	}
	EXPECT_EQ(std::vector<int>(27, 0), std::vector<int>(answers.begin(), answers.begin() + 27));
	EXPECT_EQ(1, answers[27]);
	// Sizes 12, 13 and 16, sheets 0 to 8 each.
	EXPECT_EQ(cacheState(12, 0), states[0]);
	EXPECT_EQ(cacheState(12, 1), states[1]);
	EXPECT_EQ(cacheState(12, 8), states[8]);
	EXPECT_EQ(cacheState(13, 0), states[9]);
	EXPECT_EQ(cacheState(16, 0), states[18]);
	EXPECT_EQ(cacheState(16, 8), states[26]);
	EXPECT_EQ(cacheState(16, 8), states[27]);
	// The state stays at its end: every later call answers 1 at once.
	EXPECT_EQ(1, Menus->BruteForceCacheStrings());
	EXPECT_EQ(cacheState(16, 8), Menus->m_stringCachingCursor);
	// With the done flag set, nothing moves.
	Menus->m_stringCachingCursor = 0;
	Menus->m_stringCachingDone = true;
	EXPECT_EQ(1, Menus->BruteForceCacheStrings());
	EXPECT_EQ(0, Menus->m_stringCachingCursor);
}

TEST_F(LocalizationTest, CachedGlyphsAreTheMainFaceBoldAtTheMenuSizes)
{
	Menus->m_stringCachingDone = false;
	Menus->m_stringCachingCursor = 0;
	ASSERT_EQ(28u, runCaching().size());
	gameswf::face_entity* bold = face(0, true);
	ASSERT_NE(nullptr, bold);
	for (const int size : {12, 13, 16})
		for (const char c : {'0', '9', '%', 'A', 'Z', 'a', 'z'})
			EXPECT_EQ(1u, bold->m_glyph_entities.count(gameswf::glyph_entity_key(static_cast<Uint16>(c), size)))
				<< c << " at " << size;
	for (const int size : {11, 14, 15, 17})
		EXPECT_EQ(0u, bold->m_glyph_entities.count(gameswf::glyph_entity_key('A', size))) << size;
}

TEST_F(LocalizationTest, AsianFontAsksForEachJapaneseSheetOnce)
{
	Strings->unloadPack(4);
	Menus->m_asianFont = true;
	Menus->m_stringCachingDone = false;
	Menus->m_stringCachingCursor = 0;
	const std::vector<int> answers = runCaching();
	// One more call for each of the nine sheets, the first time its size comes round.
	ASSERT_EQ(37u, answers.size());
	EXPECT_EQ(1, answers.back());
	for (unsigned int sheet = 0; sheet < StringManager::k_sheetCount; ++sheet)
		EXPECT_TRUE(Strings->isPackSheetLoaded(4, sheet)) << sheet;
	// The first string of a Japanese sheet is among the cached glyphs.
	const char* first = Strings->getStringIdx(7, 0, 4);
	ASSERT_NE(nullptr, first);
	gameswf::face_entity* bold = face(0, true);
	// "日本 ..." in UTF-8: the first character is U+65E5.
	ASSERT_EQ(std::string("\xe6\x97\xa5"), std::string(first).substr(0, 3));
	for (const int size : {12, 13, 16})
		EXPECT_EQ(1u, bold->m_glyph_entities.count(gameswf::glyph_entity_key(0x65E5, size))) << size;
}

TEST_F(LocalizationTest, AJapaneseSheetThatCannotLoadIsPassedOver)
{
	Strings->unloadPack(4);
	world().Files->Refused.push_back("text/ja/hints.bin");
	Menus->m_asianFont = true;
	Menus->m_stringCachingDone = false;
	Menus->m_stringCachingCursor = 0;
	PrintedLines printed;
	const std::vector<int> answers = runCaching();
	// Eight sheets take their extra call; the refused one is logged at each size instead.
	EXPECT_EQ(36u, answers.size());
	EXPECT_EQ(1, answers.back());
	EXPECT_FALSE(Strings->isPackSheetLoaded(4, 7));
	EXPECT_EQ(3u, occurrences(printed.text(), "Japanese sheet not loaded")) << printed.text();
}

TEST_F(LocalizationTest, DamagedStatesEndWithinTheSheets)
{
	const struct
	{
		int state;
		size_t calls;
	} cases[] = {
		{cacheState(13, 5), 13},	  // the rest of size 13, then size 16
		{cacheState(16, 0, 500), 9},  // the string index plays no part
		{cacheState(5, 3), 6},		  // an unknown size ends after its sheets
		{cacheState(12, 200), 19},	  // a sheet past 8 goes on to the next size
		{static_cast<int>(0xFFFFFFFFu), 1},
		{0x7FFFFFFF, 1},
	};
	for (const auto& c : cases)
	{
		Menus->m_stringCachingDone = false;
		Menus->m_stringCachingCursor = c.state;
		const std::vector<int> answers = runCaching();
		EXPECT_EQ(c.calls, answers.size()) << std::hex << c.state;
		EXPECT_EQ(1, answers.back()) << std::hex << c.state;
	}
}

TEST_F(LocalizationTest, FullPassResetsEveryMenuAndTheAscender)
{
	for (int slot = 0; slot < MenuManager::MOVIE_COUNT; ++slot)
	{
		ASSERT_NE(nullptr, face(slot, false)) << slot;
		face(slot, false)->m_face->ascender = 900;
	}
	Menus->PushMenu("menu_MainMenu");
	MenuBase* shown = Menus->GetMenuByName("menu_MainMenu");
	ASSERT_NE(nullptr, shown);
	for (MenuBase* menu : Menus->m_menus)
		menu->SetIsLocalised(true);
	Menus->m_localisationCursor = 3;
	EXPECT_EQ(1, Menus->ResetLocalization(false));
	EXPECT_EQ(Menus->m_menus.size(), Menus->m_localisationCursor);
	for (MenuBase* menu : Menus->m_menus)
		EXPECT_EQ(menu->IsVisible(), menu->IsLocalised()) << menu->GetName();
	EXPECT_TRUE(shown->IsLocalised());
	for (int slot = 0; slot < MenuManager::MOVIE_COUNT; ++slot)
		EXPECT_EQ(1012, face(slot, false)->m_face->ascender) << slot;
}

TEST_F(LocalizationTest, StepPassAtItsEndAnswersOneAtOnce)
{
	for (MenuBase* menu : Menus->m_menus)
		menu->SetIsLocalised(true);
	face(0, false)->m_face->ascender = 900;
	Menus->m_localisationCursor = Menus->m_menus.size();
	EXPECT_EQ(1, Menus->ResetLocalization(true));
	EXPECT_EQ(1, Menus->ResetLocalization(true));
	for (MenuBase* menu : Menus->m_menus)
		EXPECT_TRUE(menu->IsLocalised()) << menu->GetName();
	// Not the start of a pass: the ascender is left alone.
	EXPECT_EQ(900, face(0, false)->m_face->ascender);
	// From the first menu, the ascender is set with the first step.
	Menus->m_localisationCursor = 0;
	EXPECT_EQ(0, Menus->ResetLocalization(true));
	EXPECT_EQ(1012, face(0, false)->m_face->ascender);
	EXPECT_FALSE(Menus->m_menus[0]->IsLocalised());
	EXPECT_TRUE(Menus->m_menus[1]->IsLocalised());
}

TEST_F(LocalizationTest, ItemNamesFollowTheLanguage)
{
	Rules rules;
	SetGameRules(&rules);
	int row = -1;
	for (zad::u32 i = 0; i < Arrays::ItemTable::size && row < 0; ++i)
		if (Arrays::ItemTable::members[i].nameStringId != -1)
			row = static_cast<int>(i);
	ASSERT_GE(row, 0);
	{
		Level level("menus.xml", 0);
		Character hero;
		level.SetPlayer(&hero);
		ObjectManager objects;
		Character* merchant = new Character();
		merchant->SetKind(Character::k_kindMerchant);
		Character* villager = new Character();
		villager->SetKind(Character::k_kindVillager);
		objects.Add(merchant, "merchant", "Character");
		objects.Add(villager, "villager", "Character");
		std::vector<ItemInstance*> items;
		for (Character* c : {&hero, merchant, villager})
		{
			items.push_back(new ItemInstance(row, 1));
			c->_AddItemInstance(items.back(), true, false);
		}
		const std::string english = items[0]->GetName();
		ASSERT_FALSE(english.empty());
		Strings->switchPack(1, false);
		EXPECT_EQ(1, Menus->ResetLocalization(false));
		const std::string french = items[0]->GetName();
		EXPECT_NE(english, french);
		EXPECT_EQ(french, items[1]->GetName());
		// Only merchants among the other characters.
		EXPECT_EQ(english, items[2]->GetName());
		level.SetPlayer(nullptr);
	}
	SetGameRules(nullptr);
}

TEST_F(LocalizationTest, CachingScreensAreAskedInOrder)
{
	std::vector<std::string> log;
	const char* const names[] = {"menu_WorldMapNewHUD",		  "menu_FaerySheet",	 "menu_CharacterSheetStats",
								 "menu_InventorySheetDetails", "menu_WorldMapNew",	 "menu_SkillTreeSheet",
								 "menu_MainMenu"};
	std::vector<CachingMenu*> screens;
	for (const char* name : names)
		screens.push_back(new CachingMenu(name, &log));
	// Found first by name, ahead of the sample's own menus of those names.
	Menus->m_menus.insert(Menus->m_menus.begin(), screens.begin(), screens.end());
	Menus->CacheStrings();
	Menus->m_menus.erase(Menus->m_menus.begin(), Menus->m_menus.begin() + static_cast<long>(screens.size()));
	for (CachingMenu* screen : screens)
		delete screen;
	EXPECT_EQ((std::vector<std::string>{"menu_CharacterSheetStats", "menu_SkillTreeSheet", "menu_InventorySheetDetails",
										"menu_FaerySheet", "menu_WorldMapNew", "menu_WorldMapNewHUD"}),
			  log);
}

TEST_F(LocalizationTest, AsianFontCannotBeTurnedOn)
{
	for (const bool on : {true, false, true})
	{
		EXPECT_TRUE(Menus->enableAsianFont(on));
		EXPECT_FALSE(Menus->m_asianFont);
	}
}
