/*
 * Passes the interactive objects' level switches and update-list calls to the bound Application.
 * Sound loads go to the SoundManager singleton when one exists. Each call does nothing when its
 * target is null. One file-local instance is rebound by GetApplicationInteractivesHost.
 */
#include "ApplicationInteractivesHost.h"

#include "Application.h"
#include "LevelInteractivesHost.h"
#include "SoundManager.h"

namespace
{
class ApplicationInteractivesHost : public LevelInteractivesHost
{
public:
	void LoadLevel(const char* fileName, int entry) override
	{
		if (m_app && fileName)
			m_app->LoadLevel(fileName, entry);
	}

	void LoadWorldMap(int location) override
	{
		if (m_app)
			m_app->LoadWorldMap(location);
	}

	bool HasSoundManager() override { return SoundManager::s_instance != nullptr; }

	void LoadSound(int row) override
	{
		if (SoundManager::s_instance)
			SoundManager::s_instance->LoadSound(row);
	}

	void RegisterForUpdate(IUpdatable* object) override
	{
		if (m_app)
			m_app->RegisterForUpdate(object);
	}

	void UnRegisterForUpdate(IUpdatable* object) override
	{
		if (m_app)
			m_app->UnRegisterForUpdate(object);
	}

	Application* m_app = nullptr;
};

ApplicationInteractivesHost s_host;
} // namespace

InteractivesHost* GetApplicationInteractivesHost(Application* app)
{
	// Passing null unbinds the host while keeping the same object in place.
	s_host.m_app = app;
	return &s_host;
}
