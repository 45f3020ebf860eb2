// A movie that sends every command with missing, empty, "undefined", huge and malformed
// arguments: every answer is 0 or 1, the movie gets a retval entry for every command, nothing
// overruns (the sanitizers watch) and every save stays whole. The same movie seeds the
// command fuzz target.
#include "CommandTestSupport.h"

#include "MenuManager.h"
#include "SavegameManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

using namespace menucommandtest;

namespace
{
//! A menu that goes back on top after each of its commands: commands that pop or switch menus
//! would otherwise leave the rest of the movie's commands without a listener.
class StickyMenu : public RecordingMenu
{
public:
	explicit StickyMenu(const char* name) : RecordingMenu(name) {}
	int MyFSCommand(const char* command, const char* argument) override
	{
		const int answer = RecordingMenu::MyFSCommand(command, argument);
		if (!IsTopMost())
			MenuManager::GetInstance()->PushMenu(this);
		return answer;
	}
};

// Every command name of the dispatcher, and some it does not have.
const char* const k_commands[] = {
	"PushMenu", "PopMenu", "PopAllAbove", "PopAllMenu", "SwitchMenu", "PushState", "SetFocus", "PlaySoundFX",
	"PlayMusic", "StopMusic", "StartGame", "ReturnToGame", "ContinueGame", "SetSaveSlot", "SetPlayerClass",
	"SetDifficulty", "SetPlayerName", "IsSaveSlotValid", "GetSaveSlot", "ResetSaveFile", "SkipScript",
	"GoToMainMenuAndLoad", "GoToMainMenu", "LoadLevel", "LoadLevel2", "EndLoading", "LoadWorldMap",
	"IsMapLocLocked", "ExitGame", "SetBtnImage", "GetCharProp", "SetText", "SetText2", "GetString", "GetString2",
	"GetParsedString2", "GetPlayerName", "GetPlayerClass", "GetPlayerClass2", "GetHasTwoHandWeapon",
	"GetHasMainHandWeapon", "GetHasOffHandWeapon", "GetNumPotions", "AssignPoint", "AutoEquipSlot", "EquipSkill",
	"EquipSkill7", "IncSkill", "ResetDraggablePosition", "IncOption", "DecOption", "ToggleOption", "SetOption",
	"GetOption", "SetLanguage", "IsAsianFontEnabled", "SaveOptions", "LoadOptions", "PlayAnim", "GotoFrame",
	"LaunchTwitter", "Nothing", ""};

class BadArguments : public CommandTest
{
protected:
	void SetUp() override
	{
		CommandTest::SetUp();
		commands.reset(new StickyMenu("menu_Commands"));
		enterName.reset(new StickyMenu("menu_EnterName"));
		about.reset(new StickyMenu("menu_About"));
		other.reset(new StickyMenu("menu_Other"));
		ASSERT_TRUE(loadMovie("badargs.swf"));
		for (int slot = 1; slot <= 4; ++slot)
			makeSave(slot, "Hero");
		save->m_currentSlot = 1;
		save->saveSettings();
	}

	//! Every save file decodes whole.
	void expectWholeSaves()
	{
		EXPECT_NE(Lines{"damaged"}, decodeSave(folder.path(SavegameManager::k_settingsFile)));
		for (int slot = 0; slot <= 4; ++slot)
			EXPECT_NE(Lines{"damaged"}, decodeSave(slotPath(slot))) << "slot " << slot;
	}

	typedef std::vector<std::string> Lines;
};
} // namespace

TEST_F(BadArguments, MovieSendsEveryCommandWithBadArgumentsAndEveryAnswerIsDefined)
{
	MenuManager::GetInstance()->PushMenu(commands.get());
	movie->Update(40);

	std::ifstream countFile(fixture("badargs_count.txt"));
	size_t expected = 0;
	countFile >> expected;
	ASSERT_GT(expected, 1000u);
	// Commands that push another test menu are answered by that menu from then on.
	std::vector<int> all;
	for (RecordingMenu* menu : {commands.get(), enterName.get(), about.get(), other.get()})
		all.insert(all.end(), menu->answers.begin(), menu->answers.end());
	EXPECT_EQ(expected, all.size());
	for (int answer : all)
		EXPECT_TRUE(answer == 0 || answer == 1) << answer;
	gameswf::as_value answers;
	ASSERT_TRUE(movie->GetFlashRoot()->get_member(gameswf::tu_stringi("answers"), &answers));
	const std::string text = answers.to_string();
	EXPECT_EQ(expected, static_cast<size_t>(std::count(text.begin(), text.end(), '|')));
	// The slot stays a number the save files can be named by.
	EXPECT_GE(save->m_currentSlot, -1);
	EXPECT_LE(save->m_currentSlot, 999);
	expectWholeSaves();
	// A whole number was never taken from a malformed text: the slots named by the movie's
	// digits alone ("-1") are the only ones that could have been emptied by number.
	EXPECT_NE(Lines{"empty"}, decodeSave(slotPath(4)));
}

TEST_F(BadArguments, NullAndOverlongArgumentsFromCodeAreAnsweredToo)
{
	MenuManager::GetInstance()->PushMenu(commands.get());
	const std::string huge(100000, '9');
	const std::string hugePair = std::string(70000, 'a') + "|" + std::string(70000, 'b');
	for (const char* command : k_commands)
		for (const char* argument : {static_cast<const char*>(nullptr), "", "undefined", huge.c_str(),
									 hugePair.c_str(), "|", "option_", "%n%n%n%n"})
		{
			const int answer = send(*commands, command, argument);
			EXPECT_TRUE(answer == 0 || answer == 1) << command;
		}
	EXPECT_EQ(1, send(*commands, nullptr, nullptr));
	EXPECT_EQ(1, send(*commands, nullptr, "x"));
	expectWholeSaves();
}
