// The world map and its overlay on the real second menu movie: centring through the movie's
// 2-D camera, the location of the saved level, the level states answered to the movie and
// written to the open save slot (read back with Python's struct), refused rows, the level
// states' save section ended with them, panning one to one with the finger, and the overlay's
// guard against the tap that opened it.
#include "DesignRowsTestSupport.h"
#include "GameMenus.h"
#include "GameSWFUtils.h"
#include "LevelStates.h"
#include "MenuWorldMap.h"
#include "Savegame.h"
#include "ScreensTestSupport.h"
#include "zadAllocator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>

namespace
{
using screens::World;

template <class T>
using Rows = DesignRows<T>;

// Each test gets a fresh World, the map and overlay singletons, the map movie's 2-D camera, and
// slot 1 loaded with a known saved level and written back. Later tests read that slot's file
// through decodeSave(slotPath(1)).
class WorldMapTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		world.reset(new World());
		if (!world->ok())
			GTEST_SKIP() << "no GL ES context or no menu movies";
		map = MenuWorldMap::GetInstance();
		hud = MenuWorldMapHUD::GetInstance();
		ASSERT_TRUE(map->IsValidMenu());
		ASSERT_TRUE(hud->IsValidMenu());
		// The centring commands report their result only through this camera's m_targetX and
		// m_targetY, which the tests compare.
		camera = world->menus->GetCamera(MenuWorldMap::k_movie);
		ASSERT_NE(nullptr, camera);
		SavegameManager& saves = *world->savegames;
		// The level states read from and write to the open slot, so slot 1 must be current and
		// already saved before any test shows the map.
		saves.m_currentSlot = 1;
		ASSERT_TRUE(saves.loadSavegame(1u));
		saves.m_levelName = "001_CATACOMBS_gvmerge.xml";
		ASSERT_TRUE(saves.saveSavegame());
	}
	void TearDown() override
	{
		if (world && world->ok())
		{
			// The drag and overlay tests point this at touch events on their own stack; clearing
			// it keeps a pointer to a finished test's local from outliving the test body.
			world->menus->m_currentEvent = nullptr;
			// Tests show the map, the overlay or neither, so only the visible ones are hidden.
			if (map->IsVisible())
				map->Hide();
			if (hud->IsVisible())
				hud->Hide();
		}
		world.reset();
	}
	//! The movie's answer to the last question.
	double retval() const
	{
		gameswf::as_value value;
		map->GetMovie()->GetFlashRoot()->get_member("retval", &value);
		return value.to_number();
	}

	std::unique_ptr<World> world;
	MenuWorldMap* map = nullptr;
	MenuWorldMapHUD* hud = nullptr;
	MenuFlash2DCamera* camera = nullptr;
};
} // namespace

TEST_F(WorldMapTest, CenterOnThenCenterClipTargetsTheHomePoint)
{
	map->Show();
	// CenterOn takes "x|y" as the home point; CenterClip with an empty argument then aims the
	// camera at that point, here 100 and 50.
	EXPECT_EQ(1, map->MyFSCommand("CenterOn", "100|50"));
	EXPECT_EQ(1, map->MyFSCommand("CenterClip", ""));
	EXPECT_EQ(100, camera->m_targetX);
	EXPECT_EQ(50, camera->m_targetY);
	// Not handled: no argument, no bar.
	EXPECT_EQ(0, map->MyFSCommand("CenterOn", ""));
	EXPECT_EQ(0, map->MyFSCommand("CenterOn", "100"));
	// A null argument is still handled, and the target stays at the home point.
	EXPECT_EQ(1, map->MyFSCommand("CenterClip", nullptr));
	EXPECT_EQ(100, camera->m_targetX);
}

TEST_F(WorldMapTest, CenterClipCentresTheLocationPicture)
{
	map->Show();
	map->MyFSCommand("CenterOn", "240|160");
	MenuFX* movie = map->GetMovie();
	gameswf::character* location = movie->Find("menu_WorldMapNew.btn_Village");
	gameswf::character* picture = movie->Find("building.btimg", location);
	ASSERT_NE(nullptr, picture);
	const GameSWFUtils::Rect p = GameSWFUtils::GetAbsoluteBoundingRect(picture);
	const GameSWFUtils::Rect whole = GameSWFUtils::GetAbsoluteBoundingRect(location);
	// The picture's vertical centre must differ from the whole location's, or the next checks
	// could not tell which bounds were used.
	ASSERT_NE(static_cast<int>((whole.top + whole.bottom) / 2), static_cast<int>((p.top + p.bottom) / 2));
	EXPECT_EQ(1, map->MyFSCommand("CenterClip", "menu_WorldMapNew.btn_Village"));
	// Target is home minus the picture's centre: a picture spanning 100 to 140 across gives centre
	// 120 and target 240 - 120 = 120.
	EXPECT_EQ(240 - static_cast<int>((p.left + p.right) / 2), camera->m_targetX);
	EXPECT_EQ(160 - static_cast<int>((p.top + p.bottom) / 2), camera->m_targetY);
	// A missing clip leaves the target.
	EXPECT_EQ(1, map->MyFSCommand("CenterClip", "menu_WorldMapNew.btn_Nowhere"));
	EXPECT_EQ(240 - static_cast<int>((p.left + p.right) / 2), camera->m_targetX);
}

TEST_F(WorldMapTest, TheSavedLevelInTwoLocationsGoesToTheLaterOne)
{
	// Three hand-built level rows and three locations; each level file name is copied with its
	// terminator, while length excludes it.
	Rows<Arrays::LevelList> levels(3);
	Rows<Arrays::WorldMap> locations(3);
	const char* files[] = {"001_A.xml", "002_B.xml", "003_C.xml"};
	for (zad::u32 i = 0; i < 3; ++i)
	{
		data::DataString& f = levels[i].levelFileName;
		f.length = static_cast<zad::u32>(std::strlen(files[i]));
		f.text = static_cast<char*>(GameAlloc(f.length + 1));
		std::memcpy(f.text, files[i], f.length + 1);
	}
	// Level 1 ("002_B.xml") sits in locations 0 and 1, level 2 sits twice in location 2, and level
	// 0 only in location 0.
	const int lists[3][2] = {{0, 1}, {1, 2}, {2, 2}};
	for (zad::u32 i = 0; i < 3; ++i)
	{
		locations[i].levels.allocate(2);
		locations[i].levels[0] = lists[i][0];
		locations[i].levels[1] = lists[i][1];
	}
	struct Case
	{
		const char* saved;
		double location;
	} cases[] = {{"002_B.xml", 1}, {"001_A.xml", 0}, {"003_C.xml", 2}, {"009_Z.xml", -1}};
	for (const Case& c : cases)
	{
		world->savegames->m_levelName = c.saved;
		// -1 makes the map derive the location from the saved level name; an unknown name yields
		// -1.
		map->GotoLocation(-1);
		gameswf::as_value value;
		ASSERT_TRUE(map->GetCurrentMenuContext()->get_member("WorldMapLocation", &value));
		EXPECT_EQ(c.location, value.to_number()) << c.saved;
	}
	// A non-negative index is taken as the location directly.
	map->GotoLocation(2);
	gameswf::as_value value;
	map->GetCurrentMenuContext()->get_member("WorldMapLocation", &value);
	EXPECT_EQ(2, value.to_number());
}

TEST_F(WorldMapTest, AllLevelsUnlocksLocationsButNotTheirSeenState)
{
	map->Show();
	LevelStates* states = map->GetLevelStates();
	ASSERT_NE(nullptr, states);
	ASSERT_GE(states->getMapLocCount(), 2u);
	// By the answers below, state 0 reads as locked and unseen, and state 2 as unlocked and seen.
	states->setMapLocState(0, 0);
	states->setMapLocState(1, 2);
	struct Case
	{
		bool allLevels;
		const char* command;
		const char* location;
		double answer;
	} cases[] = {
		{false, "IsMapLocLocked", "0", 1}, {true, "IsMapLocLocked", "0", 0}, {false, "IsMapLocLocked", "1", 0},
		{false, "IsMapLocSeen", "1", 1},	{true, "IsMapLocSeen", "0", 0},	   {false, "IsMapLocSeen", "0", 0},
	};
	for (const Case& c : cases)
	{
		// The option is read when each command runs, so every case sets it; AllLevels unlocks
		// location 0 but still answers it unseen.
		world->shell.options["AllLevels"] = c.allLevels;
		EXPECT_EQ(1, map->MyFSCommand(c.command, c.location));
		EXPECT_EQ(c.answer, retval()) << c.command << " " << c.location << " " << c.allLevels;
	}
	// Empty arguments are not handled.
	EXPECT_EQ(0, map->MyFSCommand("IsMapLocLocked", ""));
	EXPECT_EQ(0, map->MyFSCommand("SetMapLocSeen", nullptr));
}

TEST_F(WorldMapTest, RowsOutsideTheTablesAreRefusedWithTheAnswerZero)
{
	map->Show();
	LevelStates* states = map->GetLevelStates();
	const std::string pastLocations = std::to_string(states->getMapLocCount());
	const std::string pastLevels = std::to_string(states->getLevelCount());
	const char* commands[] = {"IsMapLocLocked", "IsMapLocSeen", "SetMapLocSeen", "IsLevelLocked"};
	for (const char* command : commands)
	{
		const bool level = std::strcmp(command, "IsLevelLocked") == 0;
		// Each command is tried with one row past its table (level count for IsLevelLocked,
		// location count otherwise), with -1 and with a non-number.
		for (const std::string& row : {level ? pastLevels : pastLocations, std::string("-1"), std::string("x")})
		{
			// retval is preset to 7 so a command that left it untouched fails instead of passing
			// on a stale 0.
			map->GetMovie()->SetMember("_root", "retval", 7);
			EXPECT_EQ(1, map->MyFSCommand(command, row.c_str())) << command << " " << row;
			EXPECT_EQ(0, retval()) << command << " " << row;
		}
	}
}

TEST_F(WorldMapTest, SetMapLocSeenWritesTheSlotFile)
{
	map->Show();
	LevelStates* states = map->GetLevelStates();
	ASSERT_GE(states->getMapLocCount(), 3u);
	// SetMapLocSeen writes the slot file itself; the test never calls saveSavegame before decoding
	// it.
	EXPECT_EQ(1, map->MyFSCommand("SetMapLocSeen", "2"));
	EXPECT_EQ(2, states->getMapLocState(2));
	const std::string decoded = screens::decodeSave(world->slotPath(1));
	EXPECT_NE(std::string::npos, decoded.find("section LVLS")) << decoded;
	EXPECT_NE(std::string::npos, decoded.find("location 2 2\n")) << decoded;

	// Shown again, the map reads the seen state back from the slot.
	map->Hide();
	map->Show();
	EXPECT_EQ(2, map->GetLevelStates()->getMapLocState(2));
	EXPECT_EQ(1, map->MyFSCommand("IsMapLocSeen", "2"));
	EXPECT_EQ(1, retval());
}

TEST_F(WorldMapTest, HideEndsTheLevelStatesSaveSection)
{
	map->Show();
	map->MyFSCommand("SetMapLocSeen", "1");
	map->Hide();
	// Hide deletes the map's level states, so the getter returns null afterwards.
	EXPECT_EQ(nullptr, map->GetLevelStates());
	// A later save no longer reaches the deleted states, and keeps what they last wrote.
	ASSERT_TRUE(world->savegames->saveSavegame());
	const std::string decoded = screens::decodeSave(world->slotPath(1));
	EXPECT_NE(std::string::npos, decoded.find("location 1 2\n")) << decoded;
	// The section is free for the next owner.
	LevelStates other;
	other.load(world->savegames->getSlotFile());
	EXPECT_EQ(2, other.getMapLocState(1));
	// The section is handed back before the local states are destroyed.
	world->savegames->getSlotFile()->unload("LVLS", &other);
}

TEST_F(WorldMapTest, ADragMovesTheMapWithTheFingerAtOnce)
{
	map->Show();
	// Offset and target start equal, so the check can show both move by the same amount.
	camera->m_offsetX = 10;
	camera->m_offsetY = 20;
	camera->m_targetX = 10;
	camera->m_targetY = 20;
	RenderFX::Event event;
	event.character = map->GetCurrentMenuContext();
	const EvTouchScreenPress press(100, 100, 0, true);
	// OnEvent reads the touch coordinates from m_currentEvent; the RenderFX event only carries the
	// type and character.
	world->menus->m_currentEvent = &press;
	event.type = RenderFX::EVENT_PRESS;
	map->OnEvent(event);
	const EvTouchScreenMove move(130, 100, 0);
	world->menus->m_currentEvent = &move;
	event.type = RenderFX::EVENT_DRAG;
	map->OnEvent(event);
	world->menus->m_currentEvent = nullptr;
	// A 30-pixel move across (100 to 130) shifts offset and target at once from 10 to 40; y is
	// unchanged because the finger did not move down.
	EXPECT_EQ(40, camera->m_offsetX);
	EXPECT_EQ(40, camera->m_targetX);
	EXPECT_EQ(20, camera->m_offsetY);
	EXPECT_EQ(20, camera->m_targetY);
	gameswf::as_value dragged;
	map->GetMovie()->GetFlashRoot()->get_member("WorldMapDidDrag", &dragged);
	EXPECT_EQ(1, dragged.to_number());
}

TEST_F(WorldMapTest, TheOverlayIgnoresTouchesForHalfASecond)
{
	hud->Show();
	RenderFX::Event event;
	event.character = hud->GetCurrentMenuContext();
	event.type = RenderFX::EVENT_PRESS;
	// Far from the overlay's dead zone (its panel on the right).
	const EvTouchScreenPress press(20, 20, 0, true);
	world->menus->m_currentEvent = &press;
	// The counter is reset before each event, so it reflects that event alone.
	world->menus->m_consumed = 0;
	hud->OnEvent(event);
	// Right after Show, a press far from the panel is still handled and consumed.
	EXPECT_TRUE(event.handled);
	EXPECT_EQ(1, world->menus->m_consumed);

	// The loop count is not assumed to cover the guard; the next expectation checks that the time
	// shown has passed k_guardMs.
	for (int i = 0; i < 13; ++i)
		hud->Update();
	EXPECT_GT(hud->GetTimeShown(), MenuWorldMapHUD::k_guardMs);
	RenderFX::Event later;
	later.character = hud->GetCurrentMenuContext();
	later.type = RenderFX::EVENT_PRESS;
	world->menus->m_consumed = 0;
	// m_currentEvent still holds the press at (20, 20), so this press lands outside the dead zone
	// and is no longer consumed.
	hud->OnEvent(later);
	EXPECT_EQ(0, world->menus->m_consumed);
	// Later still, a touch on the overlay's panel (its dead zone) goes no further.
	ASSERT_FALSE(hud->GetDeadZones().empty());
	const MenuBase::DeadZone& zone = hud->GetDeadZones().front();
	// The centre of the first dead zone is certain to lie inside it.
	const EvTouchScreenPress onPanel(static_cast<short>((zone.xMin + zone.xMax) / 2),
									 static_cast<short>((zone.yMin + zone.yMax) / 2), 0, true);
	world->menus->m_currentEvent = &onPanel;
	RenderFX::Event panel;
	panel.character = hud->GetCurrentMenuContext();
	panel.type = RenderFX::EVENT_PRESS;
	world->menus->m_consumed = 0;
	hud->OnEvent(panel);
	EXPECT_TRUE(panel.handled);
	EXPECT_EQ(1, world->menus->m_consumed);
	world->menus->m_currentEvent = nullptr;
}

TEST_F(WorldMapTest, WMSetLevelHidesALockedLevelsButton)
{
	map->Show();
	ASSERT_GT(Arrays::LevelList::size, 1u);
	ASSERT_NE(nullptr, Arrays::LevelList::m_memberNames);
	LevelStates* states = map->GetLevelStates();
	states->setLevelState(0, 0);
	states->setLevelState(1, 1);
	// The level buttons live in movie 0, not in the map's movie.
	MenuFX* movie0 = world->menus->GetMovie(0);
	gameswf::character* button = movie0->Find("menu_WorldMapNewHUD.btn_level0");
	ASSERT_NE(nullptr, button);
	button->set_member("levelfile", gameswf::as_value("kept"));
	// The argument is "button path|member name", and the member name selects the level row: row 0
	// is locked here, row 1 open.
	const std::string locked = std::string("menu_WorldMapNewHUD.btn_level0|") + Arrays::LevelList::m_memberNames[0];
	EXPECT_EQ(1, map->MyFSCommand("WM_setlevel", locked.c_str()));
	EXPECT_FALSE(button->get_visible());
	gameswf::as_value file;
	button->get_member("levelfile", &file);
	// Hiding a locked level's button leaves its levelfile member as it was.
	EXPECT_EQ(std::string("kept"), file.to_string());

	const std::string open = std::string("menu_WorldMapNewHUD.btn_level0|") + Arrays::LevelList::m_memberNames[1];
	EXPECT_EQ(1, map->MyFSCommand("WM_setlevel", open.c_str()));
	EXPECT_TRUE(button->get_visible());
	button->get_member("levelfile", &file);
	// An open level's button is shown and given that row's level file name.
	EXPECT_EQ(std::string(Arrays::LevelList::members[1].levelFileName.c_str()), file.to_string());
	// A button the movie lacks is refused.
	EXPECT_EQ(1, map->MyFSCommand("WM_setlevel", "menu_WorldMapNewHUD.btn_level9|x"));
}
