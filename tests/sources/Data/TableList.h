/*
 * Describes each data table the tests walk as a TableInfo row. A row holds the table's name, the
 * file stem it loads from and a per-table flag. It also holds pointers to the table's row count
 * and member-name array, plus two function pointers: one checks that rows exist and one formats a
 * row. summarize hands a SummaryVisitor to a row's visit, and the visitor's overloads turn each
 * field into a "name=value" text in the order visit reports them. allTables builds the array on
 * its first call and returns its address, writing the element count through the out parameter, so
 * callers loop up to that count and check hasRows before calling summary.
 */
#pragma once
// The 61 tables with their file stems, as the tests walk them.
#include "Arrays.h"

#include <cstdio>
#include <string>
#include <vector>

namespace datatest
{
//! A row's fields as "name=value" texts, in file order: numbers in decimal (floats %.9g),
//! texts as they are, lists as '#' and their count, fixed runs joined by commas.
struct SummaryVisitor
{
	// Filled in the order the row's visit calls the visitor; summarize returns it once visit is
	// done.
	std::vector<std::string> fields;

	// Takes every field that no more specific overload takes: partial ordering prefers the array
	// and DataList templates over it, and the non-template DataString overload wins on an exact
	// match.
	template <class T>
	void operator()(const char* name, T& v)
	{
		fields.push_back(std::string(name) + "=" + text(v));
	}
	// Elements are joined without a leading comma: an int[3] holding 4, 0, 7 gives "name=4,0,7".
	template <class T, size_t N>
	void operator()(const char* name, T (&v)[N])
	{
		std::string joined;
		for (size_t i = 0; i < N; ++i)
			joined += (i ? "," : "") + text(v[i]);
		fields.push_back(std::string(name) + "=" + joined);
	}
	void operator()(const char* name, data::DataString& v) { fields.push_back(std::string(name) + "=" + v.c_str()); }
	template <class T>
	void operator()(const char* name, data::DataList<T>& v)
	{
		// Only the element count is written, so two rows whose lists differ only in contents
		// summarize alike.
		fields.push_back(std::string(name) + "=#" + std::to_string(v.count));
	}

private:
	template <class T>
	static std::string text(T v)
	{
		// Integers and enums widen to long long before printing, so signed and unsigned values
		// both come out in plain decimal.
		return std::to_string(static_cast<long long>(v));
	}
	static std::string text(float v)
	{
		char buffer[32];
		// Nine significant digits are enough to tell any two floats apart: 0.1f prints as
		// 0.100000001. The 32-byte buffer holds the longest such text.
		std::snprintf(buffer, sizeof(buffer), "%.9g", static_cast<double>(v));
		return buffer;
	}
};

template <class R>
std::vector<std::string> summarize(R& row)
{
	SummaryVisitor v;
	// The row's visit template must accept the visitor as its callable; every field it reports
	// lands in v.fields.
	row.visit(v);
	return v.fields;
}

struct TableInfo
{
	const char* name;
	const char* stem;
	bool keepsNames;
	// Points at the table's size, so the count is read when a test uses it, not when k_tables is
	// built.
	const zad::u32* size;
	zad::c8** const* names;
	// The captureless lambdas from ZAD_TABLE_INFO convert to these plain function pointers.
	bool (*hasRows)();
	// Formats members[row] with no bounds check: row must be below *size, and hasRows must have
	// returned true.
	std::vector<std::string> (*summary)(zad::u32 row);
};

// #table makes the name text from the identifier itself, so each entry's name matches the Arrays
// type its pointers read from.
#define ZAD_TABLE_INFO(table, stem, keepsNames)                                            \
	{                                                                                       \
		#table, stem, keepsNames, &Arrays::table::size, &Arrays::table::m_memberNames,      \
			[] { return Arrays::table::members != nullptr; },                               \
			[](zad::u32 row) { return summarize(Arrays::table::members[row]); }             \
	}

inline const TableInfo* allTables(size_t& count)
{
	// A function-local static, built once on the first call; each later call returns the same
	// array.
	static const TableInfo k_tables[] = {
		ZAD_TABLE_INFO(AITable, "ai", false),
		ZAD_TABLE_INFO(AIFactionTable, "ai_factions", false),
		ZAD_TABLE_INFO(AnimTable, "animations", false),
		ZAD_TABLE_INFO(CharAnimTable, "animations", true),
		ZAD_TABLE_INFO(ClassTable, "character_classes", false),
		ZAD_TABLE_INFO(CharacterTable, "character_properties", true),
		ZAD_TABLE_INFO(StatAutoAssignSchemeTable, "character_properties", false),
		ZAD_TABLE_INFO(StatListTable, "character_properties", false),
		ZAD_TABLE_INFO(RectTable, "common", false),
		ZAD_TABLE_INFO(ConditionTable, "conditions", true),
		ZAD_TABLE_INFO(DesignSettingsTable, "design", false),
		ZAD_TABLE_INFO(GameDifficulties, "design", true),
		ZAD_TABLE_INFO(GameOptionTable, "design", true),
		ZAD_TABLE_INFO(ConditionalDialogs, "dialogs", false),
		ZAD_TABLE_INFO(Dialogs, "dialogs", false),
		ZAD_TABLE_INFO(AnimatedEffectTable, "effects", false),
		ZAD_TABLE_INFO(CharEffectTable, "effects", false),
		ZAD_TABLE_INFO(FaeryListTable, "faeries", false),
		ZAD_TABLE_INFO(FaerySpellTable, "faeries", false),
		ZAD_TABLE_INFO(FaeryTable, "faeries", false),
		ZAD_TABLE_INFO(FontPalette, "fonts", false),
		ZAD_TABLE_INFO(DestructibleContainers, "game_objects", true),
		ZAD_TABLE_INFO(Doors, "game_objects", true),
		ZAD_TABLE_INFO(ExplosiveTraps, "game_objects", true),
		ZAD_TABLE_INFO(GameObjectDamager, "game_objects", false),
		ZAD_TABLE_INFO(GameObjectVisuals, "game_objects", false),
		ZAD_TABLE_INFO(OpenableContainers, "game_objects", true),
		ZAD_TABLE_INFO(TimerTraps, "game_objects", true),
		ZAD_TABLE_INFO(TriggerObjects, "game_objects", true),
		ZAD_TABLE_INFO(TriggerTraps, "game_objects", true),
		ZAD_TABLE_INFO(HelpPages, "help_pages", false),
		ZAD_TABLE_INFO(HintPages, "help_pages", false),
		ZAD_TABLE_INFO(ItemPowerList, "item_powers", false),
		ZAD_TABLE_INFO(ItemPowerTable, "item_powers", false),
		ZAD_TABLE_INFO(ItemBonusAttrMonopoly, "item_powers_monopoly", false),
		ZAD_TABLE_INFO(LevelList, "levels", true),
		ZAD_TABLE_INFO(ItemAudioVisualTable, "loot_audiovisual", false),
		ZAD_TABLE_INFO(DropTilePriorityTable, "loot_table", false),
		ZAD_TABLE_INFO(InventoryTable, "loot_table", false),
		ZAD_TABLE_INFO(ItemList, "loot_table", false),
		ZAD_TABLE_INFO(ItemTable, "loot_table", false),
		ZAD_TABLE_INFO(ItemTypeList, "loot_table", false),
		ZAD_TABLE_INFO(LootTable, "loot_table", false),
		ZAD_TABLE_INFO(MerchantTable, "loot_table", false),
		ZAD_TABLE_INFO(NumProbArray, "loot_table", false),
		ZAD_TABLE_INFO(ProjectileTable, "projectiles", false),
		ZAD_TABLE_INFO(QuestRewardTable, "quests", false),
		ZAD_TABLE_INFO(QuestTable, "quests", true),
		ZAD_TABLE_INFO(SkillListTable, "skills", false),
		ZAD_TABLE_INFO(SkillTable, "skills", false),
		ZAD_TABLE_INFO(CharSoundsTable, "sounds", false),
		ZAD_TABLE_INFO(Sounds, "sounds", true),
		ZAD_TABLE_INFO(SpawnGroups, "spawn_groups", true),
		ZAD_TABLE_INFO(TrophyTable, "trophies", false),
		ZAD_TABLE_INFO(WorldMap, "worldmap", true),
		ZAD_TABLE_INFO(ModelDict, "character_models_dictionary", false),
		ZAD_TABLE_INFO(AnimDict, "animations_dictionary", false),
		ZAD_TABLE_INFO(EffectDict, "effects_dictionary", false),
		ZAD_TABLE_INFO(ProjectileDict, "projectiles_dictionary", false),
		ZAD_TABLE_INFO(GameObjectDict, "game_objects_dictionary", false),
		ZAD_TABLE_INFO(StrID_Languages, "Common_text", false),
	};
#undef ZAD_TABLE_INFO
	// The length is computed by division, so adding or removing an entry needs no other change.
	count = sizeof(k_tables) / sizeof(k_tables[0]);
	return k_tables;
}
} // namespace datatest
