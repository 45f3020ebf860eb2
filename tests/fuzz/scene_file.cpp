// Arbitrary bytes as an engine scene file: loaded into a scene manager on the null driver with
// the stock node and animator factories (mesh and particle system nodes included), animated
// for two steps and drawn, written out again, then cleared. Sphere segment counts are bounded
// (see BoundedSphere).
#include "CNullDriver.h"
#include "CSceneManager.h"
#include "CSphereSceneNode.h"
#include "EngineFuzzSupport.h"
#include "IAttributes.h"
#include "IFileSystem.h"
#include "IReadFile.h"
#include "IVideoDriver.h"
#include "IWriteFile.h"
#include "NodeStockKinds.h"
#include "SceneKindRegistry.h"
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

// A sphere's mesh grows with the product of its segment counts, up to 65,536 vertices that
// take milliseconds to build and free, while what the file asks of the reader is the same at
// any count: counts above this one are read as it. Negative and missing counts stay as they
// are, and the geometry's own limits are tested with the mesh creator.
constexpr s32 kMaxSphereSegments = 48;

//! The stock sphere, reading its counts through the bound above.
class BoundedSphere : public scene::CSphereSceneNode
{
public:
	using CSphereSceneNode::CSphereSceneNode;

	static scene::ISceneNode* make(const scene::SSceneNodeArgs& a)
	{
		const u32 count = a.PolyCount > 0 ? static_cast<u32>(a.PolyCount) : 0u;
		return new BoundedSphere(a.Size, count, count, a.Id, a.Position, a.Rotation, a.Scale);
	}

	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options) override
	{
		for (const c8* name : {"PolyCountX", "PolyCountY", "PolyCount"})
			if (in->existsAttribute(name) && in->getAttributeAsInt(name) > kMaxSphereSegments)
				in->setAttribute(name, kMaxSphereSegments);
		CSphereSceneNode::deserializeAttributes(in, options);
	}
};

struct Scene
{
	Scene()
	{
		fuzz::logToBoundedBuffer();
		// Registered first, so that the stock kinds leave it in place.
		scene::registerSceneNodeKind(scene::ESSN_SPHERE, &BoundedSphere::make);
		scene::registerNodeStockKinds();
		// Files a scene names (meshes, textures) are looked for in memory, where there are none.
		fs = new fuzz::MemoryFileSystem();
		driver = video::createNullDriver(fs, core::dimension2d<s32>(320, 480));
		smgr = new scene::CSceneManager(driver, fs, nullptr);
		initial = fs->createEmptyAttributes();
		smgr->serializeAttributes(initial);
	}
	io::IFileSystem* fs;
	video::IVideoDriver* driver;
	scene::CSceneManager* smgr;
	//! The scene's own attributes before any file, which a file's outer element may change.
	io::IAttributes* initial;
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
	// The next input must find the scene as the first did. Clearing takes the nodes only: the
	// animators and attributes the outer element gave the scene itself are taken back here
	// (kept, the animators piled up from input to input, and each input that added one ran
	// again for the leak check).
	scene::ISceneNode* root = scene->smgr->getRootSceneNode();
	root->removeAnimators();
	scene->smgr->deserializeAttributes(scene->initial);
	if (!root->getChildren().empty())
		std::abort();
	return 0;
}
