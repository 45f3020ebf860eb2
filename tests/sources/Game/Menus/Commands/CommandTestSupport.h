#pragma once
// The set-up of the menu command tests: small design tables (sounds, options, levels,
// classes, world-map locations), a save folder with the real save-game manager on the
// platform file system, a shell that records what the commands ask of the application, the
// real menu manager with a test movie in the main slot, and a menu that records its answers.
#include "FakeShell.h"
#include "MenuBase.h"
#include "SavegameManager.h"
#include "SaveTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class SoundManager;
class StringManager;
class TouchScreenBase;

namespace menucommandtest
{
std::string fixture(const std::string& name);

//! The lines decode_save.py prints for the file ("empty" for none, "damaged" for a cut one).
std::vector<std::string> decodeSave(const std::string& path);
//! The decoded line that begins with the key ("OPTS.VolumeFX=" ...), "" when none.
std::string savedValue(const std::vector<std::string>& lines, const std::string& key);

//! Installs the tests' design tables while it lives.
class CommandTables
{
public:
	CommandTables();
	~CommandTables();
	CommandTables(const CommandTables&) = delete;
	CommandTables& operator=(const CommandTables&) = delete;

	//! Sound rows, in table order (the sound host serves the same order).
	static const char* const k_sounds[];
	static const int k_soundCount;

private:
	struct Saved;
	std::unique_ptr<Saved> m_saved;
};

//! The shell of the tests: answers set by the test, and every request of the commands as a
//! line in calls.
class CommandShell : public FakeShell
{
public:
	SavegameManager* GetSavegameManager() override { return save; }
	StringManager* GetStringManager() override { return strings; }
	TouchScreenBase* GetTouchScreen() override { return touches; }
	int GetTopStateId() override { return topState; }
	bool IsLevelSceneRunning() override { return sceneRunning; }
	bool IsEndGameStateOnTop() override { return endGameOnTop; }
	void PushMenuState(MenuBase* menu) override;
	void LoadLevel(const char* fileName, int entry) override;
	void LoadWorldMap(int map) override { calls.push_back("LoadWorldMap(" + std::to_string(map) + ")"); }
	void GoToMainMenu() override { calls.push_back("GoToMainMenu"); }
	void PlaySoundFX(int row, bool loop) override;
	void PlayMusic(int row, bool loop, bool stopIfNone) override;
	void StopMusic() override { calls.push_back("StopMusic"); }
	void PlayVideo() override { calls.push_back("PlayVideo"); }
	void ResetOrientation() override { calls.push_back("ResetOrientation"); }
	void CloseDevice() override { calls.push_back("CloseDevice"); }

	SavegameManager* save = nullptr;
	StringManager* strings = nullptr;
	TouchScreenBase* touches = nullptr;
	int topState = -1;
	bool sceneRunning = false;
	bool endGameOnTop = false;
	std::vector<std::string> calls;
};

//! A plain menu that keeps the answers of its commands and counts its option refreshes.
class RecordingMenu : public MenuBase
{
public:
	explicit RecordingMenu(const char* name) : MenuBase(name) {}
	int MyFSCommand(const char* command, const char* argument) override;
	void updateValues() override;

	std::vector<int> answers;
	int refreshes = 0;
};

//! The test movie in the real menu manager's main slot, with the menus the tests use
//! registered; saves in a temporary folder.
class CommandTest : public ::testing::Test
{
protected:
	void SetUp() override;
	void TearDown() override;

	//! Loads the fixture movie into slot 0 and registers the test menus; false when it does
	//! not load.
	bool loadMovie(const std::string& name);
	//! Sends the command to the menu and answers what it answered.
	int send(MenuBase& menu, const char* command, const char* argument);
	//! _root.retval of the main movie as text ("unset" after send when nothing was written).
	std::string retval();
	//! A save in the slot with that hero name (the manager's slot is unloaded afterwards).
	void makeSave(int slot, const char* name);
	std::string slotPath(int slot) const;

	SaveFolder folder;
	FileSystemIPhone files;
	CommandShell shell;
	CommandTables tables;
	std::unique_ptr<SavegameManager> save;
	MenuFX* movie = nullptr;
	std::unique_ptr<RecordingMenu> commands;
	std::unique_ptr<RecordingMenu> enterName;
	std::unique_ptr<RecordingMenu> about;
	std::unique_ptr<RecordingMenu> other;
};
} // namespace menucommandtest
