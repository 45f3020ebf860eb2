// Shadow volumes on the recording driver: closed volumes, side quads on the faces that face
// the light, the lights that count, and buffers renumbered into one list.
#include <gtest/gtest.h>

#include <map>

#include "CShadowVolumeSceneNode.h"
#include "NodeTestSupport.h"
#include "SLight.h"

using namespace zad;
using namespace nodetest;

namespace
{
//! A closed unit cube around the origin, outward faces counter-clockwise.
scene::SMeshBuffer* cubeBuffer(const core::vector3df& offset)
{
	scene::SMeshBuffer* mb = new scene::SMeshBuffer();
	for (u32 i = 0; i < 8; ++i)
	{
		const core::vector3df p(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f);
		mb->Vertices.push_back(video::S3DVertex(p + offset, p, video::SColor(255, 255, 255, 255), core::vector2df()));
	}
	const u16 faces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
							  {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
	for (const auto& f : faces)
		for (u16 k : f)
			mb->Indices.push_back(k);
	mb->recalculateBoundingBox();
	return mb;
}

scene::SMesh* cubeMesh(u32 cubes = 1)
{
	scene::SMesh* mesh = new scene::SMesh();
	for (u32 i = 0; i < cubes; ++i)
	{
		scene::SMeshBuffer* mb = cubeBuffer(core::vector3df(3.0f * i, 0, 0));
		mesh->addMeshBuffer(mb);
		mb->drop();
	}
	return mesh;
}

void addLight(video::IVideoDriver* driver, const core::vector3df& position, f32 radius, bool casts = true)
{
	video::SLight light;
	light.Position = position;
	light.Radius = radius;
	light.CastShadows = casts;
	driver->addDynamicLight(light);
}

struct Edge
{
	core::vector3df a, b;
	bool operator<(const Edge& o) const
	{
		const f32 l[6] = {a.X, a.Y, a.Z, b.X, b.Y, b.Z};
		const f32 r[6] = {o.a.X, o.a.Y, o.a.Z, o.b.X, o.b.Y, o.b.Z};
		return std::lexicographical_compare(l, l + 6, r, r + 6);
	}
};

//! Every directed edge of the triangle list matched by its reverse: the surface is closed and
//! consistently wound.
bool isClosed(const std::vector<core::vector3df>& triangles, u32* edgeCount = nullptr)
{
	std::map<Edge, s32> balance;
	for (size_t t = 0; t + 2 < triangles.size(); t += 3)
		for (u32 k = 0; k < 3; ++k)
		{
			const core::vector3df& a = triangles[t + k];
			const core::vector3df& b = triangles[t + (k + 1) % 3];
			if (a == b)
				continue;
			++balance[Edge{a, b}];
			--balance[Edge{b, a}];
		}
	if (edgeCount)
		*edgeCount = static_cast<u32>(balance.size());
	for (const auto& entry : balance)
		if (entry.second != 0)
			return false;
	return !balance.empty();
}

struct ShadowScene : NodeScene
{
	explicit ShadowScene(bool zfail, scene::SMesh* mesh)
	{
		parent = smgr->addEmptySceneNode();
		shadow = new scene::CShadowVolumeSceneNode(mesh, parent, smgr, -1, zfail, 100.0f);
		shadow->drop();
	}
	scene::ISceneNode* parent;
	scene::CShadowVolumeSceneNode* shadow;
};

class ClosedVolumes : public testing::TestWithParam<bool>
{
};

TEST_P(ClosedVolumes, DepthFailVolumesAreClosedAndHoldEveryFacingFace)
{
	scene::SMesh* mesh = cubeMesh();
	ShadowScene s(GetParam(), mesh);
	// A light off every axis: three of the cube's six sides pass the facing test.
	addLight(s.driver, core::vector3df(2, 3, 4), 10.0f);
	s.shadow->updateShadowVolumes();
	ASSERT_EQ(1u, s.shadow->getVolumeCount());
	const scene::CShadowVolumeSceneNode::SShadowVolume& v = s.shadow->getVolume(0);
	const s32 perFace = GetParam() ? 24 : 18;
	EXPECT_EQ(6 * perFace, v.Count);
	const std::vector<core::vector3df> triangles(v.Positions, v.Positions + v.Count);
	if (GetParam())
	{
		EXPECT_TRUE(isClosed(triangles));
	}
	// Side quads only on edges of faces facing the light: every quad's first edge is an edge
	// of a face of the cube whose normal points away from the extrusion.
	const core::vector3df e = core::vector3df(2, 3, 4) * 100.0f;
	for (s32 q = GetParam() ? 6 * 6 : 0; q < v.Count; q += 6)
	{
		EXPECT_EQ(v.Positions[q] - e, v.Positions[q + 2]);
		EXPECT_EQ(v.Positions[q + 1] - e, v.Positions[q + 4]);
	}
	s.smgr->drawAll();
	ASSERT_EQ(1u, s.driver->volumes.size());
	EXPECT_EQ(GetParam(), s.driver->volumes[0].zfail);
	EXPECT_EQ(static_cast<size_t>(v.Count), s.driver->volumes[0].positions.size());
	mesh->drop();
}

INSTANTIATE_TEST_SUITE_P(Methods, ClosedVolumes, testing::Values(true, false),
						 [](const testing::TestParamInfo<bool>& info) { return info.param ? "ZFail" : "ZPass"; });

//! A grid of n by n squares in the XZ plane, every face turned toward +Y.
scene::SMesh* floorMesh(u32 n)
{
	scene::SMeshBuffer* mb = new scene::SMeshBuffer();
	for (u32 z = 0; z <= n; ++z)
		for (u32 x = 0; x <= n; ++x)
			mb->Vertices.push_back(video::S3DVertex(core::vector3df(static_cast<f32>(x), 0, static_cast<f32>(z)),
													core::vector3df(0, 1, 0), video::SColor(255, 255, 255, 255),
													core::vector2df()));
	for (u32 z = 0; z < n; ++z)
		for (u32 x = 0; x < n; ++x)
		{
			const u16 a = static_cast<u16>(z * (n + 1) + x);
			const u16 b = static_cast<u16>(a + 1), c = static_cast<u16>(a + n + 1), d = static_cast<u16>(c + 1);
			const u16 tris[6] = {a, c, b, b, c, d};
			for (u16 i : tris)
				mb->Indices.push_back(i);
		}
	scene::SMesh* mesh = new scene::SMesh();
	mesh->addMeshBuffer(mb);
	mb->drop();
	return mesh;
}

TEST(ShadowVolume, EveryFaceFacingTheLightStillGivesAClosedVolume)
{
	// Every face of the floor faces a light above it: caps and side quads of all of them fit.
	scene::SMesh* mesh = floorMesh(3);
	ShadowScene s(true, mesh);
	addLight(s.driver, core::vector3df(1, 5, 1), 10.0f);
	s.shadow->updateShadowVolumes();
	ASSERT_EQ(1u, s.shadow->getVolumeCount());
	const scene::CShadowVolumeSceneNode::SShadowVolume& v = s.shadow->getVolume(0);
	EXPECT_EQ(18 * 24, v.Count);
	EXPECT_TRUE(isClosed(std::vector<core::vector3df>(v.Positions, v.Positions + v.Count)));
	mesh->drop();
}

TEST(ShadowVolume, OnlyShadowCastingLightsWithinTwiceTheirRadiusCount)
{
	scene::SMesh* mesh = cubeMesh();
	ShadowScene s(false, mesh);
	addLight(s.driver, core::vector3df(0, 20, 0), 10.0f);
	addLight(s.driver, core::vector3df(0, 20.5f, 0), 10.0f);
	addLight(s.driver, core::vector3df(0, 5, 0), 10.0f, false);
	addLight(s.driver, core::vector3df(5, 0, 0), 10.0f);
	s.shadow->updateShadowVolumes();
	ASSERT_EQ(2u, s.shadow->getVolumeCount());
	// In the driver's light order: the one above, then the one to the side.
	EXPECT_EQ(core::vector3df(0, 2000, 0), s.shadow->getVolume(0).Positions[0] - s.shadow->getVolume(0).Positions[2]);
	EXPECT_EQ(core::vector3df(500, 0, 0), s.shadow->getVolume(1).Positions[0] - s.shadow->getVolume(1).Positions[2]);
	s.smgr->drawAll();
	EXPECT_EQ(2u, s.driver->volumes.size());
	mesh->drop();
}

TEST(ShadowVolume, WithoutMeshNothingIsBuiltOrDrawn)
{
	ShadowScene s(true, nullptr);
	addLight(s.driver, core::vector3df(0, 3, 0), 10.0f);
	s.shadow->updateShadowVolumes();
	EXPECT_EQ(0u, s.shadow->getVolumeCount());
	s.smgr->drawAll();
	EXPECT_TRUE(s.driver->volumes.empty());
	EXPECT_EQ(scene::ESNT_SHADOW_VOLUME, s.shadow->getType());
	EXPECT_EQ(nullptr, s.shadow->clone());
}

TEST(ShadowVolume, BuffersAreRenumberedPastTheVerticesBeforeThem)
{
	// Two cubes side by side in two buffers: each must close on its own vertices.
	scene::SMesh* mesh = cubeMesh(2);
	ShadowScene s(true, mesh);
	addLight(s.driver, core::vector3df(1.5f, 3, 4), 10.0f);
	s.shadow->updateShadowVolumes();
	const scene::CShadowVolumeSceneNode::SShadowVolume& v = s.shadow->getVolume(0);
	std::vector<core::vector3df> triangles(v.Positions, v.Positions + v.Count);
	EXPECT_TRUE(isClosed(triangles));
	bool reachesSecond = false;
	for (const core::vector3df& p : triangles)
		reachesSecond = reachesSecond || p.X > 1.5f;
	EXPECT_TRUE(reachesSecond);
	mesh->drop();
}

TEST(ShadowVolume, StorageIsReusedFromFrameToFrame)
{
	scene::SMesh* mesh = cubeMesh();
	ShadowScene s(true, mesh);
	addLight(s.driver, core::vector3df(2, 3, 4), 10.0f);
	s.shadow->updateShadowVolumes();
	const core::vector3df* block = s.shadow->getVolume(0).Positions;
	s.shadow->updateShadowVolumes();
	EXPECT_EQ(block, s.shadow->getVolume(0).Positions);
	mesh->drop();
}
} // namespace

namespace
{
TEST(ShadowVolume, MeshesPastSixteenBitIndicesKeepTheirFaces)
{
	// Two buffers of 40,000 vertices: renumbered into one list, the second buffer's indices
	// pass 65,535 and must still name its own vertices.
	scene::SMesh* mesh = new scene::SMesh();
	for (u32 b = 0; b < 2; ++b)
	{
		scene::SMeshBuffer* mb = new scene::SMeshBuffer();
		mb->Vertices.set_used(40000);
		for (u32 v = 0; v < 40000; ++v)
			mb->Vertices[v] = video::S3DVertex(core::vector3df(1000.0f * b + static_cast<f32>(v % 7), 0,
															  static_cast<f32>(v % 5)),
											   core::vector3df(0, 1, 0), video::SColor(255, 255, 255, 255),
											   core::vector2df());
		const u16 face[3] = {39990, 39991, 39992};
		for (u16 i : face)
			mb->Indices.push_back(i);
		mesh->addMeshBuffer(mb);
		mb->drop();
	}
	ShadowScene s(true, mesh);
	addLight(s.driver, core::vector3df(0, 5, 0), 10.0f);
	s.shadow->updateShadowVolumes();
	ASSERT_EQ(1u, s.shadow->getVolumeCount());
	const scene::CShadowVolumeSceneNode::SShadowVolume& v = s.shadow->getVolume(0);
	const std::vector<core::vector3df> triangles(v.Positions, v.Positions + v.Count);
	bool second = false;
	for (const core::vector3df& p : triangles)
		second = second || p.X >= 1000.0f;
	EXPECT_TRUE(second) << "the second buffer's face was read from the first buffer's vertices";
	EXPECT_TRUE(isClosed(triangles));
	mesh->drop();
}
} // namespace
