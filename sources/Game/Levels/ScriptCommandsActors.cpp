/*
 * Carries out the level-script commands that act on objects and characters directly. Each Execute
 * reads its command record through _data, looks its objects up by name in the ObjectManager and
 * acts on them, doing nothing when a name does not resolve. Characters are moved, stopped or
 * killed through their Controller, wrapped in an Exemption that marks the controller exempt from
 * the input block only for the rest of that call. In this file only MoveActor holds its script
 * across frames: it keeps the actor as a handle and answers IsBlocking until the actor arrives.
 * PutCharacterInIdle and MarkCharacterAsScripted hand a static function to
 * ScriptManager::Script_CharacterState_Callback, which also resolves the name "All".
 */
#include "Character.h"
#include "Controller.h"
#include "GameObject.h"
#include "Level.h"
#include "LevelHost.h"
#include "ObjectHost.h"
#include "ObjectManager.h"
#include "RenderObject.h"
#include "ScriptCommands.h"
#include "ScriptManager.h"
#include "VisualFXManager.h"

#include <strings.h>

namespace
{
// Null when no ObjectManager instance exists or the name resolves to no object.
ObjectBase* findObject(const std::string& name)
{
	ObjectManager* const objects = ObjectManager::GetInstance();
	return objects ? objects->GetObjectByName(name.c_str(), false).GetObject() : nullptr;
}

// A checked downcast: the static_cast is only taken for objects whose IsGameObject answers true.
GameObject* asGameObject(ObjectBase* object)
{
	return (object && object->IsGameObject()) ? static_cast<GameObject*>(object) : nullptr;
}

// Two checks, the OBJCAT_CHARACTER category and then a successful dynamic_cast; either one failing
// gives null.
Character* asCharacter(ObjectBase* object)
{
	return (object && object->GetCategory() == OBJCAT_CHARACTER) ? dynamic_cast<Character*>(object) : nullptr;
}

GameObject* findGameObject(const std::string& name)
{
	return asGameObject(findObject(name));
}

Character* findCharacter(const std::string& name)
{
	return asCharacter(findObject(name));
}

// Case-insensitive, so "all" and "ALL" both mean every character for the commands that use this
// test.
bool isAll(const std::string& name)
{
	return strcasecmp(name.c_str(), "All") == 0;
}

//! Raises a controller's exemption from the input block for the life of the object.
class Exemption
{
public:
	// A null character, or one without a controller, leaves m_controller null; the constructor and
	// destructor then touch nothing, and callers test operator bool before using ->.
	explicit Exemption(Character* character) : m_controller(character ? character->GetController() : nullptr)
	{
		if (m_controller)
			m_controller->m_exempt = true;
	}
	// Runs when the command's scope ends, so the exemption never outlasts the call that raised it.
	~Exemption()
	{
		if (m_controller)
			m_controller->m_exempt = false;
	}
	Controller* operator->() const { return m_controller; }
	explicit operator bool() const { return m_controller != nullptr; }

private:
	Controller* m_controller;
};

// Null when no level is loaded, and the faery commands then do nothing.
Character* levelPlayer()
{
	Level* const level = GetLevelHost().GetCurrentLevel();
	return level ? level->GetPlayer() : nullptr;
}
} // namespace

// Each PutCharacterInIdle::Execute overwrites this before any _toIdle callback reads it.
bool Script_PutCharacterInIdle::waitForAnim = false;

void Script_PlayAnimById::Execute(bool skipping)
{
	const Structs::PlayAnimById& d = _data<Structs::PlayAnimById>();
	// While skipping, no lookup is made, so no clip plays.
	GameObject* const object = skipping ? nullptr : findGameObject(d.object);
	if (object && object->GetRenderObject())
		object->GetRenderObject()->PlayBuiltinAnim(d.clip, d.loop);
}

void Script_PlayAnimByName::Execute(bool skipping)
{
	const Structs::PlayAnimByName& d = _data<Structs::PlayAnimByName>();
	GameObject* const object = skipping ? nullptr : findGameObject(d.object);
	if (object && object->GetRenderObject())
		object->GetRenderObject()->PlayBuiltinAnim(d.clip.c_str(), d.loop);
}

void Script_PlayEffect::Execute(bool skipping)
{
	if (skipping)
		return;
	const Structs::PlayEffect& d = _data<Structs::PlayEffect>();
	// The record's integer coordinates become floats, e.g. 2, 0, -1 gives the offset (2.0, 0.0,
	// -1.0).
	const Point3D<float> offset(static_cast<float>(d.x), static_cast<float>(d.y), static_cast<float>(d.z));
	// Relative to the object when it exists, in world coordinates otherwise.
	VisualFXManager::s_inst.PlayAnimatedFX(d.effectRow, offset, findGameObject(d.object));
}

void Script_LockCharacter::Execute(bool skipping)
{
	if (skipping)
		return;
	const std::string& name = _data<Structs::LockCharacter>().character;
	// "All" raises the global Controller::s_blocked instead of locking one controller; only
	// UnlockCharacter with exactly "All" lowers it.
	if (isAll(name))
	{
		Controller::s_blocked = true;
		return;
	}
	Character* const character = findCharacter(name);
	if (character && character->GetController())
		character->GetController()->m_locked = true;
}

// Runs whether or not the cutscene is skipped, unlike LockCharacter, so locks taken earlier are
// still released during a skip.
void Script_UnlockCharacter::Execute(bool)
{
	const std::string& name = _data<Structs::UnlockCharacter>().character;
	// Only here is "All" told apart by letter case: "ALL" names an object.
	if (name == "All")
	{
		Controller::s_blocked = false;
		return;
	}
	Character* const character = findCharacter(name);
	if (character && character->GetController())
		character->GetController()->m_locked = false;
}

// Acts on the current level's player, not on a named character.
void Script_SetFaeryState::Execute(bool)
{
	const Structs::SetFaeryState& d = _data<Structs::SetFaeryState>();
	if (Character* const player = levelPlayer())
		player->SetFaeryState(d.slot, d.state);
}

void Script_IncFaeryLevel::Execute(bool)
{
	if (Character* const player = levelPlayer())
		player->IncFaeryLevel(_data<Structs::IncFaeryLevel>().slot);
}

void Script_PutCharacterInLimbus::Execute(bool)
{
	const Structs::PutCharacterInLimbus& d = _data<Structs::PutCharacterInLimbus>();
	if (Character* const character = findCharacter(d.character))
		character->SM_SetLimbusState(d.flag);
}

void Script_SpawnCharacter::Execute(bool)
{
	if (Character* const character = findCharacter(_data<Structs::SpawnCharacter>().character))
		character->SM_SetSpawnState();
}

// Non-characters fail asCharacter, and dead characters or those in limbus are left alone, so an
// "All" pass touches only live, present characters.
void Script_PutCharacterInIdle::_toIdle(ObjectBase* object)
{
	Character* const character = asCharacter(object);
	if (character && !character->IsDead() && !character->SM_IsInLimbus())
		character->SM_SetIdleState(waitForAnim, nullptr);
}

void Script_PutCharacterInIdle::Execute(bool skipping)
{
	// Set before the callback runs: with skipping true, the idle state is entered without waiting
	// for the animation.
	waitForAnim = !skipping;
	const std::string& name = _data<Structs::PutCharacterInIdle>().character;
	// A plain function pointer carries no state, so the skip choice reaches _toIdle only through
	// the static waitForAnim.
	ScriptManager::Script_CharacterState_Callback(name.c_str(), &Script_PutCharacterInIdle::_toIdle);
}

void Script_MarkCharacterAsScripted::Set(ObjectBase* object)
{
	if (Character* const character = asCharacter(object))
		character->m_scripted = true;
}

void Script_MarkCharacterAsScripted::Unset(ObjectBase* object)
{
	if (Character* const character = asCharacter(object))
		character->m_scripted = false;
}

void Script_MarkCharacterAsScripted::Execute(bool)
{
	const Structs::MarkCharacterAsScripted& d = _data<Structs::MarkCharacterAsScripted>();
	// Set or Unset is picked by the record's flag; the callback handles "All" by visiting the
	// update list.
	ScriptManager::Script_CharacterState_Callback(d.character.c_str(), d.scripted ? &Set : &Unset);
}

void Script_StopActor::Execute(bool)
{
	const std::string& name = _data<Structs::StopActor>().actor;
	if (!isAll(name))
	{
		Exemption controller(findCharacter(name));
		if (controller)
			controller->Stop();
		return;
	}
	ObjectManager* const objects = ObjectManager::GetInstance();
	if (!objects)
		return;
	// A copy of the ids: stopping may change the registered objects.
	std::vector<int> ids;
	for (const auto& entry : objects->GetEntries())
		ids.push_back(entry.first);
	for (int id : ids)
	{
		// Resolve may give null or a non-character for an id; asCharacter and the exemption's bool
		// test filter both out.
		Exemption controller(asCharacter(objects->Resolve(id)));
		if (controller)
			controller->Stop();
	}
}

// Every early failure clears m_wait, so IsBlocking releases at once. While skipping, the actor is
// warped; otherwise a path is planned (30 is passed to the planner unchanged) and only a found
// path makes the controller walk.
void Script_MoveActor::Execute(bool skipping)
{
	const Structs::MoveActor& d = _data<Structs::MoveActor>();
	Character* const actor = findCharacter(d.actor);
	GameObject* const destination = findGameObject(d.destination);
	// Reset on every Execute, so a handle from an earlier run is never followed.
	m_actor = actor ? ObjectHandle(actor) : ObjectHandle();
	m_wait = d.wait;
	// Recorded before anything changes, so IsBlocking knows to make the actor static again on
	// arrival.
	m_hadStaticBody = actor && actor->IsStatic();
	if (!actor || !destination)
	{
		m_wait = false;
		return;
	}
	// Collisions are disabled before the controller and skip tests, so even a skipped or failed
	// move leaves them off.
	if (d.disableCollisions)
		actor->DisableCollisions();
	Exemption controller(actor);
	if (!controller)
	{
		m_wait = false;
		return;
	}
	if (skipping)
	{
		controller->WarpTo(destination->GetPosition());
		return;
	}
	if (m_hadStaticBody)
	{
		// Without waiting a static actor stays where it is.
		if (!m_wait)
			return;
		// A walking static actor loses its physical object and static flag; IsBlocking sets
		// m_static again and calls Revive on arrival.
		actor->SetPhysicalObject(nullptr);
		actor->m_static = false;
	}
	IObjectHost* const objectHost = GetObjectHost();
	IObjectWorld* const world = objectHost ? objectHost->GetWorld() : nullptr;
	IWorldPath* path = nullptr;
	// The planned path only proves the destination is reachable: it is dropped at once, and MoveTo
	// does the walking.
	if (world && world->planPath(path, actor->GetPosition(), destination->GetPosition(), 30))
	{
		world->dropPath(path);
		controller->MoveTo(destination);
		return;
	}
	// No world or no path: the actor is warped and the script is not held.
	m_wait = false;
	controller->WarpTo(destination->GetPosition());
}

// Holds while the actor still resolves and has not reached its destination. On arrival it stops
// the actor, restores a static actor's state, and releases; an actor that vanished releases at
// once.
bool Script_MoveActor::IsBlocking() const
{
	Character* const actor = m_wait ? asCharacter(m_actor.GetObject()) : nullptr;
	if (!actor)
		return false;
	if (!actor->IsAtRequestedDestination())
		return true;
	actor->Stop();
	if (m_hadStaticBody)
	{
		actor->m_static = true;
		actor->Revive(nullptr);
	}
	return false;
}

void Script_LookActor::Execute(bool)
{
	const Structs::LookActor& d = _data<Structs::LookActor>();
	GameObject* const target = findGameObject(d.target);
	Character* const actor = findCharacter(d.actor);
	if (!target || !actor)
		return;
	Exemption controller(actor);
	if (controller)
		controller->LookAt(target);
}

void Script_ShowActor::Execute(bool)
{
	if (GameObject* const object = findGameObject(_data<Structs::ShowActor>().object))
	{
		// Zoning is switched before visibility; HideActor does the same pair in reverse.
		object->EnableZoning();
		object->SetVisible(true);
	}
}

void Script_HideActor::Execute(bool)
{
	if (GameObject* const object = findGameObject(_data<Structs::HideActor>().object))
	{
		object->DisableZoning();
		object->SetVisible(false);
	}
}

void Script_KillActor::Execute(bool)
{
	Exemption controller(findCharacter(_data<Structs::KillActor>().actor));
	if (controller)
		controller->Kill();
}

void Script_SetActorPosition::Execute(bool)
{
	const Structs::SetActorPosition& d = _data<Structs::SetActorPosition>();
	GameObject* const actor = findGameObject(d.actor);
	GameObject* const destination = findGameObject(d.destination);
	if (!actor || !destination)
		return;
	// A character is first set idle without waiting for its animation; any other game object is
	// only moved.
	if (Character* const character = asCharacter(actor))
		character->SM_SetIdleState(false, nullptr);
	actor->SetPosition(destination->GetPosition());
}
