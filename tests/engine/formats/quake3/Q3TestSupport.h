#pragma once
// Shared set-up of the Quake 3 tests: the fixture folder, a null device whose file system reads
// relative names from a chosen folder, and scripts parsed straight into a level mesh.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "AppPath.h"
#include "CQ3LevelMesh.h"
#include "CZadDeviceSDL.h"
#include "IFileSystem.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"

namespace q3test
{
using namespace zad;

inline std::string fixture(const std::string& name) { return std::string(ZAD_Q3_FIXTURES) + "/" + name; }

inline bool fileExists(const std::string& path)
{
	std::ifstream in(path.c_str(), std::ios::binary);
	return in.good();
}

//! Relative file names resolve in the folder while the object lives.
class AppFolder
{
public:
	explicit AppFolder(const std::string& folder)
	{
		std::memcpy(m_saved, g_appPath, sizeof(m_saved));
		const std::string root = folder + "/";
		std::strncpy(g_appPath, root.c_str(), sizeof(g_appPath) - 1);
		g_appPath[sizeof(g_appPath) - 1] = 0;
	}
	~AppFolder() { std::memcpy(g_appPath, m_saved, sizeof(m_saved)); }
	AppFolder(const AppFolder&) = delete;
	AppFolder& operator=(const AppFolder&) = delete;

private:
	char m_saved[sizeof(g_appPath)];
};

//! A device with file system, texture cache and scene manager: the GL ES driver, whose
//! textures exist, or the null driver (no textures) where there is no GL ES context.
class NullDevice
{
public:
	NullDevice() : device(createDevice(video::EDT_OGLES1, core::dimension2d<s32>(320, 480), 16, false, false, false, nullptr))
	{
		if (!device)
			device = createDevice(video::EDT_NULL, core::dimension2d<s32>(320, 480), 16, false, false, false, nullptr);
	}
	bool makesTextures() const { return device->getVideoDriver()->getDriverType() != video::EDT_NULL; }
	~NullDevice()
	{
		if (device)
			device->drop();
	}
	NullDevice(const NullDevice&) = delete;
	NullDevice& operator=(const NullDevice&) = delete;

	scene::ISceneManager* smgr() const { return device->getSceneManager(); }
	io::IFileSystem* fs() const { return device->getFileSystem(); }
	video::IVideoDriver* driver() const { return device->getVideoDriver(); }

	DozazeviDevice* device;
};

//! The script's shaders, parsed by a level mesh without file system (its list then starts
//! with the placeholder only).
inline scene::CQ3LevelMesh* parseScript(const std::string& text)
{
	scene::CQ3LevelMesh* mesh = new scene::CQ3LevelMesh(nullptr, nullptr);
	mesh->parser_parse(text.data(), static_cast<u32>(text.size()), &scene::CQ3LevelMesh::scriptcallback_shader);
	return mesh;
}

//! "name:content" of every variable of a group.
inline std::vector<std::string> groupLines(const scene::quake3::SVarGroup& group)
{
	std::vector<std::string> lines;
	for (u32 i = 0; i < group.Variables.size(); ++i)
		lines.push_back(std::string(group.Variables[i].Name.c_str()) + ":" + group.Variables[i].Content.c_str());
	return lines;
}
} // namespace q3test
