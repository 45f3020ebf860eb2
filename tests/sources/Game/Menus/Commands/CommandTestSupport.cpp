/*
 * Gives the menu command tests their environment. Free helpers find fixture files and decode save
 * files through an external script. CommandTables swaps the game's static design tables for small
 * test tables while it lives and puts the originals back afterwards. CommandShell turns each
 * application request into a text line, and RecordingMenu logs every answer. CommandTest builds
 * the save manager and four menus in SetUp, registers the menus only when loadMovie succeeds, and
 * destroys the manager before the menus in TearDown.
 */
#include "CommandTestSupport.h"

#include "Arrays.h"
#include "MenuManager.h"
#include "SavegameManager.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

using zad::c8;
using zad::u32;

namespace menucommandtest
{
// Joins the build-time fixture directory and the name; whether the file exists is not checked.
std::string fixture(const std::string& name)
{
	return std::string(ZAD_MENU_COMMAND_FIXTURES) + "/" + name;
}

// Runs the decoding script through the shell and keeps one entry per output line, with trailing CR
// and LF removed. An empty vector comes back when the pipe cannot be opened. A line longer than
// 511 characters arrives from fgets in pieces and becomes several entries.
std::vector<std::string> decodeSave(const std::string& path)
{
	std::vector<std::string> lines;
	const std::string command = std::string(ZAD_SYSTEM_PYTHON3) + " '" + ZAD_DECODE_SAVE + "' '" + path + "'";
	FILE* pipe = popen(command.c_str(), "r");
	if (!pipe)
		return lines;
	char line[512];
	while (std::fgets(line, sizeof(line), pipe))
	{
		std::string text(line);
		while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
			text.pop_back();
		lines.push_back(text);
	}
	pclose(pipe);
	return lines;
}

// Returns the rest of the first line that starts with the key, for example "30" for key
// "OPTS.VolumeFX=" and line "OPTS.VolumeFX=30". An empty key matches the first line whole.
std::string savedValue(const std::vector<std::string>& lines, const std::string& key)
{
	for (const std::string& line : lines)
		if (line.compare(0, key.size(), key) == 0)
			return line.substr(key.size());
	return "";
}

// ---- design tables ------------------------------------------------------------------------

namespace
{
const int k_optionCount = 7;
// Option rows: default, label, upper, lower, step, kind (0 toggle, 1 slider, 2 list), first
// choice string.
const int k_options[k_optionCount][7] = {
	{0, 101, 100, 0, 10, 1, 0},	 // VolumeFX
	{50, 102, 100, 0, 10, 1, 0}, // VolumeMusic
	{0, 103, 1, 0, 0, 0, 0},	 // Vibration
	{0, 104, 1, 0, 0, 0, 0},	 // AllLevels
	{1, 105, 1, 0, 0, 0, 0},	 // AutoOrientation
	{-1, 106, 6, 0, 1, 2, 200},	 // Language
	{3, 107, 5, 0, 1, 2, 300},	 // HUDStyle
};
const char* const k_optionNames[k_optionCount] = {"VolumeFX",		 "VolumeMusic", "Vibration", "AllLevels",
												  "AutoOrientation", "Language",	"HUDStyle"};
const char* const k_levelNames[] = {"lvl_catacombs", "lvl_empty", "lvl_town"};
const char* const k_levelFiles[] = {"001_CATACOMBS_gvmerge.xml", "", "020_TOWN_gvmerge.xml"};
const char* const k_classNames[] = {"Unset", "KnightPlayerBase", "RoguePlayerBase", "MagePlayerBase"};
const char* const k_difficultyNames[] = {"EASY", "NORMAL", "HARD"};
const int k_mapStates[] = {0, 1, 2};

// Holds a table's three static members so restore can put them back; take must run before install
// overwrites them.
template <class T>
struct TableState
{
	typename T::Row* members;
	u32 size;
	c8** names;
	void take()
	{
		members = T::members;
		size = T::size;
		names = T::m_memberNames;
	}
	void restore() const
	{
		T::members = members;
		T::size = size;
		T::m_memberNames = names;
	}
};

// Allocates N default rows, owned by the caller's unique_ptr, and points the table's names at the
// literal strings, so the names must never be written through. The vector is not touched again, so
// its data pointer stays valid.
template <class T, size_t N>
void install(std::unique_ptr<typename T::Row[]>& rows, std::vector<c8*>& names, const char* const (&list)[N])
{
	rows.reset(new typename T::Row[N]);
	names.clear();
	for (const char* name : list)
		names.push_back(const_cast<c8*>(name));
	T::members = rows.get();
	T::size = static_cast<u32>(N);
	T::m_memberNames = names.data();
}
} // namespace

// The constructor installs an identical local list, so the two must change together.
const char* const CommandTables::k_sounds[] = {"MenuBack", "WeaponSwoosh1", "PotionDrink", "TitleMusic"};
const int CommandTables::k_soundCount = 4;

struct CommandTables::Saved
{
	TableState<Arrays::Sounds> sounds;
	TableState<Arrays::GameOptionTable> options;
	TableState<Arrays::LevelList> levels;
	TableState<Arrays::CharacterTable> classes;
	TableState<Arrays::GameDifficulties> difficulties;
	TableState<Arrays::WorldMap> map;
	TableState<Arrays::TrophyTable> trophies;
	std::unique_ptr<Structs::Sound[]> soundRows;
	std::unique_ptr<Structs::GameOption[]> optionRows;
	std::unique_ptr<Structs::LevelDeclaration[]> levelRows;
	std::unique_ptr<Structs::CharacterProperties[]> classRows;
	std::unique_ptr<Structs::GameDifficulty[]> difficultyRows;
	std::unique_ptr<Structs::WldMapLocation[]> mapRows;
	std::vector<c8*> soundNames, optionNames, levelNames, classNames, difficultyNames, mapNames;
};

// Every table is taken before any is replaced, so the destructor restores the game's own pointers.
// The trophy table is emptied rather than filled.
CommandTables::CommandTables() : m_saved(new Saved())
{
	Saved& s = *m_saved;
	s.sounds.take();
	s.options.take();
	s.levels.take();
	s.classes.take();
	s.difficulties.take();
	s.map.take();
	s.trophies.take();
	static const char* const sounds[] = {"MenuBack", "WeaponSwoosh1", "PotionDrink", "TitleMusic"};
	install<Arrays::Sounds>(s.soundRows, s.soundNames, sounds);
	install<Arrays::GameOptionTable>(s.optionRows, s.optionNames, k_optionNames);
	for (int i = 0; i < k_optionCount; ++i)
	{
		Structs::GameOption& o = s.optionRows[static_cast<size_t>(i)];
		o.defaultValue = k_options[i][0];
		o.labelStringId = k_options[i][1];
		o.maxValue = k_options[i][2];
		o.minValue = k_options[i][3];
		o.step = k_options[i][4];
		o.optionType = k_options[i][5];
		o.firstChoiceStringId = k_options[i][6];
	}
	install<Arrays::LevelList>(s.levelRows, s.levelNames, k_levelNames);
	// An empty file name gives a null text of length 0, so "lvl_empty" has no level file.
	for (size_t i = 0; i < 3; ++i)
	{
		// The rows point at the test's texts; the table's own strings are never freed here.
		s.levelRows[i].levelFileName.text = k_levelFiles[i][0] ? const_cast<c8*>(k_levelFiles[i]) : nullptr;
		s.levelRows[i].levelFileName.length = static_cast<u32>(std::strlen(k_levelFiles[i]));
		s.levelRows[i].levelFileName.pooled = true;
	}
	install<Arrays::CharacterTable>(s.classRows, s.classNames, k_classNames);
	install<Arrays::GameDifficulties>(s.difficultyRows, s.difficultyNames, k_difficultyNames);
	static const char* const mapNames[] = {"loc_gate", "loc_forest", "loc_keep"};
	install<Arrays::WorldMap>(s.mapRows, s.mapNames, mapNames);
	for (size_t i = 0; i < 3; ++i)
		s.mapRows[i].initialState = k_mapStates[i];
	Arrays::TrophyTable::members = nullptr;
	Arrays::TrophyTable::size = 0;
	Arrays::TrophyTable::m_memberNames = nullptr;
}

// Only the pointers are restored here; the test rows and name vectors are freed afterwards, when
// m_saved is destroyed.
CommandTables::~CommandTables()
{
	Saved& s = *m_saved;
	s.sounds.restore();
	s.options.restore();
	s.levels.restore();
	s.classes.restore();
	s.difficulties.restore();
	s.map.restore();
	s.trophies.restore();
}

// ---- shell and menu -------------------------------------------------------------------------

void CommandShell::PushMenuState(MenuBase* menu)
{
	// Lines look like "PushMenuState(menu_Commands)", "PlaySoundFX(2,loop)" or
	// "PlayMusic(3,loop,stop)".
	calls.push_back(std::string("PushMenuState(") + (menu ? menu->GetName() : "null") + ")");
}

void CommandShell::LoadLevel(const char* fileName, int entry)
{
	calls.push_back(std::string("LoadLevel(") + (fileName ? fileName : "null") + "," + std::to_string(entry) + ")");
}

void CommandShell::PlaySoundFX(int row, bool loop)
{
	calls.push_back("PlaySoundFX(" + std::to_string(row) + (loop ? ",loop)" : ")"));
}

void CommandShell::PlayMusic(int row, bool loop, bool stopIfNone)
{
	calls.push_back("PlayMusic(" + std::to_string(row) + (loop ? ",loop" : "") + (stopIfNone ? ",stop)" : ")"));
}

int RecordingMenu::MyFSCommand(const char* command, const char* argument)
{
	// The answer is recorded after the base dispatch, so commands sent by the movie and by test
	// code land in the same list.
	const int answer = MenuBase::MyFSCommand(command, argument);
	answers.push_back(answer);
	return answer;
}

void RecordingMenu::updateValues()
{
	++refreshes;
	MenuBase::updateValues();
}

// ---- the fixture ----------------------------------------------------------------------------

void CommandTest::SetUp()
{
	// The save manager needs the file system before it loads settings, and the shell gets it only
	// once it exists. The menus are created here but registered only by loadMovie.
	shell.files = &files;
	save.reset(new SavegameManager(&files));
	save->loadSettings();
	shell.save = save.get();
	commands.reset(new RecordingMenu("menu_Commands"));
	enterName.reset(new RecordingMenu("menu_EnterName"));
	about.reset(new RecordingMenu("menu_About"));
	other.reset(new RecordingMenu("menu_Other"));
}

void CommandTest::TearDown()
{
	// The manager goes first because it keeps pointers to the registered menus that are freed
	// next. shell.save is cleared before the manager it points to is freed.
	MenuManager::DestroyInstance();
	commands.reset();
	enterName.reset();
	about.reset();
	other.reset();
	shell.save = nullptr;
	save.reset();
}

bool CommandTest::loadMovie(const std::string& name)
{
	// The manager's movies are resources of the game's file system, as in the game.
	zadtest::runCommand("mkdir -p '" + folder.path("menus") + "' && cp '" + fixture(name) + "' '" +
						folder.path("menus/") + "'");
	MenuManager* manager = MenuManager::GetInstance();
	movie = manager->LoadSWFFile(("menus/" + name).c_str(), 0);
	if (!movie)
		return false;
	for (RecordingMenu* menu : {commands.get(), enterName.get(), about.get(), other.get()})
	{
		manager->RegisterMenu(menu);
		menu->RegisterOptions();
	}
	// True only when the commands menu found its clip in the loaded movie.
	return commands->IsValidMenu();
}

int CommandTest::send(MenuBase& menu, const char* command, const char* argument)
{
	// Resetting retval lets retval() tell a command that wrote nothing from one that wrote a
	// value. Without a movie the command is still dispatched.
	if (movie)
		movie->SetMember("_root", "retval", "unset");
	return menu.MyFSCommand(command, argument);
}

std::string CommandTest::retval()
{
	gameswf::as_value value;
	if (!movie || !movie->GetFlashRoot() || !movie->GetFlashRoot()->get_member(gameswf::tu_stringi("retval"), &value))
		return "(none)";
	return value.to_string();
}

void CommandTest::makeSave(int slot, const char* name)
{
	// Each save is written through a load, fill, save and unload cycle, so no slot stays loaded
	// between calls.
	save->loadSavegame(static_cast<unsigned int>(slot));
	save->m_characterName = name;
	// A game under way names its hero's class (row 1, KnightPlayerBase, of the test tables).
	save->m_characterClass = 1;
	save->m_levelName = "020_TOWN_gvmerge.xml";
	save->m_levelEntry = 2;
	save->saveSavegame();
	save->unloadSavegame();
	// Its level file, which Continue looks for before it loads the level.
	std::filesystem::create_directories(folder.path("scene"));
	folder.write("scene/020_TOWN_gvmerge.xml", Bytes{'<', '/', '>'});
}

std::string CommandTest::slotPath(int slot) const
{
	char name[32];
	SavegameManager::SlotFileName(static_cast<unsigned int>(slot), name, sizeof(name));
	return folder.path(name);
}
} // namespace menucommandtest
