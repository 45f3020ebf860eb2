/*
 * Tests the AI shape helpers on their own, with no level: the cone test on fixed angles and on a
 * table of precomputed cases, the strict reach sum, the order of fallback spots for a summon, the
 * minion name counter, and how a skill's minion is replaced.
 */
#include "AIShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// One row of ConeCases.inc: the look direction, the offset from user to victim, the full cone
// angle in degrees, and the expected answer.
struct ConeCase
{
	float look[3];
	float v[3];
	float cone;
	bool inside;
};
const ConeCase k_coneCases[] = {
#include "ConeCases.inc"
};

// Unit vector in the xy plane at the given angle from +x; scaling it places a point that far along
// that angle.
Point3D<float> Dir(float degrees)
{
	const double r = degrees * 3.14159265358979 / 180.0;
	return Point3D<float>(static_cast<float>(std::cos(r)), static_cast<float>(std::sin(r)), 0.0f);
}
} // namespace

TEST(AIShapes, NinetyDegreeConeHitsAt44AndMissesAt46)
{
	const Point3D<float> look(1.0f, 0.0f, 0.0f);
	// A 90-degree cone spans 45 degrees on each side of the look, so ±44 degrees is inside and ±46
	// is outside.
	EXPECT_TRUE(AIIsInCone(look, Dir(44.0f) * 120.0f, 90.0f));
	EXPECT_TRUE(AIIsInCone(look, Dir(-44.0f) * 120.0f, 90.0f));
	EXPECT_FALSE(AIIsInCone(look, Dir(46.0f) * 120.0f, 90.0f));
	EXPECT_FALSE(AIIsInCone(look, Dir(-46.0f) * 120.0f, 90.0f));
	EXPECT_TRUE(AIIsInCone(look, Point3D<float>(5.0f, 0.0f, 0.0f), 1.0f)) << "straight ahead, rounding-safe";
	// A zero offset or a zero look has no direction, so even a 360-degree cone says no.
	EXPECT_FALSE(AIIsInCone(look, Point3D<float>(0.0f, 0.0f, 0.0f), 360.0f)) << "no angle on the user's spot";
	EXPECT_FALSE(AIIsInCone(Point3D<float>(), Dir(0.0f), 360.0f));
}

TEST(AIShapes, ConeAgreesWithAnIndependentAngleComputation)
{
	ASSERT_GT(sizeof(k_coneCases) / sizeof(k_coneCases[0]), 100u);
	for (const ConeCase& c : k_coneCases)
	{
		const Point3D<float> look(c.look[0], c.look[1], c.look[2]);
		const Point3D<float> v(c.v[0], c.v[1], c.v[2]);
		EXPECT_EQ(AIIsInCone(look, v, c.cone), c.inside)
			<< c.look[0] << "," << c.look[1] << "," << c.look[2] << " / " << c.v[0] << "," << c.v[1] << "," << c.v[2]
			<< " cone " << c.cone;
	}
}

TEST(AIShapes, ReachIsBothBodiesPlusTheSkillRadiusStrict)
{
	// 10 + 15 + 10 = 35, compared as a squared distance: 34.9² is inside, exactly 35² is not.
	EXPECT_TRUE(AIIsInShapeReach(34.9f * 34.9f, 10.0f, 15.0f, 10.0f));
	EXPECT_FALSE(AIIsInShapeReach(35.0f * 35.0f, 10.0f, 15.0f, 10.0f));
}

TEST(AIShapes, SummonFallsBackThroughQuarterTurnsInDegrees)
{
	const Point3D<float> user(1000.0f, 1000.0f, 7.0f);
	const Point3D<float> look(0.0f, 1.0f, 0.0f);
	std::vector<Point3D<float>> tried;
	// Every tile obstructed: the four quarter turns are tried in order, then the user's spot.
	const Point3D<float> p = AISummonPlace(user, look, [&](const Point3D<float>& q) {
		tried.push_back(q);
		return true;
	});
	// The predicate returns true for a blocked spot. Looking along (0,1) from 200 units out, the
	// tries go ahead to (1000,1200), then turn left each time: (800,1000), (1000,800),
	// (1200,1000). Z stays 7.
	ASSERT_EQ(tried.size(), 4u);
	EXPECT_EQ(tried[0], Point3D<float>(1000.0f, 1200.0f, 7.0f));
	EXPECT_EQ(tried[1], Point3D<float>(800.0f, 1000.0f, 7.0f));
	EXPECT_EQ(tried[2], Point3D<float>(1000.0f, 800.0f, 7.0f));
	EXPECT_EQ(tried[3], Point3D<float>(1200.0f, 1000.0f, 7.0f));
	EXPECT_EQ(p, user);
	// A wall ahead: the first free turn (left, 90 degrees) is taken.
	const Point3D<float> q = AISummonPlace(user, look, [](const Point3D<float>& c) { return c.y > 1100.0f; });
	// Only y > 1100 is blocked, so the spot ahead fails and the first left turn is taken.
	EXPECT_EQ(q, Point3D<float>(800.0f, 1000.0f, 7.0f));
}

TEST(AIShapes, MinionNamesRiseByOneFromARunWideCounter)
{
	const zad::u32 before = AIGetMinionCounter();
	const std::string a = AINextMinionName();
	const std::string b = AINextMinionName();
	char expect[32];
	// The first name uses the counter's value before the call.
	std::snprintf(expect, sizeof(expect), "Minion_%05u", before);
	EXPECT_EQ(a, expect);
	std::snprintf(expect, sizeof(expect), "Minion_%05u", before + 1);
	EXPECT_EQ(b, expect);
	EXPECT_EQ(AIGetMinionCounter(), before + 2);
}

TEST(AIShapes, TwoSummonsOfOneSkillLeaveOneMinion)
{
	GameObject a, b, c;
	AIMinions minions;
	const zad::u32 before = AIGetMinionCounter();
	AINextMinionName();
	// Replace returns the minion it displaces for that skill id, or null when there is none.
	EXPECT_EQ(minions.Replace(3, &a), nullptr);
	AINextMinionName();
	EXPECT_EQ(minions.Replace(3, &b), &a) << "the first minion of the skill is to be killed";
	EXPECT_EQ(minions.Replace(4, &c), nullptr) << "another skill's minion stays";
	EXPECT_EQ(minions.Get(3), &b);
	EXPECT_EQ(minions.Get(4), &c);
	EXPECT_EQ(AIGetMinionCounter(), before + 2);
	// DropDeleted clears the deleted minion's slot and keeps the other skill's minion.
	b.Delete();
	minions.DropDeleted();
	EXPECT_EQ(minions.Get(3), nullptr);
	EXPECT_EQ(minions.Get(4), &c);
}
