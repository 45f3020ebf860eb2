#pragma once
// The AI's links to the application: the level scripts as the AI's hook-script host, the
// combat music through the application's music and beat, the projectiles' enemy test by
// faction, the level's projectile pool, and the AI turn queue stepped once per frame.
#include "zadTypes.h"

class Application;
class ObjectManager;
class ProjectileManager;

//! The AI creation rows (after the characters' own, which they replace) and the music player;
//! at application start.
void InstallApplicationAI(Application* app);
//! The music player and script host back to none; at quit.
void UninstallApplicationAI();
//! A level begins: the script host, the projectile pool on the object manager, the enemy test.
void BeginLevelAI(ObjectManager* objects);
//! Fills the level's projectile pool ahead of play.
void PreCacheLevelAI();
//! Once per level frame, after every update: the AI turn queue counts down and rotates.
void UpdateLevelAI(zad::s32 dtMs);
//! Before the level's objects go: the hook calls and the projectile pool.
void EndLevelAI();
//! After the level's objects went: no AI is left in the turn queue.
void ClearLevelAITurns();
//! The level's projectile pool; null outside a level.
ProjectileManager* GetLevelProjectiles();
