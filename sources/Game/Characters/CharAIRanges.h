#pragma once
// The distance tests of an AI against the radii of its AITable row: squared distances, strict,
// so a character exactly at the sight radius is unseen.

struct AIRadii
{
	float sightRadius = 0.0f;
	float bodyRadius = 0.0f;
	float rangedMin = 0.0f;
	float rangedMax = 0.0f;
	float interactionRange = 0.0f;
};

bool AIIsInSightSq(float distanceSq, const AIRadii& radii);
bool AIIsInMeleeRangeSq(float distanceSq, float ownBody, float otherBody);
bool AIIsInRangeSq(float distanceSq, const AIRadii& radii);
//! d = distance minus half the object's width: inside when d <= 0, else d squared against the
//! interaction range squared.
bool AIIsInInteractionRange(float distance, float objectWidth, const AIRadii& radii);
