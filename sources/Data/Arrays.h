#pragma once
// The 61 design tables. Each class holds its rows in the statics members, size and
// m_memberNames (see Table); consumers read row i as members[i] for i below size.
#include "DataTable.h"
#include "Records/AIRecords.h"
#include "Records/AnimationRecords.h"
#include "Records/CharacterRecords.h"
#include "Records/ConditionRecords.h"
#include "Records/DesignRecords.h"
#include "Records/DialogRecords.h"
#include "Records/DictionaryRecords.h"
#include "Records/EffectRecords.h"
#include "Records/GameObjectRecords.h"
#include "Records/ItemPowerRecords.h"
#include "Records/ItemRecords.h"
#include "Records/LevelRecords.h"
#include "Records/LootRecords.h"
#include "Records/MenuRecords.h"
#include "Records/QuestRecords.h"
#include "Records/SkillRecords.h"
#include "Records/SoundRecords.h"
#include "Records/SpawnRecords.h"

namespace Arrays
{
#define ZAD_DESIGN_TABLE(TableName, RecordName)                                     \
	class TableName : public Table<Structs::RecordName, TableName>                   \
	{                                                                                  \
	public:                                                                            \
		static constexpr const char* k_name = #TableName;                              \
	};

ZAD_DESIGN_TABLE(AITable, AIProps)
ZAD_DESIGN_TABLE(AnimTable, AnimTpl)
ZAD_DESIGN_TABLE(CharAnimTable, CharAnim)
ZAD_DESIGN_TABLE(CharacterTable, CharacterProperties)
ZAD_DESIGN_TABLE(StatAutoAssignSchemeTable, StatAutoAssignTargetList)
ZAD_DESIGN_TABLE(StatListTable, StatListList)
ZAD_DESIGN_TABLE(RectTable, Rect)
ZAD_DESIGN_TABLE(DesignSettingsTable, DesignSettings)
ZAD_DESIGN_TABLE(GameDifficulties, GameDifficulty)
ZAD_DESIGN_TABLE(GameOptionTable, GameOption)
ZAD_DESIGN_TABLE(ConditionalDialogs, ConditionalDialog)
ZAD_DESIGN_TABLE(Dialogs, DialogStepList)
ZAD_DESIGN_TABLE(AnimatedEffectTable, AnimatedEffect)
ZAD_DESIGN_TABLE(CharEffectTable, CharEffect)
ZAD_DESIGN_TABLE(FaeryListTable, FaeryList)
ZAD_DESIGN_TABLE(FaerySpellTable, FaerySpell)
ZAD_DESIGN_TABLE(FaeryTable, Faery)
ZAD_DESIGN_TABLE(FontPalette, FontColorDef)
ZAD_DESIGN_TABLE(DestructibleContainers, DestructibleContainer)
ZAD_DESIGN_TABLE(Doors, Door)
ZAD_DESIGN_TABLE(ExplosiveTraps, ExplosiveTrap)
ZAD_DESIGN_TABLE(GameObjectDamager, GameObjectDamage)
ZAD_DESIGN_TABLE(GameObjectVisuals, GameObjectVisual)
ZAD_DESIGN_TABLE(OpenableContainers, OpenableContainer)
ZAD_DESIGN_TABLE(TimerTraps, TimerTrap)
ZAD_DESIGN_TABLE(TriggerObjects, TriggerObject)
ZAD_DESIGN_TABLE(TriggerTraps, TriggerTrap)
ZAD_DESIGN_TABLE(HelpPages, HelpPage)
ZAD_DESIGN_TABLE(HintPages, HintPage)
ZAD_DESIGN_TABLE(ItemPowerList, ItemPowerEntryList)
ZAD_DESIGN_TABLE(ItemPowerTable, ItemPowerRef)
ZAD_DESIGN_TABLE(ItemBonusAttrMonopoly, ItemBonusAttrList)
ZAD_DESIGN_TABLE(ItemAudioVisualTable, ItemAudioVisual)
ZAD_DESIGN_TABLE(DropTilePriorityTable, TileOffsetList)
ZAD_DESIGN_TABLE(InventoryTable, Inventory)
ZAD_DESIGN_TABLE(ItemList, ItemListEntryList)
ZAD_DESIGN_TABLE(ItemTable, Item)
ZAD_DESIGN_TABLE(ItemTypeList, ItemTypeListList)
ZAD_DESIGN_TABLE(LootTable, Loot)
ZAD_DESIGN_TABLE(MerchantTable, Merchant)
ZAD_DESIGN_TABLE(ProjectileTable, Projectile)
ZAD_DESIGN_TABLE(QuestRewardTable, QuestRewardList)
ZAD_DESIGN_TABLE(QuestTable, Quest)
ZAD_DESIGN_TABLE(SkillTable, Skill)
ZAD_DESIGN_TABLE(CharSoundsTable, CharSounds)
ZAD_DESIGN_TABLE(Sounds, Sound)
ZAD_DESIGN_TABLE(SpawnGroups, SpawnGroup)
ZAD_DESIGN_TABLE(TrophyTable, Trophy)
ZAD_DESIGN_TABLE(ModelDict, ColladaFile)
ZAD_DESIGN_TABLE(AnimDict, ColladaFile)
ZAD_DESIGN_TABLE(EffectDict, ColladaFile)
ZAD_DESIGN_TABLE(ProjectileDict, ColladaFile)
ZAD_DESIGN_TABLE(GameObjectDict, ColladaFile)
ZAD_DESIGN_TABLE(StrID_Languages, LangSheetList)
#undef ZAD_DESIGN_TABLE

//! Reads a property for a class function: the sheet itself or the character's total, as the
//! character subsystem decides; nested is true inside a class reached through a group.
typedef s32 (*ClassPropertySource)(void* context, s32 property, bool nested);

class ClassTable : public Table<Structs::ClassFuncList, ClassTable>
{
public:
	static constexpr const char* k_name = "ClassTable";
	//! Group functions nest at most this deep, and one application runs at most k_maxSteps
	//! functions; beyond either a log line ends it, so a class that names itself (even
	//! several times over) ends instead of recursing without end.
	static const u32 k_maxGroupDepth = 16;
	static const u32 k_maxSteps = 4096;

	//! Applies class row classRow to a sheet of k_characterPropertyCount values. Rows out of
	//! range apply nothing; property indexes outside the sheet read -1 and are not written.
	static void Apply(s32 classRow, s32* sheet, ClassPropertySource source, void* context);

private:
	struct Walk;
	static void _apply(s32 classRow, s32* sheet, Walk& walk, u32 depth);
};

//! The running level's state of a quest row (0 locked to 4 failed).
typedef s32 (*QuestStateSource)(void* context, s32 quest);

class ConditionTable : public Table<Structs::AndOperator, ConditionTable>
{
public:
	static constexpr const char* k_name = "ConditionTable";
	//! Conditions that refer to other conditions nest at most this deep, and one evaluation
	//! looks at most at k_maxSteps tests; a deeper (or self-referring) chain is cut with a log
	//! line and does not hold.
	static const u32 k_maxDepth = 32;
	static const u32 k_maxSteps = 4096;

	//! True when condition row holds; -1 always holds, a row outside the table never does.
	static bool Evaluate(s32 row, QuestStateSource questState, void* context);
	//! One operator of a row, or one sub-condition, evaluated on its own with the same rules
	//! and limits as Evaluate.
	static bool HandleAnd(const Structs::AndOperator& row, QuestStateSource questState, void* context);
	static bool HandleOr(const Structs::AndOperator& row, QuestStateSource questState, void* context);
	static bool HandleNot(const Structs::AndOperator& row, QuestStateSource questState, void* context);
	static bool DoesMeetSub(const Structs::SubConditionReference& test, QuestStateSource questState, void* context);

private:
	struct Walk;
	static Walk _newWalk(QuestStateSource questState, void* context);
	static bool _evaluate(s32 row, Walk& walk, u32 depth);
	static bool _handleAnd(const Structs::AndOperator& row, Walk& walk, u32 depth);
	static bool _handleOr(const Structs::AndOperator& row, Walk& walk, u32 depth);
	static bool _handleNot(const Structs::AndOperator& row, Walk& walk, u32 depth);
	static bool _doesMeetSub(const Structs::SubConditionReference& test, Walk& walk, u32 depth);
};

//! Index of one element of a list drawn by its weights with the game-wide generator (a draw
//! below the sum, walked in order); the first element when the weights sum to 0 or less, -1
//! for an empty list.
template <class E>
s32 WeightedPick(const DataList<E>& list)
{
	if (list.count == 0)
		return -1;
	s64 sum = 0;
	for (u32 i = 0; i < list.count; ++i)
		sum += list[i].weight;
	if (sum <= 0)
		return 0;
	s64 left = detail::drawBelow(sum);
	for (u32 i = 0; i < list.count; ++i)
	{
		if (list[i].weight > left)
			return static_cast<s32>(i);
		left -= list[i].weight;
	}
	return static_cast<s32>(list.count - 1);
}

class AIFactionTable : public Table<Structs::AIFactions, AIFactionTable>
{
public:
	static constexpr const char* k_name = "AIFactionTable";
	//! How faction row regards faction row other: the relation of the first entry naming
	//! other (below 0 enemy, above 0 friend), 0 (neutral) without one or outside the table.
	static s32 Relation(s32 faction, s32 other);
};

class NumProbArray : public Table<Structs::NumProbList, NumProbArray>
{
public:
	static constexpr const char* k_name = "NumProbArray";
	//! A number drawn from row: a draw below the weights' sum plus bias (kept below the sum)
	//! picks the entry; 0 for an empty row, weights summing to 0, or a row outside the table.
	static s32 Draw(s32 row, s32 bias);
};

//! Saves keep one byte per level row and per location row: at most 256 rows of each.
const u32 k_maxSavedRows = 256;
//! Skill-list rows share the low 8 bits of a character's animation-set id.
const u32 k_maxSkillListRows = 256;

class LevelList : public Table<Structs::LevelDeclaration, LevelList>
{
public:
	static constexpr const char* k_name = "LevelList";
	static void checkLimits(const char* file);
};

class WorldMap : public Table<Structs::WldMapLocation, WorldMap>
{
public:
	static constexpr const char* k_name = "WorldMap";
	static void checkLimits(const char* file);
};

class SkillListTable : public Table<Structs::SkillList, SkillListTable>
{
public:
	static constexpr const char* k_name = "SkillListTable";
	static void checkLimits(const char* file);
};
} // namespace Arrays
