/*
 * Holds the shared set-up of the menu-parts tests, which is made once per process. world() builds
 * the files and strings lazily and never frees them. SetUpTestSuite loads the design tables
 * through those files. SetUp needs the GL ES context and then builds a fresh GL ES driver for each
 * test, puts the shell's answers back to their defaults, installs the shell and creates the menu
 * manager. TearDown undoes this in reverse order. startMenus drives the manager through start-up,
 * localisation and glyph caching, as the application does.
 */
#include "MenuPartsTestSupport.h"

#include "AppPath.h"
#include "CProcessBufferHeap.h"
#include "GLESContext.h"
#include "MenuManager.h"
#include "PyDataArrays.h"
#include "StringManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace zad;

namespace menuparts
{
namespace
{
// A whole file read into memory.
class FileBytes : public IFileStream
{
public:
	explicit FileBytes(std::string bytes) : m_bytes(std::move(bytes)) {}
	unsigned int size() const override { return static_cast<unsigned int>(m_bytes.size()); }
	bool canRead() const override { return true; }
	bool canWrite() const override { return false; }
	// Copies at most n bytes from the current position without moving it. At the end of the data k
	// is 0, so the call answers 0 and copies nothing.
	unsigned int peek(void* out, unsigned int n) const override
	{
		const size_t k = std::min<size_t>(n, m_bytes.size() - m_pos);
		std::memcpy(out, m_bytes.data() + m_pos, k);
		return static_cast<unsigned int>(k);
	}
	unsigned int read(void* out, unsigned int n) override
	{
		const unsigned int k = peek(out, n);
		m_pos += k;
		return k;
	}
	unsigned int write(const void*, unsigned int) override { return 0; }
	// A position past the end is clamped to the size, so later reads answer 0 rather than reading
	// beyond the string.
	void seek(unsigned int p) override { m_pos = std::min<size_t>(p, m_bytes.size()); }
	unsigned int tell() const override { return static_cast<unsigned int>(m_pos); }

private:
	std::string m_bytes;
	size_t m_pos = 0;
};
} // namespace

// ZAD_MENU_PARTS_FIXTURES is a compile-time folder, so "a.swf" becomes "<that folder>/a.swf".
std::string fixture(const std::string& name)
{
	return std::string(ZAD_MENU_PARTS_FIXTURES) + "/" + name;
}

// Names listed in Refused fail first, even absolute ones. Null or relative names go to the game's
// file system. An absolute path is read whole into a FileBytes, which the caller receives as a new
// stream. An unopenable path answers nullptr.
IFileStream* TestFiles::openResource(char const* name)
{
	if (name && std::find(Refused.begin(), Refused.end(), name) != Refused.end())
		return nullptr;
	if (!name || name[0] != '/')
		return FileSystemIPhone::openResource(name);
	std::FILE* f = std::fopen(name, "rb");
	if (!f)
		return nullptr;
	std::string bytes;
	char block[4096];
	size_t n = 0;
	while ((n = std::fread(block, 1, sizeof(block), f)) > 0)
		bytes.append(block, n);
	std::fclose(f);
	return new FileBytes(bytes);
}

World& world()
{
	// Built on the first call only and never deleted. g_appPath has to be set before TestFiles
	// exists, so that the base file system resolves relative names under the sample's data folder.
	static World* made = [] {
		World* w = new World();
		// The sample's "data" folder sits in the folder the game takes for its own.
		std::snprintf(g_appPath, sizeof(g_appPath), "%s/../", ZAD_SAMPLE_DATA);
		w->Files = new TestFiles();
		w->Strings = new StringManager(w->Files);
		return w;
	}();
	return *made;
}

namespace
{
// One GL ES context for the process, shared with the other menu tests: making a second one
// would end the first.
bool ensureContext()
{
	if (platform::hasGLESContext())
		return true;
	platform::SGLESContextParams params;
	params.width = ScreenWidth;
	params.height = ScreenHeight;
	// 4u << 20 is 4,194,304 bytes. It is set before the context is created.
	setProcessBufferHeapSize(4u << 20);
	return platform::createGLESContext(params);
}
} // namespace

// Reset runs only on a manager that already exists, so this shell call never creates one.
void Shell::GoToMainMenu()
{
	++mainMenuVisits;
	if (MenuManager* menus = MenuManager::GetExistingInstance())
		menus->Reset();
}

// Init is called until it answers non-zero, at most LAST_INIT_STEP + 1 times. The result counts as
// started only if the manager reached the last step and slot 0 holds a movie.
bool startMenus()
{
	MenuManager* menus = MenuManager::GetInstance();
	for (int step = 0; step <= MenuManager::LAST_INIT_STEP && !menus->Init(); ++step)
	{
	}
	if (menus->GetInitStep() != MenuManager::LAST_INIT_STEP || !menus->GetMovie(0))
		return false;
	// As the application's start-up: every menu localised, then the glyphs cached.
	menus->m_stringCachingDone = true;
	menus->ResetLocalization(false);
	menus->m_stringCachingDone = false;
	menus->m_stringCachingCursor = 0;
	for (int step = 0; step < 100 && !menus->BruteForceCacheStrings(); ++step)
	{
	}
	// Reset empties the stacks, and the Update that follows drops the listener entries that Reset
	// leaves in place.
	menus->Reset();
	menus->Update(false);
	return true;
}

namespace
{
PyDataArrays* s_tables = nullptr;
} // namespace

// Load is called until it answers true, at most 1000 times. Afterwards every string pack is
// unloaded and pack 0 is made current.
void MenuPartsTest::SetUpTestSuite()
{
	World& w = world();
	// The sample's design tables, which also name the string packs' files.
	s_tables = new PyDataArrays(nullptr, w.Files);
	for (int step = 0; step < 1000 && !s_tables->Load(); ++step)
	{
	}
	w.Strings->unloadAllPacks();
	w.Strings->switchPack(0, false);
}

void MenuPartsTest::TearDownTestSuite()
{
	delete s_tables;
	s_tables = nullptr;
}

// GameShell refers to the process-wide shell, so its clock and visit count carry over between
// tests unless they are reset here. The skip happens before any driver is built.
void MenuPartsTest::SetUp()
{
	World& w = world();
	if (!ensureContext())
		GTEST_SKIP() << "no GL ES 1.1 context on this machine";
	SDozazeviCreationParameters params;
	params.WindowSize = core::dimension2d<s32>(ScreenWidth, ScreenHeight);
	params.DriverType = video::EDT_OGLES1;
	Driver = new video::COpenGLESDriver(params, nullptr);
	Driver->initDriver(params.WindowSize, false, false);
	GameShell.driver = Driver;
	GameShell.files = w.Files;
	GameShell.strings = w.Strings;
	GameShell.timeMs = 0;
	GameShell.dtMs = 40;
	GameShell.mainMenuVisits = 0;
	SetGameShell(&GameShell);
	w.Strings->switchPack(0, false);
	// The manager sets the SWF layer up, reading through the game's files.
	MenuManager::GetInstance();
}

// The manager is destroyed while the shell and driver still exist. Only then is the shell detached
// and the driver dropped.
void MenuPartsTest::TearDown()
{
	MenuManager::DestroyInstance();
	SetGameShell(nullptr);
	GameShell.driver = nullptr;
	if (Driver)
		Driver->drop();
	Driver = nullptr;
}

void MenuPartsTest::drawFrame(RenderFX& fx)
{
	Driver->beginScene();
	Driver->setClearColor(video::SColor(255, 0, 0, 0));
	Driver->clearBuffers(3);
	fx.Render();
	Driver->endScene();
}
} // namespace menuparts
