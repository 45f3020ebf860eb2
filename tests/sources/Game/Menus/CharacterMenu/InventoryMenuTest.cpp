// The inventory sheets of the character menu in the real menu manager on the sample movies,
// with the fixture's hero as the running level's player: the main sheet's slot buttons, gold
// and potions; the details sheet's slot list driven by the movie's commands and events (slot
// arrows, scroll buttons, swipes on "btn_scroll", equip and transmute), with the hero's
// inventory checked after every step and its save section as Python's struct decodes it.
#include "Arrays.h"
#include "GameMenus.h"
#include "MenuCharMenu_InvDetails.h"
#include "MenuCharMenu_InvMain.h"
#include "MenusDesignSupport.h"
#include "gameswf_edit_text.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>

using namespace menustest;

namespace
{
class InventoryMenuTest : public MenusTest
{
protected:
	void SetUp() override
	{
		MenusTest::SetUp();
		MakeHero(m_hero);
		m_main = MenuCharMenu_InvMain::GetInstance();
		m_details = MenuCharMenu_InvDetails::GetInstance();
		ASSERT_TRUE(m_main->IsValidMenu() && m_details->IsValidMenu());
		m_movie = m_details->GetMovie();
	}
	void TearDown() override
	{
		if (m_movie)
			m_movie->PopAll();
		MenusTest::TearDown();
		// The sheet lets go of the rows of this test's hero.
		m_details->updateCategory(false);
	}

	gameswf::character* Clip(MenuBase* menu, const char* path) { return m_movie->Find(path, menu->GetCurrentMenuContext()); }
	std::string Shown(MenuBase* menu, const char* path) { return TextOf(m_movie, Clip(menu, path)); }
	static bool Enabled(gameswf::character* clip)
	{
		return clip && clip->is(gameswf::character::SPRITE) && static_cast<gameswf::sprite_instance*>(clip)->get_enabled();
	}
	//! Chooses the slot through the main sheet's "SetInvCat", as its slot buttons do (after
	//! another one, so that the choice is made afresh), and shows the details sheet.
	void OpenSlot(const char* category)
	{
		const char* other = std::strcmp(category, "torso") == 0 ? "head" : "torso";
		EXPECT_EQ(m_main->MyFSCommand("SetInvCat", other), 1);
		EXPECT_EQ(m_main->MyFSCommand("SetInvCat", category), 1);
		m_menus->PushMenu(m_details);
	}
	//! The selected entry's name and stack size, as the centre entry clip shows them.
	std::string Selection()
	{
		const MenuCharMenu_InvDetails::entry_type& e =
			m_details->GetEntries()[static_cast<size_t>(m_details->GetCentreEntry())];
		return TextOf(m_movie, e.text) + "|" + TextOf(m_movie, e.multiplier);
	}
	//! A press and a release on "btn_scroll", the finger moved by dy pixels.
	void Swipe(float dy)
	{
		gameswf::character* scroll = Clip(m_details, "btn_scroll");
		RenderFX::Event press = Event(scroll, RenderFX::EVENT_PRESS);
		press.cursor.x = 100 * 20.0f;
		press.cursor.y = 80 * 20.0f;
		m_details->OnEvent(press);
		RenderFX::Event release = Event(scroll, RenderFX::EVENT_RELEASE);
		release.cursor.x = press.cursor.x;
		release.cursor.y = press.cursor.y + dy * 20.0f;
		m_details->OnEvent(release);
	}
	void Click(const char* path)
	{
		RenderFX::Event click = Event(Clip(m_details, path), RenderFX::EVENT_CLICKED);
		m_details->OnEvent(click);
	}
	//! The additive colour of a text and the text colour of a font palette row agree.
	static void ExpectPaletteColours(gameswf::character* text, zad::s32 row)
	{
		const Structs::FontColorDef* def = Arrays::FontPalette::row(row);
		ASSERT_NE(def, nullptr) << row;
		ASSERT_NE(text, nullptr);
		const gameswf::cxform& cx = text->get_cxform();
		EXPECT_FLOAT_EQ(cx.m_[0][0], 0.0f) << row;
		EXPECT_FLOAT_EQ(cx.m_[3][0], 1.0f) << row;
		EXPECT_FLOAT_EQ(cx.m_[0][1], static_cast<float>((def->textColor >> 16) & 0xFF)) << row;
		EXPECT_FLOAT_EQ(cx.m_[1][1], static_cast<float>((def->textColor >> 8) & 0xFF)) << row;
		EXPECT_FLOAT_EQ(cx.m_[2][1], static_cast<float>(def->textColor & 0xFF)) << row;
	}
	//! Worth in gold of one unit of the hero's entry, as the character code prices it.
	int Worth(int index) { return m_hero.INV_TransmuteItem(m_hero.GetItem(index), true); }

	Character m_hero;
	MenuCharMenu_InvMain* m_main = nullptr;
	MenuCharMenu_InvDetails* m_details = nullptr;
	MenuFX* m_movie = nullptr;
};
} // namespace

TEST_F(InventoryMenuTest, SlotButtonsShowTheEquippedItemsAndEmptySlotsInPaletteRowTwo)
{
	const int sword = AddItem(m_hero, k_sword, 1, 99);
	m_hero.GetItem(sword)->AddPower(0);
	m_hero.GetItem(sword)->AddPower(1);
	m_hero.GetItem(sword)->AddPower(2);
	m_hero.EquipItemToSlot(1, sword);
	const int helm = AddItem(m_hero, k_helm, 1, 40);
	m_hero.EquipItemToSlot(8, helm);
	AddItem(m_hero, k_potion, 3, 10);
	m_hero.SetGold(1500);
	RunLevelWith(&m_hero);
	// The sheet's refresh, as its Show and its commands run it. (Shown, the movie's "onPush"
	// replays a label of the off-hand button, which puts its text back in the timeline's
	// colours.)
	m_main->updateValues();

	// Three powers colour the name from row 5 and fill three marks; no power is row 6.
	const struct
	{
		const char* button;
		const char* text;
		zad::s32 row;
		int fill;
	} cases[] = {{"btn_main_hand", "Sword", 5, 3}, {"btn_head", "Helm", 6, 0},	{"btn_torso", "Empty", 2, 0},
				 {"btn_off_hand", "Empty", 2, 0},  {"btn_ring1", "Empty", 2, 0}, {"btn_ring2", "Empty", 2, 0},
				 {"btn_feet", "Empty", 2, 0},	   {"btn_hands", "Empty", 2, 0}, {"btn_waist", "Empty", 2, 0}};
	ASSERT_STREQ(Text(MenuCharMenu_InvMain::k_emptySlotText), "Empty");
	for (const auto& c : cases)
	{
		gameswf::character* button = Clip(m_main, c.button);
		ASSERT_NE(button, nullptr) << c.button;
		gameswf::character* text = m_movie->Find("text", button);
		EXPECT_EQ(TextOf(m_movie, text), c.text) << c.button;
		SCOPED_TRACE(c.button);
		ExpectPaletteColours(text, c.row);
		EXPECT_EQ(FrameOf(m_movie->Find("btfill", button)), c.fill) << c.button;
	}
	std::string gold;
	m_strings->parse(gold, "^d", 1500);
	EXPECT_EQ(Shown(m_main, "player_gold.value"), gold);
	EXPECT_EQ(Shown(m_main, "btn_potions.text"), "Potions: 3");
	m_menus->PushMenu(m_main);
	EXPECT_EQ(Shown(m_main, "btn_main_hand.text"), "Sword");
	EXPECT_EQ(Shown(m_main, "btn_torso.text"), "Empty");
}

TEST_F(InventoryMenuTest, AutoEquippingRefreshesBothSheetsOnlyWhenTheGenericCommandTakesIt)
{
	AddItem(m_hero, k_sword, 1, 50);
	const int better = AddItem(m_hero, k_sword, 1, 90);
	RunLevelWith(&m_hero);
	OpenSlot("main_hand");
	m_menus->PushMenu(m_main);
	EXPECT_EQ(Shown(m_main, "btn_main_hand.text"), "Empty");
	// An empty argument is not taken: nothing is equipped or refreshed.
	EXPECT_EQ(m_main->MyFSCommand("AutoEquipSlot", ""), 0);
	EXPECT_EQ(m_hero.GetEquippedItem(1), nullptr);
	EXPECT_EQ(m_main->MyFSCommand("AutoEquipSlot", "ALL"), 1);
	EXPECT_TRUE(m_hero.IsItemEquippedInSlot(better, 1));
	EXPECT_EQ(Shown(m_main, "btn_main_hand.text"), "Sword");
	// The details sheet selects the row of the equipped sword.
	EXPECT_EQ(m_details->GetCurrentRow(), 1);
	m_level.reset();
	EXPECT_EQ(m_main->MyFSCommand("AutoEquipSlot", "1"), 0) << "no player";
}

TEST_F(InventoryMenuTest, EntriesAreOrderedByTheNumbersEndingTheirNames)
{
	const std::vector<MenuCharMenu_InvDetails::entry_type>& entries = m_details->GetEntries();
	ASSERT_EQ(entries.size(), 6u);
	for (size_t i = 0; i < entries.size(); ++i)
	{
		char name[16];
		std::snprintf(name, sizeof(name), "entry%02d", static_cast<int>(i));
		EXPECT_EQ(entries[i].clip->get_name(), name);
		EXPECT_NE(entries[i].text, nullptr);
		EXPECT_NE(entries[i].multiplier, nullptr);
		EXPECT_NE(entries[i].newItem, nullptr);
	}
	// Four shown rows: once the list is laid out, the third entry shows the selection.
	RunLevelWith(&m_hero);
	OpenSlot("torso");
	EXPECT_EQ(m_details->GetCentreEntry(), 2);
}

TEST_F(InventoryMenuTest, SlotArrowsWrapRoundTheNineSlots)
{
	const char* const k_slotPictures[] = {"Torso", "MainHand", "OffHand", "Feet", "Hands",
										  "Ring1", "Ring2", "Waist", "Head"};
	RunLevelWith(&m_hero);
	OpenSlot("torso");
	gameswf::character* current = Clip(m_details, "current.btimg");
	const int torso = LabelFrame(current, "Torso");
	ASSERT_GE(torso, 0);
	const struct
	{
		const char* command;
		int slot;
	} steps[] = {{"PrevItemCat", 8}, {"NextItemCat", 0}, {"NextItemCat", 1}, {"PrevItemCat", 0},
				 {"PrevItemCat", 8}, {"PrevItemCat", 7}, {"NextItemCat", 8}, {"NextItemCat", 0}};
	for (const auto& s : steps)
	{
		EXPECT_EQ(m_details->MyFSCommand(s.command, ""), 1);
		EXPECT_EQ(m_details->GetCurrentSlot(), s.slot) << s.command;
		EXPECT_EQ(Root(m_movie, "inventory_currentslot"), std::to_string(s.slot));
		EXPECT_EQ(Shown(m_details, "category_title.text"), Text(8508 + s.slot));
		EXPECT_EQ(FrameOf(current), torso + s.slot);
		// The frame is the slot's own picture, one frame per slot from the torso's.
		EXPECT_EQ(LabelFrame(current, k_slotPictures[s.slot]), torso + s.slot);
		EXPECT_EQ(FrameOf(Clip(m_details, "btn_left.btimg")), torso + (s.slot + 8) % 9);
		EXPECT_EQ(FrameOf(Clip(m_details, "btn_right.btimg")), torso + (s.slot + 1) % 9);
	}
	// Any other name chooses the torso.
	EXPECT_EQ(MenuCharMenu_InvDetails::SlotOfCategory("ring2"), 6);
	EXPECT_EQ(MenuCharMenu_InvDetails::SlotOfCategory("Ring2"), 0);
	EXPECT_EQ(MenuCharMenu_InvDetails::SlotOfCategory(nullptr), 0);
}

TEST_F(InventoryMenuTest, ChoosingASlotSelectsTheItemWornThereElseTheFirstRow)
{
	AddItem(m_hero, k_ring, 1, 10);
	AddItem(m_hero, k_ring, 1, 20);
	const int worn = AddItem(m_hero, k_ring, 1, 30);
	m_hero.EquipItemToSlot(6, worn);
	RunLevelWith(&m_hero);
	OpenSlot("ring2");
	ASSERT_EQ(m_details->GetItems().size(), 3u);
	EXPECT_EQ(m_details->GetCurrentRow(), 2);
	OpenSlot("ring1");
	EXPECT_EQ(m_details->GetCurrentRow(), 0) << "the ring is worn in the other ring slot";
}

TEST_F(InventoryMenuTest, ARingWornInTheOtherSlotCanNeitherBeEquippedNorTransmuted)
{
	const int worn = AddItem(m_hero, k_ring, 1, 30);
	m_hero.EquipItemToSlot(5, worn);
	RunLevelWith(&m_hero);
	OpenSlot("ring2");
	ASSERT_EQ(m_details->GetItems().size(), 1u);
	const MenuCharMenu_InvDetails::entry_type& centre =
		m_details->GetEntries()[static_cast<size_t>(m_details->GetCentreEntry())];
	EXPECT_EQ(FrameOf(centre.clip), LabelFrame(centre.clip, "deactivated"));
	EXPECT_EQ(Shown(m_details, "btn_equip.text"), Text(MenuCharMenu_InvDetails::k_labelEquipped));
	EXPECT_FALSE(Enabled(Clip(m_details, "btn_equip")));
	EXPECT_FALSE(Enabled(Clip(m_details, "btn_GAMEPLAYMENUS_TRANSMUTE1")));
	EXPECT_EQ(Shown(m_details, "equipped item name.text"), "") << "nothing is worn in the second ring slot";

	// The movie's button is off; the command still refuses and logs why.
	rulestest::LogLines log;
	EXPECT_EQ(m_details->MyFSCommand("TransmuteItem", ""), 0);
	EXPECT_EQ(log.count("TransmuteItem refused: the item is equipped"), 1);
	EXPECT_EQ(m_hero.GetNumItems(), 1);
	EXPECT_TRUE(m_hero.IsItemEquippedInSlot(worn, 5));
	EXPECT_EQ(m_hero.GetGold(), 0);
}

TEST_F(InventoryMenuTest, EquipAndTransmuteStepByStep)
{
	const int first = AddItem(m_hero, k_sword, 1, 99);
	const int stack = AddItem(m_hero, k_sword, 2, 50);
	const int axe = AddItem(m_hero, k_greatAxe, 1, 300);
	AddItem(m_hero, k_gem, 1, 5);
	const int firstWorth = Worth(first);
	const int stackWorth = Worth(stack);
	const int axeWorth = Worth(axe);
	ASSERT_TRUE(firstWorth > 0 && stackWorth > 0 && axeWorth > 0);
	RunLevelWith(&m_hero);
	OpenSlot("main_hand");
	ASSERT_EQ(m_details->GetItems().size(), 3u);
	EXPECT_EQ(Selection(), "Sword|");
	EXPECT_EQ(Shown(m_details, "btn_equip.text"), Text(MenuCharMenu_InvDetails::k_labelEquip));
	EXPECT_EQ(Shown(m_details, "btn_GAMEPLAYMENUS_TRANSMUTE1.value"), std::to_string(firstWorth));
	gameswf::as_value worth;
	ASSERT_TRUE(Clip(m_details, "btn_GAMEPLAYMENUS_TRANSMUTE1.value")->get_member(gameswf::tu_stringi("value"), &worth));
	EXPECT_EQ(worth.to_number(), firstWorth);

	// Equip the first sword: its entry shows it worn, and the sheet compares it with itself.
	EXPECT_EQ(m_details->MyFSCommand("EquipItem", ""), 1);
	EXPECT_TRUE(m_hero.IsItemEquippedInSlot(first, 1));
	EXPECT_EQ(Shown(m_details, "btn_equip.text"), Text(MenuCharMenu_InvDetails::k_labelEquipped));
	EXPECT_TRUE(Enabled(Clip(m_details, "btn_equip")));
	EXPECT_FALSE(Enabled(Clip(m_details, "btn_GAMEPLAYMENUS_TRANSMUTE1")));
	EXPECT_EQ(Shown(m_details, "equipped item name.text"), "Sword");
	// The viewed sword is no longer new; the others still are.
	EXPECT_EQ(DecodeSave(m_hero), "gold 0\n1 0 1 99 0 0\n-1 0 2 50 1 0\n-1 4 1 300 1 0\n-1 2 1 5 1 0\nend 0\n");

	// One row on: the stack of two; transmute it one unit at a time.
	Click("btn_NextEntry");
	EXPECT_EQ(m_details->GetCurrentRow(), 1);
	EXPECT_EQ(Selection(), "Sword|2");
	EXPECT_TRUE(Enabled(Clip(m_details, "btn_GAMEPLAYMENUS_TRANSMUTE1")));
	EXPECT_EQ(m_details->MyFSCommand("TransmuteItem", ""), 1);
	EXPECT_EQ(m_hero.GetGold(), stackWorth);
	EXPECT_EQ(Selection(), "Sword|");
	std::string gold;
	m_strings->parse(gold, "^d", stackWorth);
	EXPECT_EQ(Shown(m_details, "player_gold.value"), gold);

	// The axe is too heavy for the hero: locked, but it can be sold for gold.
	Click("btn_NextEntry");
	EXPECT_EQ(Selection(), "Great axe|");
	const MenuCharMenu_InvDetails::entry_type& centre =
		m_details->GetEntries()[static_cast<size_t>(m_details->GetCentreEntry())];
	EXPECT_EQ(FrameOf(centre.clip), LabelFrame(centre.clip, "locked"));
	EXPECT_EQ(Shown(m_details, "btn_equip.text"), Text(MenuCharMenu_InvDetails::k_labelLocked));
	EXPECT_FALSE(Enabled(Clip(m_details, "btn_equip")));
	// Transmuting the last unit of the last row leaves the selection on the new last row.
	EXPECT_EQ(m_details->MyFSCommand("TransmuteItem", ""), 1);
	EXPECT_EQ(m_hero.GetGold(), stackWorth + axeWorth);
	ASSERT_EQ(m_details->GetItems().size(), 2u);
	EXPECT_EQ(m_details->GetCurrentRow(), 1);
	EXPECT_EQ(Selection(), "Sword|");
	const std::string gold2 = "gold " + std::to_string(stackWorth + axeWorth) + "\n";
	EXPECT_EQ(DecodeSave(m_hero), gold2 + "1 0 1 99 0 0\n-1 0 1 50 0 0\n-1 2 1 5 1 0\nend 0\n");

	// Equipping on a worn sword takes it off; it joins the like sword's stack.
	Click("btn_PrevEntry");
	EXPECT_EQ(m_details->MyFSCommand("EquipItem", ""), 1);
	EXPECT_EQ(m_hero.GetEquippedItem(1), nullptr);
	EXPECT_EQ(Shown(m_details, "equipped item name.text"), "");
	EXPECT_EQ(Shown(m_details, "btn_equip.text"), Text(MenuCharMenu_InvDetails::k_labelEquip));
	EXPECT_EQ(DecodeSave(m_hero), gold2 + "-1 0 2 50 0 0\n-1 2 1 5 1 0\nend 0\n");
}

TEST_F(InventoryMenuTest, SwipesLongerThanTenPixelsScrollOneRow)
{
	for (int value : {10, 20, 30, 40})
		AddItem(m_hero, k_ring, 1, value);
	RunLevelWith(&m_hero);
	OpenSlot("ring1");
	ASSERT_EQ(m_details->GetItems().size(), 4u);
	const struct
	{
		float dy;
		int row;
	} swipes[] = {{-11, 1}, {-11, 2}, {10, 2}, {-10, 2}, {11, 1}, {40, 0}, {11, 0}, {-200, 1}};
	for (const auto& s : swipes)
	{
		Swipe(s.dy);
		EXPECT_EQ(m_details->GetCurrentRow(), s.row) << s.dy;
	}
}

TEST_F(InventoryMenuTest, AListLongerThanItsRowsScrollsWithBothHalvesSlidingPastTheCentre)
{
	// Five rings told apart by their stack sizes 2..6: one more than the four rows shown.
	for (int qty = 2; qty <= 6; ++qty)
		AddItem(m_hero, k_ring, qty, 10 * qty);
	RunLevelWith(&m_hero);
	OpenSlot("ring1");
	ASSERT_EQ(m_details->GetItems().size(), 5u);
	gameswf::character* upper = Clip(m_details, "list.list_upper");
	gameswf::character* lower = Clip(m_details, "list.list_lower");
	ASSERT_TRUE(upper && lower);
	// The list's picture: the stack size each shown place of the list holds, top to bottom;
	// the first place is the one above the centre. At rest there are four places, one row
	// apart; an entry under the centre one shows the same row, the centre is drawn over it.
	auto picture = [&]() {
		std::map<float, std::string> places;
		const std::vector<MenuCharMenu_InvDetails::entry_type>& entries = m_details->GetEntries();
		const size_t centre = static_cast<size_t>(m_details->GetCentreEntry());
		// The centre entry last, as it is drawn over the entries under it.
		std::vector<size_t> order;
		for (size_t i = 0; i < entries.size(); ++i)
			if (i != centre)
				order.push_back(i);
		order.push_back(centre);
		for (size_t e : order)
		{
			if (!entries[e].clip->get_visible())
				continue;
			const float y = GameSWFUtils::GetAbsolutePosition(entries[e].clip).m_y / 20.0f;
			places[y] = TextOf(m_movie, entries[e].multiplier);
		}
		std::string out;
		for (const auto& p : places)
			out += std::to_string(static_cast<int>(p.first)) + ":" + p.second + " ";
		return out;
	};
	auto settle = [&]() {
		for (int frame = 0; frame < 10; ++frame)
			m_movie->Update(40);
	};
	// Whatever an earlier scroll left playing comes to rest.
	settle();
	const std::string atRest = picture();
	// Row 0: nothing above it, three rows below; only the forward button shows.
	EXPECT_EQ(m_details->GetCurrentRow(), 0);
	EXPECT_EQ(Selection(), "Ring|2");
	EXPECT_FALSE(Clip(m_details, "btn_PrevEntry")->get_visible());
	EXPECT_TRUE(Clip(m_details, "btn_NextEntry")->get_visible());
	std::vector<int> places;
	for (const MenuCharMenu_InvDetails::entry_type& e : m_details->GetEntries())
		places.push_back(static_cast<int>(GameSWFUtils::GetAbsolutePosition(e.clip).m_y / 20.0f));
	ASSERT_EQ(places.size(), 6u);
	// entry01 and entry03 lie under the centre entry02; the others one row apart around it.
	const int pitch = places[2] - places[0];
	ASSERT_GT(pitch, 20);
	EXPECT_EQ(places[1], places[2]);
	EXPECT_EQ(places[3], places[2]);
	EXPECT_EQ(places[4] - places[2], pitch);
	EXPECT_EQ(places[5] - places[4], pitch);
	auto at = [&](int offset) { return std::to_string(places[2] + offset * pitch) + ":"; };

	const struct
	{
		const char* button;
		int row;
		const char* label;
		const char* shown; // stack sizes at the places above, at, and two below the centre
		bool prev, next;
	} steps[] = {{"btn_NextEntry", 1, "scroll_up", "2 3 4 5", true, true},
				 {"btn_NextEntry", 2, "scroll_up", "3 4 5 6", true, true},
				 {"btn_NextEntry", 3, "scroll_up", "4 5 6 -", true, true},
				 {"btn_NextEntry", 4, "scroll_up", "5 6 - -", true, false},
				 {"btn_PrevEntry", 3, "scroll_down", "4 5 6 -", true, true},
				 {"btn_PrevEntry", 2, "scroll_down", "3 4 5 6", true, true}};
	for (const auto& step : steps)
	{
		SCOPED_TRACE(std::string(step.button) + " to row " + std::to_string(step.row));
		Click(step.button);
		ASSERT_EQ(m_details->GetCurrentRow(), step.row);
		// Both halves play the scroll from its first frame and start one row away from rest.
		for (gameswf::character* half : {upper, lower})
		{
			EXPECT_EQ(FrameOf(half), LabelFrame(half, step.label));
			EXPECT_EQ(static_cast<gameswf::sprite_instance*>(half)->get_play_state(), gameswf::sprite_instance::PLAY);
		}
		const int away = std::strcmp(step.label, "scroll_up") == 0 ? 1 : -1;
		const float upperY = GameSWFUtils::GetAbsolutePosition(m_details->GetEntries()[0].clip).m_y / 20.0f;
		EXPECT_EQ(static_cast<int>(upperY), places[0] + away * pitch);
		settle();
		for (gameswf::character* half : {upper, lower})
			EXPECT_EQ(static_cast<gameswf::sprite_instance*>(half)->get_play_state(), gameswf::sprite_instance::STOP);
		std::string expected;
		std::istringstream sizes(step.shown);
		std::string size;
		for (int offset = -1; sizes >> size; ++offset)
			if (size != "-")
				expected += at(offset) + size + " ";
		EXPECT_EQ(picture(), expected);
		EXPECT_EQ(Clip(m_details, "btn_PrevEntry")->get_visible(), step.prev);
		EXPECT_EQ(Clip(m_details, "btn_NextEntry")->get_visible(), step.next);
	}
	EXPECT_EQ(atRest, at(0) + "2 " + at(1) + "3 " + at(2) + "4 ");
}

TEST_F(InventoryMenuTest, AnEmptySlotHidesTheEquipButtonAndRefusesBothCommands)
{
	AddItem(m_hero, k_sword, 1, 99);
	RunLevelWith(&m_hero);
	OpenSlot("feet");
	EXPECT_TRUE(m_details->GetItems().empty());
	EXPECT_EQ(m_details->GetCurrentRow(), -1);
	for (const MenuCharMenu_InvDetails::entry_type& e : m_details->GetEntries())
		EXPECT_FALSE(e.clip->get_visible());
	EXPECT_FALSE(Clip(m_details, "btn_equip")->get_visible());
	EXPECT_FALSE(Enabled(Clip(m_details, "btn_GAMEPLAYMENUS_TRANSMUTE1")));
	EXPECT_EQ(m_details->MyFSCommand("EquipItem", ""), 0);
	EXPECT_EQ(m_details->MyFSCommand("TransmuteItem", ""), 0);
	EXPECT_EQ(m_hero.GetNumItems(), 1);
	EXPECT_EQ(m_hero.GetGold(), 0);
}

TEST_F(InventoryMenuTest, WithoutAPlayerTheCommandsChangeNothingButTheTitleFollows)
{
	RunLevelWith(&m_hero);
	OpenSlot("torso");
	m_level.reset();
	EXPECT_EQ(m_details->MyFSCommand("NextItemCat", ""), 1);
	EXPECT_EQ(Shown(m_details, "category_title.text"), Text(8508 + 1));
	EXPECT_TRUE(m_details->GetItems().empty());
	EXPECT_EQ(m_details->MyFSCommand("EquipItem", ""), 0);
	EXPECT_EQ(m_details->MyFSCommand("TransmuteItem", ""), 0);
	EXPECT_EQ(m_details->MyFSCommand("AutoEquipSlot", "ALL"), 0);
}

TEST_F(InventoryMenuTest, OtherEntriesMarkNewItemsAndTheCentreOneClearsTheMark)
{
	for (int value : {10, 20, 30})
		AddItem(m_hero, k_ring, 1, value);
	RunLevelWith(&m_hero);
	OpenSlot("ring1");
	const std::vector<MenuCharMenu_InvDetails::entry_type>& entries = m_details->GetEntries();
	// Selection 0: entries 1 to 3 show row 0, entry 4 row 1, entry 5 row 2.
	EXPECT_EQ(m_hero.GetItem(0)->m_isNew, 0);
	EXPECT_EQ(m_hero.GetItem(1)->m_isNew, 1);
	EXPECT_TRUE(entries[4].newItem->get_visible());
	EXPECT_TRUE(entries[5].newItem->get_visible());
	// Selection 1: entry 0 shows row 0, entries 1 to 3 row 1, entry 4 row 2.
	Click("btn_NextEntry");
	EXPECT_EQ(m_hero.GetItem(1)->m_isNew, 0);
	EXPECT_FALSE(entries[0].newItem->get_visible()) << "row 0 was viewed";
	EXPECT_TRUE(entries[4].newItem->get_visible()) << "row 2 was not";
	EXPECT_FALSE(entries[5].clip->get_visible());
}

TEST_F(InventoryMenuTest, TutorialShowsItsSixPagesOnce)
{
	RunLevelWith(&m_hero);
	m_rules.tutorial[MenuCharMenu_InvDetails::k_tutorialFlag] = true;
	OpenSlot("torso");
	EXPECT_FALSE(m_rules.tutorial[MenuCharMenu_InvDetails::k_tutorialFlag]);
	const MenuTutorial& tutorial = m_details->GetTutorial();
	for (int page = 0; page < MenuCharMenu_InvDetails::k_tutorialPages; ++page)
	{
		ASSERT_TRUE(tutorial.IsShown()) << page;
		EXPECT_EQ(FrameOf(tutorial.GetClip()), page);
		EXPECT_EQ(TextOf(m_movie, tutorial.GetText()), Text(MenuCharMenu_InvDetails::k_tutorialText + page));
		RenderFX::Event click = Event(tutorial.GetNextButton(), RenderFX::EVENT_CLICKED);
		m_details->OnEvent(click);
	}
	EXPECT_FALSE(tutorial.IsShown());
	m_movie->PopAll();
	m_menus->PushMenu(m_details);
	EXPECT_FALSE(tutorial.IsShown());
}

TEST_F(InventoryMenuTest, JapaneseDescriptionsGetTwoPixelsOfLineSpacing)
{
	RunLevelWith(&m_hero);
	const struct
	{
		int language;
		float leading;
	} cases[] = {{4, 2 * 20.0f}, {0, 0.0f}, {1, 0.0f}};
	for (const auto& c : cases)
	{
		m_rules.values["Language"] = c.language;
		m_movie->PopAll();
		OpenSlot("torso");
		for (const char* path : {"inventory item description.text", "equipped item description.text"})
		{
			gameswf::character* text = Clip(m_details, path);
			ASSERT_TRUE(text && text->is(gameswf::character::EDIT_TEXT)) << path;
			EXPECT_FLOAT_EQ(static_cast<gameswf::edit_text_character*>(text)->get_leading(), c.leading)
				<< path << " " << c.language;
		}
	}
}
