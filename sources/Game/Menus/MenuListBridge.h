#pragma once
// Stand-ins for the menu framework's scrolling list model and property read-outs, which the
// merchant lists and the character sheets use, with exactly the operations they call. When
// the framework's AbstractTableModel and CharPropTextField arrive, these two classes become
// thin wrappers of them (or their users switch to them) without other changes.
//
// TableModelBridge: a list of Count entries shown through a fixed number of row clips; with
// extra rows and a centred selection the middle row shows the current entry, the rows next to
// it show the same one, and the two scroll buttons show only while they can scroll.
// PropertyFieldBridge: one clip showing one property of the current player, named
// "cp[style]_<Property>" (style 'i' frame, 'p' percentage, 'b' bonus colour, else a number).
#include "menufx.h"
#include "zadTypes.h"

class TableModelBridge
{
public:
	virtual ~TableModelBridge() {}

	//! Stores the layout; the centre row is rows / 2 when centred with extra rows, 0 when only
	//! centred, 2 with extra rows only. Then refills with delta 0.
	void InitTable(MenuFX* movie, int count, int rows, bool extraRows, bool centred, bool wrap);
	//! Moves the current entry by delta and refills every row; true when it changed.
	bool UpdateTableData(int delta);
	//! One entry back or on, playing "scroll_down" / "scroll_up" on "list" when it moved.
	void _doScrollDown();
	void _doScrollUp();
	//! A click on either scroll button scrolls.
	void ProcessTableEvent(RenderFX::Event& event);
	//! Fills row clip `row` with entry `entry`, or empties it when not valid.
	virtual void UpdateTableEntryData(int row, int entry, bool valid) = 0;

	int GetCurrentRow() const { return m_first; }
	void SetCurrentRow(int row) { m_first = row; }
	int GetCentreRow() const { return m_rowOffset; }
	int GetRowCount() const { return m_count; }
	void SetScrollButtons(gameswf::character* down, gameswf::character* up)
	{
		m_scrollDown = down;
		m_scrollUp = up;
	}
	gameswf::character* GetScrollDownButton() const { return m_scrollDown; }
	gameswf::character* GetScrollUpButton() const { return m_scrollUp; }

private:
	void _Scroll(int delta, const char* label);
	void _ShowButton(gameswf::character* button, bool on);

	MenuFX* m_movie = nullptr;
	int m_first = 0;
	int m_count = 0;
	int m_rows = 0;
	bool m_extraRows = false;
	bool m_centred = false;
	bool m_wrap = false;
	int m_rowOffset = 0;
	gameswf::character* m_scrollDown = nullptr;
	gameswf::character* m_scrollUp = nullptr;
};

class PropertyFieldBridge
{
public:
	//! The text clip is the given one, or the clip itself when null.
	PropertyFieldBridge(gameswf::character* clip, gameswf::character* textClip);
	//! Shows the current player's value with its bonuses in the clip's style; nothing without
	//! a player or a known property.
	void Update(MenuFX* movie);

	zad::s32 GetPropertyId() const { return m_propertyId; }
	char GetStyle() const { return m_style; }

private:
	zad::s32 m_propertyId;
	char m_style;
	gameswf::character* m_text;
};
