/*
 * Answers the AI's melee taps and the step boundaries of attack and combo animations with flag
 * sets the caller acts on. Between calls it keeps only the attack index, a pending combo tap and
 * the interruptable flag. Request records a tap made during an attack, and OnStepEnd reads and
 * clears that tap when it decides whether the combo goes on.
 */
#include "AICombo.h"

AICombo::Melee AICombo::Request(bool dead, bool attacking, bool attackDelayRunning)
{
	if (dead)
		return Melee::Ignored;
	if (attacking)
	{
		// A tap during an attack is only remembered here; OnStepEnd reads it at the next step end.
		m_comboRequested = true;
		return Melee::ComboRequested;
	}
	if (attackDelayRunning)
		return Melee::Ignored;
	m_comboRequested = false;
	return Melee::StartAttack;
}

AICombo::StepBeginActions AICombo::OnStepBegin(int level, zad::s32 stepIndex, zad::s32 stepCount)
{
	StepBeginActions a;
	if (level == 0)
	{
		m_attackIndex = stepIndex;
		return a;
	}
	if (level != 1)
		return a;
	a.lookAtTarget = true;
	a.setsInterruptable = true;
	if (stepIndex == 0)
	{
		m_interruptable = true;
		a.preAttack = true;
	}
	else
	{
		// Middle steps cannot be interrupted and the last step can: with stepCount 3, step 1 gives
		// false and step 2 gives true.
		m_interruptable = stepIndex == stepCount - 1;
	}
	return a;
}

bool AICombo::IsBlowEvent(const char* name, bool& offHand)
{
	if (!name)
		return false;
	if (std::strcmp(name, "attack_mainhand") == 0)
	{
		offHand = false;
		return true;
	}
	if (std::strcmp(name, "attack_offhand") == 0)
	{
		offHand = true;
		return true;
	}
	return false;
}

AICombo::StepEndActions AICombo::OnStepEnd(int level, zad::s32 endedStep, zad::s32 stepCount, bool isCombo,
										   bool hasTarget, bool targetAlive)
{
	StepEndActions a;
	if (!isCombo)
		return a;
	a.refreshRootMotion = true;
	// Either a pending tap or a living target keeps the combo going.
	const bool goOn = m_comboRequested || (hasTarget && targetAlive);
	const bool last = endedStep == stepCount - 1;
	if (level == 0)
	{
		m_comboRequested = false;
		if (last)
		{
			if (goOn)
				a.setStepIndex = 0;
			else
				a.dropNonStickyTarget = true;
		}
		else if (!goOn)
		{
			a.dropNonStickyTarget = true;
			// Without a tap or a living target, the index is set to stepCount, one past the last
			// step.
			a.setStepIndex = stepCount;
		}
		return a;
	}
	if (level == 1)
	{
		// With 4 steps, a combo that goes on after step 2 skips step 3, the last one.
		if (endedStep == stepCount - 2 && goOn)
			a.skipNextStep = true;
		if (last)
			m_comboRequested = false;
	}
	return a;
}
