/*
 * Registers each interactive game type name with its factory in the object manager, from one
 * static table.
 */
#include "Interactives.h"

#include "Container.h"
#include "Door.h"
#include "ObjectManager.h"
#include "QuestObjects.h"
#include "SpawnPoint.h"
#include "Trap.h"
#include "Trigger.h"
#include "QuestHelper.h"

bool Interactives::InstallFactories()
{
	struct Row
	{
		const char* gameType;
		ObjectManager::Factory factory;
	};
	static const Row k_rows[] = {
		{"TriggerObject", &GetNewInstance<TriggerObject>},
		{"TriggerZone", &GetNewInstance<TriggerZone>},
		{"TriggerZoneExitLevel", &GetNewInstance<TriggerZoneExitLevel>},
		{"TriggerTrap", &GetNewInstance<TriggerTrap>},
		{"TimerTrap", &GetNewInstance<TimerTrap>},
		{"Door", &GetNewInstance<Door>},
		{"SpawnPoint", &GetNewInstance<SpawnPoint>},
		{"SpawnSpot", &GetNewInstance<SpawnSpot>},
		{"OpenableContainer", &GetNewInstance<OpenableContainer>},
		{"DestructibleContainer", &GetNewInstance<DestructibleContainer>},
		{"QuestLauncher", &GetNewInstance<QuestLauncher>},
		{"QuestHelper_Dummy", &GetNewInstance<QuestHelper>},
		{"QuestHelper_DestroyInteractiveObject", &GetNewInstance<QuestHelper_DestroyInteractiveObject>},
		{"QuestHelper_KillEnemy", &GetNewInstance<QuestHelper_KillEnemy>},
		{"QuestHelper_KillAllEnemies", &GetNewInstance<QuestHelper_KillAllEnemies>},
		{"QuestHelper_GoToActor", &GetNewInstance<QuestHelper_GoToActor>},
	};
	bool all = true;
	for (const Row& row : k_rows)
		all = ObjectManager::SetFactory(row.gameType, row.factory) && all;
	return all;
}
