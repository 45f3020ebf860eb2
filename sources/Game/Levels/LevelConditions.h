#pragma once
// Whether a row of the condition table holds for the running level's quest states. Rows
// combine tests with "all", "any" or "not"; a test compares a quest's state with a value or
// refers to another row. Rows that refer to themselves are cut at a fixed depth (the row then
// does not hold, with a log line), and a "not" without tests does not hold.
#include "ConditionRecords.h"

class Level;

class LevelConditions
{
public:
	LevelConditions() : m_level(nullptr) {}
	virtual ~LevelConditions() {}

	void setLevel(Level* level) { m_level = level; }

	//! -1 for "Invalid", an empty table or an unknown name; else the first row of that exact
	//! name.
	static int getConditionIdFromName(const char* name);
	//! Row -1 always holds; a row outside the table never does.
	bool doesMeetCondition(int row) const;

protected:
	Level* m_level;

private:
	static int _questState(void* context, int quest);
	// One operator or one sub-condition against the level's quest states, by the rules of the
	// whole evaluation.
	bool _handleAnd(const Structs::AndOperator& row) const;
	bool _handleOr(const Structs::AndOperator& row) const;
	bool _handleNot(const Structs::AndOperator& row) const;
	bool _doesMeetSub(const Structs::SubConditionReference& test) const;
};
