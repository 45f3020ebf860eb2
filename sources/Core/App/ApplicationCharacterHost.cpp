/*
 * Gives characters one host that forwards to the script manager, the visual-effects manager, the
 * level camera, the current level and the application. A single static instance is handed out, and
 * each GetApplicationCharacterHost call rebinds it to the given application. While it is unbound,
 * the music, sound and direction-pad calls do nothing. Effects begun on an object are recorded, so
 * that DropObjectFX can end them all when the object goes.
 */
#include "ApplicationCharacterHost.h"

#include "Application.h"
#include "ApplicationLevelHost.h"
#include "Character.h"
#include "GameCamera.h"
#include "Level.h"
#include "ScriptManager.h"
#include "VisualFXManager.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
class ApplicationCharacterHost : public ICharacterHost
{
public:
	int GetScriptIdFromName(const char* name, bool all) override
	{
		return name ? ScriptManager::s_inst.GetIDFromName(name, all) : -1;
	}

	bool IsScriptRunning(int id) override { return ScriptManager::s_inst.IsScriptRunning(id); }

	void StartScript(int id) override
	{
		// An id of -1, which a null name yields, starts nothing.
		if (id != -1)
			ScriptManager::s_inst.StartScript(id);
	}

	bool IsCutSceneRunning() override { return ScriptManager::s_inst.IsCutSceneRunning(); }

	void PlayMusic(int row, bool loop) override
	{
		if (m_app)
			m_app->PlayMusic(row, loop, false);
	}

	void SetSoundEnabled(bool on) override
	{
		if (m_app)
			m_app->m_soundAllowed = on;
	}

	void PlaySoundFX(int row) override
	{
		if (m_app)
			m_app->PlaySoundFX(row, false);
	}

	void PlayAnimatedFX(int effect, GameObject* object, bool attached) override
	{
		if (!object)
			return;
		if (attached)
			VisualFXManager::s_inst.PlayAnimatedFX(effect, object);
		else
			VisualFXManager::s_inst.PlayAnimatedFX(effect, object->GetPosition(), nullptr);
	}

	void PlayAnimatedFXAt(int effect, const Point3D<float>& point) override
	{
		VisualFXManager::s_inst.PlayAnimatedFX(effect, point, nullptr);
	}

	void BeginAnimatedFX(int effect, GameObject* object) override
	{
		if (!object)
			return;
		const std::pair<GameObject*, int> entry(object, effect);
		// A pair that is already recorded is not stored twice, yet the effect manager is still
		// told to begin the effect on each call.
		if (std::find(m_running.begin(), m_running.end(), entry) == m_running.end())
			m_running.push_back(entry);
		VisualFXManager::s_inst.BeginAnimatedFX(effect, object);
	}

	void EndAnimatedFX(int effect, GameObject* object) override
	{
		const std::pair<GameObject*, int> entry(object, effect);
		// Every matching pair is erased, and the end is forwarded even when no begin was recorded.
		m_running.erase(std::remove(m_running.begin(), m_running.end(), entry), m_running.end());
		VisualFXManager::s_inst.EndAnimatedFX(effect, object);
	}

	void DropObjectFX(GameObject* object) override
	{
		// Every effect the object began ends with it, so none is left bound to a dead owner.
		std::vector<std::pair<GameObject*, int>> ending;
		// The matches are copied out first because EndAnimatedFX erases from m_running, and
		// erasing during this loop would break its iteration.
		for (const std::pair<GameObject*, int>& entry : m_running)
			if (entry.first == object)
				ending.push_back(entry);
		for (const std::pair<GameObject*, int>& entry : ending)
			EndAnimatedFX(entry.second, entry.first);
	}

	void PlayCameraAnim(const char* name, bool directional, const Point3D<float>& lookAt) override
	{
		CameraTarget* camera = GetApplicationLevelHost(nullptr)->GetCamera();
		if (camera && name)
			camera->PlayAnim(name, directional, lookAt);
	}

	void SetLevelPlayer(Character* player) override
	{
		// Outside a level the player is not set.
		if (Level* level = Application::GetCurrentLevel())
			level->SetPlayer(player);
	}

	bool IsUsingDPad() override { return m_app && m_app->IsUsingDPad(); }

	Application* m_app = nullptr;

private:
	//! The effects begun and not yet ended, by object.
	std::vector<std::pair<GameObject*, int>> m_running;
};

ApplicationCharacterHost s_host;
} // namespace

ICharacterHost* GetApplicationCharacterHost(Application* app)
{
	// A later call with another application rebinds the host for every holder of this pointer.
	s_host.m_app = app;
	return &s_host;
}
