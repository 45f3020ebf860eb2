/*
 * Runs the name entry screen of a new game as a singleton that registers with the menu manager
 * when first built. Gaining the focus attaches it to keyboard events, clears the name and hides
 * the back button; losing the focus shows the button again and detaches. Each key release deletes,
 * confirms or appends a character, then copies the name into the text clip. The name is kept as
 * bytes plus a deque of byte counts, one per character, so a deletion knows how many bytes to
 * drop. Emptying the save slot is a separate step, EmptySlotForNewGame.
 */
#include "MenuEnterName.h"

#include "EventManager.h"
#include "GameShell.h"
#include "MenuManager.h"
#include "SavegameManager.h"

#include <iostream>

MenuEnterName* MenuEnterName::GetInstance()
{
	static MenuEnterName* instance = new MenuEnterName();
	return instance;
}

MenuEnterName::MenuEnterName()
	: MenuBase("menu_EnterName"), m_charCount(0), m_nameText(nullptr), m_nameButton(nullptr), m_attached(false)
{
	MenuManager::GetInstance()->RegisterMenu(this);
	_CacheClips();
}

void MenuEnterName::_CacheClips()
{
	if (!IsValidMenu())
		return;
	m_nameText = m_owner->Find("btn_character_name.text", GetCurrentMenuContext());
	m_nameButton = m_owner->Find("btn_character_name", GetCurrentMenuContext());
}

void MenuEnterName::Show()
{
	// The selected slot stays as it is: the player may still back out, and only the start of
	// the new game (EmptySlotForNewGame) gives the slot up.
	if (IsValidMenu())
		MenuBase::Show();
}

void MenuEnterName::Hide()
{
	if (IsValidMenu())
		MenuBase::Hide();
}

int MenuEnterName::EmptySlotForNewGame(SavegameManager* savegames)
{
	if (!savegames)
		return -1;
	// A negative slot counts as 0, so with m_currentSlot at -1 it is slot 0 that is deleted and
	// returned.
	const int slot = savegames->m_currentSlot < 0 ? 0 : savegames->m_currentSlot;
	if (!savegames->deleteSavegame(static_cast<unsigned int>(slot)))
	{
		std::cerr << "Name entry: cannot empty save slot " << slot << " for the new game" << std::endl;
		return -1;
	}
	return slot;
}

void MenuEnterName::GotFocus()
{
	MenuBase::GotFocus();
	IGameShell* shell = GetGameShell();
	EventManager* events = shell ? shell->GetEventManager() : nullptr;
	// m_attached takes the result of attach. A refused attach is therefore tried again at the next
	// focus, and a focus gained while already attached does not attach twice.
	if (events && !m_attached)
		m_attached = events->attach(EV_KEYBOARD, this, k_keyboardPriority);
	// Every gain of focus starts from an empty name, including a return to this screen.
	m_name.clear();
	m_charByteCounts.clear();
	m_charCount = 0;
	if (!IsValidMenu())
		return;
	// A menu manager made after this screen binds it to a new movie: its clips change too.
	_CacheClips();
	m_owner->SetText(m_nameText, "", false);
	if (gameswf::character* enter = m_owner->Find("KeyBoard.UpperCase.btn_EnterNameEnter"))
	{
		// A five-frame button goes to frame 4; a clip with no frames is left as it is.
		const int frames = m_owner->GetFrameCount(enter);
		if (frames > 0)
			m_owner->GotoFrame(enter, frames - 1, false);
	}
	m_owner->SetAlpha("btn_back", 0.0f);
	// Hidden, it must not take taps either.
	m_owner->SetEnabled("btn_back", false);
}

void MenuEnterName::LostFocus()
{
	MenuBase::LostFocus();
	if (IsValidMenu())
	{
		m_owner->SetAlpha("btn_back", 1.0f);
		m_owner->SetEnabled("btn_back", true);
	}
	IGameShell* shell = GetGameShell();
	EventManager* events = shell ? shell->GetEventManager() : nullptr;
	// Detaches only when attached; the flag is cleared whether or not an event manager exists.
	if (events && m_attached)
		events->detach(EV_KEYBOARD, this);
	m_attached = false;
}

bool MenuEnterName::_AppendCharacter(zad::u32 value)
{
	if (m_charCount >= k_maxCharacters || value == 0)
		return false;
	zad::s32 bytes = 0;
	// Bytes are taken lowest first until none remain, with at least one taken: 0xA9C3 gives 0xC3
	// then 0xA9 and a count of 2.
	do
	{
		m_name.push_back(static_cast<char>(value & 0xFFu));
		value >>= 8;
		++bytes;
	} while (value != 0);
	m_charByteCounts.push_back(bytes);
	++m_charCount;
	return true;
}

bool MenuEnterName::_DeleteCharacter()
{
	if (m_name.empty() || m_charByteCounts.empty())
		return false;
	const zad::s32 bytes = m_charByteCounts.back();
	m_charByteCounts.pop_back();
	// The stored count is clamped to the name's length: a count of 0, or one not below the length,
	// empties the whole name.
	const size_t removed = bytes > 0 && static_cast<size_t>(bytes) < m_name.size() ? static_cast<size_t>(bytes)
																					  : m_name.size();
	m_name.resize(m_name.size() - removed);
	--m_charCount;
	return true;
}

void MenuEnterName::_Confirm()
{
	if (!IsValidMenu())
		return;
	m_owner->SetAlpha("btn_back", 1.0f);
	m_owner->SetEnabled("btn_back", true);
	// The name button's own onRelease script carries the entry on; without that clip, only the
	// back button comes back.
	if (m_nameButton)
		m_owner->InvokeASCallback(m_nameButton, "onRelease");
}

bool MenuEnterName::onEvent(const IEvent* event, const EventManager* /*manager*/)
{
	if (!event || event->getEventID() != EV_KEYBOARD)
		return true;
	const EvKeyboard* key = static_cast<const EvKeyboard*>(event);
	// Keys act on their release.
	if (key->pressed)
		return true;
	const zad::u32 value = static_cast<zad::u32>(key->character);
	// A deletion is recognised by its key code or by the backspace value. Every other released
	// key, printable or not, is appended.
	if (key->key == k_keyDelete || value == k_charBackspace)
		_DeleteCharacter();
	else if (key->key == k_keyEnter)
		_Confirm();
	else
		_AppendCharacter(value);
	// The text is rewritten after every release, even when the edit was refused.
	if (IsValidMenu())
		m_owner->SetText(m_nameText, m_name.c_str(), false);
	return true;
}
