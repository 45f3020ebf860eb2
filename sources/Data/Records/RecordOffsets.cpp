// Byte offsets of each record's fields in its packed row; -1 where rows have no fixed layout.

#include "CharacterRecords.h"
#include "AIRecords.h"
#include "AnimationRecords.h"
#include "ConditionRecords.h"
#include "DesignRecords.h"
#include "DialogRecords.h"
#include "EffectRecords.h"
#include "GameObjectRecords.h"
#include "MenuRecords.h"
#include "DictionaryRecords.h"
#include "SoundRecords.h"
#include "ItemRecords.h"
#include "ItemPowerRecords.h"
#include "LootRecords.h"
#include "SkillRecords.h"
#include "QuestRecords.h"
#include "LevelRecords.h"
#include "SpawnRecords.h"

namespace Structs
{
// Each array's length is fixed by its declaration in the record header. For the shown records,
// that length equals the count of values visit passes, with arrays counted per element, and the
// entries run in visit order. Here 145 offsets in 4-byte steps from 0 to 576 describe a 580-byte
// row.
const s32 CharacterProperties::m_dataOffsets[145] = {
	0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 48, 52, 56, 60, 64, 68, 72, 76, 80, 84, 88, 92, 96,
	100, 104, 108, 112, 116, 120, 124, 128, 132, 136, 140, 144, 148, 152, 156, 160, 164, 168, 172, 176,
	180, 184, 188, 192, 196, 200, 204, 208, 212, 216, 220, 224, 228, 232, 236, 240, 244, 248, 252, 256,
	260, 264, 268, 272, 276, 280, 284, 288, 292, 296, 300, 304, 308, 312, 316, 320, 324, 328, 332, 336,
	340, 344, 348, 352, 356, 360, 364, 368, 372, 376, 380, 384, 388, 392, 396, 400, 404, 408, 412, 416,
	420, 424, 428, 432, 436, 440, 444, 448, 452, 456, 460, 464, 468, 472, 476, 480, 484, 488, 492, 496,
	500, 504, 508, 512, 516, 520, 524, 528, 532, 536, 540, 544, 548, 552, 556, 560, 564, 568, 572, 576
};
// Five 4-byte fields from 0 to 16. The list type that follows has the usual single -1.
const s32 ClassFunc::m_dataOffsets[5] = {0, 4, 8, 12, 16};
const s32 ClassFuncList::m_dataOffsets[1] = {-1};
const s32 StatAutoAssignTarget::m_dataOffsets[3] = {0, 4, 8};
const s32 StatAutoAssignTargetList::m_dataOffsets[1] = {-1};
const s32 StatListList::m_dataOffsets[1] = {-1};
const s32 AIProps::m_dataOffsets[17] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
const s32 AIFaction::m_dataOffsets[2] = {0, 4};
const s32 AIFactions::m_dataOffsets[1] = {-1};
const s32 AnimStep::m_dataOffsets[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
const s32 AnimTpl::m_dataOffsets[3] = {-1, -1, -1};
const s32 CharAnim::m_dataOffsets[34] = {
	-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
	-1, -1, -1, -1, -1, -1, -1, -1, -1
};
// The gaps between these offsets are 2, 2, 4 and 4 bytes, so the first two values sit two bytes
// apart.
const s32 SubConditionReference::m_dataOffsets[5] = {0, 2, 4, 8, 12};
const s32 ConditionalOperatorReference::m_dataOffsets[2] = {-1, -1};
const s32 DesignSettings::m_dataOffsets[11] = {0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40};
const s32 GameDifficulty::m_dataOffsets[5] = {0, 4, 8, 12, 16};
const s32 GameOption::m_dataOffsets[7] = {0, 4, 8, 12, 16, 20, 24};
const s32 Rect::m_dataOffsets[4] = {0, 4, 8, 12};
const s32 DialogCondition::m_dataOffsets[2] = {-1, -1};
const s32 ConditionalDialog::m_dataOffsets[1] = {-1};
const s32 DialogStep::m_dataOffsets[4] = {0, 4, 8, 12};
const s32 DialogStepList::m_dataOffsets[1] = {-1};
const s32 AnimatedEffect::m_dataOffsets[12] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
const s32 CharEffect::m_dataOffsets[3] = {0, 4, 8};
const s32 FaeryList::m_dataOffsets[1] = {-1};
const s32 FaerySpell::m_dataOffsets[15] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
const s32 Faery::m_dataOffsets[6] = {-1, -1, -1, -1, -1, -1};
// unused4 takes nine offsets, 12 to 44. keepPhysics at 48 and openSound at 49 are packed with no
// alignment, so the row is 53 bytes.
const s32 DestructibleContainer::m_dataOffsets[14] = {0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 48, 49};
// Same pattern with two unused4 elements: keepPhysics at 20, openSound at 21, a 25-byte row.
const s32 OpenableContainer::m_dataOffsets[7] = {0, 4, 8, 12, 16, 20, 21};
const s32 Door::m_dataOffsets[3] = {0, 4, 8};
const s32 ExplosiveTrap::m_dataOffsets[3] = {0, 4, 8};
const s32 GameObjectDamage::m_dataOffsets[3] = {0, 4, 8};
const s32 GameObjectVisual::m_dataOffsets[7] = {0, 4, 8, 12, 16, 20, 24};
const s32 TimerTrap::m_dataOffsets[4] = {0, 4, 8, 12};
const s32 TriggerObject::m_dataOffsets[3] = {0, 4, 8};
const s32 TriggerTrap::m_dataOffsets[3] = {0, 4, 8};
const s32 FontColorDef::m_dataOffsets[2] = {0, 4};
const s32 HelpPage::m_dataOffsets[2] = {0, 4};
const s32 HintPage::m_dataOffsets[2] = {0, 4};
const s32 LangSheet::m_dataOffsets[2] = {-1, -1};
const s32 LangSheetList::m_dataOffsets[1] = {-1};
const s32 ColladaFile::m_dataOffsets[1] = {-1};
const s32 Sound::m_dataOffsets[7] = {-1, -1, -1, -1, -1, -1, -1};
const s32 CharSounds::m_dataOffsets[6] = {-1, -1, -1, -1, -1, -1};
// All 17 are -1, matching the DataString in Item. Each shown record with a DataString or DataList
// field gets -1 throughout.
const s32 Item::m_dataOffsets[17] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
const s32 ItemAudioVisual::m_dataOffsets[3] = {-1, -1, -1};
const s32 ItemTypeListList::m_dataOffsets[1] = {-1};
// The s8 weight sits at 4, right after the s32, in a 5-byte row.
const s32 ItemPowerEntry::m_dataOffsets[2] = {0, 4};
const s32 ItemPowerEntryList::m_dataOffsets[1] = {-1};
const s32 AttrBonusEntry::m_dataOffsets[3] = {0, 4, 8};
const s32 ItemPowerRef::m_dataOffsets[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
const s32 ItemBonusAttrList::m_dataOffsets[1] = {-1};
const s32 LootEntry::m_dataOffsets[4] = {0, 4, 8, 12};
const s32 Loot::m_dataOffsets[4] = {-1, -1, -1, -1};
// The s16 weight at 4 and the s8 quantity at 6 give a 7-byte row.
const s32 ItemListEntry::m_dataOffsets[3] = {0, 4, 6};
const s32 ItemListEntryList::m_dataOffsets[1] = {-1};
// Two s16 values at 0 and 2, a 4-byte row.
const s32 NumProb::m_dataOffsets[2] = {0, 2};
const s32 NumProbList::m_dataOffsets[1] = {-1};
const s32 MerchandiseListEntry::m_dataOffsets[2] = {0, 4};
const s32 Merchant::m_dataOffsets[3] = {-1, -1, -1};
const s32 Inventory::m_dataOffsets[1] = {-1};
const s32 TileOffset::m_dataOffsets[2] = {0, 2};
const s32 TileOffsetList::m_dataOffsets[1] = {-1};
const s32 SkillList::m_dataOffsets[1] = {-1};
const s32 Skill::m_dataOffsets[20] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
// Packed with no alignment: u8 at 0 and 1, s32 at 2, f32 at 6, u32 at 10, s32 at 14, u8 at 18, s32
// at 19, f32 at 23 and 27. The row is 31 bytes.
const s32 Projectile::m_dataOffsets[10] = {0, 1, 2, 6, 10, 14, 18, 19, 23, 27};
// questKind is one byte, so rewardRow starts at 13. The u8 at 25 ends a 26-byte row.
const s32 Quest::m_dataOffsets[8] = {0, 4, 8, 12, 13, 17, 21, 25};
const s32 QuestReward_Ref::m_dataOffsets[5] = {0, 4, 8, 12, 16};
const s32 QuestRewardList::m_dataOffsets[1] = {-1};
const s32 LevelDeclaration::m_dataOffsets[5] = {-1, -1, -1, -1, -1};
const s32 WldMapLocation::m_dataOffsets[3] = {-1, -1, -1};
// Three s32 at 0, 4 and 8, a 12-byte row.
const s32 SpawnInfo::m_dataOffsets[3] = {0, 4, 8};
const s32 SpawnGroup::m_dataOffsets[3] = {-1, -1, -1};
const s32 Trophy::m_dataOffsets[3] = {0, 4, 8};
} // namespace Structs
