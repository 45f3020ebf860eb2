#pragma once
// The dialogue box as levels, quests and scripts use it: whether a dialogue is active, and
// opening a dialogue-table row or a custom text.
#include <string>

class LevelDialogs
{
public:
	virtual ~LevelDialogs() {}

	//! True while steps are queued; queued steps that are not displayed are shown first.
	bool hasActiveDialog() const;
	void startDialog(int row);
	void startCustomDialog(const std::string& text, const std::string& title, int styleFrame, int avatarFrame);
	void startCustomDialog(int textId, int titleId, int styleFrame, int avatarFrame);
	void startCustomDialog(int textId, int titleId, int styleFrame);
};
