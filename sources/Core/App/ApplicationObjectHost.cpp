/*
 * Implements the object layer's host as one static instance in this file, and hands it out through
 * GetApplicationObjectHost. Level queries go through the static Application::GetCurrentLevel.
 * Frame time, pause state, underlay, scene manager and world go through the bound Application and
 * answer 0, false, nothing or null while none is bound.
 */
#include "ApplicationObjectHost.h"

#include "Application.h"
#include "ApplicationLevelHost.h"
#include "Character.h"
#include "DozazeviDevice.h"
#include "Level.h"
#include "PhysicalWorld.h"

namespace
{
class ApplicationObjectHost : public IObjectHost
{
public:
	bool HasLevel() override { return Application::GetCurrentLevel() != nullptr; }

	bool IsLevelLoaded() override
	{
		const Level* level = Application::GetCurrentLevel();
		return level && level->GetState() == Level::k_loaded;
	}

	GameObject* GetPlayer() override
	{
		const Level* level = Application::GetCurrentLevel();
		return level ? level->GetPlayer() : nullptr;
	}

	CameraTarget* GetLevelCamera() override
	{
		// The camera is reported only while a level is current; passing m_app also rebinds the
		// level host to it, unless m_app is null.
		return Application::GetCurrentLevel() ? GetApplicationLevelHost(m_app)->GetCamera() : nullptr;
	}

	int GetConditionIdFromName(const char* name) override
	{
		// Without a current level, or with no name, the answer is -1, the same value
		// DoesMeetCondition treats as no condition.
		if (!Application::GetCurrentLevel() || !name)
			return -1;
		return LevelConditions::getConditionIdFromName(name);
	}

	bool DoesMeetCondition(int id) override
	{
		// Id -1 counts as no condition and is always met, even with no level loaded; any other id
		// fails while no level is current.
		if (id == -1)
			return true;
		const Level* level = Application::GetCurrentLevel();
		return level && level->doesMeetCondition(id);
	}

	zad::u32 GetDt() override { return m_app ? m_app->GetDt() : 0; }

	bool IsLevelPaused() override { return m_app && m_app->IsLevelPaused(false); }

	void AddUnderlayNode(zad::scene::ISceneNode* node) override
	{
		if (m_app)
			m_app->AddUnderlayNode(node);
	}

	void RemoveUnderlayNode(zad::scene::ISceneNode* node) override
	{
		if (m_app)
			m_app->RemoveUnderlayNode(node);
	}

	zad::scene::ISceneManager* GetSceneManager() override
	{
		return m_app && m_app->m_device ? m_app->m_device->getSceneManager() : nullptr;
	}

	IObjectWorld* GetWorld() override
	{
		return m_app && m_app->m_physicalWorld ? m_app->m_physicalWorld->getObjectWorld() : nullptr;
	}

	Application* m_app = nullptr;
};

ApplicationObjectHost s_host;
} // namespace

IObjectHost* GetApplicationObjectHost(Application* app)
{
	// Each call rebinds the single shared host, so every pointer handed out earlier now answers
	// for the latest app.
	s_host.m_app = app;
	return &s_host;
}
