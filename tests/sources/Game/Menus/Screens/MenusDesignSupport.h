#pragma once
// The game menu tests' world, built once per test process: the fixture writer's design data
// with the menus' texts, a small shop of item rows and the test hero's character rows
// (menus_design_data.py), and, on first request, the real menu manager with every start-up
// step run on the sample menu movies (tools/swfgen/menus) in the same data folder. Menu screens
// are singletons that bind their clips once, so one manager serves the whole process.
// Each test gets the English string pack in recording game rules, and may make a running level
// with a real player character (the CharacterTable row "KnightPlayerBase").
#include "Character.h"
#include "DataTestSupport.h"
#include "FakeShell.h"
#include "GameSWFUtils.h"
#include "Level.h"
#include "MenuBase.h"
#include "MenuManager.h"
#include "RulesTestSupport.h"
#include "StringManager.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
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
//! The test hero's CharacterTable row.
const zad::s32 k_heroRow = 2;

class MenusWorld
{
public:
	static MenusWorld& Get()
	{
		static MenusWorld world;
		return world;
	}

	bool DesignLoaded() const { return set.ok(); }
	//! The menu manager after every start-up step; null when it did not get there.
	MenuManager* Menus()
	{
		if (!m_menusBuilt)
		{
			m_menusBuilt = true;
			zadtest::runCommand("cp -r '" + std::string(ZAD_MENU_MOVIES) + "/menus' '" + set.dataDir() + "/'");
			MenuManager* menus = MenuManager::GetInstance();
			// The manager goes before the SWF layer's own statics, which it built after this
			// world.
			std::atexit([] { MenuManager::DestroyInstance(); });
			for (int step = 0; step < 60 && !menus->Init(); ++step)
			{
			}
		}
		MenuManager* menus = MenuManager::GetInstance();
		return menus->GetInitStep() == MenuManager::LAST_INIT_STEP ? menus : nullptr;
	}

	datatest::FixtureSet set;
	std::unique_ptr<PyDataArrays> loader;
	FakeShell shell;

private:
	MenusWorld()
	{
		loader = datatest::loadAll(set);
		shell.files = &set.files();
	}
	bool m_menusBuilt = false;
};

class MenusDesignTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_TRUE(MenusWorld::Get().DesignLoaded());
		m_strings.reset(new StringManager(&MenusWorld::Get().set.files()));
		m_strings->switchPack(0, false);
		m_rules.strings = m_strings.get();
	}
	void TearDown() override
	{
		m_level.reset();
		m_rules.strings = nullptr;
	}

	//! Adds a new entry of the row with the quantity and value; its index.
	static int AddItem(ItemInventory& inventory, int row, int qty, int value)
	{
		ItemInstance* item = new ItemInstance(row, static_cast<unsigned int>(qty));
		item->SetValue(value);
		return inventory._AddItemInstance(item, true, false);
	}

	//! The hero: a player character of the fixture's hero row, without class operations.
	static void MakeHero(Character& hero)
	{
		hero.SetKind(Character::k_kindPlayer);
		hero.LoadBaseProperties(k_heroRow);
		hero.RecalcProperties(false);
	}

	//! A running level whose player is the character (until the test ends).
	void RunLevelWith(Character* player)
	{
		m_level.reset(new Level("menus_test.xml", 0));
		m_level->SetPlayer(player);
	}

	//! The inventory's save section decoded by pinv_decode.py (Python struct): "gold <n>",
	//! then "<slot> <row> <qty> <value> <new> <powers>" per entry, then "end <bytes left>".
	static std::string DecodeSave(const ItemInventory& inventory)
	{
		zadtest::TempDir dir;
		const std::vector<zad::u8> bytes = inventory.SaveInventoryBytes();
		if (!zadtest::writeWholeFile(dir.file("pinv.bin"), std::vector<unsigned char>(bytes.begin(), bytes.end())))
			return "unwritten";
		const std::string command = "/usr/bin/python3 '" + std::string(ZAD_TEST_SOURCE_DIR) + "/pinv_decode.py' '" + dir.file("pinv.bin") +
									"' > '" + dir.file("pinv.txt") + "'";
		if (zadtest::runCommand(command) != 0)
			return "undecoded";
		std::ifstream in(dir.file("pinv.txt"));
		std::stringstream text;
		text << in.rdbuf();
		return text.str();
	}

	const char* Text(int id) const { return m_strings->getString(id); }

	std::unique_ptr<StringManager> m_strings;
	rulestest::RecordingRules m_rules;
	std::unique_ptr<Level> m_level;
};

//! A test over the menu manager and the sample movies; skipped when the menus did not load.
class MenusTest : public MenusDesignTest
{
protected:
	void SetUp() override
	{
		MenusDesignTest::SetUp();
		m_menus = MenusWorld::Get().Menus();
		ASSERT_NE(m_menus, nullptr);
	}

	//! The text of an edit text ("" for null).
	static std::string TextOf(MenuFX* movie, gameswf::character* clip)
	{
		const char* text = clip && movie ? movie->GetText(clip) : nullptr;
		return text ? text : "";
	}
	//! The current frame of a sprite (-1 for anything else).
	static int FrameOf(gameswf::character* clip)
	{
		return clip && clip->is(gameswf::character::SPRITE)
				   ? static_cast<gameswf::sprite_instance*>(clip)->get_current_frame()
				   : -1;
	}
	//! The frame of a sprite's label (-1 when absent).
	static int LabelFrame(gameswf::character* clip, const char* label)
	{
		return GameSWFUtils::GetFrameIDFromName(clip, label);
	}
	//! A `_root` member as text ("undefined" when absent).
	static std::string Root(MenuFX* movie, const char* member)
	{
		gameswf::as_value v;
		if (!movie || !movie->GetFlashRoot() || !movie->GetFlashRoot()->get_member(gameswf::tu_stringi(member), &v))
			return "undefined";
		return v.to_string();
	}
	//! Runs a command as the movie would send it to the menu, and the answer in "retval"
	//! ("" when the command left it unset).
	static std::string Command(MenuBase* menu, const char* command, const char* argument)
	{
		MenuFX* movie = menu->GetMovie();
		if (movie && movie->GetFlashRoot())
			movie->SetMember("_root", "retval", "");
		menu->MyFSCommand(command, argument);
		return Root(movie, "retval");
	}
	//! A click event on the clip, as the movie gives it to the menu.
	static RenderFX::Event Event(gameswf::character* clip, int type)
	{
		RenderFX::Event e;
		e.character = clip;
		e.name = clip ? clip->get_name().c_str() : "";
		e.type = type;
		return e;
	}

	MenuManager* m_menus = nullptr;
};
} // namespace menustest
