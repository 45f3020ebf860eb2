#pragma once
// Text colours of the menus (file "fonts"), help and hint pages (file "help_pages").
#include "DataRecord.h"

namespace Structs
{
using namespace data;

//! Colours are 0xAARRGGBB words.
struct FontColorDef : Record<FontColorDef>
{
	u32 glowColor = 0;
	u32 textColor = 0;

	static const s32 m_dataOffsets[2];

	template <class V>
	void visit(V& v)
	{
		v("glowColor", glowColor);
		v("textColor", textColor);
	}
};

struct HelpPage : Record<HelpPage>
{
	s32 helpValueA = 0;
	s32 helpValueB = 0;

	static const s32 m_dataOffsets[2];

	template <class V>
	void visit(V& v)
	{
		v("helpValueA", helpValueA);
		v("helpValueB", helpValueB);
	}
};

struct HintPage : Record<HintPage>
{
	s32 hintValue = 0;
	s32 hintStringId = 0;

	static const s32 m_dataOffsets[2];

	template <class V>
	void visit(V& v)
	{
		v("hintValue", hintValue);
		v("hintStringId", hintStringId);
	}
};
} // namespace Structs
