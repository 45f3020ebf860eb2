// The effects that follow a character: the status effect taken from the real effects library
// (effect scenes written by the shared fixture writer), the weapon trail borrowed from the trail
// pool, the impact effect and critical-hit camera clip of a hit, the companion's new look when
// the faery changes, and the jump-attack question that traps ask.
#include <gtest/gtest.h>

#include "AssetManager.h"
#include "AssetTestSupport.h"
#include "CharacterHostStub.h"
#include "CharacterTestSupport.h"
#include "InteractivesHost.h"
#include "LevelHarness.h"
#include "PropertyMap.h"
#include "RenderObject.h"
#include "VisualFXManager.h"
#include "WeaponTrail.h"

#include <string>
#include <vector>

using namespace zad;

namespace
{
using assettest::Rows;
using assettest::setText;

// Effect rows of the design settings.
enum Effect
{
	// The settings below never point at row 0, and k_count sizes the effects table.
	k_unused,
	k_stunFX,
	k_fearFX,
	k_slowFX,
	k_dotFX,
	k_count
};

//! A character whose AI reports a slow and a damage over time as the test sets them.
class StatusCharacter : public chartest::RecordingCharacter
{
public:
	// A slow shows up only as a speed factor below 1, which UpdateStateFX has to read through this
	// override.
	float AI_GetStateSpeedFactor() const override { return slowed ? 0.5f : 1.0f; }
	bool AI_HasDot() const override { return dot; }
	int AI_GetCurrentSkill() const override { return currentSkill; }
	bool AI_IsSkillTriggered(int entry) const override { return entry == triggered; }
	void Status(bool stun, bool fear, bool slow, bool withDot)
	{
		// Stun and fear live in the character's own m_status bits; slow and damage over time come
		// from the AI overrides above.
		m_status = (stun ? k_stunned : 0) | (fear ? k_scared : 0);
		slowed = slow;
		dot = withDot;
	}
	void SetTrailFlag(bool on) { m_weaponTrail = on; }

	bool slowed = false;
	bool dot = false;
	int currentSkill = -1;
	int triggered = -1;
};

//! Records what characters ask of the application.
class RecordingHost : public CharacterHostStub
{
public:
	// Each request becomes one string, with "victim" only when the object is expectedObject, so
	// tests can compare the whole ordered list at once.
	void PlayAnimatedFX(int effect, GameObject* object, bool attached) override
	{
		calls.push_back("fx " + std::to_string(effect) + (attached ? " attached" : " at") +
						(object == expectedObject ? " victim" : " other"));
	}
	void PlayAnimatedFXAt(int effect, const Point3D<float>&) override
	{
		calls.push_back("fx " + std::to_string(effect) + " at a point");
	}
	void PlayCameraAnim(const char* name, bool directional, const Point3D<float>& lookAt) override
	{
		calls.push_back(std::string("camera ") + name + (directional ? " directional" : ""));
		lastLookAt = lookAt;
	}

	std::vector<std::string> calls;
	GameObject* expectedObject = nullptr;
	Point3D<float> lastLookAt;
};

class CharacterFX : public chartest::CharacterRules
{
protected:
	// The rows are built in the constructor, which runs before SetUp. Every effect row points at
	// file 0, fx_spin.bdae, with node "fx" and speed 1, so only the row id tells effects apart.
	// The four design settings map each status to its own row.
	CharacterFX() : effects(k_count), files(1), settings(1), level(false)
	{
		setText(files[0].fileName, "fx_spin.bdae");
		for (u32 i = 0; i < k_count; ++i)
		{
			effects[i].effectFile = 0;
			effects[i].animSpeed = 1.0f;
			setText(effects[i].nodeName, "fx");
		}
		settings[0].stunnedEffect = k_stunFX;
		settings[0].scaredEffect = k_fearFX;
		settings[0].slowedEffect = k_slowFX;
		settings[0].damageOverTimeEffect = k_dotFX;
		level.addFloor(aabb<float>(-2000, -2000, 0, 2000, 2000, 0), 0.0f);
	}
	// The base SetUp creates the character rule rows first. BuildLibraries then runs after the
	// effect rows above are already filled.
	void SetUp() override
	{
		chartest::CharacterRules::SetUp();
		fx.BuildLibraries();
	}
	// The libraries are flushed before the rows and rule tables are freed. The CharEffectTable
	// rows freed here are created by a single test.
	void TearDown() override
	{
		fx.FlushLibraries();
		PropertyMap::DestroyPropertyMaps();
		rulestest::FreeRows<Arrays::CharEffectTable>();
		chartest::CharacterRules::TearDown();
	}
	const VisualFXManager::AnimatedFXInfo& row(int id) { return fx.GetLibrary()[static_cast<size_t>(id)]; }
	// The number of effects currently handed out, summed over every library row. Once everything
	// has gone back to its pool, it is 0.
	size_t inUse()
	{
		size_t n = 0;
		for (const VisualFXManager::AnimatedFXInfo& info : fx.GetLibrary())
			n += info.m_inUse.size();
		return n;
	}

	assettest::Fixture files_;
	Rows<Arrays::AnimatedEffectTable> effects;
	Rows<Arrays::EffectDict> files;
	Rows<Arrays::DesignSettingsTable> settings;
	levelharness::LevelHarness level;
	// A reference to the shared singleton, so its libraries outlive each test unless TearDown
	// flushes them.
	VisualFXManager& fx = VisualFXManager::s_inst;
};

struct StatusStep
{
	bool stun, fear, slow, dot;
	int kind;
	int effect; // the row shown, -1 none
};

struct StatusCase
{
	const char* name;
	std::vector<StatusStep> steps;
};
} // namespace

TEST_F(CharacterFX, TheStrongestStatusIsShownAndEndsThroughNone)
{
	const int none = Character::k_stateFXNone, slow = Character::k_stateFXSlowed, dot = Character::k_stateFXDot,
			  fear = Character::k_stateFXScared, stun = Character::k_stateFXStunned;
	// Each step sets the status, refreshes once, and checks the kind and the effect shown. When
	// the stronger status ends, that refresh shows none, and the weaker one appears only on the
	// next refresh. A stun replaces a running fear at once, a fear never replaces a running stun,
	// and damage over time replaces a slow.
	const StatusCase cases[] = {
		{"stunned and scared; the stun ends, then the fear shows",
		 {{true, true, false, false, stun, k_stunFX},
		  {false, true, false, false, none, -1},
		  {false, true, false, false, fear, k_fearFX},
		  {false, false, false, false, none, -1}}},
		{"slowed and under damage over time shows the damage over time",
		 {{false, false, true, true, dot, k_dotFX},
		  {false, false, true, false, none, -1},
		  {false, false, true, false, slow, k_slowFX}}},
		{"a damage over time starting while slowed replaces the slow",
		 {{false, false, true, false, slow, k_slowFX}, {false, false, true, true, dot, k_dotFX}}},
		{"a stun outranks a running fear at once",
		 {{false, true, false, false, fear, k_fearFX}, {true, true, false, false, stun, k_stunFX}}},
		{"a fear does not replace a running stun",
		 {{true, false, false, false, stun, k_stunFX}, {true, true, false, false, stun, k_stunFX}}},
		{"no status, no effect", {{false, false, false, false, none, -1}}},
	};
	for (const StatusCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		StatusCharacter ch;
		for (size_t i = 0; i < c.steps.size(); ++i)
		{
			SCOPED_TRACE("refresh " + std::to_string(i));
			const StatusStep& s = c.steps[i];
			ch.Status(s.stun, s.fear, s.slow, s.dot);
			ch.UpdateStateFX();
			EXPECT_EQ(s.kind, ch.GetStateFXKind());
			if (s.effect == -1)
			{
				EXPECT_EQ(nullptr, ch.GetStateFX());
				EXPECT_EQ(0u, inUse());
			}
			else
			{
				ASSERT_NE(nullptr, ch.GetStateFX());
				EXPECT_EQ(s.effect, ch.GetStateFX()->GetId());
				EXPECT_EQ(&ch, ch.GetStateFX()->GetOwner());
				EXPECT_TRUE(ch.GetStateFX()->IsVisible());
				EXPECT_EQ(1u, inUse()) << "the old effect went back to its pool";
			}
		}
		// Disabling returns the last effect to its pool, so none stays in use between cases.
		ch.DisableStateFX();
		EXPECT_EQ(0u, inUse());
	}
}

TEST_F(CharacterFX, AMissingEffectRowAndADeadCharacterShowNothing)
{
	// A setting of -1 gives the stun no row, so nothing is taken from the library.
	settings[0].stunnedEffect = -1;
	StatusCharacter ch;
	ch.Status(true, false, false, false);
	ch.UpdateStateFX();
	EXPECT_EQ(Character::k_stateFXNone, ch.GetStateFXKind());
	EXPECT_EQ(0u, inUse());

	StatusCharacter dead;
	// A dead character shows nothing even while scared.
	dead.m_dead = true;
	dead.Status(false, true, false, false);
	dead.UpdateStateFX();
	EXPECT_EQ(Character::k_stateFXNone, dead.GetStateFXKind());
	EXPECT_EQ(0u, inUse());
}

TEST_F(CharacterFX, TheStatusEffectFollowsItsCharacterAndGoesBackWithIt)
{
	// Allocated on the heap so it can be deleted mid-test and its destructor's release of the
	// effect observed.
	StatusCharacter* ch = new StatusCharacter();
	ch->m_position = Point3D<float>(300, 400, 0);
	ch->Status(false, true, false, false);
	ch->UpdateStateFX();
	ASSERT_NE(nullptr, ch->GetStateFX());
	AnimatedFX* shown = ch->GetStateFX();
	// Each fx update moves the effect's scene to the owner's current position: first 300, 400, 0,
	// then 320, 400, 0 after the move.
	fx.Update();
	EXPECT_EQ(core::vector3df(300, 400, 0), shown->GetScene()->getPosition());
	ch->m_position = Point3D<float>(320, 400, 0);
	fx.Update();
	EXPECT_EQ(core::vector3df(320, 400, 0), shown->GetScene()->getPosition());
	// Deleting the character returns its effect to the fear row's pool, with no owner and hidden.
	delete ch;
	EXPECT_EQ(0u, inUse());
	ASSERT_EQ(1u, row(k_fearFX).m_pool.size());
	EXPECT_EQ(nullptr, shown->GetOwner());
	EXPECT_FALSE(shown->IsVisible());
}

TEST_F(CharacterFX, TheTrailIsBorrowedWhileTheAnimationAsksAndGivenBack)
{
	TrailManager& pool = TrailManager::GetInstance();
	// Two trails only. The third character that asks shows what happens when the pool is empty.
	pool.AllocateTrails(2);
	{
		StatusCharacter a, b, c;
		a.UpdateWeaponTrail();
		EXPECT_EQ(nullptr, a.GetTrail()) << "no trail without the animation's flag";
		a.SetTrailFlag(true);
		a.UpdateWeaponTrail();
		ASSERT_NE(nullptr, a.GetTrail());
		EXPECT_TRUE(a.GetTrail()->IsInUse());
		Trail* held = a.GetTrail();
		a.UpdateWeaponTrail();
		EXPECT_EQ(held, a.GetTrail()) << "kept while the flag stays";
		b.SetTrailFlag(true);
		b.UpdateWeaponTrail();
		c.SetTrailFlag(true);
		c.UpdateWeaponTrail();
		EXPECT_NE(nullptr, b.GetTrail());
		EXPECT_EQ(nullptr, c.GetTrail()) << "the pool had no third trail";

		a.SetTrailFlag(false);
		a.UpdateWeaponTrail();
		EXPECT_EQ(nullptr, a.GetTrail());
		EXPECT_FALSE(held->IsInUse());
		a.ReleaseTrail(); // nothing held: nothing happens

		// Releasing b frees a trail, so c's next update can take it.
		b.ReleaseTrail();
		EXPECT_EQ(nullptr, b.GetTrail());
		c.UpdateWeaponTrail();
		ASSERT_NE(nullptr, c.GetTrail());
		// c goes out of scope holding its trail: the destructor gives it back.
	}
	// The inner scope has ended, so all three destructors have run and every trail must be free
	// again.
	for (int i = 0; i < pool.GetTrailCount(); ++i)
		EXPECT_FALSE(pool.GetTrail(i)->IsInUse()) << i;
	pool.DeAllocateTrails();
}

namespace
{
struct HitCase
{
	const char* name;
	u32 flags;
	s32 element;
	u8 outcome;
	s32 damage;
	bool attackerIsPlayer;
	bool god;
	std::vector<std::string> calls;
};
} // namespace

TEST_F(CharacterFX, AHitPlaysItsImpactAndAPlayersCriticalShakesTheCamera)
{
	// Blood row 0, effect 7, is what an impact with no element plays at the victim.
	Structs::CharEffect* blood = rulestest::MakeRows<Arrays::CharEffectTable>(1);
	blood[0].bloodEffect = 7;
	const u32 impact = Character::k_flagImpactEffect;
	const HitCase cases[] = {
		{"an element's impact row", impact, 3, 0, 10 * 256, false, false, {"fx 32 at victim"}},
		{"no element: the victim's blood", impact, -1, 0, 10 * 256, false, false, {"fx 7 at victim"}},
		{"no impact flag, no effect", 0, 3, 0, 10 * 256, false, false, {}},
		{"no damage, no effect", impact, 3, 0, 0, false, false, {}},
		{"the player's critical", impact, -1, Character::k_critical, 10 * 256, true, false,
		 {"fx 7 at victim", "camera cam_crithit directional"}},
		{"a monster's critical moves no camera", impact, -1, Character::k_critical, 10 * 256, false, false,
		 {"fx 7 at victim"}},
		{"GOD mode: no impact and no camera", impact, -1, Character::k_critical, 10 * 256, true, true, {}},
	};
	RecordingHost host;
	// The previous host is saved and restored at the end. Only EXPECT checks run in between, so
	// the restore is always reached.
	ICharacterHost* previous = GetCharacterHost();
	SetCharacterHost(&host);
	for (const HitCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		host.calls.clear();
		m_rules.options["GOD"] = c.god;
		chartest::RecordingCharacter a, v;
		if (c.attackerIsPlayer)
			a.SetKind(Character::k_kindPlayer);
		// In GOD mode the player is the one hit.
		if (c.god)
			v.SetKind(Character::k_kindPlayer);
		// A zero rotation makes the attacker's look-at vector fixed, and that vector is compared
		// with the camera's lookAt for the player's critical.
		a.m_rotation = Point3D<float>(0, 0, 0);
		v.Set(25, 1000 * 256);
		host.expectedObject = &v;
		Character::AttackResult r;
		Character::_F_ResetResult(r);
		r.flags = c.flags;
		r.element = c.element;
		r.outcome = c.outcome;
		r.damage = c.damage;
		Character::F_ApplyResult(r, &a, &v);
		EXPECT_EQ(c.calls, host.calls);
		if (!c.god && c.attackerIsPlayer)
		{
			Point3D<float> facing;
			a.GetLookAtVec(facing);
			EXPECT_EQ(facing.x, host.lastLookAt.x);
			EXPECT_EQ(facing.y, host.lastLookAt.y);
		}
	}
	// A world object's hit plays the impact too.
	host.calls.clear();
	m_rules.options["GOD"] = false;
	chartest::RecordingCharacter v;
	v.Set(25, 1000 * 256);
	host.expectedObject = &v;
	// The attacker here is a plain GameObject, not a Character. The expected impact row for
	// element 1 is 30.
	GameObject source;
	Character::AttackResult r;
	Character::_F_ResetResult(r);
	r.flags = impact;
	r.element = 1;
	r.damage = 5 * 256;
	Character::F_ApplyResult(r, &source, &v);
	EXPECT_EQ(std::vector<std::string>{"fx 30 at victim"}, host.calls);
	SetCharacterHost(previous);
}

TEST_F(CharacterFX, TheJumpAttackIsTheRunningSkillOfRow24)
{
	Structs::SkillList* lists = rulestest::MakeRows<Arrays::SkillListTable>(1);
	// Row 24 sits in slot 1. Slots -1, 3 and 99 fall outside the three-entry list, and slots 0 and
	// 2 hold other skills.
	rulestest::SetList(lists[0].skills, {3, 24, 5});
	struct Case
	{
		int slot;
		bool jump;
	} cases[] = {{-1, false}, {0, false}, {1, true}, {2, false}, {3, false}, {99, false}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.slot);
		StatusCharacter ch;
		ch.m_skillSlot = c.slot;
		EXPECT_EQ(c.jump, ch.IsJumpAttacking());
		// Traps ask the same through their host, which also wants the skill state.
		EXPECT_FALSE(GetInteractivesHost().IsJumpAttacking(&ch)) << "not in the skill state";
	}
	// A null character is not jump attacking.
	EXPECT_FALSE(GetInteractivesHost().IsJumpAttacking(nullptr));
}

TEST_F(CharacterFX, ASkillIsActiveWhileRunningAsTheAIsSkillOrWhenTriggered)
{
	StatusCharacter ch;
	ch.currentSkill = 2;
	// Being the AI's current skill is not enough outside the skill state, but a triggered entry
	// counts by itself.
	EXPECT_FALSE(ch.IsSkillActive(2)) << "not in the skill state";
	ch.triggered = 4;
	EXPECT_TRUE(ch.IsSkillActive(4));
	EXPECT_FALSE(ch.IsSkillActive(3));
}

namespace
{
zad::scene::ISceneNode* loadThroughCache(const char* file, const char* node)
{
	return AssetManager::GetAssetManager().loadSceneNode(file, node, false, 0);
}
} // namespace

TEST_F(CharacterFX, ChangingTheFaeryRebuildsTheCompanionInTheNewElementsModel)
{
	// The scene loader is swapped for one that loads through AssetManager, then restored at the
	// end.
	ColladaRenderObject::SceneLoader loader = ColladaRenderObject::s_loader;
	ColladaRenderObject::s_loader = &loadThroughCache;
	Rows<Arrays::ModelDict> models(2);
	setText(models[0].fileName, "door.bdae");
	setText(models[1].fileName, "fx_still.bdae");
	Structs::Faery* faeries = rulestest::MakeRows<Arrays::FaeryTable>(2);
	faeries[0].element = 0;
	faeries[1].element = 1;
	Structs::FaeryList* lists = rulestest::MakeRows<Arrays::FaeryListTable>(1);
	rulestest::SetList(lists[0].faeries, {0, 1});
	{
		chartest::RecordingCharacter hero;
		hero.SetKind(Character::k_kindPlayer);
		hero.LoadFaeries();
		chartest::RecordingCharacter* companion = new chartest::RecordingCharacter();
		companion->SetKind(Character::k_kindFaery);
		companion->AI_SetMaster(&hero);
		hero.m_faeryCharacter = companion;

		// The expected files show each faery's element choosing the ModelDict row: element 0 gives
		// door.bdae and element 1 gives fx_still.bdae.
		hero.ChangeFaery(0);
		ASSERT_NE(nullptr, companion->GetRenderObject());
		EXPECT_EQ("door.bdae", companion->m_sceneFile);
		ASSERT_NE(nullptr, companion->GetRenderObject()->GetNode());
		const RenderObject* first = companion->GetRenderObject();

		hero.ChangeFaery(1);
		ASSERT_NE(nullptr, companion->GetRenderObject());
		EXPECT_NE(first, companion->GetRenderObject()) << "a new render object";
		EXPECT_EQ("fx_still.bdae", companion->m_sceneFile);
		EXPECT_NE(nullptr, companion->GetRenderObject()->GetNode());

		// Reselecting the same faery still rebuilds (the model is forced).
		const RenderObject* second = companion->GetRenderObject();
		// Choosing the same slot again still builds a new render object. Slot 5 lies outside the
		// two-entry list and leaves the object as it was.
		hero.ChangeFaery(1);
		EXPECT_NE(second, companion->GetRenderObject());
		// A slot outside the list changes nothing.
		const RenderObject* third = companion->GetRenderObject();
		hero.ChangeFaery(5);
		EXPECT_EQ(third, companion->GetRenderObject());
		// The hero stops pointing at the companion before it is deleted, and stays that way until
		// the hero itself is destroyed at the end of the block.
		hero.m_faeryCharacter = nullptr;
		delete companion;
	}
	rulestest::FreeRows<Arrays::FaeryTable>();
	rulestest::FreeRows<Arrays::FaeryListTable>();
	ColladaRenderObject::s_loader = loader;
}

TEST_F(CharacterFX, ASwingAddsTheBladeMarkersToTheTrail)
{
	ColladaRenderObject::SceneLoader loader = ColladaRenderObject::s_loader;
	ColladaRenderObject::s_loader = &loadThroughCache;
	TrailManager& pool = TrailManager::GetInstance();
	pool.AllocateTrails(1);
	{
		StatusCharacter ch;
		// The test needs blade.bdae to carry the swoosh_bottom and swoosh_top markers. The checks
		// below expect them 100 units apart along z.
		ch.SetRenderObject("blade/blade.bdae", nullptr, true);
		ASSERT_NE(nullptr, ch.GetRenderObject());
		scene::ISceneNode* node = ch.GetRenderObject()->GetNode();
		ASSERT_NE(nullptr, node) << "blade.bdae did not load";
		ch.SetTrailFlag(true);
		// The blade swings along x: each step moves both markers by 50 units.
		const float xs[] = {0.0f, 50.0f, 100.0f};
		for (float x : xs)
		{
			node->setPosition(core::vector3df(x, 10, 0));
			// Updates the absolute transforms so the markers' world positions follow the node
			// before the trail reads them.
			node->updateAbsolutePosition(true);
			ch.UpdateWeaponTrail();
		}
		ASSERT_NE(nullptr, ch.GetTrail());
		const Trail& trail = *ch.GetTrail();
		// Each update while the flag is set adds two vertices, bottom then top. Three swings give
		// 6.
		ASSERT_EQ(6, trail.GetVertexCount());
		for (int i = 0; i < 3; ++i)
		{
			SCOPED_TRACE(i);
			EXPECT_EQ(core::vector3df(xs[i], 10, 0), trail.GetVertex(2 * i).Pos) << "swoosh_bottom";
			EXPECT_EQ(core::vector3df(xs[i], 10, 100), trail.GetVertex(2 * i + 1).Pos) << "swoosh_top";
		}
		// A blade that hardly moved adds nothing.
		node->setPosition(core::vector3df(105, 10, 0));
		node->updateAbsolutePosition(true);
		// The 5-unit step from 100 to 105 adds no vertex, while 50-unit steps did.
		ch.UpdateWeaponTrail();
		EXPECT_EQ(6, ch.GetTrail()->GetVertexCount());
	}
	EXPECT_FALSE(pool.GetTrail(0)->IsInUse()) << "given back by the destructor";
	pool.DeAllocateTrails();
	ColladaRenderObject::s_loader = loader;
}
