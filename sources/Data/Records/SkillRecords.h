/*
 * Row types for skill lists, skills and projectiles, each visiting its fields by name in row
 * order. Skill mixes lists, strings and scalars, so all 20 of its offsets are -1, while Projectile
 * is a fixed, packed row.
 */
#pragma once
// Skill lists, skills (file "skills") and projectiles (file "projectiles").
#include "DataRecord.h"

namespace Structs
{
using namespace data;

//! Element i is the character's skill slot i.
struct SkillList : Record<SkillList>
{
	// The only field, so the single offset is -1.
	DataList<s32> skills;

	static const s32 m_dataOffsets[1];

	template <class V>
	void visit(V& v)
	{
		v("skills", skills);
	}
};

struct Skill : Record<Skill>
{
	s32 animRow = 0;
	s32 classRow = 0;
	// shownProperties, shapeName and summonName have variable length, and all 20 of Skill's
	// offsets are -1.
	DataList<s32> shownProperties;
	s32 element = 0;
	u32 attackFlags = 0;
	u8 usesProjectile = 0;
	s32 requiredLevel = 0;
	s32 levelClassRow = 0;
	s32 projectileRow = 0;
	f32 reach = 0;
	DataString shapeName;
	s32 shapeParam = 0;
	DataString summonName;
	s32 effectOnUser = 0;
	s32 channelEndEffect = 0;
	s32 startEffect = 0;
	s32 effectOnTarget = 0;
	s32 startTargetEffect = 0;
	s32 hitEffect = 0;
	//! 0 instant, 1 channelled, 2 toggled, 3 passive.
	s32 skillType = 0;

	static const s32 m_dataOffsets[20];

	template <class V>
	void visit(V& v)
	{
		v("animRow", animRow);
		v("classRow", classRow);
		v("shownProperties", shownProperties);
		v("element", element);
		v("attackFlags", attackFlags);
		v("usesProjectile", usesProjectile);
		v("requiredLevel", requiredLevel);
		v("levelClassRow", levelClassRow);
		v("projectileRow", projectileRow);
		v("reach", reach);
		v("shapeName", shapeName);
		v("shapeParam", shapeParam);
		v("summonName", summonName);
		v("effectOnUser", effectOnUser);
		v("channelEndEffect", channelEndEffect);
		v("startEffect", startEffect);
		v("effectOnTarget", effectOnTarget);
		v("startTargetEffect", startTargetEffect);
		v("hitEffect", hitEffect);
		v("skillType", skillType);
	}
};

struct Projectile : Record<Projectile>
{
	// Fields are packed with no alignment. The two u8 flags take offsets 0 and 1, so impactEffect
	// starts at 2, and homing at 18 pushes lifetime to 19.
	u8 hitsTargetOnly = 0;
	u8 hitsFriends = 0;
	s32 impactEffect = 0;
	//! Negative: unlimited.
	f32 range = 0;
	u32 projParam5 = 0;
	s32 modelRow = 0;
	u8 homing = 0;
	//! Milliseconds.
	s32 lifetime = 0;
	f32 speed = 0;
	//! Speed lost per second.
	f32 deceleration = 0;

	// Ten offsets, the last at 27 for a 4-byte float, so a row is 31 bytes.
	static const s32 m_dataOffsets[10];

	template <class V>
	void visit(V& v)
	{
		v("hitsTargetOnly", hitsTargetOnly);
		v("hitsFriends", hitsFriends);
		v("impactEffect", impactEffect);
		v("range", range);
		v("projParam5", projParam5);
		v("modelRow", modelRow);
		v("homing", homing);
		v("lifetime", lifetime);
		v("speed", speed);
		v("deceleration", deceleration);
	}
};
} // namespace Structs
