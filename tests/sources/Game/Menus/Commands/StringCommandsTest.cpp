// The text commands with the string packs of the design-data fixture set (tools/designdata):
// strings by id and by symbolic name into "retval" and into text fields, and templates
// filled with the values of _root.ParsedStringArgs.
#include "CommandTestSupport.h"

#include "LevelHarness.h"
#include "MenuManager.h"
#include "SavegameManager.h"
#include "StringManager.h"

#include <gtest/gtest.h>

using namespace menucommandtest;

namespace
{
// Sheet 2 ("MENU") of the English pack: index i reads "EN Menu i"; indices with i % 11 == 2
// end in ": ^d coins"; the symbolic name of index i is "MENU_STR_" and four digits.
int menuString(int index)
{
	return (2 << 12) | index;
}

class StringCommands : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_TRUE(data.ok());
		strings.reset(new StringManager(data.files()));
		strings->switchPack(0, false);
		save.reset(new SavegameManager(data.files()));
		shell.files = data.files();
		shell.strings = strings.get();
		shell.save = save.get();
		zadtest::runCommand("mkdir -p '" + data.folder() + "/data/menus' && cp '" + fixture("commands.swf") + "' '" +
							data.folder() + "/data/menus/'");
		movie = MenuManager::GetInstance()->LoadSWFFile("menus/commands.swf", 0);
		ASSERT_NE(nullptr, movie);
		MenuManager::GetInstance()->RegisterMenu(&menu);
		ASSERT_TRUE(menu.IsValidMenu());
	}
	void TearDown() override { MenuManager::DestroyInstance(); }

	int send(const char* command, const char* argument)
	{
		movie->SetMember("_root", "retval", "unset");
		return menu.MyFSCommand(command, argument);
	}
	std::string retval()
	{
		gameswf::as_value value;
		movie->GetFlashRoot()->get_member(gameswf::tu_stringi("retval"), &value);
		return value.to_string();
	}
	void setParsedArgs(const std::vector<gameswf::as_value>& values)
	{
		gameswf::as_array* array = new gameswf::as_array();
		for (const gameswf::as_value& v : values)
			array->push(v);
		movie->GetFlashRoot()->set_member(gameswf::tu_stringi("ParsedStringArgs"), gameswf::as_value(array));
	}

	levelharness::DesignData data;
	CommandShell shell;
	std::unique_ptr<StringManager> strings;
	std::unique_ptr<SavegameManager> save;
	RecordingMenu menu{"menu_Commands"};
	MenuFX* movie = nullptr;
};
} // namespace

TEST_F(StringCommands, StringsByIdAndSymbolReachRetval)
{
	struct Case
	{
		const char* command;
		std::string argument;
		int answer;
		std::string retval;
	};
	const Case cases[] = {
		{"GetString", std::to_string(menuString(5)), 1, "EN Menu 5"},
		{"GetString", "abc", 1, "unset"},
		{"GetString2", "MENU_STR_0006", 1, "EN Menu 6"},
		{"GetString2", "menu_str_0006", 1, "EN Menu 6"},
		{"GetString2", "MENU_STR_9999", 1, "unset"},
		{"GetString2", "", 1, "unset"},
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(c.answer, send(c.command, c.argument.c_str())) << c.command << " " << c.argument;
		EXPECT_EQ(c.retval, retval()) << c.command << " " << c.argument;
	}
	EXPECT_EQ(0, send("GetString", nullptr));
	EXPECT_EQ(0, send("GetString2", nullptr));
	EXPECT_EQ(0, send("GetParsedString2", nullptr));
}

TEST_F(StringCommands, SetTextFillsTheFieldAtThePath)
{
	const std::string byId = "menu_Commands.title|" + std::to_string(menuString(5));
	EXPECT_EQ(1, send("SetText", byId.c_str()));
	EXPECT_STREQ("EN Menu 5", movie->GetText("menu_Commands.title"));
	EXPECT_EQ(1, send("SetText2", "title|MENU_STR_0006"));
	EXPECT_STREQ("EN Menu 6", movie->GetText("menu_Commands.title"));
	// No such symbol, no such clip, no bar, an overlong part: the field keeps its text.
	for (const char* bad : {"title|NO_SUCH_SYMBOL", "no_such_clip|MENU_STR_0007", "title",
							"title|MENU_STR_0007_____________________________________________________________"})
	{
		EXPECT_EQ(0, send("SetText2", bad)) << bad;
		EXPECT_STREQ("EN Menu 6", movie->GetText("menu_Commands.title")) << bad;
	}
}

TEST_F(StringCommands, ParsedStringsTakeTheMoviesValues)
{
	// "EN Menu 2: ^d coins"
	setParsedArgs({gameswf::as_value(7)});
	EXPECT_EQ(1, send("GetParsedString2", "MENU_STR_0002"));
	EXPECT_EQ("EN Menu 2: 7 coins", retval());
	// A text that reads as a number, and no array at all.
	setParsedArgs({gameswf::as_value("12")});
	EXPECT_EQ(1, send("GetParsedString2", "MENU_STR_0002"));
	EXPECT_EQ("EN Menu 2: 12 coins", retval());
	movie->GetFlashRoot()->set_member(gameswf::tu_stringi("ParsedStringArgs"), gameswf::as_value(5));
	EXPECT_EQ(1, send("GetParsedString2", "MENU_STR_0002"));
	EXPECT_EQ("EN Menu 2:  coins", retval());
	// A huge array: only the entries the template can use are read.
	std::vector<gameswf::as_value> many(200000, gameswf::as_value(3));
	setParsedArgs(many);
	EXPECT_EQ(1, send("GetParsedString2", "MENU_STR_0002"));
	EXPECT_EQ("EN Menu 2: 3 coins", retval());
	// No template: the empty text.
	EXPECT_EQ(1, send("GetParsedString2", "NO_SUCH_SYMBOL"));
	EXPECT_EQ("", retval());
}

TEST_F(StringCommands, PlayerClassNamesComeFromTheSlot)
{
	struct Case
	{
		int classRow;
		int stringId;
	};
	// Rows 83, 117 and 94 name the warrior, rogue and mage (strings 8208 to 8210); no class
	// row gives the empty text, another row writes nothing.
	const Case cases[] = {{83, 8208}, {117, 8209}, {94, 8210}};
	for (const Case& c : cases)
	{
		save->m_characterClass = c.classRow;
		EXPECT_EQ(1, send("GetPlayerClass", nullptr)) << c.classRow;
		ASSERT_NE(nullptr, strings->getString(c.stringId));
		EXPECT_EQ(strings->getString(c.stringId), retval()) << c.classRow;
	}
	save->m_characterClass = -1;
	EXPECT_EQ(1, send("GetPlayerClass", nullptr));
	EXPECT_EQ("", retval());
	save->m_characterClass = 5;
	EXPECT_EQ(1, send("GetPlayerClass", "ignored"));
	EXPECT_EQ("unset", retval());
}
