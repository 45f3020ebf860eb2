// Hit testing: topmost entity, the nearest enclosing clip that takes touches, fully
// transparent fills, hit zones, invisibility and the display-bounds offset.
#include "KitTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace gameswf;
using namespace kittest;

namespace
{
class SwfHitTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Movie = loadMovie(fixturesDir() + "/hittest.swf");
		ASSERT_TRUE(Movie);
	}
	void TearDown() override { register_sprite_can_handle_mouse_event_callback(nullptr); }

	sprite_instance* clip(const char* name) const
	{
		return dynamic_cast<sprite_instance*>(Movie.Root->get_root_movie()->get_child_by_name(name));
	}
	sprite_instance* inner() const { return dynamic_cast<sprite_instance*>(clip("outer")->get_child_by_name("inner")); }
	// Name of what a touch at pixel (x, y) reaches; "" for nothing.
	std::string hit(int x, int y) const
	{
		character* ch = Movie.Root->get_topmost_mouse_entity(x * 20.0f, y * 20.0f);
		return ch ? ch->get_name() : "";
	}

	LoadedMovie Movie;
};
} // namespace

TEST_F(SwfHitTest, Table)
{
	clip("btn_a")->set_mouse_handler(true);
	struct Case
	{
		int X, Y;
		const char* Expected;
	};
	const Case cases[] = {
		{150, 110, "btn_a"},		 // inside the button's shape: the button takes it
		{155, 125, "top"},			 // the shape above the button wins
		{99, 110, ""},				 // just left of the button
		{350, 75, "clear_shape"},	 // a fully transparent fill is hit
		{80, 230, "inner_shape"},	 // no clip takes touches: the shape itself
		{310, 210, "hitzone"},		 // the hit zone on top
		{360, 260, ""},				 // below the hit zone nothing is searched
		{10, 10, ""},				 // empty stage
	};
	for (const Case& c : cases)
		EXPECT_EQ(hit(c.X, c.Y), c.Expected) << c.X << "," << c.Y;
}

TEST_F(SwfHitTest, NearestEnclosingClipThatTakesTouchesReceivesIt)
{
	clip("outer")->set_mouse_handler(true);
	EXPECT_EQ(hit(80, 230), "outer");
	inner()->set_mouse_handler(true);
	EXPECT_EQ(hit(80, 230), "inner");
	clip("clear")->set_mouse_handler(true);
	EXPECT_EQ(hit(350, 75), "clear");
}

TEST_F(SwfHitTest, HookDecidesForEnabledClipsWithoutHandlers)
{
	register_sprite_can_handle_mouse_event_callback(
		[](sprite_instance* s) { return std::strncmp(s->get_name().c_str(), "outer", 5) == 0; });
	EXPECT_EQ(hit(80, 230), "outer");
	clip("outer")->set_enabled(false);
	EXPECT_EQ(hit(80, 230), "inner_shape");
}

TEST_F(SwfHitTest, InvisibleClipIsNotHit)
{
	clip("btn_a")->set_mouse_handler(true);
	clip("btn_a")->set_visible(false);
	EXPECT_EQ(hit(150, 110), "");
}

TEST_F(SwfHitTest, DisplayBoundsOffsetMovesTheHitArea)
{
	clip("btn_a")->set_mouse_handler(true);
	Movie.Root->set_display_bounds(30, 20, 480, 320);
	// The content shows moved by (30, 20).
	EXPECT_EQ(hit(180, 130), "btn_a");
	EXPECT_EQ(hit(120, 90), "");
	EXPECT_EQ(hit(129, 115), "");
	EXPECT_EQ(hit(131, 121), "btn_a");
}

TEST_F(SwfHitTest, BoundsAreInTheParentsSpaceWithTheOwnPlacement)
{
	rect r;
	ASSERT_TRUE(clip("btn_a")->get_bound(&r));
	EXPECT_EQ(r.m_x_min, 2000);
	EXPECT_EQ(r.m_x_max, 6000);
	EXPECT_EQ(r.m_y_min, 2000);
	EXPECT_EQ(r.m_y_max, 3000);
	ASSERT_TRUE(inner()->get_bound(&r));
	EXPECT_EQ(r.m_x_min, 0); // the inner clip sits at the outer clip's origin
	EXPECT_EQ(r.m_x_max, 1200);
}

// The game's picture in a clip's place: same depth, name and placement, and it is hit there.
TEST_F(SwfHitTest, ReplaceMeKeepsThePlace)
{
	character* top = Movie.Root->get_root_movie()->get_child_by_name("top");
	ASSERT_TRUE(top);
	character_def* square = static_cast<generic_character*>(top)->get_def();
	smart_ptr<character> old = clip("btn_a");
	ASSERT_TRUE(old->replace_me(square));
	character* now = Movie.Root->get_root_movie()->get_display_list().get_at_depth(1);
	ASSERT_TRUE(now);
	EXPECT_NE(now, old.get_ptr());
	EXPECT_EQ(now->get_name(), "btn_a");
	EXPECT_EQ(now->get_matrix(), old->get_matrix());
	EXPECT_EQ(now->is(), character::GENERIC);
	EXPECT_EQ(old->get_parent(), nullptr);
	EXPECT_EQ(hit(105, 105), "btn_a"); // the 20 x 20 square at the button's origin
	EXPECT_EQ(hit(150, 110), "");	   // the button's old area beyond the square
}

TEST_F(SwfHitTest, SwapDepthsKeepsBothChildren)
{
	sprite_instance* root_movie = Movie.Root->get_root_movie();
	sprite_instance* btn = clip("btn_a");
	btn->set_mouse_handler(true);
	root_movie->get_display_list().swap_depths(1, 10);
	EXPECT_EQ(root_movie->get_display_list().get_at_depth(10), btn);
	EXPECT_EQ(btn->get_depth(), 10);
	EXPECT_EQ(btn->get_parent(), root_movie);
	EXPECT_EQ(root_movie->get_display_list().get_at_depth(1)->get_name(), "top");
	EXPECT_EQ(hit(155, 125), "btn_a"); // the button is now above the red square
}
