/*
 * Tests SavegameManager, which keeps the language, options, current slot and trophies in one
 * settings file and each slot's character data in its own save file. The fixture points g_appPath
 * at a temporary folder and sets the device locale to fr_CA. It gives the FakeShell the platform
 * file system and swaps in small design tables through DesignTables. Those tables' names, ranges,
 * steps and kinds decide every option result checked below. Several tests write settings files
 * byte by byte to check how damaged or out-of-range data loads.
 */
#include "FakeShell.h"
#include "SaveTestSupport.h"
#include "Savegame.h"
#include "SavegameManager.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace
{
using zad::c8;
using zad::u32;
// Option rows: default, label, upper, lower, step, kind, first choice.
Structs::GameOption g_optionRows[8];
// Each name fits 16 characters with its terminator, "AutoOrientation" using 15, and the pointer
// arrays below point into these rows to form the c8** name tables.
char g_optionNames[8][16] = {"Language", "VolumeFX", "HUDStyle", "DPad", "MinTen", "LevelUp", "GiveGold", "AutoOrientation"};
c8* g_optionNamePtrs[8];
Structs::Trophy g_trophyRows[3];
Structs::GameDifficulty g_difficultyRows[3];
char g_difficultyNames[3][8] = {"EASY", "NORMAL", "HARD"};
c8* g_difficultyNamePtrs[3];

Structs::GameOption option(int def, int label, int upper, int lower, int step, int kind, int first)
{
	Structs::GameOption o;
	o.defaultValue = def;
	o.labelStringId = label;
	o.maxValue = upper;
	o.minValue = lower;
	o.step = step;
	o.optionType = kind;
	o.firstChoiceStringId = first;
	return o;
}

//! Installs small design tables for options, trophies and difficulties while it lives.
class DesignTables
{
public:
	DesignTables()
	{
		// The tests below show that kind 0 rows (DPad, GiveGold, LevelUp) toggle but ignore
		// incOption, that kind 1 rows (VolumeFX, MinTen) step between lower and upper but ignore
		// toggleOption, and that the kind 2 HUDStyle maps a value to a string id counted from its
		// first choice.
		g_optionRows[0] = option(-1, 10, 6, 0, 1, 2, 100);
		g_optionRows[1] = option(50, 11, 100, 0, 10, 1, 0);
		g_optionRows[2] = option(0, 12, 3, 0, 1, 2, 200);
		g_optionRows[3] = option(0, 13, 1, 0, 0, 0, 300);
		g_optionRows[4] = option(10, 14, 50, 10, 5, 1, 0);
		g_optionRows[5] = option(0, 15, 1, 0, 0, 0, 0);
		g_optionRows[6] = option(0, 16, 1, 0, 0, 0, 0);
		g_optionRows[7] = option(1, 17, 1, 0, 0, 0, 0);
		for (int i = 0; i < 8; ++i)
			g_optionNamePtrs[i] = g_optionNames[i];
		for (int i = 0; i < 3; ++i)
		{
			g_trophyRows[i].trophyType = 10 + i;
			g_difficultyRows[i].damageToPlayer = 100 * (i + 1);
			g_difficultyNamePtrs[i] = g_difficultyNames[i];
		}
		// Each table's members, size and names are saved before being repointed, so that the
		// destructor puts back whatever was installed before; the trophy table gets no names.
		save(Arrays::GameOptionTable::members, Arrays::GameOptionTable::size, Arrays::GameOptionTable::m_memberNames,
			 m_options);
		Arrays::GameOptionTable::members = g_optionRows;
		Arrays::GameOptionTable::size = 8;
		Arrays::GameOptionTable::m_memberNames = g_optionNamePtrs;
		save(Arrays::TrophyTable::members, Arrays::TrophyTable::size, Arrays::TrophyTable::m_memberNames, m_trophies);
		Arrays::TrophyTable::members = g_trophyRows;
		Arrays::TrophyTable::size = 3;
		Arrays::TrophyTable::m_memberNames = nullptr;
		save(Arrays::GameDifficulties::members, Arrays::GameDifficulties::size,
			 Arrays::GameDifficulties::m_memberNames, m_difficulties);
		Arrays::GameDifficulties::members = g_difficultyRows;
		Arrays::GameDifficulties::size = 3;
		Arrays::GameDifficulties::m_memberNames = g_difficultyNamePtrs;
	}
	~DesignTables()
	{
		restore(Arrays::GameOptionTable::members, Arrays::GameOptionTable::size, Arrays::GameOptionTable::m_memberNames,
				m_options);
		restore(Arrays::TrophyTable::members, Arrays::TrophyTable::size, Arrays::TrophyTable::m_memberNames, m_trophies);
		restore(Arrays::GameDifficulties::members, Arrays::GameDifficulties::size,
				Arrays::GameDifficulties::m_memberNames, m_difficulties);
	}

private:
	// members is kept as void* so that one record serves all three row types, and restore casts it
	// back to the row type.
	struct Saved
	{
		void* members;
		u32 size;
		c8** names;
	};
	template <class R>
	static void save(R* members, u32 size, c8** names, Saved& out)
	{
		out = Saved{members, size, names};
	}
	template <class R>
	static void restore(R*& members, u32& size, c8**& names, const Saved& in)
	{
		members = static_cast<R*>(in.members);
		size = in.size;
		names = in.names;
	}
	Saved m_options, m_trophies, m_difficulties;
};

// Members are built in declaration order, so the save folder redirects g_appPath before the file
// system and tables exist. They are destroyed in reverse, restoring the tables first and g_appPath
// last.
class SavegameManagerTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// fr_CA is the device locale every test starts from, and the locale table below reads it
		// as language 1.
		setenv("LC_ALL", "fr_CA", 1);
		shell.files = &files;
	}
	void TearDown() override { unsetenv("LC_ALL"); }

	SaveFolder folder;
	FileSystemIPhone files;
	FakeShell shell;
	DesignTables tables;
};

//! A settings file whose options section sets "VolumeFX" to 80 as its last bytes.
Bytes fileOfSettings()
{
	Bytes opts;
	// Layout: section count 2, then LANG holding 1, then OPTS holding one pair, which is a pair
	// count, the name length 8, the name and the value.
	appendU32(opts, 1);
	appendU32(opts, 8);
	opts.insert(opts.end(), {'V', 'o', 'l', 'u', 'm', 'e', 'F', 'X'});
	appendU32(opts, 80);
	Bytes file;
	appendU32(file, 2);
	appendSection(file, "LANG", u32Bytes(1));
	appendSection(file, "OPTS", opts);
	return file;
}

// Section callbacks that move the int behind user as 4 raw bytes.
void writeS32(IStreamBase* s, void* user)
{
	s->write(user, 4);
}
void readS32(IStreamBase* s, void* user)
{
	s->read(user, 4);
}
} // namespace

TEST_F(SavegameManagerTest, LanguageGuessFromTheDevice)
{
	// Each locale gets a fresh manager before LoadLanguageOnly, and pt_BR, outside the listed
	// languages, leaves m_language at -1.
	struct Case
	{
		const char* locale;
		int expected;
	} cases[] = {{"fr_CA", 1}, {"es_US", 5}, {"de_DE", 2}, {"it_IT", 3}, {"ja_JP", 4}, {"en_GB", 0}, {"pt_BR", -1}};
	for (const Case& c : cases)
	{
		setenv("LC_ALL", c.locale, 1);
		SavegameManager manager(&files);
		manager.LoadLanguageOnly();
		EXPECT_EQ(c.expected, manager.m_language) << c.locale;
	}
}

TEST_F(SavegameManagerTest, OptionOperationsFollowTheirKind)
{
	SavegameManager manager(&files);
	manager.loadSettings();
	// Each row sets a start value, applies one operation and checks the result. 95 plus step 10 is
	// capped at VolumeFX's upper 100 and 5 minus 10 stops at 0. A toggle turns a DPad value of 7
	// into 0. Operations of the wrong kind leave the value alone. HUDStyle, whose upper column is
	// 3, already treats 2 as its top.
	struct Case
	{
		const char* name;
		int start;
		void (SavegameManager::*op)(char const*);
		int expected;
	} cases[] = {
		{"DPad", 0, &SavegameManager::toggleOption, 1},
		{"DPad", 7, &SavegameManager::toggleOption, 0},
		{"VolumeFX", 95, &SavegameManager::incOption, 100},
		{"VolumeFX", 5, &SavegameManager::decOption, 0},
		{"HUDStyle", 2, &SavegameManager::incOption, 2},
		{"HUDStyle", 0, &SavegameManager::decOption, 0},
		{"DPad", 1, &SavegameManager::incOption, 1},
		{"VolumeFX", 40, &SavegameManager::toggleOption, 40},
	};
	for (const Case& c : cases)
	{
		manager.setOption(c.name, c.start);
		(manager.*c.op)(c.name);
		EXPECT_EQ(c.expected, manager.getOption(c.name)) << c.name << " from " << c.start;
	}
	// At 2 HUDStyle is at its top, and its string id is the first choice 200 plus the value,
	// giving 202.
	manager.setOption("HUDStyle", 2);
	EXPECT_TRUE(manager.isOptionAtMax("HUDStyle"));
	EXPECT_EQ(202, manager.getOptionString("HUDStyle"));
	manager.setOption("MinTen", 10);
	EXPECT_FALSE(manager.isOptionAtMin("MinTen"));
	// An unknown option name gives -1 from every getter.
	EXPECT_EQ(-1, manager.getOption("Nothing"));
	EXPECT_EQ(-1, manager.getOptionType("Nothing"));
	EXPECT_EQ(-1, manager.getOptionLabel("Nothing"));
	EXPECT_EQ(-1, manager.getOptionString("Nothing"));
	EXPECT_EQ(11, manager.getOptionLabel("VolumeFX"));
}

TEST_F(SavegameManagerTest, DebugOptionsLevelUpAndGiveGoldEachToggle)
{
	SavegameManager manager(&files);
	manager.loadSettings();
	// Every GiveGold toggle and every LevelUp toggle calls the shell, on or off, so the shell sees
	// two gold grants and one level up.
	manager.toggleOption("GiveGold");
	manager.toggleOption("GiveGold");
	manager.toggleOption("LevelUp");
	EXPECT_EQ((std::vector<int>{2097152, 2097152}), shell.gold);
	EXPECT_EQ(1, shell.levelUps);
}

TEST_F(SavegameManagerTest, FirstStartWithoutSettingsThenSettingsRoundTrip)
{
	// A device language with none of the six codes: no language is known.
	setenv("LC_ALL", "C", 1);
	{
		SavegameManager manager(&files);
		manager.loadSettings();
		EXPECT_TRUE(manager.isFirstStart());
		EXPECT_EQ(0, manager.getLanguage());
		manager.setOption("VolumeFX", 70);
		manager.m_currentSlot = 2;
		// Only the first unlock of trophy 1 reaches the shell; the repeat, and the indices -1 and
		// 3 outside the three-row table, are ignored.
		manager.unlockTrophy(1);
		manager.unlockTrophy(1);
		manager.unlockTrophy(-1);
		manager.unlockTrophy(3);
		EXPECT_EQ((std::vector<int>{1}), shell.trophies);
		// The settings are saved as this scope ends, and the second manager reads them back from
		// the file.
		EXPECT_TRUE(manager.saveSettings());
	}
	SavegameManager manager(&files);
	manager.loadSettings();
	EXPECT_FALSE(manager.isFirstStart());
	EXPECT_EQ(70, manager.getOption("VolumeFX"));
	EXPECT_EQ(2, manager.m_currentSlot);
	EXPECT_TRUE(manager.isTrophyUnlocked(1));
	EXPECT_FALSE(manager.isTrophyUnlocked(0));
	EXPECT_EQ(11, manager.getTrophyType(1));
	EXPECT_EQ(-1, manager.getTrophyType(3));
	// Trophy 1's type 11 comes from the table's 10 + index, while an out-of-range index gives type
	// -1 and the placeholder name.
	EXPECT_STREQ("--invalid trophy--", manager.getTrophyName(-1));

	// Layout: LANG, OPTS, SLOT, TRPH; OPTS names in byte order with their full length.
	const Bytes file = folder.read(SavegameManager::k_settingsFile);
	// Offsets: the count is at 0, LANG's size at 4, its tag at 8 and its payload 0 at 12. OPTS's
	// size is at 16 and its tag at 20, followed by pair count 8 and first name length 15.
	// "AutoOrientation" comes first because 'A' is the lowest first byte among the eight names.
	ASSERT_GE(file.size(), 24u);
	EXPECT_EQ(u32Bytes(4), Bytes(file.begin(), file.begin() + 4));
	EXPECT_EQ(std::string("LANG"), std::string(file.begin() + 8, file.begin() + 12));
	EXPECT_EQ(u32Bytes(0), Bytes(file.begin() + 12, file.begin() + 16));
	EXPECT_EQ(std::string("OPTS"), std::string(file.begin() + 20, file.begin() + 24));
	EXPECT_EQ(u32Bytes(8), Bytes(file.begin() + 24, file.begin() + 28));
	EXPECT_EQ(u32Bytes(15), Bytes(file.begin() + 28, file.begin() + 32));
	EXPECT_EQ(std::string("AutoOrientation"), std::string(file.begin() + 32, file.begin() + 47));
}

TEST_F(SavegameManagerTest, SavedLanguageAndOptionsOutsideTheirRangeAreRepaired)
{
	Bytes opts;
	appendU32(opts, 5);
	const std::pair<const char*, int> values[] = {
		{"Language", 17}, {"VolumeFX", 250}, {"HUDStyle", -3}, {"DPad", 5}, {"MinTen", 0}};
	for (const auto& v : values)
	{
		appendU32(opts, static_cast<unsigned int>(strlen(v.first)));
		opts.insert(opts.end(), v.first, v.first + strlen(v.first));
		appendU32(opts, static_cast<unsigned int>(v.second));
	}
	Bytes file;
	appendU32(file, 2);
	// Language 17 and LANG 99 both fall back to the device guess 1, for getLanguage and m_language
	// alike. VolumeFX 250 comes back as its upper 100, HUDStyle -3 as 0, DPad 5 as 0 and MinTen 0
	// as its lower 10.
	appendSection(file, "LANG", u32Bytes(99));
	appendSection(file, "OPTS", opts);
	folder.write(SavegameManager::k_settingsFile, file);

	SavegameManager manager(&files);
	manager.loadSettings();
	EXPECT_EQ(1, manager.getLanguage()); // the device's guess: fr_CA
	EXPECT_EQ(1, manager.m_language);
	EXPECT_EQ(100, manager.getOption("VolumeFX"));
	EXPECT_EQ(0, manager.getOption("HUDStyle"));
	EXPECT_EQ(0, manager.getOption("DPad"));
	EXPECT_EQ(10, manager.getOption("MinTen"));
	EXPECT_FALSE(manager.isFirstStart());
}

TEST_F(SavegameManagerTest, LanguageOptionWinsOverTheLanguageSection)
{
	Bytes opts;
	appendU32(opts, 1);
	appendU32(opts, 8);
	opts.insert(opts.end(), {'L', 'a', 'n', 'g', 'u', 'a', 'g', 'e'});
	appendU32(opts, 2);
	Bytes trophies;
	appendU32(trophies, 2); // count differs from the table: ignored
	appendU32(trophies, 1);
	appendU32(trophies, 1);
	Bytes file;
	appendU32(file, 3);
	appendSection(file, "LANG", u32Bytes(4));
	appendSection(file, "OPTS", opts);
	appendSection(file, "TRPH", trophies);
	folder.write(SavegameManager::k_settingsFile, file);
	SavegameManager manager(&files);
	manager.loadSettings();
	// The Language option's 2 decides getLanguage while m_language keeps the LANG section's 4, and
	// since the trophy section's count differs from the table, trophy 0 stays locked.
	EXPECT_EQ(2, manager.getLanguage());
	EXPECT_EQ(4, manager.m_language);
	EXPECT_FALSE(manager.isTrophyUnlocked(0));
}

TEST_F(SavegameManagerTest, DifficultyFallsBackToTheNormalRow)
{
	SavegameManager manager(&files);
	// Before any choice m_difficulty is -1 and getDifficultyData returns the NORMAL row with
	// damage 200. An unknown name selects index 1, and an out-of-range index such as 57 falls back
	// to that row too.
	EXPECT_EQ(-1, manager.m_difficulty);
	EXPECT_EQ(200, manager.getDifficultyData().damageToPlayer);
	manager.setDifficulty("HARD");
	EXPECT_EQ(2, manager.m_difficulty);
	EXPECT_EQ(300, manager.getDifficultyData().damageToPlayer);
	manager.setDifficulty("IMPOSSIBLE");
	EXPECT_EQ(1, manager.m_difficulty);
	manager.m_difficulty = 57;
	EXPECT_EQ(200, manager.getDifficultyData().damageToPlayer);
}

TEST_F(SavegameManagerTest, SlotValuesRoundTripWithNamesCut)
{
	{
		SavegameManager manager(&files);
		// A slot with no file still loads, with tutorial flag 4 at 1.
		manager.loadSavegame(3u);
		EXPECT_EQ(1, manager.m_tutorialFlags[4]);
		manager.m_characterName = "ABCDEFGHIJKLMNOPQRST";
		manager.m_characterLevel = 12;
		manager.m_characterClass = 2;
		manager.m_levelName = std::string(50, 'L');
		manager.m_levelEntry = 4;
		manager.setDifficulty("EASY");
		manager.m_tutorialFlags[7] = 1;
		EXPECT_TRUE(manager.saveSavegame());
	}
	SavegameManager manager(&files);
	EXPECT_TRUE(manager.hasSavegame(3u));
	EXPECT_FALSE(manager.hasSavegame(4u));
	EXPECT_FALSE(manager.hasSavegame(static_cast<const char*>(nullptr)));
	manager.loadSavegame(3u);
	// Names are cut on save, so the 20-character name comes back as 15 characters and the
	// 50-character level name as 45.
	EXPECT_EQ("ABCDEFGHIJKLMNO", manager.m_characterName);
	EXPECT_EQ(12, manager.m_characterLevel);
	EXPECT_EQ(2, manager.m_characterClass);
	EXPECT_EQ(std::string(45, 'L'), manager.m_levelName);
	EXPECT_EQ(4, manager.m_levelEntry);
	EXPECT_EQ(0, manager.m_difficulty);
	EXPECT_EQ(1, manager.m_tutorialFlags[7]);
	// Unloading clears the name and the tutorial flags but leaves m_characterLevel at 12.
	manager.unloadSavegame();
	EXPECT_EQ("", manager.m_characterName);
	EXPECT_EQ(12, manager.m_characterLevel);
	EXPECT_EQ(0, manager.m_tutorialFlags[7]);
}

TEST_F(SavegameManagerTest, ReadingAnotherSlotsNameKeepsTheLoadedSlotsSections)
{
	SavegameManager manager(&files);
	manager.loadSavegame(2u);
	manager.m_characterName = "Bob";
	ASSERT_TRUE(manager.saveSavegame());
	manager.loadSavegame(3u);
	manager.m_characterName = "";
	ASSERT_TRUE(manager.saveSavegame());

	manager.loadSavegame(1u);
	manager.m_characterName = "Ann";
	int gold = 10;
	// Registers an extra "PINV" section on the loaded slot's save file, with gold as its 4-byte
	// value.
	manager.getSlotFile()->load("PINV", readS32, writeS32, &gold);
	ASSERT_TRUE(manager.saveSavegame());

	// Other slots' names come from their files: slot 3's empty name reads as "--name-3--" and slot
	// 9, which has no file, as nullptr. The lookups leave slot 1 current.
	EXPECT_STREQ("Bob", manager.getCharacterName(2));
	EXPECT_STREQ("--name-3--", manager.getCharacterName(3));
	EXPECT_EQ(nullptr, manager.getCharacterName(9));
	EXPECT_STREQ("Ann", manager.getCharacterName(1));
	EXPECT_EQ(1, manager.m_currentSlot);

	// Progress made after the name lookups is still saved with the inventory section.
	gold = 777;
	ASSERT_TRUE(manager.saveSavegame());
	int reread = 0;
	// Reading slot 1's file directly shows that 777 reached disk through the PINV registration
	// made before the name lookups.
	Savegame file("RUR_001.savegame", &files);
	file.load("PINV", readS32, writeS32, &reread);
	EXPECT_EQ(777, reread);
}

TEST_F(SavegameManagerTest, DeletedSlotHasNoSaveAnyMore)
{
	SavegameManager manager(&files);
	manager.loadSavegame(5u);
	manager.m_characterName = "Zed";
	ASSERT_TRUE(manager.saveSavegame());
	manager.unloadSavegame();
	ASSERT_TRUE(manager.hasSavegame(5u));
	EXPECT_TRUE(manager.deleteSavegame(5u));
	EXPECT_FALSE(manager.hasSavegame(5u));
	// Deleting leaves the main file and the backup as the four zero bytes of a save with no
	// sections, which hasSavegame reports as absent.
	EXPECT_EQ(Bytes(4, 0), folder.read("RUR_005.savegame"));
	EXPECT_EQ(Bytes(4, 0), folder.read("RUR_005.savegame.bak"));
}

TEST_F(SavegameManagerTest, BlockedSaveSkipsTheSlotButWritesTheSettings)
{
	SavegameManager manager(&files);
	manager.loadSettings();
	manager.loadSavegame(0u);
	manager.m_characterName = "Kim";
	manager.m_saveBlocked = true;
	// A blocked save still returns true, and it never creates the slot file while it does write
	// the settings file.
	EXPECT_TRUE(manager.saveSavegame());
	EXPECT_FALSE(folder.exists("RUR_000.savegame"));
	EXPECT_TRUE(folder.exists(SavegameManager::k_settingsFile));
}

TEST(PlatformSaveFiles, DeleteAndRenameActOnTheSaveFolder)
{
	SaveFolder folder;
	FileSystemIPhone files;
	folder.write("a.savegame", {1, 2});
	// renameSavefile and deleteSavefile act on names inside the save folder and return false when
	// the source file is missing.
	EXPECT_TRUE(files.renameSavefile("a.savegame", "b.savegame"));
	EXPECT_FALSE(folder.exists("a.savegame"));
	EXPECT_EQ((Bytes{1, 2}), folder.read("b.savegame"));
	EXPECT_TRUE(files.deleteSavefile("b.savegame"));
	EXPECT_FALSE(folder.exists("b.savegame"));
	EXPECT_FALSE(files.deleteSavefile("b.savegame"));
	EXPECT_FALSE(files.renameSavefile("missing", "other"));
}

TEST_F(SavegameManagerTest, DamagedSettingsAreReportedAndDefaultsKept)
{
	Bytes file = fileOfSettings();
	// Dropping 3 bytes cuts the VolumeFX value, so loadSettings returns false and the default 50
	// stays. Stdout is captured to keep the damage report out of the log.
	file.resize(file.size() - 3);
	folder.write(SavegameManager::k_settingsFile, file);
	SavegameManager manager(&files);
	testing::internal::CaptureStdout();
	EXPECT_FALSE(manager.loadSettings());
	testing::internal::GetCapturedStdout();
	EXPECT_EQ(50, manager.getOption("VolumeFX"));
	folder.remove(SavegameManager::k_settingsFile);
	SavegameManager fresh(&files);
	testing::internal::CaptureStdout();
	// With no settings file at all, loadSettings succeeds.
	EXPECT_TRUE(fresh.loadSettings());
	testing::internal::GetCapturedStdout();
}
