// The creation table: 29 rows of game type, factory and category, tried in order. Rows of
// classes built in the layers above (characters, world interactives, items, projectiles)
// receive their factories from those layers (ObjectManager::SetFactory).
#include "Billboard.h"
#include "Decor.h"
#include "GameObject.h"
#include "Light.h"
#include "ObjectManager.h"
#include "SoundEmitter.h"

namespace
{
//! The factories of the five static kinds build their objects static.
template <class T>
ObjectBase* newStatic()
{
	T* object = new T();
	object->m_static = true;
	return object;
}
} // namespace

ObjectManager::CreationRow ObjectManager::objectCreationMap[ObjectManager::k_creationRows] = {
	{"Decor", &newStatic<Decor>, OBJCAT_OTHER},
	{"AnimatedDecor", &newStatic<AnimatedDecor>, OBJCAT_OTHER},
	{"Dummy", &newStatic<Dummy>, OBJCAT_OTHER},
	{"Floor", &newStatic<Floor>, OBJCAT_OTHER},
	{"LightPoint", &GetNewInstance<LightPoint>, OBJCAT_OTHER},
	{"ColBox", &newStatic<ColBox>, OBJCAT_OTHER},
	{"Billboard", &GetNewInstance<Billboard>, OBJCAT_OTHER},
	{"Character", nullptr, OBJCAT_CHARACTER},
	{"Player", nullptr, OBJCAT_CHARACTER},
	{"RoomZone", nullptr, OBJCAT_OTHER},
	{"TriggerObject", nullptr, OBJCAT_OTHER},
	{"TriggerZone", nullptr, OBJCAT_OTHER},
	{"TriggerZoneExitLevel", nullptr, OBJCAT_OTHER},
	{"TriggerTrap", nullptr, OBJCAT_TRIGGER_TRAP},
	{"TimerTrap", nullptr, OBJCAT_TRIGGER_TRAP},
	{"Door", nullptr, OBJCAT_DOOR},
	{"SpawnPoint", nullptr, OBJCAT_SPAWN_POINT},
	{"SpawnSpot", nullptr, OBJCAT_OTHER},
	{"OpenableContainer", nullptr, OBJCAT_OPENABLE_CONTAINER},
	{"DestructibleContainer", nullptr, OBJCAT_DESTRUCTIBLE_CONTAINER},
	{"Item", nullptr, OBJCAT_ITEM},
	{"Projectile", nullptr, OBJCAT_PROJECTILE},
	{"QuestLauncher", nullptr, OBJCAT_QUEST_LAUNCHER},
	{"QuestHelper_Dummy", nullptr, OBJCAT_OTHER},
	{"QuestHelper_DestroyInteractiveObject", nullptr, OBJCAT_OTHER},
	{"QuestHelper_KillEnemy", nullptr, OBJCAT_OTHER},
	{"QuestHelper_KillAllEnemies", nullptr, OBJCAT_OTHER},
	{"QuestHelper_GoToActor", nullptr, OBJCAT_OTHER},
	{"SoundEmitter", &GetNewInstance<SoundEmitter>, OBJCAT_OTHER},
};
