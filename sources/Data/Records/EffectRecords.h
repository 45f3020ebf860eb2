/*
 * Records of the effects and faeries files. AnimatedEffect describes one effect's playback through
 * byte flags, a spawn period, a pool size and a node name, and CharEffect names a character's
 * blood and footprint effects. Faery, FaerySpell and FaeryList describe faeries, their spells and
 * lists of faeries. Fields are read in visit order.
 */
#pragma once
// Animated effects and character effects (file "effects"), faeries and their spells
// (file "faeries").
#include "DataRecord.h"

namespace Structs
{
using namespace data;

struct AnimatedEffect : Record<AnimatedEffect>
{
	u8 translucent = 0;
	s32 spawnPeriod = 0;
	s32 effectFile = 0;
	u8 noParticleWait = 0;
	u8 rotateWhenAttached = 0;
	u8 alwaysRotate = 0;
	s32 poolSize = 0;
	u8 followScale = 0;
	u8 selfIlluminated = 0;
	f32 animSpeed = 0;
	DataString nodeName;
	u8 spareFlag = 0;

	// Twelve entries, one per visited field, with the byte flags included.
	static const s32 m_dataOffsets[12];

	template <class V>
	void visit(V& v)
	{
		v("translucent", translucent);
		v("spawnPeriod", spawnPeriod);
		v("effectFile", effectFile);
		v("noParticleWait", noParticleWait);
		v("rotateWhenAttached", rotateWhenAttached);
		v("alwaysRotate", alwaysRotate);
		v("poolSize", poolSize);
		v("followScale", followScale);
		v("selfIlluminated", selfIlluminated);
		v("animSpeed", animSpeed);
		// The name's bytes are copied into the reader's pool, because the file buffer is reused
		// for the next file.
		v("nodeName", nodeName);
		v("spareFlag", spareFlag);
	}
};

struct CharEffect : Record<CharEffect>
{
	s32 bloodEffect = 0;
	s32 footprintEffect = 0;
	s32 spareEffect = 0;

	// Three entries, one per effect field.
	static const s32 m_dataOffsets[3];

	template <class V>
	void visit(V& v)
	{
		v("bloodEffect", bloodEffect);
		v("footprintEffect", footprintEffect);
		v("spareEffect", spareEffect);
	}
};

struct FaeryList : Record<FaeryList>
{
	DataList<s32> faeries;

	static const s32 m_dataOffsets[1];

	template <class V>
	void visit(V& v)
	{
		v("faeries", faeries);
	}
};

struct FaerySpell : Record<FaerySpell>
{
	u8 castType = 0;
	s32 spellClass = 0;
	s32 cooldown = 0;
	s32 element = 0;
	s32 faeryFireEffect = 0;
	s32 faeryChannelEndEffect = 0;
	s32 faeryStartEffect = 0;
	s32 casterFireEffect = 0;
	s32 casterChannelEndEffect = 0;
	s32 casterStartEffect = 0;
	f32 range = 0;
	DataString shapeScript;
	s32 targetFireEffect = 0;
	s32 targetStartEffect = 0;
	s32 hitEffect = 0;

	// Fifteen entries for the fifteen visited fields.
	static const s32 m_dataOffsets[15];

	template <class V>
	void visit(V& v)
	{
		// castType is visited as a single byte and the rest follow in this order; the visitor's
		// handling of each field type, not the struct layout, decides how many bytes each takes.
		v("castType", castType);
		v("spellClass", spellClass);
		v("cooldown", cooldown);
		v("element", element);
		v("faeryFireEffect", faeryFireEffect);
		v("faeryChannelEndEffect", faeryChannelEndEffect);
		v("faeryStartEffect", faeryStartEffect);
		v("casterFireEffect", casterFireEffect);
		v("casterChannelEndEffect", casterChannelEndEffect);
		v("casterStartEffect", casterStartEffect);
		v("range", range);
		v("shapeScript", shapeScript);
		v("targetFireEffect", targetFireEffect);
		v("targetStartEffect", targetStartEffect);
		v("hitEffect", hitEffect);
	}
};

struct Faery : Record<Faery>
{
	s32 faeryValueA = 0;
	s32 element = 0;
	s32 faeryValueB = 0;
	DataString propertiesName;
	DataList<s32> spellsByLevel;
	s32 faeryValueC = 0;

	// Six entries, one per visited field, with the string and the list included.
	static const s32 m_dataOffsets[6];

	template <class V>
	void visit(V& v)
	{
		v("faeryValueA", faeryValueA);
		v("element", element);
		v("faeryValueB", faeryValueB);
		v("propertiesName", propertiesName);
		v("spellsByLevel", spellsByLevel);
		v("faeryValueC", faeryValueC);
	}
};
} // namespace Structs
