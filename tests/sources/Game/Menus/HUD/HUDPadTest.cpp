// The movement pad over the first level: a touch sequence on the pad's ring, step by step, with
// what the knob, the hero's heading and the hero's controller show after each step.
#include "HUDTestSupport.h"

#include <cmath>

using namespace hudtest;

namespace
{
struct PadStep
{
	const char* what;
	int type;
	//! Finger position relative to where the first press landed (twips).
	float dx, dy;
	int finger;
	//! Expected knob offset from the ring's centre (twips; the knob snaps to whole pixels).
	float knobX, knobY;
	bool atRest;
	//! The hero heads somewhere (and the direction sent, when it does).
	bool heading;
	float headX, headY;
};

const float k_r = 0.70710677f;
} // namespace

TEST_F(HUDLevel, PadDragSteersTheHeroAndReleaseByTheSteeringFingerStopsIt)
{
	MenuHUDBase* layout = showStyle(0);
	ASSERT_NE(nullptr, layout);
	MenuHUDDpad* pad = dynamic_cast<MenuHUDDpad*>(layout);
	ASSERT_NE(nullptr, pad);
	gameswf::character* ring = clip("btn_dpad_limits");
	gameswf::character* knob = clip("btn_dpad");
	ASSERT_NE(nullptr, ring);
	ASSERT_NE(nullptr, knob);
	EXPECT_TRUE(ring->get_visible()) << "the pad is shown while the DPad option is on";
	gameswf::rect ringBounds, knobBounds;
	ASSERT_TRUE(ring->get_bound(&ringBounds));
	ASSERT_TRUE(knob->get_bound(&knobBounds));
	const float r = std::min(ringBounds.m_x_max - ringBounds.m_x_min, ringBounds.m_y_max - ringBounds.m_y_min) / 2;
	ASSERT_GT(r, 600.0f) << "the sample ring is 92 pixels across";
	const float cx = (ringBounds.m_x_min + ringBounds.m_x_max) / 2, cy = (ringBounds.m_y_min + ringBounds.m_y_max) / 2;
	const float kw = knobBounds.m_x_max - knobBounds.m_x_min, kh = knobBounds.m_y_max - knobBounds.m_y_min;
	const float restX = knob->get_matrix().m_[0][2], restY = knob->get_matrix().m_[1][2];
	// The far drag lands on the circle: (3000, 4000) scaled to the radius.
	const float farX = r * 0.6f, farY = r * 0.8f;

	const PadStep steps[] = {
		{"press at the ring's centre takes the start", RenderFX::EVENT_PRESS, 0, 0, 0, 0, 0, true, false, 0, 0},
		{"a drag of 399 moves the knob only", RenderFX::EVENT_DRAG, 399, 0, 0, 399, 0, false, false, 0, 0},
		{"a drag of 400 heads the hero", RenderFX::EVENT_DRAG, 400, 0, 0, 400, 0, false, true, k_r, k_r},
		{"far outside, the knob stays on its circle", RenderFX::EVENT_DRAG, 3000, 4000, 0, farX, farY, false, true,
		 k_r * (0.6f + 0.8f), k_r * (0.6f - 0.8f)},
		{"another finger's release changes nothing", RenderFX::EVENT_RELEASE, 0, 0, 1, farX, farY, false, true,
		 k_r * (0.6f + 0.8f), k_r * (0.6f - 0.8f)},
		{"another finger pressing the ring is ignored", RenderFX::EVENT_PRESS, -900, 0, 1, farX, farY, false, true,
		 k_r * (0.6f + 0.8f), k_r * (0.6f - 0.8f)},
		{"the steering finger's release resets", RenderFX::EVENT_RELEASE, 0, 0, 0, 0, 0, true, false, 0, 0},
	};
	const float startX = (ringBounds.m_x_max - ringBounds.m_x_min) / 2;
	const float startY = (ringBounds.m_y_max - ringBounds.m_y_min) / 2;
	for (const PadStep& s : steps)
	{
		SCOPED_TRACE(s.what);
		const size_t headingsBefore = recorder->headings.size();
		// Releases come from wherever the finger lifts: the attack button here.
		gameswf::character* target =
			s.type == RenderFX::EVENT_RELEASE ? clip("btn_attack") : ring;
		touch(target, s.type, startX + s.dx, startY + s.dy, s.finger);
		const float x = knob->get_matrix().m_[0][2], y = knob->get_matrix().m_[1][2];
		if (s.atRest)
		{
			EXPECT_FLOAT_EQ(restX, x);
			EXPECT_FLOAT_EQ(restY, y);
		}
		else
		{
			EXPECT_EQ(static_cast<int>((cx + s.knobX - kw / 2) / 20) * 20.0f, x);
			EXPECT_EQ(static_cast<int>((cy + s.knobY - kh / 2) / 20) * 20.0f, y);
		}
		EXPECT_EQ(s.atRest, pad->IsAtRest());
		EXPECT_EQ(s.heading, hero->IsHeadingActive());
		const bool sent = s.type == RenderFX::EVENT_DRAG && s.heading;
		ASSERT_EQ(headingsBefore + (sent ? 1 : 0), recorder->headings.size());
		if (sent)
		{
			const Point3D<float>& d = recorder->headings.back();
			EXPECT_NEAR(s.headX, d.x, 1e-5f);
			EXPECT_NEAR(s.headY, d.y, 1e-5f);
			EXPECT_EQ(0.0f, d.z);
		}
	}
	EXPECT_EQ("HeadToward null", recorder->calls.back());
}

TEST_F(HUDLevel, HeldPadWalksTheHeroAcrossTheGroundAndReleaseStopsIt)
{
	ASSERT_NE(nullptr, showStyle(1));
	gameswf::character* ring = clip("btn_dpad_limits");
	ASSERT_NE(nullptr, ring);
	gameswf::rect bounds;
	ASSERT_TRUE(ring->get_bound(&bounds));
	const float w = bounds.m_x_max - bounds.m_x_min, h = bounds.m_y_max - bounds.m_y_min;
	const Point3D<float> start = hero->GetPosition();
	// The pad turns the screen by 45 degrees: a drag straight right heads along (1, 1).
	touch(ring, RenderFX::EVENT_PRESS, w / 2, h / 2);
	touch(ring, RenderFX::EVENT_DRAG, w / 2 + 600, h / 2);
	frames(25);
	const Point3D<float> moved = hero->GetPosition() - start;
	EXPECT_GT(moved.x, 50.0f);
	EXPECT_GT(moved.y, 50.0f);
	EXPECT_NEAR(moved.x, moved.y, 0.2f * moved.x) << "the walk follows the pad's direction";
	touch(ring, RenderFX::EVENT_RELEASE, w / 2 + 600, h / 2);
	frames(5);
	const Point3D<float> stopped = hero->GetPosition();
	frames(10);
	EXPECT_LT((hero->GetPosition() - stopped).length(), 1.0f) << "the walk ends with the release";
}

TEST_F(HUDLevel, PadIgnoresDragsWhileTheHeroIsStunned)
{
	MenuHUDBase* layout = showStyle(0);
	ASSERT_NE(nullptr, layout);
	gameswf::character* ring = clip("btn_dpad_limits");
	gameswf::character* knob = clip("btn_dpad");
	gameswf::rect bounds;
	ASSERT_TRUE(ring->get_bound(&bounds));
	const float restX = knob->get_matrix().m_[0][2];
	hero->SM_SetStunState(5000, nullptr, true);
	ASSERT_FALSE(hero->CTRLIsAllowed());
	touch(ring, RenderFX::EVENT_PRESS, 100, 100);
	touch(ring, RenderFX::EVENT_DRAG, 900, 100);
	EXPECT_FLOAT_EQ(restX, knob->get_matrix().m_[0][2]) << "the knob stays";
	EXPECT_TRUE(recorder->headings.empty());
}
