#pragma once
// The character rule tests' design rows: row 0 of CharacterTable holds the defaults (0), row 1
// the rule words below, row 2 a plain template; a character that records the hooks its rules
// call, in order.
#include "Character.h"
#include "RulesTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace chartest
{
const zad::s32 k_sumAndSaved = CharProperties::k_ruleSum | CharProperties::k_ruleBaseAndSaved;

//! Rule words of the test data: sums everywhere, sum-and-saved for what play changes, base
//! only for row indexes, "unchanged" for the skill level.
inline zad::s32 TestRule(zad::s32 id)
{
	switch (id)
	{
	case 15: case 22: case 25: case 29: case 96: case 97: case 98: case 99: case 100: case 101:
		return k_sumAndSaved;
	case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 18: case 20: case 21:
		return CharProperties::k_ruleBaseOnly;
	case 116:
		return 0;
	default:
		return CharProperties::k_ruleSum;
	}
}

class RecordingCharacter : public Character
{
public:
	void SM_SetDodgingState(Character*, bool force) override { Log("dodge", force); }
	void SM_SetBlockingState(Character*, bool force) override { Log("block", force); }
	void SM_SetInjureState(Character*, bool force) override { Log("hurt", force); }
	void SM_SetKnockBackState(bool down, Character*, bool force) override { Log(down ? "knockdown" : "knockback", force); }
	void SM_SetStunState(int ms, Character*, bool force) override { Log("stun " + std::to_string(ms), force); }
	void SM_SetScareState(int ms, Character*, bool force) override { Log("fear " + std::to_string(ms), force); }
	void AI_AddAggro(Character*, zad::s32 amount) override { calls.push_back("aggro " + std::to_string(amount)); }
	void AI_AddDot(int s, zad::s32 d, zad::s32, Character*) override
	{
		calls.push_back("dot " + std::to_string(s) + " " + std::to_string(d));
	}
	void AI_SetSpeed(int ms, float) override { calls.push_back("slow " + std::to_string(ms)); }
	void AI_CancelSkill(int entry) override { calls.push_back("cancel " + std::to_string(entry)); }
	void ShowScrollingCombatText(const char* style, int id, int value, zad::u32 argb) override
	{
		texts.push_back(std::string(style) + " " + std::to_string(id) + " " + std::to_string(value) + " " +
						std::to_string(argb));
	}
	void ShowLevelUp() override { calls.push_back("levelup"); }
	void ShowScrollingText(const char* style, const std::string& text, zad::u32 argb) override
	{
		texts.push_back(std::string(style) + " [" + text + "] " + std::to_string(argb));
	}

	void Log(const std::string& what, bool force) { calls.push_back(what + (force ? " forced" : "")); }
	//! Writes a base value and recombines the property.
	void Set(zad::s32 id, zad::s32 raw)
	{
		BaseSheet().properties[id] = raw;
		RecalcProperty(id);
	}

	std::vector<std::string> calls;
	std::vector<std::string> texts;
};

class CharacterRules : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Structs::CharacterProperties* rows = rulestest::MakeRows<Arrays::CharacterTable>(3);
		for (zad::s32 id = 0; id < CharProperties::k_count; ++id)
			rows[1].properties[id] = TestRule(id);
	}
	void TearDown() override { rulestest::FreeAllRuleTables(); }

	rulestest::RecordingRules m_rules;
};
} // namespace chartest
