#pragma once
// The designers' named conditions (file "conditions").
#include "DataRecord.h"

namespace Structs
{
using namespace data;

struct SubConditionReference : Record<SubConditionReference>
{
	//! 0 quest state, 4 another condition holds, 5 another condition does not hold.
	s16 kind = 0;
	//! -1 none; 0 equal, 1 not equal, 2 lower, 3 higher, 4 lower or equal, 5 higher or equal.
	s16 comparison = 0;
	s32 subjectId = 0;
	s32 compareValue = 0;
	s32 extraValue = 0;

	static const s32 m_dataOffsets[5];

	template <class V>
	void visit(V& v)
	{
		v("kind", kind);
		v("comparison", comparison);
		v("subjectId", subjectId);
		v("compareValue", compareValue);
		v("extraValue", extraValue);
	}
};

struct ConditionalOperatorReference : Record<ConditionalOperatorReference>
{
	//! 0 all, 1 any, 2 not (the first test must not hold); other values never hold.
	s32 operatorKind = 0;
	DataList<SubConditionReference> subConditions;

	static const s32 m_dataOffsets[2];

	template <class V>
	void visit(V& v)
	{
		v("operatorKind", operatorKind);
		v("subConditions", subConditions);
	}
};

//! The row record of the condition table; reads the same two fields as its base.
struct AndOperator : ConditionalOperatorReference
{
	void finalize() override
	{
		FinalizeVisitor v;
		visit(v);
	}
	void read(DataReader& in) override
	{
		ReadVisitor v{in, nullptr};
		visit(v);
	}
};
} // namespace Structs
