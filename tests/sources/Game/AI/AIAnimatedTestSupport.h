#pragma once
// Characters drawn from the ".bdae" fixtures of the AI tests (written at build time by
// make_ai_fixtures.py) in a level of the harness on the real device, whose animation rows play
// real clips: the level's scene time runs them, and their ends and events reach the AI as they
// do in a game, frame by frame.
#include "AICharacter.h"
#include "AnimManager.h"
#include "AppPath.h"
#include "ISceneManager.h"
#include "LevelHarness.h"
#include "RulesTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace aianim
{
// Animation dictionary rows: the clip libraries of the fixture folder.
enum Clip
{
	C_WINDUP,
	C_SLASH,
	C_BACKHAND,
	C_RECOVER,
	C_IDLE,
	C_TALK,
	C_COUNT
};
const char* const k_clipFiles[C_COUNT] = {"windup.bdae", "slash.bdae", "backhand.bdae",
										  "recover.bdae", "idle.bdae",  "talk.bdae"};

//! A step of an animation row: a clip, or a nested row.
struct Step
{
	zad::s32 target;
	bool nested;
};

inline void FillRow(Structs::AnimTpl& row, zad::s32 loop, zad::s32 mode, const std::vector<Step>& steps)
{
	row.loopCount = loop;
	row.playMode = mode;
	rulestest::FillList(row.steps, static_cast<zad::u32>(steps.size()), [&](Structs::AnimStep& s, zad::u32 i) {
		s.clip = steps[i].target;
		s.stepKind = steps[i].nested ? 1 : 0;
		s.effect = -1;
		s.sound = -1;
		s.speed = 1.0f;
	});
}

//! Every row field of a character animation row: -1 (none) unless set after.
struct NoAnimations
{
	void operator()(const char*, zad::s32& v) { v = -1; }
	template <class T>
	void operator()(const char*, T&)
	{
	}
};

//! The level with the fixture folder as the application's folder and the clip dictionary
//! filled; a test fills its own animation, character, AI and faction rows in FillTables.
class AnimatedLevel : public ::testing::Test
{
protected:
	void SetUp() override
	{
		std::memcpy(m_savedPath, g_appPath, sizeof(m_savedPath));
		std::snprintf(g_appPath, sizeof(g_appPath), "%s/", ZAD_AI_FIXTURES);
		Structs::ColladaFile* dict = rulestest::MakeRows<Arrays::AnimDict>(C_COUNT);
		for (int i = 0; i < C_COUNT; ++i)
			rulestest::SetText(dict[i].fileName, k_clipFiles[i]);
		FillTables();
		m_level.reset(new levelharness::LevelHarness(true));
		if (!m_level->sceneManager())
			return;
		m_level->addFloor(aabb<float>(0, 0, 0, 2000, 2000, 0), 0.0f);
		m_level->generateTiles();
		m_level->host().camera.m_viewBox = aabb<float>(0, 0, -500, 2000, 2000, 500);
		// The scene time of the frame runs the clips, as drawing the level does.
		zad::scene::ISceneManager* scene = m_level->sceneManager();
		m_level->onFrame([scene](zad::u32 dt) { scene->update(static_cast<float>(dt), false); });
	}
	void TearDown() override
	{
		m_level.reset();
		PropertyMap::DestroyPropertyMaps();
		m_anims.flush();
		AICharacter::RegisterFactory();
		rulestest::FreeRows<Arrays::AnimTable>();
		rulestest::FreeRows<Arrays::CharAnimTable>();
		rulestest::FreeRows<Arrays::AnimDict>();
		rulestest::FreeRows<Arrays::CharacterTable>();
		rulestest::FreeRows<Arrays::AITable>();
		rulestest::FreeRows<Arrays::AIFactionTable>();
		std::memcpy(g_appPath, m_savedPath, sizeof(m_savedPath));
	}
	virtual void FillTables() = 0;

	//! A character of class T and of the character row, drawn from fighter.bdae at a point,
	//! set up and idle; null when it cannot be made.
	template <class T>
	T* SpawnDrawn(const char* name, zad::s32 row, float x, float y)
	{
		ObjectManager::SetFactory("Character", [] { return static_cast<ObjectBase*>(new T()); });
		ObjectHandle handle = m_level->objects().Spawn("Character", name, true);
		AICharacter::RegisterFactory();
		T* c = dynamic_cast<T*>(handle.GetObject());
		if (!c)
			return nullptr;
		c->m_sceneFile = "fighter.bdae";
		c->m_templateRow = row;
		c->SetPosition(Point3D<float>(x, y, 0));
		c->InitPost();
		c->InitFinal();
		c->SetVisible(true);
		c->SM_SetIdleState(false, nullptr);
		// As if it stood in a room in view: an idle character is zoned, and one in no room in
		// view would not be updated.
		c->ZoneEntered();
		return c;
	}

	char m_savedPath[256];
	AnimManager m_anims;
	std::unique_ptr<levelharness::LevelHarness> m_level;
};
} // namespace aianim
