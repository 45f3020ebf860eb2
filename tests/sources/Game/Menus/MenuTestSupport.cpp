/*
 * Supports MenuTest, which runs each test on a fresh menu manager over the data fixtures. The
 * fixture set and its loaded data are built once per suite. Each SetUp builds a driver, strings
 * and saves on the fixture files and resets the static menu flags, and TearDown destroys the
 * manager and drops the driver. The helpers load the three test movies, run the start-up steps,
 * read clip members and texts, send touch events through the manager and read pixels back from the
 * GL ES context.
 */
#include "MenuTestSupport.h"

#include "EventManager.h"
#include "GameEvents.h"

#include <cstdlib>

using namespace zad;

namespace menustest
{
// Owned by the suite: set in SetUpTestSuite and deleted in TearDownTestSuite.
datatest::FixtureSet* MenuTest::s_set = nullptr;
PyDataArrays* MenuTest::s_loader = nullptr;

namespace
{
// The first call fixes the answer, so a failed creation is never retried and later tests skip at
// once.
bool ensureContext()
{
	static const bool made = [] {
		platform::SGLESContextParams params;
		params.width = 320;
		params.height = 480;
		setProcessBufferHeapSize(4u << 20);
		return platform::createGLESContext(params);
	}();
	return made;
}
} // namespace

void MenuTest::SetUpTestSuite()
{
	s_set = new datatest::FixtureSet();
	s_loader = datatest::loadAll(*s_set).release();
}

void MenuTest::TearDownTestSuite()
{
	delete s_loader;
	delete s_set;
	s_loader = nullptr;
	s_set = nullptr;
}

// The static MenuBase flags are reset because they would otherwise carry over from the previous
// test. The strings and saves are rebuilt for each test on the shared fixture files.
void MenuTest::SetUp()
{
	ASSERT_TRUE(s_set && s_set->ok());
	if (!ensureContext())
		GTEST_SKIP() << "no GL ES 1.1 context on this machine";
	SDozazeviCreationParameters params;
	params.WindowSize = core::dimension2d<s32>(320, 480);
	params.DriverType = video::EDT_OGLES1;
	m_driver = new video::COpenGLESDriver(params, nullptr);
	m_driver->initDriver(params.WindowSize, false, false);
	m_strings.reset(new StringManager(&s_set->files()));
	m_strings->switchPack(0, false);
	m_saves.reset(new SavegameManager(&s_set->files()));
	m_saves->loadSettings();
	m_shell.files = &s_set->files();
	m_shell.strings = m_strings.get();
	m_shell.saves = m_saves.get();
	m_shell.driver = m_driver;
	MenuBase::s_igmOpened = false;
	MenuBase::m_isRolloverEventEnabled = true;
	m_menus = MenuManager::GetInstance();
}

void MenuTest::TearDown()
{
	MenuManager::DestroyInstance();
	m_menus = nullptr;
	m_shell.driver = nullptr;
	if (m_driver)
		m_driver->drop();
	m_driver = nullptr;
}

// Slots are loaded in order 0, 1, 2, so a clip that exists in two movies is first found in the
// lower slot. Each movie is given a 480 x 320 viewport and bounds.
void MenuTest::loadTestMovies()
{
	const char* const files[] = {"menus/test/base.swf", "menus/test/second.swf", "menus/test/hud.swf"};
	for (int slot = 0; slot < MenuManager::MOVIE_COUNT; ++slot)
	{
		MenuFX* movie = m_menus->LoadSWFFile(files[slot], slot);
		ASSERT_NE(nullptr, movie) << files[slot];
		movie->SetViewport(0, 0, 480, 320);
		movie->SetBounds(0, 0, 480, 320);
		// The first frame's scripts define the menus' callbacks.
		movie->Update(40);
	}
}

// Stops at the first answer of 1 and at most after 30 calls. A start-up that never finishes
// therefore gives 30 answers instead of looping forever.
std::vector<int> MenuTest::runInit()
{
	std::vector<int> answers;
	for (int call = 0; call < 30; ++call)
	{
		answers.push_back(m_menus->Init());
		if (answers.back() == 1)
			break;
	}
	return answers;
}

// Answers -1 for a null clip or a missing member, so a counter the script never set reads as -1.
double MenuTest::member(gameswf::character* clip, const char* name)
{
	gameswf::as_value value;
	if (!clip || !clip->get_member(gameswf::tu_stringi(name), &value))
		return -1;
	return value.to_number();
}

// With start given, the path is searched from that clip. A missing clip or text gives "".
std::string MenuTest::text(MenuFX* movie, const char* path, gameswf::character* start)
{
	gameswf::character* clip = start ? movie->Find(path, start) : movie->Find(path);
	const char* t = clip ? movie->GetText(clip) : nullptr;
	return t ? t : "";
}

// Answers the manager's onEvent result, which is true when the touch was consumed.
bool MenuTest::press(int x, int y, bool down, int finger)
{
	const EvTouchScreenPress event(static_cast<short>(x), static_cast<short>(y), finger, down);
	return m_menus->onEvent(&event, &m_shell.events);
}

bool MenuTest::move(int x, int y, int finger)
{
	const EvTouchScreenMove event(static_cast<short>(x), static_cast<short>(y), finger);
	return m_menus->onEvent(&event, &m_shell.events);
}

void MenuTest::clearScreen()
{
	m_driver->beginScene();
	m_driver->setClearColor(video::SColor(255, 0, 0, 0));
	m_driver->clearBuffers(3);
}

// GL rows count from the bottom, so the row is flipped: y = 240 reads row 479 - 240 = 239. An
// alignment of 1 lets a single RGBA pixel be packed without padding.
Rgb readPixel(int x, int y)
{
	unsigned char rgba[4] = {0, 0, 0, 0};
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glReadPixels(x, 480 - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
	return {rgba[0], rgba[1], rgba[2]};
}

// Every channel must lie within the tolerance: (0,0,250) is near (0,0,255) only if the tolerance
// is at least 5.
bool near(Rgb a, Rgb b, int tolerance)
{
	return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}
} // namespace menustest
