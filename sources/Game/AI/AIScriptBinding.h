#pragma once
// Which behaviour script a character gets from the script name of its AITable row, and which
// character kind follows from it; and which AITable row a character's AI property selects.
#include "zadTypes.h"

#include <cstddef>

enum class AIScriptClass
{
	Default,
	Player,
	Monster,
	Faery,
	Follower,
	FollowerDummy,
	FollowerSwordGuardian,
	FollowerTrap
};

struct AIScriptBinding
{
	AIScriptClass script;
	//! Character kind: 0 default, 1 player, 2 follower, 3 faery, 4 monster, 5 decoy or sword
	//! guardian, 6 trap, 7 merchant, 8 villager.
	zad::s32 kind;
};

//! "__" followed exactly by one of the known words; everything else is the default script.
AIScriptBinding AIBindScriptByName(const char* name);

//! The row the AI property names; row 7 when the index is negative or past the table.
size_t AITableRowFor(zad::s32 aiProperty, size_t rowCount);
