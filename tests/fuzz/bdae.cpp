// Arbitrary bytes as a ".bdae" file: loaded streamed and in place through the resource-file
// manager, its records walked, its scene built and animated (its own animator and an animation
// set over it), then unloaded. A refused file must leave the
// cache as it was.
#include "CAnimationSet.h"
#include "CColladaDatabase.h"
#include "CNullDriver.h"
#include "CResFileManager.h"
#include "EngineFuzzSupport.h"
#include "IFileSystem.h"
#include "IReadFile.h"
#include "ISceneNode.h"
#include "os.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace zad;

namespace
{
struct Services
{
	Services()
	{
		fuzz::logToBoundedBuffer();
		fs = io::createFileSystem();
		driver = video::createNullDriver(fs, core::dimension2d<s32>(320, 480));
		manager = new collada::CResFileManager(nullptr);
		manager->setServices(fs, driver);
	}
	io::IFileSystem* fs;
	video::IVideoDriver* driver;
	collada::CResFileManager* manager;
};

void walk(const collada::CColladaDatabase& db)
{
	const collada::SCollada root = db.getRoot();
	const res::vector<collada::SAnimation> animations = root.animations();
	for (s32 i = 0; i < animations.size(); ++i)
	{
		const void* value = nullptr;
		db.getDefaultValue(animations[i], &value);
		const collada::SChannel channel = animations[i].firstChannel();
		db.getAnimation(channel.target(), channel.type(), channel.subIndex());
	}
	u32 kinds = 0xff;
	db.find("a", kinds);
	db.getNode("n");
	const collada::STriggeredEvents events = root.triggeredEvents();
	for (s32 k = 0; events && k < events.keyCount(); ++k)
	{
		events.time(k);
		const res::vector<res::String> names = events.events(k);
		for (s32 j = 0; j < names.size(); ++j)
			names[j].c_str();
	}
	scene::ISceneNode* const built = db.constructScene(true);
	if (!built)
		return;
	// Frames of the file's own animator, then of an animation set over the same file.
	for (u32 t = 0; t < 2000; t += 370)
		built->OnAnimate(t);
	collada::CAnimationSet* const set = new collada::CAnimationSet();
	set->addAnimationLibrary(db);
	set->compile();
	collada::CSceneNodeAnimatorSet* const player = new collada::CSceneNodeAnimatorSet(set);
	built->removeAnimators();
	built->addAnimator(player);
	for (u32 t = 0; t < 2000; t += 370)
	{
		player->computeAnimationValues(t);
		player->applyAnimationValues(t + 1);
	}
	player->drop();
	set->drop();
	built->drop();
}

void loadOnce(Services& s, const uint8_t* data, size_t size, bool inPlace)
{
	io::IReadFile* const file = fuzz::memoryReadFile(data, size, "fuzz.bdae");
	if (!file)
		return;
	const u32 before = s.manager->getFileCount();
	collada::CResFile* const loaded = s.manager->load(file, false, nullptr, inPlace);
	if (!loaded && s.manager->getFileCount() != before)
		std::abort();
	if (loaded)
	{
		walk(collada::CColladaDatabase(loaded, &collada::CColladaDatabase::DefaultFactory));
		s.manager->unload("fuzz.bdae", true);
	}
	file->drop();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static Services* services = new Services();
	loadOnce(*services, data, size, false);
	loadOnce(*services, data, size, true);
	return 0;
}
