/*
 * Pins how a script name binds an AI script class and a kind, and which AI table row an AI
 * property value selects.
 */
#include "AIScriptBinding.h"

#include <gtest/gtest.h>

TEST(AIScriptBinding, NamesBindScriptsAndKinds)
{
	struct Case
	{
		const char* name;
		AIScriptClass script;
		int kind;
	};
	// Nine exact names bind a class and a kind. Anything else, including null and the empty
	// string, binds Default with kind 0.
	const Case cases[] = {
		{"__monster__", AIScriptClass::Monster, 4},
		{"__player__", AIScriptClass::Player, 1},
		{"__faery__", AIScriptClass::Faery, 3},
		{"__follower__", AIScriptClass::Follower, 2},
		{"__dummy__", AIScriptClass::FollowerDummy, 5},
		{"__swordguardian__", AIScriptClass::FollowerSwordGuardian, 5},
		{"__trap__", AIScriptClass::FollowerTrap, 6},
		{"__merchant__", AIScriptClass::Default, 7},
		{"__npc__", AIScriptClass::Default, 8},
		// The rest is compared exactly: longer or differently cased names are the default.
		{"__monster__x", AIScriptClass::Default, 0},
		{"__Monster__", AIScriptClass::Default, 0},
		{"__trap_", AIScriptClass::Default, 0},
		{"monster__", AIScriptClass::Default, 0},
		{"_monster__", AIScriptClass::Default, 0},
		{"", AIScriptClass::Default, 0},
		{nullptr, AIScriptClass::Default, 0},
	};
	for (const Case& c : cases)
	{
		const AIScriptBinding b = AIBindScriptByName(c.name);
		EXPECT_EQ(b.script, c.script) << (c.name ? c.name : "(null)");
		EXPECT_EQ(b.kind, c.kind) << (c.name ? c.name : "(null)");
	}
}

TEST(AIScriptBinding, OutOfRangeAIPropertyUsesRowSeven)
{
	// Any value outside 0 to count minus 1 falls back to row 7, whether it is negative, equal to
	// the count or the largest 32-bit value.
	EXPECT_EQ(AITableRowFor(-1, 20), 7u);
	EXPECT_EQ(AITableRowFor(20, 20), 7u);
	EXPECT_EQ(AITableRowFor(0x7FFFFFFF, 20), 7u);
	EXPECT_EQ(AITableRowFor(0, 20), 0u);
	EXPECT_EQ(AITableRowFor(19, 20), 19u);
}
