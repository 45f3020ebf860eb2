#include "AIUpdateQueue.h"
#include "CharAI.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Member : IAITurnMember
{
	explicit Member(bool e = true) : eligible(e) {}
	bool IsTurnEligible() const override { return eligible; }
	bool eligible;
};

// Runs frames of dt and records whose turn it was in each frame (before the rotation, as the
// characters see it during their update).
std::vector<int> Turns(AIUpdateQueue& q, const std::vector<Member*>& members, int frames, int dt)
{
	std::vector<int> turns;
	for (int f = 0; f < frames; ++f)
	{
		int who = -1;
		for (size_t i = 0; i < members.size(); ++i)
			if (q.IsMyTurn(members[i]))
				who = static_cast<int>(i);
		turns.push_back(who);
		q.IncUpdateQueue(dt);
	}
	return turns;
}
} // namespace

TEST(AIUpdateQueue, OneAIHasItsTurnEvery180Ms)
{
	zad::s32 timer = 0;
	AIUpdateQueue q(timer);
	Member a;
	q.Add(&a);
	// 20 ms frames: turn at frame 0, then the timer runs 180 -> 0 over 9 frames, then 0 -> turn.
	const std::vector<int> turns = Turns(q, {&a}, 21, 20);
	std::vector<int> expected(21, -1);
	expected[0] = expected[10] = expected[20] = 0;
	EXPECT_EQ(turns, expected);
	EXPECT_EQ(q.GetQueue().front(), &a);
}

TEST(AIUpdateQueue, RotatesToTheNextEligibleAfterEachTurn)
{
	zad::s32 timer = 0;
	AIUpdateQueue q(timer);
	Member a, b(false), c;
	q.Add(&a);
	q.Add(&b);
	q.Add(&c);
	const std::vector<int> turns = Turns(q, {&a, &b, &c}, 31, 20);
	// Turns at frames 0, 10, 20, 30: a, c (b skipped), a, c.
	EXPECT_EQ(turns[0], 0);
	EXPECT_EQ(turns[10], 2);
	EXPECT_EQ(turns[20], 0);
	EXPECT_EQ(turns[30], 2);
}

TEST(AIUpdateQueue, NoEligibleAIRotatesOnceFullyAndEndsWhereItStarted)
{
	zad::s32 timer = 0;
	AIUpdateQueue q(timer);
	Member a(false), b(false), c(false);
	q.Add(&a);
	q.Add(&b);
	q.Add(&c);
	q.IncUpdateQueue(16);
	EXPECT_EQ(q.GetQueue()[0], &a);
	EXPECT_EQ(q.GetQueue()[1], &b);
	EXPECT_EQ(q.GetQueue()[2], &c);
	EXPECT_EQ(q.GetTimer(), 180);
}

TEST(AIUpdateQueue, RemoveTakesTheFirstOccurrenceOnly)
{
	zad::s32 timer = 0;
	AIUpdateQueue q(timer);
	Member a, b;
	q.Add(&a);
	q.Add(&b);
	q.Add(&a);
	q.Remove(&a);
	ASSERT_EQ(q.GetQueue().size(), 2u);
	EXPECT_EQ(q.GetQueue()[0], &b);
	EXPECT_EQ(q.GetQueue()[1], &a);
	q.Remove(&a);
	q.Remove(&a);
	EXPECT_EQ(q.GetQueue().size(), 1u);
}

TEST(AIUpdateQueue, TheGamesQueueCountsItsTurnInTheCharactersStaticTimer)
{
	// Every AI of the game joins CharAI's queue; its turn runs in CharAI::s_updateTimer.
	ASSERT_TRUE(CharAI::s_updateQueue.GetQueue().empty());
	CharAI::s_updateQueue.Clear();
	Member a, b;
	CharAI::s_updateQueue.Add(&a);
	CharAI::s_updateQueue.Add(&b);
	EXPECT_TRUE(CharAI::IsMyTurn(&a));
	CharAI::IncUpdateQueue(40);
	EXPECT_EQ(CharAI::s_updateTimer, AIUpdateQueue::k_turnMs);
	EXPECT_TRUE(CharAI::s_updateQueue.GetQueue().front() == &b);
	EXPECT_FALSE(CharAI::IsMyTurn(&b)) << "the new turn starts once the timer has run out";
	CharAI::IncUpdateQueue(40);
	EXPECT_EQ(CharAI::s_updateTimer, AIUpdateQueue::k_turnMs - 40);
	CharAI::s_updateQueue.Clear();
	EXPECT_EQ(CharAI::s_updateTimer, 0);
}
