/*
 * Loads the design tables from their binary files. The constructor registers each table's read and
 * finalize functions under its stem's data file and its names functions under the names file, in a
 * map keyed by file name, so tables that share a stem run in registration order on one file. Load
 * is called once per step and walks the 32 stems twice, all data files first and then all names
 * files, opening each under "PyData/" and handing it to reloadData. reloadData pulls the whole
 * stream into one growing buffer, and readFile runs that file's readers over a bounded reader. The
 * destructor finalizes every table and frees the buffer.
 */
#include "PyDataArrays.h"

#include "Arrays.h"
#include "FileSystemBase.h"
#include "Memory.h"
#include "os.h"

#include <string>

namespace
{
// One table's entry points: the stem picks its two files, and the four functions are the table
// class's statics taken as plain function pointers.
struct Registration
{
	const char* stem;
	PyDataArrays::ReadFunc read;
	PyDataArrays::FinalizeFunc finalize;
	// Either readNames, which keeps the row names, or skipNames, which only steps over the block
	// so that the next table's names block stays aligned.
	PyDataArrays::ReadFunc names;
	PyDataArrays::FinalizeFunc finalizeNames;
};

#define ZAD_TABLE(stem, table, names) \
	{ stem, &Arrays::table::read, &Arrays::table::finalize, &Arrays::table::names, &Arrays::table::finalizeNames }

// The 61 tables in registration order: a data file holds their blocks in this order, and
// its names file their names blocks. Only 17 tables keep their row names.
const Registration k_tables[] = {
	ZAD_TABLE("ai", AITable, skipNames),
	ZAD_TABLE("ai_factions", AIFactionTable, skipNames),
	ZAD_TABLE("animations", AnimTable, skipNames),
	ZAD_TABLE("animations", CharAnimTable, readNames),
	ZAD_TABLE("character_classes", ClassTable, skipNames),
	ZAD_TABLE("character_properties", CharacterTable, readNames),
	ZAD_TABLE("character_properties", StatAutoAssignSchemeTable, skipNames),
	ZAD_TABLE("character_properties", StatListTable, skipNames),
	ZAD_TABLE("common", RectTable, skipNames),
	ZAD_TABLE("conditions", ConditionTable, readNames),
	ZAD_TABLE("design", DesignSettingsTable, skipNames),
	ZAD_TABLE("design", GameDifficulties, readNames),
	ZAD_TABLE("design", GameOptionTable, readNames),
	ZAD_TABLE("dialogs", ConditionalDialogs, skipNames),
	ZAD_TABLE("dialogs", Dialogs, skipNames),
	ZAD_TABLE("effects", AnimatedEffectTable, skipNames),
	ZAD_TABLE("effects", CharEffectTable, skipNames),
	ZAD_TABLE("faeries", FaeryListTable, skipNames),
	ZAD_TABLE("faeries", FaerySpellTable, skipNames),
	ZAD_TABLE("faeries", FaeryTable, skipNames),
	ZAD_TABLE("fonts", FontPalette, skipNames),
	ZAD_TABLE("game_objects", DestructibleContainers, readNames),
	ZAD_TABLE("game_objects", Doors, readNames),
	ZAD_TABLE("game_objects", ExplosiveTraps, readNames),
	ZAD_TABLE("game_objects", GameObjectDamager, skipNames),
	ZAD_TABLE("game_objects", GameObjectVisuals, skipNames),
	ZAD_TABLE("game_objects", OpenableContainers, readNames),
	ZAD_TABLE("game_objects", TimerTraps, readNames),
	ZAD_TABLE("game_objects", TriggerObjects, readNames),
	ZAD_TABLE("game_objects", TriggerTraps, readNames),
	ZAD_TABLE("help_pages", HelpPages, skipNames),
	ZAD_TABLE("help_pages", HintPages, skipNames),
	ZAD_TABLE("item_powers", ItemPowerList, skipNames),
	ZAD_TABLE("item_powers", ItemPowerTable, skipNames),
	ZAD_TABLE("item_powers_monopoly", ItemBonusAttrMonopoly, skipNames),
	ZAD_TABLE("levels", LevelList, readNames),
	ZAD_TABLE("loot_audiovisual", ItemAudioVisualTable, skipNames),
	ZAD_TABLE("loot_table", DropTilePriorityTable, skipNames),
	ZAD_TABLE("loot_table", InventoryTable, skipNames),
	ZAD_TABLE("loot_table", ItemList, skipNames),
	ZAD_TABLE("loot_table", ItemTable, skipNames),
	ZAD_TABLE("loot_table", ItemTypeList, skipNames),
	ZAD_TABLE("loot_table", LootTable, skipNames),
	ZAD_TABLE("loot_table", MerchantTable, skipNames),
	ZAD_TABLE("loot_table", NumProbArray, skipNames),
	ZAD_TABLE("projectiles", ProjectileTable, skipNames),
	ZAD_TABLE("quests", QuestRewardTable, skipNames),
	ZAD_TABLE("quests", QuestTable, readNames),
	ZAD_TABLE("skills", SkillListTable, skipNames),
	ZAD_TABLE("skills", SkillTable, skipNames),
	ZAD_TABLE("sounds", CharSoundsTable, skipNames),
	ZAD_TABLE("sounds", Sounds, readNames),
	ZAD_TABLE("spawn_groups", SpawnGroups, readNames),
	ZAD_TABLE("trophies", TrophyTable, skipNames),
	ZAD_TABLE("worldmap", WorldMap, readNames),
	ZAD_TABLE("character_models_dictionary", ModelDict, skipNames),
	ZAD_TABLE("animations_dictionary", AnimDict, skipNames),
	ZAD_TABLE("effects_dictionary", EffectDict, skipNames),
	ZAD_TABLE("projectiles_dictionary", ProjectileDict, skipNames),
	ZAD_TABLE("game_objects_dictionary", GameObjectDict, skipNames),
	ZAD_TABLE("Common_text", StrID_Languages, skipNames),
};
#undef ZAD_TABLE

// A stem plus a suffix gives the file name; "ai" gives "ai_pyarray.bin" and "ai_pyarraynames.bin".
const char* const k_dataSuffix = "_pyarray.bin";
const char* const k_namesSuffix = "_pyarraynames.bin";
} // namespace

// The 32 distinct stems of k_tables in load order. Load walks this array, not the table list, so a
// stem absent here would never be read.
const char* const PyDataArrays::k_fileStems[PyDataArrays::k_fileCount] = {
	"ai",
	"ai_factions",
	"animations",
	"character_classes",
	"character_properties",
	"common",
	"conditions",
	"design",
	"dialogs",
	"effects",
	"faeries",
	"fonts",
	"game_objects",
	"help_pages",
	"item_powers",
	"item_powers_monopoly",
	"levels",
	"loot_audiovisual",
	"loot_table",
	"projectiles",
	"quests",
	"skills",
	"sounds",
	"spawn_groups",
	"trophies",
	"worldmap",
	"character_models_dictionary",
	"animations_dictionary",
	"effects_dictionary",
	"projectiles_dictionary",
	"game_objects_dictionary",
	"Common_text"
};

PyDataArrays::PyDataArrays(DataReloaderManager* monitor, FileSystemBase* files)
	: m_monitor(monitor), m_files(files), m_step(0), m_buffer(nullptr), m_bufferCapacity(0)
{
	// The reload monitor is kept for a build that watches data files; this one never does.
	static_cast<void>(m_monitor);
	// Each table gets two map entries: read and finalize under the data file, and the names pair
	// under the names file. push_back keeps the k_tables order, which is the block order inside
	// each file; for example, "animations" runs AnimTable's reader before CharAnimTable's.
	for (const Registration& r : k_tables)
	{
		// The temporary string lives until the end of the statement, which is long enough for the
		// map to copy it into its key.
		addFuncsForFile((std::string(r.stem) + k_dataSuffix).c_str(), r.read, r.finalize);
		addFuncsForFile((std::string(r.stem) + k_namesSuffix).c_str(), r.names, r.finalizeNames);
	}
}

PyDataArrays::~PyDataArrays()
{
	// File-name order ("Common_text" first, each data file before its names file).
	for (auto& file : m_funcs)
		for (const _Funcs& f : file.second)
			f.finalizeFunc();
	GameFree(m_buffer);
}

void PyDataArrays::addFuncsForFile(const char* fileName, ReadFunc readFunc, FinalizeFunc finalizeFunc)
{
	// operator[] creates the file's list on first use, and later tables of the same stem are
	// appended behind it.
	m_funcs[fileName].push_back(_Funcs{readFunc, finalizeFunc});
}

int PyDataArrays::Load()
{
	// Steps 0 to 31 read data files and steps 32 to 63 read names files. From step 64 on, every
	// call only reports completion.
	if (m_step >= 2 * k_fileCount)
		return 1;
	// Every data file is read before any names file, so names blocks can be checked
	// against their tables' row counts.
	const bool names = m_step >= k_fileCount;
	// For example, step 33 gives stem index 1 with the names suffix,
	// "ai_factions_pyarraynames.bin".
	const std::string fileName = std::string(k_fileStems[m_step % k_fileCount]) + (names ? k_namesSuffix : k_dataSuffix);
	const std::string path = "PyData/" + fileName;
	// Without a file system, every step logs a failed load and still advances.
	IFileStream* stream = m_files ? m_files->openResource(path.c_str()) : nullptr;
	if (stream)
	{
		reloadData(stream, fileName.c_str());
		m_files->closeFile(stream);
	}
	else
	{
		zad::os::Printer::print(("[PyData Arrays] : ERROR LOADING \"" + path + "\"").c_str());
	}
	// The step advances even when the file could not be opened, so a missing file is tried once
	// and its tables keep what they held.
	++m_step;
	return 0;
}

void PyDataArrays::reloadData(IStreamBase* stream, const char* fileName)
{
	// A name with no registered readers is ignored without reading the stream.
	if (!fileName || m_funcs.find(fileName) == m_funcs.end())
		return;
	// The buffer is reused across files. When zero bytes are read, null is passed so the readers
	// get no pointer into an earlier file's bytes.
	const data::u64 size = data::readWholeStreamInto(stream, m_buffer, m_bufferCapacity);
	readFile(size ? m_buffer : nullptr, size, fileName);
}

bool PyDataArrays::readFile(const data::u8* bytes, data::u64 size, const char* fileName)
{
	// Checked again because readFile is public and can be called with any name.
	const auto file = fileName ? m_funcs.find(fileName) : m_funcs.end();
	if (file == m_funcs.end())
		return false;
	data::DataReader in(bytes, size, fileName);
	// Every reader runs even after the input has failed: a table then reads its count from the
	// failed reader, empties itself and stays silent, so one cut yields one log line.
	for (const _Funcs& f : file->second)
		f.readFunc(in);
	if (in.failed())
		return false;
	// Every block read cleanly, but the file holds more bytes than the registered blocks take, so
	// its layout no longer matches the table list.
	if (!in.atEnd())
	{
		data::logDataError("[PyData Arrays] : bytes left after the last block of", fileName);
		return false;
	}
	return true;
}
