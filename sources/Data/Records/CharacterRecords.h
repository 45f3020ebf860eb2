#pragma once
// Character templates, class functions and the two stat tables nothing reads
// (files "character_properties" and "character_classes").
#include "DataRecord.h"

namespace Structs
{
using namespace data;

//! Number of character properties: a template row holds one 32-bit value per property.
const u32 k_characterPropertyCount = 145;

//! One character template: property i is properties[i] (8.8 statistics or row indexes).
struct CharacterProperties : Record<CharacterProperties>
{
	s32 properties[k_characterPropertyCount] = {};

	//! Byte offset of property i in the packed row: 4 i.
	static const s32 m_dataOffsets[k_characterPropertyCount];

	template <class V>
	void visit(V& v)
	{
		v("properties", properties);
	}
};

struct ClassFunc : Record<ClassFunc>
{
	s32 targetProperty = 0;
	s32 operation = 0;
	s32 paramA = 0;
	s32 paramB = 0;
	s32 paramC = 0;

	static const s32 m_dataOffsets[5];

	template <class V>
	void visit(V& v)
	{
		v("targetProperty", targetProperty);
		v("operation", operation);
		v("paramA", paramA);
		v("paramB", paramB);
		v("paramC", paramC);
	}
};

struct ClassFuncList : Record<ClassFuncList>
{
	DataList<ClassFunc> functions;

	static const s32 m_dataOffsets[1];

	template <class V>
	void visit(V& v)
	{
		v("functions", functions);
	}
};

struct StatAutoAssignTarget : Record<StatAutoAssignTarget>
{
	s32 valueA = 0;
	s32 valueB = 0;
	s32 valueC = 0;

	static const s32 m_dataOffsets[3];

	template <class V>
	void visit(V& v)
	{
		v("valueA", valueA);
		v("valueB", valueB);
		v("valueC", valueC);
	}
};

struct StatAutoAssignTargetList : Record<StatAutoAssignTargetList>
{
	DataList<StatAutoAssignTarget> targets;

	static const s32 m_dataOffsets[1];

	template <class V>
	void visit(V& v)
	{
		v("targets", targets);
	}
};

struct StatListList : Record<StatListList>
{
	DataList<s32> stats;

	static const s32 m_dataOffsets[1];

	template <class V>
	void visit(V& v)
	{
		v("stats", stats);
	}
};
} // namespace Structs
