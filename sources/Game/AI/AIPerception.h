#pragma once
// How an AI sees: squared-distance tests against its AITable radii (strict, so a character
// exactly at the sight radius is unseen), the sneak test, the faction relation, the timing and
// kind filter of the perception scan, the scan itself, the nearest-enemy choice, and the
// target and master transitions that raise the condition events.
#include "CharAIRanges.h"
#include "Point3D.h"
#include "zadTypes.h"

#include <functional>
#include <vector>

//! 8.8 sneak values: the perceiver detects when its detection is at least the other's sneak.
inline bool AICanDetect(zad::s32 sneakDetection, zad::s32 sneak)
{
	return sneakDetection >= sneak;
}

//! Relation of faction A toward faction B: the first entry of A's list naming B.
struct AIFactionEntry
{
	zad::u32 faction;
	zad::s32 relation;
};
enum class AIRelation
{
	Enemy,
	Neutral,
	Friend
};
AIRelation AIFactionRelation(const std::vector<AIFactionEntry>& rowOfA, zad::u32 factionB);

//! Step 1 and 2 of the scan: whether it runs this update (resetting or advancing the timer).
struct AIScanState
{
	zad::s32 perceptionTimer = 0;
};
constexpr zad::s32 k_perceptionIntervalMs = 500;
bool AIShouldScan(AIScanState& state, zad::s32 dtMs, bool isMyTurn, zad::s32 kind, bool hasTarget, bool hasMaster);

//! One other character as the scan and the nearest-enemy search see it.
struct AIPerceived
{
	const void* who = nullptr;
	Point3D<float> position;
	bool interactable = true;
	zad::s32 sneak = 0;
	AIRelation relation = AIRelation::Neutral;
};
struct AIPerceiver
{
	const void* self = nullptr;
	Point3D<float> position;
	zad::s32 sneakDetection = 0;
	AIRadii radii;
};

//! Raises 7 (enemy), 5 (friend) or 6 (neutral) for every detected character in sight, in list
//! order; the callback receives the event and the candidate's index.
void AIPerceptionScan(const AIPerceiver& me, const std::vector<AIPerceived>& others,
					  const std::function<void(zad::s32, size_t)>& raise);
//! Index of the nearest detectable enemy to the origin that is also in this character's sight;
//! the earlier one wins a tie; -1 when none.
int AITargetNearest(const AIPerceiver& me, const Point3D<float>& origin, const std::vector<AIPerceived>& others);

//! What a transition step sees of the target (or master) this update.
struct AIObservation
{
	bool alive;
	float distanceSq;
	bool inMelee;
	bool inRanged;
};
struct AITransitionIds
{
	zad::s32 died, revived, leftSight, cameIntoSight, outOfRange, inRangedBand, inMelee;
};
constexpr AITransitionIds k_targetTransitions = {8, 9, 10, 11, 12, 13, 14};
constexpr AITransitionIds k_masterTransitions = {15, 16, 17, 18, 19, 20, 21};

//! The transition steps: death and revival, sight, then (when `rangeStep`) the range event of
//! every update while alive and in sight. `raise` returns false when a handler dropped the
//! target, which ends the steps.
void AIRunTransitions(bool& lastAlive, bool& lastInSight, const AIObservation& now, const AIRadii& radii,
					  const AITransitionIds& ids, bool rangeStep, const std::function<bool(zad::s32)>& raise);
