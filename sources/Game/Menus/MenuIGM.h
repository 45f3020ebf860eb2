#pragma once
// The pause menu over a running level ("menu_Ingame"): opening it pauses every sound and
// plays "MenuBack", closing it resumes them, and while it shows, three taps on two hidden
// screen regions open the cheat menu.
#include "MenuBase.h"

class MenuIGM : public MenuBase
{
public:
	//! Regions of the hidden tap sequence: 1 region A, 0 region B. Only the first three
	//! entries are compared.
	static const int k_cheatCode[9];
	static const int k_sequenceLength = 3;

	static MenuIGM* GetInstance();

	void Show() override;
	void Hide() override;
	//! The tap sequence; the base class's update counter is not kept for this menu.
	bool Update() override;

	//! Position in the tap sequence; it survives hiding and showing.
	int m_cheatPosition;

private:
	MenuIGM();
};
