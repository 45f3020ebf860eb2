#include "AICombo.h"

#include <gtest/gtest.h>

TEST(AICombo, MeleeRequests)
{
	struct Case
	{
		bool dead, attacking, delay;
		AICombo::Melee result;
		bool comboRequested;
	};
	const Case cases[] = {
		{true, true, false, AICombo::Melee::Ignored, false},
		{false, true, true, AICombo::Melee::ComboRequested, true},
		// Delay running and not attacking: ignored entirely, no combo request recorded.
		{false, false, true, AICombo::Melee::Ignored, false},
		{false, false, false, AICombo::Melee::StartAttack, false},
	};
	for (const Case& c : cases)
	{
		AICombo combo;
		EXPECT_EQ(combo.Request(c.dead, c.attacking, c.delay), c.result);
		EXPECT_EQ(combo.m_comboRequested, c.comboRequested);
	}
}

TEST(AICombo, StepBeginsTurnAnnounceAndSetInterruptable)
{
	AICombo combo;
	AICombo::StepBeginActions a = combo.OnStepBegin(0, 2, 3);
	EXPECT_EQ(combo.m_attackIndex, 2);
	EXPECT_FALSE(a.lookAtTarget);
	EXPECT_FALSE(a.setsInterruptable);
	a = combo.OnStepBegin(1, 0, 3);
	EXPECT_TRUE(a.preAttack);
	EXPECT_TRUE(a.lookAtTarget);
	EXPECT_TRUE(a.setsInterruptable);
	EXPECT_TRUE(combo.m_interruptable);
	a = combo.OnStepBegin(1, 1, 3);
	EXPECT_FALSE(a.preAttack);
	EXPECT_FALSE(combo.m_interruptable);
	combo.OnStepBegin(1, 2, 3);
	EXPECT_TRUE(combo.m_interruptable);
}

TEST(AICombo, BlowEvents)
{
	bool off = true;
	EXPECT_TRUE(AICombo::IsBlowEvent("attack_mainhand", off));
	EXPECT_FALSE(off);
	EXPECT_TRUE(AICombo::IsBlowEvent("attack_offhand", off));
	EXPECT_TRUE(off);
	EXPECT_FALSE(AICombo::IsBlowEvent("interact", off));
	EXPECT_FALSE(AICombo::IsBlowEvent(nullptr, off));
}

TEST(AICombo, StepEndsKeepLoopOrEndTheCombo)
{
	struct Case
	{
		int level;
		zad::s32 ended, count;
		bool requested, hasTarget, alive;
		bool drop;
		zad::s32 setIndex;
		bool skip;
	};
	const Case cases[] = {
		// A living target loops the combo after its last attack.
		{0, 2, 3, false, true, true, false, 0, false},
		// The target died in the second attack, no tap: the combo ends after it.
		{0, 1, 3, false, true, false, true, 3, false},
		// A tap keeps it going even without a target.
		{0, 1, 3, true, false, false, false, -1, false},
		// Last attack, nothing to go on with: the target is dropped, no loop.
		{0, 2, 3, false, false, false, true, -1, false},
		// Inner animation: the last step is skipped after the second-to-last when going on.
		{1, 1, 3, false, true, true, false, -1, true},
		{1, 1, 3, false, true, false, false, -1, false},
	};
	for (const Case& c : cases)
	{
		AICombo combo;
		combo.m_comboRequested = c.requested;
		const AICombo::StepEndActions a = combo.OnStepEnd(c.level, c.ended, c.count, true, c.hasTarget, c.alive);
		EXPECT_EQ(a.dropNonStickyTarget, c.drop) << c.level << " " << c.ended;
		EXPECT_EQ(a.setStepIndex, c.setIndex) << c.level << " " << c.ended;
		EXPECT_EQ(a.skipNextStep, c.skip) << c.level << " " << c.ended;
		EXPECT_TRUE(a.refreshRootMotion);
		if (c.level == 0)
		{
			EXPECT_FALSE(combo.m_comboRequested) << "a tap lives for one step end";
		}
	}
	AICombo single;
	const AICombo::StepEndActions none = single.OnStepEnd(0, 0, 1, false, false, false);
	EXPECT_FALSE(none.refreshRootMotion);
	EXPECT_FALSE(none.dropNonStickyTarget);
}
