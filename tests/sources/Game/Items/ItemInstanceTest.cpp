#include "ItemInstance.h"

#include "RulesTestSupport.h"

#include <gtest/gtest.h>

using namespace rulestest;

TEST(ItemName, AgreementTagsAndQualifierForms)
{
	const struct
	{
		const char* name;
		const char* formatted;
		const char* qualifier;
		const char* expected;
	} cases[] = {
		// No qualifier: the noun alone; a tag cuts the formatted noun at its offset.
		{"Sword", "Sword", nullptr, "Sword"},
		{"Axe[f]", "Axe[f]", nullptr, "Axe"},
		{"^d Coins[s]", "12 Coins[s]", nullptr, "12 Coins"},
		// A value code before the tag: the noun ends at the tag of the formatted text.
		{"^d Coins[s]", "250 Coins[s]", nullptr, "250 Coins"},
		// Four forms: masculine singular, feminine singular, masculine plural, feminine plural.
		{"Sword", "Sword", "Sharp#Sharpe#Sharps#Sharpes", "Sharp Sword"},
		{"Axe[f]", "Axe[f]", "Sharp#Sharpe#Sharps#Sharpes", "Sharpe Axe"},
		{"Boots[s]", "Boots[s]", "Sharp#Sharpe#Sharps#Sharpes", "Sharps Boots"},
		{"Gloves[fs]", "Gloves[fs]", "Sharp#Sharpe#Sharps#Sharpes", "Sharpes Gloves"},
		// One form serves all four.
		{"Gloves[fs]", "Gloves[fs]", "Old", "Old Gloves"},
		// A needed closing delimiter is absent: the whole qualifier, delimiters included.
		{"Axe[f]", "Axe[f]", "Sharp", "Sharp Axe"},
		{"Boots[s]", "Boots[s]", "Sharp#Sharpe", "Sharp#Sharpe Boots"},
		{"Axe[f]", "Axe[f]", "Sharp#Sharpe", "Sharp#Sharpe Axe"},
		{"Sword", "Sword", "Sharp#Sharpe", "Sharp Sword"},
		// A delimiter at offset 0 does not count.
		{"Axe[f]", "Axe[f]", "#Sharpe", "#Sharpe Axe"},
		// After mode: the marker past the first byte ends the word, which follows the noun.
		{"Sword", "Sword", "of Fire[a]", "Sword of Fire"},
		{"Sword", "Sword", "of Fire#of Flame[a]", "Sword of Fire"},
		{"Axe[f]", "Axe[f]", "of Fire#of Flame[a]", "Axe of Fire#of Flame"},
		{"Gloves[fs]", "Gloves[fs]", "a#b#c#of Flames[a]", "Gloves of Flames"},
		// A marker at offset 0 stays in the text and the word goes first.
		{"Sword", "Sword", "[a]Old", "[a]Old Sword"},
		// The first tag in the order [f], [fs], [s] decides.
		{"Thing[s][f]", "Thing[s][f]", "a#b#c#d", "b Thing[s]"},
	};
	for (const auto& c : cases)
		EXPECT_EQ(ItemInstance::ComposeName(c.name, c.formatted, c.qualifier), c.expected)
			<< c.name << " / " << (c.qualifier ? c.qualifier : "(none)");
}

namespace
{
class Instances : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Structs::Item* items = MakeRows<Arrays::ItemTable>(2);
		for (int i = 0; i < 2; ++i)
		{
			items[i].nameStringId = -1;
			items[i].qualifierStringId = -1;
			items[i].equipSlot = i == 0 ? 8 : -1;
		}
		Structs::ItemPowerRef* powers = MakeRows<Arrays::ItemPowerTable>(4);
		const int keys[4] = {5, 2, 5, 9};
		for (int p = 0; p < 4; ++p)
		{
			powers[p].descStringId = -1;
			powers[p].displayOrder = keys[p];
		}
		Structs::FontColorDef* palette = MakeRows<Arrays::FontPalette>(7);
		for (zad::u32 r = 0; r < 7; ++r)
			palette[r].textColor = 0x100000 * r;
	}
	void TearDown() override { FreeAllRuleTables(); }
	RecordingRules m_rules;
};
} // namespace

TEST_F(Instances, PowersKeepAscendingSortKeysEqualKeysInAdditionOrder)
{
	ItemInstance item(0, 1);
	for (int p : {0, 3, 1, 2, 0})
		item.AddPower(p);
	const int expected[5] = {1, 0, 2, 0, 3};
	ASSERT_EQ(item.GetNumPowers(), 5);
	for (int i = 0; i < 5; ++i)
		EXPECT_EQ(item.GetPowerId(i), expected[i]) << i;
	item.UpdateLocalization();
	for (int i = 0; i < 5; ++i)
		EXPECT_EQ(item.GetPowerId(i), expected[i]) << i;
}

TEST_F(Instances, EqualityLooksAtRowAndPowerOrderOnly)
{
	ItemInstance ab(0, 1), ba(0, 1), ab2(0, 4);
	ab.AddPower(0);
	ab.AddPower(2);
	ba.AddPower(2);
	ba.AddPower(0);
	ab2.AddPower(0);
	ab2.AddPower(2);
	ab2.SetValue(99);
	EXPECT_FALSE(ab == ba);
	EXPECT_TRUE(ab == ab2);
	EXPECT_FALSE(ab == ItemInstance(1, 1));
}

TEST_F(Instances, FontRowFollowsTheNumberOfPowers)
{
	const int rows[8] = {6, 4, 1, 5, 3, 2, 2, 2};
	ItemInstance item(0, 1);
	for (int n = 0; n < 8; ++n)
	{
		EXPECT_EQ(item.GetFontDef(), rows[n]) << n << " powers";
		EXPECT_EQ(item.GetColor(), 0x100000u * static_cast<zad::u32>(rows[n]));
		item.AddPower(3);
	}
}

TEST_F(Instances, SplitTakesPartOfTheStack)
{
	ItemInstance stack(0, 5);
	stack.SetValue(12);
	stack.AddPower(1);
	stack.m_isNew = 0;
	EXPECT_EQ(stack.Split(0), nullptr);
	EXPECT_EQ(stack.Split(5), nullptr);
	EXPECT_EQ(stack.GetQty(), 5);
	ItemInstance* part = stack.Split(2);
	ASSERT_NE(part, nullptr);
	EXPECT_EQ(stack.GetQty(), 3);
	EXPECT_EQ(part->GetQty(), 2);
	EXPECT_EQ(part->GetValue(), 12);
	EXPECT_EQ(part->m_isNew, 0);
	EXPECT_TRUE(*part == stack);
	delete part;
}

TEST_F(Instances, OrderPutsMorePowersFirstThenNames)
{
	ItemInstance a(0, 1), b(0, 1), c(0, 1);
	b.AddPower(1);
	a.m_name = "Alpha";
	c.m_name = "Beta";
	EXPECT_TRUE(b < a);
	EXPECT_TRUE(a < c);
	EXPECT_FALSE(c < a);
}

TEST_F(Instances, NoTextsWithoutNameIdsOrStrings)
{
	ItemInstance item(0, 1);
	EXPECT_TRUE(item.GetName().empty());
	EXPECT_TRUE(item.GetStatsText().empty());
	EXPECT_TRUE(item.GetReqsText().empty());
	EXPECT_TRUE(item.IsEquippable());
	EXPECT_FALSE(ItemInstance(1, 1).IsEquippable());
	EXPECT_FALSE(ItemInstance(7, 1).IsEquippable()) << "a row outside the table";
}
