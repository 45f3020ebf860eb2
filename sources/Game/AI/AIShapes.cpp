/*
 * Implements the reach, cone and summon-placement geometry declared in AIShapes.h, the run-wide
 * minion name counter and the per-skill minion record. The counter sits in an anonymous namespace,
 * so only AINextMinionName advances it, giving Minion_00000, Minion_00001 and so on. AIMinions
 * maps a skill index to its latest minion. Replace hands back the one to kill, and DropDeleted
 * nulls pointers to objects marked for deletion, so Get stops returning them after that call.
 */
#include "AIShapes.h"

#include <cmath>
#include <cstdio>

namespace
{
zad::u32 g_minionCounter = 0;
constexpr float k_degToRad = 0.017453292f;
} // namespace

bool AIIsInShapeReach(float distanceSq, float userBody, float skillRadius, float otherBody)
{
	// Example: user body 30, skill radius 100 and other body 20 give a reach of 150. Against the
	// squared distance, 22499 is inside and 22500 is outside, with no square root taken.
	const float reach = userBody + skillRadius + otherBody;
	return distanceSq < reach * reach;
}

bool AIIsInCone(const Point3D<float>& look, const Point3D<float>& toCandidate, float coneDegrees)
{
	const float lengths = look.length() * toCandidate.length();
	// A zero-length vector makes the product 0, and the negated test also turns away a NaN
	// product.
	if (!(lengths > 0.0f))
		return false;
	// Clamped so that rounding just past +-1 does not make acos a NaN.
	float c = look.dot(toCandidate) / lengths;
	c = c > 1.0f ? 1.0f : (c < -1.0f ? -1.0f : c);
	const float a = std::acos(c);
	// Example: a 90-degree cone gives a half angle of about 0.785 rad, so candidates up to 45
	// degrees off the look direction are inside.
	const float half = coneDegrees * k_degToRad * 0.5f;
	return -half <= a && a <= half;
}

Point3D<float> AISummonPlace(const Point3D<float>& userPos, const Point3D<float>& look,
							 const std::function<bool(const Point3D<float>&)>& obstructed)
{
	// (cos, sin) of 0, 90, 180 and 270 degrees about the vertical axis.
	static const float k_turns[4][2] = {{1.0f, 0.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}, {0.0f, -1.0f}};
	for (const auto& t : k_turns)
	{
		// Turns the look's x and y by the table's angle and keeps z. The offset below is 200 times
		// the look vector's length, so only a unit look lands exactly 200 units away.
		const Point3D<float> dir(look.x * t[0] - look.y * t[1], look.y * t[0] + look.x * t[1], look.z);
		const Point3D<float> p = userPos + dir * k_summonDistance;
		// Without an obstruction test, the first spot straight ahead is taken.
		if (!obstructed || !obstructed(p))
			return p;
	}
	return userPos;
}

std::string AINextMinionName()
{
	char name[32];
	std::snprintf(name, sizeof(name), "Minion_%05u", static_cast<unsigned>(g_minionCounter));
	++g_minionCounter;
	return name;
}

zad::u32 AIGetMinionCounter()
{
	return g_minionCounter;
}

GameObject* AIMinions::Replace(zad::u32 skillIndex, GameObject* minion)
{
	GameObject*& slot = m_minions[skillIndex];
	GameObject* previous = slot;
	slot = minion;
	// The map entry is created on first use. Storing the same minion again returns null, so the
	// caller never kills the minion it just recorded.
	return previous != minion ? previous : nullptr;
}

GameObject* AIMinions::Get(zad::u32 skillIndex) const
{
	const auto it = m_minions.find(skillIndex);
	return it == m_minions.end() ? nullptr : it->second;
}

void AIMinions::DropDeleted()
{
	for (auto& kv : m_minions)
	{
		if (kv.second && kv.second->HasBeenMarkedForDeletion())
			kv.second = nullptr;
	}
}
