#pragma once
// The geometry of skill shapes: who is in a user's reach, who stands inside a cone, where a
// summoned minion is placed, and the run-wide minion names.
#include "Point3D.h"
#include "GameObject.h"
#include "zadTypes.h"

#include <functional>
#include <map>
#include <string>

//! Reach of a user toward a character: the two body radii plus the skill's radius; strict.
bool AIIsInShapeReach(float distanceSq, float userBody, float skillRadius, float otherBody);

//! The angle between the look direction and the way to the candidate is within half the
//! cone's angle (degrees) on either side. A candidate on the user's own spot, or a zero look
//! direction, has no angle and is outside.
bool AIIsInCone(const Point3D<float>& look, const Point3D<float>& toCandidate, float coneDegrees);

//! Summon placement: 200 units ahead along the look direction; when that tile is obstructed,
//! the horizontal look is turned by 90, 180 and 270 degrees in turn; when all four are
//! obstructed, the user's own position. `obstructed` answers for a point (no floor counts).
Point3D<float> AISummonPlace(const Point3D<float>& userPos, const Point3D<float>& look,
							 const std::function<bool(const Point3D<float>&)>& obstructed);
constexpr float k_summonDistance = 200.0f;

//! The minion each summoning skill last made: a new summon of the same skill kills the previous
//! minion of that skill; minions of other skills remain.
class AIMinions
{
public:
	//! Records the minion of a skill; returns the previous one (to be killed), or null.
	GameObject* Replace(zad::u32 skillIndex, GameObject* minion);
	GameObject* Get(zad::u32 skillIndex) const;
	//! Minions marked for deletion are forgotten (the AI's update drops dead pointers).
	void DropDeleted();
	size_t GetCount() const { return m_minions.size(); }

private:
	std::map<zad::u32, GameObject*> m_minions;
};

//! "Minion_%05u" from the run-wide counter, which then rises by one.
std::string AINextMinionName();
zad::u32 AIGetMinionCounter();
