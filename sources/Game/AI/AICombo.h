#pragma once
// Melee combos as the AI keeps them: a tap during an attack asks for one more blow, each step
// of a combo animation turns the character toward its target and announces the blow, and the
// end of a step decides whether the combo goes on (a tap, or a living target), loops, or ends
// and drops a target the player did not choose by a tap.
#include "zadTypes.h"

#include <cstring>

class AICombo
{
public:
	enum class Melee
	{
		Ignored,
		ComboRequested,
		StartAttack
	};
	//! What a step end asks of the animator and the AI.
	struct StepEndActions
	{
		bool dropNonStickyTarget = false;
		//! Step index to set on the innermost animation; -1 none.
		zad::s32 setStepIndex = -1;
		bool skipNextStep = false;
		bool refreshRootMotion = false;
	};
	//! What a step begin asks.
	struct StepBeginActions
	{
		bool lookAtTarget = false;
		bool preAttack = false;
		//! m_interruptable was decided (the steps of an attack do; the steps of the combo do not).
		bool setsInterruptable = false;
	};

	//! The melee request: nothing when dead; a tap during an attack only asks for more; nothing
	//! while the attack delay runs.
	Melee Request(bool dead, bool attacking, bool attackDelayRunning);
	StepBeginActions OnStepBegin(int level, zad::s32 stepIndex, zad::s32 stepCount);
	//! "attack_mainhand" / "attack_offhand": true with the off-hand flag when the event is a blow.
	static bool IsBlowEvent(const char* name, bool& offHand);
	StepEndActions OnStepEnd(int level, zad::s32 endedStep, zad::s32 stepCount, bool isCombo, bool hasTarget,
							 bool targetAlive);

	zad::s32 m_attackIndex = 0;
	bool m_comboRequested = false;
	bool m_interruptable = false;
};
