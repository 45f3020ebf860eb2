// The menu-state stack on a real movie: the order of the state calls, the animations played,
// the states' status, where events and commands go, and what is drawn after a push and a pop.
#include "IImage.h"
#include "MenuFXTestSupport.h"

#include <cstring>

using namespace menufxtest;

namespace
{
// Each log is compared as a whole vector, so both the order and the count of calls are checked.
typedef std::vector<std::string> Log;

// Loads menus.swf once per test and registers menu_A, menu_B and menu_C, all of which write to the
// one shared Calls log.
class MenuFXTest : public MenuTest
{
protected:
	void SetUp() override
	{
		MenuTest::SetUp();
		// The base skips the test when no GL context exists; returning here avoids loading a movie
		// with no driver.
		if (IsSkipped())
			return;
		ASSERT_TRUE(load(Fx, "menus.swf"));
		// Each registration calls the state's Create, which lands in Calls.
		for (RecordingState* s : {&A, &B, &C})
			ASSERT_TRUE(Fx.RegisterState(s));
		// The root's first frame sends "Loaded" while no menu is shown.
		Fx.Update(40);
		// Clears the Create entries and anything the first update logged, so each test sees only
		// its own calls.
		Calls.clear();
	}
	void TearDown() override
	{
		// The movie is unloaded before the base finalizes RenderFX and drops the driver.
		Fx.Unload();
		MenuTest::TearDown();
	}
	gameswf::sprite_instance* clip(MenuFX::State& s)
	{
		// Assumes each registered state's character is a sprite.
		return static_cast<gameswf::sprite_instance*>(s.m_character.get_ptr());
	}
	// Tests compare this with get_current_frame to tell which labelled animation a clip is on.
	int frameOf(MenuFX::State& s, const char* label) { return clip(s)->get_timeline()->get_labeled_frame(label); }

	Log Calls;
	RecordingState A{"menu_A", &Calls};
	RecordingState B{"menu_B", &Calls};
	RecordingState C{"menu_C", &Calls};
	// By reverse declaration order, Fx is destroyed before A, B, C and Calls.
	MenuFX Fx;
};
} // namespace

TEST_F(MenuFXTest, RegisteringHidesTheClipAndCreatesTheState)
{
	// Uses its own MenuFX so the Create call can be observed; the fixture's SetUp has already
	// cleared its own.
	MenuFX fx;
	ASSERT_TRUE(load(fx, "menus.swf"));
	Log calls;
	RecordingState s("menu_A", &calls);
	EXPECT_TRUE(fx.RegisterState(&s));
	EXPECT_EQ(Log{"menu_A.Create"}, calls);
	EXPECT_FALSE(s.m_character->get_visible());
	EXPECT_EQ(&fx, s.m_owner);
	EXPECT_EQ(MenuFX::STATUS_NEVER_SHOWN, s.m_status);
	// A name with no clip in the movie is refused and cannot be looked up afterwards.
	RecordingState missing("menu_Missing", &calls);
	EXPECT_FALSE(fx.RegisterState(&missing));
	EXPECT_EQ(nullptr, fx.GetState("menu_Missing"));
	EXPECT_EQ(&s, fx.GetState("menu_A"));
}

TEST_F(MenuFXTest, PushCoversTheTopAndPopReturnsToIt)
{
	ASSERT_TRUE(Fx.PushMenu("menu_A"));
	Fx.Update(40);
	// Focus is set before the push, so A has a focused button to save when it is covered.
	Fx.SetFocus("btn_a", 0);
	Calls.clear();
	ASSERT_TRUE(Fx.PushMenu("menu_B"));
	EXPECT_EQ((Log{"menu_A.LostFocus", "menu_B.Show", "menu_B.GotFocus"}), Calls);
	EXPECT_EQ(MenuFX::STATUS_COVERED, A.m_status);
	EXPECT_EQ(frameOf(A, "focus_out"), clip(A)->get_current_frame());
	EXPECT_EQ(Fx.Find("btn_a"), A.m_savedFocus.get_ptr());
	EXPECT_EQ(MenuFX::STATUS_SHOWN, B.m_status);
	EXPECT_TRUE(clip(B)->get_visible());
	EXPECT_EQ(frameOf(B, "show"), clip(B)->get_current_frame());
	EXPECT_EQ(clip(B), Fx.GetContext());
	EXPECT_EQ(&B, Fx.GetCurrentState());
	Fx.Update(40);

	Calls.clear();
	ASSERT_TRUE(Fx.PopMenu());
	// The pop reverses the push: the top loses focus and hides before the state below regains
	// focus, and A returns as TOP_AGAIN rather than SHOWN.
	EXPECT_EQ((Log{"menu_B.LostFocus", "menu_B.Hide", "menu_A.GotFocus"}), Calls);
	EXPECT_EQ(MenuFX::STATUS_TOP_AGAIN, A.m_status);
	EXPECT_EQ(MenuFX::STATUS_HIDING, B.m_status);
	EXPECT_EQ(frameOf(A, "focus_in"), clip(A)->get_current_frame());
	EXPECT_EQ(frameOf(B, "hide"), clip(B)->get_current_frame());
	// B goes only once its "hide" has stopped.
	EXPECT_TRUE(clip(B)->get_visible());
	Fx.Update(40);
	EXPECT_FALSE(clip(B)->get_visible());
	// B stays HIDING even after its clip is hidden.
	EXPECT_EQ(MenuFX::STATUS_HIDING, B.m_status);
	EXPECT_EQ(clip(A), Fx.GetContext());
}

TEST_F(MenuFXTest, MenusWithoutFocusLabelsHideAndShowInstead)
{
	ASSERT_TRUE(Fx.PushMenu("menu_C"));
	Fx.Update(40);
	ASSERT_TRUE(Fx.PushMenu("menu_A"));
	// With no focus labels, C is hidden with its "hide" animation instead of being COVERED, and on
	// pop it plays "show" again.
	EXPECT_EQ(MenuFX::STATUS_HIDING, C.m_status);
	EXPECT_EQ(frameOf(C, "hide"), clip(C)->get_current_frame());
	Fx.Update(40);
	ASSERT_TRUE(Fx.PopMenu());
	EXPECT_EQ(frameOf(C, "show"), clip(C)->get_current_frame());
	EXPECT_TRUE(clip(C)->get_visible());
	EXPECT_EQ(MenuFX::STATUS_TOP_AGAIN, C.m_status);
}

TEST_F(MenuFXTest, SwitchReplacesTheTop)
{
	ASSERT_TRUE(Fx.PushMenu("menu_A"));
	Calls.clear();
	ASSERT_TRUE(Fx.SwitchMenu("menu_B"));
	// The old top loses focus and hides before the new state shows, and the stack keeps a single
	// entry.
	EXPECT_EQ((Log{"menu_A.LostFocus", "menu_A.Hide", "menu_B.Show", "menu_B.GotFocus"}), Calls);
	EXPECT_EQ(1u, Fx.GetStackSize());
	EXPECT_FALSE(Fx.IsStateInStack(&A));
	EXPECT_EQ(MenuFX::STATUS_HIDING, A.m_status);
}

TEST_F(MenuFXTest, AStateShownAgainFromLowerInTheStackMovesToTheTopOnce)
{
	ASSERT_TRUE(Fx.PushMenu("menu_A"));
	ASSERT_TRUE(Fx.PushMenu("menu_B"));
	Calls.clear();
	// B switches back to A, which lies under it: A is shown again, and held once.
	ASSERT_TRUE(Fx.SwitchMenu("menu_A"));
	// The stack held [A, B]; switching to A leaves only A, not a second copy.
	EXPECT_EQ((Log{"menu_B.LostFocus", "menu_B.Hide", "menu_A.Show", "menu_A.GotFocus"}), Calls);
	EXPECT_EQ(1u, Fx.GetStackSize());
	EXPECT_EQ(&A, Fx.GetCurrentState());
	// Pushed again on top of itself: still one entry.
	ASSERT_TRUE(Fx.PushMenu("menu_A"));
	EXPECT_EQ(1u, Fx.GetStackSize());
	ASSERT_TRUE(Fx.PopMenu());
	EXPECT_EQ(0u, Fx.GetStackSize());
	// A pop on an empty stack is refused.
	EXPECT_FALSE(Fx.PopMenu());
}

TEST_F(MenuFXTest, UnknownNamesAndEmptyStacksAreRefused)
{
	EXPECT_FALSE(Fx.PushMenu("menu_Nothing"));
	EXPECT_FALSE(Fx.SwitchMenu("menu_A"));
	EXPECT_FALSE(Fx.PopMenu());
	EXPECT_FALSE(Fx.SwitchMenu(nullptr));
	EXPECT_EQ(0u, Fx.GetStackSize());
	// None of the refused calls reached a state or changed the stack.
	EXPECT_TRUE(Calls.empty());
	ASSERT_TRUE(Fx.PushMenu("menu_A"));
	EXPECT_FALSE(Fx.SwitchMenu("menu_Nothing"));
	EXPECT_EQ(&A, Fx.GetCurrentState());
}

TEST_F(MenuFXTest, PopAllHidesFromTheTopDownWithoutAnimation)
{
	for (const char* name : {"menu_A", "menu_B", "menu_C"})
		ASSERT_TRUE(Fx.PushMenu(name));
	Fx.Update(40);
	const int frameA = clip(A)->get_current_frame();
	Calls.clear();
	Fx.PopAll();
	// States are hidden from the top down, with Hide called and no animation played; A's frame is
	// the same before and after.
	EXPECT_EQ((Log{"menu_C.Hide", "menu_B.Hide", "menu_A.Hide"}), Calls);
	EXPECT_EQ(frameA, clip(A)->get_current_frame());
	EXPECT_EQ(0u, Fx.GetStackSize());
	// With the stack empty, the context falls back to the movie root.
	EXPECT_EQ(Fx.GetFlashRoot(), Fx.GetContext());
}

TEST_F(MenuFXTest, EventsGoToTheStateHoldingTheClipAndCommandsToTheTop)
{
	RenderFX::Event event;
	// With no state pushed, a default event is still accepted and a command reaches no state.
	EXPECT_TRUE(Fx.CanHandleEvent(event));
	Fx.OnFSCommand("Nobody", "listens");
	EXPECT_TRUE(Calls.empty());

	ASSERT_TRUE(Fx.PushMenu("menu_B"));
	ASSERT_TRUE(Fx.PushMenu("menu_A"));
	EXPECT_EQ(&B, Fx.GetStateHandler(Fx.Find("menu_B.btn_b")));
	EXPECT_EQ(&A, Fx.GetStateHandler(Fx.Find("btn_a")));
	// A null character maps to the top state.
	EXPECT_EQ(&A, Fx.GetStateHandler(nullptr));
	Calls.clear();
	// btn_b's script sends "Released": the covered menu_B does not hear it, the top does.
	Fx.InvokeASCallback("menu_B.btn_b", "onRelease");
	Fx.SetFocus("menu_B.btn_b", 0);
	// The command from btn_b, which sits inside menu_B, goes to the top state A, while the focus
	// event on btn_b goes to B, the state whose clip holds it.
	EXPECT_EQ((Log{"menu_A.OnFSCommand Released(btn_b)", "menu_B.OnEvent focus_in:btn_b"}), Calls);
}

TEST_F(MenuFXTest, HiddenMenuWaitsForTheClickAnimation)
{
	ASSERT_TRUE(Fx.PushMenu("menu_A"));
	ASSERT_TRUE(Fx.PushMenu("menu_B"));
	Fx.Update(40);
	// A press and a release on the same spot of controller 0 start the click animation recorded in
	// m_clicking.
	touch(Fx, 210, 110, true);
	touch(Fx, 210, 110, false);
	ASSERT_NE(nullptr, Fx.GetController(0).m_clicking.get_ptr());
	ASSERT_TRUE(Fx.PopMenu());
	Fx.Update(10); // neither animation has stopped
	EXPECT_TRUE(clip(B)->get_visible());
	// Both stop in the same frame: the click is sent first, then the menu may go.
	Fx.Update(40);
	// The click ends during this update, but B is still drawn; its clip is hidden only on the
	// following update.
	EXPECT_EQ(nullptr, Fx.GetController(0).m_clicking.get_ptr());
	Fx.Update(40);
	EXPECT_FALSE(clip(B)->get_visible());
}

TEST_F(MenuFXTest, PushedMenuIsDrawnAndPoppedMenuDisappears)
{
	// The 480-pixel-wide movie shows 320 pixels wide on the portrait screen: btn_a (movie 20
	// to 120 across, 20 to 60 down) covers screen (40, 40).
	ASSERT_TRUE(Fx.PushMenu("menu_A"));
	Fx.Update(40);
	drawFrame(Fx);
	const Rgb shown = readPixel(40, 40);
	EXPECT_TRUE(near(shown, {255, 0, 0})) << shown.R << "," << shown.G << "," << shown.B;
	ASSERT_TRUE(Fx.PopMenu());
	Fx.Update(40);
	// Two updates after the pop: B hid after one update in the push/pop test, and the second
	// leaves room for that.
	Fx.Update(40);
	drawFrame(Fx);
	const Rgb gone = readPixel(40, 40);
	EXPECT_TRUE(near(gone, {0, 0, 0})) << gone.R << "," << gone.G << "," << gone.B;
}

TEST_F(MenuFXTest, LongStateNamesAreCutAndDefaultFocusFindsTheFirstButton)
{
	Log calls;
	RecordingState longName(std::string(100, 'n').c_str(), &calls);
	// A 100-character name is cut to 63 characters.
	EXPECT_EQ(63u, std::strlen(longName.m_name));

	MenuFX fx;
	ASSERT_TRUE(load(fx, "menus.swf"));
	RecordingState a("menu_A", &calls), missing("menu_Missing", &calls);
	MenuFX::State* states[] = {&a, &missing};
	fx.RegisterStates(states, 2);
	// The array registration skips the missing clip without calling its Create, yet GetState still
	// returns it and PushMenu refuses it.
	EXPECT_EQ((Log{"menu_A.Create"}), calls);
	EXPECT_EQ(&missing, fx.GetState("menu_Missing"));
	EXPECT_FALSE(fx.PushMenu("menu_Missing"));
	ASSERT_TRUE(fx.PushMenu("menu_A"));
	fx.Find("btn_a")->set_visible(false);
	fx.SetFocusDefault();
	// btn_a is hidden, so the default focus skips it and takes btn_plain.
	EXPECT_EQ(fx.Find("btn_plain"), fx.GetFocus(0));
	fx.Unload();
}

TEST_F(MenuFXTest, SetTextureShowsTheGamesTextureInPlaceOfTheClip)
{
	ASSERT_TRUE(Fx.PushMenu("menu_A"));
	Fx.Update(40);
	drawFrame(Fx);
	EXPECT_TRUE(near(readPixel(25, 185), {0, 0, 255}));
	// A 16 x 16 opaque green picture: 0xFF00FF00 read as A8R8G8B8 has full alpha, no red, full
	// green and no blue.
	std::vector<zad::u32> pixels(16 * 16, 0xFF00FF00u);
	zad::video::IImage* image = Driver->createImageFromData(
		zad::video::ECF_A8R8G8B8, zad::core::dimension2d<zad::s32>(16, 16), pixels.data(), true, false);
	zad::video::ITexture* texture = Driver->addTexture("menufx_green", image);
	// The image is dropped once the texture has been made from it.
	image->drop();
	ASSERT_NE(nullptr, texture);
	EXPECT_TRUE(Fx.SetTexture("plain", texture));
	EXPECT_FALSE(Fx.SetTexture("no_such_clip", texture));
	// The clip named "plain" can still be found after its texture is replaced.
	gameswf::character* replaced = Fx.Find("plain");
	ASSERT_NE(nullptr, replaced);
	drawFrame(Fx);
	// The 480-pixel-wide movie shows 320 pixels wide: the 16-pixel picture at movie (20, 180)
	// covers screen x 13 to 24.
	const Rgb got = readPixel(18, 185);
	EXPECT_TRUE(near(got, {0, 255, 0})) << got.R << "," << got.G << "," << got.B;
	// Outside the 16-pixel picture the old clip's blue is gone too.
	EXPECT_TRUE(near(readPixel(60, 200), {0, 0, 0}));
}
