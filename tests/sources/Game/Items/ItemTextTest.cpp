/*
 * Checks the texts an item builds from design strings: names that agree with the noun, the amount
 * shown in a gold name, the stat and requirement lines, power descriptions and the transmutation
 * notice. The fixture extends DesignTextsTest, whose setup loads the texts, then builds four item
 * rows and one power row that point at text entries through TextId. Its teardown frees those two
 * tables before the base teardown runs.
 */
#include "ItemInstance.h"
#include "ItemObject.h"

#include "DesignTextsTest.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace rulestest;

namespace
{
int TextId(int sheet, int entry)
{
	// Puts the sheet in the bits from 12 up and the entry in the low 12, so TextId(1, 3) is 4096 +
	// 3 = 4099.
	return (sheet << 12) | entry;
}

// The fixture writer's design data with the item texts of item_texts.py, read through the
// string manager of the current language; item and power rows are built here.
class ItemTexts : public DesignTextsTest
{
protected:
	void SetUp() override
	{
		DesignTextsTest::SetUp();
		// Skips building rows if the base setup failed fatally.
		if (HasFatalFailure())
			return;
		Structs::Item* items = MakeRows<Arrays::ItemTable>(4);
		// Stat values are given times 256 and show as whole numbers, so 5*256 and 9*256 read as
		// Damage 5-9.
		const int rows[4][6] = {
			// name, qualifier, type, first stat, second stat, strength required
			{TextId(1, 1), TextId(1, 3), 0, 5 * 256, 9 * 256, 0},
			{TextId(1, 2), -1, 11, 0, 0, 0},
			{TextId(1, 0), TextId(1, 4), 4, 12 * 256, 30 * 256, 15},
			{-1, TextId(1, 3), 9, 0, 0, 0},
		};
		for (int i = 0; i < 4; ++i)
		{
			items[i].nameStringId = rows[i][0];
			items[i].qualifierStringId = rows[i][1];
			items[i].itemType = rows[i][2];
			items[i].statValue1 = rows[i][3];
			items[i].statValue2 = rows[i][4];
			items[i].requiredStrength = rows[i][5];
		}
		// Only row 2 requires a level, which is why its requirement line names level 3 as well as
		// strength 15 while row 0 has no line.
		items[2].requiredLevel = 3;
		Structs::ItemPowerRef* powers = MakeRows<Arrays::ItemPowerTable>(1);
		powers[0].descStringId = TextId(1, 5);
		FillList(powers[0].bonuses, 1, [](Structs::AttrBonusEntry& b, zad::u32) { b.amount = 7 * 256; });
	}
	void TearDown() override
	{
		FreeRows<Arrays::ItemTable>();
		FreeRows<Arrays::ItemPowerTable>();
		DesignTextsTest::TearDown();
	}
};
} // namespace

TEST_F(ItemTexts, NamesAgreeWithTheNoun)
{
	EXPECT_EQ(ItemInstance(0, 1).GetName(), "Sharpe Axe");
	EXPECT_EQ(ItemInstance(2, 1).GetName(), "Sword of Fire");
	EXPECT_EQ(ItemInstance(3, 1).GetName(), "") << "no name text, qualifier or not";
}

TEST_F(ItemTexts, GoldNameShowsItsAmount)
{
	ItemInstance gold(1, 1);
	gold.SetValue(250);
	EXPECT_EQ(gold.GetName(), "250 Coins");
}

TEST_F(ItemTexts, StatsAndRequirementLines)
{
	EXPECT_EQ(ItemInstance(0, 1).GetStatsText(), "Damage 5-9");
	EXPECT_EQ(ItemInstance(2, 1).GetStatsText(), "Armour 12 Block 30");
	EXPECT_EQ(ItemInstance(3, 1).GetStatsText(), "");
	EXPECT_EQ(ItemInstance(2, 1).GetReqsText(), "Requires: Level 3, Strength 15");
	EXPECT_EQ(ItemInstance(0, 1).GetReqsText(), "");
}

TEST_F(ItemTexts, PowerDescriptionsFormatTheirBonuses)
{
	ItemInstance item(0, 1);
	item.AddPower(0);
	EXPECT_STREQ(item.GetPowerDesc(0), "+7 Strength");
}

TEST_F(ItemTexts, TransmutationNoticeNamesColourItemAndGold)
{
	ItemInstance item(0, 1);
	// The notice opens with the text colour of the item's font row, written as # and six hex
	// digits after masking to 24 bits.
	const Structs::FontColorDef* def = Arrays::FontPalette::row(item.GetFontDef());
	ASSERT_NE(def, nullptr);
	char colour[16];
	std::snprintf(colour, sizeof(colour), "#%06X", def->textColor & 0xFFFFFFu);
	EXPECT_EQ(ItemObject::_TransmuteMessage(item, 146), std::string(colour) + "Sharpe Axe: 146 gold");
}
