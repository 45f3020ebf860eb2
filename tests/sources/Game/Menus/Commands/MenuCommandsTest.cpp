// The generic movie commands, sent to menus of a test movie in the real menu manager, with
// their answers, the "retval" the movie reads back from _root, what they ask of the
// application, and the save files they leave (decoded with Python's struct module).
#include "CommandTestSupport.h"

#include "GameMenus.h"
#include "Character.h"
#include "Level.h"
#include "MenuManager.h"
#include "SavegameManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace menucommandtest;

namespace
{
typedef std::vector<std::string> Lines;

// Every test starts with "commands.swf" loaded. The ASSERT in SetUp stops the test before any
// command is sent if the movie is missing, because gtest does not run the body after a fatal
// failure in SetUp.
class MenuCommands : public CommandTest
{
protected:
	void SetUp() override
	{
		CommandTest::SetUp();
		ASSERT_TRUE(loadMovie("commands.swf"));
	}

	// This reads the movie's own menu stack, so menus pushed through the MenuManager singleton
	// show up in this count.
	size_t stackSize() const { return movie->GetStackSize(); }
	void push(MenuBase& menu) { MenuManager::GetInstance()->PushMenu(&menu); }
};

// Null clips and clips that are not sprites give -1, so a frame check on them fails as a mismatch
// instead of dereferencing a bad cast.
int frameOf(gameswf::character* clip)
{
	gameswf::sprite_instance* sprite =
		clip && clip->is(gameswf::character::SPRITE) ? static_cast<gameswf::sprite_instance*>(clip) : nullptr;
	return sprite ? sprite->get_current_frame() : -1;
}

// One command sent to a menu: answer is what send returns, and retval is the _root text read right
// after. The rows expect "unset" where the command should leave no retval.
struct Row
{
	const char* command;
	const char* argument;
	int answer;
	const char* retval;
};

// Rows are sent in order, so a later row sees what earlier rows did. For example, "SetBtnImage
// btn_image|b" followed by "GotoFrame btn_image|c" leaves the clip on "c".
void runTable(MenuCommands& test, MenuBase& menu, const std::vector<Row>& rows,
			  const std::function<int(MenuBase&, const char*, const char*)>& send,
			  const std::function<std::string()>& retval)
{
	for (const Row& row : rows)
	{
		// A null char* cannot be appended to a std::string, so null command or argument texts are
		// shown as "(null)" in the failure label.
		const std::string what = std::string(row.command ? row.command : "(null)") + " " +
								 (row.argument ? row.argument : "(null)");
		EXPECT_EQ(row.answer, send(menu, row.command, row.argument)) << what;
		EXPECT_EQ(row.retval, retval()) << what;
	}
	(void)test;
}
} // namespace

// No Level or player exists here, so commands that need one answer 0. Slots 2 and 4 are saved and
// no slot is current, so GetSaveSlot falls back to 2. "opt" is shorter than the seven-character
// option prefix, so GetOption answers 0. The table also pins that "IsAsianFontE" and "skipSCRIPT"
// are accepted while "IsAsianFont" is not, and that IncSkill answers 1 for "1" but 0 for an empty
// argument.
TEST_F(MenuCommands, AnswersAndRetvalWithoutLevelOrPlayer)
{
	makeSave(2, "Ann");
	makeSave(4, "Bea");
	// With -1, no slot is chosen, so GetSaveSlot has to search the saved slots.
	save->m_currentSlot = -1;
	push(*commands);
	const std::vector<Row> rows = {
		{nullptr, nullptr, 1, "unset"},
		{"GetSaveSlot", "", 1, "2"},
		{"IsSaveSlotValid", "2", 1, "true"},
		{"IsSaveSlotValid", "3", 1, "false"},
		{"IsSaveSlotValid", "-1", 1, "false"},
		{"IsSaveSlotValid", nullptr, 1, "false"},
		{"IsSaveSlotValid", "undefined", 1, "false"},
		{"GetPlayerName", "4", 1, "Bea"},
		{"GetPlayerName", "3", 1, ""},
		{"GetPlayerName", "abc", 1, ""},
		{"GetOption", "option_HUDStyle", 1, "3"},
		{"GetOptionAnyText", "option_HUDStyle", 1, "3"},
		{"GetOption", "option_NoSuch", 1, "-1"},
		{"GetOption", "opt", 0, "unset"},
		{"GetOption", nullptr, 0, "unset"},
		{"IsAsianFontEnabled", "", 1, "false"},
		{"IsAsianFontE", "", 1, "false"},
		{"IsAsianFont", "", 0, "unset"},
		{"GetPlayerClass2", "", 1, ""},
		{"GetCharProp", "5", 0, "unset"},
		{"GetNumPotions", "", 0, "unset"},
		{"GetHasTwoHandWeapon", "", 0, "unset"},
		{"AssignPoint", "Str", 0, "unset"},
		{"EquipSkill1", "3", 0, "unset"},
		{"IncSkill", "", 0, "unset"},
		{"IncSkill", "1", 1, "unset"},
		{"AutoEquipSlot", "ALL", 0, "unset"},
		{"PlaySoundFX", "", 0, "unset"},
		{"PlaySoundFX", "NoSuchRow", 0, "unset"},
		{"PlaySoundFX", "MenuBack", 1, "unset"},
		{"PlayMusic", nullptr, 0, "unset"},
		{"PlayMusic", "TitleMusic", 1, "unset"},
		{"StopMusic", "", 1, "unset"},
		{"LoadLevel", "undefined", 0, "unset"},
		{"LoadLevel2", "", 0, "unset"},
		{"LoadLevel2", "lvl_empty", 0, "unset"},
		{"LoadLevel2", "no_such_row", 0, "unset"},
		{"EndLoading", "", 0, "unset"},
		{"SetSaveSlot", nullptr, 0, "unset"},
		{"SetSaveSlot", "two", 0, "unset"},
		{"SetBtnImage", "btn_image", 0, "unset"},
		{"SetBtnImage", "no_such_clip|a", 0, "unset"},
		{"SetBtnImage", "btn_image|no_such_label", 0, "unset"},
		{"SetBtnImage", "btn_image|b", 1, "unset"},
		{"GotoFrame", "btn_image|c", 1, "unset"},
		{"GotoFrame", "no_such_clip|c", 0, "unset"},
		{"PlayAnim", "anim|play", 1, "unset"},
		{"PlayAnim", "anim", 0, "unset"},
		{"SetText", "title|5", 0, "unset"},
		{"SkipScript", "", 1, "unset"},
		{"skipSCRIPT", "", 1, "unset"},
		{"ResetDraggablePosition", "dragable_x", 0, "unset"},
		{"LaunchTwitter", "", 1, "unset"},
		{"LoadWorldMap", "", 1, "unset"},
		{"ExitGame", "", 1, "unset"},
		{"GoToMainMenu", "", 1, "unset"},
		{"NoSuchCommand", "x", 0, "unset"},
		{"", "", 0, "unset"},
	};
	runTable(*this, *commands, rows, [this](MenuBase& m, const char* c, const char* a) { return send(m, c, a); },
			 [this] { return retval(); });
	// Only the rows that reached the application are recorded, in row order. MenuBack plays as
	// sound row 0, TitleMusic loops as music 3, ExitGame shows up as CloseDevice, and rows that
	// answered 0 add nothing.
	EXPECT_EQ((Lines{"PlaySoundFX(0)", "PlayMusic(3,loop)", "StopMusic", "LoadWorldMap(-1)", "CloseDevice",
					 "GoToMainMenu"}),
			  shell.calls);
	// The frame commands left the clip on their labels.
	gameswf::character* image = movie->Find("btn_image");
	ASSERT_NE(nullptr, image);
	// The last frame command on btn_image was "GotoFrame btn_image|c", so the clip must end on
	// label "c".
	EXPECT_EQ(GameSWFUtils::GetFrameIDFromName(image, "c"), frameOf(image));
}

// The cases trace the search. With {2,4} and current -1 the answer is 2. A saved current slot
// wins, so current 4 gives 4. An unsaved current slot is ignored, so current 3 gives the first of
// slots 1 to 4, which is 2. Slot 0 is only found when it is current: {0} with -1 gives "", but
// {0,3} with current 0 gives "0".
TEST_F(MenuCommands, GetSaveSlotPrefersTheCurrentSlotThenTheFirstOfOneToFour)
{
	struct Case
	{
		std::vector<int> saved;
		int current;
		const char* retval;
	};
	const Case cases[] = {
		{{2, 4}, -1, "2"}, {{2, 4}, 4, "4"}, {{2, 4}, 3, "2"}, {{0}, -1, ""}, {{0, 3}, 0, "0"}, {{}, -1, ""},
	};
	for (const Case& c : cases)
	{
		// Slots 0 to 4 are emptied before each case so that saves from the previous case don't
		// count. deleteSavegame takes an unsigned slot, hence the cast.
		for (int slot = 0; slot <= 4; ++slot)
			save->deleteSavegame(static_cast<unsigned int>(slot));
		for (int slot : c.saved)
			makeSave(slot, "Hero");
		save->m_currentSlot = c.current;
		// GetSaveSlot answers 1 even when no slot is found; only the retval tells the cases apart.
		EXPECT_EQ(1, send(*commands, "GetSaveSlot", nullptr));
		EXPECT_EQ(c.retval, retval()) << "current " << c.current;
	}
}

TEST_F(MenuCommands, PopMenuLeavesTheNameEntryAndEndsTheGameFromAbout)
{
	push(*other);
	push(*enterName);
	ASSERT_EQ(2u, stackSize());
	// From the name-entry menu, PopMenu answers 1 but leaves both menus stacked.
	EXPECT_EQ(1, send(*enterName, "PopMenu", ""));
	EXPECT_EQ(2u, stackSize());

	shell.endGameOnTop = true;
	// about was never pushed. With endGameOnTop set, its PopMenu leaves the stack alone and only
	// asks the application for the main menu.
	EXPECT_EQ(1, send(*about, "PopMenu", nullptr));
	EXPECT_EQ(2u, stackSize());
	EXPECT_EQ(Lines{"GoToMainMenu"}, shell.calls);

	shell.endGameOnTop = false;
	// With the flag cleared, an ordinary menu's PopMenu removes one menu, taking the stack from 2
	// to 1.
	EXPECT_EQ(1, send(*other, "PopMenu", ""));
	EXPECT_EQ(1u, stackSize());
}

TEST_F(MenuCommands, PopAllAboveStopsAtTheNamedState)
{
	push(*commands);
	push(*other);
	push(*enterName);
	// The stack is commands, other, enterName from bottom to top, so popping down to
	// "menu_Commands" leaves commands on top.
	EXPECT_EQ(1, send(*enterName, "PopAllAbove", "menu_Commands"));
	EXPECT_EQ(commands.get(), movie->GetCurrentState());
	// A name no state of the movie has: taken only when the stack is already empty.
	EXPECT_EQ(0, send(*commands, "PopAllAbove", "menu_NotRegistered"));
	EXPECT_EQ(1u, stackSize());
	// PopAllMenu empties the stack; after that the unknown name that was refused above answers 1.
	EXPECT_EQ(1, send(*commands, "PopAllMenu", ""));
	EXPECT_EQ(0u, stackSize());
	EXPECT_EQ(1, send(*commands, "PopAllAbove", "menu_NotRegistered"));
	// Without an argument the character menu is meant; this movie has none.
	EXPECT_EQ(1, send(*commands, "PopAllAbove", nullptr));
}

// topState is the state id the fake shell reports, and sceneRunning is its cut-scene or dialogue
// flag. The application is asked to push the registered menu, or null when the name is not
// registered, so unknown names still answer 1. A null argument answers 0 and asks for nothing.
TEST_F(MenuCommands, PushStateOpensTheLevelMenusOnlyOverTheLevel)
{
	struct Case
	{
		int topState;
		const char* argument;
		int answer;
		Lines calls;
		bool sceneRunning;
	};
	const Case cases[] = {
		{69, "menu_Ingame", 0, {}, false},
		{-1, "menu_CharacterMenu", 0, {}, false},
		{666, "menu_Other", 1, {"PushMenuState(menu_Other)"}, false},
		{69, "menu_Other", 1, {"PushMenuState(menu_Other)"}, false},
		{69, "menu_NotRegistered", 1, {"PushMenuState(null)"}, false},
		{666, "menu_CharacterMenu", 1, {"PushMenuState(null)"}, false},
		{69, nullptr, 0, {}, false},
		// A cut-scene or a dialogue holds the level: its own menus wait, other menus open.
		{666, "menu_CharacterMenu", 0, {}, true},
		{666, "menu_Ingame", 0, {}, true},
		{666, "menu_Other", 1, {"PushMenuState(menu_Other)"}, true},
	};
	for (const Case& c : cases)
	{
		// Calls are cleared so each case compares only the requests it made itself.
		shell.calls.clear();
		shell.topState = c.topState;
		shell.sceneRunning = c.sceneRunning;
		EXPECT_EQ(c.answer, send(*commands, "PushState", c.argument)) << c.topState;
		EXPECT_EQ(c.calls, shell.calls) << c.topState;
	}
}

TEST_F(MenuCommands, PushSwitchAndFocusActOnThisMovie)
{
	EXPECT_EQ(1, send(*commands, "PushMenu", "menu_Other"));
	EXPECT_EQ(other.get(), movie->GetCurrentState());
	// An unknown or null menu name still answers 1 but pushes nothing, so the stack stays at one
	// menu.
	EXPECT_EQ(1, send(*commands, "PushMenu", "menu_NotRegistered"));
	EXPECT_EQ(1, send(*commands, "PushMenu", nullptr));
	EXPECT_EQ(1u, stackSize());
	// SwitchMenu replaces the top menu instead of stacking, so the size stays 1.
	EXPECT_EQ(1, send(*other, "SwitchMenu", "menu_Commands"));
	EXPECT_EQ(commands.get(), movie->GetCurrentState());
	EXPECT_EQ(1u, stackSize());
	// SetFocus takes a dotted path in the movie and sets the focus of controller 0.
	EXPECT_EQ(1, send(*commands, "SetFocus", "menu_Commands.btn_image"));
	EXPECT_EQ(movie->Find("menu_Commands.btn_image"), movie->GetFocus(0));
}

// "undefined" and null are refused before anything changes: the stack keeps its menu and no call
// is made. A level file loads at entry point 0 and empties the stack. LoadLevel2 takes a row name,
// and "lvl_town" is turned into "020_TOWN_gvmerge.xml".
TEST_F(MenuCommands, LoadLevelRefusesUndefinedAndEmptiesTheStack)
{
	push(*commands);
	EXPECT_EQ(0, send(*commands, "LoadLevel", "undefined"));
	EXPECT_EQ(0, send(*commands, "LoadLevel", nullptr));
	EXPECT_EQ(1u, stackSize());
	EXPECT_TRUE(shell.calls.empty());
	EXPECT_EQ(1, send(*commands, "LoadLevel", "050_TEST_gvmerge.xml"));
	EXPECT_EQ(0u, stackSize());
	push(*commands);
	EXPECT_EQ(1, send(*commands, "LoadLevel2", "lvl_town"));
	EXPECT_EQ(0u, stackSize());
	EXPECT_EQ((Lines{"LoadLevel(050_TEST_gvmerge.xml,0)", "LoadLevel(020_TOWN_gvmerge.xml,0)"}), shell.calls);
}

TEST_F(MenuCommands, EndLoadingAnswersZeroEvenWhenItMovesTheLevelOn)
{
	// The command acts on this Level while it is in scope, and each case writes its state
	// directly.
	Level level("050_TEST_gvmerge.xml", 0);
	struct Case
	{
		int before, after;
	};
	// Only state 31 moves on, to 32. States 32, 5 and 33 stay as they are, and every answer is 0
	// either way.
	for (const Case& c : {Case{31, 32}, Case{32, 32}, Case{5, 5}, Case{33, 33}})
	{
		level.m_state = c.before;
		EXPECT_EQ(0, send(*commands, "EndLoading", nullptr)) << c.before;
		EXPECT_EQ(c.after, level.GetState()) << c.before;
	}
}

TEST_F(MenuCommands, IsMapLocLockedReadsBoundedRowsOfTheCurrentLevel)
{
	// Without a level every location reads as locked.
	EXPECT_EQ(1, send(*commands, "IsMapLocLocked", "1"));
	EXPECT_EQ("true", retval());

	Level level("050_TEST_gvmerge.xml", 0);
	// The qualified call runs LevelStates' own loadPyData without virtual dispatch. That loads the
	// location rows the table reads.
	ASSERT_TRUE(level.LevelStates::loadPyData());
	// Location states 0, 1, 2: only 0 is locked; rows outside the list, negative, huge or
	// malformed rows read as locked rather than past the list.
	const std::vector<Row> rows = {
		{"IsMapLocLocked", "0", 1, "true"},
		{"IsMapLocLocked", "1", 1, "false"},
		{"IsMapLocLocked", "2", 1, "false"},
		{"IsMapLocLocked", "3", 1, "true"},
		{"IsMapLocLocked", "-1", 1, "true"},
		{"IsMapLocLocked", "2147483647", 1, "true"},
		{"IsMapLocLocked", "99999999999999999999", 1, "true"},
		{"IsMapLocLocked", "loc_forest", 1, "true"},
		{"IsMapLocLocked", "", 0, "unset"},
		{"IsMapLocLocked", nullptr, 0, "unset"},
	};
	runTable(*this, *commands, rows, [this](MenuBase& m, const char* c, const char* a) { return send(m, c, a); },
			 [this] { return retval(); });

	// With every level open nothing is locked.
	save->toggleOption("AllLevels");
	EXPECT_EQ(1, send(*commands, "IsMapLocLocked", "0"));
	EXPECT_EQ("false", retval());
	EXPECT_EQ(1, send(*commands, "IsMapLocLocked", "3"));
	EXPECT_EQ("false", retval());
}

TEST_F(MenuCommands, OptionCommandsChangeTheSavedSettings)
{
	push(*commands);
	// Five of the commands below answer 1, and each of those refreshes the menu once. "option" and
	// a null argument answer 0 without a refresh, which is where the expected count of before + 5
	// comes from.
	const int before = commands->refreshes;
	EXPECT_EQ(1, send(*commands, "IncOption", "option_VolumeFX"));
	EXPECT_EQ(1, send(*commands, "IncOptionFromAnyButton", "option_VolumeFX"));
	EXPECT_EQ(1, send(*commands, "DecOption", "option_VolumeMusic"));
	EXPECT_EQ(1, send(*commands, "ToggleOption", "option_Vibration"));
	EXPECT_EQ("true", retval());
	// The option clip showed the toggle's state, then played its "onToggleOption" hook.
	gameswf::character* toggle = movie->Find("menu_Commands.option_Vibration");
	ASSERT_NE(nullptr, toggle);
	EXPECT_EQ(GameSWFUtils::GetFrameIDFromName(toggle, "onToggleOption"), frameOf(toggle));
	EXPECT_EQ(1, send(*commands, "SetOption", "option_HUDStyle"));
	// "option" is too short to hold the seven-character prefix, so no option name is found.
	EXPECT_EQ(0, send(*commands, "IncOption", "option"));
	EXPECT_EQ(0, send(*commands, "ToggleOption", nullptr));
	EXPECT_EQ(before + 5, commands->refreshes);
	// Every refresh shows the toggle as on.
	EXPECT_EQ(GameSWFUtils::GetFrameIDFromName(toggle, "toggle_on"), frameOf(toggle));
	EXPECT_EQ(1, send(*commands, "GetOption", "option_VolumeFX"));
	// VolumeFX was raised twice, by IncOption and IncOptionFromAnyButton, in steps of 10 from 0,
	// which gives 20.
	EXPECT_EQ("20", retval());

	// Saving writes the settings file; the language did not change, so the answer is 0.
	EXPECT_EQ(0, send(*commands, "SaveOptions", ""));
	const Lines saved = decodeSave(folder.path(SavegameManager::k_settingsFile));
	EXPECT_EQ("20", savedValue(saved, "OPTS.VolumeFX="));
	EXPECT_EQ("40", savedValue(saved, "OPTS.VolumeMusic="));
	EXPECT_EQ("1", savedValue(saved, "OPTS.Vibration="));
	// VolumeMusic was lowered once to 40, Vibration was toggled to 1, and SetOption put HUDStyle
	// at 0 although it read 3 before.
	EXPECT_EQ("0", savedValue(saved, "OPTS.HUDStyle="));

	// Loading reads the file back over values changed since.
	save->setOption("VolumeFX", 90);
	// LoadOptions also answers 0, and it overwrites the 90 set just above with the 20 stored in
	// the file.
	EXPECT_EQ(0, send(*commands, "LoadOptions", ""));
	EXPECT_EQ(20, save->getOption("VolumeFX"));
}

TEST_F(MenuCommands, SlotCommandsLeaveWholeSaves)
{
	makeSave(2, "Ann");
	save->m_currentSlot = -1;
	push(*commands);
	// Malformed slot numbers change nothing: no slot is emptied, the current slot stays.
	for (const char* bad : {"undefined", "abc", "2x", " 2", "99999999999", "1000"})
	{
		EXPECT_EQ(0, send(*commands, "ResetSaveFile", bad)) << bad;
		EXPECT_EQ(0, send(*commands, "SetSaveSlot", bad)) << bad;
	}
	EXPECT_EQ(-1, save->m_currentSlot);
	EXPECT_EQ("Ann", savedValue(decodeSave(slotPath(2)), "NAME="));

	// A new game in slot 3 with the name, difficulty and class the menus set.
	const int classRow = MenuCharacterSelect::GetInstance()->GetClassRow();
	EXPECT_EQ(1, send(*commands, "SetSaveSlot", "3"));
	EXPECT_EQ(1, send(*commands, "SetPlayerName", "Cy"));
	EXPECT_EQ(1, send(*commands, "SetDifficulty", "HARD"));
	EXPECT_EQ(1, send(*commands, "SetPlayerClass", "MagePlayerBase"));
	// "SetPlayerClass" only sets this menu's m_playerClass, which is 3 for MagePlayerBase.
	EXPECT_EQ(3, commands->m_playerClass);
	EXPECT_EQ(1, send(*commands, "StartGame", ""));
	EXPECT_EQ(0u, stackSize());
	const Lines slot3 = decodeSave(slotPath(3));
	EXPECT_EQ("Cy", savedValue(slot3, "NAME="));
	EXPECT_EQ("001_CATACOMBS_gvmerge.xml", savedValue(slot3, "LVLN="));
	EXPECT_EQ("0", savedValue(slot3, "LVLE="));
	// "HARD" is stored as difficulty 2.
	EXPECT_EQ("2", savedValue(slot3, "DIFF="));
	// The class is the class selection's, not this menu's "SetPlayerClass".
	EXPECT_NE(3, classRow);
	EXPECT_EQ(std::to_string(classRow), savedValue(slot3, "CCLS="));
	// StartGame plays the video and then loads the first level at entry point 0; it has already
	// emptied the stack.
	EXPECT_EQ((Lines{"PlayVideo", "LoadLevel(001_CATACOMBS_gvmerge.xml,0)"}), shell.calls);

	EXPECT_EQ(1, send(*commands, "GetSaveSlot", ""));
	EXPECT_EQ("3", retval());
	EXPECT_EQ(1, send(*commands, "GetPlayerName", ""));
	EXPECT_EQ("Cy", retval());

	// Continuing slot 2 resumes its level at its entry point.
	shell.calls.clear();
	EXPECT_EQ(1, send(*commands, "SetSaveSlot", "2"));
	EXPECT_EQ(1, send(*commands, "ContinueGame", ""));
	// Slot 2 resumes at the level and entry point 2 read from its file, and loading it also brings
	// back its hero's name.
	EXPECT_EQ(Lines{"LoadLevel(020_TOWN_gvmerge.xml,2)"}, shell.calls);
	EXPECT_EQ("Ann", save->m_characterName);

	// Emptying the current slot by an empty argument, then slot 3 by number.
	EXPECT_EQ(1, send(*commands, "ResetSaveFile", ""));
	EXPECT_EQ(Lines{"empty"}, decodeSave(slotPath(2)));
	EXPECT_EQ(1, send(*commands, "ResetSaveFile", "3"));
	EXPECT_EQ(Lines{"empty"}, decodeSave(slotPath(3)));
	EXPECT_EQ(1, send(*commands, "IsSaveSlotValid", "3"));
	EXPECT_EQ("false", retval());
}

TEST_F(MenuCommands, ContinueOnASlotWithoutAGameStartsNoLevelAndLeavesTheSlot)
{
	// Slot 2 holds a whole game; it is open when Continue is sent, so its hero's class is in
	// the manager while the next slot is read.
	makeSave(2, "Ann");
	// A text section is a 32-bit length followed by the characters, with no terminator.
	const auto text = [](const char* value) {
		Bytes b;
		appendU32(b, static_cast<unsigned int>(std::strlen(value)));
		b.insert(b.end(), value, value + std::strlen(value));
		return b;
	};
	// A two-section file with a level and a name but no CCLS section.
	const auto levelOnly = [&] {
		Bytes b;
		appendU32(b, 2);
		appendSection(b, "LVLN", text("020_TOWN_gvmerge.xml"));
		appendSection(b, "NAME", text("Bo"));
		return b;
	};
	// A two-section file with the class row as a 32-bit value and a level name. A row of -1 is
	// cast to unsigned, so it is written as the largest 32-bit value.
	const auto withClass = [&](int row, const char* level) {
		Bytes b;
		appendU32(b, 2);
		appendSection(b, "CCLS", u32Bytes(static_cast<unsigned int>(row)));
		appendSection(b, "LVLN", text(level));
		return b;
	};
	// whole is kept intact so that its first 14 bytes can form the case that ends inside the class
	// section.
	const Bytes whole = withClass(1, "020_TOWN_gvmerge.xml");
	const struct
	{
		const char* name;
		int slot;
		Bytes file; // empty: no file
	} cases[] = {
		{"no slot chosen", -1, {}},
		{"a slot never used", 3, {}},
		{"a save zeroed, without a backup", 3, Bytes(64, 0)},
		{"a save cut in its class section", 3, Bytes(whole.begin(), whole.begin() + 14)},
		{"a level without a class section", 3, levelOnly()},
		{"a class outside the character table", 3, withClass(40, "020_TOWN_gvmerge.xml")},
		{"a negative class", 3, withClass(-1, "020_TOWN_gvmerge.xml")},
		{"a class without a level", 3, withClass(1, "")},
		{"a level name read in part, naming no level file", 3, withClass(1, "020_TOWN_gvm")},
	};
	// Each case removes slot 3's file and its backup, writes the case's bytes if there are any,
	// and records them. ContinueGame must then answer 1 while making no call, keeping the slot,
	// leaving no slot file open, leaving the bytes unchanged and creating no backup.
	for (const auto& c : cases)
	{
		folder.remove("RUR_003.savegame");
		folder.remove("RUR_003.savegame.bak");
		if (!c.file.empty())
			folder.write("RUR_003.savegame", c.file);
		const Bytes before = folder.read("RUR_003.savegame");
		// Slot 2 is reloaded each time so that class 1 is in the manager. A case that wrongly
		// loaded a class would show up as a changed m_characterClass below.
		ASSERT_TRUE(save->loadSavegame(2u));
		ASSERT_EQ(1, save->m_characterClass) << c.name;
		save->m_currentSlot = c.slot;
		shell.calls.clear();
		EXPECT_EQ(1, send(*commands, "ContinueGame", "")) << c.name;
		EXPECT_EQ(Lines{}, shell.calls) << c.name;
		EXPECT_EQ(c.slot, save->m_currentSlot) << c.name;
		EXPECT_EQ(nullptr, save->getSlotFile()) << c.name;
		EXPECT_EQ(before, folder.read("RUR_003.savegame")) << c.name;
		EXPECT_TRUE(folder.read("RUR_003.savegame.bak").empty()) << c.name;
	}
	// The same slot with its class: the game goes on at its level, at the first entry point
	// since the file names none (slot 2's entry point stays with slot 2).
	folder.write("RUR_003.savegame", withClass(3, "020_TOWN_gvmerge.xml"));
	save->m_currentSlot = 3;
	shell.calls.clear();
	EXPECT_EQ(1, send(*commands, "ContinueGame", ""));
	EXPECT_EQ(Lines{"LoadLevel(020_TOWN_gvmerge.xml,0)"}, shell.calls);
	EXPECT_EQ(3, save->m_characterClass);
}

TEST_F(MenuCommands, MovieSendsTheTableAndReadsEachRetval)
{
	makeSave(2, "Ann");
	save->m_currentSlot = -1;
	push(*commands);
	// The movie's own "runTable" sends the commands and builds "name=retval;" for each one into
	// _root.results.
	ASSERT_TRUE(movie->InvokeASCallback(movie->GetFlashRoot(), "runTable"));
	gameswf::as_value results;
	ASSERT_TRUE(movie->GetFlashRoot()->get_member(gameswf::tu_stringi("results"), &results));
	EXPECT_EQ("GetSaveSlot=2;IsSaveSlotValid=true;IsSaveSlotValid=false;IsSaveSlotValid=false;"
			  "IsSaveSlotValid=false;GetOption=0;IncOption=unset;GetOption=10;ToggleOption=true;GetOption=1;"
			  "IsAsianFontEnabled=false;GetPlayerName=Ann;GetPlayerName=;NoSuchCommand=unset;",
			  results.to_string());
	// There are fourteen commands in the movie's table. Only NoSuchCommand answers 0, and
	// IncOption answers 1 while leaving retval unset.
	EXPECT_EQ((std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}), commands->answers);
}

TEST_F(MenuCommands, GoToMainMenuAndLoadReLocalisesFirstInJapanese)
{
	MenuManager* manager = MenuManager::GetInstance();
	RecordingMenu language("menu_language");
	manager->RegisterMenu(&language);
	MenuStringLoading* loading = MenuStringLoading::GetInstance();
	// The string-loading singleton is registered only when it is not already valid, so running
	// this test again does not register it twice.
	if (!loading->IsValidMenu())
		manager->RegisterMenu(loading);
	ASSERT_TRUE(loading->IsValidMenu());
	// The flag is cleared first, so the first check shows that the non-Japanese path leaves it
	// false.
	loading->m_goToMainMenu = false;
	push(language);

	// Any other language goes straight to the main menu.
	save->setOption("Language", 1);
	EXPECT_EQ(1, send(language, "GoToMainMenuAndLoad", ""));
	EXPECT_EQ(Lines{"GoToMainMenu"}, shell.calls);
	EXPECT_FALSE(loading->m_goToMainMenu);

	// Japanese: the language menu's clips are hidden, the string-loading menu is pushed and
	// goes to the main menu when it is done.
	shell.calls.clear();
	save->setOption("Language", 4);
	EXPECT_EQ(1, send(language, "GoToMainMenuAndLoad", ""));
	EXPECT_TRUE(shell.calls.empty());
	EXPECT_EQ(loading, movie->GetCurrentState());
	EXPECT_TRUE(loading->m_goToMainMenu);
	gameswf::character* clip = movie->Find("menu_language");
	ASSERT_NE(nullptr, clip);
	EXPECT_FALSE(clip->get_visible());
	// The flag lives on a singleton, so it is cleared here to keep it from reaching later tests.
	loading->m_goToMainMenu = false;
	// The manager goes before the test's own menu does.
	MenuManager::DestroyInstance();
}

TEST_F(MenuCommands, PlayerCommandsReadAndChangeTheLevelsPlayer)
{
	Level level("050_TEST_gvmerge.xml", 0);
	Character hero;
	level.SetPlayer(&hero);
	push(*commands);
	// The expected potion count comes from the hero itself. The string outlives rows, so the c_str
	// pointer in the row stays valid.
	const std::string potions = std::to_string(hero.GetNumPotions());
	const std::vector<Row> rows = {
		{"GetNumPotions", "", 1, potions.c_str()},
		{"GetHasTwoHandWeapon", "", 1, "false"},
		{"GetHasMainHandWeapon", "", 1, "false"},
		{"GetHasOffHandWeapon", "", 1, "false"},
		{"GetCharProp", "abc", 0, "unset"},
		{"GetCharProp", "-1", 0, "unset"},
		{"AssignPoint", "Bad", 0, "unset"},
		{"AssignPoint", nullptr, 0, "unset"},
		{"AutoEquipSlot", "ALL", 1, "unset"},
		{"AutoEquipSlot", "3", 1, "unset"},
		{"AutoEquipSlot", "9", 0, "unset"},
		{"AutoEquipSlot", "", 0, "unset"},
		{"EquipSkill1", "0", 0, "unset"},
		{"EquipSkill", "0", 0, "unset"},
		{"IncSkill", "0", 1, "unset"},
		{"IncSkill", "99999999999", 1, "unset"},
	};
	runTable(*this, *commands, rows, [this](MenuBase& m, const char* c, const char* a) { return send(m, c, a); },
			 [this] { return retval(); });
	// Property values are the raw 8.8 numbers of the total sheet; ids past the sheet read -1.
	for (int id : {15, 97, 5000})
	{
		const std::string text = std::to_string(id);
		EXPECT_EQ(1, send(*commands, "GetCharProp", text.c_str())) << id;
		EXPECT_EQ(std::to_string(hero.PROPS_GetRaw(id)), retval()) << id;
	}
	const int refreshes = commands->refreshes;
	const zad::s32 strength = hero.PROPS_GetRaw(97);
	// Even when no point is left to spend, AssignPoint "Str" answers 1 and refreshes once, so the
	// strength check below can only demand that the value did not drop.
	EXPECT_EQ(1, send(*commands, "AssignPoint", "Str"));
	EXPECT_EQ(refreshes + 1, commands->refreshes);
	// The character's own rule decides whether a point was there to spend.
	EXPECT_GE(hero.PROPS_GetRaw(97), strength);
	// hero was declared after level, so it is destroyed first. Clearing the player here keeps the
	// level from holding a pointer to a destroyed Character.
	level.SetPlayer(nullptr);
}
