#pragma once
// Shared set-up of the Collada tests: the fixture folder written at build time by
// make_fixtures.py (loose files resolve under it), a file system, a null driver, the
// resource-file manager, and a log capture.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "AppPath.h"
#include "CLogger.h"
#include "EngineLogCapture.h"
#include "CResFileManager.h"
#include "IEventReceiver.h"
#include "IFileSystem.h"
#include "CNullDriver.h"
#include "CTextureManager.h"
#include "IVideoDriver.h"
#include "TestFiles.h"
#include "os.h"

namespace colladatest
{
using namespace zad;

inline std::string fixtureDir() { return ZAD_COLLADA_FIXTURES; }

inline std::vector<unsigned char> fixtureBytes(const std::string& name)
{
	return zadtest::readWholeFile(fixtureDir() + "/" + name);
}

typedef zadtest::EngineLogCapture LogCapture;

//! A null driver that makes a texture of every image it loads, so image look-ups can succeed.
class TextureDriver : public video::CNullDriver
{
public:
	explicit TextureDriver(io::IFileSystem* fs) : video::CNullDriver(fs, core::dimension2d<s32>(320, 480)) {}
	video::ITexture* createDeviceDependentTexture(video::IImage* image, const c8* name) override
	{
		return image ? new video::SDummyTexture(name) : nullptr;
	}
};

//! Loose files resolve under the fixture folder; a manager with a file system and a null driver.
class ColladaFixture : public ::testing::Test
{
protected:
	void SetUp() override
	{
		std::memcpy(m_savedAppPath, g_appPath, sizeof(m_savedAppPath));
		const std::string root = fixtureDir() + "/";
		std::strncpy(g_appPath, root.c_str(), sizeof(g_appPath) - 1);
		fileSystem = io::createFileSystem();
		driver = new TextureDriver(fileSystem);
		manager = new collada::CResFileManager(nullptr);
		manager->setServices(fileSystem, driver);
	}
	void TearDown() override
	{
		manager->drop();
		driver->drop();
		fileSystem->drop();
		std::memcpy(g_appPath, m_savedAppPath, sizeof(m_savedAppPath));
	}

	io::IFileSystem* fileSystem = nullptr;
	video::IVideoDriver* driver = nullptr;
	collada::CResFileManager* manager = nullptr;

private:
	char m_savedAppPath[256];
};

} // namespace colladatest
