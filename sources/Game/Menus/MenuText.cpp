/*
 * Returns the menu text for a string id, or an empty string when the shell, string manager or text
 * is missing.
 */
#include "MenuText.h"

#include "GameShell.h"
#include "StringManager.h"

namespace MenuText
{
const char* Get(int stringId)
{
	IGameShell* shell = GetGameShell();
	StringManager* strings = shell ? shell->GetStringManager() : nullptr;
	const char* text = strings ? strings->getString(stringId) : nullptr;
	return text ? text : "";
}
} // namespace MenuText
