/*
 * Forwards dialogue requests to the installed level host. The numeric overloads turn string ids
 * into text through the host first, and the three-argument form passes avatar frame -1.
 */
#include "LevelDialogs.h"

#include "LevelHost.h"

bool LevelDialogs::hasActiveDialog() const
{
	LevelHost& host = GetLevelHost();
	if (!host.HasDialogQueued())
		return false;
	// Asking whether a dialogue is active also puts a queued but hidden dialogue on screen.
	if (!host.IsDialogDisplayed())
		host.ForceDialogDisplay();
	return true;
}

void LevelDialogs::startDialog(int row)
{
	GetLevelHost().StartDialog(row);
}

void LevelDialogs::startCustomDialog(const std::string& text, const std::string& title, int styleFrame,
									 int avatarFrame)
{
	GetLevelHost().StartCustomDialog(text, title, styleFrame, avatarFrame);
}

void LevelDialogs::startCustomDialog(int textId, int titleId, int styleFrame, int avatarFrame)
{
	LevelHost& host = GetLevelHost();
	startCustomDialog(host.GetString(textId), host.GetString(titleId), styleFrame, avatarFrame);
}

void LevelDialogs::startCustomDialog(int textId, int titleId, int styleFrame)
{
	startCustomDialog(textId, titleId, styleFrame, -1);
}
