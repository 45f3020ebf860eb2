/*
 * Monsters target the first enemy reported while they have no target. They drop targets that die
 * or leave sight and walk home when idle. Each handler does nothing without a character.
 */
#include "AISMonster.h"

#include "AICharacter.h"

void AISMonster::OnUpdate()
{
	AISDefault::OnUpdate();
	AICharacter* self = _Self();
	// Returning home is considered only when the monster is idle, has no target and has its AI
	// row.
	if (!self || !m_controller || !self->SM_IsIdle() || self->AI_GetTarget())
		return;
	const Structs::AIProps* row = self->GetCharAI();
	if (!row)
		return;
	if (AIShouldReturnHome(self->GetWorldBox(), self->GetPosition(), self->m_homePosition, row->homeRadius))
		m_controller->MoveTo(self->m_homePosition);
}

void AISMonster::OnEnemySpotted(Character* enemy)
{
	AICharacter* self = _Self();
	AICharacter* other = dynamic_cast<AICharacter*>(enemy);
	if (!self || !other || self->AI_GetTarget())
		return;
	// The aggro entry of 0 is recorded before the target is set, so the enemy's brain is linked
	// even with no damage yet.
	self->Brain().AI_AddAggro(&other->Brain(), 0);
	self->AI_SetTarget(enemy);
}

void AISMonster::OnTargetOutOfSight()
{
	AICharacter* self = _Self();
	if (!self)
		return;
	GameObject* target = self->AI_GetTarget();
	// The monster walks to where the lost target stood, drops its aggro on it, then clears both
	// the target and the last target.
	if (target && m_controller)
		m_controller->MoveTo(target->GetPosition());
	if (AICharacter* other = dynamic_cast<AICharacter*>(target))
		self->Brain().AI_ClearAggro(&other->Brain());
	self->AI_SetTarget(nullptr);
	self->AI_SyncLastTarget();
}

void AISMonster::OnTargetDied()
{
	AICharacter* self = _Self();
	if (!self)
		return;
	// A dead target stops the movement at once; its aggro entry is left as it was.
	if (m_controller)
		m_controller->Stop();
	self->AI_SetTarget(nullptr);
	self->AI_SyncLastTarget();
}
