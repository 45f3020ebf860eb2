// Edge cases of the MS3D and B3D loaders on patched writer files: key times without a frame
// rate, unknown parents, version-4 weights that all read 0, and the B3D brush material rules.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CB3DMeshFileLoader.h"
#include "CMS3DMeshFileLoader.h"
#include "CSceneManager.h"
#include "CSkinnedMesh.h"
#include "EngineLogCapture.h"
#include "SkinnedLoaderSupport.h"

using namespace zad;
using namespace skinnedtest;
using scene::CSkinnedMesh;
using scene::ISkinnedMesh;

namespace
{
// The writer's bar: header 14, 6 vertices, 4 triangles, one group of 4 triangles, one material.
const size_t BAR_FPS = 14 + 2 + 6 * 15 + 2 + 4 * 70 + 2 + 44 + 2 + 361;
// Skips the 4-byte frame rate and the 10 bytes after it (current time, frame count and joint
// count), which leads to the first joint record: 797 + 14 = 811.
const size_t BAR_FIRST_JOINT = BAR_FPS + 14;
const size_t BAR_ROOT_RECORD = BAR_FIRST_JOINT;
// Two rotation and two translation keys of 16 bytes each (a time and three floats), so 64 bytes.
const size_t BAR_ROOT_KEYS = 2 * 16 + 2 * 16;
// 811 + 93 for the root's fixed joint fields, 64 for its keys, and 33 for the child's flags and
// 32-byte name gives 1001, the first byte of the child's parent name.
const size_t BAR_CHILD_PARENT = BAR_ROOT_RECORD + 93 + BAR_ROOT_KEYS + 33;

// With no driver, no textures are fetched. The cast assumes the loader returns a CSkinnedMesh and
// passes null through.
CSkinnedMesh* loadMS3D(const std::vector<u8>& bytes)
{
	scene::CMS3DMeshFileLoader loader(nullptr);
	io::IReadFile* file = memoryFile(bytes, "bar.ms3d");
	CSkinnedMesh* mesh = static_cast<CSkinnedMesh*>(loader.createMesh(file));
	file->drop();
	return mesh;
}

// Copies the float's bits into a u32 and writes them little-endian, so the stored bytes are the
// IEEE value.
void putF32(std::vector<u8>& bytes, size_t at, f32 value)
{
	u32 u;
	std::memcpy(&u, &value, 4);
	putS32(bytes, at, static_cast<s32>(u));
}
} // namespace

// With a frame rate of 0, key times are used as frames unscaled. The key at 0.5 s stays at frame
// 0.5 instead of 5, and the frame count falls from 10 to 1.
TEST(MS3DLoader, ZeroFramesPerSecondGivesKeyTimesAsFrames)
{
	std::vector<u8> bytes = fixture("bar_v3.ms3d");
	putF32(bytes, BAR_FPS, 0.0f);
	CSkinnedMesh* mesh = loadMS3D(bytes);
	ASSERT_NE(nullptr, mesh);
	const ISkinnedMesh::SJoint* child = mesh->getAllJoints()[1];
	ASSERT_EQ(3u, child->rotationKeys.size());
	EXPECT_FLOAT_EQ(0.5f, child->rotationKeys[1].frame);
	EXPECT_EQ(1u, mesh->getFrameCount());
	mesh->drop();
}

TEST(MS3DLoader, ParentNamingNoJointLeavesARoot)
{
	std::vector<u8> bytes = fixture("bar_v3.ms3d");
	ASSERT_EQ('r', bytes[BAR_CHILD_PARENT]);
	// The child's parent name now starts with 'x', so no joint matches it. The child is left as a
	// second root rather than being dropped.
	bytes[BAR_CHILD_PARENT] = 'x';
	CSkinnedMesh* mesh = loadMS3D(bytes);
	ASSERT_NE(nullptr, mesh);
	EXPECT_TRUE(mesh->getAllJoints()[0]->childJoints.empty());
	EXPECT_EQ(2u, mesh->getRootJoints().size());
	mesh->drop();
}

// Counting back from the end past 4 + 2 × 12 trailing bytes and six 10-byte vertex records reaches
// vertex 0's record. Its first six bytes are patched to further bones (1, 1, 1) and weights (0, 0,
// 0).
TEST(MS3DLoader, VersionFourZeroWeightsSplitBetweenOwnAndThirdBone)
{
	std::vector<u8> bytes = fixture("bar_v4.ms3d");
	// Vertex 0 (own bone: root) gets further bones (child, child, child) and weights (0, 0, 0).
	const size_t records = bytes.size() - (4 + 12 * 2) - 6 * 10;
	const u8 patch[6] = {1, 1, 1, 0, 0, 0};
	std::copy(patch, patch + 6, bytes.begin() + static_cast<long>(records));
	CSkinnedMesh* mesh = loadMS3D(bytes);
	ASSERT_NE(nullptr, mesh);
	const scene::IMeshBuffer* b = mesh->getMeshBuffer(0u);
	// The vertex count serves as "not found", which the ASSERT_LT below rejects.
	u32 v0 = b->getVertexCount();
	for (u32 i = 0; i < b->getVertexCount(); ++i)
		if (b->getPosition(i) == core::vector3df(0, 0, 0))
			v0 = i;
	ASSERT_LT(v0, b->getVertexCount());
	for (u32 j = 0; j < 2; ++j)
	{
		const ISkinnedMesh::SJoint* joint = mesh->getAllJoints()[j];
		u32 found = 0;
		for (u32 w = 0; w < joint->weights.size(); ++w)
			if (joint->weights[w].vertexIndex == v0)
			{
				// All-zero weights give no share to the first two further bones. The whole weight
				// is halved between the vertex's own bone (root) and the third further bone
				// (child), each appearing exactly once.
				EXPECT_FLOAT_EQ(0.5f, joint->weights[w].influence) << joint->name.c_str();
				++found;
			}
		EXPECT_EQ(1u, found) << joint->name.c_str();
	}
	mesh->drop();
}

// Five brushes in brushes.b3d produce five buffers. Their texture and blend settings decide each
// buffer's material type, and whether lighting and depth writes stay on.
TEST(B3DLoader, BrushesChooseMaterialTypesAndFlags)
{
	TextureNameDriver* driver = new TextureNameDriver();
	scene::CSceneManager* smgr = new scene::CSceneManager(driver, nullptr, nullptr);
	scene::CB3DMeshFileLoader loader(smgr);
	zadtest::EngineLogCapture log;
	io::IReadFile* file = memoryFile(fixture("brushes.b3d"), "brushes.b3d");
	scene::IAnimatedMesh* mesh = loader.createMesh(file);
	file->drop();
	ASSERT_NE(nullptr, mesh);
	ASSERT_EQ(5u, mesh->getMeshBufferCount());
	// One row for each buffer, in buffer order.
	const struct
	{
		s32 type;
		bool lighting;
		bool zwrite;
	} expected[] = {{video::EMT_LIGHTMAP_M2, false, true},
					{video::EMT_TRANSPARENT_VERTEX_ALPHA, true, false},
					{video::EMT_SOLID, true, true},
					{video::EMT_LIGHTMAP, false, true},
					{video::EMT_SOLID, true, true}};
	for (u32 i = 0; i < 5; ++i)
	{
		const video::SMaterial& m = mesh->getMeshBuffer(i)->getMaterial();
		EXPECT_EQ(expected[i].type, m.MaterialType) << "brush " << i;
		EXPECT_EQ(expected[i].lighting, m.getFlag(video::EMF_LIGHTING)) << "brush " << i;
		EXPECT_EQ(expected[i].zwrite, m.getFlag(video::EMF_ZWRITE_ENABLE)) << "brush " << i;
	}
	// Each brush fetches the textures of its filled slots in slot order (none is made here, so
	// each brush asks): the gap closes, the second-set texture moves to slot 1, and the ids
	// past the fourth are not used.
	const std::vector<std::string> names = {"a.png", "lm.png", "a.png", "lm.png", "a.png",
											"a.png", "second.png", "a.png"};
	EXPECT_EQ(names, driver->names);
	EXPECT_EQ(1u, log.count("Too many textures used in one material"));
	// Every later buffer takes the triangle's vertices over from the one before.
	EXPECT_EQ(4u, log.count("different meshbuffers linking to the same vertex"));
	mesh->drop();
	smgr->drop();
	driver->drop();
}

namespace
{
// With no scene manager, brushes fetch no textures.
CSkinnedMesh* loadB3D(const char* name)
{
	scene::CB3DMeshFileLoader loader(nullptr);
	io::IReadFile* file = memoryFile(fixture(name), name);
	CSkinnedMesh* mesh = static_cast<CSkinnedMesh*>(loader.createMesh(file));
	file->drop();
	return mesh;
}
} // namespace

TEST(B3DLoader, MovedNodePlacesItsVerticesAndFaceNormalsFillMissingNormals)
{
	CSkinnedMesh* mesh = loadB3D("moved_node.b3d");
	ASSERT_NE(nullptr, mesh);
	const ISkinnedMesh::SJoint* joint = mesh->getAllJoints()[0];
	// The node's position ends up in the joint's local transform.
	EXPECT_EQ(core::vector3df(1, 2, 3), joint->localTransform.getTranslation());
	const scene::IMeshBuffer* b = mesh->getMeshBuffer(0u);
	// The file's vertex at the origin is placed at the node's position (1, 2, 3).
	EXPECT_EQ(core::vector3df(1, 2, 3), b->getPosition(0));
	// The triangle (0, 0, 0), (1, 0, 0), (0, 1, 0): (p2 - p0) x (p1 - p0) points along -z.
	for (u32 i = 0; i < 3; ++i)
		EXPECT_EQ(core::vector3df(0, 0, -1), b->getNormal(i)) << i;
	mesh->drop();
}

TEST(B3DLoader, SecondTextureSetMakesTwoCoordinateBuffers)
{
	CSkinnedMesh* mesh = loadB3D("two_sets.b3d");
	ASSERT_NE(nullptr, mesh);
	const scene::SSkinMeshBuffer* b = mesh->getMeshBuffers()[0];
	// Two texture sets give two-coordinate vertices. In the second file, sets of one float each
	// stay standard, with texture coordinates left at zero.
	ASSERT_EQ(video::EVT_2TCOORDS, b->getVertexType());
	ASSERT_EQ(3u, b->getVertexCount());
	EXPECT_EQ(core::vector2df(0.1f, 0.2f), b->twoCoordVertices[0].TCoords);
	EXPECT_EQ(core::vector2df(0.3f, 0.4f), b->twoCoordVertices[0].TCoords2);
	EXPECT_EQ(core::vector2df(0.5f, 0.6f), b->twoCoordVertices[1].TCoords);
	mesh->drop();

	mesh = loadB3D("one_float_sets.b3d");
	ASSERT_NE(nullptr, mesh);
	b = mesh->getMeshBuffers()[0];
	EXPECT_EQ(video::EVT_STANDARD, b->getVertexType());
	for (u32 i = 0; i < b->getVertexCount(); ++i)
		EXPECT_EQ(core::vector2df(0, 0), b->getTCoords(i)) << i;
	mesh->drop();
}

TEST(B3DLoader, VersionOnlyFileGivesAnEmptyFinalizedMesh)
{
	CSkinnedMesh* mesh = loadB3D("empty.b3d");
	ASSERT_NE(nullptr, mesh);
	// A file holding only a version gives a mesh with no buffers or joints, and an empty box at
	// the origin.
	EXPECT_EQ(0u, mesh->getMeshBufferCount());
	EXPECT_EQ(0u, mesh->getJointCount());
	EXPECT_EQ(core::aabbox3df(0, 0, 0, 0, 0, 0), mesh->getBoundingBox());
	mesh->drop();
}
