#pragma once
// Design rows and recording helpers of the actor tests: animation rows whose steps are plain
// clips (clip 1000 + row + 10 * step), a character animation row naming them, an AI row, a
// character that records every event it raises, an object host with a settable frame time and
// a character host that records the cues it is asked to play.
#include "Arrays.h"
#include "CharacterHost.h"
#include "Character.h"
#include "LevelHarness.h"
#include "Memory.h"
#include "ObjectHost.h"
#include "ObjectManager.h"
#include "PropertyMap.h"
#include "RenderObject.h"
#include "RulesTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace actortest
{
template <class T>
typename T::Row* MakeRows(zad::u32 n)
{
	T::finalize();
	T::size = 0;
	typedef typename T::Row R;
	R* rows = static_cast<R*>(GameAlloc(static_cast<size_t>(n) * sizeof(R)));
	for (zad::u32 i = 0; i < n; ++i)
		new (&rows[i]) R();
	T::members = rows;
	T::size = n;
	return rows;
}

template <class T>
void FreeRows()
{
	T::finalize();
	T::size = 0;
}

using rulestest::SetText;

//! A step description: kind 1 nests row `clip`.
struct Step
{
	zad::s32 clip;
	zad::s32 kind;
};

// Animation rows of the tests.
enum Rows
{
	R_SINGLE3 = 0, // mode 0, three steps
	R_SEQ3,		   // mode 1, three steps
	R_REPEAT2,	   // mode 0, one step, repeat count 2
	R_ENDLESS,	   // mode 0, one step, repeat count -1
	R_NESTING,	   // mode 1: clip, nested R_NESTED, clip
	R_NESTED,	   // mode 1, two steps
	R_RANDOM4,	   // mode 2, four steps
	R_IDLE,
	R_WALK,
	R_ATTACK,
	R_DEATH,
	R_DEATH_ALT,
	R_DESPAWN,
	R_DESPAWN_ALT,
	R_SPAWN,
	R_HURT,
	R_DODGE,
	R_BLOCK,
	R_KNOCK,
	R_KNOCK_DOWN,
	R_STUN,
	R_FEAR,
	R_INTERACT0,
	R_INTERACT3,
	R_CAST0,
	R_COUNT
};

inline void FillAnimRow(Structs::AnimTpl& row, zad::s32 index, zad::s32 loop, zad::s32 mode,
						const std::vector<Step>& steps)
{
	row.loopCount = loop;
	row.playMode = mode;
	row.steps.allocate(static_cast<zad::u32>(steps.size()));
	for (zad::u32 i = 0; i < steps.size(); ++i)
	{
		Structs::AnimStep& s = row.steps[i];
		s.clip = steps[i].kind == 1 ? steps[i].clip : 1000 + index + 10 * static_cast<zad::s32>(i);
		s.stepKind = steps[i].kind;
		s.effect = -1;
		s.sound = -1;
		s.speed = 1.0f;
	}
}

//! Every table the actor tests read, filled; freed on tear-down.
class ActorTables : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Structs::AnimTpl* rows = MakeRows<Arrays::AnimTable>(R_COUNT);
		const Step c{0, 0};
		for (zad::s32 i = 0; i < R_COUNT; ++i)
			FillAnimRow(rows[i], i, 0, 0, {c});
		FillAnimRow(rows[R_SINGLE3], R_SINGLE3, 0, 0, {c, c, c});
		FillAnimRow(rows[R_SEQ3], R_SEQ3, 0, 1, {c, c, c});
		FillAnimRow(rows[R_REPEAT2], R_REPEAT2, 2, 0, {c});
		FillAnimRow(rows[R_ENDLESS], R_ENDLESS, -1, 0, {c});
		FillAnimRow(rows[R_NESTING], R_NESTING, 0, 1, {c, Step{R_NESTED, 1}, c});
		FillAnimRow(rows[R_NESTED], R_NESTED, 0, 1, {c, c});
		FillAnimRow(rows[R_RANDOM4], R_RANDOM4, 0, 2, {c, c, c, c});
		FillAnimRow(rows[R_IDLE], R_IDLE, -1, 0, {c});

		// Six identical character animation rows, so that the fallback row 5 is the same.
		Structs::CharAnim* anims = MakeRows<Arrays::CharAnimTable>(6);
		for (zad::u32 i = 0; i < 6; ++i)
		{
			Structs::CharAnim& a = anims[i];
			a.idleUnarmed = a.idleOneHanded = a.idleTwoHanded = a.idleDualWield = a.idleSneaking = a.idleStaff = R_IDLE;
			a.walkUnarmed = a.walkOneHanded = a.walkTwoHanded = a.walkDualWield = a.walkSneaking = a.walkStaff = R_WALK;
			a.attackUnarmed = a.attackOneHanded = a.attackTwoHanded = a.attackDualWield = a.attackStaff = R_ATTACK;
			a.death = R_DEATH;
			a.deathAlt = R_DEATH_ALT;
			a.despawn = R_DESPAWN;
			a.despawnAlt = R_DESPAWN_ALT;
			a.spawn = R_SPAWN;
			a.injured = R_HURT;
			a.dodge = R_DODGE;
			a.block = R_BLOCK;
			a.knockBack = R_KNOCK;
			a.knockBackAlt = R_KNOCK_DOWN;
			a.stunned = R_STUN;
			a.scared = R_FEAR;
			a.extraAnimA = a.extraAnimB = a.classSelectPose = -1;
			a.interactions.allocate(4);
			for (zad::u32 k = 0; k < 4; ++k)
				a.interactions[k] = k == 3 ? R_INTERACT3 : R_INTERACT0;
			a.casts.allocate(1);
			a.casts[0] = R_CAST0;
		}
		Structs::AIProps* ai = MakeRows<Arrays::AITable>(8);
		for (zad::u32 i = 0; i < 8; ++i)
		{
			ai[i].attackDelay = 500;
			ai[i].walkSpeed = 10.0f;
			ai[i].walkAnimSpeed = 1.0f;
			ai[i].attackAnimSpeed = 1.0f;
			ai[i].maxAttackRange = 150.0f;
			ai[i].killTrophy = 7;
		}
	}
	void TearDown() override
	{
		FreeRows<Arrays::AnimTable>();
		FreeRows<Arrays::CharAnimTable>();
		FreeRows<Arrays::AITable>();
		FreeRows<Arrays::CharacterTable>();
		FreeRows<Arrays::AIFactionTable>();
	}
};

//! A character that records the events it raises (then handles them as usual), with a node-less
//! render object so that its animator plays.
class EventCharacter : public Character
{
public:
	explicit EventCharacter(bool withRender = true)
	{
		if (withRender)
			SetRenderObject(new DummyRenderBB(this, 0, 0, 0, 0));
	}
	void RaiseAIEvent(int event, void* data) override
	{
		events.push_back(event);
		data_.push_back(data);
		CharAI::RaiseAIEvent(event, data);
	}
	//! Sets a property's raw value in the base sheet and recombines it.
	void Set(zad::s32 id, zad::s32 raw)
	{
		BaseSheet().properties[id] = raw;
		RecalcProperty(id);
	}
	//! The clip end of the playing step, handled as the next update would.
	void EndClip()
	{
		ANIM_OnClipEnded();
		CharAnimator::Update();
	}
	std::vector<int> Take()
	{
		std::vector<int> out;
		out.swap(events);
		return out;
	}

	std::vector<int> events;
	std::vector<void*> data_;
};

//! The object layer's host: a level with a settable frame time and player.
class TestObjectHost : public IObjectHost
{
public:
	TestObjectHost() : m_previous(GetObjectHost()) { SetObjectHost(this); }
	~TestObjectHost() override { SetObjectHost(m_previous); }
	bool HasLevel() override { return true; }
	bool IsLevelLoaded() override { return true; }
	GameObject* GetPlayer() override { return player; }
	CameraTarget* GetLevelCamera() override { return nullptr; }
	int GetConditionIdFromName(const char*) override { return -1; }
	bool DoesMeetCondition(int) override { return true; }
	zad::u32 GetDt() override { return dt; }
	bool IsLevelPaused() override { return false; }
	void AddUnderlayNode(zad::scene::ISceneNode*) override {}
	void RemoveUnderlayNode(zad::scene::ISceneNode*) override {}
	zad::scene::ISceneManager* GetSceneManager() override { return nullptr; }
	IObjectWorld* GetWorld() override { return nullptr; }

	zad::u32 dt = 40;
	GameObject* player = nullptr;

private:
	IObjectHost* m_previous;
};

//! Records what characters ask of the level: scripts, music, sound switch, effects, camera.
class RecordingCharacterHost : public ICharacterHost
{
public:
	RecordingCharacterHost() { SetCharacterHost(this); }
	~RecordingCharacterHost() override { SetCharacterHost(nullptr); }
	int GetScriptIdFromName(const char* name, bool) override
	{
		for (size_t i = 0; i < scripts.size(); ++i)
			if (scripts[i] == name)
				return static_cast<int>(i);
		return -1;
	}
	bool IsScriptRunning(int id) override { return running.size() > static_cast<size_t>(id) && running[id]; }
	void StartScript(int id) override { log.push_back("script " + scripts[static_cast<size_t>(id)]); }
	bool IsCutSceneRunning() override { return cutScene; }
	void PlayMusic(int row, bool) override { log.push_back("music " + std::to_string(row)); }
	void SetSoundEnabled(bool on) override { log.push_back(on ? "sound on" : "sound off"); }
	void PlaySoundFX(int row) override { log.push_back("sound " + std::to_string(row)); }
	void PlayAnimatedFX(int effect, GameObject*, bool attached) override
	{
		log.push_back("fx " + std::to_string(effect) + (attached ? " attached" : ""));
	}
	void PlayAnimatedFXAt(int effect, const Point3D<float>& p) override
	{
		log.push_back("fx " + std::to_string(effect) + " at " + std::to_string(static_cast<int>(p.x)) + "," +
					  std::to_string(static_cast<int>(p.y)));
	}
	void BeginAnimatedFX(int effect, GameObject* o) override
	{
		log.push_back("begin fx " + std::to_string(effect));
		held.push_back(o);
	}
	void EndAnimatedFX(int effect, GameObject* o) override
	{
		log.push_back("end fx " + std::to_string(effect));
		for (size_t i = 0; i < held.size(); ++i)
			if (held[i] == o)
			{
				held.erase(held.begin() + static_cast<long>(i));
				break;
			}
	}
	void DropObjectFX(GameObject* o) override
	{
		dropped.push_back(o);
		for (size_t i = held.size(); i > 0; --i)
			if (held[i - 1] == o)
				held.erase(held.begin() + static_cast<long>(i - 1));
	}
	void PlayCameraAnim(const char* name, bool directional, const Point3D<float>&) override
	{
		log.push_back(std::string("camera ") + name + (directional ? " directional" : ""));
	}
	void SetLevelPlayer(Character*) override {}
	bool IsUsingDPad() override { return dpad; }

	bool cutScene = false;
	bool dpad = false;
	std::vector<std::string> scripts;
	std::vector<bool> running;
	std::vector<std::string> log;
	std::vector<GameObject*> held;
	std::vector<GameObject*> dropped;
};
//! A level of the harness on the open navigation fixture, over the test's tables (Base), in
//! which characters are spawned as the level's set-up makes them.
template <class Base>
class InLevel : public Base
{
protected:
	void SetUp() override
	{
		Base::SetUp();
		Character::InstallFactories();
		m_level.reset(new levelharness::LevelHarness(false));
		m_level->addFloor(aabb<float>(0, 0, 0, 2000, 2000, 0), 0.0f);
		m_loaded = m_level->loadNavigation(levelharness::navigationFixture("open10.pf"));
		m_level->host().camera.m_viewBox = aabb<float>(-10000, -10000, -10000, 10000, 10000, 10000);
	}
	void TearDown() override
	{
		m_level.reset();
		PropertyMap::DestroyPropertyMaps();
		Base::TearDown();
	}

	//! A character set up as the level would; with levelPlayer it is the level's player before
	//! its set-up.
	Character* Spawn(const char* type, const char* name, int row, const Point3D<float>& at, bool levelPlayer = false)
	{
		ObjectHandle handle = m_level->objects().Spawn(type, name, true);
		Character* c = dynamic_cast<Character*>(handle.GetObject());
		if (!c)
			return nullptr;
		if (levelPlayer)
			m_level->host().player = c;
		c->m_templateRow = row;
		c->SetPosition(at);
		c->InitPost();
		c->InitFinal();
		c->SetVisible(true);
		c->SM_SetIdleState(false, nullptr);
		return c;
	}
	//! Steps frames until the condition holds; false when it never did.
	template <class F>
	bool StepUntil(F done, int frames)
	{
		for (int i = 0; i < frames; ++i)
		{
			if (done())
				return true;
			m_level->step();
		}
		return done();
	}

	std::unique_ptr<levelharness::LevelHarness> m_level;
	bool m_loaded = false;
};
} // namespace actortest
