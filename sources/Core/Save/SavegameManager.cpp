/*
 * Keeps the game's remembered values in two Savegame files and moves them in and out through
 * paired static read and write callbacks. Each callback gets the manager as its user pointer and
 * encodes one value per tagged section, integers as four little-endian bytes. Registering a
 * section with Savegame::load overwrites the member at once, and a later saveAll writes it back.
 * The settings file opened by loadSettings stays in m_settings, and the slot file opened by
 * loadSavegame stays in m_slot until unloadSavegame. Option rows come from the game option table
 * and must exist before the OPTS section is read.
 */
#include "SavegameManager.h"

#include "FileSystemBase.h"
#include "GameShell.h"
#include "PDL.h"
#include "Savegame.h"
#include "StreamReader.h"
#include "StringManager.h"
#include "os.h"

#include <cstdio>
#include <cstring>

const char* const SavegameManager::k_settingsFile = "RUR_Settings.savegame";

namespace
{
const char* const k_invalidTrophy = "--invalid trophy--";
// Added to the player's gold by the debugging option "GiveGold".
const int k_debugGold = 2097152;

// Decodes a little-endian integer, e.g. bytes 02 01 00 00 give 258. A short read returns fallback,
// so the readers below keep the member's current value when a payload is cut short.
int readS32(IStreamBase* s, int fallback)
{
	unsigned char b[4];
	if (s->read(b, 4) != 4)
		return fallback;
	return static_cast<int>(static_cast<unsigned int>(b[0]) | (static_cast<unsigned int>(b[1]) << 8) |
							(static_cast<unsigned int>(b[2]) << 16) | (static_cast<unsigned int>(b[3]) << 24));
}

// Inverse of readS32: the low byte goes first, so -1 is written as four 0xFF bytes.
void writeS32(IStreamBase* s, int value)
{
	const unsigned int v = static_cast<unsigned int>(value);
	const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
								static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
	s->write(b, 4);
}

// maxBytes + 1 leaves room for the terminator; the callers pass at most k_levelNameBytes, so 46
// bytes at most land in the 64-byte buffer.
void readText(IStreamBase* s, std::string& out, unsigned int maxBytes)
{
	char buffer[64];
	StreamReader::readString(s, buffer, maxBytes + 1);
	out = buffer;
}

// Writes at most maxBytes characters, so a longer text is stored cut short, e.g. a 20-character
// hero name keeps its first 15 (k_nameBytes).
void writeText(IStreamBase* s, const std::string& text, unsigned int maxBytes)
{
	const unsigned int n = static_cast<unsigned int>(text.size() < maxBytes ? text.size() : maxBytes);
	StreamReader::writeString(s, text.c_str(), n);
}

// Null while no shell exists, in which case setLanguage returns false and the trophy texts fall
// back to StringManager::k_missing.
StringManager* strings()
{
	IGameShell* shell = GetGameShell();
	return shell ? shell->GetStringManager() : nullptr;
}

bool validLanguage(int language)
{
	return language >= 0 && language < SavegameManager::k_languageCount;
}

//! A stored option value brought back into its row's range.
int clampToRow(const Structs::GameOption& row, int value)
{
	switch (row.optionType)
	{
	// A toggle keeps only its two end values; anything else, e.g. 7 with min 0 and max 1, becomes
	// the row's default.
	case 0:
		return value == row.maxValue || value == row.minValue ? value : row.defaultValue;
	case 1:
		return value < row.minValue ? row.minValue : (value > row.maxValue ? row.maxValue : value);
	// Type 2 stops one below maxValue but never below minValue: min 0 and max 3 give top 2, so a
	// stored 5 becomes 2; with min 0 and max 1 the top is 0.
	case 2:
	{
		const int top = row.maxValue - 1 > row.minValue ? row.maxValue - 1 : row.minValue;
		return value < row.minValue ? row.minValue : (value > top ? top : value);
	}
	// Values of any other option type are kept unchecked.
	default:
		return value;
	}
}
} // namespace

// -1 marks class, difficulty, language and slot as unset; nothing is read until loadSettings or
// loadSavegame.
SavegameManager::SavegameManager(FileSystemBase* files)
	: m_characterLevel(0), m_characterClass(-1), m_levelEntry(0), m_difficulty(-1), m_tutorialFlags{},
	  m_levelUpPending(0),
	  m_language(-1), m_currentSlot(-1), m_firstStart(false), m_saveBlocked(false), m_files(files),
	  m_settings(nullptr), m_slot(nullptr)
{
}

SavegameManager::~SavegameManager()
{
	delete m_settings;
	delete m_slot;
}

// Three-digit zero-padded slot number, e.g. slot 7 gives "RUR_007.savegame"; larger numbers widen
// the field.
void SavegameManager::SlotFileName(unsigned int slot, char* buffer, unsigned int size)
{
	std::snprintf(buffer, size, "RUR_%03u.savegame", slot);
}

// ---- language -----------------------------------------------------------------------------

void SavegameManager::_guessLanguage(bool printChoice)
{
	char text[512] = {0};
	PDL_GetLanguage(text, sizeof(text));
	// The last byte is forced to zero whatever PDL_GetLanguage wrote, so strstr below stops inside
	// the buffer.
	text[sizeof(text) - 1] = 0;
	std::printf("language : %s\n", text);
	static const struct
	{
		const char* code;
		int language;
	} k_codes[] = {{"en", 0}, {"fr", 1}, {"de", 2}, {"es", 5}, {"it", 3}, {"ja", 4}};
	// The first code found anywhere in the text wins, in table order. For example, a text holding
	// both "en" and "de" selects 0. With no match, m_language and the option stay as they were.
	for (const auto& code : k_codes)
	{
		if (!std::strstr(text, code.code))
			continue;
		if (printChoice && code.language == 0)
			std::printf("LANG1 : %d\n", 0);
		if (printChoice && code.language == 5)
			std::printf("LANG2 : %d\n", 5);
		m_language = code.language;
		if (Option* option = _find("Language"))
			option->value = code.language;
		return;
	}
}

int SavegameManager::getLanguage() const
{
	const Option* option = _find("Language");
	return option ? option->value : -1;
}

// The values are stored before the string manager is checked, so even a false return (no manager,
// or no pack switched) leaves the new language recorded and the first-start flag cleared.
bool SavegameManager::setLanguage(int language)
{
	m_firstStart = false;
	m_language = language;
	if (Option* option = _find("Language"))
		option->value = language;
	StringManager* manager = strings();
	if (!manager)
		return false;
	const bool switched = manager->switchPack(static_cast<unsigned int>(language), true);
	IGameShell* shell = GetGameShell();
	// The reload flag is only passed on once the menu manager is loaded.
	if (shell && shell->IsMenuManagerLoaded())
		shell->SetStringReloadFlag(switched);
	return switched;
}

// Reads only LANG through a temporary object with no save callback, destroyed on return, so
// nothing is written and m_settings is untouched; a stored language outside 0 to k_languageCount -
// 1 gives way to the guess.
void SavegameManager::LoadLanguageOnly()
{
	_guessLanguage(true);
	const int guessed = m_language;
	Savegame settings(k_settingsFile, m_files);
	settings.load("LANG", _readLang, nullptr, this);
	if (!validLanguage(m_language))
		m_language = guessed;
	if (Option* option = _find("Language"))
		option->value = m_language;
}

// ---- settings -----------------------------------------------------------------------------

void SavegameManager::_resetTutorialFlags()
{
	// Every hint flag is cleared except entries 4 and 6, which start set; unloadSavegame runs this
	// before each slot load, so a file without TUTS gets these defaults.
	std::memset(m_tutorialFlags, 0, sizeof(m_tutorialFlags));
	m_tutorialFlags[4] = 1;
	m_tutorialFlags[6] = 1;
	m_levelUpPending = 0;
}

void SavegameManager::_validateSettings(int guessedLanguage)
{
	if (!validLanguage(m_language))
		m_language = guessedLanguage;
	for (auto& entry : m_options)
	{
		Option& option = entry.second;
		if (entry.first == "Language")
		{
			// -1 is left alone: loadSettings takes it as no language chosen yet and starts the
			// first-start path.
			if (option.value != -1 && !validLanguage(option.value))
				option.value = guessedLanguage;
			continue;
		}
		// Every other option is brought back into its row's range, whatever OPTS stored.
		option.value = clampToRow(*option.row, option.value);
	}
}

bool SavegameManager::loadSettings()
{
	delete m_settings;
	m_settings = nullptr;

	// Options are rebuilt from the table with their defaults before OPTS is read, because
	// _readOpts only fills names found here. Stored names the table lacks are dropped, and rows
	// without a name get no option.
	m_options.clear();
	for (zad::u32 i = 0; i < Arrays::GameOptionTable::size; ++i)
	{
		const char* name = Arrays::GameOptionTable::m_memberNames ? Arrays::GameOptionTable::m_memberNames[i] : nullptr;
		if (!name)
			continue;
		const Structs::GameOption& row = Arrays::GameOptionTable::members[i];
		m_options[name] = Option{&row, row.defaultValue};
	}
	// The guess is taken before LANG is read so a stored language overrides it, and kept for
	// _validateSettings when the stored one is out of range.
	_guessLanguage(false);
	const int guessed = m_language;
	_resetTutorialFlags();
	// TRPH is only accepted when its count equals this size, so the vector must be sized to the
	// table first.
	m_trophies.assign(Arrays::TrophyTable::size, 0);

	// Each load reads its section immediately, in this order; the object stays in m_settings so
	// saveSettings writes the same sections back.
	m_settings = new Savegame(k_settingsFile, m_files);
	m_settings->load("LANG", _readLang, _writeLang, this);
	m_settings->load("SLOT", _readSlot, _writeSlot, this);
	m_settings->load("OPTS", _readOpts, _writeOpts, this);
	m_settings->load("TRPH", _readTrph, _writeTrph, this);
	_validateSettings(guessed);

	const bool intact = m_settings->isIntact();
	const Option* language = _find("Language");
	// A missing Language option, or one still at -1, means no language was chosen. Language 0 is
	// then applied, and the first start is flagged after setLanguage has cleared the flag.
	if (language && language->value != -1)
		return intact;
	setLanguage(0);
	m_firstStart = true;
	return intact;
}

bool SavegameManager::saveSettings()
{
	// Without a loaded settings file there is nothing to save, which counts as success.
	return m_settings ? m_settings->saveAll() : true;
}

// ---- options ------------------------------------------------------------------------------

SavegameManager::Option* SavegameManager::_find(char const* name)
{
	if (!name)
		return nullptr;
	auto found = m_options.find(name);
	return found == m_options.end() ? nullptr : &found->second;
}

const SavegameManager::Option* SavegameManager::_find(char const* name) const
{
	// Shares the non-const lookup; the result is only handed out as const.
	return const_cast<SavegameManager*>(this)->_find(name);
}

bool SavegameManager::hasOption(char const* name) const
{
	return _find(name) != nullptr;
}

int SavegameManager::getOption(char const* name) const
{
	// Language falls back to m_language when the table has no such row; any other unknown or null
	// name gives -1.
	if (const Option* option = _find(name))
		return option->value;
	if (name && std::strcmp(name, "Language") == 0)
		return m_language;
	return -1;
}

void SavegameManager::setOption(char const* name, int value)
{
	// Language is mirrored into m_language even when no option row exists; other unknown names are
	// ignored.
	if (name && std::strcmp(name, "Language") == 0)
		m_language = value;
	if (Option* option = _find(name))
		option->value = value;
}

// Only toggles (type 0) flip: the minimum becomes the maximum and any other value the minimum.
// Each flip of "LevelUp" or "GiveGold" also acts on the player through the shell, in either
// direction.
void SavegameManager::toggleOption(char const* name)
{
	Option* option = _find(name);
	if (!option || option->row->optionType != 0)
		return;
	option->value = option->value == option->row->minValue ? option->row->maxValue : option->row->minValue;
	IGameShell* shell = GetGameShell();
	if (!shell)
		return;
	// name is non-null here because _find returned an option for it.
	if (std::strcmp(name, "LevelUp") == 0)
		shell->LevelUpPlayer();
	else if (std::strcmp(name, "GiveGold") == 0)
		shell->GivePlayerGold(k_debugGold);
}

// One step up, capped at maxValue for type 1 and at maxValue - 1 for type 2. For example, value 8
// with step 3 and max 10 gives 10 for type 1 and 9 for type 2. Toggles and other types are left
// unchanged.
void SavegameManager::incOption(char const* name)
{
	Option* option = _find(name);
	if (!option)
		return;
	const Structs::GameOption& row = *option->row;
	const int raised = option->value + row.step;
	if (row.optionType == 1)
		option->value = raised < row.maxValue ? raised : row.maxValue;
	else if (row.optionType == 2)
		option->value = raised < row.maxValue - 1 ? raised : row.maxValue - 1;
}

// One step down, floored at minValue for types 1 and 2 alike.
void SavegameManager::decOption(char const* name)
{
	Option* option = _find(name);
	if (!option)
		return;
	const Structs::GameOption& row = *option->row;
	if (row.optionType == 1 || row.optionType == 2)
	{
		const int lowered = option->value - row.step;
		option->value = lowered > row.minValue ? lowered : row.minValue;
	}
}

int SavegameManager::getOptionType(char const* name) const
{
	const Option* option = _find(name);
	return option ? option->row->optionType : -1;
}

int SavegameManager::getOptionLabel(char const* name) const
{
	const Option* option = _find(name);
	return option ? option->row->labelStringId : -1;
}

// The choice's string id is the first choice's id plus the value, e.g. value 2 with first id 100
// gives 102.
int SavegameManager::getOptionString(char const* name) const
{
	const Option* option = _find(name);
	return option ? option->row->firstChoiceStringId + option->value : -1;
}

bool SavegameManager::isOptionAtMin(char const* name) const
{
	const Option* option = _find(name);
	return option && option->value == 0;
}

bool SavegameManager::isOptionAtMax(char const* name) const
{
	const Option* option = _find(name);
	if (!option)
		return false;
	// Type 2 tops out at maxValue - 1, matching incOption and clampToRow.
	if (option->row->optionType == 2)
		return option->value == option->row->maxValue - 1;
	return option->value == option->row->maxValue;
}

// True only for toggles set to their maximum.
bool SavegameManager::isOptionToggled(char const* name) const
{
	const Option* option = _find(name);
	return option && option->row->optionType == 0 && option->value == option->row->maxValue;
}

// ---- trophies -----------------------------------------------------------------------------

int SavegameManager::getNumTrophies() const
{
	return static_cast<int>(Arrays::TrophyTable::size);
}

// The index must fit both the unlock vector and the trophy table.
const char* SavegameManager::getTrophyName(int index) const
{
	if (index < 0 || index >= static_cast<int>(m_trophies.size()) || index >= getNumTrophies())
		return k_invalidTrophy;
	const StringManager* manager = strings();
	return manager ? manager->getString(Arrays::TrophyTable::members[index].nameStringId) : StringManager::k_missing;
}

const char* SavegameManager::getTrophyDesc(int index) const
{
	if (index < 0 || index >= static_cast<int>(m_trophies.size()) || index >= getNumTrophies())
		return k_invalidTrophy;
	const StringManager* manager = strings();
	return manager ? manager->getString(Arrays::TrophyTable::members[index].descStringId) : StringManager::k_missing;
}

int SavegameManager::getTrophyType(int index) const
{
	if (index < 0 || index >= static_cast<int>(m_trophies.size()) || index >= getNumTrophies())
		return -1;
	return Arrays::TrophyTable::members[index].trophyType;
}

// Only state 1 counts as unlocked, the value unlockTrophy writes.
bool SavegameManager::isTrophyUnlocked(int index) const
{
	return index >= 0 && index < static_cast<int>(m_trophies.size()) && m_trophies[static_cast<size_t>(index)] == 1;
}

// An already unlocked trophy is skipped, so the shell announces a trophy only when it goes from
// locked to unlocked.
void SavegameManager::unlockTrophy(int index)
{
	if (index < 0 || index >= static_cast<int>(m_trophies.size()) || m_trophies[static_cast<size_t>(index)] == 1)
		return;
	m_trophies[static_cast<size_t>(index)] = 1;
	if (IGameShell* shell = GetGameShell())
		shell->AnnounceTrophy(index);
}

// ---- difficulty ---------------------------------------------------------------------------

namespace
{
// Linear search by row name; -1 for a null name, a table without names, or no match.
int difficultyRow(char const* name)
{
	for (zad::u32 i = 0; name && Arrays::GameDifficulties::m_memberNames && i < Arrays::GameDifficulties::size; ++i)
	{
		const char* row = Arrays::GameDifficulties::m_memberNames[i];
		if (row && std::strcmp(row, name) == 0)
			return static_cast<int>(i);
	}
	return -1;
}
} // namespace

// Unknown names fall back to NORMAL; m_difficulty becomes -1 when the table lacks NORMAL as well.
void SavegameManager::setDifficulty(char const* name)
{
	int row = difficultyRow(name);
	if (row < 0)
		row = difficultyRow("NORMAL");
	m_difficulty = row;
}

const Structs::GameDifficulty& SavegameManager::getDifficultyData() const
{
	if (m_difficulty >= 0 && static_cast<zad::u32>(m_difficulty) < Arrays::GameDifficulties::size)
		return Arrays::GameDifficulties::members[m_difficulty];
	// No difficulty chosen yet, or a saved one the table no longer has.
	const int normal = difficultyRow("NORMAL");
	if (normal >= 0)
		return Arrays::GameDifficulties::members[normal];
	if (Arrays::GameDifficulties::size > 0)
		return Arrays::GameDifficulties::members[0];
	// A default-constructed row handed out when the table is empty, so the returned reference
	// stays valid.
	static const Structs::GameDifficulty k_none;
	return k_none;
}

// ---- slots --------------------------------------------------------------------------------

bool SavegameManager::hasSavegame(unsigned int slot)
{
	char name[32];
	SlotFileName(slot, name, sizeof(name));
	return hasSavegame(name);
}

// Checks for the file or its backup first, so a missing slot costs no read. It then requires at
// least one section, read with the same fallback to the backup as a load. A file with zero
// sections counts as no save.
bool SavegameManager::hasSavegame(char const* fileName)
{
	if (!fileName)
		return false;
	FileSystemBase* files = m_files ? m_files : (GetGameShell() ? GetGameShell()->GetFileSystem() : nullptr);
	if (!files)
		return false;
	const std::string backup = std::string(fileName) + ".bak";
	if (!files->doesSavefileExists(fileName) && !files->doesSavefileExists(backup.c_str()))
		return false;
	Savegame file(fileName, m_files);
	return file.getSectionCount() > 0;
}

// Each load overwrites its member at once from the file. A section the file lacks or holds empty
// leaves the member as it was, which is why callers reset the values a slot must not inherit.
void SavegameManager::_registerSlotSections(Savegame* file)
{
	file->load("NAME", _readName, _writeName, this);
	file->load("CLVL", _readClvl, _writeClvl, this);
	file->load("CCLS", _readCcls, _writeCcls, this);
	file->load("LVLN", _readLvln, _writeLvln, this);
	file->load("LVLE", _readLvle, _writeLvle, this);
	file->load("DIFF", _readDiff, _writeDiff, this);
	file->load("TUTS", _readTuts, _writeTuts, this);
}

// The slot becomes current before loading, even when its file is absent or damaged, so
// reloadSavegame, getCharacterName and the SLOT section refer to it.
bool SavegameManager::loadSavegame(unsigned int slot)
{
	m_currentSlot = static_cast<int>(slot);
	char name[32];
	SlotFileName(slot, name, sizeof(name));
	return loadSavegame(name);
}

bool SavegameManager::loadSavegame(char const* fileName)
{
	// Unloading first drops the previous slot object and clears the name, level name and hint
	// flags, so they cannot carry into this slot; a null name only unloads and reports success.
	unloadSavegame();
	if (!fileName)
		return true;
	m_slot = new Savegame(fileName, m_files);
	_registerSlotSections(m_slot);
	// A stored difficulty beyond the table is logged and replaced by NORMAL; a negative one is
	// left for getDifficultyData to map.
	if (m_difficulty >= 0 && static_cast<zad::u32>(m_difficulty) >= Arrays::GameDifficulties::size)
	{
		zad::os::Printer::print((std::string("Saved difficulty outside the difficulty table, using NORMAL: ") + fileName).c_str());
		setDifficulty("NORMAL");
	}
	return m_slot->isIntact();
}

void SavegameManager::reloadSavegame()
{
	// With no current slot (-1) this only unloads.
	unloadSavegame();
	if (m_currentSlot >= 0)
		loadSavegame(static_cast<unsigned int>(m_currentSlot));
}

bool SavegameManager::loadSlotForGame(unsigned int slot)
{
	// Class and entry point are reset before the load because _registerSlotSections only
	// overwrites what the file holds.
	m_characterClass = -1;
	m_levelEntry = 0;
	return loadSavegame(slot);
}

bool SavegameManager::holdsGame() const
{
	return m_slot && !m_levelName.empty() && Arrays::CharacterTable::row(m_characterClass) != nullptr;
}

// m_saveBlocked only holds back the slot file. The settings file is still saved when the slot save
// failed, because saveAll is called before the result is combined with saved.
bool SavegameManager::saveSavegame()
{
	bool saved = true;
	if (m_slot && !m_saveBlocked)
		saved = m_slot->saveAll();
	if (m_settings)
		saved = m_settings->saveAll() && saved;
	return saved;
}

void SavegameManager::unloadSavegame()
{
	delete m_slot;
	m_slot = nullptr;
	m_characterName.clear();
	m_levelName.clear();
	_resetTutorialFlags();
}

bool SavegameManager::deleteSavegame(unsigned int slot)
{
	char name[32];
	SlotFileName(slot, name, sizeof(name));
	// When the slot is loaded, its own object is reset, so its sections are forgotten and a later
	// save cannot write them back; otherwise a temporary object empties the file.
	if (m_slot && m_slot->getFileName() == name)
		return m_slot->reset();
	Savegame file(name, m_files);
	return file.reset();
}

namespace
{
void readNameOnly(IStreamBase* s, void* user)
{
	readText(s, *static_cast<std::string*>(user), SavegameManager::k_nameBytes);
}
} // namespace

// The returned pointer belongs to m_characterName or m_lastName and stays valid until those
// strings change.
const char* SavegameManager::getCharacterName(unsigned int slot)
{
	if (!hasSavegame(slot))
		return nullptr;
	if (m_slot && m_currentSlot == static_cast<int>(slot))
		return m_characterName.c_str();
	// A separate object: the loaded slot keeps its file object and every section that
	// other subsystems registered on it, so its next save loses nothing.
	char fileName[32];
	SlotFileName(slot, fileName, sizeof(fileName));
	std::string name;
	{
		// The block ends the temporary object, which has no save callback, before the name is
		// used.
		Savegame file(fileName, m_files);
		file.load("NAME", readNameOnly, nullptr, &name);
	}
	// A slot whose NAME section is missing or empty still gets a text, e.g. slot 3 gives
	// "--name-3--".
	if (name.empty())
	{
		char fallback[32];
		std::snprintf(fallback, sizeof(fallback), "--name-%u--", slot);
		name = fallback;
	}
	m_lastName = name;
	return m_lastName.c_str();
}

// ---- section readers and writers ----------------------------------------------------------

void SavegameManager::_readLang(IStreamBase* s, void* user)
{
	SavegameManager* self = static_cast<SavegameManager*>(user);
	self->m_language = readS32(s, self->m_language);
}

void SavegameManager::_writeLang(IStreamBase* s, void* user)
{
	writeS32(s, static_cast<SavegameManager*>(user)->m_language);
}

void SavegameManager::_readSlot(IStreamBase* s, void* user)
{
	SavegameManager* self = static_cast<SavegameManager*>(user);
	self->m_currentSlot = readS32(s, self->m_currentSlot);
}

void SavegameManager::_writeSlot(IStreamBase* s, void* user)
{
	writeS32(s, static_cast<SavegameManager*>(user)->m_currentSlot);
}

// Stored as a count, then for each option a string name and a four-byte value. Names not in
// m_options are skipped, and a short read ends the list, keeping the values read so far.
void SavegameManager::_readOpts(IStreamBase* s, void* user)
{
	SavegameManager* self = static_cast<SavegameManager*>(user);
	const unsigned int count = static_cast<unsigned int>(readS32(s, 0));
	for (unsigned int i = 0; i < count; ++i)
	{
		char name[128];
		if (!StreamReader::readString(s, name, sizeof(name)))
			return;
		unsigned char value[4];
		// The section window ends with the payload: a short read is the end of the list.
		if (s->read(value, 4) != 4)
			return;
		const int v = static_cast<int>(static_cast<unsigned int>(value[0]) | (static_cast<unsigned int>(value[1]) << 8) |
									   (static_cast<unsigned int>(value[2]) << 16) |
									   (static_cast<unsigned int>(value[3]) << 24));
		if (Option* option = self->_find(name))
			option->value = v;
	}
}

void SavegameManager::_writeOpts(IStreamBase* s, void* user)
{
	const SavegameManager* self = static_cast<SavegameManager*>(user);
	// Written in the map's name order, which _readOpts does not rely on since it looks each name
	// up.
	writeS32(s, static_cast<int>(self->m_options.size()));
	for (const auto& entry : self->m_options)
	{
		StreamReader::writeString(s, entry.first.c_str(), static_cast<unsigned int>(entry.first.size()));
		writeS32(s, entry.second.value);
	}
}

void SavegameManager::_readTrph(IStreamBase* s, void* user)
{
	SavegameManager* self = static_cast<SavegameManager*>(user);
	const unsigned int count = static_cast<unsigned int>(readS32(s, 0));
	// A count of 0, or one unlike the table's size, discards the whole section and leaves every
	// trophy locked; values cut short read as 0.
	if (count == 0 || count != self->m_trophies.size())
		return;
	for (unsigned int i = 0; i < count; ++i)
		self->m_trophies[i] = readS32(s, 0);
}

void SavegameManager::_writeTrph(IStreamBase* s, void* user)
{
	const SavegameManager* self = static_cast<SavegameManager*>(user);
	writeS32(s, static_cast<int>(self->m_trophies.size()));
	for (int state : self->m_trophies)
		writeS32(s, state);
}

void SavegameManager::_readName(IStreamBase* s, void* user)
{
	readText(s, static_cast<SavegameManager*>(user)->m_characterName, k_nameBytes);
}

void SavegameManager::_writeName(IStreamBase* s, void* user)
{
	writeText(s, static_cast<SavegameManager*>(user)->m_characterName, k_nameBytes);
}

void SavegameManager::_readClvl(IStreamBase* s, void* user)
{
	SavegameManager* self = static_cast<SavegameManager*>(user);
	self->m_characterLevel = readS32(s, self->m_characterLevel);
}

void SavegameManager::_writeClvl(IStreamBase* s, void* user)
{
	writeS32(s, static_cast<SavegameManager*>(user)->m_characterLevel);
}

void SavegameManager::_readCcls(IStreamBase* s, void* user)
{
	SavegameManager* self = static_cast<SavegameManager*>(user);
	self->m_characterClass = readS32(s, self->m_characterClass);
}

void SavegameManager::_writeCcls(IStreamBase* s, void* user)
{
	writeS32(s, static_cast<SavegameManager*>(user)->m_characterClass);
}

void SavegameManager::_readLvln(IStreamBase* s, void* user)
{
	readText(s, static_cast<SavegameManager*>(user)->m_levelName, k_levelNameBytes);
}

void SavegameManager::_writeLvln(IStreamBase* s, void* user)
{
	writeText(s, static_cast<SavegameManager*>(user)->m_levelName, k_levelNameBytes);
}

void SavegameManager::_readLvle(IStreamBase* s, void* user)
{
	SavegameManager* self = static_cast<SavegameManager*>(user);
	self->m_levelEntry = readS32(s, self->m_levelEntry);
}

void SavegameManager::_writeLvle(IStreamBase* s, void* user)
{
	writeS32(s, static_cast<SavegameManager*>(user)->m_levelEntry);
}

void SavegameManager::_readDiff(IStreamBase* s, void* user)
{
	SavegameManager* self = static_cast<SavegameManager*>(user);
	self->m_difficulty = readS32(s, self->m_difficulty);
}

void SavegameManager::_writeDiff(IStreamBase* s, void* user)
{
	writeS32(s, static_cast<SavegameManager*>(user)->m_difficulty);
}

// All eight flags are taken or none, so a short payload keeps the defaults from
// _resetTutorialFlags.
void SavegameManager::_readTuts(IStreamBase* s, void* user)
{
	SavegameManager* self = static_cast<SavegameManager*>(user);
	unsigned char flags[8];
	if (s->read(flags, sizeof(flags)) == sizeof(flags))
		std::memcpy(self->m_tutorialFlags, flags, sizeof(flags));
}

void SavegameManager::_writeTuts(IStreamBase* s, void* user)
{
	s->write(static_cast<SavegameManager*>(user)->m_tutorialFlags, 8);
}
