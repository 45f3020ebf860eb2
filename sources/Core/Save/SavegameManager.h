#pragma once
// Everything the game remembers between runs: the settings file (language, current slot,
// options, trophies) and the file of the current save slot (hero name, level, class, level
// to resume, difficulty and the one-shot hint flags).
#include "Arrays.h"

#include <map>
#include <string>
#include <vector>

class FileSystemBase;
class Savegame;

class SavegameManager
{
public:
	struct Option
	{
		const Structs::GameOption* row;
		int value;
	};

	static const char* const k_settingsFile;
	static const unsigned int k_nameBytes = 15;
	static const unsigned int k_levelNameBytes = 45;
	static const int k_languageCount = 6;

	//! Files through the given file system (the shell's when null).
	explicit SavegameManager(FileSystemBase* files = nullptr);
	virtual ~SavegameManager();
	SavegameManager(const SavegameManager&) = delete;
	SavegameManager& operator=(const SavegameManager&) = delete;

	void LoadLanguageOnly();
	//! False (with a log line) when the settings file was damaged beyond its backup.
	bool loadSettings();
	bool saveSettings();
	bool hasSettingsFile() const { return m_settings != nullptr; }
	int getLanguage() const;
	bool setLanguage(int language);

	bool hasOption(char const* name) const;
	int getOption(char const* name) const;
	void setOption(char const* name, int value);
	void toggleOption(char const* name);
	void incOption(char const* name);
	void decOption(char const* name);
	int getOptionType(char const* name) const;
	int getOptionLabel(char const* name) const;
	int getOptionString(char const* name) const;
	bool isOptionAtMin(char const* name) const;
	bool isOptionAtMax(char const* name) const;
	bool isOptionToggled(char const* name) const;

	int getNumTrophies() const;
	const char* getTrophyName(int index) const;
	const char* getTrophyDesc(int index) const;
	int getTrophyType(int index) const;
	bool isTrophyUnlocked(int index) const;
	void unlockTrophy(int index);

	void setDifficulty(char const* name);
	//! The current difficulty's row; the "NORMAL" row while none (or no valid one) is chosen.
	const Structs::GameDifficulty& getDifficultyData() const;

	bool hasSavegame(unsigned int slot);
	bool hasSavegame(char const* fileName);
	//! False (with a log line) when the slot file was damaged beyond its backup.
	bool loadSavegame(unsigned int slot);
	bool loadSavegame(char const* fileName);
	void reloadSavegame();
	//! Loads the slot for the game it holds: the hero's class and the level's entry point are
	//! then only what the file gives (-1 and 0 without them), never values left from another
	//! slot. False as loadSavegame.
	bool loadSlotForGame(unsigned int slot);
	//! The loaded slot holds a game that can go on: it names a level to resume and a row of
	//! the character table for its hero.
	bool holdsGame() const;
	//! False (with a log line) when a file that should have been saved was not.
	bool saveSavegame();
	void unloadSavegame();
	//! Empties the slot's file and its backup; false when that failed.
	bool deleteSavegame(unsigned int slot);
	//! The name stored in a slot, read without disturbing the loaded slot; null without a save.
	const char* getCharacterName(unsigned int slot);

	//! The loaded slot file, where other subsystems register their sections; null when none.
	Savegame* getSlotFile() const { return m_slot; }
	bool isFirstStart() const { return m_firstStart; }
	static void SlotFileName(unsigned int slot, char* buffer, unsigned int size);

	// Slot values, read and written directly by the game.
	std::string m_characterName;
	int m_characterLevel;
	int m_characterClass;
	std::string m_levelName;
	int m_levelEntry;
	int m_difficulty;
	unsigned char m_tutorialFlags[8];
	//! Set by the player's level-up until the sheet that shows the new points is opened; the
	//! in-game display marks the character-menu button meanwhile. Not saved.
	unsigned char m_levelUpPending;

	// Settings values.
	int m_language;
	int m_currentSlot;
	std::map<std::string, Option> m_options;
	std::vector<int> m_trophies;

	bool m_firstStart;
	bool m_saveBlocked;

private:
	void _guessLanguage(bool printChoice);
	void _resetTutorialFlags();
	void _registerSlotSections(Savegame* file);
	void _validateSettings(int guessedLanguage);
	Option* _find(char const* name);
	const Option* _find(char const* name) const;

	static void _readLang(IStreamBase* s, void* user);
	static void _writeLang(IStreamBase* s, void* user);
	static void _readSlot(IStreamBase* s, void* user);
	static void _writeSlot(IStreamBase* s, void* user);
	static void _readOpts(IStreamBase* s, void* user);
	static void _writeOpts(IStreamBase* s, void* user);
	static void _readTrph(IStreamBase* s, void* user);
	static void _writeTrph(IStreamBase* s, void* user);
	static void _readName(IStreamBase* s, void* user);
	static void _writeName(IStreamBase* s, void* user);
	static void _readClvl(IStreamBase* s, void* user);
	static void _writeClvl(IStreamBase* s, void* user);
	static void _readCcls(IStreamBase* s, void* user);
	static void _writeCcls(IStreamBase* s, void* user);
	static void _readLvln(IStreamBase* s, void* user);
	static void _writeLvln(IStreamBase* s, void* user);
	static void _readLvle(IStreamBase* s, void* user);
	static void _writeLvle(IStreamBase* s, void* user);
	static void _readDiff(IStreamBase* s, void* user);
	static void _writeDiff(IStreamBase* s, void* user);
	static void _readTuts(IStreamBase* s, void* user);
	static void _writeTuts(IStreamBase* s, void* user);

	FileSystemBase* m_files;
	Savegame* m_settings;
	Savegame* m_slot;
	std::string m_lastName;
};
