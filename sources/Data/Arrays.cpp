/*
 * Runs the design tables' rules: class rows rewrite a character's property sheet, condition rows
 * evaluate to true or false, faction rows give relations, probability rows draw weighted numbers,
 * and three tables check their row counts. Each class or condition call builds one walk and passes
 * it by reference through every recursive step. The step count and stopped flag therefore span the
 * whole call, so one runaway branch ends all the rest. Quest states and class property reads come
 * from caller callbacks, each with its opaque context.
 */
#include "Arrays.h"

#include "Random.h"

#include <string>

namespace Arrays
{
namespace detail
{
// Skips names length-prefixed strings, each a little-endian u32 byte count followed by that many
// bytes; the loop stops at the first read failure, and false means the count check or a read
// failed.
bool skipNameEntries(DataReader& in, u32 names)
{
	// Each name takes at least its 4-byte length.
	if (!in.count(names, 4))
		return false;
	for (u32 i = 0; i < names && !in.failed(); ++i)
		in.skip(in.u32le());
	return !in.failed();
}

void logTable(const char* what, const char* table, const char* file)
{
	const std::string text = std::string("[PyData Arrays] : ") + what + " " + table;
	logDataError(text.c_str(), file);
}

//! The limit of a walk through rows that may name each other (a group naming itself): steps
//! are counted, and the walk stops with one log line however many branches run into a limit.
struct WalkLimit
{
	const char* stopMessage;
	u32 steps = 0;
	bool stopped = false;

	// Logs only on a walk's first stop and always returns true, so a caller can test "over the
	// limit && stop(row)" and return in one line.
	bool stop(s32 row)
	{
		if (!stopped)
			logDataError(stopMessage, std::to_string(row).c_str());
		stopped = true;
		return true;
	}
};

// The bound is clamped to the s32 maximum before the cast, so a weight sum above 2147483647 does
// not wrap to a negative bound.
s64 drawBelow(s64 n)
{
	return Random::GetRandom(static_cast<s32>(n > 2147483647 ? 2147483647 : n));
}
} // namespace detail

namespace
{
const s32 k_keepCurrentBase = -666;

// Sheet arithmetic wraps like the 32-bit registers it was written for, without overflow.
s32 wrap(s64 value)
{
	// Keeps the low 32 bits as two's complement: 2147483648 becomes -2147483648 and 4294967297
	// becomes 1.
	return static_cast<s32>(static_cast<u32>(static_cast<u64>(value)));
}

bool validProperty(s32 index)
{
	return index >= 0 && static_cast<u32>(index) < Structs::k_characterPropertyCount;
}

s32 readProperty(const s32* sheet, s32 index)
{
	return validProperty(index) ? sheet[index] : -1;
}
} // namespace

struct ClassTable::Walk : detail::WalkLimit
{
	ClassPropertySource source;
	void* context;
};

void ClassTable::Apply(s32 classRow, s32* sheet, ClassPropertySource source, void* context)
{
	Walk walk{{"[PyData Arrays] : class groups nest too deep (a class names itself?), stopped at class"},
		source, context};
	_apply(classRow, sheet, walk, 0);
}

void ClassTable::_apply(s32 classRow, s32* sheet, Walk& walk, u32 depth)
{
	const Structs::ClassFuncList* const list = row(classRow);
	if (!list || !sheet || walk.stopped)
		return;
	if (depth > k_maxGroupDepth && walk.stop(classRow))
		return;
	const ClassPropertySource source = walk.source;
	void* const context = walk.context;
	for (u32 i = 0; i < list->functions.count; ++i)
	{
		// Counted before every function, group or not, so a group that names itself many times
		// reaches k_maxSteps even while depth stays low.
		if (++walk.steps > k_maxSteps && walk.stop(classRow))
			return;
		const Structs::ClassFunc& f = list->functions[i];
		const s32 t = f.targetProperty;
		const s32 current = readProperty(sheet, t);
		s64 result = current;
		switch (f.operation)
		{
		// A group applies each param other than -1 as a class row to the same sheet, one level
		// deeper; continue leaves the target unwritten.
		case 0:
			for (s32 nested : {f.paramA, f.paramB, f.paramC})
				if (nested != -1)
					_apply(nested, sheet, walk, depth + 1);
			continue;
		case 1:
		{
			// Example: base 10, paramC 3 and other 512 give 10 + 3 * (512 >> 8) = 16.
			const s64 base = f.paramA == k_keepCurrentBase ? current : f.paramA;
			// The callback, when given, is told whether this class was reached through a group;
			// without one the sheet itself is read.
			const s32 other = !validProperty(f.paramB) ? -1
							  : source                 ? source(context, f.paramB, depth > 0)
													   : sheet[f.paramB];
			result = base + static_cast<s64>(f.paramC) * (other >> 8);
			break;
		}
		case 2:
			// Clamps current into paramA..paramB: with 10 and 20, 5 becomes 10, 15 stays, and 25
			// becomes 20.
			result = current < f.paramA ? f.paramA : (current < f.paramB ? current : f.paramB);
			break;
		case 4:
			result = static_cast<s64>(current) + readProperty(sheet, f.paramA);
			break;
		case 5:
			// The property at paramA scales current with 256 as one: 128 halves it and 512 doubles
			// it.
			result = (static_cast<s64>(readProperty(sheet, f.paramA)) * current) >> 8;
			break;
		case 6:
			result = static_cast<s64>(current) + f.paramA;
			break;
		case 7:
			// Ends only this row's list; a group that reached this row goes on with its next
			// param.
			return;
		default:
			continue;
		}
		// An invalid target is still computed from -1, but the result is discarded.
		if (validProperty(t))
			sheet[t] = wrap(result);
	}
}

struct ConditionTable::Walk : detail::WalkLimit
{
	QuestStateSource questState;
	void* context;
};

bool ConditionTable::Evaluate(s32 row, QuestStateSource questState, void* context)
{
	// Each public entry starts a fresh walk, so steps and the stop flag never carry over between
	// calls.
	Walk walk = _newWalk(questState, context);
	const bool holds = _evaluate(row, walk, 0);
	// A cut evaluation never holds, whatever the negations above the cut made of it.
	return holds && !walk.stopped;
}

ConditionTable::Walk ConditionTable::_newWalk(QuestStateSource questState, void* context)
{
	return Walk{{"[PyData Arrays] : conditions nest too deep (a condition names itself?), stopped at row"},
		questState, context};
}

bool ConditionTable::HandleAnd(const Structs::AndOperator& row, QuestStateSource questState, void* context)
{
	Walk walk = _newWalk(questState, context);
	return _handleAnd(row, walk, 0) && !walk.stopped;
}

bool ConditionTable::HandleOr(const Structs::AndOperator& row, QuestStateSource questState, void* context)
{
	Walk walk = _newWalk(questState, context);
	return _handleOr(row, walk, 0) && !walk.stopped;
}

bool ConditionTable::HandleNot(const Structs::AndOperator& row, QuestStateSource questState, void* context)
{
	Walk walk = _newWalk(questState, context);
	return _handleNot(row, walk, 0) && !walk.stopped;
}

bool ConditionTable::DoesMeetSub(const Structs::SubConditionReference& test, QuestStateSource questState,
								 void* context)
{
	Walk walk = _newWalk(questState, context);
	return _doesMeetSub(test, walk, 0) && !walk.stopped;
}

bool ConditionTable::_evaluate(s32 conditionRow, Walk& walk, u32 depth)
{
	if (conditionRow == -1)
		return true;
	const Structs::AndOperator* const c = row(conditionRow);
	if (!c)
	{
		logDataError("[PyData Arrays] : condition row outside the condition table",
					 std::to_string(conditionRow).c_str());
		return false;
	}
	// Depth is checked here, where one condition names another; steps are counted per test in
	// _doesMeetSub.
	if (walk.stopped || (depth > k_maxDepth && walk.stop(conditionRow)))
		return false;
	switch (c->operatorKind)
	{
	case 0:
		return _handleAnd(*c, walk, depth);
	case 1:
		return _handleOr(*c, walk, depth);
	case 2:
		return _handleNot(*c, walk, depth);
	default:
		return false;
	}
}

// AND and OR look at every sub-condition even once the result is known, so that a row reached
// only after a decisive one is still walked (and a cycle through it still cut and reported).
bool ConditionTable::_handleAnd(const Structs::AndOperator& c, Walk& walk, u32 depth)
{
	bool all = true;
	for (u32 i = 0; i < c.subConditions.count; ++i)
	{
		const bool holds = _doesMeetSub(c.subConditions[i], walk, depth);
		all = all && holds;
	}
	return all;
}

bool ConditionTable::_handleOr(const Structs::AndOperator& c, Walk& walk, u32 depth)
{
	bool any = false;
	for (u32 i = 0; i < c.subConditions.count; ++i)
	{
		const bool holds = _doesMeetSub(c.subConditions[i], walk, depth);
		any = any || holds;
	}
	return any;
}

bool ConditionTable::_handleNot(const Structs::AndOperator& c, Walk& walk, u32 depth)
{
	// A "not" without tests has nothing to negate: it does not hold.
	return c.subConditions.count != 0 && !_doesMeetSub(c.subConditions[0], walk, depth);
}

bool ConditionTable::_doesMeetSub(const Structs::SubConditionReference& test, Walk& walk, u32 depth)
{
	// The step is spent before the test is read, so a cycle through kinds 4 and 5 pays at every
	// level.
	if (walk.stopped || (++walk.steps > k_maxSteps && walk.stop(test.subjectId)))
		return false;
	s32 left = 0;
	s32 right = 0;
	bool own = false;
	switch (test.kind)
	{
	case 0:
		// Without a callback the state reads 0. Example: state 3 against compareValue 3 under
		// comparison 0 holds.
		left = walk.questState ? walk.questState(walk.context, test.subjectId) : 0;
		right = test.compareValue;
		break;
	case 4:
		// Kinds 4 and 5 evaluate the referenced row, the second negated; only a comparison outside
		// 0 to 5 returns that result.
		own = _evaluate(test.subjectId, walk, depth + 1);
		break;
	case 5:
		own = !_evaluate(test.subjectId, walk, depth + 1);
		break;
	default:
		break;
	}
	switch (test.comparison)
	{
	case 0:
		return left == right;
	case 1:
		return left != right;
	case 2:
		return left < right;
	case 3:
		return left > right;
	case 4:
		return left <= right;
	case 5:
		return left >= right;
	default:
		return own;
	}
}

s32 AIFactionTable::Relation(s32 faction, s32 other)
{
	const Structs::AIFactions* const f = row(faction);
	if (!f)
		return 0;
	for (u32 i = 0; i < f->relations.count; ++i)
		if (f->relations[i].faction == other)
			return f->relations[i].relation;
	return 0;
}

s32 NumProbArray::Draw(s32 probRow, s32 bias)
{
	const Structs::NumProbList* const list = row(probRow);
	if (!list || list->entries.count == 0)
		return 0;
	s64 sum = 0;
	for (u32 i = 0; i < list->entries.count; ++i)
		sum += list->entries[i].weight;
	if (sum <= 0)
		return 0;
	// The bias is capped at sum - 1 so the pick cannot run past the last entry. Example: weights
	// 3, 5, 2 sum to 10; a draw of 4 passes the first (left 1) and picks the second, while bias 7
	// makes 11, capped to 9, which reaches the third.
	s64 left = detail::drawBelow(sum) + bias;
	if (left > sum - 1)
		left = sum - 1;
	for (u32 i = 0; i < list->entries.count; ++i)
	{
		if (list->entries[i].weight > left)
			return list->entries[i].value;
		left -= list->entries[i].weight;
	}
	return 0;
}

namespace
{
//! "<count> rows, more than 256 (<why>) in <table>: <file>"
void logRowLimit(u32 rows, const char* why, const char* table, const char* file)
{
	const std::string what = std::to_string(rows) + " rows, more than 256 (" + why + ") in";
	detail::logTable(what.c_str(), table, file);
}
} // namespace

void LevelList::checkLimits(const char* file)
{
	// Only logs; size and the rows stay as loaded.
	if (size > k_maxSavedRows)
		logRowLimit(size, "saves keep one byte per row", k_name, file);
}

void WorldMap::checkLimits(const char* file)
{
	if (size > k_maxSavedRows)
		logRowLimit(size, "saves keep one byte per row", k_name, file);
}

void SkillListTable::checkLimits(const char* file)
{
	if (size > k_maxSkillListRows)
		logRowLimit(size, "animation-set ids keep 8 bits of the row", k_name, file);
}
} // namespace Arrays
