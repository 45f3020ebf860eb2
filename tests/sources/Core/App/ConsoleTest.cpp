/*
 * Drives a Console with keyboard events sent straight to its onEvent, inside an application that
 * SetUp initialises and TearDown quits. FakeList records what the console writes to its list, so
 * tests can check items, colours, clears and releases. The tests also read and set the console's
 * own fields, such as page, selection, node list and list pointer, to reach and inspect each
 * state.
 */
#include "AppTestSupport.h"
#include "CEmptySceneNode.h"
#include "Console.h"
#include "EventManager.h"
#include "MenuBase.h"
#include "MenuManager.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
// Records each call instead of drawing; addItem answers the new item's index, so the first item is
// 0.
class FakeList : public IConsoleList
{
public:
	void clear() override
	{
		items.clear();
		colors.clear();
		++clears;
	}
	int addItem(const wchar_t* text) override
	{
		items.push_back(text);
		return static_cast<int>(items.size()) - 1;
	}
	// Each call is kept as {item, r, g, b, a}, the layout the menu test compares; the second
	// argument is ignored.
	void setItemColor(int item, int, const unsigned char rgba[4]) override
	{
		colors.push_back({item, rgba[0], rgba[1], rgba[2], rgba[3]});
	}
	void setSelected(int item) override { selected = item; }
	void release() override { ++releases; }

	std::vector<std::wstring> items;
	std::vector<std::vector<int>> colors;
	// Starts at -2, a value no addItem index can take.
	int selected = -2;
	int clears = 0;
	int releases = 0;
};

class ConsoleTest : public ::testing::Test
{
protected:
	void SetUp() override { Application::s_inst.Init(nullptr); }
	void TearDown() override { Application::s_inst.Quit(); }

	// The other event flags stay false; pressed=false sends a release, and the result is whether
	// the console consumed the key.
	bool press(Console& console, int key, bool pressed = true)
	{
		const EvKeyboard event(0, key, pressed, false, false);
		return console.onEvent(&event, nullptr);
	}
};
} // namespace

TEST_F(ConsoleTest, KeysAreConsumedAsTheTableSays)
{
	Console console;
	struct Case
	{
		int key;
		bool pressed;
		bool consumed;
	} cases[] = {{0x35, true, false}, {0x50, true, true}, {0x46, true, true}, {0x83, true, true},
				 {0x85, true, true},  {0x86, true, true}, {0x8B, true, true}, {0x90, true, true},
				 {0x41, true, false}, {0x50, false, false}};
	// All cases run on one console in order, so a key may change the state later keys see; the key
	// is printed in hex on failure.
	for (const Case& c : cases)
		EXPECT_EQ(c.consumed, press(console, c.key, c.pressed)) << std::hex << c.key;
	// Without a level there is no camera to fly from.
	EXPECT_EQ(nullptr, console.m_freeCamera);
	// Once toggled, the console also consumes 0x35, which it passed on before.
	console.toggle();
	EXPECT_TRUE(press(console, 0x35));
}

TEST_F(ConsoleTest, PageAndSelectionStayInTheirBounds)
{
	Console console;
	press(console, 0x89);
	EXPECT_EQ(0, console.m_page);
	// Fifteen presses leave the page at 10, its upper bound; 0x89 then steps back to 9 and resets
	// the selection to 0.
	for (int i = 0; i < 15; ++i)
		press(console, 0x8A);
	EXPECT_EQ(10, console.m_page);
	press(console, 0x87);
	EXPECT_EQ(0, console.m_selection);
	for (int i = 0; i < 100; ++i)
		press(console, 0x88);
	EXPECT_EQ(100, console.m_selection);
	press(console, 0x89);
	EXPECT_EQ(9, console.m_page);
	EXPECT_EQ(0, console.m_selection);
}

TEST_F(ConsoleTest, NodeKeysStepThroughTheListBothWays)
{
	Console console;
	EXPECT_TRUE(press(console, 0x85));
	EXPECT_EQ(nullptr, console.m_currentNode);
	zad::scene::CEmptySceneNode a(1), b(2), c(3);
	a.setName("a");
	b.setName("b");
	c.setName("c");
	// With no current node, 0x85 starts at the last node and then wraps to the first, hiding the
	// node it leaves; 0x86 steps back.
	console.m_toggledNodes = {&a, &b, &c};
	press(console, 0x85);
	EXPECT_EQ(&c, console.m_currentNode);
	press(console, 0x85);
	EXPECT_EQ(&a, console.m_currentNode);
	EXPECT_FALSE(c.isVisible());
	press(console, 0x86);
	EXPECT_EQ(&c, console.m_currentNode);
	EXPECT_FALSE(a.isVisible());
	EXPECT_EQ(0u, console.m_nodeInfo.find("Node Info : "));
	// 0x84 shows every toggled node again, empties the list and forgets the current node.
	press(console, 0x84);
	EXPECT_TRUE(a.isVisible());
	EXPECT_TRUE(c.isVisible());
	EXPECT_TRUE(console.m_toggledNodes.empty());
	EXPECT_EQ(nullptr, console.m_currentNode);
}

TEST_F(ConsoleTest, MenuPageListsEveryMenuWithItsVisibility)
{
	SampleMenus sample;
	ASSERT_TRUE(sample.loaded());
	MenuManager* menus = MenuManager::GetInstance();
	menus->Reset();
	menus->GetMenuByID(1)->Show();
	Console console;
	FakeList list;
	console.toggle();
	console.m_list = &list;
	// From page 7, one 0x8A press lists each menu and then "Hide all". A shown menu is green at
	// full alpha, and a hidden one is red with alpha 15.
	console.m_page = 7;
	press(console, 0x8A);
	ASSERT_EQ(static_cast<size_t>(menus->GetNumMenus()) + 1, list.items.size());
	EXPECT_EQ(L"Hide all", list.items.back());
	for (int i = 0; i < menus->GetNumMenus(); ++i)
	{
		const std::string name = menus->GetMenuName(i);
		EXPECT_EQ(std::wstring(name.begin(), name.end()), list.items[static_cast<size_t>(i)]);
		const std::vector<int> shown{i, 0, 255, 0, 255}, hidden{i, 255, 0, 0, 15};
		EXPECT_EQ(i == 1 ? shown : hidden, list.colors[static_cast<size_t>(i)]);
	}
	// Toggling off releases the list once and drops the pointer.
	console.toggle();
	EXPECT_EQ(nullptr, console.m_list);
	EXPECT_EQ(1, list.releases);
	menus->Reset();
}

TEST_F(ConsoleTest, ListTextsAreCutToTheBuffer)
{
	Console console;
	// Without a list the call answers -1. With a list, 5000 characters are cut to k_bufferSize -
	// 1.
	EXPECT_EQ(-1, console._addToList("no list"));
	FakeList list;
	console.m_list = &list;
	const std::string longText(5000, 'q');
	console._addToList(longText.c_str());
	ASSERT_EQ(1u, list.items.size());
	EXPECT_EQ(static_cast<size_t>(Console::k_bufferSize - 1), list.items[0].size());
	// Cleared so that the console does not keep the address of the local list after it is
	// destroyed.
	console.m_list = nullptr;
}

TEST_F(ConsoleTest, DestroyedConsoleNoLongerReceivesKeys)
{
	Console* console = new Console();
	delete console;
	// The manager must not call the deleted console (the address sanitizer would stop here).
	Application::s_inst.m_eventManager->raise(EvKeyboard(0, 0x50, true, false, false));
	Console second;
	EXPECT_FALSE(Application::s_inst.m_eventManager->attach(EV_KEYBOARD, &second, 0));
}
