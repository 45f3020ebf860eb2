// The generic commands of the movies. A movie's fscommand reaches the menu's OnFSCommand,
// which forwards it here; menus with commands of their own pass the others on. Answers for
// the movie are written into "retval" of its "_root" before the command returns; the int
// answer tells the menu manager whether the command was taken (1) or not (0).
//
// Every argument is movie data: numbers are read whole or refused, two-part arguments go
// through bounded copies, and a command whose argument does not fit answers 0 and changes
// nothing (no save is emptied or overwritten on a malformed slot number).
#include "MenuBase.h"

#include "Arrays.h"
#include "Character.h"
#include "DragAndDrop.h"
#include "FileSystemBase.h"
#include "GameMenus.h"
#include "GameSWFUtils.h"
#include "GameShell.h"
#include "Level.h"
#include "LevelHost.h"
#include "MenuCommandArgs.h"
#include "MenuManager.h"
#include "PDL.h"
#include "SavegameManager.h"
#include "ScriptManager.h"
#include "SoundManager.h"
#include "StringManager.h"
#include "utility.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <strings.h>
#include <string>
#include <vector>

using namespace MenuCommandArgs;

namespace
{
// The level a new game starts in, and the language whose glyphs need the string-loading
// pass before the main menu.
const char* const k_firstLevel = "001_CATACOMBS_gvmerge.xml";
// The first screen of a new game.
const char* const k_classSelection = "menu_SelectClass";
const int k_languageJapanese = 4;
const int k_levelStateId = 666;
// Slot files are named with three digits; the movies use slots 0 to 4.
const int k_maxSlot = 999;
// GetSaveSlot searches only slots 1 to 4 when the current slot holds no save, so slot 0 is found
// only as the current slot.
const int k_firstListedSlot = 1;
const int k_lastListedSlot = 4;
// The skill slot follows "EquipSkill" in the command's name.
const int k_equipSkillNameLength = 10;
const int k_maxSkillSlot = 255;
const char* const k_twitterAddress =
	"http://redir.zad-games.example/redir/?from=KVTX&op=ZEDI&game=KVTX&t=twitter";

// These accessors return null when there is no game shell, and every command that uses them checks
// the result first.
SavegameManager* saves()
{
	IGameShell* shell = GetGameShell();
	return shell ? shell->GetSavegameManager() : nullptr;
}

StringManager* strings()
{
	IGameShell* shell = GetGameShell();
	return shell ? shell->GetStringManager() : nullptr;
}

Level* currentLevel()
{
	return GetLevelHost().GetCurrentLevel();
}

Character* player()
{
	Level* level = currentLevel();
	return level ? level->GetPlayer() : nullptr;
}

int topStateId()
{
	IGameShell* shell = GetGameShell();
	// With no shell the answer is -1, which never equals k_levelStateId, so PushState refuses the
	// level-only menus.
	return shell ? shell->GetTopStateId() : -1;
}

//! The sounds-table row of that name, -1 for none (or no name).
int soundRow(const char* name)
{
	return IsEmpty(name) ? -1 : Arrays::GetMemberIDByString<Arrays::Sounds>(name);
}

const char* stringById(int id)
{
	StringManager* texts = strings();
	return texts ? texts->getString(id) : nullptr;
}

const char* stringBySymbol(const char* symbol)
{
	StringManager* texts = strings();
	return texts && symbol ? texts->getStringFromSymbol(symbol) : nullptr;
}

void setRetval(MenuBase& menu, const gameswf::as_value& value)
{
	// Without a movie the answer is dropped, and the command still returns its own value.
	if (MenuFX* movie = menu.m_owner)
		movie->SetMember("_root", "retval", value);
}

//! The clip at the path in the menu's movie, else (when wanted) in the main movie; where
//! names the movie it was found in.
gameswf::character* findClip(MenuBase& menu, const char* path, bool elseMain, MenuFX** where = nullptr)
{
	// Searches the menu's own movie first. The main movie (the manager's movie 0) is searched only
	// when elseMain is set and the own search fails. where is written only on success, so a caller
	// must check the clip before it uses the movie.
	MenuFX* movie = menu.m_owner;
	if (!movie || !movie->IsLoaded())
		return nullptr;
	MenuFX* found = movie;
	gameswf::character* clip = movie->Find(path);
	if (!clip && elseMain)
	{
		MenuFX* main = MenuManager::GetInstance()->GetMovie(0);
		found = main;
		// When the main movie is the menu's own movie, the second search is skipped, because it
		// would repeat the first.
		clip = main && main != movie && main->IsLoaded() ? main->Find(path) : nullptr;
	}
	if (clip && where)
		*where = found;
	return clip;
}

void popAll(MenuBase& menu)
{
	if (menu.m_owner)
		menu.m_owner->PopAll();
}

void loadLevel(const char* name, int entry)
{
	if (IGameShell* shell = GetGameShell())
		shell->LoadLevel(name, entry);
}

//! The level file is there to be loaded: a level name read in part from a damaged slot may
//! name none, and a level without its file would start with no hero.
bool levelFileExists(const std::string& level)
{
	IGameShell* shell = GetGameShell();
	FileSystemBase* files = shell ? shell->GetFileSystem() : nullptr;
	return files && files->doesResourceExists(Level::ScenePath(level).c_str());
}

//! The slot file is saved and unloaded, when one is loaded.
void closeSlot(SavegameManager& save)
{
	if (!save.getSlotFile())
		return;
	// The slot is saved before it is unloaded, so its progress reaches the disk before another
	// slot is loaded in its place.
	save.saveSavegame();
	save.unloadSavegame();
}

//! The slot number of an argument, or the current slot for an empty one; false for a
//! malformed number.
bool slotOrCurrent(const char* argument, const SavegameManager& save, int& slot)
{
	// An empty argument gives the current slot, which may be -1 (no slot); callers test for slot
	// >= 0 before they use it.
	if (IsEmpty(argument))
	{
		slot = save.m_currentSlot;
		return true;
	}
	return ParseInt(argument, -1, k_maxSlot, slot);
}

// ---- the commands -----------------------------------------------------------------------

typedef int (*Handler)(MenuBase& menu, const char* command, const char* argument);

int cmdPushMenu(MenuBase&, const char*, const char* argument)
{
	// The command answers 1 even without an argument, so it counts as taken.
	if (argument)
		MenuManager::GetInstance()->PushMenu(argument);
	return 1;
}

int cmdPopMenu(MenuBase& menu, const char*, const char*)
{
	IGameShell* shell = GetGameShell();
	// The About screen shown over the end-game state returns to the main menu instead of popping.
	// menu_EnterName is never popped by this command.
	if (std::strcmp(menu.GetName(), "menu_About") == 0 && shell && shell->IsEndGameStateOnTop())
		shell->GoToMainMenu();
	else if (std::strcmp(menu.GetName(), "menu_EnterName") != 0 && menu.m_owner)
		menu.m_owner->PopMenu();
	return 1;
}

int cmdPopAllAbove(MenuBase& menu, const char*, const char* argument)
{
	MenuFX* movie = menu.m_owner;
	if (!movie)
		return 0;
	// With no argument the target is menu_CharacterMenu.
	MenuFX::State* state = movie->GetState(argument ? argument : "menu_CharacterMenu");
	if (!state)
		return movie->GetStackSize() == 0 ? 1 : 0;
	// Each pop takes one state off, so the loop ends with the stack.
	while (movie->GetStackSize() != 0 && movie->GetCurrentState() != state)
		movie->PopMenu();
	// The answer is 1 only when the target is on top. A target that is not on the stack empties
	// the stack and gives 0.
	return movie->GetCurrentState() == state ? 1 : 0;
}

int cmdPopAllMenu(MenuBase& menu, const char*, const char*)
{
	popAll(menu);
	return 1;
}

int cmdSwitchMenu(MenuBase& menu, const char*, const char* argument)
{
	if (menu.m_owner && argument)
		menu.m_owner->SwitchMenu(argument);
	return 1;
}

int cmdPushState(MenuBase&, const char*, const char* argument)
{
	if (!argument)
		return 0;
	const bool levelOnly = std::strcmp(argument, "menu_CharacterMenu") == 0 || std::strcmp(argument, "menu_Ingame") == 0;
	// The character menu and the in-game menu open only while the level's state is on top.
	if (levelOnly && topStateId() != k_levelStateId)
		return 0;
	IGameShell* shell = GetGameShell();
	// Over a cut-scene or a dialogue the level's menus wait: opened there, they would take the
	// scene's camera, dialogue and display down with the level's, and never give them back.
	if (levelOnly && shell && shell->IsLevelSceneRunning())
		return 0;
	if (shell)
		shell->PushMenuState(MenuManager::GetInstance()->GetMenuByName(argument));
	return 1;
}

int cmdSetFocus(MenuBase& menu, const char*, const char* argument)
{
	if (menu.m_owner && argument)
		menu.m_owner->SetFocus(argument, 0);
	return 1;
}

int cmdPlaySoundFX(MenuBase&, const char*, const char* argument)
{
	// A null, empty or unknown sound name answers 0, and nothing is played.
	const int row = soundRow(argument);
	if (row < 0)
		return 0;
	if (IGameShell* shell = GetGameShell())
		shell->PlaySoundFX(row, false);
	return 1;
}

int cmdPlayMusic(MenuBase&, const char*, const char* argument)
{
	const int row = soundRow(argument);
	if (row < 0)
		return 0;
	if (IGameShell* shell = GetGameShell())
		shell->PlayMusic(row, true, false);
	return 1;
}

int cmdStopMusic(MenuBase&, const char*, const char*)
{
	if (IGameShell* shell = GetGameShell())
		shell->StopMusic();
	return 1;
}

int cmdStartGame(MenuBase& menu, const char*, const char*)
{
	// The order matters: the menus are popped and the loaded slot is closed, then the slot is
	// wiped, reloaded and filled, and it is saved before the video and the level start.
	popAll(menu);
	SavegameManager* save = saves();
	if (!save)
		return 1;
	closeSlot(*save);
	// With no slot chosen (-1) the new game goes into slot 0.
	if (save->m_currentSlot < 0)
		save->m_currentSlot = 0;
	const unsigned int slot = static_cast<unsigned int>(save->m_currentSlot);
	// The old save is deleted first, so the new game starts from an empty slot and not from the
	// old slot's data.
	if (save->hasSavegame(slot))
		save->deleteSavegame(slot);
	save->loadSavegame(slot);
	// The name and difficulty come from the fields that SetPlayerName and SetDifficulty write on
	// the menu that receives them, so those commands must reach the same menu as StartGame.
	save->m_characterClass = MenuCharacterSelect::GetInstance()->GetClassRow();
	save->m_characterName = menu.m_playerName;
	save->setDifficulty(menu.m_difficulty.c_str());
	save->m_levelName = k_firstLevel;
	save->m_levelEntry = 0;
	save->saveSavegame();
	if (IGameShell* shell = GetGameShell())
		shell->PlayVideo();
	loadLevel(k_firstLevel, 0);
	return 1;
}

int cmdReturnToGame(MenuBase& menu, const char*, const char*)
{
	SavegameManager* save = saves();
	if (!save)
		return 1;
	// The current slot is loaded only when no slot file is loaded yet. With no level name saved,
	// nothing happens and the menus stay.
	if (!save->getSlotFile() && save->m_currentSlot >= 0)
		save->loadSavegame(static_cast<unsigned int>(save->m_currentSlot));
	if (!save->m_levelName.empty())
	{
		popAll(menu);
		// A copy is passed, so the text stays valid whatever the load does to the saved name.
		const std::string level = save->m_levelName;
		loadLevel(level.c_str(), save->m_levelEntry);
	}
	return 1;
}

int cmdContinueGame(MenuBase& menu, const char*, const char*)
{
	SavegameManager* save = saves();
	if (!save)
	{
		popAll(menu);
		return 1;
	}
	// The loaded slot is saved and unloaded before the current slot is read afresh for the game.
	closeSlot(*save);
	if (save->m_currentSlot >= 0)
	{
		const unsigned int slot = static_cast<unsigned int>(save->m_currentSlot);
		save->loadSlotForGame(slot);
		// The game goes on only when the slot holds a game and the named level's file exists.
		// Otherwise the flow falls through to the class selection below.
		if (save->holdsGame() && levelFileExists(save->m_levelName))
		{
			popAll(menu);
			const std::string level = save->m_levelName;
			loadLevel(level.c_str(), save->m_levelEntry);
			return 1;
		}
		// Not saved back: what could be read of a damaged slot stays on disk until a new
		// game takes the slot.
		save->unloadSavegame();
		std::cerr << "Continue: save slot " << slot
				  << " holds no game to continue; a new game starts with the class selection" << std::endl;
	}
	else
	{
		std::cerr << "Continue: no save slot holds a game to continue; a new game starts with the class selection"
				  << std::endl;
	}
	// A level is never started without its hero: with no game in the slot, Continue takes the
	// new game's way (the class selection, then the name entry, whose confirmation starts it
	// in this slot).
	MenuManager::GetInstance()->PushMenu(k_classSelection);
	return 1;
}

int cmdSetSaveSlot(MenuBase&, const char*, const char* argument)
{
	int slot = 0;
	SavegameManager* save = saves();
	// A malformed number, or no save manager, answers 0 and leaves the current slot unchanged.
	if (!ParseInt(argument, -1, k_maxSlot, slot) || !save)
		return 0;
	save->m_currentSlot = slot;
	return 1;
}

int cmdSetPlayerClass(MenuBase& menu, const char*, const char* argument)
{
	menu.m_playerClass = Arrays::GetMemberIDByString<Arrays::CharacterTable>(argument);
	return 1;
}

int cmdSetDifficulty(MenuBase& menu, const char*, const char* argument)
{
	menu.m_difficulty = argument ? argument : "";
	return 1;
}

int cmdSetPlayerName(MenuBase& menu, const char*, const char* argument)
{
	// A null argument gives the name "Bobb". An empty one is kept as the empty name.
	menu.m_playerName = argument ? argument : "Bobb";
	return 1;
}

int cmdIsSaveSlotValid(MenuBase& menu, const char*, const char* argument)
{
	int slot = -1;
	SavegameManager* save = saves();
	// "-1" parses but fails slot >= 0, so it answers false, as any malformed text does.
	const bool valid = ParseInt(argument, -1, k_maxSlot, slot) && slot >= 0 && save &&
					   save->hasSavegame(static_cast<unsigned int>(slot));
	setRetval(menu, gameswf::as_value(valid));
	return 1;
}

int cmdGetSaveSlot(MenuBase& menu, const char*, const char*)
{
	SavegameManager* save = saves();
	int found = -1;
	// The current slot wins when it holds a save. Otherwise slots 1 to 4 are tried in order: with
	// an empty current slot 0 and saves in slots 2 and 3, the answer is 2. When none holds a save,
	// the answer is the empty text rather than a number.
	if (save && save->m_currentSlot >= 0 && save->hasSavegame(static_cast<unsigned int>(save->m_currentSlot)))
		found = save->m_currentSlot;
	for (int slot = k_firstListedSlot; save && found < 0 && slot <= k_lastListedSlot; ++slot)
		if (save->hasSavegame(static_cast<unsigned int>(slot)))
			found = slot;
	if (found >= 0)
		setRetval(menu, gameswf::as_value(found));
	else
		setRetval(menu, gameswf::as_value(""));
	return 1;
}

int cmdResetSaveFile(MenuBase&, const char*, const char* argument)
{
	SavegameManager* save = saves();
	int slot = -1;
	// A malformed number answers 0 and deletes nothing. An empty argument with no current slot
	// (-1) answers 1 and also deletes nothing.
	if (!save || !slotOrCurrent(argument, *save, slot))
		return 0;
	if (slot >= 0)
		save->deleteSavegame(static_cast<unsigned int>(slot));
	return 1;
}

int cmdSkipScript(MenuBase&, const char*, const char*)
{
	ScriptManager::s_inst.SkipScript(-2);
	return 1;
}

int cmdGoToMainMenu(MenuBase&, const char*, const char*)
{
	if (IGameShell* shell = GetGameShell())
		shell->GoToMainMenu();
	return 1;
}

int cmdGoToMainMenuAndLoad(MenuBase& menu, const char* command, const char* argument)
{
	SavegameManager* save = saves();
	// The string-loading detour is taken only when the Language option holds k_languageJapanese.
	// Every other case goes to the plain main menu.
	if (!save || save->getOption("Language") != k_languageJapanese)
		return cmdGoToMainMenu(menu, command, argument);
	MenuManager* menus = MenuManager::GetInstance();
	if (MenuBase* language = menus->GetMenuByName("menu_language"))
		language->MakeAllChildInvisible();
	// The push goes through MyFSCommand so that it takes the PushMenu row. The flag then tells the
	// string-loading screen to go on to the main menu.
	menu.MyFSCommand("PushMenu", "menu_StringLoading");
	MenuStringLoading::GetInstance()->m_goToMainMenu = true;
	return 1;
}

int cmdLoadLevel(MenuBase& menu, const char*, const char* argument)
{
	// "undefined" is the text that an unset ActionScript value turns into, so it is refused as a
	// level name.
	if (!argument || std::strcmp(argument, "undefined") == 0)
		return 0;
	popAll(menu);
	loadLevel(argument, 0);
	return 1;
}

int cmdLoadLevel2(MenuBase& menu, const char* command, const char* argument)
{
	if (IsEmpty(argument))
		return 0;
	const Structs::LevelDeclaration* row =
		Arrays::LevelList::row(Arrays::GetMemberIDByString<Arrays::LevelList>(argument));
	// A row without a file name would switch to a level that cannot load.
	if (!row || IsEmpty(row->levelFileName.text))
		return 0;
	// Exactly length bytes of the row's file name are copied.
	const std::string level(row->levelFileName.text, row->levelFileName.length);
	// The command goes through cmdLoadLevel, so the same refusal and the popping of every menu
	// apply.
	return cmdLoadLevel(menu, command, level.c_str());
}

int cmdEndLoading(MenuBase&, const char*, const char*)
{
	if (Level* level = currentLevel())
		level->EndLoading();
	// Answered 0 on purpose: every listener of the movie may see the tap.
	return 0;
}

int cmdLoadWorldMap(MenuBase&, const char*, const char*)
{
	if (IGameShell* shell = GetGameShell())
		shell->LoadWorldMap(-1);
	return 1;
}

int cmdIsMapLocLocked(MenuBase& menu, const char*, const char* argument)
{
	if (IsEmpty(argument))
		return 0;
	SavegameManager* save = saves();
	// The answer starts as locked; only the AllLevels option or a state found for the row unlocks
	// it.
	bool locked = true;
	if (save && save->isOptionToggled("AllLevels"))
		locked = false;
	else
	{
		// A row the current level's states do not have, a malformed row or no level at
		// all reads as locked.
		Level* level = currentLevel();
		int row = -1;
		// The row must be a whole number below the level's count: "3" with two map locations stays
		// locked, as does "-1", which ParseInt refuses.
		if (level && ParseInt(argument, 0, 0x7fffffff, row) && static_cast<size_t>(row) < level->getMapLocCount())
			locked = level->getMapLocState(row) == 0;
	}
	setRetval(menu, gameswf::as_value(locked));
	return 1;
}

int cmdExitGame(MenuBase&, const char*, const char*)
{
	if (IGameShell* shell = GetGameShell())
		shell->CloseDevice();
	return 1;
}

int cmdSetBtnImage(MenuBase& menu, const char* command, const char* argument)
{
	char path[k_partSize];
	char label[k_partSize];
	if (!SplitPair(command, argument, path, label))
		return 0;
	gameswf::character* clip = findClip(menu, path, false);
	if (!clip)
		return 0;
	// The answer is whatever GotoFrame reports, so a label that the clip lacks answers 0.
	return GameSWFUtils::GotoFrame(clip, label) ? 1 : 0;
}

int cmdGetCharProp(MenuBase& menu, const char*, const char* argument)
{
	Character* hero = player();
	int id = 0;
	if (!hero || !ParseInt(argument, 0, 0x7fffffff, id))
		return 0;
	char text[16];
	// Any int printed with %d takes at most 11 characters with its sign, so it fits the 16 bytes.
	std::snprintf(text, sizeof(text), "%d", hero->PROPS_GetRaw(id));
	setRetval(menu, gameswf::as_value(text));
	return 1;
}

int cmdSetText(MenuBase& menu, const char* command, const char* argument)
{
	char path[k_partSize];
	char idText[k_partSize];
	int id = 0;
	if (!SplitPair(command, argument, path, idText) || !ParseInt(idText, 0x80000000, 0x7fffffff, id))
		return 0;
	const char* text = stringById(id);
	if (!text || !menu.m_owner)
		return 0;
	menu.m_owner->SetText(path, text, true);
	return 1;
}

int cmdSetText2(MenuBase& menu, const char* command, const char* argument)
{
	char path[k_partSize];
	char symbol[k_partSize];
	if (!SplitPair(command, argument, path, symbol))
		return 0;
	const char* text = stringBySymbol(symbol);
	MenuFX* movie = nullptr;
	// The text is looked up first, and without a text no clip is searched. When the clip is found,
	// findClip has set movie, so movie is not null below.
	gameswf::character* clip = text ? findClip(menu, path, true, &movie) : nullptr;
	if (!clip)
		return 0;
	movie->SetText(clip, text, true);
	return 1;
}

int cmdGetString(MenuBase& menu, const char*, const char* argument)
{
	if (!argument)
		return 0;
	int id = 0;
	// A malformed id or a missing string leaves retval as it was, yet the command still answers 1.
	const char* text = ParseInt(argument, 0x80000000, 0x7fffffff, id) ? stringById(id) : nullptr;
	if (text)
		setRetval(menu, gameswf::as_value(text));
	return 1;
}

int cmdGetString2(MenuBase& menu, const char*, const char* argument)
{
	if (!argument)
		return 0;
	if (const char* text = stringBySymbol(argument))
		setRetval(menu, gameswf::as_value(text));
	return 1;
}

int cmdGetParsedString2(MenuBase& menu, const char*, const char* argument)
{
	if (!argument)
		return 0;
	const char* templ = stringBySymbol(argument);
	std::vector<std::string> texts;
	VarArgs args;
	MenuFX* movie = menu.m_owner;
	gameswf::as_value list;
	if (templ && movie && movie->GetFlashRoot() &&
		movie->GetFlashRoot()->get_member(gameswf::tu_stringi("ParsedStringArgs"), &list))
	{
		gameswf::as_object* object = list.to_object();
		if (object && object->is_array())
		{
			const gameswf::as_array* array = static_cast<gameswf::as_array*>(object);
			// Every code of the template takes at most one entry and spends at least two
			// characters, so entries past the template's length are never read.
			const size_t count = std::min(array->size(), std::strlen(templ));
			// The reserve matters: push_back then never reallocates, so each c_str pointer handed
			// to args stays valid until parseEx has run.
			texts.reserve(count);
			for (size_t i = 0; i < count; ++i)
			{
				const gameswf::as_value element = array->at(i);
				// Undefined entries are skipped, so later entries move up: [1, undefined, "x"]
				// gives args 1 and "x" as its first and second values.
				if (element.is_undefined())
					continue;
				const double number = element.to_number();
				texts.push_back(element.to_string());
				// Each entry reaches the template as a float, an int32 and a text, whichever its
				// code reads.
				args.add(static_cast<zad::f32>(number), gameswf::double_to_int32(number), texts.back().c_str());
			}
		}
	}
	std::string result;
	if (StringManager* manager = strings())
		manager->parseEx(result, templ, args);
	setRetval(menu, gameswf::as_value(result));
	return 1;
}

int cmdGetPlayerName(MenuBase& menu, const char*, const char* argument)
{
	SavegameManager* save = saves();
	const char* name = nullptr;
	int slot = -1;
	// An empty argument gives the loaded save's name, and a number from 0 to 999 gives that slot's
	// name. Anything else, or no save manager, answers the empty text.
	if (save && IsEmpty(argument))
		name = save->m_characterName.c_str();
	else if (save && ParseInt(argument, 0, k_maxSlot, slot))
		name = save->getCharacterName(static_cast<unsigned int>(slot));
	setRetval(menu, gameswf::as_value(name ? name : ""));
	return 1;
}

int cmdGetPlayerClass(MenuBase& menu, const char*, const char*)
{
	SavegameManager* save = saves();
	// A class of -1 means that none is chosen, and the answer is the empty text.
	if (!save || save->m_characterClass == -1)
	{
		setRetval(menu, gameswf::as_value(""));
		return 1;
	}
	// When the string lookup fails, retval is left as it was.
	if (const char* text = stringById(playerClassAsStrID(save->m_characterClass)))
		setRetval(menu, gameswf::as_value(text));
	return 1;
}

int cmdGetPlayerClass2(MenuBase& menu, const char*, const char*)
{
	// Without a level or a player of the three classes the answer is the empty text.
	const char* name = playerClassAsStr();
	setRetval(menu, gameswf::as_value(name ? name : ""));
	return 1;
}

//! retval: what the question answers of the player; 0 without one.
template <class Question>
int askPlayer(MenuBase& menu, Question question)
{
	// Without a player the answer is 0, and retval is not touched.
	Character* hero = player();
	if (!hero)
		return 0;
	setRetval(menu, gameswf::as_value(question(*hero)));
	return 1;
}

int cmdGetHasTwoHandWeapon(MenuBase& menu, const char*, const char*)
{
	return askPlayer(menu, [](const Character& hero) { return hero.HasTwoHander(); });
}

int cmdGetHasMainHandWeapon(MenuBase& menu, const char*, const char*)
{
	return askPlayer(menu, [](const Character& hero) { return hero.HasMainHandWeapon(); });
}

int cmdGetHasOffHandWeapon(MenuBase& menu, const char*, const char*)
{
	return askPlayer(menu, [](const Character& hero) { return hero.HasOffHandWeapon(); });
}

int cmdGetNumPotions(MenuBase& menu, const char*, const char*)
{
	return askPlayer(menu, [](const Character& hero) { return hero.GetNumPotions(); });
}

int cmdAssignPoint(MenuBase& menu, const char*, const char* argument)
{
	Character* hero = player();
	if (!hero || !argument)
		return 0;
	// Only these four abbreviations raise a stat, and "Eng" raises the one that the character
	// calls Nrg. Any other text answers 0, and nothing changes.
	if (std::strcmp(argument, "Str") == 0)
		hero->IncStatStr();
	else if (std::strcmp(argument, "Dex") == 0)
		hero->IncStatDex();
	else if (std::strcmp(argument, "End") == 0)
		hero->IncStatEnd();
	else if (std::strcmp(argument, "Eng") == 0)
		hero->IncStatNrg();
	else
		return 0;
	menu.updateValues();
	return 1;
}

int cmdAutoEquipSlot(MenuBase&, const char*, const char* argument)
{
	Character* hero = player();
	if (!hero || IsEmpty(argument))
		return 0;
	// With no slots, last is -1: both loops do nothing, and the range [0, -1] makes ParseInt
	// refuse every number.
	const int last = hero->GetNumEquipmentSlots() - 1;
	if (std::strcmp(argument, "ALL") == 0)
	{
		// Every slot is emptied before any is filled again, and the filling runs from the last
		// slot down to the first.
		for (int slot = 0; slot <= last; ++slot)
			hero->UnEquipItemFromSlot(slot);
		for (int slot = last; slot >= 0; --slot)
			hero->EquipSlotAuto(slot);
		return 1;
	}
	int slot = 0;
	if (!ParseInt(argument, 0, last, slot))
		return 0;
	hero->UnEquipItemFromSlot(slot);
	hero->EquipSlotAuto(slot);
	return 1;
}

int cmdEquipSkill(MenuBase& menu, const char* command, const char* argument)
{
	int skill = 0;
	int slot = 0;
	if (IsEmpty(argument))
		return 0;
	Character* hero = player();
	// The skill index comes from the argument and the slot from the command's tail: "EquipSkill3"
	// with "7" puts skill 7 in slot 3. A bare "EquipSkill" leaves an empty tail, which ParseInt
	// refuses.
	if (!hero || !ParseInt(argument, 0, hero->GetNumSkillEntries() - 1, skill) ||
		!ParseInt(command + k_equipSkillNameLength, 0, k_maxSkillSlot, slot) || !hero->IsSkillEquippable(skill))
		return 0;
	hero->SetSkillInSlot(slot, skill);
	menu.updateValues();
	return 1;
}

int cmdIncSkill(MenuBase& menu, const char*, const char* argument)
{
	if (IsEmpty(argument))
		return 0;
	Character* hero = player();
	int skill = 0;
	// A malformed index changes nothing, yet it is still answered 1.
	if (hero && ParseInt(argument, 0, hero->GetNumSkillEntries() - 1, skill))
	{
		hero->IncSkill(skill);
		menu.updateValues();
	}
	return 1;
}

int cmdResetDraggablePosition(MenuBase& menu, const char*, const char* argument)
{
	DragAndDrop* dragAndDrop = menu.GetDragAndDrop();
	// A missing drag and drop, a null argument or an unknown name all answer 0.
	Dragable* dragable = dragAndDrop && argument ? dragAndDrop->GetDragable(argument) : nullptr;
	if (!dragable)
		return 0;
	dragable->ResetPosition();
	return 1;
}

//! One step of an option up or down, with the sample of its new volume and the movie's hook.
int changeOption(MenuBase& menu, const char* command, const char* argument, bool up)
{
	const char* name = OptionName(command, argument);
	if (!name)
		return 0;
	// Stepping AutoOrientation up enables banner messages, and stepping it down disables them.
	if (std::strcmp(name, "AutoOrientation") == 0)
		PDL_BannerMessagesEnable(up);
	SavegameManager* save = saves();
	if (save && up)
		save->incOption(name);
	else if (save)
		save->decOption(name);
	// The sample is heard at the volume before the change, so a step up from 0 is silent.
	if (SoundManager* sound = SoundManager::s_instance)
	{
		const bool effects = std::strcmp(name, "VolumeFX") == 0;
		const bool music = std::strcmp(name, "VolumeMusic") == 0;
		const int category = effects ? SoundManager::k_categoryEffects : SoundManager::k_categoryMusic;
		const int row = soundRow(effects ? "WeaponSwoosh1" : "PotionDrink");
		// A sample plays only for the two volume options, and only when its category is already
		// audible.
		if ((effects || music) && row >= 0 && sound->GetCategoryVolume(category) > 0)
			sound->PlayEx(row, nullptr, false, 0, false, category, -1.f, -1.f);
	}
	menu.updateValues();
	if (menu.m_owner)
		GameSWFUtils::PlayAnim(menu.m_owner, argument, up ? "onIncOption" : "onDecOption");
	if (SoundManager* sound = SoundManager::s_instance)
		if (save)
		{
			// Both categories are set from the saved options after any step, whichever option
			// changed.
			sound->SetSoundVolume(SoundManager::k_categoryEffects, save->getOption("VolumeFX"));
			sound->SetSoundVolume(SoundManager::k_categoryMusic, save->getOption("VolumeMusic"));
		}
	// The orientation is reset after each step, whichever option it was.
	if (IGameShell* shell = GetGameShell())
		shell->ResetOrientation();
	return 1;
}

int cmdIncOption(MenuBase& menu, const char* command, const char* argument)
{
	return changeOption(menu, command, argument, true);
}

int cmdDecOption(MenuBase& menu, const char* command, const char* argument)
{
	return changeOption(menu, command, argument, false);
}

int cmdToggleOption(MenuBase& menu, const char* command, const char* argument)
{
	const char* name = OptionName(command, argument);
	if (!name)
		return 0;
	SavegameManager* save = saves();
	if (save)
		save->toggleOption(name);
	menu.updateValues();
	// The state is read back after the toggle, and with no save manager it reads as off.
	const bool on = save && save->isOptionToggled(name);
	if (menu.m_owner)
		menu.m_owner->PlayAnim(argument, on ? "true" : "false");
	setRetval(menu, gameswf::as_value(on));
	if (menu.m_owner)
		GameSWFUtils::PlayAnim(menu.m_owner, argument, "onToggleOption");
	return 1;
}

int cmdSetOption(MenuBase& menu, const char* command, const char* argument)
{
	const char* name = OptionName(command, argument);
	if (!name)
		return 0;
	if (SavegameManager* save = saves())
		save->setOption(name, 0);
	menu.updateValues();
	return 1;
}

int cmdGetOption(MenuBase& menu, const char* command, const char* argument)
{
	const char* name = OptionName(command, argument);
	if (!name)
		return 0;
	SavegameManager* save = saves();
	// With no save manager the answer is -1.
	setRetval(menu, gameswf::as_value(save ? save->getOption(name) : -1));
	return 1;
}

int cmdSetLanguage(MenuBase&, const char*, const char* argument)
{
	int language = 0;
	SavegameManager* save = saves();
	// Only a language index from 0 to k_languageCount - 1 is accepted.
	if (IsEmpty(argument) || !save || !ParseInt(argument, 0, SavegameManager::k_languageCount - 1, language))
		return 0;
	return save->setLanguage(language) ? 1 : 0;
}

int cmdIsAsianFontEnabled(MenuBase& menu, const char*, const char*)
{
	setRetval(menu, gameswf::as_value(MenuManager::GetInstance()->m_asianFont));
	return 1;
}

int cmdSaveOptions(MenuBase&, const char*, const char*)
{
	SavegameManager* save = saves();
	if (!save)
		return 0;
	save->saveSettings();
	// The saved language is applied again after the write, and the answer is whether setLanguage
	// succeeded.
	return save->setLanguage(save->getLanguage()) ? 1 : 0;
}

int cmdLoadOptions(MenuBase&, const char*, const char*)
{
	SavegameManager* save = saves();
	if (!save)
		return 0;
	save->loadSettings();
	return save->setLanguage(save->getLanguage()) ? 1 : 0;
}

int cmdPlayAnim(MenuBase& menu, const char* command, const char* argument)
{
	char path[k_partSize];
	char label[k_partSize];
	if (!SplitPair(command, argument, path, label))
		return 0;
	MenuFX* movie = nullptr;
	gameswf::character* clip = findClip(menu, path, true, &movie);
	if (!clip)
		return 0;
	// movie is the movie that findClip found the clip in, so the animation plays there.
	movie->PlayAnim(clip, label);
	return 1;
}

int cmdGotoFrame(MenuBase& menu, const char* command, const char* argument)
{
	char path[k_partSize];
	char label[k_partSize];
	if (!SplitPair(command, argument, path, label))
		return 0;
	gameswf::character* clip = findClip(menu, path, true);
	if (!clip)
		return 0;
	// Unlike SetBtnImage, the answer is 1 once the clip exists, whatever GotoFrame reports.
	GameSWFUtils::GotoFrame(clip, label);
	return 1;
}

int cmdLaunchTwitter(MenuBase&, const char*, const char*)
{
	PDL_LaunchBrowser(k_twitterAddress);
	return 1;
}

enum Match
{
	k_exact,
	k_anyCase,
	k_prefix
};

struct CommandRow
{
	const char* name;
	Match match;
	Handler handler;
};

// Compared in this order; a prefix row takes every command that begins with its name.
const CommandRow k_commands[] = {
	{"PushMenu", k_exact, cmdPushMenu},
	{"PopMenu", k_exact, cmdPopMenu},
	{"PopAllAbove", k_exact, cmdPopAllAbove},
	{"PopAllMenu", k_exact, cmdPopAllMenu},
	{"SwitchMenu", k_exact, cmdSwitchMenu},
	{"PushState", k_exact, cmdPushState},
	{"SetFocus", k_exact, cmdSetFocus},
	{"PlaySoundFX", k_exact, cmdPlaySoundFX},
	{"PlayMusic", k_exact, cmdPlayMusic},
	{"StopMusic", k_exact, cmdStopMusic},
	{"StartGame", k_exact, cmdStartGame},
	{"ReturnToGame", k_exact, cmdReturnToGame},
	{"ContinueGame", k_exact, cmdContinueGame},
	{"SetSaveSlot", k_exact, cmdSetSaveSlot},
	{"SetPlayerClass", k_exact, cmdSetPlayerClass},
	{"SetDifficulty", k_exact, cmdSetDifficulty},
	{"SetPlayerName", k_exact, cmdSetPlayerName},
	{"IsSaveSlotValid", k_exact, cmdIsSaveSlotValid},
	{"GetSaveSlot", k_exact, cmdGetSaveSlot},
	{"ResetSaveFile", k_exact, cmdResetSaveFile},
	{"SkipScript", k_anyCase, cmdSkipScript},
	{"GoToMainMenuAndLoad", k_exact, cmdGoToMainMenuAndLoad},
	{"GoToMainMenu", k_exact, cmdGoToMainMenu},
	{"LoadLevel", k_exact, cmdLoadLevel},
	{"LoadLevel2", k_exact, cmdLoadLevel2},
	{"EndLoading", k_exact, cmdEndLoading},
	{"LoadWorldMap", k_exact, cmdLoadWorldMap},
	{"IsMapLocLocked", k_exact, cmdIsMapLocLocked},
	{"ExitGame", k_exact, cmdExitGame},
	{"SetBtnImage", k_exact, cmdSetBtnImage},
	{"GetCharProp", k_exact, cmdGetCharProp},
	{"SetText", k_exact, cmdSetText},
	{"SetText2", k_exact, cmdSetText2},
	{"GetString", k_exact, cmdGetString},
	{"GetString2", k_exact, cmdGetString2},
	{"GetParsedString2", k_exact, cmdGetParsedString2},
	{"GetPlayerName", k_exact, cmdGetPlayerName},
	{"GetPlayerClass", k_exact, cmdGetPlayerClass},
	{"GetPlayerClass2", k_exact, cmdGetPlayerClass2},
	{"GetHasTwoHandWeapon", k_exact, cmdGetHasTwoHandWeapon},
	{"GetHasMainHandWeapon", k_exact, cmdGetHasMainHandWeapon},
	{"GetHasOffHandWeapon", k_exact, cmdGetHasOffHandWeapon},
	{"GetNumPotions", k_exact, cmdGetNumPotions},
	{"AssignPoint", k_exact, cmdAssignPoint},
	{"AutoEquipSlot", k_prefix, cmdAutoEquipSlot},
	{"EquipSkill", k_prefix, cmdEquipSkill},
	{"IncSkill", k_prefix, cmdIncSkill},
	{"ResetDraggablePosition", k_exact, cmdResetDraggablePosition},
	{"IncOption", k_prefix, cmdIncOption},
	{"DecOption", k_prefix, cmdDecOption},
	{"ToggleOption", k_prefix, cmdToggleOption},
	{"SetOption", k_prefix, cmdSetOption},
	{"GetOption", k_prefix, cmdGetOption},
	{"SetLanguage", k_prefix, cmdSetLanguage},
	// Matched on its first 12 characters.
	{"IsAsianFontE", k_prefix, cmdIsAsianFontEnabled},
	{"SaveOptions", k_prefix, cmdSaveOptions},
	{"LoadOptions", k_prefix, cmdLoadOptions},
	{"PlayAnim", k_exact, cmdPlayAnim},
	{"GotoFrame", k_exact, cmdGotoFrame},
	{"LaunchTwitter", k_exact, cmdLaunchTwitter},
};

// A prefix row compares only its own name's length, so "IncOption" and "IncOptionX" both match. An
// earlier exact row with the same beginning wins because rows are tried in table order.
bool matches(const CommandRow& row, const char* command)
{
	switch (row.match)
	{
	case k_exact:
		return std::strcmp(command, row.name) == 0;
	case k_anyCase:
		return strcasecmp(command, row.name) == 0;
	case k_prefix:
		return std::strncmp(command, row.name, std::strlen(row.name)) == 0;
	}
	// This is reached only for a value outside the three kinds.
	return false;
}
// The count is shared by every menu: one counter for all instances.
unsigned int g_commandMisses = 0;
} // namespace

int MenuBase::MyFSCommand(const char* command, const char* argument)
{
	// A null command counts as taken and is never counted as a miss.
	if (!command)
		return 1;
	for (const CommandRow& row : k_commands)
		if (matches(row, command))
			return row.handler(*this, command, argument);
	// A miss is counted only here, when no row of the table matched.
	++g_commandMisses;
	return 0;
}

unsigned int MenuBase::CommandMisses()
{
	return g_commandMisses;
}

void MenuBase::LogCommandNoMenuTakes(const char* command, const char* argument)
{
	// Through the player's log: the line names the movie whose script sent the command, and a
	// button pressed again does not print it again.
	gameswf::log_error("movie command '%s' ('%s') is taken by no menu; nothing is done", command ? command : "",
					   argument ? argument : "");
}

void MenuBase::OnFSCommand(const char* command, const char* argument)
{
	// The count tells whether this call reached the base table and missed. A derived MyFSCommand
	// that answers 0 without passing the command down leaves the count unchanged and logs nothing.
	// A count that goes from 5 to 6 means that no menu took the command.
	const unsigned int misses = CommandMisses();
	if (MyFSCommand(command, argument) == 0 && CommandMisses() == misses + 1)
	{
		// A command sent from outside the movie's scripts still names the movie.
		const gameswf::log_source_scope source(gameswf::get_log_source() ? gameswf::get_log_source()
											   : m_owner						? m_owner->GetPath().c_str()
																				: nullptr);
		// The scope set just above makes the log line name the movie, even for a command that came
		// from outside its scripts.
		LogCommandNoMenuTakes(command, argument);
	}
}
