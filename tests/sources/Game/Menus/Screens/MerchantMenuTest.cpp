// The merchant screen in the real menu manager on the sample movies: a player and a merchant
// character with items of the fixture's shop rows, the lists driven by the events the movie
// gives them (clicks on the category arrows, presses on the transaction button), and every
// transaction checked in the rows shown, both inventories, the gold text and the player's save
// section as Python's struct decodes it.
#include "GameMenus.h"
#include "MenuCharMenu_FaerySheet.h"
#include "MenuMerchant.h"
#include "MenusDesignSupport.h"
#include "MerchantTrade.h"

using namespace menustest;

namespace
{
// Each test gets a hero as player, a merchant character that only has its kind set, and a running
// level with the hero. The frame and both lists are process-wide singletons bound to the sample
// movie; m_movie is the buy list's movie, which the helpers search under each list's own menu
// context.
class MerchantMenuTest : public MenusTest
{
protected:
	void SetUp() override
	{
		MenusTest::SetUp();
		MakeHero(m_player);
		m_merchant.SetKind(Character::k_kindMerchant);
		RunLevelWith(&m_player);
		m_frame = MenuMerchant::GetInstance();
		m_buy = MenuMerchant_Buy::GetInstance();
		m_sell = MenuMerchant_Sell::GetInstance();
		ASSERT_TRUE(m_frame->IsValidMenu() && m_buy->IsValidMenu() && m_sell->IsValidMenu());
		m_movie = m_buy->GetMovie();
	}
	// Pops every state of the frame's movie so the next test starts with nothing pushed. It also
	// clears both lists' participants, because the characters are members of this fixture while
	// the singleton lists outlive it.
	void TearDown() override
	{
		if (MenuFX* movie = m_frame->GetMovie())
			movie->PopAll();
		// The lists forget the characters of this test.
		m_buy->SetParticipants(nullptr, nullptr, 1.0f);
		m_sell->SetParticipants(nullptr, nullptr, 1.0f);
		MenusTest::TearDown();
	}

	//! Opens the window (factors 1.5 to buy, 0.25 to sell), shows the frame and the list.
	void Open(MenuMerchant_Inv* list)
	{
		// The frame is pushed before the list, so the category reset that the frame's push
		// performs is already done when the list shows: 9 for buying, 1 for selling.
		m_frame->OpenWindow(&m_player, &m_merchant, 1.5f, 0.25f);
		m_menus->PushMenu(m_frame);
		m_menus->PushMenu(list);
	}
	//! Steps the list's category with the arrows until it shows c.
	void ShowCategory(MenuMerchant_Inv* list, zad::s32 c)
	{
		// Clicks the right arrow until the category matches, at most ten times. Categories wrap
		// from 9 to 0, so any category from 0 to 9 is reached within that bound, and the assertion
		// catches one that never comes.
		gameswf::character* right = m_movie->Find("btn_right", list->GetCurrentMenuContext());
		for (int i = 0; i < 10 && list->GetCategory() != c; ++i)
		{
			RenderFX::Event click = Event(right, RenderFX::EVENT_CLICKED);
			list->OnEvent(click);
		}
		ASSERT_EQ(list->GetCategory(), c);
	}
	//! A press on the transaction button.
	void PressTransaction(MenuMerchant_Inv* list)
	{
		// The transaction runs on a press event, while the arrows and scroll buttons take clicks.
		RenderFX::Event press = Event(m_movie->Find("btn_transaction", list->GetCurrentMenuContext()), RenderFX::EVENT_PRESS);
		list->OnEvent(press);
	}
	std::string Shown(MenuMerchant_Inv* list, const char* path)
	{
		return TextOf(m_movie, m_movie->Find(path, list->GetCurrentMenuContext()));
	}
	bool TransactionEnabled(MenuMerchant_Inv* list)
	{
		gameswf::character* b = m_movie->Find("btn_transaction", list->GetCurrentMenuContext());
		// False when the button is missing or is not a sprite, so a missing button reads as
		// disabled.
		return b && b->is(gameswf::character::SPRITE) && static_cast<gameswf::sprite_instance*>(b)->get_enabled();
	}
	//! The selection row's text and quantity.
	std::string SelectionRow(MenuMerchant_Inv* list)
	{
		// The centre row holds the selection. Its text and quantity are joined with a bar, and an
		// empty quantity, as for a single item, leaves nothing after the bar.
		const MenuMerchant_Inv::Row& r = list->GetRows()[static_cast<size_t>(list->GetCentreRow())];
		return TextOf(m_movie, r.text) + "|" + TextOf(m_movie, r.multiplier);
	}
	bool ConfirmBoxPushed() const
	{
		MenuFX* movie = m_frame->GetMovie();
		// The confirm box counts as pushed when the frame movie's current state is named
		// menu_confirm; having no current state reads as not pushed.
		return movie->GetCurrentState() && std::string(movie->GetCurrentState()->GetName()) == "menu_confirm";
	}

	Character m_player;
	Character m_merchant;
	MenuMerchant* m_frame = nullptr;
	MenuMerchant_Buy* m_buy = nullptr;
	MenuMerchant_Sell* m_sell = nullptr;
	MenuFX* m_movie = nullptr;
};
} // namespace

TEST_F(MerchantMenuTest, ListsBindTheirRowsInTheOrderOfTheirNames)
{
	for (MenuMerchant_Inv* list : {static_cast<MenuMerchant_Inv*>(m_buy), static_cast<MenuMerchant_Inv*>(m_sell)})
	{
		ASSERT_EQ(list->GetRows().size(), 6u);
		for (size_t i = 0; i < 6; ++i)
		{
			char name[16];
			// %02d pads the index, giving entry00 to entry05 in order.
			std::snprintf(name, sizeof(name), "entry%02d", static_cast<int>(i));
			EXPECT_EQ(list->GetRows()[i].clip->get_name(), name);
			EXPECT_NE(list->GetRows()[i].text, nullptr);
			EXPECT_NE(list->GetRows()[i].multiplier, nullptr);
		}
	}
}

TEST_F(MerchantMenuTest, OpeningPushesTheMenuStateAndShowsTheCustomersGold)
{
	m_player.SetGold(1500);
	// The shell belongs to the process-wide world, so its record is cleared in order to count only
	// this opening.
	MenusWorld::Get().shell.menuStates.clear();
	m_frame->OpenWindow(&m_player, &m_merchant, 1.5f, 0.25f);
	ASSERT_EQ(MenusWorld::Get().shell.menuStates.size(), 1u);
	EXPECT_EQ(MenusWorld::Get().shell.menuStates[0], m_frame);
	std::string gold;
	m_strings->parse(gold, "^d", 1500);
	EXPECT_EQ(TextOf(m_movie, m_movie->Find("Gold.value", m_frame->GetCurrentMenuContext())), gold);
	EXPECT_FLOAT_EQ(m_buy->GetPriceFactor(), 1.5f);
	EXPECT_FLOAT_EQ(m_sell->GetPriceFactor(), 0.25f);
	EXPECT_EQ(m_buy->GetPlayerSide(), &m_player);
	EXPECT_EQ(m_sell->GetPlayerSide(), &m_player);

	// The frame resets the categories: the buy list to the valuables, the sell list to the
	// main hand; it takes the movie's touches and hides the in-game display.
	m_menus->PushMenu(m_frame);
	EXPECT_EQ(m_buy->GetCategory(), 9);
	EXPECT_EQ(m_sell->GetCategory(), 1);
	EXPECT_EQ(m_frame->GetMovie()->GetInputBehavior(), RenderFX::INPUT_HIT_WHOLE_MOVIE);
	EXPECT_TRUE(m_menus->IsListening(m_frame));
}

TEST_F(MerchantMenuTest, CategoriesStepRoundBothWaysWithTheirTitlesAndIcons)
{
	Open(m_buy);
	gameswf::character* menu = m_buy->GetCurrentMenuContext();
	gameswf::character* left = m_movie->Find("btn_left", menu);
	gameswf::character* current = m_movie->Find("current.btimg", menu);
	// The icon sprite's frames run from the Torso label in category order, so category c shows
	// frame torso + c.
	const int torso = LabelFrame(current, "Torso");
	ASSERT_GE(torso, 0);
	const struct
	{
		bool right;
		zad::s32 category;
	} steps[] = {{true, 0}, {false, 9}, {false, 8}, {true, 9}, {true, 0}, {true, 1}};
	EXPECT_EQ(m_buy->GetCategory(), 9);
	for (const auto& s : steps)
	{
		RenderFX::Event click = Event(s.right ? m_movie->Find("btn_right", menu) : left, RenderFX::EVENT_CLICKED);
		m_buy->OnEvent(click);
		EXPECT_EQ(m_buy->GetCategory(), s.category);
		EXPECT_EQ(Shown(m_buy, "category_title.text"), Text(8508 + s.category));
		EXPECT_EQ(FrameOf(current), torso + s.category);
		EXPECT_EQ(FrameOf(m_movie->Find("btn_left.btimg", menu)), torso + MerchantTrade::PrevCategory(s.category));
		EXPECT_EQ(FrameOf(m_movie->Find("btn_right.btimg", menu)), torso + MerchantTrade::NextCategory(s.category));
	}
}

TEST_F(MerchantMenuTest, BuyingFromAStackOfFiveUntilTheGoldRunsShort)
{
	const int swords = AddItem(m_merchant, k_sword, 5, 99);
	// One sword costs 99 × 1.5 = 148.5, shown as 148. 2 × 148 + 147 = 443 gold pays for two swords
	// and leaves 147, one gold short of a third.
	m_player.SetGold(2 * 148 + 147);
	Open(m_buy);
	ShowCategory(m_buy, 1);
	ASSERT_EQ(m_buy->GetItems().size(), 1u);
	EXPECT_EQ(SelectionRow(m_buy), "Sword|5");
	EXPECT_EQ(Shown(m_buy, "btn_transaction.value"), "148");
	EXPECT_EQ(Shown(m_buy, "btn_transaction.text"), "Buy");
	EXPECT_EQ(Shown(m_buy, "inventory item name.text"), "Sword");
	EXPECT_TRUE(TransactionEnabled(m_buy));

	const struct
	{
		int merchantLeft, playerHas, gold;
		const char* row;
		const char* save;
	} buys[] = {{4, 1, 295, "Sword|4", "gold 295\n-1 0 1 99 1 0\nend 0\n"},
				{3, 2, 147, "Sword|3", "gold 147\n-1 0 2 99 1 0\nend 0\n"}};
	// Each save line reads slot -1, row 0 (the sword), the quantity held, the merchant's value 99
	// rather than the price paid, the new flag 1 and 0 powers. The second buy stacks into the same
	// entry, so the player keeps one item.
	for (const auto& b : buys)
	{
		PressTransaction(m_buy);
		EXPECT_EQ(m_merchant.GetItem(swords)->GetQty(), b.merchantLeft);
		ASSERT_EQ(m_player.GetNumItems(), 1);
		EXPECT_EQ(m_player.GetItem(0)->GetQty(), b.playerHas);
		EXPECT_EQ(m_player.GetGold(), b.gold);
		EXPECT_EQ(SelectionRow(m_buy), b.row);
		std::string gold;
		m_strings->parse(gold, "^d", b.gold);
		EXPECT_EQ(TextOf(m_movie, m_movie->Find("Gold.value", m_frame->GetCurrentMenuContext())), gold);
		EXPECT_EQ(DecodeSave(m_player), b.save);
	}
	// One gold short: the button is already off, and a press still refuses with the message.
	EXPECT_FALSE(TransactionEnabled(m_buy));
	PressTransaction(m_buy);
	EXPECT_EQ(m_merchant.GetItem(swords)->GetQty(), 3);
	EXPECT_EQ(m_player.GetGold(), 147);
	EXPECT_EQ(Root(m_movie, "confirm_msg"), "GAMEPLAYMENUS_TRANSACTION_INSUFFICIENT_GOLD");
	EXPECT_EQ(Root(m_movie, "confirm_one_button"), "1");
	EXPECT_TRUE(ConfirmBoxPushed());
	EXPECT_EQ(DecodeSave(m_player), "gold 147\n-1 0 2 99 1 0\nend 0\n");
}

TEST_F(MerchantMenuTest, AFullInventoryRefusesABuyEvenWithGold)
{
	// k_fullMark entries fill the inventory, and the gold is plentiful, so only the item count can
	// refuse the buy.
	for (int i = 0; i < ItemInventory::k_fullMark; ++i)
		AddItem(m_player, k_gem, 1, 10);
	m_player.SetGold(100000);
	AddItem(m_merchant, k_helm, 1, 40);
	Open(m_buy);
	ShowCategory(m_buy, 8);
	// DoTransaction is called directly and returns the refusal code; the refusal is also shown as
	// the confirm message.
	EXPECT_EQ(m_buy->DoTransaction(), MerchantTrade::k_inventoryFull);
	EXPECT_EQ(Root(m_movie, "confirm_msg"), "GAMEPLAYMENUS_INVENTORY_FULL");
	EXPECT_EQ(m_player.GetGold(), 100000);
	EXPECT_EQ(m_player.GetNumItems(), ItemInventory::k_fullMark);
	EXPECT_EQ(m_merchant.GetNumItems(), 1);
}

TEST_F(MerchantMenuTest, RowsShowEquippedUsableAndLockedItems)
{
	// Sell list of the main hand: the equipped sword, a spare sword, and an axe the hero is
	// too weak for.
	const int worn = AddItem(m_player, k_sword, 1, 99);
	AddItem(m_player, k_sword, 2, 50);
	AddItem(m_player, k_greatAxe, 1, 300);
	// Equips the first sword into slot 1, the same number as the sell list's default category.
	m_player.EquipItemToSlot(1, worn);
	ASSERT_TRUE(m_player.IsItemEquippedInSlot(worn, 1));
	Open(m_sell);
	ASSERT_EQ(m_sell->GetCategory(), 1);
	ASSERT_EQ(m_sell->GetItems().size(), 3u);
	const std::vector<MenuMerchant_Inv::Row>& rows = m_sell->GetRows();
	// Selection 0: rows 1 to 3 show entry 0, row 4 entry 1, row 5 entry 2; row 0 is empty.
	const struct
	{
		int row;
		bool visible;
		const char* state;
		const char* text;
	} cases[] = {{0, false, nullptr, nullptr},	 {2, true, "activated", "Sword|"},
				 {4, true, "deactivated", "Sword|2"}, {5, true, "locked", "Great axe|"}};
	// A single item shows an empty quantity and the stack shows 2. The equipped entry is
	// activated, the spare deactivated, and the axe the hero is too weak for is locked.
	for (const auto& c : cases)
	{
		const MenuMerchant_Inv::Row& r = rows[static_cast<size_t>(c.row)];
		EXPECT_EQ(r.clip->get_visible(), c.visible) << c.row;
		if (!c.visible)
			continue;
		EXPECT_EQ(FrameOf(r.clip), LabelFrame(r.clip, c.state)) << c.row;
		EXPECT_EQ(TextOf(m_movie, r.text) + "|" + TextOf(m_movie, r.multiplier), c.text) << c.row;
	}
	// The equipped entry cannot be sold: the button is off and a press changes nothing.
	EXPECT_FALSE(TransactionEnabled(m_sell));
	// The price is 99 × 0.25 = 24.75, shown as 24, even though the equipped item can't be sold.
	EXPECT_EQ(Shown(m_sell, "btn_transaction.value"), "24");
	EXPECT_EQ(Shown(m_sell, "equipped item name.text"), "Sword");
	EXPECT_EQ(m_sell->DoTransaction(), MerchantTrade::k_equipped);
	EXPECT_TRUE(m_player.IsItemEquippedInSlot(worn, 1));
	EXPECT_EQ(m_player.GetGold(), 0);
	EXPECT_EQ(m_merchant.GetNumItems(), 0);
}

TEST_F(MerchantMenuTest, SellingAValuablePaysTheFactorsPrice)
{
	AddItem(m_player, k_gem, 1, 99);
	AddItem(m_player, k_potion, 3, 10);
	m_player.SetPotionCap(5);
	Open(m_sell);
	ShowCategory(m_sell, 9);
	ASSERT_EQ(m_sell->GetItems().size(), 2u);
	EXPECT_EQ(Shown(m_sell, "btn_transaction.value"), "24");
	EXPECT_EQ(Shown(m_sell, "inventory item description.text"), Text(24927));
	std::string potions;
	// The potion line is Text(24928) formatted with the 3 potions held and the cap of 5.
	m_strings->parse(potions, Text(24928), 3, 5);
	EXPECT_EQ(Shown(m_sell, "equipped item description.text"), potions);
	EXPECT_TRUE(TransactionEnabled(m_sell));
	PressTransaction(m_sell);
	// The gem sells for 99 × 0.25 = 24.75, truncated to 24. The merchant takes the gem while its
	// own gold stays 0, and the save keeps only the potions: row 1, quantity 3, value 10.
	EXPECT_EQ(m_player.GetGold(), 24);
	EXPECT_EQ(m_merchant.GetNumItems(), 1);
	EXPECT_EQ(m_merchant.GetGold(), 0);
	EXPECT_EQ(DecodeSave(m_player), "gold 24\n-1 1 3 10 1 0\nend 0\n");
}

TEST_F(MerchantMenuTest, PotionsAtTheLimitCannotBeBought)
{
	AddItem(m_merchant, k_potion, 10, 10);
	AddItem(m_player, k_potion, 2, 10);
	m_player.SetPotionCap(2);
	m_player.SetGold(1000);
	Open(m_buy);
	ASSERT_EQ(m_buy->GetCategory(), 9);
	EXPECT_FALSE(TransactionEnabled(m_buy));
	// At the potion cap, the refusal uses the same code as a full item list.
	EXPECT_EQ(m_buy->DoTransaction(), MerchantTrade::k_inventoryFull);
	EXPECT_EQ(m_player.GetNumPotions(), 2);
	EXPECT_EQ(m_player.GetGold(), 1000);
	m_player.SetPotionCap(3);
	// updateValues recomputes the list after the cap change, before the button is checked again.
	m_buy->updateValues();
	EXPECT_TRUE(TransactionEnabled(m_buy));
	EXPECT_EQ(m_buy->DoTransaction(), MerchantTrade::k_done);
	EXPECT_EQ(m_player.GetNumPotions(), 3);
	// One potion costs 10 × 1.5 = 15, so 1000 gold becomes 985.
	EXPECT_EQ(m_player.GetGold(), 985);
}

TEST_F(MerchantMenuTest, AnEmptyCategoryShowsNothingToTrade)
{
	AddItem(m_merchant, k_gem, 1, 10);
	m_player.SetGold(1000);
	Open(m_buy);
	// The only item is a gem, which sits in category 9, so category 4 has nothing to show or
	// trade.
	ShowCategory(m_buy, 4);
	EXPECT_TRUE(m_buy->GetItems().empty());
	for (const MenuMerchant_Inv::Row& r : m_buy->GetRows())
		EXPECT_FALSE(r.clip->get_visible());
	for (const char* path : {"inventory item name.text", "inventory item description.text", "equipped item name.text",
							 "equipped item description.text", "btn_transaction.value"})
		EXPECT_EQ(Shown(m_buy, path), "") << path;
	EXPECT_FALSE(TransactionEnabled(m_buy));
	EXPECT_EQ(m_buy->DoTransaction(), MerchantTrade::k_noItem);
	EXPECT_EQ(m_player.GetGold(), 1000);
}

TEST_F(MerchantMenuTest, ScrollButtonsMoveTheSelectionWithinTheList)
{
	AddItem(m_merchant, k_gem, 1, 10);
	AddItem(m_merchant, k_potion, 4, 20);
	// The values 10, 20 and 30 at the buy factor 1.5 give the prices 15, 30 and 45 used in the
	// steps below.
	AddItem(m_merchant, k_gem, 1, 30);
	m_player.SetGold(1000);
	Open(m_buy);
	ASSERT_EQ(m_buy->GetCategory(), 9);
	ASSERT_EQ(m_buy->GetItems().size(), 3u);
	gameswf::character* menu = m_buy->GetCurrentMenuContext();
	gameswf::character* back = m_movie->Find("list.btn_PrevEntry", menu);
	gameswf::character* on = m_movie->Find("list.btn_NextEntry", menu);
	const struct
	{
		gameswf::character* clicked;
		int selected;
		const char* price;
		bool backShown, onShown;
	} steps[] = {{nullptr, 0, "15", false, true}, {on, 1, "30", true, true}, {on, 2, "45", true, false},
				 {on, 2, "45", true, false},	  {back, 1, "30", true, true}, {back, 0, "15", false, true}};
	// The first step only reads the starting state. At the last entry a further click keeps
	// selection 2 with the next button hidden, and the back button is hidden at entry 0.
	for (const auto& s : steps)
	{
		if (s.clicked)
		{
			// The manager's consumed count is reset before each click and must read exactly 1
			// after it, including the click made at the end of the list.
			m_menus->m_consumed = 0;
			RenderFX::Event click = Event(s.clicked, RenderFX::EVENT_CLICKED);
			m_buy->OnEvent(click);
			EXPECT_EQ(m_menus->m_consumed, 1);
		}
		EXPECT_EQ(m_buy->GetCurrentRow(), s.selected);
		EXPECT_EQ(Shown(m_buy, "btn_transaction.value"), s.price);
		EXPECT_EQ(back->get_visible(), s.backShown) << s.selected;
		EXPECT_EQ(on->get_visible(), s.onShown) << s.selected;
	}
	// The middle rows show the selection; the row before it the previous entry.
	m_buy->NextItem();
	EXPECT_EQ(SelectionRow(m_buy), "Potion|4");
	// After moving to entry 1, row 0 shows entry 0's gem and is visible.
	EXPECT_EQ(TextOf(m_movie, m_buy->GetRows()[0].text), "Gem");
	EXPECT_TRUE(m_buy->GetRows()[0].clip->get_visible());
	m_buy->PrevItem();
	EXPECT_EQ(m_buy->GetCurrentRow(), 0);
}

TEST_F(MerchantMenuTest, EachPageSlidesTheHalvesOfItsOwnList)
{
	// Both pages live in one movie, each with a list whose halves are named alike.
	for (int value : {10, 20, 30})
	{
		AddItem(m_merchant, k_gem, 1, value);
		AddItem(m_player, k_gem, 1, value);
	}
	m_player.SetGold(1000);
	const struct
	{
		MenuMerchant_Inv* page;
		MenuMerchant_Inv* other;
	} pages[] = {{m_buy, m_sell}, {m_sell, m_buy}};
	// Each page is opened and checked in turn, and all states are then popped so the next page
	// opens from an empty stack.
	for (const auto& p : pages)
	{
		Open(p.page);
		ShowCategory(p.page, MerchantTrade::k_valuables);
		ASSERT_EQ(p.page->GetItems().size(), 3u);
		gameswf::character* menu = p.page->GetCurrentMenuContext();
		gameswf::character* other = p.other->GetCurrentMenuContext();
		const struct
		{
			const char* button;
			const char* label;
		} clicks[] = {{"list.btn_NextEntry", "scroll_up"}, {"list.btn_PrevEntry", "scroll_down"}};
		for (const auto& c : clicks)
		{
			SCOPED_TRACE(std::string(p.page->GetName()) + " " + c.button);
			for (const char* half : {"list.list_upper", "list.list_lower"})
				GameSWFUtils::GotoFrame(m_movie->Find(half, other), "idle");
			// The other page's halves were just set to idle, so finding them still idle shows that
			// the click moved only this page's halves, which Find resolves by name under each
			// page's own context.
			RenderFX::Event click = Event(m_movie->Find(c.button, menu), RenderFX::EVENT_CLICKED);
			p.page->OnEvent(click);
			for (const char* half : {"list.list_upper", "list.list_lower"})
			{
				gameswf::character* mine = m_movie->Find(half, menu);
				gameswf::character* theirs = m_movie->Find(half, other);
				ASSERT_TRUE(mine && theirs && mine != theirs) << half;
				EXPECT_EQ(FrameOf(mine), LabelFrame(mine, c.label)) << half;
				EXPECT_EQ(FrameOf(theirs), LabelFrame(theirs, "idle")) << half;
			}
		}
		m_movie->PopAll();
	}
}

TEST_F(MerchantMenuTest, ScreensBindTheMoviesOfANewMenuManager)
{
	// Destroying the manager leaves the singleton screens unbound until a new manager binds them.
	MenuManager::DestroyInstance();
	EXPECT_FALSE(m_frame->IsValidMenu());
	EXPECT_FALSE(m_buy->IsValidMenu());
	MenuManager* menus = MenuManager::GetInstance();
	// Init is repeated until it reports done, within the same 60-step bound the world uses.
	for (int step = 0; step < 60 && !menus->Init(); ++step)
	{
	}
	ASSERT_EQ(menus->GetInitStep(), MenuManager::LAST_INIT_STEP);
	// The fixture's teardown and helpers now use the new manager.
	m_menus = menus;
	// The frame and both lists bind to movie 1, and the character sheets bind to movie 0.
	MenuFX* second = menus->GetMovie(1);
	MenuFX* first = menus->GetMovie(0);
	for (MenuBase* menu : {static_cast<MenuBase*>(m_frame), static_cast<MenuBase*>(m_buy), static_cast<MenuBase*>(m_sell)})
	{
		EXPECT_TRUE(menu->IsValidMenu()) << menu->GetName();
		EXPECT_EQ(menu->GetMovie(), second) << menu->GetName();
	}
	for (MenuBase* menu : {static_cast<MenuBase*>(MenuCharMenu::GetInstance()),
						   static_cast<MenuBase*>(MenuCharMenu_FaerySheet::GetInstance())})
	{
		EXPECT_TRUE(menu->IsValidMenu()) << menu->GetName();
		EXPECT_EQ(menu->GetMovie(), first) << menu->GetName();
	}
	// The rows are the new movie's clips, and a trade runs through them.
	m_movie = second;
	ASSERT_EQ(m_buy->GetRows().size(), 6u);
	// The row clips are the new movie's clips: Find on the buy list's context returns row 2's
	// clip.
	EXPECT_EQ(second->Find("entry02", m_buy->GetCurrentMenuContext()), m_buy->GetRows()[2].clip);
	AddItem(m_merchant, k_gem, 2, 10);
	m_player.SetGold(20);
	Open(m_buy);
	EXPECT_EQ(SelectionRow(m_buy), "Gem|2");
	PressTransaction(m_buy);
	// The gem costs 10 × 1.5 = 15, so 20 gold becomes 5. One gem stays with the merchant, shown
	// with an empty quantity, and the save holds row 2, quantity 1, value 10.
	EXPECT_EQ(m_player.GetGold(), 5);
	EXPECT_EQ(SelectionRow(m_buy), "Gem|");
	EXPECT_EQ(DecodeSave(m_player), "gold 5\n-1 2 1 10 1 0\nend 0\n");
}
