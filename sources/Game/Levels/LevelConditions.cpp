/*
 * Resolves condition names to table rows and evaluates rows against the level's quest states.
 * Every evaluating method hands the condition table the same static callback with the level as its
 * context, so the table reads quest states without depending on Level itself.
 */
#include "LevelConditions.h"

#include "Arrays.h"
#include "Level.h"

#include <cstring>

int LevelConditions::getConditionIdFromName(const char* name)
{
	typedef Arrays::ConditionTable T;
	if (!name || std::strcmp(name, "Invalid") == 0 || T::size == 0 || !T::m_memberNames)
		return -1;
	for (zad::u32 i = 0; i < T::size; ++i)
		if (T::m_memberNames[i] && std::strcmp(T::m_memberNames[i], name) == 0)
			return static_cast<int>(i);
	return -1;
}

bool LevelConditions::doesMeetCondition(int row) const
{
	return Arrays::ConditionTable::Evaluate(row, &LevelConditions::_questState, m_level);
}

// Callback for the condition table; with no level set the context is null and every quest reads as
// state 0.
int LevelConditions::_questState(void* context, int quest)
{
	const Level* const level = static_cast<const Level*>(context);
	return level ? level->getQuestState(quest) : 0;
}

bool LevelConditions::_handleAnd(const Structs::AndOperator& row) const
{
	return Arrays::ConditionTable::HandleAnd(row, &LevelConditions::_questState, m_level);
}

bool LevelConditions::_handleOr(const Structs::AndOperator& row) const
{
	return Arrays::ConditionTable::HandleOr(row, &LevelConditions::_questState, m_level);
}

bool LevelConditions::_handleNot(const Structs::AndOperator& row) const
{
	return Arrays::ConditionTable::HandleNot(row, &LevelConditions::_questState, m_level);
}

bool LevelConditions::_doesMeetSub(const Structs::SubConditionReference& test) const
{
	return Arrays::ConditionTable::DoesMeetSub(test, &LevelConditions::_questState, m_level);
}
