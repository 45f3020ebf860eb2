#pragma once
// Fixtures of the stock node tests: the scene tests' recording driver extended by what these
// nodes draw besides mesh buffers (boxes, vertex lists, stencil shadow volumes), a scene
// manager over it with the stock node kinds registered, and small meshes built by hand.
#include <string>
#include <utility>
#include <vector>

#include "CAttributes.h"
#include "CMeshBuffer.h"
#include "CSceneManager.h"
#include "IFileSystem.h"
#include "IParticleSystemSceneNode.h"
#include "NodeStockKinds.h"
#include "SMesh.h"
#include "SceneTestHelpers.h"

namespace nodetest
{
using namespace zad;

struct PrimitiveListRecord
{
	u32 vertexCount;
	u32 primitiveCount;
	std::vector<video::S3DVertex> vertices;
	std::vector<u16> indices;
	core::matrix4 world;
};

struct ShadowVolumeRecord
{
	std::vector<core::vector3df> positions;
	bool zfail;
	core::matrix4 world;
};

class NodeRecordingDriver : public scenetest::RecordingDriver
{
public:
	//! The null driver keeps no transformations; the world one is kept here.
	void setTransform(video::E_TRANSFORMATION_STATE state, const core::matrix4& mat) override
	{
		if (state == video::ETS_WORLD)
			world = mat;
		scenetest::RecordingDriver::setTransform(state, mat);
	}
	void draw3DBox(const core::aabbox3df& box, video::SColor color) override
	{
		boxes.push_back(std::make_pair(box, color));
	}
	void draw3DLine(const core::vector3df& start, const core::vector3df& end, video::SColor color) override
	{
		lines.push_back(LineRecord{start, end, color, world});
	}
	void drawVertexPrimitiveList(const void* vertices, const void* indexList, u32 vertexStart, u32 vertexEnd,
								 u32 primitiveCount, video::E_VERTEX_TYPE vType, scene::E_PRIMITIVE_TYPE pType,
								 video::E_INDEX_TYPE iType, video::IDriverBinding** binding) override
	{
		(void)vertexStart;
		(void)vType;
		(void)pType;
		(void)iType;
		(void)binding;
		PrimitiveListRecord r;
		r.vertexCount = vertexEnd;
		r.primitiveCount = primitiveCount;
		const video::S3DVertex* v = static_cast<const video::S3DVertex*>(vertices);
		r.vertices.assign(v, v + vertexEnd);
		const u16* i = static_cast<const u16*>(indexList);
		r.indices.assign(i, i + 3 * primitiveCount);
		r.world = world;
		lists.push_back(r);
	}
	void drawStencilShadowVolume(const core::vector3df* triangles, s32 count, bool zfail) override
	{
		ShadowVolumeRecord r;
		r.positions.assign(triangles, triangles + count);
		r.zfail = zfail;
		r.world = world;
		volumes.push_back(r);
	}
	void clearNodeRecords()
	{
		resetRecords();
		boxes.clear();
		lines.clear();
		lists.clear();
		volumes.clear();
	}

	struct LineRecord
	{
		core::vector3df start;
		core::vector3df end;
		video::SColor color;
		core::matrix4 world;
	};

	std::vector<std::pair<core::aabbox3df, video::SColor> > boxes;
	std::vector<LineRecord> lines;
	std::vector<PrimitiveListRecord> lists;
	std::vector<ShadowVolumeRecord> volumes;
	core::matrix4 world;
};

//! A scene manager on the recording driver with a fake camera at (0, 0, -50).
struct NodeScene
{
	NodeScene()
	{
		scene::registerNodeStockKinds();
		driver = new NodeRecordingDriver();
		fileSystem = io::createFileSystem();
		smgr = new scene::CSceneManager(driver, fileSystem, nullptr);
		camera = new scenetest::FakeCamera(core::vector3df(0, 0, -50));
		smgr->getRootSceneNode()->addChild(camera);
		smgr->setActiveCamera(camera);
		camera->drop();
	}
	~NodeScene()
	{
		smgr->drop();
		driver->drop();
		fileSystem->drop();
	}
	NodeScene(const NodeScene&) = delete;
	NodeScene& operator=(const NodeScene&) = delete;

	NodeRecordingDriver* driver;
	io::IFileSystem* fileSystem;
	scene::ISceneManager* smgr;
	scenetest::FakeCamera* camera;
};

//! A buffer of one triangle with the material type given.
inline scene::SMeshBuffer* triangleBuffer(s32 materialType, f32 z = 0.0f)
{
	scene::SMeshBuffer* mb = new scene::SMeshBuffer();
	const video::SColor white(255, 255, 255, 255);
	mb->Vertices.push_back(video::S3DVertex(core::vector3df(0, 0, z), core::vector3df(0, 0, -1), white,
											core::vector2df(0, 0)));
	mb->Vertices.push_back(video::S3DVertex(core::vector3df(1, 0, z), core::vector3df(0, 0, -1), white,
											core::vector2df(1, 0)));
	mb->Vertices.push_back(video::S3DVertex(core::vector3df(0, 1, z), core::vector3df(0, 1, 0), white,
											core::vector2df(0, 1)));
	mb->Indices.push_back(0);
	mb->Indices.push_back(1);
	mb->Indices.push_back(2);
	mb->Material.setMaterialType(materialType);
	mb->recalculateBoundingBox();
	return mb;
}

//! A mesh whose buffers have the material types given, in order.
inline scene::SMesh* meshOfTypes(const std::vector<s32>& types)
{
	scene::SMesh* mesh = new scene::SMesh();
	for (s32 type : types)
	{
		scene::SMeshBuffer* mb = triangleBuffer(type);
		mesh->addMeshBuffer(mb);
		mb->drop();
	}
	mesh->BoundingBox = core::aabbox3df(0, 0, 0, 1, 1, 0);
	return mesh;
}

//! The node's attributes, written with the option flags, as (name, text) pairs.
inline std::vector<std::pair<std::string, std::string> > attributesOf(scene::ISceneNode* node, s32 flags = 0)
{
	io::CAttributes* attributes = new io::CAttributes();
	io::SAttributeReadWriteOptions options = {flags, nullptr};
	node->serializeAttributes(attributes, &options);
	std::vector<std::pair<std::string, std::string> > out;
	for (s32 i = 0; i < static_cast<s32>(attributes->getAttributeCount()); ++i)
		out.push_back(std::make_pair(attributes->getAttributeName(i), attributes->getAttributeAsString(i).c_str()));
	attributes->drop();
	return out;
}

//! One affector of every kind, each with settings away from its defaults.
inline void addEveryAffector(scene::IParticleSystemSceneNode* node)
{
	scene::IParticleAffector* affectors[] = {
		node->createAttractionAffector(core::vector3df(1, 2, 3), 4.0f, false, true, false, true),
		node->createFadeOutParticleAffector(video::SColor(10, 20, 30, 40), 700),
		node->createGravityAffector(core::vector3df(0, -0.5f, 0), 300),
		node->createRotationAffector(core::vector3df(10, 20, 30), core::vector3df(4, 5, 6)),
		node->createSizeAffector(3.0f, 10.0f, 200, 400),
		node->createSpinAffector(800, 25.0f)};
	for (scene::IParticleAffector* a : affectors)
	{
		node->addAffector(a);
		a->drop();
	}
}

} // namespace nodetest
