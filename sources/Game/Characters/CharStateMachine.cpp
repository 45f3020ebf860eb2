/*
 * Runs a character's action states. RegisterState adds an entry per state id, and the shared state
 * object then fills that entry's event table through SM_RegisterEvent; m_current points into this
 * map. RaiseStateEvent clears any status bit a timer event releases, shows the event to the
 * current state, then follows its table entry, asking the character's guard when there is one. The
 * SM_Set* requests leave the row the next state should play in m_pendingAnim, then either switch
 * at once or raise the request event. Update re-requests stun and fear while their bits stay set,
 * then ticks the current state.
 */
#include "CharStateMachine.h"

#include "Arrays.h"
#include "CharStates.h"
#include "Character.h"

CharStateMachine::CharStateMachine()
	: m_actionFlags(0), m_pendingAnim(-1), m_status(0), m_pinned(false), m_respawn(false), m_despawnAnim(0),
	  m_keepAnim(false), m_knockDown(false), m_skipDeathAnim(false), m_lastHitKnockedBack(false),
	  m_returnOnEnd(false), m_returnOnRelease(false), m_skillSlot(-1), m_smOwner(nullptr), m_current(nullptr)
{
}

void CharStateMachine::RegisterState(int id)
{
	if (id < 0 || id >= CS_COUNT || _HasState(id))
		return;
	CharState* state = GetCharStateInstance(id);
	// The entry must exist before OnInit runs, because SM_RegisterEvent drops events for
	// unregistered states; std::map nodes never move, so m_current stays valid while more states
	// are added.
	StateEntry& entry = m_states[id];
	entry.id = id;
	entry.state = state;
	state->OnInit(id, m_smOwner, this);
}

void CharStateMachine::SM_RegisterEvent(int state, int event, int target, Guard guard)
{
	std::map<int, StateEntry>::iterator it = m_states.find(state);
	if (it == m_states.end())
		return;
	Transition& transition = it->second.events[event];
	transition.guard = guard;
	transition.target = target;
}

void CharStateMachine::Flush()
{
	// The state objects are shared instances and are not deleted; m_current is nulled because it
	// pointed into the cleared map.
	m_states.clear();
	m_current = nullptr;
}

const CharStateMachine::StateEntry* CharStateMachine::_GetState(int id) const
{
	std::map<int, StateEntry>::const_iterator it = m_states.find(id);
	return it == m_states.end() ? nullptr : &it->second;
}

bool CharStateMachine::_HasEvent(int state, int event) const
{
	return _GetEvent(state, event) != nullptr;
}

const CharStateMachine::Transition* CharStateMachine::_GetEvent(int state, int event) const
{
	const StateEntry* entry = _GetState(state);
	if (!entry)
		return nullptr;
	std::map<int, Transition>::const_iterator it = entry->events.find(event);
	return it == entry->events.end() ? nullptr : &it->second;
}

void CharStateMachine::_SetState(int target, int event, void* data)
{
	// The old state is blurred even when the target is unregistered; the machine then has no
	// current state and ignores events until a direct switch to a registered state.
	if (m_current)
		m_current->state->OnBlur(m_current->id, m_smOwner, this);
	std::map<int, StateEntry>::iterator it = m_states.find(target);
	if (it == m_states.end())
	{
		m_current = nullptr;
		return;
	}
	m_current = &it->second;
	m_current->state->OnFocus(target, m_smOwner, this, event, data);
}

void CharStateMachine::RaiseStateEvent(int event, void* data)
{
	// Timer events 30, 31 and 32 release their bit here, whatever the current state, so the bit
	// clears even when no table handles the event.
	if (event == 30)
		m_status &= ~k_attackDelay;
	else if (event == 31)
		m_status &= ~k_stunned;
	else if (event == 32)
		m_status &= ~k_scared;
	if (!m_current)
		return;
	// OnEvent may switch states itself (knocked back to dead), so the lookup below uses whatever
	// state is current afterwards.
	m_current->state->OnEvent(m_current->id, m_smOwner, this, event, data);
	if (!m_current)
		return;
	std::map<int, Transition>::const_iterator it = m_current->events.find(event);
	if (it == m_current->events.end())
		return;
	int target = it->second.target;
	// The guard may rewrite target through its reference; a false return, or a guard with no
	// owner, refuses the transition.
	const Guard guard = it->second.guard;
	if (guard && !(m_smOwner && (m_smOwner->*guard)(event, data, m_current->id, target)))
		return;
	_SetState(target, event, data);
}

bool CharStateMachine::_AnimRow(int& row) const
{
	if (!m_smOwner)
		return false;
	row = m_smOwner->GetCharAnimTableId();
	return row >= 0 && static_cast<zad::u32>(row) < Arrays::CharAnimTable::size && Arrays::CharAnimTable::members;
}

void CharStateMachine::Update()
{
	int row = 0;
	if (_AnimRow(row))
	{
		const Structs::CharAnim& anim = Arrays::CharAnimTable::members[row];
		// While the stun bit is set, the stun is re-requested every frame until some state's table
		// accepts it; both requests can run in one frame, stun first.
		if ((m_status & k_stunned) && SM_GetState() != CS_STUNNED)
		{
			m_pendingAnim = anim.stunned;
			RaiseStateEvent(SE_STUN, nullptr);
		}
		if ((m_status & k_scared) && SM_GetState() != CS_SCARED)
		{
			m_pendingAnim = anim.scared;
			RaiseStateEvent(SE_SCARE, nullptr);
		}
	}
	if (m_current)
		m_current->state->OnUpdate(m_current->id, m_smOwner, this);
}

void CharStateMachine::_Request(int target, int event, void* data, bool force)
{
	// A forced request skips the table and guards; otherwise the current state must list the
	// event.
	if (force)
		_SetState(target, event, data);
	else
		RaiseStateEvent(event, data);
}

void CharStateMachine::SM_SetDodgingState(void* data, bool force)
{
	int row = 0;
	if (!_AnimRow(row))
		return;
	m_pendingAnim = Arrays::CharAnimTable::members[row].dodge;
	_Request(CS_INJURED, SE_HIT, data, force);
}

void CharStateMachine::SM_SetBlockingState(void* data, bool force)
{
	int row = 0;
	if (!_AnimRow(row))
		return;
	m_pendingAnim = Arrays::CharAnimTable::members[row].block;
	_Request(CS_INJURED, SE_HIT, data, force);
}

void CharStateMachine::SM_SetInjureState(void* data, bool force)
{
	int row = 0;
	if (!_AnimRow(row))
		return;
	m_pendingAnim = Arrays::CharAnimTable::members[row].injured;
	_Request(CS_INJURED, SE_HIT, data, force);
}

void CharStateMachine::SM_SetKnockBackState(bool knockDown, void* data, bool force)
{
	int row = 0;
	if (!_AnimRow(row))
		return;
	const Structs::CharAnim& anim = Arrays::CharAnimTable::members[row];
	m_pendingAnim = knockDown ? anim.knockBackAlt : anim.knockBack;
	m_knockDown = knockDown;
	_Request(CS_KNOCKED_BACK, SE_KNOCK_BACK, data, force);
}

void CharStateMachine::SM_SetStunState(int ms, void* data, bool force)
{
	int row = 0;
	if (!_AnimRow(row))
		return;
	m_pendingAnim = Arrays::CharAnimTable::members[row].stunned;
	// The timer starts only on the first stun, so stunning a stunned character does not extend it;
	// its event 31 later clears the bit.
	if (!(m_status & k_stunned) && m_smOwner)
	{
		m_smOwner->TMR_Start(static_cast<unsigned int>(ms), 0, 31);
		m_status |= k_stunned;
	}
	_Request(CS_STUNNED, SE_STUN, data, force);
}

void CharStateMachine::SM_SetScareState(int ms, void* data, bool force)
{
	int row = 0;
	if (!_AnimRow(row))
		return;
	m_pendingAnim = Arrays::CharAnimTable::members[row].scared;
	if (!(m_status & k_scared) && m_smOwner)
	{
		m_smOwner->TMR_Start(static_cast<unsigned int>(ms), 0, 32);
		m_status |= k_scared;
	}
	_Request(CS_SCARED, SE_SCARE, data, force);
}

void CharStateMachine::SM_SetCastState(int slot, void* data, bool force)
{
	int row = 0;
	if (!_AnimRow(row))
		return;
	const Structs::CharAnim& anim = Arrays::CharAnimTable::members[row];
	if (slot < 0 || static_cast<zad::u32>(slot) >= anim.casts.count)
		return;
	m_pendingAnim = anim.casts[static_cast<zad::u32>(slot)];
	_Request(CS_CAST, SE_CAST, data, force);
}

void CharStateMachine::SM_SetDeadState(bool skipDeathAnim, void* data, bool force)
{
	int row = 0;
	if (!_AnimRow(row))
		return;
	const Structs::CharAnim& anim = Arrays::CharAnimTable::members[row];
	// The alternate rows follow a last hit that knocked back; the flag is consumed so the next
	// death uses the plain rows unless it is set again.
	m_pendingAnim = m_lastHitKnockedBack ? anim.deathAlt : anim.death;
	m_despawnAnim = m_lastHitKnockedBack ? anim.despawnAlt : anim.despawn;
	m_skipDeathAnim = skipDeathAnim;
	m_lastHitKnockedBack = false;
	_Request(CS_DEAD, SE_DIE, data, force);
}

void CharStateMachine::SM_SetInteractState(int kind, void* data, bool force)
{
	int row = 0;
	if (!_AnimRow(row))
		return;
	// Kind 4 becomes an attack without a pending row, but still needs a valid table row to get
	// here.
	if (kind == 4)
	{
		SM_SetAttackState(data, force);
		return;
	}
	const Structs::CharAnim& anim = Arrays::CharAnimTable::members[row];
	if (kind < 0 || static_cast<zad::u32>(kind) >= anim.interactions.count)
		return;
	m_pendingAnim = anim.interactions[static_cast<zad::u32>(kind)];
	_Request(CS_INTERACT, SE_INTERACT, data, force);
}

void CharStateMachine::SM_SetAttackState(void* data, bool force)
{
	_Request(CS_ATTACK, SE_ATTACK, data, force);
}

void CharStateMachine::SM_SetSkillState(int skill, void* data, bool force)
{
	// A missing skill leaves -1, which CSSkill passes to ANIM_Set through PlayPending.
	const Structs::Skill* row = m_smOwner ? m_smOwner->GetCharSkill(skill) : nullptr;
	m_pendingAnim = row ? row->animRow : -1;
	m_skillSlot = skill;
	_Request(CS_SKILL, SE_SKILL, data, force);
}

void CharStateMachine::SM_SetIdleState(bool keepAnimation, void* data)
{
	m_keepAnim = keepAnimation;
	_SetState(CS_IDLE, -1, data);
}

void CharStateMachine::SM_SetLimbusState(bool respawn)
{
	m_respawn = respawn;
	_SetState(CS_LIMBUS, -1, nullptr);
}

void CharStateMachine::SM_SetAnimState(int animation, bool returnOnEnd, bool returnOnRelease)
{
	// A row that cannot play never ends: a character waiting for its end would stay in this
	// state, refusing attacks, skills and casts until it is moved. It keeps its state instead.
	if (returnOnEnd && !returnOnRelease && !CharAnimator::ANIM_CanPlay(animation))
		return;
	m_pendingAnim = animation;
	m_returnOnEnd = returnOnEnd;
	m_returnOnRelease = returnOnRelease;
	_SetState(CS_ANIM, -1, nullptr);
}

void CharStateMachine::SM_SetAnim(int animation)
{
	if (!m_smOwner)
		return;
	// A pending row set by a request wins over the argument and is consumed, so the next call
	// plays the argument.
	if (m_pendingAnim != -1)
	{
		animation = m_pendingAnim;
		m_pendingAnim = -1;
	}
	m_smOwner->ANIM_Set(animation);
}
