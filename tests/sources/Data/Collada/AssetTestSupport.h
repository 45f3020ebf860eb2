#pragma once
// Shared set-up of the asset tests: the fixture folder written at build time by
// make_asset_fixtures.py (loose files and the game's files resolve under it), the engine's file
// system, a null video driver that counts the textures it decodes, the resource-file manager,
// and a game shell that hands the driver and the game's file system to the asset cache.
#include <cstring>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "AppPath.h"
#include "Arrays.h"
#include "Memory.h"
#include "CNullDriver.h"
#include "CResFileManager.h"
#include "CTextureManager.h"
#include "FileSystemIPhone.h"
#include "GameShell.h"
#include "IFileSystem.h"
#include "ISceneNode.h"

namespace assettest
{
inline std::string fixtureDir()
{
	return ZAD_ASSET_FIXTURES;
}

//! A null driver that makes a texture of every image it decodes, and counts them.
class CountingDriver : public zad::video::CNullDriver
{
public:
	explicit CountingDriver(zad::io::IFileSystem* fs) : zad::video::CNullDriver(fs, zad::core::dimension2d<zad::s32>(320, 480)) {}
	zad::video::ITexture* createDeviceDependentTexture(zad::video::IImage* image, const zad::c8* name) override
	{
		if (!image)
			return nullptr;
		++decoded;
		return new zad::video::SDummyTexture(name);
	}
	int decoded = 0;
};

class Shell : public IGameShell
{
public:
	Shell(FileSystemBase* files, zad::video::IVideoDriver* driver) : m_files(files), m_driver(driver), m_previous(GetGameShell())
	{
		SetGameShell(this);
	}
	~Shell() override { SetGameShell(m_previous); }
	EventManager* GetEventManager() override { return nullptr; }
	FileSystemBase* GetFileSystem() override { return m_files; }
	StringManager* GetStringManager() override { return nullptr; }
	zad::video::IVideoDriver* GetVideoDriver() override { return m_driver; }
	bool IsUsingDPad() override { return false; }
	bool IsCurrentlyInGameView() override { return false; }
	bool IsPlayerMoving() override { return false; }
	bool IsMenuManagerLoaded() override { return false; }
	void SetStringReloadFlag(bool) override {}
	void AnnounceTrophy(int) override {}
	void LevelUpPlayer() override {}
	void GivePlayerGold(int) override {}

private:
	FileSystemBase* m_files;
	zad::video::IVideoDriver* m_driver;
	IGameShell* m_previous;
};

//! Loose files and the game's files resolve under the fixture folder while the object lives.
class Fixture
{
public:
	Fixture()
	{
		std::memcpy(m_savedAppPath, g_appPath, sizeof(m_savedAppPath));
		const std::string root = fixtureDir() + "/";
		std::strncpy(g_appPath, root.c_str(), sizeof(g_appPath) - 1);
		fileSystem = zad::io::createFileSystem();
		driver = new CountingDriver(fileSystem);
		manager = new zad::collada::CResFileManager(nullptr);
		manager->setServices(fileSystem, driver);
		files = new FileSystemIPhone();
		shell = new Shell(files, driver);
	}
	~Fixture()
	{
		delete shell;
		delete files;
		manager->drop();
		driver->drop();
		fileSystem->drop();
		std::memcpy(g_appPath, m_savedAppPath, sizeof(m_savedAppPath));
	}
	Fixture(const Fixture&) = delete;
	Fixture& operator=(const Fixture&) = delete;

	zad::io::IFileSystem* fileSystem = nullptr;
	CountingDriver* driver = nullptr;
	zad::collada::CResFileManager* manager = nullptr;
	FileSystemIPhone* files = nullptr;
	Shell* shell = nullptr;

private:
	char m_savedAppPath[256];
};

//! n default rows of design table T for the life of the object; texts set with setText belong
//! to the caller.
template <class T>
class Rows
{
public:
	typedef typename std::remove_reference<decltype(*T::members)>::type R;
	explicit Rows(zad::u32 n)
	{
		T::finalize();
		R* rows = static_cast<R*>(GameAlloc(sizeof(R) * (n ? n : 1)));
		for (zad::u32 i = 0; i < n; ++i)
			new (&rows[i]) R();
		T::members = rows;
		T::size = n;
	}
	~Rows()
	{
		T::m_memberNames = nullptr;
		T::finalize();
		T::size = 0;
	}
	Rows(const Rows&) = delete;
	Rows& operator=(const Rows&) = delete;
	R& operator[](zad::u32 i) { return T::members[i]; }
};

//! Points a text field at a text the caller keeps; the table frees nothing of it.
inline void setText(data::DataString& field, const char* text)
{
	field.text = const_cast<char*>(text);
	field.length = static_cast<zad::u32>(std::strlen(text));
	field.pooled = true;
}

//! The animation dictionary with one row per file name.
class AnimDictRows
{
public:
	explicit AnimDictRows(const std::vector<std::string>& files) : m_files(files), m_rows(static_cast<zad::u32>(files.size()))
	{
		for (size_t i = 0; i < m_files.size(); ++i)
			setText(m_rows[static_cast<zad::u32>(i)].fileName, m_files[i].c_str());
	}

private:
	std::vector<std::string> m_files;
	Rows<Arrays::AnimDict> m_rows;
};

//! The names of a subtree in pre-order, each indented by its depth.
inline void describe(zad::scene::ISceneNode* node, std::string& out, int depth = 0)
{
	out += std::string(static_cast<size_t>(depth) * 2, ' ') + node->getName() + "\n";
	for (zad::scene::ISceneNode* child : node->getChildren())
		describe(child, out, depth + 1);
}
} // namespace assettest
