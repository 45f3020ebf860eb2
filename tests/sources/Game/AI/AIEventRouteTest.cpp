/*
 * Pins RouteAIEvent, which maps an AI event id and a blocked flag to a route: the handler to call,
 * the event passed on to the state machine, whether the event is the first of a collision pair and
 * whether collisions get enabled. The first test walks a table of ids with blocking off. The
 * second sweeps ids 0 to 50 with blocking on and checks that only the handler is dropped.
 */
#include "AIEventRoute.h"

#include <gtest/gtest.h>

TEST(AIEventRoute, UnblockedEventsReachHandlersAndTheStateMachine)
{
	// One expected route per id; a stateEvent of -1 marks the ids the table expects to reach a
	// handler alone.
	struct Case
	{
		zad::s32 id;
		AIHandler handler;
		zad::s32 stateEvent;
		// Set for ids 38, 40 and 44; ids 39 and 45 reach the same handlers as 38 and 44 with it
		// cleared.
		bool first;
		bool collisions;
	};
	const Case cases[] = {
		{0, AIHandler::None, 50001, false, false},
		{1, AIHandler::None, 50002, false, false},
		{2, AIHandler::OnDied, -1, false, false},
		{3, AIHandler::OnRevived, -1, false, false},
		{4, AIHandler::None, 4, false, false},
		{5, AIHandler::OnFriendSpotted, -1, false, false},
		{6, AIHandler::OnNeutralSpotted, -1, false, false},
		{7, AIHandler::OnEnemySpotted, -1, false, false},
		{8, AIHandler::OnTargetDied, -1, false, false},
		{12, AIHandler::OnTargetOutOfRange, -1, false, false},
		{14, AIHandler::OnTargetInMeleeRange, -1, false, false},
		{15, AIHandler::OnMasterDied, -1, false, false},
		{21, AIHandler::OnMasterInMeleeRange, -1, false, false},
		{22, AIHandler::AnimationEnd, 22, false, false},
		{23, AIHandler::AnimationSectionEnd, 23, false, false},
		{24, AIHandler::None, 24, false, false},
		{25, AIHandler::None, 25, false, false},
		{26, AIHandler::AnimationStepBegin, 26, false, false},
		{27, AIHandler::AnimationStepEnd, 27, false, false},
		{28, AIHandler::AnimationEvent, -1, false, false},
		{29, AIHandler::OnTimer, 29, false, false},
		{30, AIHandler::OnAttackDelayExpired, 30, false, false},
		{31, AIHandler::OnStunExpired, 31, false, false},
		{32, AIHandler::OnFearExpired, 32, false, false},
		{33, AIHandler::None, 33, false, false},
		{34, AIHandler::None, 34, false, false},
		{35, AIHandler::TargetSeekingResumes, -1, false, false},
		{36, AIHandler::SlowEnds, -1, false, false},
		{37, AIHandler::Tick, -1, false, false},
		{38, AIHandler::OnCollisionBegin, -1, true, false},
		{39, AIHandler::OnCollisionBegin, -1, false, false},
		{40, AIHandler::OnCollisionPersist, -1, true, false},
		{43, AIHandler::OnCollisionEnd, -1, false, false},
		{44, AIHandler::OnCollisionResult, -1, true, false},
		{45, AIHandler::OnCollisionResult, -1, false, false},
		{46, AIHandler::None, 46, false, true},
		{47, AIHandler::None, 47, false, false},
		{50005, AIHandler::None, 50005, false, false},
	};
	for (const Case& c : cases)
	{
		const AIEventRoute r = RouteAIEvent(c.id, false);
		EXPECT_EQ(r.handler, c.handler) << c.id;
		EXPECT_EQ(r.stateEvent, c.stateEvent) << c.id;
		EXPECT_EQ(r.firstOfPair, c.first) << c.id;
		EXPECT_EQ(r.enableCollisions, c.collisions) << c.id;
	}
}

TEST(AIEventRoute, BlockedEventsNeverReachAHandler)
{
	for (zad::s32 id = 0; id <= 50; ++id)
	{
		const AIEventRoute r = RouteAIEvent(id, true);
		EXPECT_EQ(r.handler, AIHandler::None) << id;
		// Ids 0 and 1 are still renumbered to 50001 and 50002, and every other id passes through
		// unchanged, as in the unblocked table.
		const zad::s32 expected = id == 0 ? 50001 : (id == 1 ? 50002 : id);
		EXPECT_EQ(r.stateEvent, expected) << id;
		// Only id 46 enables collisions, and it does so whether or not the event is blocked.
		EXPECT_EQ(r.enableCollisions, id == 46) << id;
	}
}
