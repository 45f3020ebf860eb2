// The MS3D, B3D, MD2 and MD3 loaders over files of the independent Python writer: what each
// file holds arrives in the engine's meshes, with the formats' axis and winding conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "CAnimatedMeshMD2.h"
#include "CAnimatedMeshMD3.h"
#include "CB3DMeshFileLoader.h"
#include "CMD2MeshFileLoader.h"
#include "CMD3MeshFileLoader.h"
#include "CMS3DMeshFileLoader.h"
#include "CSceneManager.h"
#include "CSkinnedMesh.h"
#include "EngineLogCapture.h"
#include "SkinnedFormatKinds.h"
#include "SkinnedLoaderSupport.h"

using namespace zad;
using namespace skinnedtest;
using scene::CSkinnedMesh;
using scene::ISkinnedMesh;

namespace
{
CSkinnedMesh* loadSkinned(scene::IMeshLoader& loader, const std::string& fixtureName, const std::string& asName)
{
	io::IReadFile* file = memoryFile(fixture(fixtureName), asName);
	scene::IAnimatedMesh* mesh = loader.createMesh(file);
	file->drop();
	return static_cast<CSkinnedMesh*>(mesh);
}

const scene::SSkinWeight* weightOn(const ISkinnedMesh::SJoint* joint, u32 vertex, u32 nth = 0)
{
	for (u32 i = 0; i < joint->weights.size(); ++i)
		if (joint->weights[i].vertexIndex == vertex && nth-- == 0)
			return &joint->weights[i];
	return nullptr;
}

//! Index of the buffer vertex at that position, or -1.
s32 vertexAt(const scene::IMeshBuffer* b, const core::vector3df& p)
{
	for (u32 i = 0; i < b->getVertexCount(); ++i)
		if (b->getPosition(i).equals(p))
			return static_cast<s32>(i);
	return -1;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// MS3D

TEST(MS3DLoader, VersionThreeBarHasJointsKeysWeightsAndReversedWinding)
{
	TextureNameDriver* driver = new TextureNameDriver();
	scene::CMS3DMeshFileLoader loader(driver);
	CSkinnedMesh* mesh = loadSkinned(loader, "bar_v3.ms3d", "media/bar.ms3d");
	ASSERT_NE(nullptr, mesh);
	ASSERT_EQ(1u, mesh->getMeshBufferCount());
	const scene::IMeshBuffer* b = mesh->getMeshBuffer(0u);
	// Six distinct corners shared by four triangles.
	EXPECT_EQ(6u, b->getVertexCount());
	ASSERT_EQ(12u, b->getIndexCount());
	const u16* idx = static_cast<const u16*>(b->getIndices());
	// The file's first triangle is (v0, v2, v1): it arrives as (v1, v2, v0).
	EXPECT_EQ(core::vector3df(0, 1, 0), b->getPosition(idx[0]));
	EXPECT_EQ(core::vector3df(1, 0, 0), b->getPosition(idx[1]));
	EXPECT_EQ(core::vector3df(0, 0, 0), b->getPosition(idx[2]));
	// Normals (0, 0, 1) in the file point along -z here.
	EXPECT_EQ(core::vector3df(0, 0, -1), b->getNormal(0));
	EXPECT_EQ(video::SColor(255, 204, 51, 51), b->getMaterial().DiffuseColor);
	EXPECT_EQ(video::SColor(255, 204, 51, 51), static_cast<const video::S3DVertex*>(b->getVertices())[0].Color);
	// The texture's directory is replaced by the model's.
	ASSERT_EQ(1u, driver->names.size());
	EXPECT_EQ("media/bar.png", driver->names[0]);

	ASSERT_EQ(2u, mesh->getJointCount());
	const ISkinnedMesh::SJoint* root = mesh->getAllJoints()[0];
	const ISkinnedMesh::SJoint* child = mesh->getAllJoints()[1];
	ASSERT_EQ(1u, root->childJoints.size());
	EXPECT_EQ(child, root->childJoints[0]);
	EXPECT_EQ(core::vector3df(1, 0, 0), child->localTransform.getTranslation());
	// Rotation keys at 0, 0.5 and 1 s at 10 frames per second.
	ASSERT_EQ(3u, child->rotationKeys.size());
	EXPECT_FLOAT_EQ(5.0f, child->rotationKeys[1].frame);
	EXPECT_EQ(10u, mesh->getFrameCount());
	// Without version-4 records each vertex follows its own bone fully.
	const s32 v0 = vertexAt(b, core::vector3df(0, 0, 0));
	const s32 v4 = vertexAt(b, core::vector3df(2, 0, 0));
	ASSERT_NE(nullptr, weightOn(root, static_cast<u32>(v0)));
	ASSERT_NE(nullptr, weightOn(child, static_cast<u32>(v4)));
	EXPECT_FLOAT_EQ(1.0f, weightOn(child, static_cast<u32>(v4))->influence);

	// The child's z turn of 1 radian at frame 10 swings the far end of the bar.
	mesh->getMesh(10);
	const core::vector3df farEnd = b->getPosition(static_cast<u32>(v4));
	EXPECT_NEAR(1.0f + std::cos(1.0f), farEnd.X, 1e-4f);
	EXPECT_NEAR(1.0f, std::fabs(farEnd.Y) / std::sin(1.0f), 1e-4f);
	mesh->drop();
	driver->drop();
}

TEST(MS3DLoader, VersionFourWeightsKeepTheRemainderOnTheThirdBone)
{
	scene::CMS3DMeshFileLoader loader(nullptr);
	CSkinnedMesh* mesh = loadSkinned(loader, "bar_v4.ms3d", "bar.ms3d");
	ASSERT_NE(nullptr, mesh);
	const scene::IMeshBuffer* b = mesh->getMeshBuffer(0u);
	const ISkinnedMesh::SJoint* root = mesh->getAllJoints()[0];
	const ISkinnedMesh::SJoint* child = mesh->getAllJoints()[1];
	// Vertex (1, 0): own bone child at 60 %, further bone root at 30 %, remainder to the
	// third further bone (child again).
	const u32 v = static_cast<u32>(vertexAt(b, core::vector3df(1, 0, 0)));
	ASSERT_NE(nullptr, weightOn(child, v, 0));
	ASSERT_NE(nullptr, weightOn(child, v, 1));
	ASSERT_NE(nullptr, weightOn(root, v));
	EXPECT_NEAR(0.6f, weightOn(child, v, 0)->influence, 1e-6f);
	EXPECT_NEAR(0.3f, weightOn(root, v)->influence, 1e-6f);
	EXPECT_NEAR(0.1f, weightOn(child, v, 1)->influence, 1e-6f);
	// Further bones -1 with weights (100, 0, 0): the whole weight on the vertex's own bone.
	const u32 far = static_cast<u32>(vertexAt(b, core::vector3df(2, 0, 0)));
	EXPECT_EQ(nullptr, weightOn(root, far));
	ASSERT_NE(nullptr, weightOn(child, far));
	EXPECT_FLOAT_EQ(1.0f, weightOn(child, far)->influence);
	EXPECT_EQ(nullptr, weightOn(child, far, 1));
	mesh->drop();
}

TEST(MS3DLoader, StripPathKeepsTheLaterSeparator)
{
	struct
	{
		const char* text;
		const char* path;
		const char* name;
	} cases[] = {{"C:\\maps\\wall.png", "C:\\maps\\", "wall.png"},
				 {"a/b\\c.png", "a/b\\", "c.png"},
				 {"a\\b/c.png", "a\\b/", "c.png"},
				 {"plain.png", "", "plain.png"},
				 {"dir/", "dir/", ""}};
	for (const auto& c : cases)
	{
		EXPECT_STREQ(c.path, scene::CMS3DMeshFileLoader::stripPathFromString(c.text, true).c_str()) << c.text;
		EXPECT_STREQ(c.name, scene::CMS3DMeshFileLoader::stripPathFromString(c.text, false).c_str()) << c.text;
		EXPECT_STREQ(c.name, scene::CB3DMeshFileLoader::stripPathFromString(c.text, false).c_str()) << c.text;
	}
}

// ---------------------------------------------------------------------------------------------
// B3D

TEST(B3DLoader, BarHasNodeTreeWeightsAndKeys)
{
	TextureNameDriver* driver = new TextureNameDriver();
	scene::CSceneManager* smgr = new scene::CSceneManager(driver, nullptr, nullptr);
	scene::CB3DMeshFileLoader loader(smgr);
	CSkinnedMesh* mesh = loadSkinned(loader, "bar.b3d", "media/m.b3d");
	ASSERT_NE(nullptr, mesh);
	ASSERT_EQ(1u, driver->names.size());
	EXPECT_EQ("media/wall.png", driver->names[0]);
	ASSERT_EQ(2u, mesh->getJointCount());
	const ISkinnedMesh::SJoint* root = mesh->getAllJoints()[0];
	const ISkinnedMesh::SJoint* child = mesh->getAllJoints()[1];
	EXPECT_STREQ("child", mesh->getJointName(1));
	EXPECT_EQ(core::vector3df(1, 0, 0), child->localTransform.getTranslation());
	EXPECT_EQ(core::vector3df(1, 0, 0), child->globalTransform.getTranslation());
	// Keys at frames 1 and 20 gain a frame-0 copy; end frame 20.
	ASSERT_EQ(3u, root->positionKeys.size());
	EXPECT_EQ(0.0f, root->positionKeys[0].frame);
	EXPECT_EQ(20u, mesh->getFrameCount());
	const scene::IMeshBuffer* b = mesh->getMeshBuffer(0u);
	EXPECT_EQ(6u, b->getVertexCount());
	EXPECT_EQ(12u, b->getIndexCount());
	EXPECT_EQ(core::vector3df(0, 0, -1), b->getNormal(0));
	// The file's vertex 2, at (1, 0, 0), is pulled half by each joint.
	const u32 middle = static_cast<u32>(vertexAt(b, core::vector3df(1, 0, 0)));
	ASSERT_NE(nullptr, weightOn(root, middle));
	ASSERT_NE(nullptr, weightOn(child, middle));
	EXPECT_FLOAT_EQ(0.5f, weightOn(root, middle)->influence);
	EXPECT_FLOAT_EQ(0.5f, weightOn(child, middle)->influence);
	// At frame 20 the root has risen by one.
	mesh->getMesh(20);
	EXPECT_NEAR(1.0f, b->getPosition(0).Y, 1e-5f);
	mesh->drop();
	smgr->drop();
	driver->drop();
}

// ---------------------------------------------------------------------------------------------
// MD2

TEST(MD2Loader, NamedAnimationsFrameLoopsAndDecoding)
{
	scene::CMD2MeshFileLoader loader;
	io::IReadFile* file = memoryFile(fixture("stand_run.md2"), "stand_run.md2");
	scene::IAnimatedMesh* loaded = loader.createMesh(file);
	file->drop();
	ASSERT_NE(nullptr, loaded);
	scene::CAnimatedMeshMD2* mesh = static_cast<scene::CAnimatedMeshMD2*>(loaded);
	EXPECT_EQ(184u, mesh->getFrameCount());
	ASSERT_EQ(2, mesh->getAnimationCount());
	EXPECT_STREQ("stand", mesh->getAnimationName(0));
	EXPECT_EQ(nullptr, mesh->getAnimationName(2));
	s32 b = -1, e = -1, fps = -1;
	ASSERT_TRUE(mesh->getFrameLoop("run", b, e, fps));
	EXPECT_EQ(160, b);
	EXPECT_EQ(183, e);
	EXPECT_EQ(28, fps);
	EXPECT_FALSE(mesh->getFrameLoop("walk", b, e, fps));
	mesh->getFrameLoop(scene::EMAT_BOOM, b, e, fps);
	EXPECT_EQ(792, b);
	EXPECT_EQ(795, e);
	EXPECT_EQ(20, fps);
	mesh->getFrameLoop(static_cast<scene::EMD2_ANIMATION_TYPE>(21), b, e, fps);
	EXPECT_EQ(792, b);

	// Key frame 0 exactly: file vertex (10, 0, 0) at scale 0.1 is engine (1, 0, 0); the file's
	// (0, 10, 0) becomes engine (0, 0, 1).
	const scene::IMeshBuffer* buffer = mesh->getMesh(0, 255, 0, 0)->getMeshBuffer(0u);
	ASSERT_EQ(6u, buffer->getVertexCount());
	EXPECT_EQ(core::vector3df(1, 0, 0), buffer->getPosition(1));
	EXPECT_EQ(core::vector3df(0, 0, 1), buffer->getPosition(2));
	EXPECT_FLOAT_EQ(0.001953125f, buffer->getTCoords(0).X);
	// Normal index 0 is (-0.525731, 0, 0.850651), y and z swapped; index 200 takes the last.
	EXPECT_EQ(core::vector3df(-0.525731f, 0.850651f, 0.0f), buffer->getNormal(0));
	EXPECT_EQ(core::vector3df(-0.688191f, -0.425325f, -0.587785f), buffer->getNormal(5));

	// Frame 182 of the loop 0-183 blends key frame 45 half-way towards key frame 0, whose
	// vertex 1 sits at x = 1 (key frame 45: 1 + translate 1).
	mesh->getMesh(182, 255, 0, 183);
	EXPECT_FLOAT_EQ(1.5f, buffer->getPosition(1).X);
	// A frame past the end wraps; one at the end is held at the last key frame.
	mesh->getMesh(184, 255, 0, 0);
	EXPECT_FLOAT_EQ(2.0f, buffer->getPosition(1).X);
	loaded->drop();
}

// A key frame shown alone has the box of all its file vertices, those no triangle uses too,
// whatever the signs of its scale; the box is worked out here from the file's bytes.
TEST(MD2Loader, KeyFrameBoxHoldsEveryFileVertex)
{
	const std::vector<u8> bytes = fixture("boxes.md2");
	ASSERT_GT(bytes.size(), 68u);
	auto s32At = [&bytes](size_t at) {
		s32 v;
		std::memcpy(&v, &bytes[at], 4);
		return v;
	};
	const s32 frameSize = s32At(16), vertexCount = s32At(24), frameCount = s32At(40), frames = s32At(56);
	ASSERT_EQ(21, vertexCount);
	ASSERT_EQ(3, frameCount);

	scene::CMD2MeshFileLoader loader;
	io::IReadFile* file = memoryFile(bytes, "boxes.md2");
	scene::IAnimatedMesh* mesh = loader.createMesh(file);
	file->drop();
	ASSERT_NE(nullptr, mesh);
	for (s32 f = 0; f < frameCount; ++f)
	{
		SCOPED_TRACE(f);
		const u8* frame = &bytes[static_cast<size_t>(frames + f * frameSize)];
		f32 scale[3], move[3];
		std::memcpy(scale, frame, 12);
		std::memcpy(move, frame + 12, 12);
		f32 least[3] = {1e30f, 1e30f, 1e30f}, greatest[3] = {-1e30f, -1e30f, -1e30f};
		for (s32 i = 0; i < vertexCount; ++i)
		{
			const u8* v = frame + 40 + i * 4;
			// Engine axes: the file's x, z, y.
			const f32 p[3] = {v[0] * scale[0] + move[0], v[2] * scale[2] + move[2], v[1] * scale[1] + move[1]};
			for (int a = 0; a < 3; ++a)
			{
				least[a] = std::fmin(least[a], p[a]);
				greatest[a] = std::fmax(greatest[a], p[a]);
			}
		}
		const core::aabbox3df& box = mesh->getMesh(f * 4, 255, f * 4, f * 4)->getBoundingBox();
		EXPECT_EQ(core::vector3df(least[0], least[1], least[2]), box.MinEdge);
		EXPECT_EQ(core::vector3df(greatest[0], greatest[1], greatest[2]), box.MaxEdge);
	}
	mesh->drop();
}

// ---------------------------------------------------------------------------------------------
// MD3

TEST(MD3Loader, DecodesVerticesNormalsAndTags)
{
	scene::CMD3MeshFileLoader loader;
	io::IReadFile* file = memoryFile(fixture("two_frames.md3"), "two_frames.md3");
	scene::IAnimatedMesh* loaded = loader.createMesh(file);
	file->drop();
	ASSERT_NE(nullptr, loaded);
	scene::CAnimatedMeshMD3* mesh = static_cast<scene::CAnimatedMeshMD3*>(loaded);
	EXPECT_EQ(2u, mesh->getFrameCount());
	EXPECT_EQ(0u, mesh->getMeshBufferCount());
	scene::IMesh* frame0 = mesh->getMesh(0, 255, 0, -1);
	ASSERT_EQ(1u, frame0->getMeshBufferCount());
	const scene::IMeshBuffer* b = frame0->getMeshBuffer(0u);
	EXPECT_EQ(core::vector3df(0, 3, 2), b->getPosition(2));
	EXPECT_EQ(core::vector3df(1, 0, 0), b->getPosition(1));
	const core::vector3df n = b->getNormal(0);
	EXPECT_NEAR(0.0f, n.X, 1e-6f);
	EXPECT_NEAR(1.0f, n.Y, 1e-6f);
	scene::SMD3QuaterionTagList* tags = mesh->getTagList(0, 255, 0, -1);
	ASSERT_EQ(2u, tags->size());
	EXPECT_EQ(core::stringc("tag_head"), (*tags)[0].Name);
	EXPECT_EQ(core::vector3df(0, 10, 0), (*tags)[0].position);
	EXPECT_EQ(core::quaternion(0, 0, 0, 1), (*tags)[0].rotation);
	// Key frame 1: the mesh shifted by one unit, the head tag higher.
	mesh->getMesh(1, 255, 0, -1);
	EXPECT_EQ(core::vector3df(2, 0, 0), b->getPosition(1));
	EXPECT_EQ(core::vector3df(0, 20, 0), mesh->getTagList(1, 255, 0, -1)->operator[](0).position);
	EXPECT_EQ(std::string("two_frames.md3"), std::string(mesh->getOriginalMesh()->Name.c_str()));
	loaded->drop();
}

struct MD3FrameCase
{
	const char* name;
	u32 shift;
	u32 loop;
	s32 frame;
	s32 loopStart;
	s32 loopEnd;
	f32 expectedX; // first vertex, 1 per key frame
};

class MD3Frames : public testing::TestWithParam<MD3FrameCase>
{
};

TEST_P(MD3Frames, BlendKeyFramesByShiftAndLoop)
{
	const MD3FrameCase& c = GetParam();
	scene::CMD3MeshFileLoader loader;
	io::IReadFile* file = memoryFile(fixture("ten_frames.md3"), "ten_frames.md3");
	scene::CAnimatedMeshMD3* mesh = static_cast<scene::CAnimatedMeshMD3*>(loader.createMesh(file));
	file->drop();
	ASSERT_NE(nullptr, mesh);
	mesh->setInterpolationShift(c.shift, c.loop);
	const scene::IMeshBuffer* b = mesh->getMesh(c.frame, 255, c.loopStart, c.loopEnd)->getMeshBuffer(0u);
	EXPECT_FLOAT_EQ(c.expectedX, b->getPosition(0).X) << c.name;
	EXPECT_FLOAT_EQ(c.expectedX, (*mesh->getTagList(c.frame, 255, c.loopStart, c.loopEnd))[0].position.X) << c.name;
	mesh->drop();
}

INSTANTIATE_TEST_SUITE_P(Frames, MD3Frames,
						 testing::Values(MD3FrameCase{"key frame 3", 0, 0, 3, 0, -1, 3.0f},
										 MD3FrameCase{"past the end holds", 0, 0, 25, 0, -1, 9.0f},
										 MD3FrameCase{"shift 2 frame 6", 2, 0, 6, 0, -1, 1.0f},
										 MD3FrameCase{"shift 2 frame 7", 2, 0, 7, 0, -1, 1.25f},
										 MD3FrameCase{"loop wraps to first", 2, 1, 39, 0, 39, 6.75f},
										 MD3FrameCase{"loop past the file held at its last key", 2, 1, 200, 0, 400, 4.5f},
										 MD3FrameCase{"shift 40 taken as 30, half a step", 40, 0, 1 << 30, 0, -1, 0.5f},
										 MD3FrameCase{"before loop start", 0, 0, 1, 4, 6, 4.0f}));

TEST(MD3Loader, SameRequestBlendsOnce)
{
	scene::CMD3MeshFileLoader loader;
	io::IReadFile* file = memoryFile(fixture("ten_frames.md3"), "ten_frames.md3");
	scene::CAnimatedMeshMD3* mesh = static_cast<scene::CAnimatedMeshMD3*>(loader.createMesh(file));
	file->drop();
	ASSERT_NE(nullptr, mesh);
	const scene::IMeshBuffer* b = mesh->getMesh(3, 255, 0, -1)->getMeshBuffer(0u);
	const u32 changes = b->getChangedID_Vertex();
	mesh->setInterpolationShift(1, 0);
	mesh->getMesh(3, 255, 0, -1);
	EXPECT_EQ(changes, b->getChangedID_Vertex());
	EXPECT_FLOAT_EQ(3.0f, b->getPosition(0).X);
	mesh->drop();
}

// ---------------------------------------------------------------------------------------------
// The scene manager

TEST(SkinnedFormatKinds, SceneManagerLoadsEachFormatThroughGetMesh)
{
	scene::registerSkinnedFormatKinds();
	video::CNullDriver* driver = new TextureNameDriver();
	scene::CSceneManager* smgr = new scene::CSceneManager(driver, nullptr, nullptr);
	const struct
	{
		const char* fixtureName;
		const char* asName;
		scene::E_ANIMATED_MESH_TYPE type;
	} cases[] = {{"bar_v4.ms3d", "Models/Bar.MS3D", scene::EAMT_SKINNED},
				 {"bar.b3d", "models/bar.B3D", scene::EAMT_SKINNED},
				 {"stand_run.md2", "models/stand.md2", scene::EAMT_MD2},
				 {"two_frames.md3", "models/TWO.md3", scene::EAMT_MD3}};
	for (const auto& c : cases)
	{
		io::IReadFile* file = memoryFile(fixture(c.fixtureName), c.asName);
		scene::IAnimatedMesh* mesh = smgr->getMesh(file);
		file->drop();
		ASSERT_NE(nullptr, mesh) << c.asName;
		EXPECT_EQ(c.type, mesh->getMeshType()) << c.asName;
	}
	smgr->drop();
	driver->drop();
}
