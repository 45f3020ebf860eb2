// A new game as a player makes it, in the game itself on the real device off-screen over the
// sample data: touches enter through SDL's event queue and the device's orientation, as the
// window's would, and reach the menus by the game's own routing. The level loads behind the
// loading screen, which shows the loader's progress, waits for the player's tap and gives way
// to the in-game display; the new save slot is read back with Python's struct module.
#include "AppTestSupport.h"
#include "SampleGameTest.h"
#include "Arrays.h"
#include "ApplicationLevelHost.h"
#include "CZadDeviceSDL.h"
#include "Character.h"
#include "GameMenus.h"
#include "GameStates.h"
#include "HUDLayoutBase.h"
#include "Level.h"
#include "MenuCharacterSelect.h"
#include "MenuLoading.h"
#include "SavegameManager.h"
#include "ScriptManager.h"
#include "StateMachine.h"
#include "StringManager.h"
#include "gameswf_sprite.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The level a new game starts in: the sample writes its first level under this name.
const char* const k_newGameLevel = "001_CATACOMBS_gvmerge.xml";
const int k_frameMs = static_cast<int>(GameFrames::k_ms);

//! One line per value of a save file, from tests/sources/Game/Menus/Commands/decode_save.py.
std::vector<std::string> decodeSave(const std::string& path)
{
	std::vector<std::string> lines;
	const std::string command = std::string(ZAD_SYSTEM_PYTHON3) + " '" + ZAD_DECODE_SAVE + "' '" + path + "'";
	FILE* pipe = popen(command.c_str(), "r");
	if (!pipe)
		return lines;
	char line[512];
	while (std::fgets(line, sizeof(line), pipe))
	{
		std::string text(line);
		while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
			text.pop_back();
		lines.push_back(text);
	}
	pclose(pipe);
	return lines;
}

bool has(const std::vector<std::string>& lines, const std::string& line)
{
	return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::string joined(const std::vector<std::string>& lines)
{
	std::string out;
	for (const std::string& line : lines)
		out += line + "\n";
	return out;
}

void pushButton(bool down, int x, int y)
{
	SDL_Event e = {};
	e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
	e.button.type = e.type;
	e.button.which = 0;
	e.button.button = SDL_BUTTON_LEFT;
	e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
	e.button.x = static_cast<Uint16>(x);
	e.button.y = static_cast<Uint16>(y);
	SDL_PushEvent(&e);
}

gameswf::sprite_instance* spriteAt(const char* path)
{
	MenuFX* movie = MenuManager::GetInstance()->GetMovie(0);
	gameswf::character* clip = movie && movie->IsLoaded() ? movie->Find(path) : nullptr;
	return clip && clip->is(gameswf::character::SPRITE) ? static_cast<gameswf::sprite_instance*>(clip) : nullptr;
}

class NewGameTest : public SampleGameTest
{
protected:

	//! Start-up, then frames until the first menu, the splash, is on show.
	bool startUp(Application& app)
	{
		if (!startUpApplication(app, clock, device))
			return false;
		return runUntil(app, [] { return MenuSplash::GetInstance()->IsVisible(); }, 60) &&
			   runFrames(app, 20);
	}
	bool frame(Application& app) { return GameFrames(clock, device).frame(app); }
	bool runFrames(Application& app, int frames) { return GameFrames(clock, device).run(app, frames); }
	template <class Condition>
	bool runUntil(Application& app, Condition done, int frames)
	{
		return GameFrames(clock, device).until(app, done, frames);
	}
	//! A finger's tap, as the window reports it, at the middle of a clip of the main menu
	//! movie: the landscape movie point (x, y) lies at (320 - y, x) in the upright window.
	bool tap(Application& app, const char* path)
	{
		return tapClip(app, MenuManager::GetInstance()->GetMovie(0), path, nullptr, 2);
	}
	//! The same on a clip of any menu movie, found below start (the root when null), with the
	//! frames to run after the finger is lifted.
	bool tapClip(Application& app, MenuFX* movie, const char* path, gameswf::character* start, int framesAfter)
	{
		gameswf::character* clip = !movie || !movie->IsLoaded() ? nullptr : (start ? movie->Find(path, start) : movie->Find(path));
		if (!clip)
			return false;
		const GameSWFUtils::Rect r = GameSWFUtils::GetAbsoluteBoundingRect(clip);
		const int x = static_cast<int>((r.left + r.right) / 2), y = static_cast<int>((r.top + r.bottom) / 2);
		pushButton(true, 320 - y, x);
		if (!frame(app))
			return false;
		pushButton(false, 320 - y, x);
		return runFrames(app, framesAfter);
	}
	static MenuBase* topMenu(const char* name)
	{
		MenuBase* menu = MenuManager::GetInstance()->GetMenuByName(name);
		return menu && menu->IsVisible() && menu->IsTopMost() ? menu : nullptr;
	}
	static int stepOfTheLevel()
	{
		const Level* level = Application::GetCurrentLevel();
		return level ? level->GetState() : -1;
	}
	void continueWithoutAGame(int slot, const std::vector<unsigned char>& file);
	std::string slotFile(int slot) const
	{
		char name[32];
		std::snprintf(name, sizeof name, "/RUR_%03d.savegame", slot);
		return folder.data() + name;
	}

};
} // namespace

TEST_F(NewGameTest, TheLoadingScreenShowsTheProgressWaitsForTheTapAndGivesWayToTheDisplay)
{
	Application app;
	ASSERT_TRUE(startUp(app));
	ApplicationLevelHost* host = GetApplicationLevelHost(nullptr);
	MenuLoading* loading = MenuLoading::GetInstance();
	ASSERT_TRUE(loading->IsValidMenu());
	gameswf::sprite_instance* progress = spriteAt("menu_Loading.loading_anim");
	gameswf::sprite_instance* prompt = spriteAt("menu_Loading.continue_text");
	ASSERT_NE(nullptr, progress);
	ASSERT_NE(nullptr, prompt);

	app.LoadLevel(k_newGameLevel, 0);
	// An impatient player taps the loading screen at every frame until the level is ready:
	// the loader goes its own pace, one step a frame, and only a loaded level waits.
	std::string seen;
	int lastPercentage = 0;
	int frames = 0;
	bool loadingShown = false;
	while (stepOfTheLevel() != Level::k_waitForTap && frames++ < 400)
	{
		const int before = stepOfTheLevel();
		// The tap's three frames end before the wait, so no tap lands on the loaded level.
		if (loading->IsVisible() && before + 3 < Level::k_waitForTap)
			ASSERT_TRUE(tap(app, "menu_Loading.btn_EndLoading"));
		else
			ASSERT_TRUE(frame(app));
		const Level* level = Application::GetCurrentLevel();
		if (!level || before < 1)
			continue;
		const int after = level->GetState();
		// A tap's frames take the loader at most three steps on: never past the wait.
		EXPECT_LE(after, std::min(before + 3, static_cast<int>(Level::k_waitForTap))) << before;
		EXPECT_TRUE(loading->IsVisible()) << "the loading screen is gone at step " << after;
		EXPECT_FALSE(MenuHUD::GetInstance()->IsVisible()) << after;
		loadingShown = true;
		const int expected = after == Level::k_waitForTap ? 100 : std::min(level->GetProgressCount() / 10, 99);
		EXPECT_EQ(expected, host->GetLoadingPercentage()) << "at step " << after;
		// The progress animation stands still on the frame of the percentage.
		EXPECT_EQ(expected, progress->get_current_frame()) << "at step " << after;
		EXPECT_EQ(gameswf::sprite_instance::STOP, progress->get_play_state()) << after;
		EXPECT_GE(expected, lastPercentage) << "the progress went back at step " << after;
		lastPercentage = expected;
		seen += " " + std::to_string(after) + ":" + std::to_string(expected);
	}
	std::printf("[new game] loading steps and percentages:%s\n", seen.c_str());
	ASSERT_TRUE(loadingShown);
	ASSERT_EQ(Level::k_waitForTap, stepOfTheLevel()) << seen;
	EXPECT_EQ(100, host->GetLoadingPercentage());

	// Loaded, the level waits however long the player does; the prompt blinks, a second on and
	// a second off.
	for (int i = 0; i < 8; ++i)
	{
		clock.now += 500 - k_frameMs;
		ASSERT_TRUE(frame(app));
		EXPECT_EQ(Level::k_waitForTap, stepOfTheLevel());
		EXPECT_EQ(100, progress->get_current_frame());
		const float alpha = prompt->get_cxform().m_[3][0];
		EXPECT_FLOAT_EQ(app.GetCurrentTimeMs() % 2000 < 1000 ? 1.0f : 0.0f, alpha) << app.GetCurrentTimeMs();
	}
	EXPECT_TRUE(loading->IsVisible());
	EXPECT_FALSE(app.IsCurrentlyInGameView());

	// The tap: the level goes on to its last step, which closes the loading screen and shows
	// the in-game display, and then runs.
	pushButton(true, 160, 240);
	pushButton(false, 160, 240);
	ASSERT_TRUE(frame(app));
	EXPECT_GT(stepOfTheLevel(), Level::k_waitForTap);
	ASSERT_TRUE(runUntil(app, [] { return stepOfTheLevel() == Level::k_loaded; }, 1));
	EXPECT_FALSE(loading->IsVisible());
	EXPECT_TRUE(MenuHUD::GetInstance()->IsVisible());
	EXPECT_TRUE(app.IsCurrentlyInGameView());
	EXPECT_EQ(0, MenuManager::GetInstance()->GetMovie(0)->GetStackSize());
	ASSERT_TRUE(runFrames(app, 10));
	EXPECT_EQ(4, GSLevel::s_gsLevel.m_phase);
	EXPECT_EQ(666, app.m_stateMachine->getTop()->getStateId());

	// Leaving the level covers its save with the loading screen and closes it again.
	app.GoToMainMenu();
	ASSERT_TRUE(runFrames(app, 3));
	EXPECT_EQ(nullptr, Application::GetCurrentLevel());
	EXPECT_FALSE(loading->IsVisible());
	app.Quit();
}

TEST_F(NewGameTest, ANewPlayerWhosePlatformNamesNoLanguageOfTheGameHearsItInEnglishWithThePad)
{
	Application app;
	ASSERT_TRUE(startUp(app));
	// The sample's option rows: English, both volumes up (0 to 200), the first display with the
	// movement pad.
	const std::pair<const char*, int> options[] = {{"Language", 0}, {"VolumeFX", 160}, {"VolumeMusic", 120},
													{"HUDStyle", 0}, {"AutoOrientation", 1}, {"DPad", 1}};
	for (const auto& option : options)
		EXPECT_EQ(option.second, app.GetSavedOption(option.first)) << option.first;
	// The options' previews of the two volumes play sounds the table names.
	EXPECT_EQ(13, Arrays::GetMemberIDByString<Arrays::Sounds>("WeaponSwoosh1"));
	EXPECT_EQ(14, Arrays::GetMemberIDByString<Arrays::Sounds>("PotionDrink"));
	// The skill tree's texts, looked up by symbol.
	ASSERT_NE(nullptr, app.GetStringManager());
	const std::pair<const char*, const char*> symbols[] = {
		{"GAMEPLAYMENUS_skill01_name_warrior", "Crushing Blow"},
		{"GAMEPLAYMENUS_skill02_level_rogue", "Strikes every foe around you."},
		{"gameplaymenus_SKILL02_DESC_MAGE", "A ring of frost bursts from you."}};
	for (const auto& symbol : symbols)
	{
		const char* text = app.GetStringManager()->getStringFromSymbol(symbol.first);
		EXPECT_STREQ(symbol.second, text ? text : "(none)") << symbol.first;
	}
	EXPECT_EQ(nullptr, app.GetStringManager()->getStringFromSymbol("GAMEPLAYMENUS_skill03_name_warrior"));
	app.Quit();
}

TEST_F(NewGameTest, FromTheSplashThroughClassAndNameToTheRunningLevelByTouch)
{
	Application app;
	ASSERT_TRUE(startUp(app));
	SavegameManager* saves = app.m_savegameManager;
	ASSERT_NE(nullptr, saves);

	// The splash: a tap anywhere opens the main menu.
	ASSERT_TRUE(tap(app, "menu_splash.btn_MENU_TAPTOSTART"));
	ASSERT_TRUE(runUntil(app, [] { return topMenu("menu_MainMenu") != nullptr; }, 60)) << "no main menu";
	// The menu state goes on with the main menu: it updates and draws the menus.
	ASSERT_TRUE(runFrames(app, 5));
	ASSERT_NE(nullptr, app.m_stateMachine->getTop());
	EXPECT_EQ(69, app.m_stateMachine->getTop()->getStateId());
	EXPECT_EQ(MenuMainMenu::GetInstance(), GSFlashMenu::s_inst.m_currentMenu);
	// The second save slot, then a new game: the class selection.
	ASSERT_TRUE(tap(app, "menu_MainMenu.btn_SLOT2"));
	EXPECT_EQ(2, saves->m_currentSlot);
	ASSERT_TRUE(tap(app, "menu_MainMenu.btn_MENU_NEWGAME"));
	ASSERT_TRUE(runUntil(app, [] { return topMenu("menu_SelectClass") != nullptr; }, 60)) << "no class selection";
	MenuCharacterSelect* classes = MenuCharacterSelect::GetInstance();
	ASSERT_TRUE(runUntil(app, [&] { return classes->IsReady(); }, 200));
	EXPECT_EQ(0, classes->GetSelectedClass());
	// The right arrow twice: the third class.
	for (int i = 1; i <= 2; ++i)
	{
		ASSERT_TRUE(tap(app, "menu_SelectClass.btn_right"));
		// The click comes once the button's "released" animation has played.
		EXPECT_TRUE(runUntil(app, [&] { return classes->GetSelectedClass() == i; }, 60)) << i;
		ASSERT_TRUE(runUntil(app, [&] { return classes->IsReady(); }, 400)) << "the class turn did not end";
	}
	const zad::s32 classRow = classes->GetClassRow();
	ASSERT_GE(classRow, 0) << "the design tables lack the class row " << MenuCharacterSelect::k_classRows[2];
	ASSERT_TRUE(tap(app, "menu_SelectClass.btn_MENU_SELECT"));
	ASSERT_TRUE(runUntil(app, [] { return topMenu("menu_EnterName") != nullptr; }, 60)) << "no name entry";

	// The name on the screen's keyboard, one key too many and a deletion, then Enter.
	for (const char* key : {"M", "A", "R", "E", "N", "X"})
		ASSERT_TRUE(tap(app, (std::string("menu_EnterName.KeyBoard.UpperCase.btn_KEY_") + key).c_str())) << key;
	ASSERT_TRUE(tap(app, "menu_EnterName.KeyBoard.UpperCase.btn_KEY_DEL"));
	ASSERT_TRUE(tap(app, "menu_EnterName.KeyBoard.UpperCase.btn_EnterNameEnter"));

	// The new game: the level state with the first level, behind the loading screen.
	ASSERT_TRUE(runUntil(app, [] { return stepOfTheLevel() >= 2; }, 20)) << "no level was started";
	const Level* level = Application::GetCurrentLevel();
	ASSERT_NE(nullptr, level);
	EXPECT_EQ(k_newGameLevel, level->GetFileName());
	EXPECT_EQ(0, level->GetEntry());
	EXPECT_TRUE(MenuLoading::GetInstance()->IsVisible());
	EXPECT_TRUE(MenuLoading::GetInstance()->IsTopMost());
	ASSERT_TRUE(runUntil(app, [] { return stepOfTheLevel() == Level::k_waitForTap; }, 400));
	ASSERT_TRUE(runFrames(app, 5));
	EXPECT_EQ(Level::k_waitForTap, stepOfTheLevel());
	ASSERT_TRUE(tap(app, "menu_Loading.btn_EndLoading"));
	EXPECT_EQ(Level::k_loaded, stepOfTheLevel());
	EXPECT_FALSE(MenuLoading::GetInstance()->IsVisible());
	EXPECT_TRUE(app.IsCurrentlyInGameView());

	// The level opens with its cut-scene: the player skips it with the skip button
	ASSERT_TRUE(runUntil(app, [] { return ScriptManager::s_inst.IsCutSceneRunning(); }, 200));
	// (the button shows with the cut-scene's first words).
	for (int attempt = 0; attempt < 60 && ScriptManager::s_inst.IsCutSceneRunning(); ++attempt)
	{
		if (MenuSkipCutScene::GetInstance()->IsVisible())
			tap(app, "menu_skipcutscene.btn_MENU_SKIP");
		else if (MenuDialogText::GetInstance()->IsVisible())
			tap(app, "DialogBox.btn_next");
		runFrames(app, 5);
	}
	EXPECT_FALSE(ScriptManager::s_inst.IsCutSceneRunning());

	// The level runs with its hero, of the chosen class and name.
	Character* hero = level->GetPlayer();
	ASSERT_NE(nullptr, hero);
	EXPECT_EQ(classRow, saves->m_characterClass);
	EXPECT_EQ("MAREN", saves->m_characterName);
	// The movement pad shows, as the options' default has it; while it is in use a tap on the
	// ground leaves the hero where it stands.
	MenuHUDBase* layout = MenuHUD::GetInstance()->GetCurrentLayout();
	ASSERT_NE(nullptr, layout);
	ASSERT_TRUE(app.IsUsingDPad());
	for (const char* pad : {"btn_dpad", "btn_dpad_limits"})
	{
		gameswf::character* clip = layout->GetMovie()->Find(pad, layout->GetLayoutClip());
		ASSERT_NE(nullptr, clip) << pad;
		EXPECT_TRUE(clip->get_visible()) << pad;
	}
	const Point3D<float> start = hero->GetPosition();
	pushButton(true, 160, 150);
	ASSERT_TRUE(frame(app));
	pushButton(false, 160, 150);
	ASSERT_TRUE(runFrames(app, 40));
	EXPECT_LT((hero->GetPosition() - start).length(), 1.0f) << "a tap walked the hero while the pad is in use";
	// With the pad turned off, a tap on the ground (the floor under the ground's drawn look)
	// walks the hero there; the display's attack button swings at the air.
	app.m_savegameManager->m_options["DPad"].value = 0;
	ASSERT_FALSE(app.IsUsingDPad());
	pushButton(true, 160, 150);
	ASSERT_TRUE(frame(app));
	pushButton(false, 160, 150);
	ASSERT_TRUE(runFrames(app, 40));
	EXPECT_GT((hero->GetPosition() - start).length(), 100.0f) << "the hero did not walk";
	ASSERT_TRUE(tapClip(app, layout->GetMovie(), "btn_attack", layout->GetLayoutClip(), 0));
	EXPECT_TRUE(runUntil(app, [&] { return hero->SM_IsAttacking(); }, 10)) << "the hero did not attack";
	const zad::s32 frameBefore = app.m_frameCount;
	ASSERT_TRUE(runFrames(app, 30));
	EXPECT_EQ(frameBefore + 30, app.m_frameCount);
	EXPECT_EQ(level, Application::GetCurrentLevel());
	EXPECT_EQ(666, app.m_stateMachine->getTop()->getStateId());

	// The slot file the new game wrote, as Python's struct reads it.
	const std::vector<std::string> save = decodeSave(slotFile(2));
	EXPECT_TRUE(has(save, "CCLS=" + std::to_string(classRow))) << joined(save);
	EXPECT_TRUE(has(save, "NAME=MAREN")) << joined(save);
	EXPECT_TRUE(has(save, std::string("LVLN=") + k_newGameLevel)) << joined(save);
	EXPECT_TRUE(has(save, "LVLE=0")) << joined(save);
	EXPECT_FALSE(has(save, "damaged")) << joined(save);
	app.Quit();
}

// Continue on a slot that holds no game: the class selection over the main menu, then the name
// entry, as for a new game; never a level, and the slot's file left as it was. The slot is the
// one the settings name (-1: none yet); the file is written first unless empty.
void NewGameTest::continueWithoutAGame(int slot, const std::vector<unsigned char>& file)
{
	Application app;
	ASSERT_TRUE(startUp(app));
	SavegameManager* saves = app.m_savegameManager;
	ASSERT_NE(nullptr, saves);
	if (!file.empty())
	{
		FILE* out = std::fopen(slotFile(slot).c_str(), "wb");
		ASSERT_NE(nullptr, out);
		ASSERT_EQ(file.size(), std::fwrite(file.data(), 1, file.size(), out));
		std::fclose(out);
	}
	saves->m_currentSlot = slot;

	ASSERT_TRUE(tap(app, "menu_splash.btn_MENU_TAPTOSTART"));
	ASSERT_TRUE(runUntil(app, [] { return topMenu("menu_MainMenu") != nullptr; }, 60));
	ASSERT_TRUE(tap(app, "menu_MainMenu.btn_MENU_CONTINUE"));
	EXPECT_TRUE(runUntil(app, [] { return topMenu("menu_SelectClass") != nullptr; }, 60)) << "no class selection";
	ASSERT_TRUE(runFrames(app, 20));
	EXPECT_EQ(nullptr, Application::GetCurrentLevel());
	EXPECT_EQ(69, app.m_stateMachine->getTop()->getStateId());
	EXPECT_TRUE(MenuMainMenu::GetInstance()->IsVisible());
	EXPECT_EQ(nullptr, saves->getSlotFile());
	if (!file.empty())
	{
		EXPECT_EQ(file, zadtest::readWholeFile(slotFile(slot)));
	}
	MenuCharacterSelect* classes = MenuCharacterSelect::GetInstance();
	ASSERT_TRUE(runUntil(app, [&] { return classes->IsReady(); }, 200));
	ASSERT_TRUE(tap(app, "menu_SelectClass.btn_MENU_SELECT"));
	EXPECT_TRUE(runUntil(app, [] { return topMenu("menu_EnterName") != nullptr; }, 60)) << "no name entry";
	EXPECT_EQ(nullptr, Application::GetCurrentLevel());
	app.Quit();
}

TEST_F(NewGameTest, ContinueOnAFreshDataFolderOpensTheClassSelectionNotALevel)
{
	continueWithoutAGame(-1, {});
}

TEST_F(NewGameTest, ContinueOnASlotZeroedWithoutBackupOpensTheClassSelectionNotALevel)
{
	continueWithoutAGame(0, std::vector<unsigned char>(300, 0));
}

TEST_F(NewGameTest, ContinueOnASlotCutBeforeItsLevelOpensTheClassSelectionNotALevel)
{
	// The class of the first hero, then the level section cut after two of its bytes.
	continueWithoutAGame(2, {2, 0, 0, 0, 4, 0, 0, 0, 'C', 'C', 'L', 'S', 83, 0, 0, 0, 60, 0, 0, 0, 'L', 'V', 'L', 'N',
							 25, 0, 0, 0, '0', '0'});
}

TEST_F(NewGameTest, ContinueOnASaveReadInPartStartsItsLevelWithAHeroOfItsClass)
{
	// Slot 1 names its class and level, then breaks off in the middle of its next section:
	// the game goes on from what could be read.
	Application app;
	ASSERT_TRUE(startUp(app));
	SavegameManager* saves = app.m_savegameManager;
	const int mage = Arrays::GetMemberIDByString<Arrays::CharacterTable>("MagePlayerBase");
	ASSERT_GE(mage, 0);
	std::vector<unsigned char> file = {4, 0, 0, 0, 4, 0, 0, 0, 'C', 'C', 'L', 'S',
									   static_cast<unsigned char>(mage), 0, 0, 0};
	const std::string level = k_newGameLevel;
	const std::vector<unsigned char> levelHeader = {static_cast<unsigned char>(level.size() + 4), 0, 0, 0, 'L', 'V',
													'L', 'N', static_cast<unsigned char>(level.size()), 0, 0, 0};
	file.insert(file.end(), levelHeader.begin(), levelHeader.end());
	file.insert(file.end(), level.begin(), level.end());
	const std::vector<unsigned char> cut = {40, 0, 0, 0, 'N', 'A', 'M', 'E', 3, 0, 0};
	file.insert(file.end(), cut.begin(), cut.end());
	FILE* out = std::fopen(slotFile(1).c_str(), "wb");
	ASSERT_NE(nullptr, out);
	ASSERT_EQ(file.size(), std::fwrite(file.data(), 1, file.size(), out));
	std::fclose(out);
	saves->m_currentSlot = 1;

	ASSERT_TRUE(tap(app, "menu_splash.btn_MENU_TAPTOSTART"));
	ASSERT_TRUE(runUntil(app, [] { return topMenu("menu_MainMenu") != nullptr; }, 60));
	ASSERT_TRUE(tap(app, "menu_MainMenu.btn_MENU_CONTINUE"));
	ASSERT_TRUE(runUntil(app, [] { return stepOfTheLevel() == Level::k_waitForTap; }, 600)) << "no level";
	const Level* level0 = Application::GetCurrentLevel();
	ASSERT_NE(nullptr, level0);
	EXPECT_EQ(k_newGameLevel, level0->GetFileName());
	ASSERT_TRUE(tap(app, "menu_Loading.btn_EndLoading"));
	ASSERT_TRUE(runUntil(app, [] { return stepOfTheLevel() == Level::k_loaded; }, 60));
	Character* hero = level0->GetPlayer();
	ASSERT_NE(nullptr, hero);
	EXPECT_EQ(mage, saves->m_characterClass);
	EXPECT_EQ(mage, hero->m_templateRow);
	app.Quit();
}
