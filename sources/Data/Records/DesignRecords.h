/*
 * Records of the design and common files. DesignSettings holds game-wide pick radii and marker and
 * status-effect references, GameDifficulty holds one difficulty's scales, GameOption holds one
 * menu option's range and strings, and Rect holds four edges. Each visit lists its fields in
 * packed order.
 */
#pragma once
// Game-wide settings, difficulties and options (file "design"), and the rectangles of file
// "common" that the game does not read.
#include "DataRecord.h"

namespace Structs
{
using namespace data;

struct DesignSettings : Record<DesignSettings>
{
	f32 enemyPickRadius = 0;
	f32 characterPickRadius = 0;
	f32 objectPickRadius = 0;
	s32 primaryQuestMarker = 0;
	s32 questMarker = 0;
	s32 scaredEffect = 0;
	s32 damageOverTimeEffect = 0;
	s32 slowedEffect = 0;
	s32 stunnedEffect = 0;
	s32 targetMarker = 0;
	s32 destinationMarker = 0;

	// Eleven entries, one per visited field.
	static const s32 m_dataOffsets[11];

	template <class V>
	void visit(V& v)
	{
		v("enemyPickRadius", enemyPickRadius);
		v("characterPickRadius", characterPickRadius);
		v("objectPickRadius", objectPickRadius);
		v("primaryQuestMarker", primaryQuestMarker);
		v("questMarker", questMarker);
		v("scaredEffect", scaredEffect);
		v("damageOverTimeEffect", damageOverTimeEffect);
		v("slowedEffect", slowedEffect);
		v("stunnedEffect", stunnedEffect);
		v("targetMarker", targetMarker);
		v("destinationMarker", destinationMarker);
	}
};

//! Multipliers are 8.8 fixed point.
struct GameDifficulty : Record<GameDifficulty>
{
	// In 8.8 fixed point, a multiplier of 256 is 1.0 and 384 is 1.5 (384 / 256).
	s32 damageToPlayer = 0;
	s32 damageToOthers = 0;
	s32 extraPotions = 0;
	s32 respawnDelayScale = 0;
	s32 xpScale = 0;

	static const s32 m_dataOffsets[5];

	template <class V>
	void visit(V& v)
	{
		v("damageToPlayer", damageToPlayer);
		v("damageToOthers", damageToOthers);
		v("extraPotions", extraPotions);
		v("respawnDelayScale", respawnDelayScale);
		v("xpScale", xpScale);
	}
};

struct GameOption : Record<GameOption>
{
	s32 defaultValue = 0;
	s32 labelStringId = 0;
	s32 maxValue = 0;
	s32 minValue = 0;
	s32 step = 0;
	//! 0 toggle, 1 slider, 2 list.
	s32 optionType = 0;
	s32 firstChoiceStringId = 0;

	// Seven entries, matching the seven visited fields.
	static const s32 m_dataOffsets[7];

	template <class V>
	void visit(V& v)
	{
		v("defaultValue", defaultValue);
		v("labelStringId", labelStringId);
		v("maxValue", maxValue);
		v("minValue", minValue);
		v("step", step);
		v("optionType", optionType);
		v("firstChoiceStringId", firstChoiceStringId);
	}
};

// Its block is still parsed on load, so readFile reaches the end of the common file.
struct Rect : Record<Rect>
{
	s32 left = 0;
	s32 top = 0;
	s32 right = 0;
	s32 bottom = 0;

	// Four entries, one per edge.
	static const s32 m_dataOffsets[4];

	template <class V>
	void visit(V& v)
	{
		v("left", left);
		v("top", top);
		v("right", right);
		v("bottom", bottom);
	}
};
} // namespace Structs
