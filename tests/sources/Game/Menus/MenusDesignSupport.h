#pragma once
// The game menu tests' design data: the fixture writer's set with the menus' texts and a small
// shop of item rows (menus_design_data.py), loaded once per test suite, the English string
// pack installed in recording game rules for every test, and a real player character.
#include "Character.h"
#include "DataTestSupport.h"
#include "RulesTestSupport.h"
#include "StringManager.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace menustest
{
// Item rows of the fixture's shop.
enum ShopRow
{
	k_sword = 0,
	k_potion = 1,
	k_gem = 2,
	k_helm = 3,
	k_greatAxe = 4,
	k_ring = 5
};

class MenusDesignTest : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		s_set = new datatest::FixtureSet();
		s_loader = datatest::loadAll(*s_set).release();
	}
	static void TearDownTestSuite()
	{
		delete s_loader;
		delete s_set;
		s_loader = nullptr;
		s_set = nullptr;
	}
	void SetUp() override
	{
		ASSERT_TRUE(s_set && s_set->ok());
		m_strings.reset(new StringManager(&s_set->files()));
		m_strings->switchPack(0, false);
		m_rules.strings = m_strings.get();
	}
	void TearDown() override { m_rules.strings = nullptr; }

	//! Adds a new entry of the row with the quantity and value; its index.
	static int AddItem(ItemInventory& inventory, int row, int qty, int value)
	{
		ItemInstance* item = new ItemInstance(row, static_cast<unsigned int>(qty));
		item->SetValue(value);
		return inventory._AddItemInstance(item, true, false);
	}

	//! The inventory's save section decoded by pinv_decode.py (Python struct), one line per
	//! field group: "gold <n>", then "<slot> <row> <qty> <value> <new> <powers>" per entry.
	static std::string DecodeSave(const ItemInventory& inventory)
	{
		zadtest::TempDir dir;
		const std::vector<zad::u8> bytes = inventory.SaveInventoryBytes();
		if (!zadtest::writeWholeFile(dir.file("pinv.bin"), std::vector<unsigned char>(bytes.begin(), bytes.end())))
			return "unwritten";
		const std::string command = "/usr/bin/python3 '" ZAD_TEST_SOURCE_DIR "/pinv_decode.py' '" + dir.file("pinv.bin") +
									"' > '" + dir.file("pinv.txt") + "'";
		if (zadtest::runCommand(command) != 0)
			return "undecoded";
		std::ifstream in(dir.file("pinv.txt"));
		std::stringstream text;
		text << in.rdbuf();
		return text.str();
	}

	const char* Text(int id) const { return m_strings->getString(id); }

	static inline datatest::FixtureSet* s_set = nullptr;
	static inline PyDataArrays* s_loader = nullptr;
	std::unique_ptr<StringManager> m_strings;
	rulestest::RecordingRules m_rules;
};
} // namespace menustest
