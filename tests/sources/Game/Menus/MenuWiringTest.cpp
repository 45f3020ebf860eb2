// The overlays and the drag and drop inside the menu framework: the manager's start-up scans
// the sample in-game display for its styles, its frame advances and draws them; a menu
// gathers its draggable clips and drop targets, resets them when it hides, hands them its
// events, and survives a script that rebuilds them while they handle an event.
#include "DragAndDrop.h"
#include "FlashAnimManager.h"
#include "MenuBase.h"
#include "MenuManager.h"
#include "OverlayDragTestSupport.h"
#include "TestFiles.h"
#include "gameswf_edit_text.h"

#include <cstdio>
#include <cstring>

using namespace overlaytest;

namespace
{
const char* const k_combatStyles[] = {"anim_sct_normaldamage", "anim_sct_normaldamageleft", "anim_sct_normaldamageright",
									  "anim_sct_crit",		   "anim_sct_critleft",			"anim_sct_critright",
									  "anim_sct_block",		   "anim_sct_stun",				"anim_sct_dot",
									  "anim_sct_xp",		   "anim_reward_xp",			"anim_reward_gold"};

std::string textOf(gameswf::character* clip)
{
	return clip && clip->is(gameswf::character::EDIT_TEXT) ? static_cast<gameswf::edit_text_character*>(clip)->get_text()
														   : std::string("<none>");
}

typedef SampleMenusTest ManagerWiringTest;
} // namespace

TEST_F(ManagerWiringTest, StartUpScansTheInGameDisplayForTheCombatStyles)
{
	FlashAnimManager* anims = FlashAnimManager::GetInstance();
	EXPECT_EQ(MenuManager::GetInstance()->GetMovie(2), anims->GetMovie());
	ASSERT_EQ(12, anims->GetStyleCount());
	for (const char* name : k_combatStyles)
	{
		const FlashAnimManager::SWFData* style = anims->GetStyle(anims->GetStyleIdFromName(name));
		ASSERT_NE(nullptr, style) << name;
		EXPECT_EQ(name, style->clip->get_name());
		ASSERT_TRUE(style->textClip) << name;
		EXPECT_EQ(std::string(name + 5) + "_text", style->textClip->get_name());
		EXPECT_FALSE(style->clip->get_visible()) << name;
	}
}

TEST_F(ManagerWiringTest, TheManagersFrameAdvancesAndDrawsTheOverlays)
{
	MenuManager* menus = MenuManager::GetInstance();
	menus->Reset();
	menus->Update(true);
	FlashAnimManager* anims = FlashAnimManager::GetInstance();
	const int style = anims->GetStyleIdFromName("anim_sct_crit");
	FlashAnimContext* c = anims->PlayFlashAnim(style, 10, 20, 0, 0);
	ASSERT_NE(nullptr, c);
	ASSERT_TRUE(c->SetText("1234"));
	Shell.Dt = 40;
	menus->Update(true);
	EXPECT_EQ(0, c->frame);
	menus->Update(true);
	EXPECT_EQ(1, c->frame);
	// Drawn while no main menu is stacked: the style's text takes the slot's.
	gameswf::character* text = anims->GetStyle(style)->textClip.get_ptr();
	menus->Draw(true);
	EXPECT_EQ("1234", textOf(text));
	// With a main menu stacked, the in-game display and its overlays are not drawn.
	ASSERT_TRUE(c->SetText("77"));
	menus->PushMenu("menu_MainMenu");
	menus->Draw(true);
	EXPECT_EQ("1234", textOf(text));
	anims->StopFlashAnim(0);
	menus->Reset();
}

TEST_F(ManagerWiringTest, TheSkillSheetGathersItsDragableAndDropClips)
{
	MenuBase* sheet = MenuManager::GetInstance()->GetMenuByName("menu_SkillTreeSheet");
	ASSERT_NE(nullptr, sheet);
	DragAndDrop* dnd = sheet->GetDragAndDrop();
	ASSERT_NE(nullptr, dnd);
	EXPECT_EQ(15, dnd->GetDragableCount());
	EXPECT_EQ(3, dnd->GetDropableCount());
	ASSERT_NE(nullptr, dnd->GetDragable("btn_skill01_dragable"));
	EXPECT_EQ("btn_activeskill0_drop", dnd->GetDropable(0)->GetClip()->get_name());
	// Menus without such clips have none.
	EXPECT_EQ(nullptr, MenuManager::GetInstance()->GetMenuByName("menu_MainMenu")->GetDragAndDrop());

	// Hiding the menu puts a moved clip back.
	gameswf::character* skill = dnd->GetDragable("btn_skill01_dragable")->GetClip();
	const gameswf::matrix start = skill->get_matrix();
	sheet->GetMovie()->SetPosition(skill, 300, 200);
	sheet->Show();
	sheet->Hide();
	EXPECT_TRUE(start == skill->get_matrix());

	// A filter keeps the clips it accepts; the targets stay.
	sheet->RegisterDragAndDrops([](gameswf::character* clip) {
		return std::strcmp(clip->get_name().c_str(), "btn_skill02_dragable") <= 0;
	});
	ASSERT_NE(nullptr, sheet->GetDragAndDrop());
	EXPECT_EQ(2, sheet->GetDragAndDrop()->GetDragableCount());
	EXPECT_EQ(3, sheet->GetDragAndDrop()->GetDropableCount());
	sheet->RegisterDragAndDrops(nullptr);
	EXPECT_EQ(15, sheet->GetDragAndDrop()->GetDragableCount());
}

namespace
{
// A menu on the drag-and-drop test movie whose commands rebuild its drag and drop, as a screen
// that refreshes its clips after a drop does.
class RebuildingMenu : public MenuBase
{
public:
	RebuildingMenu() : MenuBase("menu_Drag") {}
	int MyFSCommand(const char* command, const char* argument) override
	{
		Commands.push_back(std::string(command) + "(" + argument + ")");
		if (Rebuild)
			RegisterDragAndDrops(nullptr);
		return 1;
	}
	std::vector<std::string> Commands;
	bool Rebuild = false;
};

class MenuDragTest : public MovieTest
{
protected:
	void SetUp() override
	{
		MovieTest::SetUp();
		if (IsSkipped())
			return;
		ASSERT_TRUE(load(Fx, "dragdrop.swf"));
		ASSERT_TRUE(Fx.RegisterState(&Menu));
		Menu.SetValid(true);
		ASSERT_TRUE(Fx.PushMenu("menu_Drag"));
		Menu.RegisterDragAndDrops(nullptr);
	}
	void TearDown() override
	{
		Fx.PopAll();
		Menu.Unbind();
		Fx.Unload();
		MovieTest::TearDown();
	}
	void drag(float fromX, float fromY, float toX, float toY)
	{
		touch(Fx, fromX, fromY, true);
		touch(Fx, fromX + 1, fromY + 1, true);
		touch(Fx, toX, toY, true);
	}

	MenuFX Fx;
	RebuildingMenu Menu;
};
} // namespace

TEST_F(MenuDragTest, TheMenuHandsItsEventsToTheDragAndDrop)
{
	ASSERT_NE(nullptr, Menu.GetDragAndDrop());
	EXPECT_EQ(4, Menu.GetDragAndDrop()->GetDragableCount());
	EXPECT_EQ(2, Menu.GetDragAndDrop()->GetDropableCount());
	drag(40, 40, 240, 60);
	EXPECT_TRUE(Menu.GetDragAndDrop()->IsDraggingSomething());
	EXPECT_EQ(std::vector<std::string>({"DnD(btn_item_dragable:Over)", "DnD(slot_drop:OnDragNDropOver)"}),
			  Menu.Commands);
	gameswf::character* item = Fx.Find("btn_item_dragable");
	EXPECT_EQ(220 * 20, item->get_matrix().m_[0][2]);
	// Hiding the menu puts the clip back and ends the drag.
	Menu.Hide();
	EXPECT_FALSE(Menu.GetDragAndDrop()->IsDraggingSomething());
	EXPECT_EQ(20 * 20, item->get_matrix().m_[0][2]);
}

TEST_F(MenuDragTest, AScriptMayRebuildTheDragAndDropWhileItHandlesAnEvent)
{
	drag(40, 40, 240, 60);
	DragAndDrop* before = Menu.GetDragAndDrop();
	Menu.Rebuild = true;
	// Dropped on the target: the clips' functions send commands that ask for a rebuild in the
	// middle of the drop test; it happens once the drop is done and the clip is back.
	Menu.Commands.clear();
	touch(Fx, 240, 60, false);
	EXPECT_EQ(std::vector<std::string>({"DnD(btn_item_dragable:Dropped)", "DnD(slot_drop:OnDragNDropSucceed)",
										"DnD(btn_item_dragable:Failed)"}),
			  Menu.Commands);
	ASSERT_NE(nullptr, Menu.GetDragAndDrop());
	EXPECT_NE(before, Menu.GetDragAndDrop());
	EXPECT_EQ(4, Menu.GetDragAndDrop()->GetDragableCount());
	gameswf::character* item = Fx.Find("btn_item_dragable");
	EXPECT_EQ(20 * 20, item->get_matrix().m_[0][2]);
	Menu.Rebuild = false;
	// The new one works, and puts the clip back where it was registered.
	Menu.Commands.clear();
	drag(40, 40, 240, 190);
	EXPECT_EQ(std::vector<std::string>({"DnD(btn_item_dragable:Over)", "DnD(plain_drop:Over)"}), Menu.Commands);
	Menu.GetDragAndDrop()->ResetPositions();
	EXPECT_EQ(20 * 20, item->get_matrix().m_[0][2]);
	EXPECT_EQ(20 * 20, item->get_matrix().m_[1][2]);
}

TEST(ManagerStartupFailure, AMovieThatDoesNotLoadIsNamedWithTheReadersFirstWordOnIt)
{
	// The kit's last line only says the movie did not load; the cause is its first.
	const struct
	{
		const char* file;
		bool keepSize;
		const char* failure;
	} cases[] = {
		{"menus/ZRMenus_JP.swf", false,
		 "menus/ZRMenus_JP.swf: the movie is damaged and does not load (movie: 0 bytes is too short for a header)"},
		{"menus/ZRMenus_JP.swf", true,
		 "menus/ZRMenus_JP.swf: the movie is damaged and does not load (movie: not an SWF file (no FWS or CWS header))"},
		{"menus/ZRHUD_JP.swf", true,
		 "menus/ZRHUD_JP.swf: the movie is damaged and does not load (movie: not an SWF file (no FWS or CWS header))"},
	};
	char savedAppPath[sizeof(g_appPath)];
	std::memcpy(savedAppPath, g_appPath, sizeof(g_appPath));
	for (const auto& c : cases)
	{
		SCOPED_TRACE(std::string(c.file) + (c.keepSize ? " zeroed" : " emptied"));
		zadtest::TempDir dir;
		ASSERT_EQ(0, zadtest::runCommand("mkdir -p '" + dir.file("data") + "' && cp -r '" + ZAD_DESIGNDATA_FIXTURE +
										 "/menus' '" + dir.file("data") + "/'"));
		const std::string movie = dir.file("data/" + std::string(c.file));
		const size_t size = zadtest::readWholeFile(movie).size();
		ASSERT_GT(size, 0u);
		ASSERT_TRUE(zadtest::writeWholeFile(movie, std::vector<unsigned char>(c.keepSize ? size : 0, 0)));
		std::snprintf(g_appPath, sizeof(g_appPath), "%s/", dir.path().c_str());
		TestShell shell;
		FileSystemIPhone files;
		shell.files = &files;
		MenuManager* menus = MenuManager::GetInstance();
		for (int step = 0; step < 40 && !menus->Init(); ++step)
		{
		}
		EXPECT_EQ(c.failure, menus->GetStartupFailure());
		MenuManager::DestroyInstance();
	}
	std::memcpy(g_appPath, savedAppPath, sizeof(g_appPath));
}
