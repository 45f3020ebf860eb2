// What a player reads on the menus over the sample data's first level: every menu the manager
// registers is shown in turn, with the level's hero as the player, and every text field it
// shows is read back as it is drawn. None shows a text the sample left unwritten, markup that
// the field draws as characters, or a code the game did not fill in.
#include "HUDTestSupport.h"

#include "ItemInstance.h"
#include "MenuBase.h"
#include "MenuCharMenu_InvDetails.h"
#include "MenuCharMenu_SkillTreeSheet.h"
#include "MenuManager.h"
#include "MerchantTrade.h"
#include "GameRules.h"
#include "StringManager.h"
#include "gameswf_edit_text.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>

using namespace hudtest;

namespace
{
//! The visible text fields below a clip, whose every ancestor up to it is visible too.
std::vector<gameswf::edit_text_character*> shownFields(MenuFX* movie, gameswf::character* clip)
{
	std::vector<gameswf::edit_text_character*> out;
	// A copy: the search result is the movie's shared list.
	const RenderFX::CharacterIterator found = movie->FindCharacters(clip, "", RenderFX::COLLECT_VISIBLE);
	for (gameswf::character* c : found)
		if (c->is(gameswf::character::EDIT_TEXT))
			out.push_back(static_cast<gameswf::edit_text_character*>(c));
	return out;
}

bool isDigit(char c)
{
	return c >= '0' && c <= '9';
}

bool isLower(char c)
{
	return c >= 'a' && c <= 'z';
}

//! The text writer's stand-in for an unwritten entry at the position: "EN Menu 43",
//! "FR Common 7", "日本 Levels 3"; the length of the stand-in, or 0.
size_t placeholderAt(const std::string& text, size_t at)
{
	static const char* const k_languages[] = {"EN", "FR", "DE", "IT", "JA", "ES", "ENG", "\xe6\x97\xa5\xe6\x9c\xac"};
	static const char* const k_sheets[] = {"Trophy", "Items", "Menu",	"Common", "Powers",
										   "Dialog", "Quests", "Hints", "Levels"};
	if (at > 0 && std::isalnum(static_cast<unsigned char>(text[at - 1])))
		return 0;
	for (const char* language : k_languages)
	{
		const std::string lead = std::string(language) + " ";
		if (text.compare(at, lead.size(), lead) != 0)
			continue;
		for (const char* sheet : k_sheets)
		{
			const std::string name = std::string(sheet) + " ";
			size_t end = at + lead.size();
			if (text.compare(end, name.size(), name) != 0)
				continue;
			end += name.size();
			const size_t digits = end;
			while (end < text.size() && isDigit(text[end]))
				++end;
			if (end > digits)
				return end - at;
		}
	}
	return 0;
}

//! Why a shown text is raw, or "" when it reads as written text.
std::string rawness(const std::string& text)
{
	for (size_t at = 0; at < text.size(); ++at)
	{
		const char c = text[at];
		const char next = at + 1 < text.size() ? text[at + 1] : '\0';
		if (const size_t length = placeholderAt(text, at))
			return "a placeholder \"" + text.substr(at, length) + "\"";
		// The symbol pack's stand-ins, "GAMEPLAYMENUS_STR_0043".
		if (text.compare(at, 5, "_STR_") == 0 && at + 9 <= text.size() && isDigit(text[at + 5]))
			return "a symbol \"" + text.substr(at, 9) + "\"";
		// The string codes the game fills in or turns into markup: ^d, ^s, ^1, ^r, ^n ...
		if (c == '^' && (isDigit(next) || isLower(next)))
			return "an unfilled code \"" + text.substr(at, 2) + "\"";
		if (c == '%')
		{
			size_t end = at + 1;
			while (end < text.size() && isDigit(text[end]))
				++end;
			if (end < text.size() && std::strchr("sdiuxf", text[end]))
				return "an unfilled code \"" + text.substr(at, end + 1 - at) + "\"";
		}
		// Markup drawn as characters: a field given HTML as plain text.
		if (c == '<' && (isLower(next) || next == '/'))
			return "raw markup \"" + text.substr(at, std::min<size_t>(12, text.size() - at)) + "\"";
		if (c == '&' && (text.compare(at, 4, "&lt;") == 0 || text.compare(at, 4, "&gt;") == 0 ||
						 text.compare(at, 5, "&amp;") == 0 || text.compare(at, 6, "&quot;") == 0))
			return "a raw entity";
		if (text.compare(at, 7, "NOLABEL") == 0)
			return "an option without a label \"" + text + "\"";
	}
	return "";
}

class ShownTextsTest : public HUDLevel
{
protected:
	// The first level's item rows.
	static const int k_potion = 1, k_sword = 2;

	static void frames(MenuManager* menus, int n)
	{
		for (int i = 0; i < n; ++i)
			menus->Update(false);
	}
	//! Reads the fields the menu shows now; notes the raw ones with where they were read.
	void read(MenuBase* menu, const std::string& state)
	{
		for (gameswf::edit_text_character* field : shownFields(menu->GetMovie(), menu->GetCurrentMenuContext()))
		{
			++m_fields;
			const std::string text = field->get_text();
			m_seen.insert(text);
			const std::string why = rawness(text);
			if (!why.empty())
				m_raw.insert(std::string(menu->GetName()) + state + ", field \"" + field->get_name().c_str() +
							 "\": " + why + " in \"" + text + "\"");
		}
	}
	static std::string swordName()
	{
		ItemInstance sword(k_sword, 1);
		return sword.GetName();
	}

	int m_fields = 0;
	std::set<std::string> m_seen, m_raw;
};
} // namespace

TEST(ShownTextsRules, PlaceholdersCodesAndMarkupAreTold)
{
	const struct
	{
		const char* text;
		bool raw;
	} cases[] = {{"EN Menu 43", true},
				 {"FR Common 7: ^d coins", true},
				 {"GAMEPLAYMENUS_STR_0043", true},
				 {"Armor ^d", true},
				 {"Version %s", true},
				 {"<font color=\"#FF0000\">Grunts</font>", true},
				 {"NOLABEL:DPad", true},
				 {"Potions ^1", true},
				 {"Grunts at the Gate", false},
				 {"Potions: 3", false},
				 {"10%", false},
				 {"Level up!", false},
				 {"MENU 4", false},
				 {"\xe6\x97\xa5\xe6\x9c\xac Levels 3", true},
				 {"Damage 3 - 5<font", true},
				 {"a &lt; b", true},
				 {"3 < 5", false},
				 {"OPEN Menu 3", false}};
	for (const auto& c : cases)
		EXPECT_EQ(c.raw, !rawness(c.text).empty()) << c.text;
}

TEST_F(ShownTextsTest, TheChestsShortSwordIsHeldInTheMainHandAndAddsItsDamage)
{
	const int i = hero->_AddItemInstance(new ItemInstance(k_sword, 1), true, false);
	ASSERT_GE(i, 0);
	ItemInstance* sword = hero->GetItem(i);
	ASSERT_NE(nullptr, sword);
	EXPECT_EQ("Damage 4 - 7", sword->GetStatsText());
	// Weapon damage, least and greatest (8.8 fixed point), before and with the sword in hand.
	const zad::s32 least = hero->PROPS_GetRaw(55), greatest = hero->PROPS_GetRaw(56);
	ASSERT_TRUE(hero->EquipItemAuto(i));
	EXPECT_TRUE(hero->IsItemEquippedInSlot(i, 1));
	EXPECT_EQ(least + (4 << 8), hero->PROPS_GetRaw(55));
	EXPECT_EQ(greatest + (7 << 8), hero->PROPS_GetRaw(56));
}

TEST_F(ShownTextsTest, EveryMenuShowsWrittenTextsOnly)
{
	// The hero carries what the first level drops: two short swords and a healing potion.
	for (int row : {k_sword, k_sword, k_potion})
		ASSERT_GE(hero->_AddItemInstance(new ItemInstance(row, 1), true, false), 0) << row;
	MenuManager* menus = MenuManager::GetInstance();
	ASSERT_GT(menus->GetNumMenus(), 0);
	menus->Reset();
	menus->Update(false);
	int walked = 0;
	for (int i = 0; i < menus->GetNumMenus(); ++i)
	{
		MenuBase* menu = menus->GetMenuByID(i);
		ASSERT_NE(nullptr, menu);
		gameswf::character* clip = menu->GetCurrentMenuContext();
		// The stand-ins for a whole movie are no menu of it. The class selection builds and
		// flushes a scene of its own, which is the main menu's, not the running level's.
		if (!clip || std::strcmp(menu->GetName(), "menu_SelectClass") == 0)
			continue;
		++walked;
		menus->PushMenu(menu);
		frames(menus, 3);
		read(menu, "");
		if (menu == MenuCharMenu_InvDetails::GetInstance())
			// Every slot in turn, each row of it selected.
			for (int slot = 0; slot < MenuCharMenu_InvDetails::k_slotCount; ++slot)
			{
				MenuCharMenu_InvDetails::GetInstance()->changeCategory(slot);
				const std::string where = " (slot " + std::to_string(slot) + ")";
				for (size_t row = 0; row < MenuCharMenu_InvDetails::GetInstance()->GetItems().size(); ++row)
				{
					frames(menus, 1);
					read(menu, where + " row " + std::to_string(row));
					MenuCharMenu_InvDetails::GetInstance()->UpdateTableData(1);
				}
				read(menu, where);
			}
		if (menu == MenuCharMenu_SkillTreeSheet::GetInstance())
			for (int skill = 0; skill < 15; ++skill)
			{
				MenuCharMenu_SkillTreeSheet::GetInstance()->setSelectedSkill(skill);
				frames(menus, 1);
				read(menu, " (skill " + std::to_string(skill) + ")");
			}
		menus->PopMenu(menu);
		menus->Update(false);
	}
	menus->Reset();
	menus->Update(false);
	EXPECT_GT(walked, 40);
	EXPECT_GT(m_fields, 300);
	// The item details showed the swords' names and texts.
	EXPECT_TRUE(m_seen.count(swordName())) << swordName();
	for (const std::string& line : m_raw)
		ADD_FAILURE() << line;
}

TEST_F(ShownTextsTest, TheMerchantsRefusalsHaveWrittenTexts)
{
	// The merchant's confirmation box shows the text of the refusal's symbol.
	const StringManager* strings = GameRules::GetStrings();
	ASSERT_NE(nullptr, strings);
	for (MerchantTrade::Result result : {MerchantTrade::k_insufficientGold, MerchantTrade::k_inventoryFull})
	{
		const char* symbol = MerchantTrade::ResultMessage(result);
		ASSERT_NE(nullptr, symbol) << result;
		const char* text = strings->getStringFromSymbol(symbol);
		ASSERT_NE(nullptr, text) << symbol;
		EXPECT_GT(std::strlen(text), 5u) << symbol;
		EXPECT_EQ("", rawness(text)) << symbol << ": " << text;
	}
}
