/*
 * Implements the fifteen shared state objects that CharStateMachine switches between. Each OnInit
 * fills its own event table through the REG macros, OnFocus starts the state's animation, often
 * the row a request left in m_pendingAnim, and sets m_actionFlags, and OnBlur restores what the
 * state changed on the character or its body. OnUpdate and OnEvent can move the machine by
 * themselves, either by a direct switch or by raising an event the table maps. Timers started here
 * return as events: 30 ends the attack delay, 34 respawns from limbus and 33 despawns the dead.
 */
#include "CharStates.h"

#include "Arrays.h"
#include "CameraAnchor.h"
#include "CharacterHost.h"
#include "Character.h"
#include "Controller.h"
#include "ObjectHost.h"
#include "PhysicalObject.h"
#include "Random.h"
#include "RenderObject.h"

namespace
{
typedef CharStateMachine SM;

// Same bounds check as CharStateMachine::_AnimRow, but returns null so callers fall back to row
// -1.
const Structs::CharAnim* AnimRow(Character* c)
{
	const int row = c->GetCharAnimTableId();
	if (row < 0 || static_cast<zad::u32>(row) >= Arrays::CharAnimTable::size || !Arrays::CharAnimTable::members)
		return nullptr;
	return &Arrays::CharAnimTable::members[row];
}

//! Takes the pending animation (reset to -1) and starts it; -1 only resets the speed.
void PlayPending(Character* c, SM* sm)
{
	const int row = sm->m_pendingAnim;
	sm->m_pendingAnim = -1;
	c->ANIM_Set(row);
}

void LookAtData(Character* c, void* data)
{
	if (c->GetController())
		c->GetController()->LookAt(static_cast<GameObject*>(data));
}

PhysicalObject* Body(Character* c)
{
	// Null when there is no physical object or it is of another type; every caller then leaves the
	// body alone.
	return dynamic_cast<PhysicalObject*>(c->GetPhysicalObject());
}

void Pin(Character* c, bool pin)
{
	if (PhysicalObject* body = Body(c))
	{
		if (pin)
			body->pin();
		else
			body->unpin();
	}
}

void EnableAnchor(Character* c, bool enable)
{
	if (AnchorBase* anchor = c->GetCameraAnchorObject())
		anchor->m_enabled = enable;
}

//! A random flee direction from four draws of the game-wide generator.
Point3D<float> FleeDirection()
{
	// Each component is 0.0002 plus its draw times 0.0001, so a draw of 5000 gives 0.5002; a sign
	// draw of 49 or less flips that component. The vector is not normalized.
	const int a = Random::GetRandom(9998);
	const int b = Random::GetRandom(9998);
	const int cx = Random::GetRandom(100);
	const int dy = Random::GetRandom(100);
	Point3D<float> direction(0.0002f + static_cast<float>(a) * 0.0001f, 0.0002f + static_cast<float>(b) * 0.0001f, 0.0f);
	if (cx <= 49)
		direction.x = -direction.x;
	if (dy <= 49)
		direction.y = -direction.y;
	return direction;
}

//! While the animation carries the character: keeps its animated root on the last position
//! that had a floor and a free tile.
void FloorKeeper(Character* c, SM* sm)
{
	// The first frame the position lacks a floor or its tile is obstructed, the previous position
	// is kept and collisions and the camera anchor go off until ReleasePin.
	if (!sm->m_pinned)
	{
		IObjectHost* host = GetObjectHost();
		IObjectWorld* world = host ? host->GetWorld() : nullptr;
		if (world && (!world->hasFloorAt(c->GetPosition()) || world->isTileObstructed(c->GetPosition(), true)))
		{
			sm->m_pinnedPosition = c->GetPrevPosition();
			sm->m_pinned = true;
			c->DisableCollisions();
			EnableAnchor(c, false);
		}
		if (!sm->m_pinned)
			return;
	}
	RenderObject* render = c->GetRenderObject();
	if (!render)
		return;
	const Point3D<float> animated = render->GetAnimPosition();
	Point3D<float> current;
	render->GetPosition(current);
	// Subtracting the animation's root offset puts the animated root on the pinned point: pinned x
	// 10, render x 12 and animated x 13 give a render x of 9.
	render->SetPosition(sm->m_pinnedPosition - (animated - current));
}

void ReleasePin(Character* c, SM* sm)
{
	// m_pinned is left set; each state that uses FloorKeeper clears it in its OnFocus.
	if (sm->m_pinned)
	{
		c->EnableCollisions();
		EnableAnchor(c, true);
	}
}

void ToIdle(SM* sm)
{
	sm->m_keepAnim = false;
	sm->_SetState(SM::CS_IDLE, -1, nullptr);
}

// Both macros expect id and sm in scope, as in every OnInit and in RegisterInterruptions.
#define REG(event, target) sm->SM_RegisterEvent(id, event, target)
#define REGG(event, target, guard) sm->SM_RegisterEvent(id, event, target, &Character::guard)

//! The interruptions an active state takes: a hit injures, a knock-back and a stun
//! interrupt, each guarded by the character.
void RegisterInterruptions(int id, SM* sm)
{
	REGG(SM::SE_HIT, SM::CS_INJURED, CSM_Injured);
	REGG(SM::SE_KNOCK_BACK, SM::CS_KNOCKED_BACK, CSM_Interrupted);
	REGG(SM::SE_STUN, SM::CS_STUNNED, CSM_Interrupted);
}
} // namespace

CharState* GetCharStateInstance(int id)
{
	typedef CharState* (*Factory)();
	// The order must follow CharStateMachine::StateId, since the id indexes this table.
	static const Factory factories[SM::CS_COUNT] = {
		&GetNewState<CSLimbus>,		  &GetNewState<CSSpawn>,   &GetNewState<CSDespawn>, &GetNewState<CSIdle>,
		&GetNewState<CSMove>,		  &GetNewState<CSAttack>,  &GetNewState<CSSkill>,	&GetNewState<CSCast>,
		&GetNewState<CSScared>,		  &GetNewState<CSStunned>, &GetNewState<CSKnockedBack>, &GetNewState<CSInjured>,
		&GetNewState<CSDead>,		  &GetNewState<CSInteract>, &GetNewState<CSAnim>};
	return id >= 0 && id < SM::CS_COUNT ? factories[id]() : nullptr;
}

// ---- 0 limbus: invisible, waiting for a respawn ----
void CSLimbus::OnInit(int id, Character*, SM* sm)
{
	// Event 34 comes only from the respawn timer started in OnFocus.
	REG(34, SM::CS_SPAWN);
}
void CSLimbus::OnFocus(int, Character* c, SM* sm, int, void*)
{
	sm->m_actionFlags = 0;
	c->SetVisible(false);
	// Without m_respawn, or when the character cannot respawn, no timer starts and the character
	// stays here until a direct switch.
	if (sm->m_respawn && c->CanRespawn())
		c->TMR_Start(static_cast<unsigned int>(c->GetRespawnDelay()), 0, 34);
	c->CancelSneaking();
}
void CSLimbus::OnBlur(int, Character* c, SM*)
{
	c->SetVisible(true);
	// Leaving limbus by any path puts the character at its home position and revives it.
	c->SetPosition(c->m_homePosition);
	c->Revive(nullptr);
}
void CSLimbus::OnUpdate(int, Character*, SM*) {}
void CSLimbus::OnEvent(int, Character*, SM*, int, void*) {}

// ---- 1 spawn ----
void CSSpawn::OnInit(int id, Character*, SM* sm)
{
	REG(22, SM::CS_IDLE);
	REG(23, SM::CS_IDLE);
	REG(SM::SE_DIE, SM::CS_DEAD);
	RegisterInterruptions(id, sm);
}
void CSSpawn::OnFocus(int, Character* c, SM* sm, int, void*)
{
	sm->m_actionFlags = 0;
	const Structs::CharAnim* anim = AnimRow(c);
	c->ANIM_Set(anim ? anim->spawn : -1);
	c->CancelSneaking();
}
void CSSpawn::OnBlur(int, Character*, SM*) {}
void CSSpawn::OnUpdate(int, Character*, SM*) {}
void CSSpawn::OnEvent(int, Character*, SM*, int, void*) {}

// ---- 2 despawn ----
void CSDespawn::OnInit(int id, Character*, SM* sm)
{
	REG(47, SM::CS_LIMBUS);
	REG(22, SM::CS_LIMBUS);
}
void CSDespawn::OnFocus(int, Character* c, SM* sm, int, void*)
{
	sm->m_actionFlags = 1;
	// The scale is saved here and restored in OnBlur, before the character is deleted or kept for
	// a respawn.
	sm->m_savedScale = c->GetScale();
	sm->m_pendingAnim = sm->m_despawnAnim;
	PlayPending(c, sm);
	c->CancelSneaking();
}
void CSDespawn::OnBlur(int, Character* c, SM* sm)
{
	c->SetScale(sm->m_savedScale);
	// Setting m_respawn lets the next CSLimbus::OnFocus start the respawn timer; a character that
	// cannot respawn is deleted instead.
	sm->m_respawn = true;
	if (!c->CanRespawn())
		c->Delete();
}
void CSDespawn::OnUpdate(int, Character*, SM*) {}
void CSDespawn::OnEvent(int, Character*, SM*, int, void*) {}

// ---- 3 idle ----
void CSIdle::OnInit(int id, Character*, SM* sm)
{
	REG(23, SM::CS_IDLE);
	REG(22, SM::CS_IDLE);
	REG(SM::SE_DIE, SM::CS_DEAD);
	RegisterInterruptions(id, sm);
	REGG(SM::SE_SCARE, SM::CS_SCARED, CSM_Interrupted);
	REG(SM::SE_CAST, SM::CS_CAST);
	REG(SM::SE_SKILL, SM::CS_SKILL);
	REGG(SM::SE_ATTACK, SM::CS_ATTACK, CSM_Attack);
	REG(SM::SE_MOVE, SM::CS_MOVE);
	REG(SM::SE_IDLE, SM::CS_IDLE);
	REG(SM::SE_INTERACT, SM::CS_INTERACT);
	sm->m_keepAnim = false;
}
void CSIdle::OnFocus(int, Character* c, SM* sm, int, void*)
{
	// SM_SetIdleState(true) keeps the running animation and the previous m_actionFlags; OnBlur
	// clears the flag, so it serves one entry only.
	if (sm->m_keepAnim)
		return;
	sm->m_actionFlags = 0;
	c->ANIM_Set(c->GetIdleAnim());
}
void CSIdle::OnBlur(int, Character*, SM* sm)
{
	sm->m_keepAnim = false;
}
void CSIdle::OnUpdate(int, Character* c, SM* sm)
{
	// Idle switches to move directly, without an event, as soon as the character is away from its
	// destination.
	if (!c->IsAtDestination())
		sm->_SetState(SM::CS_MOVE, -1, nullptr);
}
void CSIdle::OnEvent(int, Character*, SM*, int, void*) {}

// ---- 4 move ----
void CSMove::OnInit(int id, Character*, SM* sm)
{
	REG(46, SM::CS_IDLE);
	REG(SM::SE_DIE, SM::CS_DEAD);
	RegisterInterruptions(id, sm);
	REGG(SM::SE_SCARE, SM::CS_SCARED, CSM_Interrupted);
	REG(SM::SE_CAST, SM::CS_CAST);
	REG(SM::SE_SKILL, SM::CS_SKILL);
	REGG(SM::SE_ATTACK, SM::CS_ATTACK, CSM_Attack);
	REG(SM::SE_INTERACT, SM::CS_INTERACT);
}
void CSMove::OnFocus(int, Character* c, SM* sm, int, void*)
{
	sm->m_actionFlags = 0;
	c->ANIM_Set(c->GetWalkAnim());
	c->ANIM_SetSpeed(c->GetWalkAnimSpeed());
	c->BeginFootprints();
	Pin(c, false);
}
void CSMove::OnBlur(int, Character* c, SM*)
{
	c->EndFootprints();
	c->Stop();
	if (c->GetController())
		c->GetController()->m_following = false;
	Pin(c, true);
}
void CSMove::OnUpdate(int, Character* c, SM*)
{
	// While a path exists the move goes on; without one it ends through event 46, mapped to idle,
	// at the destination with no target or when the target cannot be attacked.
	if (c->m_path)
		return;
	GameObject* target = c->AI_GetTarget();
	if (!target)
	{
		if (c->IsAtDestination())
			c->RaiseEvent(46);
	}
	else if (!c->AI_CanAttack(target))
		c->RaiseEvent(46);
}
void CSMove::OnEvent(int, Character*, SM*, int, void*) {}

// ---- 5 attack ----
void CSAttack::OnInit(int id, Character*, SM* sm)
{
	REG(22, SM::CS_IDLE);
	REG(SM::SE_DIE, SM::CS_DEAD);
	REG(SM::SE_MOVE, SM::CS_MOVE);
	REG(SM::SE_SKILL, SM::CS_SKILL);
	RegisterInterruptions(id, sm);
	REGG(SM::SE_SCARE, SM::CS_SCARED, CSM_Interrupted);
}
void CSAttack::OnFocus(int, Character* c, SM* sm, int, void*)
{
	// The delay bit set here is cleared only when the timer started in OnBlur raises event 30, so
	// the delay counts from the end of the attack.
	sm->m_status |= SM::k_attackDelay;
	sm->m_actionFlags = 3;
	c->ANIM_Set(c->GetAttackAnim());
	c->ANIM_SetSpeed(c->GetAttackAnimSpeed());
	c->CancelSneaking();
}
void CSAttack::OnBlur(int, Character* c, SM*)
{
	c->TMR_Start(static_cast<unsigned int>(c->GetAttackDelay()), 0, 30);
}
void CSAttack::OnUpdate(int, Character*, SM*) {}
void CSAttack::OnEvent(int, Character*, SM*, int, void*) {}

// ---- 6 skill ----
void CSSkill::OnInit(int id, Character*, SM* sm)
{
	REG(22, SM::CS_IDLE);
	REG(SM::SE_DIE, SM::CS_DEAD);
}
void CSSkill::OnFocus(int, Character* c, SM* sm, int, void* data)
{
	sm->m_actionFlags = 1;
	LookAtData(c, data);
	PlayPending(c, sm);
	c->ANIM_SetSpeed(1.0f);
	if (c->GetRenderObject())
		c->GetRenderObject()->UpdateOrientation();
	c->CancelSneaking();
	// Cleared so FloorKeeper looks for a new pin point during each skill.
	sm->m_pinned = false;
}
void CSSkill::OnBlur(int, Character* c, SM* sm)
{
	c->AI_SyncLastTarget();
	c->RecalcProperties(false);
	ReleasePin(c, sm);
	c->Stop();
}
void CSSkill::OnUpdate(int, Character* c, SM* sm)
{
	FloorKeeper(c, sm);
}
void CSSkill::OnEvent(int, Character*, SM*, int, void*) {}

// ---- 7 cast ----
void CSCast::OnInit(int id, Character*, SM* sm)
{
	REG(22, SM::CS_IDLE);
	REG(SM::SE_DIE, SM::CS_DEAD);
}
void CSCast::OnFocus(int, Character* c, SM* sm, int, void*)
{
	sm->m_actionFlags = 1;
	PlayPending(c, sm);
	c->ANIM_SetSpeed(1.0f);
	c->CancelSneaking();
}
void CSCast::OnBlur(int, Character*, SM*) {}
void CSCast::OnUpdate(int, Character*, SM*) {}
void CSCast::OnEvent(int, Character*, SM*, int, void*) {}

// ---- 8 scared: flees in random directions ----
void CSScared::OnInit(int id, Character*, SM* sm)
{
	REG(32, SM::CS_IDLE);
	// Event 22 re-enters the scared state, so OnFocus replays the scared row and draws a new flee
	// direction.
	REG(22, SM::CS_SCARED);
	REG(SM::SE_DIE, SM::CS_DEAD);
	RegisterInterruptions(id, sm);
}
void CSScared::OnFocus(int, Character* c, SM* sm, int, void*)
{
	sm->m_actionFlags = 0;
	const Structs::CharAnim* anim = AnimRow(c);
	c->ANIM_Set(anim ? anim->scared : -1);
	if (c->GetController())
		c->GetController()->HeadToward(FleeDirection());
	c->CancelSneaking();
	Pin(c, false);
}
void CSScared::OnBlur(int, Character* c, SM*)
{
	if (c->GetController())
		c->GetController()->HeadToward(static_cast<GameObject*>(nullptr));
	Pin(c, true);
}
void CSScared::OnUpdate(int, Character* c, SM* sm)
{
	// Once the scare timer has cleared the bit, only the loop is stopped; the state is left by
	// event 32.
	if (!(sm->m_status & SM::k_scared))
		c->ANIM_StopLoop();
}
void CSScared::OnEvent(int, Character* c, SM*, int event, void*)
{
	if (event == 23 && c->GetController())
		c->GetController()->HeadToward(FleeDirection());
}

// ---- 9 stunned ----
void CSStunned::OnInit(int id, Character*, SM* sm)
{
	// No SE_STUN or SE_SCARE entries, so a stunned character takes no further stun or fear
	// transitions.
	REG(22, SM::CS_IDLE);
	REG(SM::SE_DIE, SM::CS_DEAD);
	REGG(SM::SE_HIT, SM::CS_INJURED, CSM_Injured);
	REGG(SM::SE_KNOCK_BACK, SM::CS_KNOCKED_BACK, CSM_Interrupted);
}
void CSStunned::OnFocus(int, Character* c, SM* sm, int, void*)
{
	sm->m_actionFlags = 1;
	const Structs::CharAnim* anim = AnimRow(c);
	c->ANIM_Set(anim ? anim->stunned : -1);
	c->CancelSneaking();
}
void CSStunned::OnBlur(int, Character*, SM*) {}
void CSStunned::OnUpdate(int, Character*, SM* sm)
{
	// The stun timer's event 31 clears the bit in RaiseStateEvent; the table has no entry for 31,
	// so the state returns to idle itself.
	if (!(sm->m_status & SM::k_stunned))
		ToIdle(sm);
}
void CSStunned::OnEvent(int, Character*, SM*, int, void*) {}

// ---- 10 knocked back ----
void CSKnockedBack::OnInit(int id, Character*, SM* sm)
{
	REG(22, SM::CS_IDLE);
}
void CSKnockedBack::OnFocus(int, Character* c, SM* sm, int, void* data)
{
	sm->m_actionFlags = 1;
	LookAtData(c, data);
	PlayPending(c, sm);
	// Only a knock-down changes the body filter; OnBlur resets it either way.
	if (sm->m_knockDown)
		if (PhysicalObject* body = Body(c))
			body->setFilter(0, 1308, 3, false);
	c->CancelSneaking();
	sm->m_pinned = false;
}
void CSKnockedBack::OnBlur(int, Character* c, SM* sm)
{
	ReleasePin(c, sm);
	if (PhysicalObject* body = Body(c))
		body->resetFilter();
}
void CSKnockedBack::OnUpdate(int, Character* c, SM* sm)
{
	FloorKeeper(c, sm);
}
void CSKnockedBack::OnEvent(int, Character* c, SM* sm, int event, void*)
{
	if (event == 23 && c->IsDead())
	{
		// Death first, then the stop: the end of animation that the stop raises reaches the
		// dead state as the end of its (skipped) death animation, so the body goes and the
		// despawn follows. Stopped first, that end would send the knocked-back state to idle
		// and the skipped death would never see an end.
		sm->SM_SetDeadState(true, nullptr, true);
		c->ANIM_Stop();
	}
}

// ---- 11 hit: hurt, dodge or block ----
void CSInjured::OnInit(int id, Character*, SM* sm)
{
	REG(22, SM::CS_IDLE);
	REG(SM::SE_DIE, SM::CS_DEAD);
	// A new hit re-enters CS_INJURED without a guard, replaying the newly pending row.
	REG(SM::SE_HIT, SM::CS_INJURED);
	REG(SM::SE_KNOCK_BACK, SM::CS_KNOCKED_BACK);
	REG(SM::SE_SKILL, SM::CS_SKILL);
}
void CSInjured::OnFocus(int, Character* c, SM* sm, int, void* data)
{
	sm->m_actionFlags = 1;
	LookAtData(c, data);
	PlayPending(c, sm);
	c->CancelSneaking();
}
void CSInjured::OnBlur(int, Character* c, SM*)
{
	if (c->GetController())
		c->GetController()->LookAt(c->AI_GetTarget());
}
void CSInjured::OnUpdate(int, Character*, SM*) {}
void CSInjured::OnEvent(int, Character*, SM*, int, void*) {}

// ---- 12 dead ----
void CSDead::OnInit(int id, Character*, SM* sm)
{
	REG(33, SM::CS_DESPAWN);
}
void CSDead::OnFocus(int, Character* c, SM* sm, int, void* data)
{
	sm->m_actionFlags = 1;
	LookAtData(c, data);
	// With skipDeathAnim the pending death row stays unplayed; CSDespawn overwrites m_pendingAnim
	// before playing.
	if (!sm->m_skipDeathAnim)
		PlayPending(c, sm);
	if (PhysicalObject* body = Body(c))
		body->setFilter(0, 1308, 3, false);
	c->CancelSneaking();
	sm->m_pinned = false;
}
void CSDead::OnBlur(int, Character* c, SM* sm)
{
	ReleasePin(c, sm);
	if (PhysicalObject* body = Body(c))
		body->resetFilter();
}
void CSDead::OnUpdate(int, Character* c, SM* sm)
{
	FloorKeeper(c, sm);
}
void CSDead::OnEvent(int, Character* c, SM*, int event, void*)
{
	// Each event 22 while dead removes the physical object; a non-player then despawns through a
	// 2000 timer raising event 33.
	if (event != 22)
		return;
	c->SetPhysicalObject(nullptr);
	if (c->m_kind != Character::k_kindPlayer)
	{
		c->TMR_Start(2000, 0, 33);
		return;
	}
	ICharacterHost* host = GetCharacterHost();
	if (!host)
		return;
	const int script = host->GetScriptIdFromName("PlayerDeathScript", true);
	// The death script starts only when it exists and is not already running; otherwise music and
	// sound are left as they are.
	if (script < 0 || host->IsScriptRunning(script))
		return;
	host->StartScript(script);
	host->PlayMusic(Character::FindSoundRow("Lose"), false);
	host->SetSoundEnabled(false);
}

// ---- 13 interact ----
void CSInteract::OnInit(int id, Character*, SM* sm)
{
	REG(22, SM::CS_IDLE);
	REG(SM::SE_DIE, SM::CS_DEAD);
	REG(SM::SE_HIT, SM::CS_INJURED);
	REG(SM::SE_KNOCK_BACK, SM::CS_KNOCKED_BACK);
	REG(SM::SE_STUN, SM::CS_STUNNED);
	REG(SM::SE_SCARE, SM::CS_SCARED);
	REG(SM::SE_SKILL, SM::CS_SKILL);
	REG(SM::SE_ATTACK, SM::CS_ATTACK);
	REG(SM::SE_MOVE, SM::CS_MOVE);
	REG(SM::SE_IDLE, SM::CS_IDLE);
}
void CSInteract::OnFocus(int, Character* c, SM* sm, int, void* data)
{
	sm->m_actionFlags = 1;
	PlayPending(c, sm);
	// A sitting character keeps its facing.
	if (!c->IsCharSitting())
		LookAtData(c, data);
	c->CancelSneaking();
}
void CSInteract::OnBlur(int, Character* c, SM*)
{
	if (!c->IsCharSitting() && (c->m_kind == 7 || c->m_kind == 8))
		c->SetRotation(c->m_homeRotation);
}
void CSInteract::OnUpdate(int, Character*, SM*) {}
void CSInteract::OnEvent(int, Character*, SM*, int, void*) {}

// ---- 14 play a given animation ----
void CSAnim::OnInit(int id, Character*, SM* sm)
{
	REG(SM::SE_MOVE, SM::CS_MOVE);
}
void CSAnim::OnFocus(int, Character* c, SM* sm, int, void*)
{
	sm->m_actionFlags = 0;
	PlayPending(c, sm);
}
void CSAnim::OnBlur(int, Character*, SM*) {}
void CSAnim::OnUpdate(int, Character* c, SM* sm)
{
	// With returnOnRelease the state lasts only while the character is scripted; with returnOnEnd
	// it lasts until event 22; otherwise only SE_MOVE leaves it.
	if (sm->m_returnOnRelease && !c->m_scripted)
		ToIdle(sm);
}
void CSAnim::OnEvent(int, Character*, SM* sm, int event, void*)
{
	if (event == 22 && sm->m_returnOnEnd)
		ToIdle(sm);
}
