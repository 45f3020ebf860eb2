// Melee on characters: attack requests and combos driven by the animator's steps and events,
// and the interaction moment of the interact animation.
#include "AICharacter.h"

#include <cstring>

namespace
{
// State machine status bit: the attack delay runs.
const int k_attackDelayRunning = 1;
} // namespace

void AICharacter::CTRL_Attack(const Point3D<float>& point)
{
	CTRL_LookAt(point);
	AI_DoMeleeAttack(nullptr);
}

void AICharacter::CTRL_Attack(GameObject* object)
{
	CTRL_LookAt(object);
	AI_DoMeleeAttack(object);
}

void AICharacter::AI_DoMeleeAttack(GameObject* object)
{
	m_combo.m_comboRequested = m_brain.m_comboRequested;
	const AICombo::Melee m = m_combo.Request(IsDead(), SM_IsAttacking(), (m_status & k_attackDelayRunning) != 0);
	m_brain.m_comboRequested = m_combo.m_comboRequested;
	if (m != AICombo::Melee::StartAttack)
		return;
	if (object)
		AI_SetTarget(object);
	CharStateMachine::SM_SetAttackState(AI_GetTarget(), false);
}

bool AICharacter::_MeleeStep(AIHandler step, void* data)
{
	switch (step)
	{
	case AIHandler::AnimationStepBegin:
		if (SM_IsAttacking())
		{
			const AICombo::StepBeginActions a =
				m_combo.OnStepBegin(ANIM_GetLevel(), ANIM_GetStepIndex(), ANIM_GetStepCount());
			// Only the steps of an attack decide; a single swing keeps what the character had.
			if (a.setsInterruptable)
				m_interruptable = m_combo.m_interruptable;
			if (a.lookAtTarget && AI_GetTarget())
				CTRL_LookAt(AI_GetTarget());
			if (a.preAttack)
				m_brain.OnPreAttack(m_combo.m_attackIndex);
		}
		else if (SM_IsMoving() && m_brain.m_targetSeeking && AI_GetTarget())
		{
			// The target moved away from where the walk was heading: head for it again.
			const AIRadii r = AI_GetRadii();
			if ((AI_GetTarget()->GetPosition() - m_requestedDestination).lengthSQ() >= r.bodyRadius * r.bodyRadius &&
				GetController())
				GetController()->MoveTo(AI_GetTarget());
		}
		return true;
	case AIHandler::AnimationEvent:
	{
		const char* name = static_cast<const char*>(data);
		bool offHand = false;
		if (SM_IsAttacking() && AICombo::IsBlowEvent(name, offHand))
			m_brain.OnAttack(m_combo.m_attackIndex, ANIM_GetStepIndex() - 1, offHand);
		else if (SM_IsInteracting() && name && std::strcmp(name, "interact") == 0)
		{
			if (CharAIScript* script = m_brain.GetScript())
				script->OnInteract();
		}
		return false;
	}
	case AIHandler::AnimationStepEnd:
	{
		if (!SM_IsAttacking() || !HasComboAttack())
			return true;
		GameObject* target = AI_GetTarget();
		const int level = ANIM_GetLevel();
		// The brain's flag is the one the event handlers clear (the target's death cancels a tap).
		m_combo.m_comboRequested = m_brain.m_comboRequested;
		const AICombo::StepEndActions a = m_combo.OnStepEnd(level, ANIM_GetStepIndex(), ANIM_GetStepCount(), true,
															target != nullptr, target && !target->IsDead());
		m_brain.m_comboRequested = m_combo.m_comboRequested;
		// The next animation-driven update re-places the drawn character: the new step starts
		// from the character's own position and faces where the step's begin turned it.
		if (a.refreshRootMotion)
			m_renderRefreshRequest = true;
		if (a.dropNonStickyTarget)
			_ClearNonStickyTarget();
		if (a.setStepIndex >= 0)
			ANIM_SetStep(a.setStepIndex, level);
		if (a.skipNextStep)
			ANIM_SkipNextStep(level);
		return true;
	}
	default:
		return step != AIHandler::AnimationEvent;
	}
}
