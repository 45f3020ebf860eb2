#pragma once
// The hero the in-game display works on: the running level's player character, or null
// outside a level or before the level has made its player.
#include "Character.h"
#include "Level.h"
#include "LevelHost.h"

namespace HUDLayout
{
inline Level* CurrentLevel()
{
	return GetLevelHost().GetCurrentLevel();
}

inline Character* CurrentPlayer()
{
	Level* level = CurrentLevel();
	return level ? level->GetPlayer() : nullptr;
}

//! The player's controller; null without a level, a player or a controller.
inline Controller* PlayerController()
{
	Character* player = CurrentPlayer();
	return player ? player->GetController() : nullptr;
}
} // namespace HUDLayout
