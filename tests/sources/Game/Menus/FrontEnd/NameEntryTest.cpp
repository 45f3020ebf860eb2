// The name entry on the real menu movie: keys typed through the game's event manager while the
// screen has the focus, the name mirrored into the movie's field, UTF-8 characters deleted
// whole, Enter pressing the name button, and the save slot left alone until a new game starts.
#include "MenuEnterName.h"
#include "ScreensTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace
{
using screens::World;

std::vector<char> fileBytes(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class NameEntryTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		world.reset(new World());
		if (!world->ok())
			GTEST_SKIP() << "no GL ES context or no menu movies";
		menu = MenuEnterName::GetInstance();
		ASSERT_TRUE(menu->IsValidMenu());
	}
	void TearDown() override
	{
		if (menu && world && world->ok())
			world->menus->PopMenu(menu);
		world.reset();
	}
	//! A key released (the screen acts on releases); character values pack UTF-8 bytes.
	void release(zad::u32 character, int key = 0)
	{
		world->shell.events.raise(EvKeyboard(static_cast<wchar_t>(character), key, false, false, false));
	}
	void press(zad::u32 character, int key = 0)
	{
		world->shell.events.raise(EvKeyboard(static_cast<wchar_t>(character), key, true, false, false));
	}
	std::string field() const
	{
		MenuFX* movie = menu->GetMovie();
		const char* text = movie->GetText(movie->Find("btn_character_name.text", menu->GetCurrentMenuContext()));
		return text ? text : "";
	}

	std::unique_ptr<World> world;
	MenuEnterName* menu = nullptr;
};
} // namespace

TEST_F(NameEntryTest, NineLettersKeepEight)
{
	world->menus->PushMenu(menu);
	for (char c : std::string("ABCDEFGHI"))
		release(static_cast<zad::u8>(c));
	EXPECT_EQ("ABCDEFGH", menu->GetEnteredName());
	EXPECT_EQ(8, menu->GetCharCount());
	EXPECT_EQ("ABCDEFGH", field());
}

TEST_F(NameEntryTest, DeletesRemoveWholeCharacters)
{
	world->menus->PushMenu(menu);
	// "é" is C3 A9 in UTF-8, packed with its first byte lowest.
	const zad::u32 eAcute = 0xC3u | (0xA9u << 8);
	struct Step
	{
		zad::u32 character;
		int key;
		const char* name;
		int count;
	} steps[] = {
		{'A', 0, "A", 1},
		{eAcute, 0, "A\xC3\xA9", 2},
		{0, MenuEnterName::k_keyDelete, "A", 1},
		{0xE2u | (0x82u << 8) | (0xACu << 16), 0, "A\xE2\x82\xAC", 2},
		{MenuEnterName::k_charBackspace, 0, "A", 1},
		{MenuEnterName::k_charBackspace, 0, "", 0},
		// Delete on an empty name changes nothing.
		{0, MenuEnterName::k_keyDelete, "", 0},
	};
	for (const Step& s : steps)
	{
		release(s.character, s.key);
		EXPECT_EQ(s.name, menu->GetEnteredName());
		EXPECT_EQ(s.count, menu->GetCharCount());
		EXPECT_EQ(static_cast<size_t>(s.count), menu->GetCharByteCounts().size());
		EXPECT_EQ(s.name, field());
	}
}

TEST_F(NameEntryTest, PressesAddNothingReleasesDo)
{
	world->menus->PushMenu(menu);
	press('Q');
	EXPECT_EQ("", menu->GetEnteredName());
	release('Q');
	EXPECT_EQ("Q", menu->GetEnteredName());
	// Each focus gain starts from an empty name.
	world->menus->PopMenu(menu);
	world->menus->PushMenu(menu);
	EXPECT_EQ("", menu->GetEnteredName());
	EXPECT_EQ("", field());
}

TEST_F(NameEntryTest, KeysReachTheScreenOnlyWhileItHasTheFocus)
{
	world->menus->PushMenu(menu);
	world->menus->PopMenu(menu);
	release('Z');
	EXPECT_EQ("", menu->GetEnteredName());
}

TEST_F(NameEntryTest, EnterPressesTheNameButton)
{
	// The movie's commands, as the name button's release handler sends them.
	struct Recorder : RenderFX::EventListener
	{
		void OnEvent(RenderFX::Event&) override {}
		void OnFSCommand(const char* command, const char* argument) override
		{
			commands.push_back(std::string(command ? command : "") + " " + (argument ? argument : ""));
		}
		std::vector<std::string> commands;
	} recorder;
	world->menus->PushMenu(menu);
	for (char c : std::string("ROSA"))
		release(static_cast<zad::u8>(c));
	MenuFX* movie = menu->GetMovie();
	RenderFX::EventListener* listener = movie->GetEventListener();
	movie->SetEventListener(&recorder);
	release(0, MenuEnterName::k_keyEnter);
	movie->SetEventListener(listener);
	ASSERT_FALSE(recorder.commands.empty());
	EXPECT_EQ("SetPlayerName ROSA", recorder.commands.front());
	EXPECT_EQ("StartGame ", recorder.commands.back());
	// Enter adds nothing to the name.
	EXPECT_EQ("ROSA", menu->GetEnteredName());
}

TEST_F(NameEntryTest, ShowingTheScreenKeepsTheSaveByteForByte)
{
	SavegameManager& saves = *world->savegames;
	saves.m_currentSlot = 2;
	ASSERT_TRUE(saves.loadSavegame(2u));
	saves.m_characterName = "Keeper";
	saves.m_levelName = "001_CATACOMBS_gvmerge.xml";
	ASSERT_TRUE(saves.saveSavegame());
	const std::string path = world->slotPath(2);
	const std::vector<char> before = fileBytes(path);
	ASSERT_FALSE(before.empty()) << path;

	world->menus->PushMenu(menu);
	release('X');
	world->frame();
	// Backing out.
	world->menus->PopMenu(menu);
	EXPECT_EQ(before, fileBytes(path));
	EXPECT_EQ(0u, screens::decodeSave(path).find("section "));

	// Only the start of the new game gives the slot up.
	EXPECT_EQ(2, MenuEnterName::EmptySlotForNewGame(&saves));
	EXPECT_EQ("empty\n", screens::decodeSave(path));
	EXPECT_EQ(-1, MenuEnterName::EmptySlotForNewGame(nullptr));
}
