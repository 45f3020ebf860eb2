// The debug counters overlay on the sample's "menu_counters": hidden at start, shown and
// listening on demand, the counter coloured by the frame's cost from the driver's counters,
// texts fixed by callers, and nothing at all without its clip.
#include "CNullDriver.h"
#include "MenuDebugDisplay.h"
#include "MenuManager.h"
#include "OverlayDragTestSupport.h"
#include "gameswf_edit_text.h"

using namespace overlaytest;
using namespace zad;

namespace
{
//! A driver whose frame counters the test sets.
class CountersDriver : public video::CNullDriver
{
public:
	// The null driver is built with a 320 by 480 screen. Each getter returns the field the test
	// sets, so the overlay reads exactly the counters a row supplies.
	CountersDriver() : video::CNullDriver(nullptr, core::dimension2d<s32>(320, 480)) {}
	s32 getFPS() const override { return Fps; }
	// Only mode 0 reports primitives; every other mode reports none.
	u32 getPrimitiveCountDrawn(u32 mode) const override { return mode == 0 ? Primitives : 0; }
	u32 getDrawCallCount() const override { return DrawCalls; }

	s32 Fps = 0;
	u32 Primitives = 0;
	u32 DrawCalls = 0;
};

class DebugDisplayTest : public SampleMenusTest
{
protected:
	void SetUp() override
	{
		SampleMenusTest::SetUp();
		// The shell is given this driver, so the overlay reads its counters from it.
		Shell.Driver = Driver;
		Debug = MenuDebugDisplay::GetInstance();
	}
	void TearDown() override
	{
		// Fixed texts and display are cleared on the shared singleton so its state does not carry
		// into the next test.
		Debug->SetDisplayedText(nullptr, 0);
		Debug->SetDisplayedFPSText(nullptr, 0);
		Debug->SetFPSDisplayed(false);
		// The shell lets go of the driver before it is dropped, and the drop comes after the base
		// teardown so the driver is still set while that runs.
		Shell.Driver = nullptr;
		SampleMenusTest::TearDown();
		Driver->drop();
	}
	std::string text(gameswf::character* clip)
	{
		return clip && clip->is(gameswf::character::EDIT_TEXT)
				   ? static_cast<gameswf::edit_text_character*>(clip)->get_text()
				   : std::string("<none>");
	}
	//! The colour added to the clip as 0xRRGGBB, and whether its own colour is cleared.
	static u32 addedColor(gameswf::character* clip)
	{
		// Row 0 is red and row 3 is alpha; column 0 multiplies and column 1 adds. The colour is
		// rebuilt from the red, green and blue add values, each from 0 to 255. For example, adds
		// of 255, 153 and 0 give 0xff9900.
		const gameswf::cxform& cx = clip->get_cxform();
		EXPECT_EQ(0.0f, cx.m_[0][0]);
		EXPECT_EQ(1.0f, cx.m_[3][0]);
		return static_cast<u32>(cx.m_[0][1]) << 16 | static_cast<u32>(cx.m_[1][1]) << 8 |
			   static_cast<u32>(cx.m_[2][1]);
	}

	CountersDriver* Driver = new CountersDriver();
	MenuDebugDisplay* Debug = nullptr;
};
} // namespace

TEST_F(DebugDisplayTest, StartsHiddenAndNotListening)
{
	MenuManager* menus = MenuManager::GetInstance();
	ASSERT_TRUE(Debug->IsValidMenu());
	EXPECT_EQ(Debug, menus->GetMenuByName("menu_counters"));
	EXPECT_FALSE(Debug->IsShown());
	EXPECT_FALSE(Debug->IsVisible());
	EXPECT_FALSE(Debug->GetCurrentMenuContext()->get_visible());
	EXPECT_FALSE(menus->IsListening(Debug));
	ASSERT_NE(nullptr, Debug->GetCountersClip());
	ASSERT_NE(nullptr, Debug->GetObjectNameClip());
	EXPECT_EQ("counters", Debug->GetCountersClip()->get_name());
	EXPECT_EQ("object_name", Debug->GetObjectNameClip()->get_name());

	Debug->SetFPSDisplayed(true);
	EXPECT_TRUE(Debug->IsShown());
	EXPECT_TRUE(Debug->GetCurrentMenuContext()->get_visible());
	EXPECT_TRUE(menus->IsListening(Debug));
	Debug->SetFPSDisplayed(false);
	EXPECT_FALSE(Debug->IsShown());
	EXPECT_FALSE(Debug->GetCurrentMenuContext()->get_visible());
	EXPECT_FALSE(menus->IsListening(Debug));
}

TEST_F(DebugDisplayTest, TheCounterIsColouredByTheFramesCost)
{
	const struct
	{
		u32 drawCalls, primitives;
		s32 fps;
		u32 color;
	} rows[] = {{90, 2000, 25, 0xffffff}, // cost 20000
				{90, 2001, 24, 0x00ff00}, // 20001
				{0, 0, 60, 0xffffff},
				{100, 5000, 20, 0x00ff00}, // 25000
				{100, 5001, 19, 0x0000ff},
				{150, 0, 18, 0x0000ff}, // 30000
				{150, 1, 17, 0xff9900},
				{250, 0, 12, 0xff9900}, // 50000
				{250, 1, 11, 0xff0000},
				// Counted in 64 bits: no wrap back to white.
				{0xffffffffu, 0xffffffffu, -1, 0xff0000}};
	Debug->SetFPSDisplayed(true);
	gameswf::character* counters = Debug->GetCountersClip();
	ASSERT_NE(nullptr, counters);
	for (const auto& r : rows)
	{
		Driver->DrawCalls = r.drawCalls;
		Driver->Primitives = r.primitives;
		Driver->Fps = r.fps;
		Debug->Update();
		// The counter shows the fps in decimal, so an fps of -1 reads "-1".
		EXPECT_EQ(std::to_string(r.fps), text(counters)) << r.drawCalls << " " << r.primitives;
		EXPECT_EQ(r.color, addedColor(counters)) << r.drawCalls << " " << r.primitives;
		EXPECT_EQ(r.color, MenuDebugDisplay::GetCostColor(MenuDebugDisplay::GetFrameCost(r.drawCalls, r.primitives)));
	}
	EXPECT_EQ(20000u, MenuDebugDisplay::GetFrameCost(90, 2000));
	// A cost that would go past 32 bits stays at 0xffffffff instead of wrapping.
	EXPECT_EQ(0xffffffffu, MenuDebugDisplay::GetFrameCost(0xffffffffu, 0));
	// Hidden, the counter is emptied.
	Debug->SetFPSDisplayed(false);
	Debug->Update();
	EXPECT_EQ("", text(counters));
}

TEST_F(DebugDisplayTest, AFixedCounterTextIsKeptUntilCleared)
{
	Debug->SetFPSDisplayed(true);
	gameswf::character* counters = Debug->GetCountersClip();
	Driver->Fps = 30;
	// A fixed text and colour take the place of what Update would write, and the clip is shown at
	// once.
	Debug->SetDisplayedFPSText("paused", 0x123456);
	EXPECT_TRUE(counters->get_visible());
	Debug->Update();
	EXPECT_EQ("paused", text(counters));
	EXPECT_EQ(0x123456u, addedColor(counters));
	// Cleared: the clip is hidden and Update writes the counter again.
	Debug->SetDisplayedFPSText(nullptr, 0);
	EXPECT_FALSE(counters->get_visible());
	Debug->Update();
	EXPECT_EQ("30", text(counters));
	EXPECT_EQ(0xffffffu, addedColor(counters));
}

TEST_F(DebugDisplayTest, TheObjectTextShowsOnlyWhileSet)
{
	Debug->SetFPSDisplayed(true);
	gameswf::character* name = Debug->GetObjectNameClip();
	Debug->SetDisplayedText("grunt_03", 0x00ff00);
	EXPECT_TRUE(name->get_visible());
	Debug->Update();
	EXPECT_TRUE(name->get_visible());
	EXPECT_EQ("grunt_03", text(name));
	EXPECT_EQ(0x00ff00u, addedColor(name));
	Debug->SetDisplayedText(nullptr, 0);
	EXPECT_FALSE(name->get_visible());
	// Making the clip visible by hand does not last: with no text set, Update hides it again.
	name->set_visible(true);
	Debug->Update();
	EXPECT_FALSE(name->get_visible());
}

TEST_F(DebugDisplayTest, TouchesAreIgnored)
{
	Debug->SetFPSDisplayed(true);
	RenderFX::Event event;
	event.character = Debug->GetCountersClip();
	event.type = RenderFX::EVENT_PRESS;
	Debug->OnEvent(event);
	EXPECT_FALSE(event.handled);
	EXPECT_TRUE(Debug->IsShown());
}

TEST(DebugDisplayWithoutClip, NothingHappensWithoutTheCountersClip)
{
	// A manager whose movies are not loaded: the overlay has no clip and stays unbound.
	TestShell shell;
	MenuDebugDisplay* debug = MenuDebugDisplay::GetInstance();
	MenuManager::GetInstance();
	EXPECT_FALSE(debug->IsValidMenu());
	debug->SetFPSDisplayed(true);
	EXPECT_FALSE(debug->IsShown());
	EXPECT_FALSE(MenuManager::GetInstance()->IsListening(debug));
	// These calls are made on an overlay with no clip, and both clip getters still return null
	// afterwards.
	debug->Update();
	debug->SetDisplayedText("x", 0);
	debug->SetDisplayedFPSText("y", 0);
	EXPECT_EQ(nullptr, debug->GetCountersClip());
	EXPECT_EQ(nullptr, debug->GetObjectNameClip());
	debug->SetDisplayedText(nullptr, 0);
	debug->SetDisplayedFPSText(nullptr, 0);
	// The manager singleton is destroyed so later tests build a fresh one.
	MenuManager::DestroyInstance();
}
