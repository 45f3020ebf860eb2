#pragma once
// The name entry of a new game ("menu_EnterName"): while it has the focus it takes the game's
// keyboard events, edits the hero's name and mirrors it into "btn_character_name.text". The
// name counts characters, not bytes: at most 8 characters of one to four bytes each, and a
// deletion removes exactly the bytes of the last character.
#include "GameEvents.h"
#include "MenuBase.h"
#include "zadTypes.h"

#include <deque>
#include <string>

class SavegameManager;
namespace gameswf
{
class character;
}

class MenuEnterName : public MenuBase, public IEventReceiver
{
public:
	static constexpr zad::s32 k_maxCharacters = 8;
	//! Key code and character value of a deletion, key code of a confirmation.
	static constexpr int k_keyDelete = 140;
	static constexpr zad::u32 k_charBackspace = 8;
	static constexpr int k_keyEnter = 13;
	//! Keyboard receivers above the player's controller (priority 0).
	static constexpr int k_keyboardPriority = 1;

	static MenuEnterName* GetInstance();

	void Show() override;
	void Hide() override;
	void GotFocus() override;
	void LostFocus() override;
	//! Consumes every event it receives; edits on key releases only.
	bool onEvent(const IEvent* event, const EventManager* manager) override;

	//! Empties the selected save slot (-1 counts as slot 0) for the new game that takes it;
	//! the start of a new game calls it once the player has confirmed, never the display of
	//! this screen. The slot emptied, or -1 without a save-game manager or when emptying
	//! failed.
	static int EmptySlotForNewGame(SavegameManager* savegames);

	const std::string& GetEnteredName() const { return m_name; }
	zad::s32 GetCharCount() const { return m_charCount; }
	const std::deque<zad::s32>& GetCharByteCounts() const { return m_charByteCounts; }

private:
	MenuEnterName();

	void _CacheClips();
	//! Appends the character of a packed value (first byte lowest); false when full or 0.
	bool _AppendCharacter(zad::u32 value);
	//! Removes the bytes of the newest character; false on an empty name.
	bool _DeleteCharacter();
	void _Confirm();

	std::string m_name;
	std::deque<zad::s32> m_charByteCounts;
	zad::s32 m_charCount;
	gameswf::character* m_nameText;
	gameswf::character* m_nameButton;
	bool m_attached;
};
