#pragma once
// The faery sheet of the character menu ("menu_FaerySheet"): the player picks which unlocked
// fairy companion follows the hero. The movie asks which faery is active and which are
// unlocked and sets the active one; faery numbers in these commands count from 1 (the
// character's faery slots from 0). A three-page tutorial shows the first time a second faery
// has been unlocked.
#include "MenuBase.h"
#include "MenuTutorial.h"
#include "zadTypes.h"

class MenuCharMenu_FaerySheet : public MenuBase
{
public:
	//! Tutorial flag 3 is raised when faery slot 1 is unlocked.
	static constexpr int k_tutorialFlag = 3;
	static constexpr zad::s32 k_tutorialText = 32817;

	static MenuCharMenu_FaerySheet* GetInstance();

	//! Binds the tutorial (at every registration with a movie).
	void Create() override;
	void Show() override;
	void Hide() override;
	void OnEvent(RenderFX::Event& event) override;
	int MyFSCommand(const char* command, const char* argument) override;
	void CacheStrings() override;

	const MenuTutorial& GetTutorial() const { return m_tutorial; }

private:
	MenuCharMenu_FaerySheet();

	//! "menu_tutorialfaery" with its "btn_next", "text" and page (0 to 2).
	MenuTutorial m_tutorial;
};
