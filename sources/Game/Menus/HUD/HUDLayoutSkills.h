#pragma once
// The skill buttons of the in-game display, one of two kinds per layout. Clicked buttons
// (MenuHUDSkillClick): one button per shortcut slot, pressed to begin the slot's skill and
// released to end it. Sliding buttons (MenuHUDSkillSlide): a carousel of the assigned skills
// around one central button; a horizontal swipe turns it by one assigned slot once its
// animation has played, and a tap uses the skill after the one in the centre.
#include "menufx.h"

class Character;

namespace HUDLayout
{
static constexpr int k_skillSlots = 3;
//! The icon label of a skill entry for the player's class ("skill03_mage" for entry 2 of a
//! mage), written into out; false (out empty) without a class or when it does not fit.
bool SkillImageLabel(int skill, char* out, size_t size);
//! The shortcut slot named by a movie command's argument; -1 for anything but "0" to "2".
int SlotFromArgument(const char* argument);
} // namespace HUDLayout

class MenuHUDSkillClick
{
public:
	MenuHUDSkillClick() = default;
	virtual ~MenuHUDSkillClick() = default;
	MenuHUDSkillClick(const MenuHUDSkillClick&) = delete;
	MenuHUDSkillClick& operator=(const MenuHUDSkillClick&) = delete;

	void initCachedChars(MenuFX* movie, gameswf::character* layoutClip);
	//! "HUDskill" and "HUDskillRelease" with a slot number; non-zero only when a skill command
	//! went out.
	virtual int MyFSCommand(const char* command, const char* argument);
	//! Each button enabled exactly when its slot's skill is usable. Not virtual: the layout's
	//! own Update (the menu state's) runs it by name.
	void Update();
	//! Empty slots' buttons hidden, the others shown with their skill's icon.
	void UpdateSkillButtons();

	gameswf::character* GetButton(int slot) const { return slot >= 0 && slot < HUDLayout::k_skillSlots ? m_buttons[slot] : nullptr; }

protected:
	MenuFX* m_movie = nullptr;
	gameswf::character* m_buttons[HUDLayout::k_skillSlots] = {};
	gameswf::character* m_images[HUDLayout::k_skillSlots] = {};
};

class MenuHUDSkillSlide
{
public:
	//! Horizontal swipe (twips) that turns the carousel.
	static constexpr int k_swipeThreshold = 40;
	//! Carousel positions: the central button, the next and the previous skill.
	enum
	{
		k_centre = 0,
		k_next = 1,
		k_previous = 2
	};

	MenuHUDSkillSlide() = default;
	virtual ~MenuHUDSkillSlide() = default;
	MenuHUDSkillSlide(const MenuHUDSkillSlide&) = delete;
	MenuHUDSkillSlide& operator=(const MenuHUDSkillSlide&) = delete;

	void initCachedChars(MenuFX* movie, gameswf::character* layoutClip);
	//! "HUDskill" and "HUDskillRelease": always handled (non-zero); a release of "0" uses the
	//! skill after the selected slot.
	virtual int MyFSCommand(const char* command, const char* argument);
	//! Swipe detection on the three skill clips.
	virtual void OnEvent(RenderFX::Event& event);
	//! Moves the selection once the swipe animation has stopped (run by the layout's Update).
	void Update();
	void UpdateSkillButtons();

	int GetSelectedSlot() const { return m_selectedSlot; }
	int GetSkillCount() const { return m_skillCount; }
	int GetScrollStep() const { return m_scrollStep; }
	gameswf::character* GetClip(int position) const
	{
		return position >= 0 && position < HUDLayout::k_skillSlots ? m_buttons[position] : nullptr;
	}

protected:
	//! The first slot at or after from (cyclically) that holds a skill, at most one turn;
	//! -1 when no slot holds one.
	static int _NextAssignedSlot(const Character* player, int from, int step);
	void _ShowSkill(int position, const Character* player, int skill);
	void _HideAll();

	MenuFX* m_movie = nullptr;
	//! Central button, next and previous skill, each with its image.
	gameswf::character* m_buttons[HUDLayout::k_skillSlots] = {};
	gameswf::character* m_images[HUDLayout::k_skillSlots] = {};
	gameswf::character* m_list = nullptr;
	bool m_dragStarted = false;
	int m_dragStartX = 0;
	int m_scrollStep = 0;
	int m_selectedSlot = 0;
	int m_skillCount = 0;
};
