#pragma once
// A monster's design rows and an open level with a device to put it in, for the tests that
// draw or animate a monster on a real scene.
#include "ActorTestSupport.h"
#include "LevelHarness.h"
#include "ObjectManager.h"

#include <memory>

namespace actortest
{
//! Character row 1 sums every rule, row 2 is a monster at full scale with AI row 1 running the
//! monster script; the character factories are installed.
inline void SetUpMonsterRows()
{
	Structs::CharacterProperties* rows = MakeRows<Arrays::CharacterTable>(3);
	for (zad::s32 id = 0; id < CharProperties::k_count; ++id)
		rows[1].properties[id] = CharProperties::k_ruleSum;
	zad::s32* p = rows[2].properties;
	p[11] = p[12] = p[13] = 100;
	p[1] = 1;
	p[8] = -1;
	SetText(Arrays::AITable::members[1].behaviourScript, "__monster__");
	Character::InstallFactories();
}

//! A level with its off-screen device, one flat floor of 2000 x 2000 around the origin, its
//! tiles, and a camera box that sees everything. Without a device (no GL on the machine) the
//! level has no scene manager and nothing more is set up.
inline std::unique_ptr<levelharness::LevelHarness> OpenMonsterLevel()
{
	std::unique_ptr<levelharness::LevelHarness> level(new levelharness::LevelHarness(true));
	if (!level->sceneManager())
		return level;
	level->addFloor(aabb<float>(-1000, -1000, 0, 1000, 1000, 0), 0.0f);
	level->generateTiles();
	level->host().camera.m_viewBox = aabb<float>(-10000, -10000, -10000, 10000, 10000, 10000);
	return level;
}

//! Spawns the monster of character row 2 drawn from the scene file at the origin, visible and
//! idle; the handle sees it until it is gone. Null when the spawn made no character.
inline Character* SpawnMonster(levelharness::LevelHarness& level, const char* sceneFile, ObjectHandle& handle)
{
	handle = level.objects().Spawn("Character", "monster", true);
	Character* monster = dynamic_cast<Character*>(handle.GetObject());
	if (!monster)
		return nullptr;
	monster->m_sceneFile = sceneFile;
	monster->m_templateRow = 2;
	monster->SetPosition(Point3D<float>(0, 0, 0));
	monster->InitPost();
	monster->InitFinal();
	monster->SetVisible(true);
	monster->SM_SetIdleState(false, nullptr);
	return monster;
}
} // namespace actortest
