#pragma once
// The character's AI as characters use it: the entry of every character event (handed on to
// the state machine), the target and its last value, the sticky-target and channelling flags
// with the aim point, the master, the speed factor, the faction tests and the requests that
// start attacks, skills and spells. The behaviours themselves (what a monster or a follower
// decides each frame) are installed by name and run in Update; until they exist every
// behaviour is the default one, which decides nothing by itself.
#include "AIExternScriptCallQueue.h"
#include "AIUpdateQueue.h"
#include "CharAIRanges.h"
#include "Point3D.h"
#include "zadTypes.h"

class Character;
class GameObject;

class CharAI
{
public:
	//! Behaviours installed by name.
	enum Behaviour
	{
		AIS_NONE = -1,
		AIS_DEFAULT = 0,
		AIS_PLAYER,
		AIS_FOLLOWER,
		AIS_FAERY,
		AIS_MONSTER,
		AIS_DUMMY,
		AIS_SWORD_GUARDIAN,
		AIS_TRAP
	};

	CharAI();
	virtual ~CharAI() {}

	void SetCharacter(Character* character) { m_aiOwner = character; }
	//! Every character event: delivered to the behaviour, then to the state machine.
	virtual void RaiseAIEvent(int event, void* data);
	void Update() {}

	//! Installs the behaviour of "__<kind>__..." and returns the character kind (0 to 8).
	int SetScriptByName(const char* name);
	void SetScriptDefault() { m_behaviour = AIS_DEFAULT; }
	void SetScriptPlayer() { m_behaviour = AIS_PLAYER; }
	Behaviour GetBehaviour() const { return m_behaviour; }
	void SetExternalScript(const char* /*name*/, bool /*bind*/) {}
	void SetSkillsAndSpells() {}

	//! Sets the target; a change clears the combo counter. The AI adds its own bookkeeping.
	virtual void AI_SetTarget(GameObject* target);
	GameObject* AI_GetTarget() const { return m_target; }
	GameObject* AI_GetLastTarget() const { return m_lastTarget; }
	void AI_SyncLastTarget() { m_lastTarget = m_target; }
	void _ClearNonStickyTarget();
	void AI_SetChanneling(bool on) { m_channeling = on; }
	void AI_SetMaster(GameObject* master) { m_master = master; }
	GameObject* AI_GetMaster() const { return m_master; }
	bool AI_IsEnemy(GameObject* other) const;
	bool AI_IsNeutral(GameObject* other) const;
	//! A character (null: the target) whose faction this character's faction likes.
	bool AI_IsFriend(GameObject* other) const;
	//! The target or master when it is a character, else null.
	Character* AI_GetTargetAsCharacter() const;
	Character* AI_GetMasterAsCharacter() const;
	bool AI_IsTargetACharacter() const { return AI_GetTargetAsCharacter() != nullptr; }
	bool AI_IsMasterACharacter() const { return AI_GetMasterAsCharacter() != nullptr; }
	//! The target (null: the AI's own) is an enemy within melee reach.
	virtual bool AI_CanAttack(GameObject* target) const;
	bool AI_IsInterruptable() const { return m_interruptable; }
	void AI_DoMeleeAttack(GameObject* target);
	void AI_BeginSkill(int slot);
	void AI_EndSkill(int /*slot*/) {}
	void AI_BeginSpell();
	void AI_EndSpell() {}
	float AI_GetSpeedFactor() const { return m_speedFactor; }

	// ---- perception: the AI row's radii; no object is the current target, none at all is
	// never seen or reached ----
	AIRadii AI_GetRadii() const;
	bool AI_IsInSight(GameObject* object) const;
	//! Within the ranged band of the row (at least the minimum, below the maximum).
	bool AI_IsInRange(GameObject* object) const;
	//! A character by the two body radii, another object by the interaction range.
	bool AI_IsInMeleeRange(GameObject* object) const;
	//! The object (by half its width) is within the interaction range of the row.
	bool AI_IsInInteractionRange(GameObject* object) const;
	//! The object's squared distance is below the given squared distance.
	bool AI_IsCloserThan(float distanceSQ, GameObject* object) const;

	//! Empties the aggro tables of every character the object manager knows, telling no one:
	//! a level being torn down keeps no hatred between objects that are about to go.
	static void ClearAllAggro();

	// ---- the turn queue of every AI (one turn per 180 ms) and the queue of hook scripts ----
	static zad::s32 s_updateTimer;
	static AIUpdateQueue s_updateQueue;
	static AIExternScriptCallQueue s_externScriptCallQueue;
	//! Once per frame, after every character has updated.
	static void IncUpdateQueue(zad::s32 dtMs) { s_updateQueue.IncUpdateQueue(dtMs); }
	static bool IsMyTurn(const IAITurnMember* ai) { return s_updateQueue.IsMyTurn(ai); }
	//! The character whose hook script runs; null when none.
	static Character* GetRunningExternalScriptCharacter() { return s_externScriptCallQueue.GetRunningCharacter(); }

	// ---- the level-script commands of a running hook (no effect without the AI) ----
	virtual void AICmd_EnableTimer(bool /*on*/) {}
	virtual void AICmd_ResetTimer() {}
	//! Binds the character's hooks to another hook set, keeping their state.
	virtual void AICmd_ChangeScript(const char* /*hookSet*/) {}
	//! Hit points := the percentage of the total; the HP hooks are armed again.
	virtual void AICmd_SetHP(zad::s32 /*percent*/) {}
	//! Uses the skill entry (-1: none), on the target when one is given.
	virtual void AICmd_DoSkill(zad::s32 /*skill*/, GameObject* /*target*/) {}

	GameObject* m_target;
	GameObject* m_lastTarget;
	bool m_stickyTarget;
	bool m_channeling;
	Point3D<float> m_aimPoint;
	bool m_aimPointValid;
	GameObject* m_master;
	bool m_forgetMaster;
	float m_speedFactor;
	//! Whether the running attack may be interrupted; the steps of an attack decide.
	bool m_interruptable;
	Behaviour m_behaviour;

protected:
	Character* m_aiOwner;
};
