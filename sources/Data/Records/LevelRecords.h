#pragma once
// Levels (file "levels") and world-map locations (file "worldmap").
#include "DataRecord.h"

namespace Structs
{
using namespace data;

struct LevelDeclaration : Record<LevelDeclaration>
{
	s32 descStringId = 0;
	DataString levelFileName;
	s32 consoleNameStringId = 0;
	//! 0 locked, 1 or more unlocked.
	s32 initialState = 0;
	s32 buttonStringId = 0;

	static const s32 m_dataOffsets[5];

	template <class V>
	void visit(V& v)
	{
		v("descStringId", descStringId);
		v("levelFileName", levelFileName);
		v("consoleNameStringId", consoleNameStringId);
		v("initialState", initialState);
		v("buttonStringId", buttonStringId);
	}
};

struct WldMapLocation : Record<WldMapLocation>
{
	s32 nameStringId = 0;
	//! 0 locked, 1 unlocked and not yet seen, 2 seen.
	s32 initialState = 0;
	DataList<s32> levels;

	static const s32 m_dataOffsets[3];

	template <class V>
	void visit(V& v)
	{
		v("nameStringId", nameStringId);
		v("initialState", initialState);
		v("levels", levels);
	}
};
} // namespace Structs
