#pragma once
// The state of every quest of the game for the running level: quest givers and objectives
// linked to their quests, the per-frame advance from the objectives' reports, rewards, the
// quest dialogues and the save section "QUST".
//
// "QUST" (little-endian): version 65536, entry count n, then n entries of a one-byte quest
// id, a one-byte state and a 32-bit timestamp. Ids are single bytes, so a quest table of more
// than 256 rows is refused when the quests load.
#include "IStreamBase.h"
#include "QuestObjects.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <vector>

class Level;
class Savegame;

class LevelQuests
{
public:
	enum
	{
		k_locked = 0,
		k_available = 1,
		k_active = 2,
		k_completed = 3,
		k_failed = 4
	};
	static const int k_saveVersion = 0x10000;
	static const unsigned int k_maxQuests = 256;
	//! Unlocked when every counted quest is completed.
	static const int k_allQuestsTrophy = 16;
	static const int k_titleStarted = 12341;
	static const int k_titleNext = 12343;
	static const int k_titleCompleted = 12344;
	static const int k_titleFailed = 12345;
	static const int k_dialogStyle = 5;

	struct Quest
	{
		int row = 0;
		int state = k_locked;
		//! The objectives were told that the quest ended.
		bool processed = true;
		bool launcherConfirmed = false;
		std::vector<IQuestObjective*> objectives;
		int timestamp = 0;
	};

	struct PendingDialog
	{
		int text;
		int title;
		int style;
	};

	LevelQuests();
	virtual ~LevelQuests() {}

	void setLevel(Level* level) { m_questLevel = level; }
	void setPlayer(Character* player) { m_questPlayer = player; }

	//! One default quest per quest-table row; false (and no quests) for a table of more than
	//! 256 rows, whose ids a save could not hold.
	bool loadPyData();
	//! Registers "QUST" with the open slot file, whose states then replace the defaults.
	void loadSavedData(Savegame* slot);
	//! Links the givers and objectives among the registered objects, in id order.
	void loadQuestObjects();
	//! Links one giver or objective (what loadQuestObjects does per object).
	void addLauncher(IQuestLauncher* launcher);
	void addObjective(IQuestObjective* objective);

	int getQuestState(int id) const;
	int getQuestStateTimestamp(int id) const;
	bool isQuestPrimary(int id) const;

	void unlockQuest(int id);
	void lockQuest(int id);
	void startQuest(int id, bool silent);
	void stopQuest(int id, bool failed, bool forced, bool silent);
	void abandonQuest(int id);
	void setQuestState(int id, int state);
	void transitionQuest(int from, int to, bool silent, bool deferred);
	void update(bool silent);
	void unloadQuests();

	int getQuestCount() const { return static_cast<int>(m_quests.size()); }
	size_t getPendingDialogCount() const { return m_pendingDialogs.size(); }

	//! The "QUST" payload of the current states.
	std::vector<uint8_t> saveQuestBytes() const;
	//! Reads a "QUST" payload; false (states unchanged) for a payload that is short, has an
	//! old version or counts more entries than it holds.
	bool loadQuestBytes(const uint8_t* bytes, size_t size);

private:
	void _setQuestState(int id, int state);
	Quest* _quest(int id);
	const Quest* _quest(int id) const;
	void _giveRewards(const Quest& quest);
	void _openDialog(int text, int title, int avatar);
	void _updateLaunchers(bool silent);
	void _updateQuest(int id, Quest& quest, bool silent);
	void _showPendingDialog();
	static void _startScriptIfIdle(int script);
	static void _readSection(IStreamBase* stream, void* user);
	static void _writeSection(IStreamBase* stream, void* user);

	Level* m_questLevel;
	Character* m_questPlayer;
	std::map<int, Quest> m_quests;
	std::vector<IQuestLauncher*> m_launchers;
	std::list<PendingDialog> m_pendingDialogs;
	int m_waitScriptId;
};
