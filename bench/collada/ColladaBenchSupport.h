#pragma once
// The one set of services of the Collada benchmarks: the scenes written by make_bench_scene.py
// into a scratch folder (loose files resolve under it), a file system, a null driver and the
// resource-file manager.
#include "AppPath.h"
#include "CNullDriver.h"
#include "CResFileManager.h"
#include "IFileSystem.h"

#include "BenchSupport.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace colladabench
{
using namespace zad;

struct SServices
{
	SServices() : folder("colladabench")
	{
		const std::string command = "/usr/bin/python3 " + std::string(ZAD_BENCH_SOURCE_DIR) + "/make_bench_scene.py " + folder.path();
		ready = !folder.path().empty() && std::system(command.c_str()) == 0;
		std::snprintf(g_appPath, sizeof(g_appPath), "%s/", folder.path().c_str());
		fs = io::createFileSystem();
		driver = video::createNullDriver(fs, core::dimension2d<s32>(320, 480));
		manager = new collada::CResFileManager(nullptr);
		manager->setServices(fs, driver);
	}
	std::string path(const char* name) const { return folder.path() + "/" + name; }

	zadbench::ScratchFolder folder;
	bool ready;
	io::IFileSystem* fs;
	video::IVideoDriver* driver;
	collada::CResFileManager* manager;
};

inline SServices& services()
{
	static SServices s;
	return s;
}

} // namespace colladabench
