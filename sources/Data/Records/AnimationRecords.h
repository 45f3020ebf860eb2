/*
 * Records of the animations file. AnimTpl is a template made of a list of AnimStep entries, and
 * CharAnim maps each character action to a template row. Reading and finalizing both go through
 * visit, whose call order is the field order of the packed data.
 */
#pragma once
// Animation templates and per-character animation sets (file "animations").
#include "DataRecord.h"

namespace Structs
{
using namespace data;

struct AnimStep : Record<AnimStep>
{
	u8 effectAttached = 0;
	s32 clip = 0;
	DataString cameraAnim;
	u8 cameraDirectional = 0;
	s32 effect = 0;
	s32 stepKind = 0;
	s32 sound = 0;
	f32 speed = 0;
	u8 weaponTrail = 0;

	// Nine entries, one per visited field, including the byte-sized flags.
	static const s32 m_dataOffsets[9];

	template <class V>
	void visit(V& v)
	{
		v("effectAttached", effectAttached);
		v("clip", clip);
		v("cameraAnim", cameraAnim);
		v("cameraDirectional", cameraDirectional);
		v("effect", effect);
		v("stepKind", stepKind);
		v("sound", sound);
		v("speed", speed);
		v("weaponTrail", weaponTrail);
	}
};

struct AnimTpl : Record<AnimTpl>
{
	s32 loopCount = 0;
	// The list is visited between loopCount and playMode, so its data sits in the middle of the
	// template's packed fields.
	DataList<AnimStep> steps;
	s32 playMode = 0;

	static const s32 m_dataOffsets[3];

	template <class V>
	void visit(V& v)
	{
		v("loopCount", loopCount);
		v("steps", steps);
		v("playMode", playMode);
	}
};

//! Every field is a row of the animation templates; -1 or out of range starts nothing.
struct CharAnim : Record<CharAnim>
{
	s32 attackUnarmed = 0, attackOneHanded = 0, attackTwoHanded = 0, attackDualWield = 0, extraAnimA = 0;
	s32 attackStaff = 0, block = 0, deathAlt = 0, despawn = 0, despawnAlt = 0, death = 0, dodge = 0;
	s32 knockBackAlt = 0, idleUnarmed = 0, idleOneHanded = 0, idleTwoHanded = 0, idleDualWield = 0;
	s32 idleSneaking = 0, idleStaff = 0, injured = 0;
	DataList<s32> interactions;
	s32 knockBack = 0, extraAnimB = 0, classSelectPose = 0, scared = 0, spawn = 0;
	DataList<s32> casts;
	s32 stunned = 0, walkUnarmed = 0, walkOneHanded = 0, walkTwoHanded = 0, walkDualWield = 0;
	s32 walkSneaking = 0, walkStaff = 0;

	// 34 entries, one for each field that visit names, with both lists counted.
	static const s32 m_dataOffsets[34];

	template <class V>
	void visit(V& v)
	{
		// This order, not the declaration order, decides how a row is read. The two lists fall
		// mid-row, after injured and after spawn, and moving any line shifts every later field of
		// every row.
		v("attackUnarmed", attackUnarmed);
		v("attackOneHanded", attackOneHanded);
		v("attackTwoHanded", attackTwoHanded);
		v("attackDualWield", attackDualWield);
		v("extraAnimA", extraAnimA);
		v("attackStaff", attackStaff);
		v("block", block);
		v("deathAlt", deathAlt);
		v("despawn", despawn);
		v("despawnAlt", despawnAlt);
		v("death", death);
		v("dodge", dodge);
		v("knockBackAlt", knockBackAlt);
		v("idleUnarmed", idleUnarmed);
		v("idleOneHanded", idleOneHanded);
		v("idleTwoHanded", idleTwoHanded);
		v("idleDualWield", idleDualWield);
		v("idleSneaking", idleSneaking);
		v("idleStaff", idleStaff);
		v("injured", injured);
		v("interactions", interactions);
		v("knockBack", knockBack);
		v("extraAnimB", extraAnimB);
		v("classSelectPose", classSelectPose);
		v("scared", scared);
		v("spawn", spawn);
		v("casts", casts);
		v("stunned", stunned);
		v("walkUnarmed", walkUnarmed);
		v("walkOneHanded", walkOneHanded);
		v("walkTwoHanded", walkTwoHanded);
		v("walkDualWield", walkDualWield);
		v("walkSneaking", walkSneaking);
		v("walkStaff", walkStaff);
	}
};
} // namespace Structs
