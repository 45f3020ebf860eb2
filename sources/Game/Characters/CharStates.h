#pragma once
// The 15 states of the character state machine. They hold no data: each is one shared object
// that receives the character and its machine in every call; what a character needs across
// calls lives in its machine.
#include "CharStateMachine.h"

class Character;

class CharState
{
public:
	virtual ~CharState() {}
	//! Registers the state's transitions.
	virtual void OnInit(int id, Character* c, CharStateMachine* sm) = 0;
	//! Entry, with the event that caused it (-1 for a direct switch) and its data.
	virtual void OnFocus(int id, Character* c, CharStateMachine* sm, int event, void* data) = 0;
	virtual void OnBlur(int id, Character* c, CharStateMachine* sm) = 0;
	virtual void OnUpdate(int id, Character* c, CharStateMachine* sm) = 0;
	//! Every event delivered while current, before the transition lookup.
	virtual void OnEvent(int id, Character* c, CharStateMachine* sm, int event, void* data) = 0;
};

//! The shared instance of a state class.
template <class S>
CharState* GetNewState()
{
	return &S::GetInst();
}

#define ZAD_CHAR_STATE(Name)                                                                  \
	class Name : public CharState                                                             \
	{                                                                                         \
	public:                                                                                   \
		static Name& GetInst()                                                                \
		{                                                                                     \
			static Name instance;                                                             \
			return instance;                                                                  \
		}                                                                                     \
		void OnInit(int id, Character* c, CharStateMachine* sm) override;                     \
		void OnFocus(int id, Character* c, CharStateMachine* sm, int event, void* data) override; \
		void OnBlur(int id, Character* c, CharStateMachine* sm) override;                     \
		void OnUpdate(int id, Character* c, CharStateMachine* sm) override;                   \
		void OnEvent(int id, Character* c, CharStateMachine* sm, int event, void* data) override; \
	};

ZAD_CHAR_STATE(CSLimbus)
ZAD_CHAR_STATE(CSSpawn)
ZAD_CHAR_STATE(CSDespawn)
ZAD_CHAR_STATE(CSIdle)
ZAD_CHAR_STATE(CSMove)
ZAD_CHAR_STATE(CSAttack)
ZAD_CHAR_STATE(CSSkill)
ZAD_CHAR_STATE(CSCast)
ZAD_CHAR_STATE(CSScared)
ZAD_CHAR_STATE(CSStunned)
ZAD_CHAR_STATE(CSKnockedBack)
ZAD_CHAR_STATE(CSInjured)
ZAD_CHAR_STATE(CSDead)
ZAD_CHAR_STATE(CSInteract)
ZAD_CHAR_STATE(CSAnim)

#undef ZAD_CHAR_STATE

//! The factory of state id (0 to 14); null outside.
CharState* GetCharStateInstance(int id);
