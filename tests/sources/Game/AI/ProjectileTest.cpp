// AIProjectiles in a level of the harness: real Box2D sensor contacts end their flights, the
// callback runs once at the next update, and the pool reuses them under generated names. With
// the real device, a projectile's model (a ".bdae" scene written at build time) loops its clip,
// flies with it and is drawn where it is.
#include "AppPath.h"
#include "GLPixels.h"
#include "ICameraSceneNode.h"
#include "ISceneManager.h"
#include "ISceneNode.h"
#include "IVideoDriver.h"
#include "LevelHarness.h"
#include "PhysicalObject.h"
#include "ProjectileManager.h"
#include "RenderObject.h"
#include "RulesTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
//! A character owner (category 0) of a faction, with a monster's body.
class Body : public GameObject, public ICollisionCharacter
{
public:
	explicit Body(int faction, int category = OBJCAT_CHARACTER) : faction(faction) { m_category = category; }
	bool IsDead() const override { return dead; }
	bool IsInteractable() const override { return true; }
	bool SM_IsInLimbus() const override { return false; }
	bool SM_IsKnockedBack() const override { return false; }
	bool SM_IsMoving() const override { return false; }
	void RaiseEvent(int, GameObject*) override {}
	int faction;
	bool dead = false;
};

struct Arrival
{
	Projectile* projectile;
	GameObject* target;
	void* data;
};
std::vector<Arrival> g_arrivals;

void OnArrival(Projectile* p, void* data)
{
	g_arrivals.push_back(Arrival{p, p->GetTarget(), data});
}

bool Enemies(GameObject* a, GameObject* b)
{
	return static_cast<Body*>(a)->faction != static_cast<Body*>(b)->faction;
}

class AIProjectiles : public ::testing::Test
{
protected:
	explicit AIProjectiles(bool withDevice = false) : level(withDevice), pool(&level.objects())
	{
		ProjectileManager::RegisterFactory();
		Projectile::SetEnemyTest(&Enemies);
		level.addFloor(aabb<float>(0, 0, 0, 4000, 4000, 0), 0.0f);
		level.generateTiles();
		level.host().camera.m_viewBox = aabb<float>(0, 0, -500, 4000, 4000, 500);
		g_arrivals.clear();
	}
	~AIProjectiles() override
	{
		for (Body* b : bodies)
			b->SetPhysicalObject(nullptr);
		Projectile::SetEnemyTest(nullptr);
		pool.Flush();
		level.step(40);
		PropertyMap::DestroyPropertyMaps();
	}
	Body* body(const char* name, float x, float y, int faction, bool character = true)
	{
		Body* b = new Body(faction, character ? OBJCAT_CHARACTER : OBJCAT_OTHER);
		level.objects().Add(b, name, character ? "Character" : "Decor");
		b->SetRelativeAABB(aabb<float>(-40, -40, 0, 40, 40, 150));
		b->SetPosition(Point3D<float>(x, y, 0));
		b->SetRotation(Point3D<float>(0, 0, 0));
		if (character)
			b->SetPhysicalObject(POCharacter::Create(&level.world(), b, 4));
		else
			b->SetPhysicalObject(new PODecor(&level.world(), b));
		bodies.push_back(b);
		return b;
	}
	static ProjectileRow arrow()
	{
		ProjectileRow r;
		r.speed = 1000.0f;
		r.lifetime = 3000;
		r.range = -1.0f;
		return r;
	}
	//! Steps until the arrival callback ran (or the frame limit), returning frames stepped.
	int flyUntilArrival(int maxFrames)
	{
		for (int f = 1; f <= maxFrames; ++f)
		{
			level.step(40);
			if (!g_arrivals.empty())
				return f;
		}
		return -1;
	}

	levelharness::LevelHarness level;
	ProjectileManager pool;
	std::vector<Body*> bodies;
};
} // namespace

TEST_F(AIProjectiles, AimedShotHitsItsTargetAndCallsBackOnceAtTheNextUpdate)
{
	Body* shooter = body("Archer", 500, 500, 1);
	Body* target = body("Goblin", 1100, 500, 2);
	int data = 7;
	Projectile* p = pool.Spawn(3, arrow(), shooter, target, &OnArrival, &data);
	ASSERT_NE(p, nullptr);
	EXPECT_EQ(p->GetName(), "Projectile_000");
	const int frames = flyUntilArrival(40);
	ASSERT_GT(frames, 0);
	// 600 units at 1000 per second, less the two bodies' radii: well under a second.
	EXPECT_LT(frames, 25);
	ASSERT_EQ(g_arrivals.size(), 1u);
	EXPECT_EQ(g_arrivals[0].target, target);
	EXPECT_EQ(g_arrivals[0].data, &data);
	EXPECT_TRUE(p->IsDead());
	EXPECT_FALSE(pool.GetPool()[0].inUse);
	level.stepFrames(10);
	EXPECT_EQ(g_arrivals.size(), 1u) << "once only";
}

TEST_F(AIProjectiles, FlightEndsByLifetimeSpeedOrRangeWithoutATarget)
{
	struct Case
	{
		float range;
		zad::s32 lifetime;
		float deceleration;
		int minFrames, maxFrames;
	};
	// Negative range: until the lifetime (1 s = 25 frames). Deceleration equal to the speed:
	// the speed reaches 0 after one second. Range 400 at 1000/s: after 0.4 s.
	const Case cases[] = {{-1.0f, 1000, 0.0f, 25, 27}, {-1.0f, 5000, 1000.0f, 25, 27}, {400.0f, 5000, 0.0f, 10, 12}};
	for (const Case& c : cases)
	{
		g_arrivals.clear();
		Body* shooter = body(("S" + std::to_string(bodies.size())).c_str(), 500, 3000, 1);
		ProjectileRow r = arrow();
		r.range = c.range;
		r.lifetime = c.lifetime;
		r.deceleration = c.deceleration;
		pool.Spawn(1, r, shooter, nullptr, &OnArrival, nullptr);
		const int frames = flyUntilArrival(200);
		EXPECT_GE(frames, c.minFrames) << c.range << " " << c.lifetime << " " << c.deceleration;
		EXPECT_LE(frames, c.maxFrames) << c.range << " " << c.lifetime << " " << c.deceleration;
		ASSERT_EQ(g_arrivals.size(), 1u);
		EXPECT_EQ(g_arrivals[0].target, nullptr);
		shooter->SetPosition(Point3D<float>(3900, 3900, 0));
	}
}

TEST_F(AIProjectiles, StraightShotEndsOnACrate)
{
	Body* shooter = body("Archer", 1000, 1000, 1);
	// The crate stands 300 units along the shooter's look direction.
	Point3D<float> look;
	shooter->GetLookAtVec(look);
	look.z = 0.0f;
	look.normalize();
	Body* crate = body("Crate", 1000 + 300 * look.x, 1000 + 300 * look.y, 0, false);
	pool.Spawn(1, arrow(), shooter, nullptr, &OnArrival, nullptr);
	ASSERT_GT(flyUntilArrival(40), 0);
	EXPECT_EQ(g_arrivals[0].target, crate);
}

TEST_F(AIProjectiles, AimedShotPassesThroughOthersWhenTargetOnlyOrNotEnemies)
{
	struct Case
	{
		zad::u8 targetOnly;
		zad::u8 hitsAnyone;
		int blockerFaction;
		bool blockerHit;
	};
	const Case cases[] = {{1, 1, 2, false}, {0, 0, 1, false}, {0, 0, 2, true}, {0, 1, 1, true}};
	int n = 0;
	for (const Case& c : cases)
	{
		g_arrivals.clear();
		const float y = 400.0f + 600.0f * n++;
		Body* shooter = body(("A" + std::to_string(n)).c_str(), 500, y, 1);
		Body* blocker = body(("B" + std::to_string(n)).c_str(), 900, y, c.blockerFaction);
		Body* target = body(("T" + std::to_string(n)).c_str(), 1300, y, 2);
		ProjectileRow r = arrow();
		r.targetOnly = c.targetOnly;
		r.hitsAnyone = c.hitsAnyone;
		pool.Spawn(1, r, shooter, target, &OnArrival, nullptr);
		ASSERT_GT(flyUntilArrival(60), 0);
		EXPECT_EQ(g_arrivals[0].target, c.blockerHit ? static_cast<GameObject*>(blocker) : target)
			<< int(c.targetOnly) << int(c.hitsAnyone) << c.blockerFaction;
	}
}

TEST_F(AIProjectiles, DeletedShooterAndTargetAreNeverTouched)
{
	Body* shooter = body("Archer", 500, 500, 1);
	Body* target = body("Goblin", 1500, 500, 2);
	Projectile* p = pool.Spawn(1, arrow(), shooter, target, &OnArrival, nullptr);
	level.step(40);
	// Both leave the level during the flight: the handles resolve to nothing.
	for (Body* b : {shooter, target})
	{
		b->SetPhysicalObject(nullptr);
		b->Delete();
	}
	bodies.clear();
	level.step(40);
	EXPECT_EQ(p->GetShooter(), nullptr);
	EXPECT_EQ(p->GetTarget(), nullptr);
	ASSERT_GT(flyUntilArrival(200), 0);
	EXPECT_EQ(g_arrivals[0].target, nullptr);
}

TEST_F(AIProjectiles, DeadTargetIsDroppedAndTheShotFliesOn)
{
	Body* shooter = body("Archer", 500, 500, 1);
	Body* target = body("Goblin", 3000, 500, 2);
	Projectile* p = pool.Spawn(1, arrow(), shooter, target, &OnArrival, nullptr);
	target->dead = true;
	level.step(40);
	EXPECT_EQ(p->GetTarget(), nullptr);
	Body* other = body("Orc", 1200, 500, 2);
	ASSERT_GT(flyUntilArrival(60), 0);
	EXPECT_EQ(g_arrivals[0].target, other);
}

TEST_F(AIProjectiles, PoolReusesFreeProjectilesAndNamesNewOnes)
{
	Body* shooter = body("Archer", 500, 3000, 1);
	pool.PreCache();
	ASSERT_EQ(pool.GetPool().size(), 1u);
	EXPECT_FALSE(pool.GetPool()[0].inUse);
	ProjectileRow r = arrow();
	r.lifetime = 200;
	Projectile* a = pool.Spawn(1, r, shooter, nullptr, &OnArrival, nullptr);
	Projectile* b = pool.Spawn(1, r, shooter, nullptr, &OnArrival, nullptr);
	ASSERT_NE(a, nullptr);
	ASSERT_NE(b, nullptr);
	EXPECT_NE(a, b);
	EXPECT_EQ(a->GetName(), "Projectile_000");
	EXPECT_EQ(b->GetName(), "Projectile_001");
	level.stepFrames(10);
	EXPECT_EQ(g_arrivals.size(), 2u);
	Projectile* c = pool.Spawn(1, r, shooter, nullptr, &OnArrival, nullptr);
	EXPECT_TRUE(c == a || c == b);
	EXPECT_EQ(pool.GetCreated(), 2u);
	pool.DeSpawn(nullptr);
	pool.Flush();
	EXPECT_TRUE(pool.GetPool().empty());
	EXPECT_TRUE(a->HasBeenMarkedForDeletion());
	EXPECT_EQ(pool.GetCreated(), 2u);
}

TEST_F(AIProjectiles, ModelComesFromTheDictionaryEntryAndMissingEntriesLoadNone)
{
	Structs::ColladaFile* files = rulestest::MakeRows<Arrays::ProjectileDict>(1);
	rulestest::SetText(files[0].fileName, "missing_arrow.bdae");
	Body* shooter = body("Archer", 500, 500, 1);
	struct Case
	{
		zad::s32 model;
		bool hasRenderObject;
		const char* sceneFile;
	};
	const Case cases[] = {{-1, false, ""}, {0, true, "missing_arrow.bdae"}, {5, false, ""}, {-1, false, ""}};
	Projectile* p = nullptr;
	for (const Case& c : cases)
	{
		ProjectileRow r = arrow();
		r.model = c.model;
		if (p)
			pool.DeSpawn(p);
		p = pool.Spawn(3, r, shooter, nullptr, &OnArrival, nullptr);
		ASSERT_NE(p, nullptr);
		// A file that cannot be read leaves a render object without a scene node, safely.
		EXPECT_EQ(p->GetRenderObject() != nullptr, c.hasRenderObject) << c.model;
		EXPECT_EQ(p->m_sceneFile, c.sceneFile) << c.model;
		level.step(40);
	}
	rulestest::FreeRows<Arrays::ProjectileDict>();
}

namespace
{
//! The pool with the real device: ProjectileDict entry 0 names arrow.bdae of the fixture folder
//! (its "fletching" rises 4 units per 40 ms frame over its 400 ms clip), entry 1 a file that
//! does not exist. The scene time of each frame runs the clips, as drawing the level does, and
//! a camera looks straight down on the level.
class AIProjectileModels : public AIProjectiles
{
protected:
	static constexpr float k_rise = 4.0f;
	static constexpr float k_risePerMs = 0.1f;
	static constexpr float k_loop = 40.0f;

	AIProjectileModels() : AIProjectiles(true)
	{
		std::memcpy(m_savedPath, g_appPath, sizeof(m_savedPath));
		std::snprintf(g_appPath, sizeof(g_appPath), "%s/", ZAD_AI_FIXTURES);
		Structs::ColladaFile* files = rulestest::MakeRows<Arrays::ProjectileDict>(2);
		rulestest::SetText(files[0].fileName, "arrow.bdae");
		rulestest::SetText(files[1].fileName, "missing_arrow.bdae");
		zad::scene::ISceneManager* scene = level.sceneManager();
		if (!scene)
			return;
		level.onFrame([scene](zad::u32 dt) { scene->update(static_cast<float>(dt), false); });
		m_camera = scene->addCameraSceneNode(nullptr, zad::core::vector3df(0, 0, 600), zad::core::vector3df(0, 0, 0));
		m_camera->setUpVector(zad::core::vector3df(0, 1, 0));
		scene->setActiveCamera(m_camera);
		scene->getVideoDriver()->setClearColor(zad::video::SColor(255, 0, 0, 0));
	}
	~AIProjectileModels() override
	{
		if (m_camera)
		{
			level.sceneManager()->setActiveCamera(nullptr);
			m_camera->remove();
		}
		rulestest::FreeRows<Arrays::ProjectileDict>();
		std::memcpy(g_appPath, m_savedPath, sizeof(m_savedPath));
	}
	//! Whether the centre of the screen is lit when the camera looks down on the point from
	//! 600 units above it.
	bool DrawnAt(const Point3D<float>& at)
	{
		m_camera->setPosition(zad::core::vector3df(at.x, at.y, 600));
		m_camera->setTarget(zad::core::vector3df(at.x, at.y, 0));
		zad::video::IVideoDriver* driver = level.sceneManager()->getVideoDriver();
		driver->beginScene();
		driver->clearBuffers(3);
		level.sceneManager()->drawAll();
		driver->endScene();
		return zadtest::readPixel(zadtest::kWindowWidth / 2, zadtest::kWindowHeight / 2).getRed() > 200u;
	}
	static ProjectileRow modelled(zad::s32 model)
	{
		ProjectileRow r = arrow();
		r.speed = 500.0f;
		r.model = model;
		return r;
	}
	//! The fletching's rise over one frame, folded back into the loop.
	static float RiseOver(float before, float after)
	{
		const float d = after - before;
		return d < 0.0f ? d + k_loop : d;
	}

	char m_savedPath[256];
	zad::scene::ICameraSceneNode* m_camera = nullptr;
};
} // namespace

TEST_F(AIProjectileModels, TheModelLoopsItsClipFliesWithTheShotAndLeavesWithIt)
{
	if (!level.sceneManager())
		GTEST_SKIP() << "no GL ES context";
	zad::scene::ISceneNode* const root = level.sceneManager()->getRootSceneNode();
	Body* shooter = body("Archer", 1000, 1000, 1);
	Body* target = body("Goblin", 1800, 1000, 2);
	for (int flight = 0; flight < 2; ++flight)
	{
		SCOPED_TRACE(flight == 0 ? "a new projectile" : "the same projectile again, from the pool");
		g_arrivals.clear();
		Projectile* p = pool.Spawn(3, modelled(0), shooter, target, &OnArrival, nullptr);
		ASSERT_NE(p, nullptr);
		EXPECT_EQ(pool.GetCreated(), 1u);
		RenderObject* render = p->GetRenderObject();
		ASSERT_NE(render, nullptr);
		zad::scene::ISceneNode* node = render->GetNode();
		zad::scene::ISceneNode* fletching = render->GetSpecificNode("fletching");
		ASSERT_TRUE(node && fletching) << "arrow.bdae did not load";
		EXPECT_TRUE(render->IsVisible());
		EXPECT_EQ(node->getParent(), root);
		// Armed: the clip's first key, the node where the shot is.
		EXPECT_NEAR(fletching->getPosition().Z, 0.0f, 1e-3f);
		Point3D<float> was;
		render->GetPosition(was);
		EXPECT_NEAR((was - p->GetPosition()).length(), 0.0f, 1e-2f);

		// The first frame brings the clip to the scene's clock; from then on each frame of 40 ms
		// raises the fletching by its keys' 4 units, and past the clip's end it starts again. The
		// clip's time is kept in whole milliseconds: a frame may read a millisecond early or late.
		level.step();
		float z = fletching->getPosition().Z;
		int loops = 0;
		for (int frame = 0; frame < 15; ++frame)
		{
			was = p->GetPosition();
			level.step();
			ASSERT_TRUE(g_arrivals.empty()) << frame;
			const float rise = RiseOver(z, fletching->getPosition().Z);
			EXPECT_NEAR(rise, k_rise, k_risePerMs * 1.1f) << frame;
			loops += fletching->getPosition().Z < z ? 1 : 0;
			z = fletching->getPosition().Z;
			EXPECT_NEAR(p->GetPosition().x - was.x, 20.0f, 0.5f) << frame;
			Point3D<float> at;
			render->GetPosition(at);
			EXPECT_NEAR((at - p->GetPosition()).length(), 0.0f, 1e-2f) << frame;
		}
		EXPECT_GE(loops, 1) << "the clip loops";

		// Drawn where the shot is, and no longer where it was fired.
		EXPECT_TRUE(DrawnAt(p->GetPosition()));
		EXPECT_FALSE(DrawnAt(shooter->GetPosition()));

		ASSERT_GT(flyUntilArrival(60), 0);
		EXPECT_EQ(g_arrivals[0].target, target);
		const Point3D<float> end = p->GetPosition();
		EXPECT_FALSE(render->IsVisible());
		EXPECT_NE(node->getParent(), root) << "back in the pool, out of the scene";
		EXPECT_FALSE(DrawnAt(end));
	}
}

TEST_F(AIProjectileModels, AModelFileThatCannotBeReadIsReportedAndTheShotFliesUndrawn)
{
	if (!level.sceneManager())
		GTEST_SKIP() << "no GL ES context";
	Body* shooter = body("Archer", 1000, 1000, 1);
	Body* target = body("Goblin", 1600, 1000, 2);
	testing::internal::CaptureStderr();
	Projectile* p = pool.Spawn(3, modelled(1), shooter, target, &OnArrival, nullptr);
	const std::string errors = testing::internal::GetCapturedStderr();
	ASSERT_NE(p, nullptr);
	EXPECT_NE(errors.find("AI: projectile model could not be loaded: missing_arrow.bdae"), std::string::npos)
		<< errors;
	// The render object of a file that cannot be read holds no scene: nothing to draw or play.
	ASSERT_NE(p->GetRenderObject(), nullptr);
	EXPECT_EQ(p->GetRenderObject()->GetNode(), nullptr);
	level.stepFrames(5);
	EXPECT_FALSE(DrawnAt(p->GetPosition()));
	ASSERT_GT(flyUntilArrival(60), 0);
	EXPECT_EQ(g_arrivals[0].target, target);
}
