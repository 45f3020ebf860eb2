// Arbitrary bytes as a ".bdae" file whose scene is built and drawn: every Collada mesh node is
// animated, registered and drawn buffer by buffer with process buffers from a last-in-first-out
// scratch stack, so skin influences, joint lists, morph targets and quantized streams from the
// file are all read. Blocks must come back in reverse order of acquisition.
#include "CColladaDatabase.h"
#include "CColladaMeshSceneNode.h"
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
#include <vector>

using namespace zad;

namespace
{
// A null driver that serves scratch process buffers from calloc, pushes each block on Stack, and
// aborts unless blocks are released in reverse order of acquisition.
class ScratchDriver : public video::CNullDriver
{
public:
	explicit ScratchDriver(io::IFileSystem* fs) : video::CNullDriver(fs, core::dimension2d<s32>(320, 480)) {}
	u32 getProcessBuffer(u32 start, u32 end, u32 mask, video::E_PROCESS_BUFFER_TYPE type,
						 video::S3DVertexComponentArrays& arrays, video::IDriverBinding**, bool) override
	{
		if (type != video::EPBT_SCRATCH)
			return video::EPBR_REFUSED;
		// Empty or reversed ranges, an empty mask, and spans over 70000 vertices get no buffer,
		// and so no push.
		if (end <= start || mask == 0 || end - start > 70000)
			return video::EPBR_NONE;
		// 12 bytes per vertex for positions only; 24 when normals are asked for, with the normal
		// at offset 12.
		const u32 stride = (mask & video::EVCM_NORMAL) ? 24 : 12;
		u8* const block = static_cast<u8*>(std::calloc(end - start, stride));
		Stack.push_back(block);
		// The block is shifted back by start strides so callers index with absolute vertex
		// numbers: with start 10 and stride 24, vertex 10 sits at the block itself.
		u8* const base = block - static_cast<std::ptrdiff_t>(start) * stride;
		arrays.Position.Pointer = base;
		arrays.Position.Stride = stride;
		if (mask & video::EVCM_NORMAL)
		{
			arrays.Normal.Pointer = base + 12;
			arrays.Normal.Stride = stride;
		}
		return video::EPBR_ASSIGNED;
	}
	void releaseProcessBuffer(video::E_PROCESS_BUFFER_TYPE, void* p, u32 start, u32 stride) override
	{
		// Adds start × stride back to recover the block handed out; anything but the top of Stack
		// aborts.
		u8* const block = p ? static_cast<u8*>(p) + static_cast<std::ptrdiff_t>(start) * stride : nullptr;
		if (Stack.empty() || Stack.back() != block)
			std::abort();
		std::free(block);
		Stack.pop_back();
	}
	// Drawing is a no-op; only buffer preparation and release are exercised.
	void drawMeshBuffer(const scene::IMeshBuffer*) override {}
	std::vector<u8*> Stack;
};

struct Services
{
	Services()
	{
		fuzz::logToBoundedBuffer();
		fs = io::createFileSystem();
		driver = new ScratchDriver(fs);
		manager = new collada::CResFileManager(nullptr);
		manager->setServices(fs, driver);
	}
	io::IFileSystem* fs;
	ScratchDriver* driver;
	collada::CResFileManager* manager;
};

void drawMeshes(scene::ISceneNode* node, video::IVideoDriver* driver, u32 depth)
{
	// Stops at depth 300, so a long chain of child nodes cannot recurse without limit.
	if (depth > 300)
		return;
	if (scene::CColladaMeshSceneNode* const mesh = dynamic_cast<scene::CColladaMeshSceneNode*>(node))
	{
		scene::IColladaMesh* const m = mesh->getMesh();
		for (u32 i = 0; m && i < m->getMeshBufferCount() && i < 64; ++i)
		{
			const u32 r = m->onPrepareBufferForRendering(scene::IColladaMesh::EPBS_DRAW, driver, i);
			m->getBoundingBox();
			// Only results with the ASSIGNED bit pushed a block, so only those are released,
			// keeping the stack balanced.
			if (r & video::EPBR_ASSIGNED)
				m->releaseProcessBuffer(driver, i);
		}
	}
	for (auto it = node->getChildren().begin(); it != node->getChildren().end(); ++it)
		drawMeshes(*it, driver, depth + 1);
}

void loadOnce(Services& s, const uint8_t* data, size_t size)
{
	io::IReadFile* const file = fuzz::memoryReadFile(data, size, "fuzz.bdae");
	if (!file)
		return;
	collada::CResFile* const loaded = s.manager->load(file, false, nullptr, false);
	if (loaded)
	{
		const collada::CColladaDatabase db(loaded, &collada::CColladaDatabase::DefaultFactory);
		if (scene::ISceneNode* const built = db.constructScene(false))
		{
			built->OnAnimate(100);
			drawMeshes(built, s.driver, 0);
			// After the whole tree is drawn, every block must have been returned.
			if (!s.driver->Stack.empty())
				std::abort();
			built->drop();
		}
		s.manager->unload("fuzz.bdae", true);
	}
	file->drop();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	// Built on the first input and kept for the life of the process.
	static Services* services = new Services();
	loadOnce(*services, data, size);
	return 0;
}
