#pragma once
// Sounds and character sound sets (file "sounds").
#include "DataRecord.h"

namespace Structs
{
using namespace data;

struct Sound : Record<Sound>
{
	u32 soundParam0 = 0;
	DataString fileName;
	//! 0 RIFF WAVE, 2 raw IMA ADPCM behind a 40-byte header; other values never play.
	s32 fileFormat = 0;
	u32 soundParam1 = 0;
	u32 soundParam2 = 0;
	u32 soundParam3 = 0;
	u32 soundParam4 = 0;

	static const s32 m_dataOffsets[7];

	template <class V>
	void visit(V& v)
	{
		v("soundParam0", soundParam0);
		v("fileName", fileName);
		v("fileFormat", fileFormat);
		v("soundParam1", soundParam1);
		v("soundParam2", soundParam2);
		v("soundParam3", soundParam3);
		v("soundParam4", soundParam4);
	}
};

struct CharSounds : Record<CharSounds>
{
	DataList<s32> deathSounds;
	DataList<s32> hurtSounds;
	DataList<s32> strikeSoundsA;
	DataList<s32> strikeSoundsB;
	u8 receivesStrikeA = 0;
	u8 receivesStrikeB = 0;

	static const s32 m_dataOffsets[6];

	template <class V>
	void visit(V& v)
	{
		v("deathSounds", deathSounds);
		v("hurtSounds", hurtSounds);
		v("strikeSoundsA", strikeSoundsA);
		v("strikeSoundsB", strikeSoundsB);
		v("receivesStrikeA", receivesStrikeA);
		v("receivesStrikeB", receivesStrikeB);
	}
};
} // namespace Structs
