#pragma once
// A character host for tests that answers "none" and does nothing: a test's host overrides only
// what it watches.
#include "CharacterHost.h"

class CharacterHostStub : public ICharacterHost
{
public:
	int GetScriptIdFromName(const char*, bool) override { return -1; }
	bool IsScriptRunning(int) override { return false; }
	void StartScript(int) override {}
	bool IsCutSceneRunning() override { return false; }
	void PlayMusic(int, bool) override {}
	void SetSoundEnabled(bool) override {}
	void PlaySoundFX(int) override {}
	void PlayAnimatedFX(int, GameObject*, bool) override {}
	void PlayAnimatedFXAt(int, const Point3D<float>&) override {}
	void BeginAnimatedFX(int, GameObject*) override {}
	void EndAnimatedFX(int, GameObject*) override {}
	void DropObjectFX(GameObject*) override {}
	void PlayCameraAnim(const char*, bool, const Point3D<float>&) override {}
	void SetLevelPlayer(Character*) override {}
	bool IsUsingDPad() override { return false; }
};
