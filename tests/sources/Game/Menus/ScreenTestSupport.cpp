/*
 * Sets up the screen tests: one off-screen GL ES context per process, the sample menu movies
 * copied into the level harness's data folder, the first string pack, and a GL ES 1.1 driver that
 * the shell hands out. The menu manager then runs its start-up steps and each movie gets a 480 x
 * 320 viewport and bounds. TearDown releases these in reverse order. The fake shell and music
 * player record each request as a text line that the tests compare.
 */
#include "ScreenTestSupport.h"

#include "COGLES1Driver.h"
#include "CProcessBufferHeap.h"
#include "FileSystemBase.h"
#include "GLESContext.h"
#include "GameSWFUtils.h"

#include <cstring>
#include <filesystem>

using namespace zad;

namespace screenstest
{
namespace
{
bool ensureContext()
{
	// The static lambda runs once per process, so every later call returns the first answer; a
	// context that failed once keeps every later test skipped.
	static const bool made = [] {
		platform::SGLESContextParams params;
		params.width = 320;
		params.height = 480;
		setProcessBufferHeapSize(4u << 20);
		return platform::createGLESContext(params);
	}();
	return made;
}

void copyName(const std::string& name, char* buffer)
{
	// Copies at most k_nameSize - 1 characters and always terminates the buffer, so longer names
	// are cut short.
	std::strncpy(buffer, name.c_str(), UserMusic::k_nameSize - 1);
	buffer[UserMusic::k_nameSize - 1] = '\0';
}
} // namespace

video::IVideoDriver* ScreenShell::GetVideoDriver()
{
	return driver;
}

void ScreenShell::PlayMusic(int row, bool loop, bool stopIfNone)
{
	calls.push_back("PlayMusic " + std::to_string(row) + (loop ? " loop" : "") + (stopIfNone ? " stop" : ""));
}

void ScreenShell::PushDialogState()
{
	++dialogPushes;
	dialogCurrent = true;
	dialogStacked = true;
}

void FakeMusic::getPlaylistName(int index, char* buffer)
{
	// An index outside the list leaves the buffer as it was.
	if (index >= 0 && index < static_cast<int>(playlists.size()))
		copyName(playlists[static_cast<size_t>(index)], buffer);
}

void FakeMusic::setPlaylist(int index)
{
	curPlaylist = index;
	calls.push_back("setPlaylist " + std::to_string(index));
}

void FakeMusic::playTrack()
{
	calls.push_back("playTrack");
}

void FakeMusic::stopTrack()
{
	calls.push_back("stopTrack");
}

void FakeMusic::nextTrack()
{
	calls.push_back("nextTrack");
}

void FakeMusic::prevTrack()
{
	calls.push_back("prevTrack");
}

void FakeMusic::getCurrentTrackName(char* buffer)
{
	copyName(trackName, buffer);
}

int CommandLog::MyFSCommand(const char* command, const char* argument)
{
	// A null command or argument is logged as empty, so "Back" with no argument gives "Back()".
	lines.push_back(std::string(command ? command : "") + "(" + (argument ? argument : "") + ")");
	return 0;
}

void ScreensTest::SetUp()
{
	if (!ensureContext())
		GTEST_SKIP() << "no GL ES 1.1 context on this machine";
	m_data.reset(new levelharness::DesignData());
	ASSERT_TRUE(m_data->ok());
	std::error_code ec;
	std::filesystem::copy(std::string(ZAD_MENU_TEST_MOVIES) + "/menus", m_data->folder() + "/data/menus",
						  std::filesystem::copy_options::recursive, ec);
	ASSERT_FALSE(ec) << ec.message();
	m_strings.reset(new StringManager(m_data->files()));
	m_strings->switchPack(0, false);

	SDozazeviCreationParameters params;
	params.WindowSize = core::dimension2d<s32>(320, 480);
	params.DriverType = video::EDT_OGLES1;
	m_shell.driver = new video::COpenGLESDriver(params, nullptr);
	m_shell.driver->initDriver(params.WindowSize, false, false);
	m_shell.files = m_data->files();
	m_shell.strings = m_strings.get();

	MenuManager* menus = MenuManager::GetInstance();
	int steps = 0;
	// Init answers 0 while steps remain. Each call is counted, so 100 calls that all answer 0
	// leave steps at 100 and fail the assertion below.
	while (menus->Init() == 0 && ++steps < 100)
	{
	}
	ASSERT_LT(steps, 100);
	for (int slot = 0; slot < MenuManager::MOVIE_COUNT; ++slot)
	{
		ASSERT_NE(nullptr, movie(slot)) << "movie " << slot;
		movie(slot)->SetViewport(0, 0, 480, 320);
		movie(slot)->SetBounds(0, 0, 480, 320);
	}
	// Start-up hides every menu: the main menu's hide stops the music.
	m_shell.calls.clear();
}

void ScreensTest::TearDown()
{
	UserMusic::Set(nullptr);
	MenuManager::DestroyInstance();
	// The driver is null when SetUp skipped before creating it.
	if (m_shell.driver)
		m_shell.driver->drop();
	m_shell.driver = nullptr;
	m_strings.reset();
	m_data.reset();
}

void ScreensTest::touch(int slot, float x, float y, bool pressed, int finger)
{
	RenderFX::Cursor cursor;
	cursor.x = x;
	cursor.y = y;
	cursor.pressed = pressed ? 1 : 0;
	movie(slot)->UpdateCursor(cursor, finger);
}

void ScreensTest::tap(int slot, gameswf::character* clip)
{
	ASSERT_NE(nullptr, clip);
	const GameSWFUtils::Rect r = GameSWFUtils::GetAbsoluteBoundingRect(clip);
	// The centre of the clip's absolute rectangle: left 100, right 140, top 200, bottom 220 gives
	// (120, 210).
	const float x = (r.left + r.right) / 2;
	const float y = (r.top + r.bottom) / 2;
	touch(slot, x, y, true);
	touch(slot, x, y, false);
}

void ScreensTest::frame()
{
	MenuManager::GetInstance()->Update(false);
}

std::string ScreensTest::text(int id) const
{
	const char* t = m_strings ? m_strings->getString(id) : nullptr;
	return t ? t : "";
}
} // namespace screenstest
