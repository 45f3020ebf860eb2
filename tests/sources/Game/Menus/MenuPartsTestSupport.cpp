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
	void seek(unsigned int p) override { m_pos = std::min<size_t>(p, m_bytes.size()); }
	unsigned int tell() const override { return static_cast<unsigned int>(m_pos); }

private:
	std::string m_bytes;
	size_t m_pos = 0;
};
} // namespace

std::string fixture(const std::string& name)
{
	return std::string(ZAD_MENU_PARTS_FIXTURES) + "/" + name;
}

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
	static World* made = [] {
		World* w = new World();
		platform::SGLESContextParams params;
		params.width = ScreenWidth;
		params.height = ScreenHeight;
		setProcessBufferHeapSize(4u << 20);
		if (!platform::createGLESContext(params))
			return w;
		SDozazeviCreationParameters device;
		device.WindowSize = core::dimension2d<s32>(ScreenWidth, ScreenHeight);
		device.DriverType = video::EDT_OGLES1;
		w->Driver = new video::COpenGLESDriver(device, nullptr);
		w->Driver->initDriver(device.WindowSize, false, false);
		// The sample's "data" folder sits in the folder the game takes for its own.
		std::snprintf(g_appPath, sizeof(g_appPath), "%s/../", ZAD_SAMPLE_DATA);
		w->Files = new TestFiles();
		// The design tables name the string packs' files.
		w->Tables = new PyDataArrays(nullptr, w->Files);
		for (int step = 0; step < 1000 && !w->Tables->Load(); ++step)
		{
		}
		w->Strings = new StringManager(w->Files);
		w->Strings->switchPack(0, false);
		w->GameShell.driver = w->Driver;
		w->GameShell.files = w->Files;
		w->GameShell.strings = w->Strings;
		SetGameShell(&w->GameShell);
		// The manager sets the SWF layer up, reading through the game's files.
		MenuManager::GetInstance();
		w->Ready = true;
		return w;
	}();
	return *made;
}

void Shell::GoToMainMenu()
{
	++mainMenuVisits;
	if (MenuManager* menus = MenuManager::GetExistingInstance())
		menus->Reset();
}

bool startMenus()
{
	static const bool started = [] {
		if (!world().Ready)
			return false;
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
		menus->Reset();
		menus->Update(false);
		return true;
	}();
	return started;
}

void MenuPartsTest::SetUp()
{
	World& w = world();
	if (!w.Ready)
		GTEST_SKIP() << "no GL ES 1.1 context on this machine";
	Driver = w.Driver;
	GameShell.driver = w.Driver;
	GameShell.files = w.Files;
	GameShell.strings = w.Strings;
	GameShell.timeMs = 0;
	GameShell.dtMs = 40;
	GameShell.mainMenuVisits = 0;
}

void MenuPartsTest::TearDown()
{
	GameShell.driver = world().Driver;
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
