#include "ApplicationAI.h"

#include "AIBehaviourRules.h"
#include "AIBrain.h"
#include "AICharacter.h"
#include "AIHooks.h"
#include "AISPlayer.h"
#include "AIShapeScripts.h"
#include "Application.h"
#include "ApplicationLevelHost.h"
#include "Character.h"
#include "CharacterHost.h"
#include "Projectile.h"
#include "ProjectileManager.h"
#include "ScriptManager.h"

#include <memory>

namespace
{
//! The hook scripts are the current level's own scripts of the script manager.
class ScriptManagerAIHost : public IAIScriptHost
{
public:
	zad::s32 GetIDFromName(const char* name) override
	{
		return name ? ScriptManager::s_inst.GetIDFromName(name, false) : -1;
	}
	bool IsScriptRunning(zad::s32 id) override { return ScriptManager::s_inst.IsScriptRunning(id); }
	void StartScript(zad::s32 id) override { ScriptManager::s_inst.StartScript(id); }
};

//! The combat music plays as the application's music and beat; when it ends the level's own
//! music comes back (silence when the level has none) and the beat stops.
class ApplicationCombatMusic : public AICombatMusic::IPlayer
{
public:
	void PlayCombatMusic(zad::s32 music, zad::s32 beat) override
	{
		if (!m_app)
			return;
		m_app->PlayMusic(music, true, false);
		m_app->PlayBeat(beat, true, true);
	}
	void StopCombatMusic() override
	{
		if (!m_app)
			return;
		// A level without music of its own goes quiet rather than keep the combat music.
		m_app->PlayMusic(GetApplicationLevelHost(nullptr)->GetLevelMusicRow(), true, true);
		m_app->StopBeat();
	}
	Application* m_app = nullptr;
};

//! A character shooter's projectile hits only the shooter's enemies by faction.
bool isProjectileEnemy(GameObject* shooter, GameObject* other)
{
	const Character* character = dynamic_cast<Character*>(shooter);
	return character && character->AI_IsEnemy(other);
}

//! A projectile's impact effect plays on what it hit, or at the contact point.
void playProjectileHit(zad::s32 effect, GameObject* on, const Point3D<float>& at)
{
	ICharacterHost* host = GetCharacterHost();
	if (!host)
		return;
	if (on)
		host->PlayAnimatedFX(effect, on, true);
	else
		host->PlayAnimatedFXAt(effect, at);
}

ScriptManagerAIHost s_scriptHost;
ApplicationCombatMusic s_music;
std::unique_ptr<ProjectileManager> s_projectiles;
} // namespace

void InstallApplicationAI(Application* app)
{
	AICharacter::RegisterFactory();
	ProjectileManager::RegisterFactory();
	s_music.m_app = app;
	AISPlayer::s_musicPlayer = &s_music;
}

void UninstallApplicationAI()
{
	EndLevelAI();
	AISPlayer::s_musicPlayer = nullptr;
	AIBrain::s_scriptHost = nullptr;
	Projectile::SetEnemyTest(nullptr);
	Projectile::SetHitEffect(nullptr);
	s_music.m_app = nullptr;
}

void BeginLevelAI(ObjectManager* objects)
{
	AIBrain::s_scriptHost = &s_scriptHost;
	Projectile::SetEnemyTest(&isProjectileEnemy);
	Projectile::SetHitEffect(&playProjectileHit);
	if (s_projectiles)
		s_projectiles->Flush();
	s_projectiles.reset(objects ? new ProjectileManager(objects) : nullptr);
	CharAISkillScript::s_projectiles = s_projectiles.get();
}

void PreCacheLevelAI()
{
	if (s_projectiles)
		s_projectiles->PreCache();
}

void UpdateLevelAI(zad::s32 dtMs)
{
	CharAI::IncUpdateQueue(dtMs);
}

void EndLevelAI()
{
	AIBrain::OnLevelTeardown();
	CharAISkillScript::s_projectiles = nullptr;
	if (s_projectiles)
	{
		s_projectiles->Flush();
		s_projectiles.reset();
	}
}

void ClearLevelAITurns()
{
	CharAI::s_updateQueue.Clear();
}

ProjectileManager* GetLevelProjectiles()
{
	return s_projectiles.get();
}
