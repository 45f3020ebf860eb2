#pragma once
// The hero's numbers in the character menu: the main character sheet and its five sub-sheets
// (stats, offense, defense, magic, recovery). A sheet has no layout of its own: once, at
// construction, it binds every clip of its movie clip whose name marks a property display, and
// it refreshes them all from the player's current properties when it is shown or a value
// changes. The stats sheet spends stat points (the generic "AssignPoint") and shows a two-page
// tutorial the first time the hero reaches level 2.
#include "MenuBase.h"
#include "MenuTutorial.h"
#include "zadTypes.h"

#include <vector>

class CharPropTextField;

class MenuCharMenu_CharSheetBase : public MenuBase
{
public:
	//! How a "cp" clip is bound.
	enum Binding
	{
		k_unbound = 0,
		//! An edit text: the display is the text itself.
		k_text,
		//! A clip with a child "value": the child shows what the clip's name asks for.
		k_valueChild,
		//! A clip with 'i' in third place: its frame shows the value.
		k_frame
	};
	//! Tutorial flag 7 is raised at every level-up and cleared when any sheet shows.
	static constexpr int k_levelUpFlag = 7;

	~MenuCharMenu_CharSheetBase() override;

	//! Binds the sheet's displays (at every registration with a movie).
	void Create() override;
	void Show() override;
	bool Update() override { return false; }
	void OnEvent(RenderFX::Event& event) override;
	void updateValues() override;
	void CacheStrings() override {}

	//! How the binding rule treats the clip (value: the child "value" when k_valueChild).
	static Binding Classify(RenderFX* movie, gameswf::character* clip, gameswf::character** value);
	size_t GetFieldCount() const { return m_fields.size(); }

protected:
	explicit MenuCharMenu_CharSheetBase(const char* name);
	//! Registers the sheet, which binds its displays.
	void initSheet();
	void _ClearFields();
	virtual bool IsMainSheet() const { return false; }

	std::vector<CharPropTextField*> m_fields;
};

class MenuCharMenu_CharSheet : public MenuCharMenu_CharSheetBase
{
public:
	static MenuCharMenu_CharSheet* GetInstance();

protected:
	bool IsMainSheet() const override { return true; }

private:
	MenuCharMenu_CharSheet();
};

class MenuCharMenu_CharSheetStats : public MenuCharMenu_CharSheetBase
{
public:
	//! Tutorial flag 0 is raised when the hero reaches level 2.
	static constexpr int k_tutorialFlag = 0;
	static constexpr zad::s32 k_tutorialText = 32796;

	static MenuCharMenu_CharSheetStats* GetInstance();
	void Create() override;
	void Show() override;
	void Hide() override;
	void OnEvent(RenderFX::Event& event) override;
	void CacheStrings() override;
	const MenuTutorial& GetTutorial() const { return m_tutorial; }

private:
	MenuCharMenu_CharSheetStats();
	//! "menu_tutorial_chraracterpoints" with its "btn_next", "text" and page (0 or 1).
	MenuTutorial m_tutorial;
};

class MenuCharMenu_CharSheetOffense : public MenuCharMenu_CharSheetBase
{
public:
	static MenuCharMenu_CharSheetOffense* GetInstance();

private:
	MenuCharMenu_CharSheetOffense();
};

class MenuCharMenu_CharSheetDefense : public MenuCharMenu_CharSheetBase
{
public:
	static MenuCharMenu_CharSheetDefense* GetInstance();

private:
	MenuCharMenu_CharSheetDefense();
};

class MenuCharMenu_CharSheetMagic : public MenuCharMenu_CharSheetBase
{
public:
	static MenuCharMenu_CharSheetMagic* GetInstance();

private:
	MenuCharMenu_CharSheetMagic();
};

class MenuCharMenu_CharSheetRecovery : public MenuCharMenu_CharSheetBase
{
public:
	static MenuCharMenu_CharSheetRecovery* GetInstance();

private:
	MenuCharMenu_CharSheetRecovery();
};
