#include "AISkills.h"

#include <gtest/gtest.h>

#include <vector>

TEST(AISkills, ShapesByName)
{
	struct Case
	{
		const char* name;
		AIShape skill;
		AIShape spell;
	};
	const Case cases[] = {
		{"__aoe__", AIShape::Aoe, AIShape::Aoe},		 {"__cone__", AIShape::Cone, AIShape::None},
		{"__dual__", AIShape::Dual, AIShape::None},		 {"__single__", AIShape::Single, AIShape::Single},
		{"__summon__", AIShape::Summon, AIShape::None}, {"__single", AIShape::None, AIShape::None},
		{"", AIShape::None, AIShape::None},				 {nullptr, AIShape::None, AIShape::None},
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(AISkillShapeForName(c.name), c.skill) << (c.name ? c.name : "(null)");
		EXPECT_EQ(AISpellShapeForName(c.name), c.spell) << (c.name ? c.name : "(null)");
	}
}

TEST(AISkills, SkillLevelIsEightEightFixedPoint)
{
	EXPECT_EQ(AISnSLevel(1), 256);
	EXPECT_EQ(AISnSLevel(10), 2560);
	EXPECT_EQ(AISnSLevel(0), 0);
	EXPECT_EQ(AISnSLevel(0x7FFFFFFF), 0x7FFFFFFF);
}

TEST(AISkills, ToggledDurationsCountDownPerTick)
{
	struct Case
	{
		zad::s32 duration;
		std::vector<bool> expiries;
		zad::s32 after;
	};
	const Case cases[] = {
		// Unlimited stays on.
		{0, {false, false, false}, 0},
		// 3000 ms: -1 at the first tick, off at the second.
		{768000, {false, true}, -1},
		// 6000 ms: 768000, then -1, then off.
		{1536000, {false, false, true}, -1},
		// 1000 ms: negative after one tick, off at the next.
		{256000, {false, true}, 256000 - 768000},
	};
	for (const Case& c : cases)
	{
		zad::s32 d = c.duration;
		std::vector<bool> got;
		for (size_t i = 0; i < c.expiries.size(); ++i)
			got.push_back(AIToggledTick(d));
		EXPECT_EQ(got, c.expiries) << c.duration;
		EXPECT_EQ(d, c.after) << c.duration;
	}
}

TEST(AISkills, InstantUseAppliesOnceAtTheFirstSectionEnd)
{
	AIChannel ch;
	ch.Begin(false);
	bool applied = false;
	EXPECT_EQ(ch.OnSectionEnd(applied), AIChannel::Step::Apply);
	EXPECT_TRUE(applied);
	EXPECT_EQ(ch.OnSectionEnd(applied), AIChannel::Step::AlreadyApplied);
}

TEST(AISkills, ChannelTicksUntilEndedThenPostChannel)
{
	AIChannel ch;
	ch.Begin(true);
	bool applied = false;
	EXPECT_EQ(ch.OnSectionEnd(applied), AIChannel::Step::ChannelTick);
	EXPECT_TRUE(ch.IsInLoop());
	EXPECT_EQ(ch.OnSectionEnd(applied), AIChannel::Step::ChannelTick);
	// Ended inside the loop: the animator's loop stops after this pass.
	EXPECT_TRUE(ch.End());
	EXPECT_FALSE(ch.IsChanneling());
	EXPECT_TRUE(ch.HasChannelEnded());
	EXPECT_EQ(ch.OnSectionEnd(applied), AIChannel::Step::PostChannel);
	EXPECT_FALSE(applied);
}

TEST(AISkills, ChannelEndedBeforeItsLoopRequestsTheEnd)
{
	AIChannel ch;
	ch.Begin(true);
	EXPECT_FALSE(ch.End());
	EXPECT_TRUE(ch.IsEndRequested());
	bool applied = false;
	// No loop yet: the next section end is a tick, then the loop is stopped.
	EXPECT_EQ(ch.OnSectionEnd(applied), AIChannel::Step::ChannelTick);
	EXPECT_EQ(ch.OnSectionEnd(applied), AIChannel::Step::StopLoop);
	// Ending when not channelling does nothing.
	EXPECT_FALSE(ch.End());
}
