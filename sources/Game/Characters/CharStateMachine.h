#pragma once
// The action state machine of a character: 15 states (limbus, spawn, despawn, idle, move,
// attack, skill, cast, scared, stunned, knocked back, hit, dead, interact, play animation),
// each with its table of accepted events and guarded transitions, a few status bits (attack
// delay, stunned, scared) and the values the states share. Requests 50001 to 50012 and AI
// events move it; the states themselves are shared, data-free objects (CharStates.h).
#include "Point3D.h"
#include "zadTypes.h"

#include <map>

class Character;
class CharState;
class CharStateMachine;

class CharStateMachine
{
public:
	enum StateId
	{
		CS_LIMBUS = 0,
		CS_SPAWN,
		CS_DESPAWN,
		CS_IDLE,
		CS_MOVE,
		CS_ATTACK,
		CS_SKILL,
		CS_CAST,
		CS_SCARED,
		CS_STUNNED,
		CS_KNOCKED_BACK,
		CS_INJURED,
		CS_DEAD,
		CS_INTERACT,
		CS_ANIM,
		CS_COUNT
	};
	enum Request
	{
		SE_MOVE = 50001,
		SE_IDLE = 50002,
		SE_INTERACT = 50003,
		SE_ATTACK = 50004,
		SE_SKILL = 50005,
		SE_CAST = 50006,
		SE_DIE = 50007,
		SE_HIT = 50009,
		SE_KNOCK_BACK = 50010,
		SE_STUN = 50011,
		SE_SCARE = 50012
	};
	// Status bits.
	static constexpr int k_attackDelay = 0x1;
	static constexpr int k_stunned = 0x2;
	static constexpr int k_scared = 0x4;

	//! A guard: a member of the character that may refuse a transition or rewrite its target.
	typedef bool (Character::*Guard)(int event, void* data, int current, int& target);
	struct Transition
	{
		Guard guard = nullptr;
		int target = -1;
	};
	struct StateEntry
	{
		int id;
		CharState* state;
		std::map<int, Transition> events;
	};

	CharStateMachine();
	virtual ~CharStateMachine() { Flush(); }

	void SetCharacter(Character* character) { m_smOwner = character; }
	void RegisterState(int id);
	void SM_RegisterEvent(int state, int event, int target, Guard guard = nullptr);
	void Flush();

	void RaiseStateEvent(int event, void* data);
	//! Once per frame: re-requests a running stun or fear, then the state's update.
	void Update();

	int SM_GetState() const { return m_current ? m_current->id : -1; }
	bool SM_IsInLimbus() const { return SM_GetState() == CS_LIMBUS; }
	bool SM_IsSpawning() const { return SM_GetState() == CS_SPAWN; }
	bool SM_IsIdle() const { return SM_GetState() == CS_IDLE; }
	bool SM_IsMoving() const { return SM_GetState() == CS_MOVE; }
	bool SM_IsAttacking() const { return SM_GetState() == CS_ATTACK; }
	bool SM_IsUsingSkill() const { return SM_GetState() == CS_SKILL; }
	bool SM_IsCasting() const { return SM_GetState() == CS_CAST; }
	bool SM_IsKnockedBack() const { return SM_GetState() == CS_KNOCKED_BACK; }
	bool SM_IsDead() const { return SM_GetState() == CS_DEAD; }
	bool SM_IsInteracting() const { return SM_GetState() == CS_INTERACT; }
	bool SM_IsScared(bool byStatus) const
	{
		return byStatus ? (m_status & k_scared) != 0 : SM_GetState() == CS_SCARED;
	}
	bool SM_IsStunned(bool byStatus) const
	{
		return byStatus ? (m_status & k_stunned) != 0 : SM_GetState() == CS_STUNNED;
	}
	bool SM_IsIncapacitated() const
	{
		const int s = SM_GetState();
		return s == CS_STUNNED || s == CS_KNOCKED_BACK || s == CS_INJURED;
	}

	bool _HasState(int id) const { return m_states.count(id) != 0; }
	const StateEntry* _GetState(int id) const;
	bool _HasEvent(int state, int event) const;
	const Transition* _GetEvent(int state, int event) const;

	// Requests: a forced one switches at once, another asks the current state's table.
	void SM_SetDodgingState(void* data, bool force);
	void SM_SetBlockingState(void* data, bool force);
	void SM_SetInjureState(void* data, bool force);
	void SM_SetKnockBackState(bool knockDown, void* data, bool force);
	void SM_SetStunState(int ms, void* data, bool force);
	void SM_SetScareState(int ms, void* data, bool force);
	void SM_SetCastState(int slot, void* data, bool force);
	void SM_SetDeadState(bool skipDeathAnim, void* data, bool force);
	void SM_SetInteractState(int kind, void* data, bool force);
	void SM_SetAttackState(void* data, bool force);
	void SM_SetSkillState(int skill, void* data, bool force);
	// Direct switches.
	void SM_SetIdleState(bool keepAnimation, void* data);
	void SM_SetLimbusState(bool respawn);
	void SM_SetSpawnState() { _SetState(CS_SPAWN, -1, nullptr); }
	void SM_SetAnimState(int animation, bool returnOnEnd, bool returnOnRelease);
	void _SetMiscState(int id) { _SetState(id, -1, nullptr); }
	//! Starts the pending animation (and clears it) or else the given row.
	void SM_SetAnim(int animation);
	void SM_SetLastHitKnockedBack(bool knockedBack) { m_lastHitKnockedBack = knockedBack; }

	void _SetState(int target, int event, void* data);

	// What the states share, per character.
	int m_actionFlags;
	int m_pendingAnim;
	int m_status;
	Point3D<float> m_pinnedPosition;
	bool m_pinned;
	bool m_respawn;
	Point3D<float> m_savedScale;
	int m_despawnAnim;
	bool m_keepAnim;
	bool m_knockDown;
	bool m_skipDeathAnim;
	bool m_lastHitKnockedBack;
	bool m_returnOnEnd;
	bool m_returnOnRelease;
	int m_skillSlot;

protected:
	bool _AnimRow(int& row) const;
	void _Request(int target, int event, void* data, bool force);

	Character* m_smOwner;
	std::map<int, StateEntry> m_states;
	StateEntry* m_current;
};
