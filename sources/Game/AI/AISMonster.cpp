#include "AISMonster.h"

#include "AICharacter.h"

AICharacter* AISMonster::_Self() const
{
	return dynamic_cast<AICharacter*>(m_character);
}

void AISMonster::OnEnemySpotted(Character* enemy)
{
	AICharacter* self = _Self();
	AICharacter* other = dynamic_cast<AICharacter*>(enemy);
	if (!self || !other || self->AI_GetTarget())
		return;
	self->Brain().AI_AddAggro(&other->Brain(), 0);
	self->AI_SetTargetObserved(enemy);
}

void AISMonster::OnTargetOutOfSight()
{
	AICharacter* self = _Self();
	if (!self)
		return;
	GameObject* target = self->AI_GetTarget();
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
	if (m_controller)
		m_controller->Stop();
	self->AI_SetTarget(nullptr);
	self->AI_SyncLastTarget();
}

void AISMonster::OnTargetInMeleeRange()
{
	AICharacter* self = _Self();
	if (!self || !m_controller)
		return;
	GameObject* target = self->AI_GetTarget();
	if (!target || !self->AI_IsEnemy(target))
		return;
	m_controller->Stop();
	m_controller->Attack(target);
}

void AISMonster::_Chase()
{
	AICharacter* self = _Self();
	if (!self || !m_controller || !self->AI_GetTarget())
		return;
	if (self->SM_IsIdle() || self->SM_IsAttacking() || self->m_path == nullptr)
		m_controller->MoveTo(self->AI_GetTarget());
}
