#pragma once
// Design rows shared by the AI tests that put characters in a level of the harness.
#include "RulesTestSupport.h"

namespace aitest
{
//! Faction rows 1 (monsters) and 2 (heroes): monsters and heroes are enemies both ways, monsters
//! are friends among themselves, heroes neutral among themselves.
const zad::s32 k_monsterFaction = 1, k_heroFaction = 2;

inline void MakeHostileFactions()
{
	Structs::AIFactions* f = rulestest::MakeRows<Arrays::AIFactionTable>(5);
	rulestest::FillList(f[k_monsterFaction].relations, 2, [](Structs::AIFaction& e, zad::u32 i) {
		e.faction = i == 0 ? k_heroFaction : k_monsterFaction;
		e.relation = i == 0 ? -1 : 1;
	});
	rulestest::FillList(f[k_heroFaction].relations, 1, [](Structs::AIFaction& e, zad::u32) {
		e.faction = k_monsterFaction;
		e.relation = -1;
	});
}
} // namespace aitest
