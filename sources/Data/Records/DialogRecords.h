/*
 * Records of the dialogs file. A ConditionalDialog lists pairs of a condition and a script name,
 * and a DialogStepList lists the boxes of one dialogue, each with a style, an avatar frame, and
 * text and title string ids.
 */
#pragma once
// Conversation lists and dialogue texts (file "dialogs").
#include "DataRecord.h"

namespace Structs
{
using namespace data;

struct DialogCondition : Record<DialogCondition>
{
	s32 condition = 0;
	DataString scriptName;

	static const s32 m_dataOffsets[2];

	template <class V>
	void visit(V& v)
	{
		v("condition", condition);
		v("scriptName", scriptName);
	}
};

struct ConditionalDialog : Record<ConditionalDialog>
{
	// A nested list whose entries and strings draw their storage from the reader's pool, so they
	// live only as long as the table's rows.
	DataList<DialogCondition> entries;

	static const s32 m_dataOffsets[1];

	template <class V>
	void visit(V& v)
	{
		v("entries", entries);
	}
};

struct DialogStep : Record<DialogStep>
{
	s32 avatarFrame = 0;
	s32 boxStyle = 0;
	s32 textStringId = 0;
	s32 titleStringId = 0;

	static const s32 m_dataOffsets[4];

	template <class V>
	void visit(V& v)
	{
		v("avatarFrame", avatarFrame);
		v("boxStyle", boxStyle);
		v("textStringId", textStringId);
		v("titleStringId", titleStringId);
	}
};

struct DialogStepList : Record<DialogStepList>
{
	DataList<DialogStep> dialogSteps;

	static const s32 m_dataOffsets[1];

	template <class V>
	void visit(V& v)
	{
		v("dialogSteps", dialogSteps);
	}
};
} // namespace Structs
