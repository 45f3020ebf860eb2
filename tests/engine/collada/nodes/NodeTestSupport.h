/*
 * RecordingDriver allocates a zeroed block only for scratch requests that have a non-empty range
 * and a mask. It returns a base pointer shifted so that vertex index start lands on that block.
 * releaseProcessBuffer undoes the shift to find the block again, and sets OutOfOrder when that
 * block is not the newest one. NodeScene::SetUp points g_appPath at the fixture directory and
 * creates the file system, driver, resource manager and RecordingSceneManager in that order;
 * TearDown drops them in reverse order and restores the path. load replaces any earlier root,
 * after which node, meshNode and expectedPositions give tests their nodes and reference data.
 */
#pragma once
// Shared pieces of the Collada node tests: a driver that hands out process buffers from a
// checked last-in-first-out stack and records every request, release and draw; the scenes of
// make_node_fixtures.py loaded under a scene manager; expected positions read from the files
// the fixture script computed with numpy.
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "../ColladaTestSupport.h"
#include "CColladaDatabase.h"
#include "CRootSceneNode.h"
#include "CSceneManager.h"
#include "ColladaDeformableMeshes.h"
#include "IMaterialRenderer.h"
#include "IMeshBuffer.h"

namespace nodetest
{
using namespace zad;

// One driver call as the tests compare it. Fields that a call kind does not fill keep zero or
// null, so a draw record carries only its kind.
struct SCall
{
	std::string what;  // "get", "release", "draw"
	u32 type = 0;
	u32 mask = 0;
	u32 start = 0;
	u32 end = 0;
	u32 result = 0;
	const void* block = nullptr;
};

//! Stands for the renderers of the transparent material types.
class TransparentRenderer : public video::IMaterialRenderer
{
public:
	bool isTransparent() const override { return true; }
	u32 getVertexAttributeMask() const override { return video::EVCM_POSITION; }
};

class RecordingDriver : public colladatest::TextureDriver
{
public:
	video::IMaterialRenderer* getMaterialRenderer(u32 idx) override
	{
		// Only EMT_TRANSPARENT_ADD_COLOR gets the always-transparent renderer; every other index
		// goes to the base driver.
		if (idx == video::EMT_TRANSPARENT_ADD_COLOR)
			return &Transparent;
		return colladatest::TextureDriver::getMaterialRenderer(idx);
	}

	explicit RecordingDriver(io::IFileSystem* fs) : colladatest::TextureDriver(fs) {}
	~RecordingDriver() override
	{
		// Blocks still on the stack here were never released; freeing them keeps a failing test
		// from leaking them.
		for (u8* b : Stack)
			std::free(b);
	}

	u32 getProcessBuffer(u32 start, u32 end, u32 mask, video::E_PROCESS_BUFFER_TYPE type,
						 video::S3DVertexComponentArrays& arrays, video::IDriverBinding**, bool) override
	{
		SCall call;
		call.what = "get";
		call.type = type;
		call.mask = mask;
		call.start = start;
		call.end = end;
		// Every non-scratch request is refused, so no block is allocated or pushed for it and
		// nothing needs releasing.
		if (type != video::EPBT_SCRATCH)
			call.result = video::EPBR_REFUSED;  // no binding keeps a block
		else if (!GiveScratch || start == end || mask == 0)
			call.result = video::EPBR_NONE;
		else
		{
			// Positions take 12 bytes (three floats). With normals, each vertex interleaves
			// position then normal, so the stride is 24 and the normal sits at offset 12.
			const u32 stride = (mask & video::EVCM_NORMAL) ? 24 : 12;
			u8* const block = static_cast<u8*>(std::calloc(end - start, stride));
			Stack.push_back(block);
			// The caller indexes the arrays by absolute vertex number, so the base is moved back
			// by start strides. For start 4 and stride 12 the base is block - 48, and vertex 4
			// reads the block's first bytes.
			u8* const base = block - static_cast<std::ptrdiff_t>(start) * stride;
			arrays.Position.Pointer = base;
			arrays.Position.Stride = stride;
			if (mask & video::EVCM_NORMAL)
			{
				arrays.Normal.Pointer = base + 12;
				arrays.Normal.Stride = stride;
			}
			call.block = block;
			call.result = video::EPBR_ASSIGNED;
		}
		Calls.push_back(call);
		return call.result;
	}

	void releaseProcessBuffer(video::E_PROCESS_BUFFER_TYPE type, void* p, u32 start, u32 stride) override
	{
		SCall call;
		call.what = "release";
		call.type = type;
		call.start = start;
		// Reverses the shift made in getProcessBuffer: base + start * stride recovers the block
		// that was pushed. A null pointer gives a null block, which counts as out of order.
		u8* const block = p ? static_cast<u8*>(p) + static_cast<std::ptrdiff_t>(start) * stride : nullptr;
		call.block = block;
		Calls.push_back(call);
		// Releases must come newest first. Any other block sets OutOfOrder, and is still freed and
		// erased if it is on the stack, so the destructor never frees it twice. An unknown block
		// is only recorded.
		if (Stack.empty() || Stack.back() != block)
		{
			OutOfOrder = true;
			for (size_t i = 0; i < Stack.size(); ++i)
				if (Stack[i] == block)
				{
					std::free(block);
					Stack.erase(Stack.begin() + static_cast<std::ptrdiff_t>(i));
					break;
				}
			return;
		}
		std::free(block);
		Stack.pop_back();
	}

	void setTransform(video::E_TRANSFORMATION_STATE state, const core::matrix4& mat) override
	{
		// World keeps the last world matrix so that each draw can store the transform it was drawn
		// with.
		if (state == video::ETS_WORLD)
			World = mat;
		colladatest::TextureDriver::setTransform(state, mat);
	}

	void setMaterial(const video::SMaterial& material) override
	{
		LastMaterial = material;
		colladatest::TextureDriver::setMaterial(material);
	}

	void drawMeshBuffer(const scene::IMeshBuffer* mb) override
	{
		SCall call;
		call.what = "draw";
		Calls.push_back(call);
		DrawnWorlds.push_back(World);
		std::vector<core::vector3df> positions;
		// Only component-array buffers with float positions are read, using the same absolute
		// indexing that getProcessBuffer set up. Any other buffer records an empty list, so Drawn
		// keeps exactly one entry per draw.
		if (mb && mb->getVertexType() == video::EVT_COMPONENT_ARRAYS)
		{
			const video::S3DVertexComponentArrays& a = *static_cast<const video::S3DVertexComponentArrays*>(mb->getVertices());
			if (a.Position.Pointer && a.Position.Type == video::EVCT_FLOAT)
				for (u32 v = mb->getVertexIndexStart(); v < mb->getVertexIndexEnd(); ++v)
				{
					const f32* f = reinterpret_cast<const f32*>(static_cast<const u8*>(a.Position.Pointer) +
																static_cast<u64>(v) * a.Position.Stride);
					positions.push_back(core::vector3df(f[0], f[1], f[2]));
				}
		}
		Drawn.push_back(positions);
		// Records the material from the last setMaterial call, not the buffer's own material.
		DrawnLit.push_back(LastMaterial.getFlag(video::EMF_LIGHTING));
		DrawnStreamed.push_back(mb ? mb->getStreamedComponents() : 0u);
	}

	size_t count(const std::string& what) const
	{
		size_t n = 0;
		for (const SCall& c : Calls)
			n += c.what == what ? 1 : 0;
		return n;
	}
	// Stack, OutOfOrder and GiveScratch survive clear, so blocks still held and earlier
	// out-of-order releases stay visible.
	void clear()
	{
		Calls.clear();
		Drawn.clear();
		DrawnWorlds.clear();
		DrawnLit.clear();
		DrawnStreamed.clear();
	}

	std::vector<SCall> Calls;
	std::vector<std::vector<core::vector3df> > Drawn;
	std::vector<core::matrix4> DrawnWorlds;
	std::vector<bool> DrawnLit;
	//! What each drawn buffer said its owner rewrites before the draw.
	std::vector<u32> DrawnStreamed;
	std::vector<u8*> Stack;
	core::matrix4 World;
	video::SMaterial LastMaterial;
	bool OutOfOrder = false;
	bool GiveScratch = true;
	TransparentRenderer Transparent;
};

struct SRegistration
{
	scene::ISceneNode* Node;
	uintptr_t Value;
	scene::E_SCENE_NODE_RENDER_PASS Pass;
	s32 Layer;
	const core::vector3df* Position;
};

//! Records every registration before queueing it as usual.
class RecordingSceneManager : public scene::CSceneManager
{
public:
	RecordingSceneManager(video::IVideoDriver* driver, io::IFileSystem* fs) : scene::CSceneManager(driver, fs, nullptr) {}
	bool registerNodeForRendering(scene::ISceneNode* node, const video::SMaterial* material, void* value,
								  scene::E_SCENE_NODE_RENDER_PASS pass, const core::vector3df* position,
								  s32 layer) override
	{
		// Value is the render argument read as an integer, and Position is the caller's pointer,
		// which may be null.
		Registrations.push_back({node, reinterpret_cast<uintptr_t>(value), pass, layer, position});
		return scene::CSceneManager::registerNodeForRendering(node, material, value, pass, position, layer);
	}
	std::vector<SRegistration> Registrations;
};

//! One ".bdae" scene of the node fixtures under a scene manager drawing with RecordingDriver.
class NodeScene : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// g_appPath is global: it is saved whole here and restored in TearDown so the fixture
		// directory does not carry over into other tests.
		std::memcpy(m_savedAppPath, g_appPath, sizeof(m_savedAppPath));
		const std::string dir = colladatest::fixtureDir() + "/";
		std::strncpy(g_appPath, dir.c_str(), sizeof(g_appPath) - 1);
		fileSystem = io::createFileSystem();
		driver = new RecordingDriver(fileSystem);
		manager = new collada::CResFileManager(nullptr);
		manager->setServices(fileSystem, driver);
		smgr = new RecordingSceneManager(driver, fileSystem);
	}
	void TearDown() override
	{
		if (root)
			root->drop();
		// Drops run in the reverse order of creation, so the managers go before the driver and
		// file system they were given.
		smgr->drop();
		manager->drop();
		driver->drop();
		fileSystem->drop();
		std::memcpy(g_appPath, m_savedAppPath, sizeof(m_savedAppPath));
	}
	//! With inScene false the scene stays outside the scene manager (no driver reaches it).
	void load(const char* file, bool inScene = true)
	{
		// A second load first detaches and drops the previous scene, so one test may load several
		// files.
		if (root)
		{
			root->remove();
			root->drop();
		}
		root = collada::CColladaDatabase::constructScene(file, false, &collada::CColladaDatabase::DefaultFactory);
		ASSERT_NE(nullptr, root);
		colladaRoot = dynamic_cast<collada::CRootSceneNode*>(root);
		ASSERT_NE(nullptr, colladaRoot);
		if (inScene)
			smgr->getRootSceneNode()->addChild(root);
		// Absolute transformations are computed here, so a scene kept outside the scene manager
		// still has world placements.
		root->updateAbsolutePosition(true);
	}
	scene::ISceneNode* node(const char* uid) { return root->getSceneNodeFromUID(uid); }
	//! The mesh node whose mesh has this id.
	scene::CColladaMeshSceneNode* meshNode(const char* meshId)
	{
		// Depth-first search with an explicit stack that visits the last child first. It returns
		// the first mesh node whose mesh UID matches, or null.
		core::array<scene::ISceneNode*> stack;
		stack.push_back(root);
		while (!stack.empty())
		{
			scene::ISceneNode* n = stack[stack.size() - 1];
			stack.erase(stack.size() - 1);
			scene::CColladaMeshSceneNode* m = dynamic_cast<scene::CColladaMeshSceneNode*>(n);
			if (m && m->getMesh() && std::strcmp(m->getMesh()->getUID(), meshId) == 0)
				return m;
			for (auto it = n->getChildren().begin(); it != n->getChildren().end(); ++it)
				stack.push_back(*it);
		}
		return nullptr;
	}

	io::IFileSystem* fileSystem = nullptr;
	RecordingDriver* driver = nullptr;
	collada::CResFileManager* manager = nullptr;
	RecordingSceneManager* smgr = nullptr;
	scene::ISceneNode* root = nullptr;
	collada::CRootSceneNode* colladaRoot = nullptr;

private:
	char m_savedAppPath[256];
};

//! "index x y z" lines written by make_node_fixtures.py.
inline std::vector<core::vector3df> expectedPositions(const std::string& name)
{
	std::vector<core::vector3df> out;
	std::ifstream in(colladatest::fixtureDir() + "/" + name);
	u32 index;
	double x, y, z;
	// Reading stops at the first line that does not parse, and a missing file gives an empty list.
	// The index column is discarded, so the file's line order is the vertex order.
	while (in >> index >> x >> y >> z)
		out.push_back(core::vector3df(static_cast<f32>(x), static_cast<f32>(y), static_cast<f32>(z)));
	return out;
}

} // namespace nodetest
