/*
 * Tests distances against AIRadii by comparing squared values, which needs no square root. Only
 * the interaction test takes a plain distance.
 */
#include "CharAIRanges.h"

bool AIIsInSightSq(float distanceSq, const AIRadii& radii)
{
	return distanceSq < radii.sightRadius * radii.sightRadius;
}

bool AIIsInMeleeRangeSq(float distanceSq, float ownBody, float otherBody)
{
	const float reach = ownBody + otherBody;
	return distanceSq < reach * reach;
}

bool AIIsInRangeSq(float distanceSq, const AIRadii& radii)
{
	return distanceSq >= radii.rangedMin * radii.rangedMin && distanceSq < radii.rangedMax * radii.rangedMax;
}

bool AIIsInInteractionRange(float distance, float objectWidth, const AIRadii& radii)
{
	// For example, distance 50 and width 40 give d 30; with range 35, 900 < 1225, so the object is
	// in range.
	const float d = distance - 0.5f * objectWidth;
	if (d <= 0.0f)
		return true;
	return d * d < radii.interactionRange * radii.interactionRange;
}
