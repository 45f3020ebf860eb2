// Pooled visual effects over effect scenes written by the shared fixture writer, in a level of
// the level harness (its world's floors, its frame time): pools, loop ends, particles, the
// pause, owners, grabbed and timed effects, and the tilt to a sloping floor.
#include <gtest/gtest.h>

#include "Arrays.h"
#include "CEmptySceneNode.h"
#include "SceneNodeUtils.h"
#include "AssetTestSupport.h"
#include "GameObject.h"
#include "ISceneNode.h"
#include "LevelHarness.h"
#include "PropertyMap.h"
#include "SMaterial.h"
#include "VisualFXManager.h"
#include "matrix4.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace zad;

namespace
{
using assettest::Rows;
using assettest::setText;

enum Effect
{
	k_spin,			// 500 ms animation
	k_still,		// a scene without animation
	k_noFile,		// no file at all
	k_preloaded,	// the spinning scene, two instances made when the library is built
	k_noParticleWait,
	k_timed,		// the spinning scene every 100 ms while a timed entry lasts
	k_follow,		// turns and scales with its owner
	k_dressed,		// blended by vertex alpha and self-illuminated
	k_count
};

zad::u32 s_liveParticles = 0;
zad::u32 liveParticles(scene::ISceneNode*)
{
	return s_liveParticles;
}

//! A node of the Collada particle-system kind.
class ParticleNode : public scene::CEmptySceneNode
{
public:
	ParticleNode() : scene::CEmptySceneNode(-1) {}
	scene::ESCENE_NODE_TYPE getType() const override { return SceneNodeType::k_particles; }
};

void addParticleNode(scene::ISceneNode* parent)
{
	ParticleNode* node = new ParticleNode();
	parent->addChild(node);
	node->drop();
}

//! The Collada mesh nodes of a scene, else its plain mesh nodes.
void meshNodes(scene::ISceneNode* scene, core::array<scene::ISceneNode*>& out)
{
	scene->getSceneNodesFromType(SceneNodeType::k_staticMesh, out);
	if (out.size() == 0)
		scene->getSceneNodesFromType(SceneNodeType::k_mesh, out);
}

//! The harness's host, reporting a paused level.
class PausedHost : public levelharness::LevelHost
{
public:
	bool IsLevelPaused() override { return true; }
};

class Effects : public ::testing::Test
{
protected:
	Effects() : effects(k_count), files(2), level(false)
	{
		setText(files[0].fileName, "fx_spin.bdae");
		setText(files[1].fileName, "fx_still.bdae");
		for (u32 i = 0; i < k_count; ++i)
		{
			effects[i].effectFile = 0;
			effects[i].animSpeed = 1.0f;
			setText(effects[i].nodeName, "fx");
		}
		effects[k_still].effectFile = 1;
		effects[k_noFile].effectFile = 2;
		effects[k_preloaded].poolSize = 2;
		effects[k_noParticleWait].noParticleWait = 1;
		effects[k_timed].spawnPeriod = 100;
		effects[k_follow].alwaysRotate = 1;
		effects[k_follow].followScale = 1;
		effects[k_dressed].translucent = 1;
		effects[k_dressed].selfIlluminated = 1;
		level.addFloor(aabb<float>(-2000, -2000, 0, 2000, 2000, 0), 0.0f);
	}
	void SetUp() override
	{
		s_liveParticles = 0;
		AnimatedFX::s_particleCounter = &liveParticles;
	}
	void TearDown() override
	{
		fx.FlushLibraries();
		AnimatedFX::s_particleCounter = m_counter;
		PropertyMap::DestroyPropertyMaps();
	}
	void frames(int n)
	{
		for (int i = 0; i < n; ++i)
			fx.Update();
	}
	const VisualFXManager::AnimatedFXInfo& row(int id) { return fx.GetLibrary()[static_cast<size_t>(id)]; }

	assettest::Fixture files_;
	Rows<Arrays::AnimatedEffectTable> effects;
	Rows<Arrays::EffectDict> files;
	levelharness::LevelHarness level;
	VisualFXManager& fx = VisualFXManager::s_inst;
	AnimatedFX::ParticleCounter m_counter = AnimatedFX::s_particleCounter;
};
} // namespace

TEST_F(Effects, NothingPlaysBeforeTheLibraryIsBuilt)
{
	fx.PlayAnimatedFX(k_spin, nullptr);
	EXPECT_EQ(nullptr, fx.GrabAnimatedFX(k_spin, nullptr));
	fx.BeginAnimatedFX(k_spin, nullptr);
	EXPECT_TRUE(fx.GetTimed().empty());
	fx.BuildLibraries();
	ASSERT_EQ(static_cast<size_t>(k_count), fx.GetLibrary().size());
	for (int id : {-1, static_cast<int>(k_count), 1000})
	{
		fx.PlayAnimatedFX(id, nullptr);
		EXPECT_EQ(nullptr, fx.GrabAnimatedFX(id, nullptr));
	}
	EXPECT_EQ(nullptr, row(k_noFile).m_file);
	EXPECT_STREQ("fx_spin.bdae", row(k_spin).m_file);
}

TEST_F(Effects, TwoPlaysMakeTwoInstancesAndTheNextTwoReuseThem)
{
	fx.BuildLibraries();
	fx.PlayAnimatedFX(k_spin, Point3D<float>(100, 0, 0), nullptr);
	fx.PlayAnimatedFX(k_spin, Point3D<float>(200, 0, 0), nullptr);
	ASSERT_EQ(2u, row(k_spin).m_inUse.size());
	const std::vector<AnimatedFX*> made = row(k_spin).m_inUse;
	EXPECT_NE(made[0], made[1]);
	ASSERT_NE(nullptr, made[0]->GetScene());
	ASSERT_NE(nullptr, made[0]->GetAnimator());
	EXPECT_EQ(core::vector3df(200, 0, 0), made[1]->GetScene()->getPosition());

	// 500 ms of animation at 40 ms a frame: the loop ends on the 14th update, the instance is
	// taken back on the next.
	frames(14);
	const std::vector<AnimatedFX*>& finished = fx.GetFinished();
	EXPECT_EQ(1, std::count(finished.begin(), finished.end(), made[0]));
	EXPECT_EQ(1, std::count(finished.begin(), finished.end(), made[1]));
	EXPECT_FALSE(made[0]->IsVisible());
	frames(1);
	EXPECT_TRUE(row(k_spin).m_inUse.empty());
	EXPECT_EQ(2u, row(k_spin).m_pool.size());

	fx.PlayAnimatedFX(k_spin, nullptr);
	fx.PlayAnimatedFX(k_spin, nullptr);
	EXPECT_TRUE(row(k_spin).m_pool.empty());
	ASSERT_EQ(2u, row(k_spin).m_inUse.size());
	for (AnimatedFX* instance : row(k_spin).m_inUse)
		EXPECT_TRUE(instance == made[0] || instance == made[1]);
}

TEST_F(Effects, AnInstanceWithoutAnimationEndsAtItsFirstUpdate)
{
	fx.BuildLibraries();
	// A footprint a frame: without animation each would otherwise stay in use for the level.
	for (int frame = 0; frame < 50; ++frame)
	{
		fx.PlayAnimatedFX(k_still, Point3D<float>(10.0f * static_cast<float>(frame), 0, 0), nullptr);
		fx.Update();
	}
	fx.Update();
	const size_t made = row(k_still).m_pool.size() + row(k_still).m_inUse.size();
	EXPECT_LE(made, 2u);
	EXPECT_TRUE(row(k_still).m_inUse.empty());
	ASSERT_FALSE(row(k_still).m_pool.empty());
	EXPECT_NE(nullptr, row(k_still).m_pool[0]->GetScene());
	EXPECT_EQ(nullptr, row(k_still).m_pool[0]->GetAnimator());

	// An effect without any file ends the same way.
	fx.PlayAnimatedFX(k_noFile, nullptr);
	frames(2);
	EXPECT_TRUE(row(k_noFile).m_inUse.empty());
	EXPECT_EQ(1u, row(k_noFile).m_pool.size());
}

TEST_F(Effects, LiveParticlesKeepAFinishedEffectShown)
{
	fx.BuildLibraries();
	fx.PlayAnimatedFX(k_spin, nullptr);
	fx.PlayAnimatedFX(k_noParticleWait, nullptr);
	AnimatedFX* waiting = row(k_spin).m_inUse[0];
	AnimatedFX* notWaiting = row(k_noParticleWait).m_inUse[0];
	// Both scenes are given a particle-system node to wait for.
	for (AnimatedFX* instance : {waiting, notWaiting})
	{
		ASSERT_NE(nullptr, instance->GetScene());
		addParticleNode(instance->GetScene());
		instance->FindParticleNode();
		ASSERT_NE(nullptr, instance->GetParticleNode());
	}
	s_liveParticles = 3;
	frames(20);
	EXPECT_TRUE(waiting->IsVisible());
	EXPECT_EQ(1u, row(k_spin).m_inUse.size());
	EXPECT_FALSE(notWaiting->IsVisible());
	EXPECT_TRUE(row(k_noParticleWait).m_inUse.empty());
	s_liveParticles = 0;
	frames(1);
	EXPECT_FALSE(waiting->IsVisible());
	EXPECT_TRUE(row(k_spin).m_inUse.empty());
}

TEST_F(Effects, APausedLevelTakesEveryFinishedEffectBackAtOnce)
{
	fx.BuildLibraries();
	fx.PlayAnimatedFX(k_spin, nullptr);
	AnimatedFX* instance = row(k_spin).m_inUse[0];
	addParticleNode(instance->GetScene());
	instance->FindParticleNode();
	s_liveParticles = 5;
	frames(16);
	ASSERT_EQ(1u, fx.GetFinished().size());
	PausedHost paused;
	paused.world = level.host().world;
	IObjectHost* previous = GetObjectHost();
	SetObjectHost(&paused);
	fx.Update();
	SetObjectHost(previous);
	EXPECT_TRUE(fx.GetFinished().empty());
	EXPECT_FALSE(instance->IsVisible());
	EXPECT_EQ(1u, row(k_spin).m_pool.size());
}

TEST_F(Effects, GrabbedEffectsLastUntilDropped)
{
	fx.BuildLibraries();
	GameObject owner;
	owner.m_position = Point3D<float>(300, 400, 0);
	AnimatedFX* aura = fx.GrabAnimatedFX(k_spin, &owner);
	ASSERT_NE(nullptr, aura);
	EXPECT_EQ(-1, aura->GetLoopsLeft());
	frames(60);
	EXPECT_TRUE(aura->IsVisible());
	EXPECT_TRUE(fx.GetFinished().empty());
	EXPECT_EQ(core::vector3df(300, 400, 0), aura->GetScene()->getPosition());
	// A moving owner carries it.
	owner.m_position = Point3D<float>(310, 400, 0);
	frames(1);
	EXPECT_EQ(core::vector3df(310, 400, 0), aura->GetScene()->getPosition());

	AnimatedFX* held = aura;
	fx.DropAnimatedFX(aura);
	EXPECT_EQ(nullptr, aura);
	fx.DropAnimatedFX(aura);
	EXPECT_FALSE(held->IsVisible());
	EXPECT_EQ(nullptr, held->GetOwner());
	ASSERT_EQ(1u, row(k_spin).m_pool.size());

	// Handed out again by a play, it reports its loop end and returns like any played one.
	fx.PlayAnimatedFX(k_spin, nullptr);
	EXPECT_EQ(held, row(k_spin).m_inUse[0]);
	frames(15);
	EXPECT_TRUE(row(k_spin).m_inUse.empty());
	EXPECT_EQ(1u, row(k_spin).m_pool.size());
}

TEST_F(Effects, AnEffectOnADyingOwnerStaysWhereItWas)
{
	fx.BuildLibraries();
	GameObject owner;
	owner.m_position = Point3D<float>(50, 60, 0);
	fx.PlayAnimatedFX(k_spin, Point3D<float>(0, 0, 10), &owner);
	AnimatedFX* instance = row(k_spin).m_inUse[0];
	frames(1);
	EXPECT_EQ(core::vector3df(50, 60, 10), instance->GetScene()->getPosition());
	owner.Delete();
	owner.m_position = Point3D<float>(500, 600, 0);
	frames(1);
	EXPECT_EQ(nullptr, instance->GetOwner());
	EXPECT_EQ(core::vector3df(50, 60, 10), instance->GetScene()->getPosition());
	frames(14);
	EXPECT_EQ(1u, row(k_spin).m_pool.size());
}

TEST_F(Effects, AnEffectOnAStaticOwnerIsPlacedOnce)
{
	fx.BuildLibraries();
	GameObject owner;
	owner.m_static = true;
	owner.m_position = Point3D<float>(50, 60, 0);
	fx.PlayAnimatedFX(k_spin, &owner);
	AnimatedFX* instance = row(k_spin).m_inUse[0];
	owner.m_position = Point3D<float>(70, 60, 0);
	frames(3);
	EXPECT_EQ(core::vector3df(50, 60, 0), instance->GetScene()->getPosition());
}

TEST_F(Effects, PreloadedInstancesWaitInTheirPool)
{
	fx.BuildLibraries();
	EXPECT_EQ(2u, row(k_preloaded).m_inUse.size());
	frames(15);
	EXPECT_TRUE(row(k_preloaded).m_inUse.empty());
	EXPECT_EQ(2u, row(k_preloaded).m_pool.size());
	// A second build request while the library exists does nothing.
	fx.BuildLibraries();
	EXPECT_EQ(2u, row(k_preloaded).m_pool.size());
}

TEST_F(Effects, TimedEffectsSpawnOncePerPeriodUntilEnded)
{
	fx.BuildLibraries();
	GameObject walker;
	walker.m_position = Point3D<float>(100, 100, 0);
	fx.BeginAnimatedFX(k_timed, &walker);
	fx.BeginAnimatedFX(k_timed, nullptr);
	ASSERT_EQ(1u, fx.GetTimed().size());
	// 100 ms at 40 ms a frame: spawns on the 3rd, 5th, 8th and 10th updates.
	// Each instance plays 500 ms, longer than these ten frames: every spawn adds one in use.
	std::vector<size_t> spawned;
	for (int frame = 1; frame <= 10; ++frame)
	{
		const size_t before = row(k_timed).m_inUse.size();
		fx.Update();
		if (row(k_timed).m_inUse.size() > before)
			spawned.push_back(static_cast<size_t>(frame));
	}
	EXPECT_EQ((std::vector<size_t>{3, 5, 8, 10}), spawned);
	EXPECT_EQ(core::vector3df(100, 100, 0), row(k_timed).m_inUse.back()->GetScene()->getPosition());
	fx.EndAnimatedFX(k_timed, &walker);
	EXPECT_TRUE(fx.GetTimed().empty());
}

TEST_F(Effects, AnUnattachedEffectLiesFlatOnASlope)
{
	// A floor rising along x by 10 degrees.
	const float slope = std::tan(10.0f * 3.14159265f / 180.0f);
	levelharness::LevelHarness tilted(false);
	tilted.addFloor(aabb<float>(-1000, -1000, 0, 1000, 1000, 0), 0.0f, slope, 0.0f);
	fx.BuildLibraries();
	fx.PlayAnimatedFX(k_spin, Point3D<float>(100, 50, 0), nullptr);
	AnimatedFX* instance = row(k_spin).m_inUse[0];
	scene::ISceneNode* scene = instance->GetScene();
	scene->updateAbsolutePosition(false);
	// The scene's up axis, as the engine transforms it.
	const core::matrix4& m = scene->getAbsoluteTransformation();
	core::vector3df up(0, 0, 1);
	m.rotateVect(up);
	// The floor's normal computed independently: perpendicular to (1, 0, slope) and (0, 1, 0).
	core::vector3df normal(-slope, 0, 1);
	normal.normalize();
	EXPECT_NEAR(normal.X, up.X, 1e-4f);
	EXPECT_NEAR(normal.Y, up.Y, 1e-4f);
	EXPECT_NEAR(normal.Z, up.Z, 1e-4f);
	EXPECT_NEAR(10.0f, std::acos(up.Z) * 180.0f / 3.14159265f, 1e-2f);

	// Off the floors there is no tilt to take: the rotation is left as it was.
	fx.PlayAnimatedFX(k_spin, Point3D<float>(5000, 5000, 0), nullptr);
	AnimatedFX* off = row(k_spin).m_inUse[1];
	const core::quaternion before = off->GetScene()->getRotation();
	off->SetScale(Point3D<float>(1, 1, 1));
	off->SyncZadData(false);
	EXPECT_EQ(core::vector3df(5000, 5000, 0), off->GetScene()->getPosition());
	EXPECT_EQ(before.X, off->GetScene()->getRotation().X);
	EXPECT_EQ(before.Y, off->GetScene()->getRotation().Y);
	EXPECT_EQ(before.W, off->GetScene()->getRotation().W);
}

TEST_F(Effects, AFixedRotationTurnsTheEffect)
{
	fx.BuildLibraries();
	fx.PlayAnimatedFX(k_spin, Point3D<float>(0, 0, 0), Point3D<float>(0, 0, 1.5f), nullptr);
	AnimatedFX* instance = row(k_spin).m_inUse[0];
	const core::quaternion expected = [] {
		core::quaternion q(0.0f, 0.0f, -1.5f);
		q.normalize();
		return q;
	}();
	EXPECT_NEAR(expected.Z, instance->GetScene()->getRotation().Z, 1e-5f);
	EXPECT_NEAR(expected.W, instance->GetScene()->getRotation().W, 1e-5f);
}

TEST_F(Effects, RowFlagsTurnScaleAndDressTheEffect)
{
	fx.BuildLibraries();
	GameObject owner;
	owner.m_position = Point3D<float>(10, 20, 0);
	owner.m_rotation = Point3D<float>(0, 0, 0.8f);
	owner.m_scale = Point3D<float>(2, 2, 2);
	AnimatedFX* aura = fx.GrabAnimatedFX(k_follow, &owner);
	ASSERT_NE(nullptr, aura);
	// The moving objects' rule: the engine's Euler angles (Y, -X, -Z).
	core::quaternion expected(0.0f, 0.0f, -0.8f);
	expected.normalize();
	EXPECT_NEAR(expected.Z, aura->GetScene()->getRotation().Z, 1e-5f);
	EXPECT_NEAR(expected.W, aura->GetScene()->getRotation().W, 1e-5f);
	EXPECT_EQ(core::vector3df(2, 2, 2), aura->GetScene()->getScale());
	owner.m_rotation = Point3D<float>(0, 0, -0.3f);
	frames(1);
	core::quaternion turned(0.0f, 0.0f, 0.3f);
	turned.normalize();
	EXPECT_NEAR(turned.Z, aura->GetScene()->getRotation().Z, 1e-5f);
	// Back in its pool, the instance is at unit scale again.
	fx.DropAnimatedFX(aura);
	EXPECT_EQ(core::vector3df(1, 1, 1), row(k_follow).m_pool[0]->GetScene()->getScale());

	fx.PlayAnimatedFX(k_dressed, nullptr);
	AnimatedFX* dressed = row(k_dressed).m_inUse[0];
	core::array<scene::ISceneNode*> meshes;
	meshNodes(dressed->GetScene(), meshes);
	ASSERT_GT(meshes.size(), 0u);
	ASSERT_GT(meshes[0]->getMaterialCount(), 0u);
	EXPECT_EQ(video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA, meshes[0]->getMaterial(0).MaterialType);
	EXPECT_EQ(video::SColor(255, 255, 255, 255), meshes[0]->getMaterial(0).EmissiveColor);
	// The plain row keeps the file's material.
	fx.PlayAnimatedFX(k_spin, nullptr);
	core::array<scene::ISceneNode*> plain;
	meshNodes(row(k_spin).m_inUse[0]->GetScene(), plain);
	ASSERT_GT(plain.size(), 0u);
	EXPECT_NE(video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA, plain[0]->getMaterial(0).MaterialType);
	EXPECT_NE(video::SColor(255, 255, 255, 255), plain[0]->getMaterial(0).EmissiveColor);
}
