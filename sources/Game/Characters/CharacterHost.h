#pragma once
// What characters need of the layers above them: the level's scripts and cut-scenes, music and
// the sound switch, visual effects, the level camera's clips and sound effects. The application
// installs its implementation (SetCharacterHost); without one every call does nothing and every
// question answers "none", so characters run unchanged in tools and tests.
#include "Point3D.h"

class Character;
class GameObject;

class ICharacterHost
{
public:
	virtual ~ICharacterHost() {}
	//! A level script's id by name (all: every script, not only the level's own); -1 when none.
	virtual int GetScriptIdFromName(const char* name, bool all) = 0;
	virtual bool IsScriptRunning(int id) = 0;
	virtual void StartScript(int id) = 0;
	virtual bool IsCutSceneRunning() = 0;
	//! Plays a sound row as music; row -1 plays nothing.
	virtual void PlayMusic(int row, bool loop) = 0;
	//! The application's sound switch: off, no effect or music starts until a level turns it on.
	virtual void SetSoundEnabled(bool on) = 0;
	virtual void PlaySoundFX(int row) = 0;
	//! A one-shot effect row, on the object or at a place.
	virtual void PlayAnimatedFX(int effect, GameObject* object, bool attached) = 0;
	//! A one-shot effect row at a point of the level.
	virtual void PlayAnimatedFXAt(int effect, const Point3D<float>& point) = 0;
	//! A running effect held for an object (footprints) until EndAnimatedFX.
	virtual void BeginAnimatedFX(int effect, GameObject* object) = 0;
	virtual void EndAnimatedFX(int effect, GameObject* object) = 0;
	//! Every running effect bound to the object ends (its owner goes away).
	virtual void DropObjectFX(GameObject* object) = 0;
	virtual void PlayCameraAnim(const char* name, bool directional, const Point3D<float>& lookAt) = 0;
	//! The current level's player becomes this character.
	virtual void SetLevelPlayer(Character* player) = 0;
	//! The player steers with the direction pad rather than by touch.
	virtual bool IsUsingDPad() = 0;
};

ICharacterHost* GetCharacterHost();
void SetCharacterHost(ICharacterHost* host);
