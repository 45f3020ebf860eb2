// Touches through the wrapper on real movies: the events each sample sends, in order, the
// focus, the click that waits for its animation, hit zones and the display-bounds offset.
#include "MenuFXTestSupport.h"

using namespace menufxtest;

namespace
{
typedef std::vector<std::string> Log;

struct Sample
{
	float x, y; // x < 0: no touch, only the update
	bool pressed;
	int updateMs; // an Update of that many milliseconds after the sample (0: none)
	Log expected;
};

struct TouchCase
{
	const char* name;
	std::vector<Sample> samples;
};

class InputTest : public MenuTest
{
protected:
	//! The movie with menu_A shown and the recorder listening.
	void SetUp() override
	{
		MenuTest::SetUp();
		if (IsSkipped())
			return;
		ASSERT_TRUE(load(Fx, "menus.swf"));
		ASSERT_TRUE(Fx.RegisterState(&A));
		ASSERT_TRUE(Fx.PushMenu("menu_A"));
		// Let the menu's "show" segment stop.
		Fx.Update(40);
		Fx.SetEventListener(&Rec);
	}
	void TearDown() override
	{
		Fx.Unload();
		MenuTest::TearDown();
	}
	void play(const TouchCase& c)
	{
		for (size_t i = 0; i < c.samples.size(); ++i)
		{
			const Sample& s = c.samples[i];
			Rec.Log.clear();
			if (s.x >= 0)
				touch(Fx, s.x, s.y, s.pressed);
			if (s.updateMs)
				Fx.Update(s.updateMs);
			EXPECT_EQ(s.expected, Rec.Log) << c.name << ", sample " << i;
		}
	}
	gameswf::sprite_instance* sprite(const char* path)
	{
		return static_cast<gameswf::sprite_instance*>(Fx.Find(path));
	}

	std::vector<std::string> Calls;
	RecordingState A{"menu_A", &Calls};
	MenuFX Fx;
	Recorder Rec;
};
} // namespace

TEST_F(InputTest, TouchSequencesSendTheirEvents)
{
	const TouchCase cases[] = {
		{"tap on a button with every label",
		 {{30, 30, true, 0, {"focus_in:btn_a", "roll_over:btn_a", "press:btn_a"}},
		  {30, 30, false, 0, {"release:btn_a", "focus_out:btn_a"}},
		  {-1, 0, false, 10, {}},
		  {-1, 0, false, 40, {"clicked:btn_a"}},
		  {-1, 0, false, 40, {}}}},
		{"tap on a button without released or clicked labels",
		 {{30, 110, true, 0, {"focus_in:btn_plain", "roll_over:btn_plain", "press:btn_plain"}},
		  {30, 110, false, 0, {"release:btn_plain", "clicked:btn_plain"}}}},
		{"drag off a button and release outside",
		 {{30, 30, true, 0, {"focus_in:btn_a", "roll_over:btn_a", "press:btn_a"}},
		  {35, 35, true, 0, {"drag:btn_a"}},
		  {250, 300, true, 0, {"roll_out:btn_a", "drag:btn_a"}},
		  {250, 300, false, 40, {"release_outside:btn_a", "focus_out:btn_a"}}}},
		{"press on empty space",
		 {{250, 300, true, 0, {}}, {250, 300, false, 0, {}}}},
		{"a sprite without btn and without handlers takes no touch",
		 {{30, 190, true, 0, {"focus_in:"}}, {30, 190, false, 0, {}}}},
		{"a clip outside the menu is never hit",
		 {{310, 210, true, 0, {}}, {310, 210, false, 0, {}}}},
	};
	for (const TouchCase& c : cases)
	{
		play(c);
		touch(Fx, 0, 0, false);
		Fx.Update(200);
	}
}

TEST_F(InputTest, ButtonLabelsPlayWithTheTap)
{
	gameswf::sprite_instance* btn = sprite("btn_a");
	const gameswf::timeline_def* t = btn->get_timeline();
	touch(Fx, 30, 30, true);
	EXPECT_EQ(t->get_labeled_frame("pressed"), btn->get_current_frame());
	touch(Fx, 30, 30, false);
	// The release played "released"; losing the focus mid-timeline then played "focus_out".
	EXPECT_EQ(t->get_labeled_frame("focus_out"), btn->get_current_frame());
	EXPECT_EQ(btn, Fx.GetController(0).m_clicking.get_ptr());
	EXPECT_EQ(nullptr, Fx.GetFocus(0));
	Fx.Update(40);
	EXPECT_EQ(nullptr, Fx.GetController(0).m_clicking.get_ptr());
}

TEST_F(InputTest, RefusedFocusLeavesNoFocusAndPlaysNothing)
{
	Rec.Refuse = RenderFX::EVENT_FOCUS_IN;
	touch(Fx, 30, 30, true);
	EXPECT_EQ(nullptr, Fx.GetFocus(0));
	EXPECT_EQ(0, sprite("btn_a")->get_current_frame());
	EXPECT_EQ((Log{"roll_over:btn_a"}), Rec.Log);
}

TEST_F(InputTest, FocusOnTheSameClipSendsNothingAndRestingClipsLeaveQuietly)
{
	gameswf::character* btn = Fx.Find("btn_a");
	Fx.SetFocus(btn, 0);
	EXPECT_EQ((Log{"focus_in:btn_a"}), Rec.Log);
	Fx.SetFocus(btn, 0);
	EXPECT_EQ(1u, Rec.Log.size());
	// Resting on its first frame: no "focus_out" and no event.
	Fx.GotoFrame(btn, 0, false);
	Fx.ResetFocus(0);
	EXPECT_EQ(1u, Rec.Log.size());
	EXPECT_EQ(0, sprite("btn_a")->get_current_frame());
	// Bad controller numbers are refused.
	Fx.SetFocus(btn, 4);
	Fx.SetFocus(btn, -1);
	EXPECT_EQ(1u, Rec.Log.size());
}

TEST_F(InputTest, DisabledControllerSendsNothingAndKeepsItsLastCursor)
{
	Fx.SetControllerEnabled(1, false);
	touch(Fx, 30, 30, true, 1);
	EXPECT_TRUE(Rec.Log.empty());
	EXPECT_EQ(0, Fx.GetController(1).m_lastCursor.pressed);
	// The other controllers go on.
	touch(Fx, 30, 30, true, 2);
	EXPECT_EQ(3u, Rec.Log.size());
	EXPECT_EQ(Fx.Find("btn_a"), Fx.GetFocus(2));
}

TEST_F(InputTest, HitZoneAndBoundsOffsetDecideTheHit)
{
	Fx.SetInputBehavior(RenderFX::INPUT_HIT_WHOLE_MOVIE);
	gameswf::character* zone = Fx.Find("zone.btn_zone");
	ASSERT_NE(nullptr, zone);
	struct Case
	{
		int boundsX;
		float x, y;
		bool hitsZone;
	};
	const Case cases[] = {
		{0, 310, 210, true},  // inside the hit zone
		{0, 400, 250, false}, // on the clip's picture, outside its hit zone
		{0, 335, 235, false}, // just past the hit zone
		{10, 320, 210, true}, // the content is shown 10 pixels to the right
		{10, 305, 210, false},
	};
	for (const Case& c : cases)
	{
		Fx.SetBounds(c.boundsX, 0, 480, 320);
		touch(Fx, c.x, c.y, true);
		EXPECT_EQ(c.hitsZone, Fx.GetFocus(0) == zone) << c.x << "," << c.y << " bounds " << c.boundsX;
		touch(Fx, c.x, c.y, false);
		Fx.Update(200);
	}
}

TEST_F(InputTest, AButtonHiddenByAlphaTakesNoTouch)
{
	// A tap on btn_a with its colour transform's alpha factor and offset, and its menu's
	// factor, set as a menu hides or fades it.
	gameswf::character* button = Fx.Find("btn_a");
	gameswf::character* menu = Fx.Find("menu_A");
	ASSERT_NE(nullptr, button);
	ASSERT_NE(nullptr, menu);
	const struct
	{
		const char* name;
		float factor, offset, menuFactor;
		bool reached;
	} cases[] = {
		{"shown", 1, 0, 1, true},
		{"faint", 0.02f, 0, 1, true},
		{"alpha 0", 0, 0, 1, false},
		{"alpha 0 with an alpha offset", 0, 40, 1, true},
		{"a negative factor", -1, 0, 1, false},
		{"a factor whose offset takes it all away", 0.5f, -200, 1, false},
		{"its menu at alpha 0", 1, 0, 0, false},
	};
	for (const auto& c : cases)
	{
		gameswf::cxform own;
		own.m_[3][0] = c.factor;
		own.m_[3][1] = c.offset;
		button->set_cxform(own);
		gameswf::cxform menuForm;
		menuForm.m_[3][0] = c.menuFactor;
		menu->set_cxform(menuForm);
		EXPECT_EQ(!c.reached, RenderFX::IsHiddenByAlpha(button)) << c.name;
		Rec.Log.clear();
		touch(Fx, 30, 30, true);
		touch(Fx, 30, 30, false);
		Fx.Update(200);
		const Log reached = {"focus_in:btn_a", "roll_over:btn_a", "press:btn_a", "release:btn_a", "focus_out:btn_a",
							 "clicked:btn_a"};
		EXPECT_EQ(c.reached ? reached : Log{}, Rec.Log) << c.name;
		EXPECT_EQ(nullptr, Fx.GetFocus(0)) << c.name;
		// The finger leaves, so that the next case rolls over the button again.
		touch(Fx, 250, 300, false);
		Fx.Update(200);
	}
}

TEST_F(InputTest, ATouchPassesThroughAButtonHiddenByAlphaToTheOneBeneath)
{
	// btn_plain (placed above btn_a) moved over btn_a, then hidden by alpha: the tap and the
	// keys find btn_a.
	Fx.SetPosition("btn_plain", 20, 20);
	touch(Fx, 30, 30, true);
	EXPECT_EQ(Fx.Find("btn_plain"), Fx.GetFocus(0));
	touch(Fx, 30, 30, false);
	Fx.Update(200);

	Fx.SetAlpha("btn_plain", 0.0f);
	Rec.Log.clear();
	touch(Fx, 30, 30, true);
	EXPECT_EQ((Log{"focus_in:btn_a", "roll_over:btn_a", "press:btn_a"}), Rec.Log);
	touch(Fx, 30, 30, false);
	Fx.Update(200);
	EXPECT_EQ(nullptr, Fx.GetFocus(0));

	// From btn_a the keys reach btn_NextEntry, never the hidden button.
	Fx.SetPosition("btn_plain", 20, 100);
	Fx.SetFocus("btn_a", 0);
	Fx.UpdateInput(RenderFX::INPUT_DOWN, 0);
	EXPECT_EQ(Fx.Find("btn_a"), Fx.GetFocus(0));
	Fx.UpdateInput(RenderFX::INPUT_RIGHT, 0);
	EXPECT_EQ(Fx.Find("btn_NextEntry"), Fx.GetFocus(0));
	Fx.UpdateInput(RenderFX::INPUT_LEFT, 0);
	EXPECT_EQ(Fx.Find("btn_a"), Fx.GetFocus(0));
}

TEST_F(InputTest, EventPathJoinsTheNamedAncestors)
{
	RenderFX::Event event;
	event.character = Fx.Find("btn_NextEntry");
	event.name = "btn_NextEntry";
	EXPECT_STREQ("menu_A.list.btn_NextEntry", event.GetCharacterPath());
}

TEST_F(InputTest, KeyInputMovesTheFocusAmongButtonsAndSelectClicks)
{
	// menu_A: btn_a at (20,20), btn_plain below it at (20,100), list.btn_NextEntry at (300,20).
	const struct
	{
		int flags;
		const char* focus;
		Log events;
	} steps[] = {
		{RenderFX::INPUT_RIGHT, "btn_a", {"key:", "focus_in:btn_a"}},
		{RenderFX::INPUT_LEFT, "btn_a", {"key:btn_a"}},
		{RenderFX::INPUT_DOWN, "btn_plain", {"key:btn_a", "focus_out:btn_a", "focus_in:btn_plain"}},
		// btn_plain has no focus labels: resting on its frame, it leaves without a focus-out.
		{RenderFX::INPUT_UP, "btn_a", {"key:btn_plain", "focus_in:btn_a"}},
		{RenderFX::INPUT_RIGHT, "btn_NextEntry", {"key:btn_a", "focus_out:btn_a", "focus_in:btn_NextEntry"}},
		{RenderFX::INPUT_SELECT, "btn_NextEntry", {"key:btn_NextEntry", "clicked:btn_NextEntry"}},
		{0, "btn_NextEntry", {}},
	};
	for (const auto& s : steps)
	{
		Rec.Log.clear();
		Fx.UpdateInput(s.flags, 0);
		Fx.Update(40);
		ASSERT_NE(nullptr, Fx.GetFocus(0)) << s.flags;
		EXPECT_EQ(s.focus, Fx.GetFocus(0)->get_name()) << s.flags;
		EXPECT_EQ(s.events, Rec.Log) << s.flags;
	}
	Rec.Log.clear();
	Fx.UpdateInput(RenderFX::INPUT_DOWN, 7);
	EXPECT_TRUE(Rec.Log.empty()) << "a controller out of range is refused";
}
