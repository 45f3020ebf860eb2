#pragma once
// Triggers: zones through which a level reacts to the player. A trigger object is a usable
// thing (a lever, a shrine) that runs a level script once when used; a trigger zone runs a
// script when the player walks into it, under its activation count and re-activation delay;
// a level exit sends the player to another level or to the world map, and grants the trophies
// for leaving far from the entrance.
#include "Zone.h"
#include "zadTypes.h"

#include <string>

class Trigger : public Zone
{
public:
	Trigger();
	void DeclareProperties() override;
	//! Counts the delay down; the game object's update does not run.
	void Update() override;
	bool IsZonable() const override { return true; }

	void Activate();
	bool CanActivate() const;
	bool IsBeingActivated() const { return IsPlayerTouching(); }

	zad::s32 m_activations;
	zad::s32 m_triggerCount;
	zad::s32 m_triggerDelay;
	zad::s32 m_delayLeft;
};

class TriggerObject : public Trigger
{
public:
	TriggerObject();
	void DeclareProperties() override;
	void InitPost() override;
	void Update() override;
	bool IsUpdatable() const override { return true; }
	void InitFinal() override;
	bool IsAnimated() const override { return true; }
	//! A trigger object can be used once.
	bool IsInteractable() const override { return m_activations == 0; }
	int GetInteractionType() const override;
	void Interact(GameObject* other) override;
	bool IsZonable() const override { return true; }

	std::string m_data;
	zad::s32 m_dataRow;
	std::string m_script;
	zad::s32 m_scriptId;
};

class TriggerZone : public Trigger
{
public:
	TriggerZone();
	void DeclareProperties() override;
	void InitPost() override;
	void Update() override;
	void Draw() const override {}

	zad::s32 m_scope;
	zad::s32 m_triggerType;
	zad::s32 m_cineId;
	std::string m_script;
	zad::s32 m_scriptId;
};

class TriggerZoneExitLevel : public TriggerZone
{
public:
	//! Leaving beyond this distance (strictly) from the level entry grants a trophy.
	static constexpr float k_trophyDistance = 1000.0f;

	TriggerZoneExitLevel();
	void DeclareProperties() override;
	void InitPost() override;
	void Update() override;

	//! The trophy for leaving this level far from its entry, from the player's combat marks;
	//! -1 when none (a level not on the list, or marks that earn nothing).
	static int TrophyFor(const std::string& levelFile, bool killed, bool meleeDamage, bool spellDamage);

	zad::s32 m_levelId;
	std::string m_levelName;
	//! The level loaded by the exit: the level name as set up, of any length.
	std::string m_levelFile;
	zad::s32 m_entryPointId;
	zad::s32 m_mapLocation;
	zad::s32 m_question;
};
