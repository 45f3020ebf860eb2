#pragma once
// Level objects that place characters: the spawn point is an entry point of the level (the
// player is placed on the one whose id the level was entered with, and it may start a level
// script when it places something); the spawn spot is one place of a spawn group, used by the
// spawn-group manager.
#include "GameObject.h"
#include "zadTypes.h"

#include <string>

class ObjectManager;

class SpawnPoint : public GameObject
{
public:
	SpawnPoint();
	void DeclareProperties() override;
	void InitPost() override;
	bool IsUpdatable() const override { return false; }
	bool IsAnimated() const override { return false; }
	bool IsInteractable() const override { return false; }
	bool IsZonable() const override { return false; }

	//! Puts the object at the point, turned as the point, and starts the point's script.
	void PlaceObject(GameObject* object);

	//! Places the player on the first spawn point, in id order, of the entry point whose
	//! condition is met, and records that position as the player's level entry position.
	//! False when no such point exists (nothing is placed or recorded).
	static bool PlacePlayerAtEntry(ObjectManager& objects, GameObject* player, int entryPoint);
	//! The recorded level entry position of the player; false when none is recorded for it.
	static bool GetPlayerEntryPosition(const GameObject* player, Point3D<float>& out);
	static void SetPlayerEntryPosition(const GameObject* player, const Point3D<float>& position);
	static void ClearPlayerEntryPosition();

	zad::s32 m_entryPointId;
	std::string m_script;
	zad::s32 m_scriptId;
};

class SpawnSpot : public GameObject
{
public:
	SpawnSpot() {}
	~SpawnSpot() override;
	SpawnSpot(const SpawnSpot&) = delete;
	SpawnSpot& operator=(const SpawnSpot&) = delete;

	void DeclareProperties() override;
	bool IsUpdatable() const override { return false; }
	//! Registers the spot with its spawn group when its condition is met.
	void InitFinal() override;
	bool IsAnimated() const override { return false; }
	bool IsInteractable() const override { return false; }
	bool IsZonable() const override { return true; }

	void PlaceObject(GameObject* object);
	const std::string& GetGroup() const { return m_group; }

	std::string m_group;
};
