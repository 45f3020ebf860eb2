#pragma once
// The frame of the in-game character menu ("menu_CharacterMenu"): it builds the sheet menus
// (character sheets, inventory, skill tree, faery, quest log), keeps the movie's touches to
// itself while shown, swallows every event that reaches it so that nothing passes to the level
// below, lights the character-sheet and skill-tree tabs while points wait to be spent, and
// runs a seven-page introduction the first time it opens in a save slot.
#include "MenuBase.h"
#include "MenuTutorial.h"
#include "zadTypes.h"

class Character;

class MenuCharMenu : public MenuBase
{
public:
	//! Tutorial flag of the save slot that governs the introduction.
	static constexpr int k_introFlag = 4;
	static constexpr zad::s32 k_introText = 32821;
	static constexpr int k_introPages = 7;

	static MenuCharMenu* GetInstance();

	//! Binds the tabs and the introduction (at every registration with a movie), and registers
	//! again the sheets that lost theirs.
	void Create() override;
	void Show() override;
	void Hide() override;
	bool Update() override;
	void OnEvent(RenderFX::Event& event) override;

	//! Introduction page shown (0 to 6).
	zad::s32 GetTutorialPage() const { return m_intro.GetPage(); }
	const MenuTutorial& GetIntro() const { return m_intro; }

	//! The running level's player; null outside a level or before the player exists.
	static Character* GetPlayer();

private:
	MenuCharMenu();
	//! Plays "highlight" on a stopped tab.
	void _Highlight(gameswf::character* tab);

	//! The sheets exist (built once, after the frame's first registration).
	bool m_sheetsBuilt;
	gameswf::character* m_btnCharacterSheet;
	gameswf::character* m_btnSkillTreeTab;
	//! "menu_tutorialmenuintro" with its "btn_next", "text" and page.
	MenuTutorial m_intro;
};
