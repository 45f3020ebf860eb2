/*
 * Checks that an inventory section loaded from bytes and saved again gives the expected bytes. The
 * cases are golden files listed in cases.txt and written by pinv_model.py, plus hand-built
 * sections and the stream callbacks. The fixture builds a five-row item table and a three-row
 * power table before each test and frees every rule table afterwards, so loading reads item types,
 * equip slots and power sort keys from those rows. Damaged sections are detected through the log
 * lines LogLines captures, and gold capping through the trophies RecordingRules collects.
 */
#include "ItemInventory.h"

#include "RulesTestSupport.h"
#include "StreamBuffer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace rulestest;

namespace
{
// Reads the whole file in binary mode; a missing file gives an empty vector rather than an error,
// so a missing golden file shows up as a failed comparison.
std::vector<zad::u8> ReadFile(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::vector<zad::u8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

const std::string k_dir = std::string(ZAD_TEST_BINARY_DIR) + "/golden/pinv/";

// The design rows pinv_model.py assumes.
class InventorySave : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// Each pair is {itemType, equipSlot} for rows 0 to 4; row 1 fits only slot 8, which is
		// where the loading test expects entry 1 to be equipped.
		const int rows[][2] = {{0, -3}, {8, 8}, {11, -1}, {12, -1}, {9, -1}};
		Structs::Item* items = MakeRows<Arrays::ItemTable>(5);
		for (int i = 0; i < 5; ++i)
		{
			items[i].nameStringId = -1;
			items[i].qualifierStringId = -1;
			items[i].itemType = rows[i][0];
			items[i].equipSlot = rows[i][1];
		}
		Structs::ItemPowerRef* powers = MakeRows<Arrays::ItemPowerTable>(3);
		for (int p = 0; p < 3; ++p)
		{
			powers[p].descStringId = -1;
			// The keys 10, 9 and 8 fall as the row rises, so sorting by ascending key puts power 2
			// first; the check that GetPowerId(0) is 2 after loading rests on this.
			powers[p].displayOrder = 10 - p;
		}
	}
	void TearDown() override { FreeAllRuleTables(); }

	RecordingRules m_rules;
};
} // namespace

TEST_F(InventorySave, SectionsWrittenByPythonLoadAndSaveAsTheModelSays)
{
	std::ifstream list(k_dir + "cases.txt");
	std::string name;
	int cases = 0;
	while (std::getline(list, name))
	{
		if (name.empty())
			continue;
		++cases;
		const std::vector<zad::u8> stored = ReadFile(k_dir + name + ".pinv");
		const std::vector<zad::u8> expected = ReadFile(k_dir + name + ".expected");
		rulestest::LogLines log;
		ItemInventory inv;
		inv.LoadInventoryBytes(stored.data(), stored.size());
		EXPECT_EQ(inv.SaveInventoryBytes(), expected) << name;
		// Every damaged section says so in the log; the valid ones do not.
		const bool damaged = stored.size() + 0 != expected.size() || stored != expected;
		// gold_item and full are excluded from the damaged rule: they must log nothing even if
		// their saved bytes differ from the stored ones.
		EXPECT_EQ(log.count("[Items] inventory section") > 0, damaged && name != "gold_item" && name != "full") << name;
		EXPECT_EQ(0, log.count("::")) << name << ": one colon between a line and its value";
	}
	// Fails on an empty or missing cases.txt, which would otherwise let the loop pass without
	// checking anything.
	EXPECT_GT(cases, 0) << "no cases written by pinv_model.py";
}

TEST_F(InventorySave, ValidSectionRoundTripsByteForByte)
{
	const std::vector<zad::u8> stored = ReadFile(k_dir + "empty.pinv");
	ItemInventory inv;
	inv.LoadInventoryBytes(stored.data(), stored.size());
	EXPECT_EQ(inv.GetGold(), 1234);
	EXPECT_EQ(inv.GetNumItems(), 0);
	EXPECT_EQ(inv.SaveInventoryBytes(), stored);
}

TEST_F(InventorySave, LoadingRestoresEquipmentPotionsAndPurse)
{
	const std::vector<zad::u8> full = ReadFile(k_dir + "full.pinv");
	ItemInventory inv;
	inv.LoadInventoryBytes(full.data(), full.size());
	ASSERT_EQ(inv.GetNumItems(), 5);
	EXPECT_TRUE(inv.IsItemEquippedInSlot(0, 1));
	EXPECT_TRUE(inv.IsItemEquippedInSlot(1, 8));
	EXPECT_EQ(inv.GetNumPotions(), 7);
	EXPECT_EQ(inv.GetItem(0)->m_isNew, 1);
	EXPECT_EQ(inv.GetItem(1)->m_isNew, 0);
	// Powers are sorted again by their sort column (descending rows here).
	EXPECT_EQ(inv.GetItem(3)->GetPowerId(0), 2);

	const std::vector<zad::u8> withGold = ReadFile(k_dir + "gold_item.pinv");
	ItemInventory purse;
	purse.LoadInventoryBytes(withGold.data(), withGold.size());
	EXPECT_EQ(purse.GetGold(), 35);
	EXPECT_EQ(purse.GetNumItems(), 1);
}

TEST_F(InventorySave, GoldAboveTheCapIsCappedAndTrophiesFire)
{
	ItemInventory inv;
	// The cap is just below the stored amount, so loading must clamp it; the trophies match the
	// AddGold case that also ends at 999999.
	inv.SetGoldCap(999999);
	const zad::u8 bytes[8] = {0x40, 0x42, 0x0F, 0x00, 0, 0, 0, 0}; // 1,000,000 gold, no entries
	inv.LoadInventoryBytes(bytes, sizeof(bytes));
	EXPECT_EQ(inv.GetGold(), 999999);
	EXPECT_EQ(m_rules.trophies, (std::vector<int>{13, 14}));
}

TEST_F(InventorySave, ShortSectionsReadNothing)
{
	// Every size is below the eight bytes of the gold-only section in the cap test, so even with a
	// nonzero first byte the gold stays 0.
	for (zad::u64 size : {0ull, 3ull, 7ull})
	{
		const zad::u8 bytes[8] = {9, 0, 0, 0, 0, 0, 0, 0};
		ItemInventory inv;
		inv.LoadInventoryBytes(bytes, size);
		EXPECT_EQ(inv.GetGold(), 0);
	}
	ItemInventory none;
	// A null pointer with a nonzero size is also read as nothing.
	none.LoadInventoryBytes(nullptr, 100);
	EXPECT_EQ(none.GetNumItems(), 0);
}

TEST_F(InventorySave, StreamCallbacksWriteAndReadTheSection)
{
	ItemInventory inv;
	inv.m_gold = 77;
	inv._AddItemInstance(new ItemInstance(4, 2), true, false);
	StreamBuffer out(4096);
	ItemInventory::_SaveInventory(&out, &inv);
	// The eight bytes of a section without entries, plus 21 for the one item.
	EXPECT_EQ(out.getUsedSize(), 8u + 21u);

	// Copies exactly the used bytes into a second buffer and rewinds it to offset 0, so the load
	// starts at the first written byte.
	StreamBuffer in(static_cast<int>(out.getUsedSize()));
	in.write(out.getBuffer(), out.getUsedSize());
	in.seek(0);
	ItemInventory back;
	ItemInventory::_LoadInventory(&in, &back);
	EXPECT_EQ(back.GetGold(), 77);
	ASSERT_EQ(back.GetNumItems(), 1);
	EXPECT_EQ(back.GetItem(0)->GetQty(), 2);
}
