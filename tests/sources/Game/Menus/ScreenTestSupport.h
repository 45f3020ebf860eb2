#pragma once
// The screens' test set-up (this branch's screens): the menu manager started with the sample
// menu movies on the real GL ES context off-screen, the design tables and texts of the level harness's fixture set,
// and a shell that records what the menus ask of the application.
#include "FakeShell.h"
#include "LevelHarness.h"
#include "MenuBase.h"
#include "MenuManager.h"
#include "StringManager.h"
#include "UserMusic.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zad
{
namespace video
{
class COpenGLESDriver;
}
} // namespace zad

namespace screenstest
{
//! Records music, sounds and dialogue-state requests as lines; the dialogue state is a flag
//! pair the tests set (current, stacked).
class ScreenShell : public FakeShell
{
public:
	StringManager* GetStringManager() override { return strings; }
	zad::video::IVideoDriver* GetVideoDriver() override;
	unsigned int GetDtMs() override { return dt; }
	void PlayMusic(int row, bool loop, bool stopIfNone) override;
	void StopMusic() override { calls.push_back("StopMusic"); }
	void StopAllSounds() override { calls.push_back("StopAllSounds"); }
	void LoadWorldMap(int map) override { calls.push_back("LoadWorldMap " + std::to_string(map)); }
	bool IsDialogStateCurrent() override { return dialogCurrent; }
	bool IsDialogStateStacked() override { return dialogStacked; }
	//! The push is applied at once: the state becomes current and stacked.
	void PushDialogState() override;

	StringManager* strings = nullptr;
	zad::video::COpenGLESDriver* driver = nullptr;
	unsigned int dt = 40;
	bool dialogCurrent = false;
	bool dialogStacked = false;
	int dialogPushes = 0;
	std::vector<std::string> calls;
};

//! A user-music player whose answers the tests set; it records the commands it gets.
class FakeMusic : public UserMusic
{
public:
	bool canPlayUserMedia() override { return canPlay; }
	int getPlaylistCount() override { return playlistCount; }
	void getPlaylistName(int index, char* buffer) override;
	int getCurPlaylist() override { return curPlaylist; }
	void setPlaylist(int index) override;
	void playTrack() override;
	void stopTrack() override;
	void nextTrack() override;
	void prevTrack() override;
	void getCurrentTrackName(char* buffer) override;
	int getCurrentTrackID() override { return trackId; }
	int getPlayerState() override { return state; }

	bool canPlay = true;
	//! The sound manager's answer without user media.
	int playlistCount = -1;
	std::vector<std::string> playlists;
	int curPlaylist = UserMusic::k_noPlaylist;
	std::string trackName;
	int trackId = 0;
	int state = UserMusic::k_stopped;
	std::vector<std::string> calls;
};

//! A menu that records the commands it is offered ("Command(argument)"), as a listener of
//! the manager or as a state of a movie pushed over another clip.
class CommandLog : public MenuBase
{
public:
	CommandLog() : MenuBase("command_log") {}
	int MyFSCommand(const char* command, const char* argument) override;
	std::vector<std::string> lines;
};

//! The design tables, the texts, the three sample movies and the started menu manager.
class ScreensTest : public ::testing::Test
{
protected:
	void SetUp() override;
	void TearDown() override;

	MenuFX* movie(int slot) const { return MenuManager::GetInstance()->GetMovie(slot); }
	//! A touch sample at movie pixel (x, y) of the movie in the slot, through its cursor.
	void touch(int slot, float x, float y, bool pressed, int finger = 0);
	//! A tap (press and release) at the centre of the clip, in movie pixels.
	void tap(int slot, gameswf::character* clip);
	//! Advances the movies and the visible menus by one frame of the shell's time step.
	void frame();
	//! The text of the string id in the loaded pack.
	std::string text(int id) const;

	std::unique_ptr<levelharness::DesignData> m_data;
	std::unique_ptr<StringManager> m_strings;
	ScreenShell m_shell;
};
} // namespace screenstest
