/*
 * A singleton faery sheet that registers at construction. Its tutorial is bound in Create, started
 * in Show, suspended in Hide and fed clicks in OnEvent. MyFSCommand answers three movie commands
 * through _root.retval and passes any other command to the base. It returns 0 without a player or
 * a valid menu and 1 otherwise, including for a refused SetActiveFaery.
 */
#include "MenuCharMenu_FaerySheet.h"

#include "Character.h"
#include "MenuCharMenu.h"
#include "MenuManager.h"
#include "os.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// A faery number of a command: decimal, whole text; false for anything else.
bool parseFaeryNumber(const char* argument, long* n)
{
	// Null or empty text fails. strtol accepts leading whitespace and a sign, but any trailing
	// character or an out-of-range value (errno set) fails, so "2" passes and "2a" fails.
	if (!argument || !*argument)
		return false;
	char* end = nullptr;
	errno = 0;
	*n = std::strtol(argument, &end, 10);
	return errno == 0 && end && *end == 0;
}
} // namespace

MenuCharMenu_FaerySheet* MenuCharMenu_FaerySheet::GetInstance()
{
	static MenuCharMenu_FaerySheet* instance = new MenuCharMenu_FaerySheet();
	return instance;
}

MenuCharMenu_FaerySheet::MenuCharMenu_FaerySheet()
	: MenuBase("menu_FaerySheet"), m_tutorial(k_tutorialFlag, k_tutorialText, 3)
{
	MenuManager::GetInstance()->RegisterMenu(this);
}

void MenuCharMenu_FaerySheet::Create()
{
	m_tutorial.Bind(m_owner, "menu_tutorialfaery");
}

void MenuCharMenu_FaerySheet::Show()
{
	MenuBase::Show();
	if (IsValidMenu())
		m_tutorial.StartIfPending(m_owner);
}

void MenuCharMenu_FaerySheet::Hide()
{
	m_tutorial.Suspend();
	MenuBase::Hide();
}

void MenuCharMenu_FaerySheet::OnEvent(RenderFX::Event& event)
{
	if (IsValidMenu() && event.type == RenderFX::EVENT_CLICKED)
		m_tutorial.OnClick(m_owner, event.character);
	MenuBase::OnEvent(event);
}

void MenuCharMenu_FaerySheet::CacheStrings()
{
	m_tutorial.CacheStrings(m_owner);
}

int MenuCharMenu_FaerySheet::MyFSCommand(const char* command, const char* argument)
{
	const bool set = std::strcmp(command, "SetActiveFaery") == 0;
	const bool get = std::strcmp(command, "GetActiveFaery") == 0;
	const bool unlocked = std::strcmp(command, "GetIsFaeryUnlocked") == 0;
	if (!set && !get && !unlocked)
		return MenuBase::MyFSCommand(command, argument);
	Character* player = MenuCharMenu::GetPlayer();
	if (!player || !IsValidMenu())
		return 0;
	if (get)
	{
		// Slots count from 0 and the movie's numbers from 1, so slot 0 is returned as 1.
		m_owner->SetMember("_root", "retval", player->GetFaeryId() + 1);
		return 1;
	}
	long n = 0;
	const bool number = parseFaeryNumber(argument, &n);
	// With three faery slots, "3" maps to slot 2, while "4" or "0" is out of range;
	// IsFaeryUnlocked is called only for a slot in range.
	const bool inSlots = number && n >= 1 && n <= static_cast<long>(player->m_faeries.size());
	const int slot = inSlots ? static_cast<int>(n - 1) : -1;
	if (unlocked)
	{
		m_owner->SetMember("_root", "retval", inSlots && player->IsFaeryUnlocked(slot) ? 1 : 0);
		return 1;
	}
	// Only an unlocked slot of the character's faeries becomes the active faery.
	if (!inSlots || !player->IsFaeryUnlocked(slot))
	{
		char line[160];
		// The argument is cut to 32 characters in the warning, and the command still counts as
		// handled.
		std::snprintf(line, sizeof(line), "MenuCharMenu_FaerySheet: SetActiveFaery '%.32s' refused: %s",
					  argument ? argument : "", inSlots ? "the faery is locked" : "no such faery");
		zad::os::Printer::log(line, zad::ELL_WARNING);
		return 1;
	}
	player->ChangeFaery(slot);
	return 1;
}
