#pragma once
// The languages table and the five scene-file dictionaries.
#include "DataRecord.h"

namespace Structs
{
using namespace data;

struct LangSheet : Record<LangSheet>
{
	//! Sheet file below "text/".
	DataString fileName;
	//! Prefix of the symbolic names of the sheet.
	DataString sheetName;

	static const s32 m_dataOffsets[2];

	template <class V>
	void visit(V& v)
	{
		v("fileName", fileName);
		v("sheetName", sheetName);
	}
};

//! One string pack: element s is sheet s.
struct LangSheetList : Record<LangSheetList>
{
	DataList<LangSheet> sheets;

	static const s32 m_dataOffsets[1];

	template <class V>
	void visit(V& v)
	{
		v("sheets", sheets);
	}
};

struct ColladaFile : Record<ColladaFile>
{
	DataString fileName;

	static const s32 m_dataOffsets[1];

	template <class V>
	void visit(V& v)
	{
		v("fileName", fileName);
	}
};
} // namespace Structs
