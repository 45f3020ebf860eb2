/*
 * Script names and AI property values are mapped here to behaviour bindings and AITable rows. Both
 * lookups fall back instead of failing.
 */
#include "AIScriptBinding.h"

#include <cstring>

AIScriptBinding AIBindScriptByName(const char* name)
{
	struct Entry
	{
		const char* rest;
		AIScriptBinding binding;
	};
	static const Entry k_entries[] = {
		{"monster__", {AIScriptClass::Monster, 4}},
		{"player__", {AIScriptClass::Player, 1}},
		{"faery__", {AIScriptClass::Faery, 3}},
		{"follower__", {AIScriptClass::Follower, 2}},
		{"dummy__", {AIScriptClass::FollowerDummy, 5}},
		{"swordguardian__", {AIScriptClass::FollowerSwordGuardian, 5}},
		{"trap__", {AIScriptClass::FollowerTrap, 6}},
		{"merchant__", {AIScriptClass::Default, 7}},
		{"npc__", {AIScriptClass::Default, 8}},
	};
	const AIScriptBinding fallback = {AIScriptClass::Default, 0};
	// The name must start with "__" and its rest must equal an entry exactly. "__trap__" gives
	// FollowerTrap with kind 6, while "__trap", "__Trap__" or null give the default with kind 0.
	if (!name || std::strncmp(name, "__", 2) != 0)
		return fallback;
	for (const Entry& e : k_entries)
	{
		if (std::strcmp(name + 2, e.rest) == 0)
			return e.binding;
	}
	return fallback;
}

size_t AITableRowFor(zad::s32 aiProperty, size_t rowCount)
{
	static constexpr size_t k_fallbackRow = 7;
	// The negative check comes before the unsigned cast. With 10 rows, -1 and 10 both give row 7,
	// and 3 gives row 3.
	if (aiProperty < 0 || static_cast<zad::u64>(aiProperty) >= rowCount)
		return k_fallbackRow;
	return static_cast<size_t>(aiProperty);
}
