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

#include "CQ3LevelMesh.h"
#include "FormatTestDevice.h"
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

using AppFolder = zadtest::AppFolder;
using NullDevice = zadtest::FormatTestDevice;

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
