// Arbitrary bytes as an engine scene file: loaded into a scene manager on the null driver with
// the stock node and animator factories (mesh and particle system nodes included), animated
// for two steps and drawn, written out again, then cleared.
#include "CNullDriver.h"
#include "CSceneManager.h"
#include "EngineFuzzSupport.h"
#include "IFileSystem.h"
#include "IReadFile.h"
#include "IVideoDriver.h"
#include "IWriteFile.h"
#include "NodeStockKinds.h"
#include "os.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace zad;

namespace
{
//! Swallows what the scene writer produces.
class CountingWriteFile : public io::IWriteFile
{
public:
	s32 write(const void*, u32 count) override
	{
		Written += count;
		return static_cast<s32>(count);
	}
	const c8* getFileName() const override { return "fuzz-out.xml"; }
	bool seek(s32, bool) override { return true; }
	s32 getPos() const override { return static_cast<s32>(Written); }

	u64 Written = 0;
};

struct Scene
{
	Scene()
	{
		fuzz::logToBoundedBuffer();
		scene::registerNodeStockKinds();
		// Files a scene names (meshes, textures) are looked for in memory, where there are none.
		fs = new fuzz::MemoryFileSystem();
		driver = video::createNullDriver(fs, core::dimension2d<s32>(320, 480));
		smgr = new scene::CSceneManager(driver, fs, nullptr);
	}
	io::IFileSystem* fs;
	video::IVideoDriver* driver;
	scene::CSceneManager* smgr;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static Scene* scene = new Scene();
	std::vector<uint8_t> bytes(data, data + size);
	io::IReadFile* file = scene->fs->createMemoryReadFile(bytes.data(), static_cast<s32>(bytes.size()), "fuzz.xml",
															false);
	if (!file)
		return 0;
	scene->smgr->loadScene(file);
	file->drop();
	// Two steps on the engine clock, so that loaded particle systems emit and move.
	for (u32 time : {1000u, 1200u})
	{
		os::Timer::setTime(time);
		scene->smgr->getRootSceneNode()->OnAnimate(time);
	}
	scene->smgr->drawAll();
	CountingWriteFile out;
	scene->smgr->saveScene(&out);
	scene->smgr->clear();
	// The next input must find the scene as the first did.
	if (!scene->smgr->getRootSceneNode()->getChildren().empty())
		std::abort();
	return 0;
}
