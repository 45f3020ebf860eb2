#pragma once
// Two building blocks of the game menus: a long list shown through a fixed number of row
// clips (AbstractTableModel, a mixin next to MenuBase), and a text field bound to one of
// the player's character properties by its clip's name (CharPropTextField).
#include "gameswf_character.h"
#include "menufx.h"
#include "smart_ptr.h"
#include "zadTypes.h"

class AbstractTableModel
{
public:
	AbstractTableModel();
	virtual ~AbstractTableModel();

	//! Stores the list's shape, derives which row shows the first entry and fills the rows.
	void InitTable(MenuFX* movie, zad::s32 count, zad::s32 rows, bool extraRows, bool centred, bool wrap);
	//! Moves the first entry by delta, refills every row and sets the buttons; true when the
	//! first entry changed.
	bool UpdateTableData(zad::s32 delta);
	//! The menu shows the entry in the row clip, or an empty row when it is not valid. With
	//! wrapping the entry comes unfolded: the menu folds it into the list.
	virtual void UpdateTableEntryData(zad::s32 row, zad::s32 entry, bool valid) = 0;
	//! A click on either scroll button scrolls the list by one entry.
	void ProcessTableEvent(RenderFX::Event& event);

	zad::s32 GetFirst() const { return m_first; }
	zad::s32 GetCount() const { return m_count; }
	zad::s32 GetRowOffset() const { return m_rowOffset; }

protected:
	//! One entry back.
	void _doScrollDown();
	//! One entry on.
	void _doScrollUp();

	MenuFX* m_movie;
	zad::s32 m_first;
	zad::s32 m_count;
	zad::s32 m_rows;
	bool m_extraRows;
	bool m_centred;
	bool m_wrap;
	zad::s32 m_rowOffset;
	//! Filled by the menu.
	gameswf::smart_ptr<gameswf::character> m_scrollDownButton;
	gameswf::smart_ptr<gameswf::character> m_scrollUpButton;

private:
	void _scroll(zad::s32 delta, const char* label);
	void _showButton(gameswf::character* button, bool on);
};

class CharPropTextField
{
public:
	//! The clip's name reads two characters, an optional style letter ("i" frame, "p"
	//! percentage, "b" bonus colour), then "_" and the property's name. The value goes to the
	//! text clip, or to the clip itself without one. Property names must be loaded.
	explicit CharPropTextField(gameswf::character* clip, gameswf::character* textClip = nullptr);

	//! Shows the current player's value of the property; nothing without a level, a player
	//! or a property.
	void Update(MenuFX* movie);

	zad::s32 GetPropertyID() const { return m_propertyID; }
	char GetStyle() const { return m_style; }
	gameswf::character* GetTextClip() const { return m_textClip.get_ptr(); }

private:
	zad::s32 m_propertyID;
	char m_style;
	gameswf::smart_ptr<gameswf::character> m_textClip;
};
