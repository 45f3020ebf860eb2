/*
 * Declares the abstract base that every behaviour script implements. A script is bound to one
 * character and its controller through SetCharacter. It then receives lifecycle, perception,
 * aggro, target and master range changes, timers, status expiries, attacks, interaction and
 * collision events as pure virtual calls. Both pointers start null, so a handler called before
 * SetCharacter has no character to act on.
 */
#pragma once
// The behaviour-script interface: 37 event handlers in slot order. The AI forwards each of its
// handlers to the bound script; AISDefault (its own header) implements them all and the
// other behaviours derive from it.
#include "zadTypes.h"

class Character;
class Controller;
class GameObject;

class CharAIScript
{
public:
	CharAIScript() : m_character(nullptr), m_controller(nullptr) {}
	virtual ~CharAIScript() {}
	// Copying is deleted, so a bound script cannot be duplicated with the same character and
	// controller pointers.
	CharAIScript(const CharAIScript&) = delete;
	CharAIScript& operator=(const CharAIScript&) = delete;

	// The pointers are only stored: nothing here deletes them, and the destructor is empty.
	// Calling it again rebinds the script.
	void SetCharacter(Character* character, Controller* controller)
	{
		m_character = character;
		m_controller = controller;
	}

	virtual void OnInit() = 0;
	virtual void OnTerminate() = 0;
	virtual void OnUpdate() = 0;
	virtual void OnMsg(int message, const void* data) = 0;
	virtual void OnDied(GameObject* killer) = 0;
	virtual void OnRevived(GameObject* reviver) = 0;
	virtual void OnFriendSpotted(Character* other) = 0;
	virtual void OnNeutralSpotted(Character* other) = 0;
	virtual void OnEnemySpotted(Character* other) = 0;
	virtual void OnAggro(Character* other) = 0;
	virtual void OnDeAggro(Character* other) = 0;
	virtual void OnTargetDied() = 0;
	virtual void OnTargetRevived() = 0;
	virtual void OnTargetOutOfSight() = 0;
	virtual void OnTargetInSight() = 0;
	virtual void OnTargetOutOfRange() = 0;
	virtual void OnTargetInRangedRange() = 0;
	virtual void OnTargetInMeleeRange() = 0;
	virtual void OnMasterDied() = 0;
	virtual void OnMasterRevived() = 0;
	virtual void OnMasterOutOfSight() = 0;
	virtual void OnMasterInSight() = 0;
	virtual void OnMasterOutOfRange() = 0;
	virtual void OnMasterInRangedRange() = 0;
	virtual void OnMasterInMeleeRange() = 0;
	virtual void OnTimer(void* data) = 0;
	virtual void OnStunExpired() = 0;
	virtual void OnFearExpired() = 0;
	virtual void OnAttackDelayExpired() = 0;
	virtual void OnPreAttack(int attack) = 0;
	virtual void OnAttack(int attack, int hit, bool offHand) = 0;
	//! True allows the interaction.
	virtual bool OnPreInteract() = 0;
	virtual void OnInteract() = 0;
	virtual void OnCollisionBegin(GameObject* other, bool first) = 0;
	virtual void OnCollisionPersist(GameObject* other, bool first) = 0;
	virtual void OnCollisionEnd(GameObject* other, bool first) = 0;
	virtual void OnCollisionResult(GameObject* other, bool first) = 0;

protected:
	// Protected so that derived behaviours use them directly. They are null until SetCharacter
	// runs.
	Character* m_character;
	Controller* m_controller;
};
