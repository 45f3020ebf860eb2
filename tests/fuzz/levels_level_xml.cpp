// A level file of any content, loaded through the level's staged loading up to the end of
// object set-up (the file in slices, the collision map and scripts, which are absent here).
#include "FuzzSupport.h"
#include "Level.h"
#include "LevelHost.h"
#include "ObjectManager.h"
#include "PropertyMap.h"
#include "ScriptManager.h"

#include <cstddef>
#include <cstdint>

namespace
{
class FuzzHost : public LevelHost
{
public:
	FileSystemBase* GetFileSystem() override { return &files; }
	fuzz::MemoryFiles files{fuzz::MemoryFiles::Resources};
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	FuzzHost host;
	host.files.data = data;
	host.files.size = size;
	SetLevelHost(&host);
	{
		ObjectManager objects;
		Level level("fuzz_gvmerge.xml", 0);
		level.Load();
		for (int frame = 0; frame < 100000 && level.GetState() < 13; ++frame)
			level.Update(false);
		objects.Flush();
	}
	ScriptManager::s_inst.UnLoadAllScripts();
	PropertyMap::DestroyPropertyMaps();
	SetLevelHost(nullptr);
	return 0;
}
