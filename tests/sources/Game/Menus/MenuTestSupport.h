#pragma once
// The menu tests' set-up: the tests' data folder (menus_fixtures.py) with its design tables
// loaded once per test program, the real GL ES context off-screen with a GL driver, a shell
// that hands out the driver, the strings of the first language and the saved options, and the
// menu manager built on them.
#include "COGLES1Driver.h"
#include "CProcessBufferHeap.h"
#include "DataTestSupport.h"
#include "FakeShell.h"
#include "GLESContext.h"
#include "MenuBase.h"
#include "MenuManager.h"
#include "SavegameManager.h"
#include "StringManager.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace menustest
{
class MenuShell : public FakeShell
{
public:
	StringManager* GetStringManager() override { return strings; }
	zad::video::IVideoDriver* GetVideoDriver() override { return driver; }
	unsigned int GetDtMs() override { return dt; }
	unsigned int GetCurrentTimeMs() override { return now; }
	SavegameManager* GetSavegameManager() override { return saves; }
	bool IsEndGameStateOnTop() override { return endGame; }
	void GetVersionString(char* buffer, int size) override
	{
		if (buffer && size > 0)
			std::snprintf(buffer, static_cast<size_t>(size), "%s", "1.0.3");
	}

	StringManager* strings = nullptr;
	zad::video::IVideoDriver* driver = nullptr;
	SavegameManager* saves = nullptr;
	unsigned int dt = 40;
	unsigned int now = 1000;
	bool endGame = false;
};

//! A menu that records the commands and events it gets and answers commands with a set value.
class RecordingMenu : public MenuBase
{
public:
	explicit RecordingMenu(const char* name, int answer = 0) : MenuBase(name), m_answer(answer) {}
	int MyFSCommand(const char* command, const char* argument) override
	{
		log.push_back(std::string(GetName()) + ":" + command + "(" + argument + ")");
		return m_answer;
	}
	void OnEvent(RenderFX::Event& event) override
	{
		events.push_back(event.type);
		MenuBase::OnEvent(event);
	}
	std::vector<std::string> log;
	std::vector<int> events;

private:
	int m_answer;
};

class MenuTest : public ::testing::Test
{
protected:
	static constexpr int ScreenWidth = 320;
	static constexpr int ScreenHeight = 480;

	static void SetUpTestSuite();
	static void TearDownTestSuite();
	void SetUp() override;
	void TearDown() override;

	//! The tests' own movies: base.swf in slot 0, second.swf in slot 1, hud.swf in slot 2, each
	//! shown on its 480 x 320 pixels.
	void loadTestMovies();
	//! Every start-up step of the manager over the game's sample movies; the steps' answers.
	std::vector<int> runInit();
	//! A script member of a clip as a number (-1 when the clip is missing).
	static double member(gameswf::character* clip, const char* name);
	static double member(MenuBase* menu, const char* name) { return member(menu->GetCurrentMenuContext(), name); }
	//! The text of an edit text ("" when missing).
	static std::string text(MenuFX* movie, const char* path, gameswf::character* start = nullptr);
	//! A touch through the game's event manager, as the touch screen raises it.
	bool press(int x, int y, bool down, int finger = 0);
	bool move(int x, int y, int finger = 0);
	void clearScreen();
	//! A recording menu that outlives the manager (the manager goes in TearDown).
	RecordingMenu& make(const char* name, int answer = 0) { return own(new RecordingMenu(name, answer)); }
	template <class T> T& own(T* menu)
	{
		m_owned.emplace_back(menu);
		return *menu;
	}
	std::vector<std::unique_ptr<MenuBase>> m_owned;

	static datatest::FixtureSet* s_set;
	static PyDataArrays* s_loader;
	MenuShell m_shell;
	zad::video::COpenGLESDriver* m_driver = nullptr;
	std::unique_ptr<StringManager> m_strings;
	std::unique_ptr<SavegameManager> m_saves;
	MenuManager* m_menus = nullptr;
};

//! The pixel at (x, y) of the window, top-left origin.
struct Rgb
{
	int r, g, b;
};
Rgb readPixel(int x, int y);
bool near(Rgb a, Rgb b, int tolerance = 12);
} // namespace menustest
