/*
 * Pins the perception helpers: the distance tests with their strict or inclusive edges, the
 * relation read from a faction row, when a character scans, and which characters a scan reports.
 * It also covers the nearest-target pick and the events raised as a target or master changes
 * state. Monster builds a perceiver with sight 100, body 10, a ranged band of 30 to 80 and
 * interaction 5. At places another character on the x axis with a relation and a sneak value.
 */
#include "AIPerception.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
AIPerceiver Monster()
{
	AIPerceiver me;
	me.self = &me;
	me.radii.sightRadius = 100.0f;
	me.radii.bodyRadius = 10.0f;
	me.radii.rangedMin = 30.0f;
	me.radii.rangedMax = 80.0f;
	me.radii.interactionRange = 5.0f;
	return me;
}

AIPerceived At(float x, AIRelation r, zad::s32 sneak = 0)
{
	AIPerceived p;
	p.position = Point3D<float>(x, 0.0f, 0.0f);
	p.relation = r;
	p.sneak = sneak;
	return p;
}
} // namespace

TEST(AIPerception, DistanceTestsAreStrictWhereTheyShouldBe)
{
	const AIRadii r = Monster().radii;
	// Distances are compared squared. Sight is strictly under 100, and melee is strictly under the
	// sum of both body radii, 20 here.
	EXPECT_TRUE(AIIsInSightSq(99.99f * 99.99f, r));
	EXPECT_FALSE(AIIsInSightSq(100.0f * 100.0f, r));
	EXPECT_FALSE(AIIsInMeleeRangeSq(20.0f * 20.0f, 10.0f, 10.0f));
	EXPECT_TRUE(AIIsInMeleeRangeSq(19.9f * 19.9f, 10.0f, 10.0f));
	// The ranged band includes its lower edge 30 and excludes its upper edge 80.
	EXPECT_TRUE(AIIsInRangeSq(30.0f * 30.0f, r));
	EXPECT_FALSE(AIIsInRangeSq(80.0f * 80.0f, r));
	EXPECT_FALSE(AIIsInRangeSq(29.0f * 29.0f, r));
	EXPECT_TRUE(AIIsInInteractionRange(10.0f, 20.0f, r));
	EXPECT_TRUE(AIIsInInteractionRange(14.9f, 20.0f, r));
	EXPECT_FALSE(AIIsInInteractionRange(15.0f, 20.0f, r));
}

TEST(AIPerception, FactionRelationUsesTheFirstMatchingEntry)
{
	// Relation values -1, 0 and 5 read as enemy, neutral and friend. The later {2, 9} entry is
	// never consulted, because the first match for faction 2 wins.
	const std::vector<AIFactionEntry> row = {{2, -1}, {3, 0}, {4, 5}, {2, 9}};
	EXPECT_EQ(AIFactionRelation(row, 2), AIRelation::Enemy);
	EXPECT_EQ(AIFactionRelation(row, 3), AIRelation::Neutral);
	EXPECT_EQ(AIFactionRelation(row, 4), AIRelation::Friend);
	EXPECT_EQ(AIFactionRelation(row, 7), AIRelation::Neutral) << "an unlisted faction is neutral";
	EXPECT_EQ(AIFactionRelation({}, 7), AIRelation::Neutral);
}

TEST(AIPerception, ScanTimingAndKindFilter)
{
	struct Case
	{
		bool turn;
		zad::s32 timer;
		zad::s32 kind;
		bool hasTarget, hasMaster;
		bool scans;
		zad::s32 timerAfter;
	};
	// Off the turn, kind 4 adds the 16 ms to its timer and scans only once the timer has already
	// reached 500, then resets it; 484 merely grows to 500. Kinds 1 and 3 scan on every call
	// unless kind 3 has a master. Kinds 7 and 8 never scan here, and kind 4 scans on its turn only
	// without a target.
	const Case cases[] = {
		{false, 0, 4, false, false, false, 16},	  {false, 484, 4, false, false, false, 500},
		{false, 500, 4, false, false, true, 0},	  {true, 0, 4, false, false, true, 0},
		{true, 0, 4, true, false, false, 0},	  {false, 0, 1, false, false, true, 0},
		{false, 0, 3, false, false, true, 0},	  {false, 0, 3, false, true, false, 0},
		{true, 0, 7, false, false, false, 0},	  {true, 0, 8, false, false, false, 0},
		{true, 0, 2, true, true, true, 0},
	};
	for (const Case& c : cases)
	{
		AIScanState s;
		s.perceptionTimer = c.timer;
		EXPECT_EQ(AIShouldScan(s, 16, c.turn, c.kind, c.hasTarget, c.hasMaster), c.scans) << c.kind << " " << c.timer;
		EXPECT_EQ(s.perceptionTimer, c.timerAfter) << c.kind << " " << c.timer;
	}
}

TEST(AIPerception, ScanReportsEveryDetectedCharacterInSightInListOrder)
{
	AIPerceiver me = Monster();
	me.sneakDetection = 256;
	std::vector<AIPerceived> others = {
		At(10, AIRelation::Friend), At(100, AIRelation::Enemy), At(50, AIRelation::Enemy),
		At(0, AIRelation::Enemy, 257), // sneaking past the detection, even at distance 0
		At(20, AIRelation::Neutral),  At(30, AIRelation::Enemy, 256),
	};
	others.push_back(At(5, AIRelation::Enemy));
	others.back().interactable = false;
	AIPerceived self = At(0, AIRelation::Friend);
	self.who = me.self;
	others.push_back(self);
	std::vector<std::pair<zad::s32, size_t>> seen;
	AIPerceptionScan(me, others, [&](zad::s32 e, size_t i) { seen.emplace_back(e, i); });
	// Pairs of event and index: the friend gives 5, the neutral 6 and enemies 7. Index 1, at
	// exactly 100, is out of sight. Index 3 sneaks at 257, above the detection of 256, while index
	// 5 at 256 is still seen. Index 6 is not interactable, and index 7 is the perceiver itself.
	const std::vector<std::pair<zad::s32, size_t>> expected = {{5, 0}, {7, 2}, {6, 4}, {7, 5}};
	EXPECT_EQ(seen, expected);
}

TEST(AIPerception, TargetNearestPicksTheClosestDetectableEnemyEarlierOnTies)
{
	AIPerceiver me = Monster();
	std::vector<AIPerceived> others = {At(40, AIRelation::Enemy), At(-20, AIRelation::Enemy),
									   At(20, AIRelation::Enemy), At(5, AIRelation::Friend),
									   At(1, AIRelation::Enemy, 1)};
	// Indexes 1 and 2 tie at distance 20, and the earlier one wins; index 4 at distance 1 is not
	// picked because of its sneak of 1.
	EXPECT_EQ(AITargetNearest(me, me.position, others), 1);
	// Around another origin the nearest to that origin wins, but it must be in my own sight.
	EXPECT_EQ(AITargetNearest(me, Point3D<float>(45, 0, 0), others), 0);
	others.push_back(At(150, AIRelation::Enemy));
	// The new enemy at 150 is only 30 from the origin at 120 but lies outside my sight of 100, so
	// index 0, 80 away, still wins.
	EXPECT_EQ(AITargetNearest(me, Point3D<float>(120, 0, 0), others), 0);
	// Nothing in sight: no candidate.
	EXPECT_EQ(AITargetNearest(me, me.position, {At(100, AIRelation::Enemy)}), -1);
}

TEST(AIPerception, TargetTransitionsRaiseTheConditionEvents)
{
	const AIRadii r = Monster().radii;
	struct Step
	{
		AIObservation seen;
		std::vector<zad::s32> events;
	};
	const Step steps[] = {
		{{true, 50 * 50, false, true}, {13}},
		{{true, 5 * 5, true, false}, {14}},
		{{true, 100 * 100, false, false}, {10}},
		{{true, 90 * 90, false, false}, {11, 12}},
		{{false, 90 * 90, false, false}, {8}},
		{{false, 90 * 90, false, false}, {}},
		{{true, 120 * 120, false, false}, {9, 10}},
	};
	// alive and inSight carry the target's last state from step to step, so an event fires only on
	// a change: the repeated dead step raises nothing.
	bool alive = true, inSight = true;
	for (const Step& s : steps)
	{
		std::vector<zad::s32> got;
		AIRunTransitions(alive, inSight, s.seen, r, k_targetTransitions, true, [&](zad::s32 e) {
			got.push_back(e);
			return true;
		});
		EXPECT_EQ(got, s.events);
	}
}

TEST(AIPerception, HandlerThatDropsTheTargetEndsTheSteps)
{
	const AIRadii r = Monster().radii;
	bool alive = true, inSight = true;
	std::vector<zad::s32> got;
	// Returning false after event 8 stops the remaining steps, so nothing follows it.
	AIRunTransitions(alive, inSight, {false, 200 * 200, false, false}, r, k_targetTransitions, true, [&](zad::s32 e) {
		got.push_back(e);
		return false;
	});
	EXPECT_EQ(got, (std::vector<zad::s32>{8}));
}

TEST(AIPerception, MasterRangeEventsOnlyOnTheTurn)
{
	const AIRadii r = Monster().radii;
	bool alive = true, inSight = true;
	std::vector<zad::s32> got;
	const auto rec = [&](zad::s32 e) {
		got.push_back(e);
		return true;
	};
	// With the turn flag false nothing is raised, even though the master is within melee range.
	AIRunTransitions(alive, inSight, {true, 5 * 5, true, false}, r, k_masterTransitions, false, rec);
	EXPECT_TRUE(got.empty());
	AIRunTransitions(alive, inSight, {true, 5 * 5, true, false}, r, k_masterTransitions, true, rec);
	EXPECT_EQ(got, (std::vector<zad::s32>{21}));
}
