// The water surface (rest shape, waves from the virtual clock, attributes, guarded divisors
// and mesh layouts) and the volume light (geometry, de-duplication, attributes, clamped
// subdivisions, clones).
#include <gtest/gtest.h>

#include <cmath>

#include "CVolumeLightSceneNode.h"
#include "CWaterSurfaceSceneNode.h"
#include "IMeshCache.h"
#include "ISceneNodeFactory.h"
#include "NodeTestSupport.h"
#include "SAnimatedMesh.h"
#include "os.h"

using namespace zad;
using namespace nodetest;

namespace
{
//! A flat grid of n x n vertices, one apart, centred on the origin's corner (0, 0, 0).
scene::SMesh* grid(u32 n)
{
	// Builds an n by n grid where vertex i*n+j sits at (i, 0, j); for n = 3, vertex 4 is at (1, 0,
	// 1). Every position has Y = 0, so the water tests can treat any nonzero height as the wave
	// alone.
	scene::SMeshBuffer* mb = new scene::SMeshBuffer();
	for (u32 i = 0; i < n; ++i)
		for (u32 j = 0; j < n; ++j)
			mb->Vertices.push_back(video::S3DVertex(core::vector3df(static_cast<f32>(i), 0, static_cast<f32>(j)),
													core::vector3df(0, 1, 0), video::SColor(255, 255, 255, 255),
													core::vector2df(0, 0)));
	for (u32 i = 0; i + 1 < n; ++i)
		for (u32 j = 0; j + 1 < n; ++j)
		{
			// Each cell with corner c gets two triangles, c, c+1, c+n and c+1, c+n+1, c+n. For n =
			// 4 the cell at i = 1, j = 2 gives c = 6, so the triangles are 6, 7, 10 and 7, 11, 10.
			// The u16 casts hold only while n*n stays within 65536.
			const u16 c = static_cast<u16>(i * n + j);
			const u16 tri[6] = {c, static_cast<u16>(c + 1), static_cast<u16>(c + n), static_cast<u16>(c + 1),
								static_cast<u16>(c + n + 1), static_cast<u16>(c + n)};
			for (u16 k : tri)
				mb->Indices.push_back(k);
		}
	mb->recalculateBoundingBox();
	scene::SMesh* mesh = new scene::SMesh();
	mesh->addMeshBuffer(mb);
	// The next line still reads mb after this drop, so it relies on the mesh keeping its own
	// reference to the buffer.
	mb->drop();
	mesh->BoundingBox = mb->getBoundingBox();
	return mesh;
}

//! Stops the virtual clock at a time for the test's length.
struct StoppedClock
{
	// The clock is stopped before it is set, so every drawAll inside the scope sees exactly this
	// time.
	explicit StoppedClock(u32 time)
	{
		os::Timer::stopTimer();
		os::Timer::setTime(time);
	}
	// Restarting on scope exit means each test block leaves the virtual clock running again for
	// the code after it.
	~StoppedClock() { os::Timer::startTimer(); }
};

// Reads from the node's animated copy (getMesh), not from the rest mesh passed in.
f32 heightAt(scene::CWaterSurfaceSceneNode* node, u32 vertex)
{
	return node->getMesh()->getMeshBuffer(0)->getPosition(vertex).Y;
}

// ---------------------------------------------------------------------------------------------
// Water surface

TEST(WaterSurface, HeightsFollowTheRestShapeAndTheVirtualClock)
{
	NodeScene s;
	scene::SMesh* mesh = grid(4);
	scene::CWaterSurfaceSceneNode* water = static_cast<scene::CWaterSurfaceSceneNode*>(
		s.smgr->addWaterSurfaceSceneNode(mesh, 2.0f, 300.0f, 10.0f));
	ASSERT_NE(nullptr, water);
	EXPECT_EQ(scene::ESNT_WATER_SURFACE, water->getType());
	EXPECT_EQ(mesh, water->getRestMesh());
	EXPECT_NE(static_cast<scene::IMesh*>(mesh), water->getMesh());
	const u32 times[] = {0, 150, 1000, 123456};
	for (u32 time : times)
	{
		StoppedClock clock(time);
		s.smgr->drawAll();
		const f32 t = static_cast<f32>(time) / 300.0f;
		for (u32 v = 0; v < 16; ++v)
		{
			const core::vector3df& r = mesh->getMeshBuffer(0)->getPosition(v);
			// The expected value uses the node's height 2, speed 300 and length 10. At time 150, t
			// = 0.5, so vertex 5 at (1, 0, 1) gives sin(0.6)*2 + 2*cos(0.6), about 1.129 + 1.651 =
			// 2.780.
			EXPECT_NEAR(std::sin(t + r.X / 10.0f) * 2.0f + 2.0f * std::cos(t + r.Z / 10.0f), heightAt(water, v), 1e-4f)
				<< time << " " << v;
			// Only the height moves, and the rest shape is never written.
			EXPECT_EQ(r.X, water->getMesh()->getMeshBuffer(0)->getPosition(v).X);
			// r comes from the rest mesh, so a zero Y after drawing shows the waves went only into
			// the copy.
			EXPECT_EQ(0.0f, r.Y);
		}
		if (time == 0)
			EXPECT_FLOAT_EQ(2.0f, heightAt(water, 0));
	}
	// A stopped clock freezes the surface.
	{
		StoppedClock clock(777);
		s.smgr->drawAll();
		const f32 first = heightAt(water, 5);
		s.smgr->drawAll();
		EXPECT_EQ(first, heightAt(water, 5));
	}
	// Recomputed normals follow the waves (not the rest shape's (0, 1, 0) everywhere).
	bool tilted = false;
	// The copy is read as an SMeshBuffer to reach the per-vertex normals directly.
	const scene::SMeshBuffer* copy = static_cast<const scene::SMeshBuffer*>(water->getMesh()->getMeshBuffer(0));
	for (u32 v = 0; v < 16; ++v)
		tilted = tilted || std::fabs(copy->Vertices[v].Normal.X) > 1e-3f;
	EXPECT_TRUE(tilted);
	// Invisible: neither animated nor its children registered.
	{
		// The heights read before and after drawAll come from the earlier 777 frame. If the hidden
		// node were still animated, the new time of 5000 would change them.
		StoppedClock clock(5000);
		water->setVisible(false);
		const f32 before = heightAt(water, 3);
		s.smgr->drawAll();
		EXPECT_EQ(before, heightAt(water, 3));
	}
	// The clone reports ESNT_MESH rather than ESNT_WATER_SURFACE.
	scene::ISceneNode* copyNode = water->clone();
	ASSERT_NE(nullptr, copyNode);
	EXPECT_EQ(scene::ESNT_MESH, copyNode->getType());
	copyNode->drop();
	// Only the test's own reference from grid is released here; the node stays owned by the scene.
	mesh->drop();
}

TEST(WaterSurface, NoMeshNoNodeAndZeroDivisorsKeepTheirValues)
{
	NodeScene s;
	// With no mesh, neither the manager nor the default factory creates a node.
	EXPECT_EQ(nullptr, s.smgr->addWaterSurfaceSceneNode(nullptr));
	EXPECT_EQ(nullptr, s.smgr->getDefaultSceneNodeFactory()->addSceneNode(scene::ESNT_WATER_SURFACE, nullptr));
	scene::SMesh* mesh = grid(3);
	scene::CWaterSurfaceSceneNode* water = static_cast<scene::CWaterSurfaceSceneNode*>(
		s.smgr->addWaterSurfaceSceneNode(mesh, 1.0f, 0.0f, 0.0f));
	// A speed or length of 0 given by the caller takes the defaults.
	EXPECT_FLOAT_EQ(300.0f, water->getWaveSpeed());
	EXPECT_FLOAT_EQ(10.0f, water->getWaveLength());
	// Zero, NaN and infinity are each rejected for both divisors, while the height of 3 in the
	// same set is accepted.
	const f32 bad[] = {0.0f, NAN, INFINITY};
	for (f32 value : bad)
	{
		io::CAttributes* in = new io::CAttributes();
		in->addFloat("WaveLength", value);
		in->addFloat("WaveSpeed", value);
		in->addFloat("WaveHeight", 3.0f);
		water->deserializeAttributes(in);
		in->drop();
		EXPECT_FLOAT_EQ(300.0f, water->getWaveSpeed());
		EXPECT_FLOAT_EQ(10.0f, water->getWaveLength());
		EXPECT_FLOAT_EQ(3.0f, water->getWaveHeight());
		// Declared inside the loop body, so the clock is stopped and restarted once per bad value.
		StoppedClock clock(1234);
		s.smgr->drawAll();
		// Finite heights show that no rejected divisor reached the wave formula.
		for (u32 v = 0; v < 9; ++v)
			ASSERT_TRUE(std::isfinite(heightAt(water, v)));
	}
	// Missing wave attributes keep the values too.
	io::CAttributes* empty = new io::CAttributes();
	water->deserializeAttributes(empty);
	empty->drop();
	EXPECT_FLOAT_EQ(300.0f, water->getWaveSpeed());
	mesh->drop();
}

TEST(WaterSurface, AttributesNameTheRestShapeAndReadingMakesAFreshCopy)
{
	NodeScene s;
	scene::SMesh* mesh = grid(3);
	// Registering the rest mesh in the mesh cache under a name lets serialization write that name
	// as the "Mesh" attribute.
	scene::SAnimatedMesh* animated = new scene::SAnimatedMesh();
	animated->addMesh(mesh);
	s.smgr->getMeshCache()->addMesh("pond.mesh", animated);
	animated->drop();
	scene::CWaterSurfaceSceneNode* water = static_cast<scene::CWaterSurfaceSceneNode*>(
		s.smgr->addWaterSurfaceSceneNode(mesh, 2.0f, 250.0f, 8.0f));
	// The first three attributes must be the wave values, in this order.
	const auto attributes = attributesOf(water);
	ASSERT_GE(attributes.size(), 3u);
	EXPECT_EQ("WaveLength", attributes[0].first);
	EXPECT_EQ("WaveSpeed", attributes[1].first);
	EXPECT_EQ("WaveHeight", attributes[2].first);
	bool named = false;
	for (const auto& a : attributes)
		named = named || (a.first == "Mesh" && a.second == "pond.mesh");
	EXPECT_TRUE(named);

	scene::IMesh* oldCopy = water->getMesh();
	// The extra reference keeps the old copy alive, so its count can be checked after the node
	// lets go of it.
	oldCopy->addReference();
	io::CAttributes* in = new io::CAttributes();
	water->serializeAttributes(in);
	water->deserializeAttributes(in);
	in->drop();
	EXPECT_EQ(mesh, water->getRestMesh());
	EXPECT_NE(oldCopy, water->getMesh());
	// A count of 1 means only the test's own reference remains, so deserializing dropped the
	// node's hold on the previous copy.
	EXPECT_EQ(1, oldCopy->getReferenceCount()) << "the previous copy was released";
	oldCopy->drop();
	EXPECT_FLOAT_EQ(250.0f, water->getWaveSpeed());

	// A mesh of another layout is refused; one of the same layout replaces the copy.
	scene::SMesh* other = grid(5);
	scene::IMesh* current = water->getMesh();
	// grid(5) has 25 vertices against the rest mesh's 9, so it is refused and the current copy
	// stays.
	water->setMesh(other);
	EXPECT_EQ(current, water->getMesh());
	scene::SMesh* same = grid(3);
	// A mesh with the same 3 by 3 layout is taken as the animated mesh itself.
	water->setMesh(same);
	EXPECT_EQ(same, water->getMesh());
	{
		StoppedClock clock(99);
		// Drawing once animates the replaced mesh while the clock is stopped.
		s.smgr->drawAll();
	}
	other->drop();
	same->drop();
	mesh->drop();
}

// ---------------------------------------------------------------------------------------------
// Volume light

scene::CVolumeLightSceneNode* addLight(NodeScene& s, u32 u = 32, u32 v = 32)
{
	// The foot colour is translucent and the tail is fully transparent black. u and v are the
	// subdivision counts.
	return static_cast<scene::CVolumeLightSceneNode*>(s.smgr->addVolumeLightSceneNode(
		nullptr, -1, u, v, video::SColor(51, 0, 230, 180), video::SColor(0, 0, 0, 0)));
}

TEST(VolumeLight, GeometryMaterialAndDeduplication)
{
	NodeScene s;
	// Subdivisions of 0 give the smallest geometry, whose index counts are checked below.
	scene::CVolumeLightSceneNode* light = addLight(s, 0, 0);
	ASSERT_NE(nullptr, light);
	EXPECT_EQ(scene::ESNT_CUBE, light->getType());
	const scene::SMeshBuffer* mb = light->getBuffer();
	const video::SMaterial& m = mb->Material;
	EXPECT_EQ(video::EMT_ONETEXTURE_BLEND, m.MaterialType);
	EXPECT_FLOAT_EQ(66566.0f, m.MaterialTypeParam);
	EXPECT_FALSE(m.getFlag(video::EMF_LIGHTING));
	EXPECT_FALSE(m.getFlag(video::EMF_ZWRITE_ENABLE));
	EXPECT_TRUE(m.getFlag(video::EMF_ZBUFFER));
	EXPECT_EQ(scene::EHM_STATIC, mb->getHardwareMappingHint_Vertex());
	// The foot: four distinct vertices, six indices.
	ASSERT_GE(mb->getIndexCount(), 6u);
	EXPECT_EQ((std::vector<u16>{0, 1, 2, 2, 3, 0}),
			  std::vector<u16>(mb->Indices.const_pointer(), mb->Indices.const_pointer() + 6));
	// One strip each way: 6 + 12 + 12 indices.
	EXPECT_EQ(30u, mb->getIndexCount());
	for (u32 i = 0; i < mb->getIndexCount(); ++i)
		ASSERT_LT(mb->Indices[i], mb->getVertexCount());
	// No two vertices are the same.
	for (u32 i = 0; i < mb->getVertexCount(); ++i)
		for (u32 j = i + 1; j < mb->getVertexCount(); ++j)
			EXPECT_FALSE(mb->Vertices[i].Pos == mb->Vertices[j].Pos && mb->Vertices[i].TCoords == mb->Vertices[j].TCoords &&
						 mb->Vertices[i].Color == mb->Vertices[j].Color);
	// The tail of the foot corner (-0.5, 0, 0.5) along the ray from (0, -9.6, 0).
	core::vector3df d(-0.5f, 9.6f, 0.5f);
	d.normalize();
	// The tail vertex lies 1.2 units from the foot corner, along the unit direction away from the
	// light point. Here d is about (-0.0519, 0.9973, 0.0519), so the tail is about (-0.562, 1.197,
	// 0.562).
	const core::vector3df tail = core::vector3df(-0.5f, 0, 0.5f) + d * 1.2f;
	bool found = false;
	for (u32 i = 0; i < mb->getVertexCount(); ++i)
		if ((mb->Vertices[i].Pos - tail).getLength() < 1e-5f)
		{
			found = true;
			EXPECT_EQ(video::SColor(0, 0, 0, 0), mb->Vertices[i].Color);
		}
	EXPECT_TRUE(found);
	// Any material index returns the same single material.
	EXPECT_EQ(&light->getMaterial(0), &light->getMaterial(5));
	EXPECT_EQ(1u, light->getMaterialCount());
	// One strip at -hx and its mirror at +hx, and two strips for a subdivision of 1.
	light->setSubDivideU(1);
	EXPECT_EQ(1u, light->getSubDivideU());
	// A U subdivision of 1 adds one 12-index strip, so 30 becomes 42.
	EXPECT_EQ(42u, light->getBuffer()->getIndexCount());
	light->setSubDivideU(0);
	EXPECT_EQ(0u, light->getSubDivideU());
	// Clearing the driver's records first makes the single draw counted below belong to this
	// drawAll alone.
	s.driver->clearNodeRecords();
	s.smgr->drawAll();
	ASSERT_EQ(1u, s.driver->draws.size());
	EXPECT_EQ(video::EMT_ONETEXTURE_BLEND, s.driver->draws[0].materialType);
}

TEST(VolumeLight, AttributesCorrectBadValuesAndClampHugeCounts)
{
	NodeScene s;
	scene::CVolumeLightSceneNode* light = addLight(s);
	const auto attributes = attributesOf(light);
	ASSERT_GE(attributes.size(), 6u);
	// These six are the last attributes, in this order, after any written by the base node.
	const char* names[6] = {"lpDistance", "subDivideU", "subDivideV", "footColour", "tailColour", "lightDimension"};
	for (u32 i = 0; i < 6; ++i)
		EXPECT_EQ(names[i], attributes[attributes.size() - 6 + i].first);

	const struct
	{
		f32 distance;
		s32 u;
		f32 expectedDistance;
		u32 expectedU;
	} table[] = {{3.5f, 0, 8, 1}, {12, 5, 12, 5}, {NAN, -3, 8, 1}, {INFINITY, 100000, 8, 256}, {-1, -2147483647 - 1, 8, 1}};
	for (const auto& row : table)
	{
		// Tags any failure with the row's count, since rows share the same checks.
		SCOPED_TRACE(row.u);
		io::CAttributes* in = new io::CAttributes();
		in->addFloat("lpDistance", row.distance);
		in->addInt("subDivideU", row.u);
		in->addInt("subDivideV", row.u);
		in->addVector3d("lightDimension", core::vector3df(2, 2, 2));
		light->deserializeAttributes(in);
		in->drop();
		EXPECT_FLOAT_EQ(row.expectedDistance, light->getLightPointDistance());
		EXPECT_EQ(row.expectedU, light->getSubDivideU());
		EXPECT_EQ(row.expectedU, light->getSubDivideV());
		const scene::SMeshBuffer* mb = light->getBuffer();
		// Keeping at most 65536 vertices lets u16 indices reach every vertex, which the loop below
		// confirms.
		EXPECT_LE(mb->getVertexCount(), 65536u);
		for (u32 i = 0; i < mb->getIndexCount(); ++i)
			ASSERT_LT(mb->Indices[i], mb->getVertexCount());
	}
	// Missing attributes: 8, 1, 1, black, black, zero dimension.
	io::CAttributes* empty = new io::CAttributes();
	// With no attributes at all, each value falls back to the default listed above, not the
	// previous one.
	light->deserializeAttributes(empty);
	empty->drop();
	EXPECT_FLOAT_EQ(8.0f, light->getLightPointDistance());
	EXPECT_EQ(1u, light->getSubDivideU());
	EXPECT_EQ(video::SColor(0, 0, 0, 0), light->getFootColour());
	EXPECT_EQ(core::vector3df(0, 0, 0), light->getLightDimension());
	// Huge counts through the setters are limited too.
	light->setSubDivideV(0xFFFFFFFFu);
	EXPECT_EQ(256u, light->getSubDivideV());
}

TEST(VolumeLight, CloneKeepsCountsButNotTheDimension)
{
	NodeScene s;
	scene::CVolumeLightSceneNode* light = addLight(s, 4, 6);
	io::CAttributes* in = new io::CAttributes();
	// Starting from the node's own attributes keeps the counts and colours, so only the dimension
	// and distance change.
	light->serializeAttributes(in);
	in->setAttribute("lightDimension", core::vector3df(2, 2, 2));
	in->setAttribute("lpDistance", 10.0f);
	light->deserializeAttributes(in);
	in->drop();
	light->getMaterial(0).setFlag(video::EMF_WIREFRAME, true);
	scene::CVolumeLightSceneNode* copy = static_cast<scene::CVolumeLightSceneNode*>(light->clone());
	ASSERT_NE(nullptr, copy);
	EXPECT_EQ(nullptr, copy->getParent());
	EXPECT_EQ(4u, copy->getSubDivideU());
	EXPECT_EQ(6u, copy->getSubDivideV());
	EXPECT_EQ(light->getFootColour(), copy->getFootColour());
	EXPECT_EQ(core::vector3df(1, 1.2f, 1), copy->getLightDimension());
	EXPECT_FLOAT_EQ(8.0f, copy->getLightPointDistance());
	EXPECT_TRUE(copy->getMaterial(0).getFlag(video::EMF_WIREFRAME));
	copy->drop();
}

} // namespace
