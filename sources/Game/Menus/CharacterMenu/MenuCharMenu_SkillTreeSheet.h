#pragma once
// The skill tree of the character menu ("menu_SkillTreeSheet"): one button per skill of the
// player's class (image, level count, markers for untrained and not yet available skills), the
// name, description and current and next level effects of the selected skill, the sheet's
// character-property read-outs, and the shortcut slots of the in-game display with their
// skills. Skills are raised with the generic "IncSkill" and bound to a slot with the generic
// "EquipSkill" + slot number, which the movie sends when a skill button is dropped on a slot;
// the sheet prepares that drag and drop and refreshes itself after every command. The
// selection lives in the movie ("selected_skillid" of "_root"). A five-page tutorial shows
// the first time the sheet opens after the hero reached level 2.
#include "MenuBase.h"
#include "MenuTutorial.h"
#include "zadTypes.h"

#include <vector>

class CharPropTextField;

//! A skill or shortcut-slot button with the children the sheet drives (any may be null).
struct CharSkillButton
{
	gameswf::character* clip = nullptr;
	//! "btimg": one frame label per skill image.
	gameswf::character* image = nullptr;
	//! "cnt.value": the skill level.
	gameswf::character* count = nullptr;
	gameswf::character* untrained = nullptr;
	gameswf::character* locked = nullptr;
};

//! The drag filter of the sheet: a clip whose "skill_available" is false is not dragged.
bool skill_to_include(gameswf::character* clip);
//! Skill buttons by the number after "btn_skill" in their names.
bool skillsort(const CharSkillButton& a, const CharSkillButton& b);
//! Slot buttons by the number after "btn_activeskill" in their names.
bool activeskillsort(const CharSkillButton& a, const CharSkillButton& b);

class MenuCharMenu_SkillTreeSheet : public MenuBase
{
public:
	//! Tutorial flag of the save slot raised when the hero reaches level 2.
	static constexpr int k_tutorialFlag = 5;
	static constexpr zad::s32 k_tutorialText = 32802;
	static constexpr int k_tutorialPages = 5;
	//! The unlock notice; its one code is the required character level.
	static constexpr zad::s32 k_unlockText = 8498;
	//! Skills whose names and descriptions are preloaded.
	static constexpr int k_cachedSkills = 15;

	static MenuCharMenu_SkillTreeSheet* GetInstance();
	~MenuCharMenu_SkillTreeSheet() override;

	//! Binds the texts, markers and tutorial (at every registration with a movie).
	void Create() override;
	void Show() override;
	void Hide() override;
	bool Update() override;
	void OnEvent(RenderFX::Event& event) override;
	int MyFSCommand(const char* command, const char* argument) override;
	void updateValues() override;
	void CacheStrings() override;
	//! Highlights the selected skill's button and shows every button's and slot's image.
	virtual void updateImages();

	//! Rebuilds the property read-outs, both button lists with their members and the drag and
	//! drop from the movie and the player's class; nothing without a level and player.
	void updateBtnCache();
	//! Name, description, markers and level texts of the skill; nothing for a skill below 0.
	void showSkillInfo(int skill);
	//! Stores the selection in the movie, unhighlights the previous button, shows the skill.
	void setSelectedSkill(int skill);

	const std::vector<CharPropTextField*>& GetPropFields() const { return m_propFields; }
	const std::vector<CharSkillButton>& GetSkillButtons() const { return m_skillButtons; }
	const std::vector<CharSkillButton>& GetSlotButtons() const { return m_slotButtons; }
	const MenuTutorial& GetTutorial() const { return m_tutorial; }

private:
	MenuCharMenu_SkillTreeSheet();
	void _ClearPropFields();
	//! The level template filled from the skill's shown properties at that skill level.
	void _setSkillLevelText(gameswf::character* text, int skill, int level, const char* levelTemplate);
	//! The skill button of an index; null when none.
	const CharSkillButton* _Button(int skill) const;

	std::vector<CharPropTextField*> m_propFields;
	std::vector<CharSkillButton> m_skillButtons;
	std::vector<CharSkillButton> m_slotButtons;
	gameswf::character* m_skillNameText;
	gameswf::character* m_skillDescText;
	gameswf::character* m_currentLevelText;
	gameswf::character* m_nextLevelText;
	gameswf::character* m_needsPoints;
	gameswf::character* m_unlockedAt;
	gameswf::character* m_maxLevel;
	//! "menu_tutorial_skillpoints" with its "btn_next", "text" and page (0 to 4).
	MenuTutorial m_tutorial;
};
