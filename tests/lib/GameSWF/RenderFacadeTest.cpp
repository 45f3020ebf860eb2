// The render facade without and with a handler, and the calls the kit makes to draw a frame:
// context and display set-up, shapes, mask brackets, blend modes and display callbacks.
#include "KitTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace gameswf;
using namespace kittest;

TEST(SwfRenderFacade, WithoutHandlerDrawingDoesNothingAndBitmapsArePlaceholders)
{
	set_render_handler(nullptr);
	image_rgba im(4, 4);
	image_rgb rgb(4, 4);
	membuf bytes("abc", 3);
	smart_ptr<bitmap_info> made[] = {
		render::create_bitmap_info_empty(),		   render::create_bitmap_info_alpha(2, 2, nullptr),
		render::create_bitmap_info_rgb(&rgb),	   render::create_bitmap_info_rgba(&im),
		render::create_bitmap_info_texture(nullptr), render::create_bitmap_info_native(4, 4, &bytes),
	};
	// The inner loop compares each placeholder with every earlier one, so all six are checked to
	// be distinct objects, not one shared instance.
	for (size_t i = 0; i < 6; ++i)
	{
		ASSERT_TRUE(made[i]);
		EXPECT_EQ(made[i]->get_width(), 0);
		EXPECT_EQ(made[i]->get_height(), 0);
		EXPECT_EQ(made[i]->lock(), nullptr);
		for (size_t j = 0; j < i; ++j)
			EXPECT_NE(made[i].get_ptr(), made[j].get_ptr());
	}
	// With no handler installed, every bitmap factory still returns a non-null placeholder of zero
	// width and height whose lock gives null. is_visible accepts even a far-off rectangle, no
	// video handler is made, and the drawing and mask calls just have to return.
	EXPECT_TRUE(render::is_visible(rect(-1e9f, -1e8f, 0, 1)));
	EXPECT_EQ(render::create_video_handler(), nullptr);
	// Three corners as x, y pairs of Sint16. With no handler the call only has to return.
	const Sint16 coords[6] = {0, 0, 10, 0, 0, 10};
	render::draw_triangle_list(coords, 3);
	render::begin_submit_mask();
	render::disable_mask();
	render::end_display();
}

TEST(SwfRenderFacade, MaskBoundKeepsTheLastRectangle)
{
	// The rect constructor takes x_min, x_max, y_min, y_max in that order, so the second call's 5,
	// 6, 7, 8 land in the fields checked below as shown.
	render::set_mask_bound(rect(1, 2, 3, 4));
	render::set_mask_bound(rect(5, 6, 7, 8));
	const rect& r = render::get_mask_bound();
	EXPECT_EQ(r.m_x_min, 5);
	EXPECT_EQ(r.m_x_max, 6);
	EXPECT_EQ(r.m_y_min, 7);
	EXPECT_EQ(r.m_y_max, 8);
}

// A handler without indexed drawing gets the triangles' corners as a list; a triangle naming a
// vertex past the mesh's is left out whole.
TEST(SwfRenderFacade, IndexedTrianglesReachAPlainHandlerAsTheirCorners)
{
	struct CornerRecorder : public RecordingHandler
	{
		// Copies the n corners, two Sint16 each, and then passes the call on so that the base
		// recorder still logs it.
		void draw_triangle_list(const void* coords, int n) override
		{
			const Sint16* c = static_cast<const Sint16*>(coords);
			Corners.assign(c, c + n * 2);
			RecordingHandler::draw_triangle_list(coords, n);
		}
		std::vector<Sint16> Corners;
	};
	CornerRecorder handler;
	handler.Rasterise = false;
	HandlerScope scope(&handler);
	const Sint16 square[8] = {0, 0, 20, 0, 0, 20, 20, 20};
	// The indices form three triangles: 0-1-2, 2-1-7 and 2-1-3. Index 7 is past the four vertices,
	// so only the first and third reach the handler, as (0,0),(20,0),(0,20) then
	// (0,20),(20,0),(20,20): six corners in one call.
	const Uint16 indices[9] = {0, 1, 2, 2, 1, 7, 2, 1, 3};
	render::draw_indexed_triangles(square, 4, indices, 9);
	EXPECT_EQ(handler.callsNamed("draw_triangle_list"), (std::vector<std::string>{"draw_triangle_list 6"}));
	EXPECT_EQ(handler.Corners, (std::vector<Sint16>{0, 0, 20, 0, 0, 20, 0, 20, 20, 0, 20, 20}));
}

TEST(SwfRenderFacade, HandlerRemovedAndReinstalledStaysTheSame)
{
	RecordingHandler handler;
	set_render_handler(&handler);
	set_render_handler(nullptr);
	// This bitmap is made while no handler is installed, so it is a bogus_bi placeholder.
	// Reinstalling the handler must not replay any calls, and only the bitmap made afterwards goes
	// to the handler.
	smart_ptr<bitmap_info> placeholder = render::create_bitmap_info_empty();
	set_render_handler(&handler);
	EXPECT_EQ(get_render_handler(), &handler);
	EXPECT_TRUE(handler.Calls.empty());
	smart_ptr<bitmap_info> real = render::create_bitmap_info_empty();
	EXPECT_EQ(handler.Calls, std::vector<std::string>{"create_bitmap_info_empty"});
	EXPECT_NE(dynamic_cast<render::bogus_bi*>(placeholder.get_ptr()), nullptr);
	EXPECT_EQ(dynamic_cast<render::bogus_bi*>(real.get_ptr()), nullptr);
	// Clears the global handler so that later tests do not reach this stack object.
	set_render_handler(nullptr);
}

TEST(SwfFrameCalls, OneShapeFrameInOrder)
{
	RecordingHandler handler;
	HandlerScope scope(&handler);
	LoadedMovie m = loadMovie(corpusDir() + "/header_fws.swf");
	ASSERT_TRUE(m);
	// Loading issues calls of its own. Clearing them leaves only the calls of the one display.
	handler.Calls.clear();
	m.Root->display();
	const std::vector<std::string>& c = handler.Calls;
	ASSERT_GE(c.size(), 10u);
	EXPECT_EQ(c[0], "set_context");
	// The viewport is 0, 0, 480, 320 in pixels, then the bounds run 0 to 9600 and 0 to 6400 twips,
	// which is 480 and 320 pixels at 20 twips each.
	EXPECT_EQ(c[1], "begin_display 0 0 480 320 0 9600 0 6400");
	EXPECT_EQ(c[2], "set_blend_mode 1");
	// Two shapes (backdrop and rectangle), each: matrix, colour transform, fill, triangles.
	const std::vector<std::string> shape = {"set_matrix", "set_cxform", "fill_style_color 0",
											"draw_triangle_list 6"};
	// The shapes start after the three set-up calls, so the backdrop takes calls 3 to 6 and the
	// rectangle calls 7 to 10.
	EXPECT_TRUE(std::equal(shape.begin(), shape.end(), c.begin() + 3));
	EXPECT_TRUE(std::equal(shape.begin(), shape.end(), c.begin() + 7));
	// The frame closes with blend mode 1 restored, the display ended and the context cleared, in
	// that order.
	EXPECT_EQ(c[c.size() - 3], "set_blend_mode 1");
	EXPECT_EQ(c[c.size() - 2], "end_display");
	EXPECT_EQ(c[c.size() - 1], "set_context null");
}

TEST(SwfFrameCalls, ViewportAndBoundsReachBeginDisplay)
{
	RecordingHandler handler;
	HandlerScope scope(&handler);
	LoadedMovie m = loadMovie(corpusDir() + "/header_fws.swf");
	ASSERT_TRUE(m);
	m.Root->set_display_viewport(0, 0, 320, 480);
	m.Root->set_display_bounds(-10, 5, 320, 480);
	handler.Calls.clear();
	m.Root->display();
	// The spans stay 6400 and 9600 twips, the 320 by 480 pixels at 20 twips each. The expected
	// minima 200 and -100 equal the offsets -10 and 5 times -20.
	EXPECT_EQ(handler.Calls[1], "begin_display 0 0 320 480 200 6600 -100 9500");
}

// Masks: every bracket closes, nested brackets close innermost first, and masked content sits
// between end_submit_mask and disable_mask.
TEST(SwfFrameCalls, MaskBracketsNest)
{
	RecordingHandler handler;
	HandlerScope scope(&handler);
	LoadedMovie m = loadMovie(corpusDir() + "/masks.swf");
	ASSERT_TRUE(m);
	handler.Calls.clear();
	m.Root->display();
	// depth counts the open brackets. submitting is true from begin_submit_mask to
	// end_submit_mask, so a second begin or a disable_mask inside that span fails.
	int depth = 0, max_depth = 0, begins = 0;
	bool submitting = false;
	for (const std::string& c : handler.Calls)
	{
		if (c == "begin_submit_mask")
		{
			EXPECT_FALSE(submitting);
			submitting = true;
			++depth;
			++begins;
			max_depth = std::max(max_depth, depth);
		}
		else if (c == "end_submit_mask")
		{
			EXPECT_TRUE(submitting);
			submitting = false;
		}
		else if (c == "disable_mask")
		{
			EXPECT_FALSE(submitting);
			--depth;
			EXPECT_GE(depth, 0);
		}
	}
	EXPECT_EQ(depth, 0);
	// masks.swf yields three brackets, with at most two open at once.
	EXPECT_EQ(begins, 3);
	EXPECT_EQ(max_depth, 2);
}

TEST(SwfFrameCalls, BlendModesComeFromTheSpriteAndItsAncestors)
{
	RecordingHandler handler;
	handler.Rasterise = false;
	HandlerScope scope(&handler);
	LoadedMovie m = loadMovie(corpusDir() + "/blend_modes.swf");
	ASSERT_TRUE(m);
	handler.Calls.clear();
	m.Root->display();
	// Each mode is only checked to appear somewhere. The order matters only for the last one.
	const std::vector<std::string> modes = handler.callsNamed("set_blend_mode");
	for (const char* mode : {"set_blend_mode 3", "set_blend_mode 4", "set_blend_mode 13"})
		EXPECT_NE(std::find(modes.begin(), modes.end(), mode), modes.end()) << mode;
	// After each sprite the parent's mode (normal at the root) is back.
	EXPECT_EQ(modes.back(), "set_blend_mode 1");
}

TEST(SwfFrameCalls, DisplayCallbackIsBracketedBeforeTheContent)
{
	RecordingHandler handler;
	HandlerScope scope(&handler);
	LoadedMovie m = loadMovie(fixturesDir() + "/hittest.swf");
	ASSERT_TRUE(m);
	character* btn = m.Root->get_root_movie()->get_child_by_name("btn_a");
	ASSERT_TRUE(btn);
	// Passed as the callback's user pointer: the callback logs into the handler's own call list
	// and keeps the x translation of the world matrix it is given.
	struct Seen
	{
		RecordingHandler* H;
		float X = 0;
	} seen{&handler};
	btn->set_display_callback(
		[](const render_state& state, void* user) {
			auto* s = static_cast<Seen*>(user);
			s->H->Calls.push_back("callback");
			s->X = state.m_world_matrix.m_[0][2];
		},
		&seen);
	handler.Calls.clear();
	m.Root->display();
	const auto& c = handler.Calls;
	// The callback must sit directly between its begin and end brackets, and the blend-mode reset
	// must come right after them.
	const auto it = std::find(c.begin(), c.end(), "callback");
	ASSERT_NE(it, c.end());
	EXPECT_EQ(*(it - 1), "begin_display_callback");
	EXPECT_EQ(*(it + 1), "end_display_callback");
	EXPECT_EQ(*(it + 2), "set_blend_mode 1");
	EXPECT_EQ(seen.X, 2000.0f);
}

TEST(SwfPlayers, JoinAndLeaveTheContextInCreationOrder)
{
	player_context context;
	smart_ptr<player> a = new player(&context);
	smart_ptr<player> b = new player(&context);
	smart_ptr<player> c = new player(&context);
	// Each player joins m_instances in construction order. Releasing b removes only b and keeps
	// the others in order.
	EXPECT_EQ(context.m_instances, (std::vector<player*>{a.get_ptr(), b.get_ptr(), c.get_ptr()}));
	b = nullptr;
	EXPECT_EQ(context.m_instances, (std::vector<player*>{a.get_ptr(), c.get_ptr()}));
	EXPECT_TRUE(tu_types_validate());
}

// New style arrays start a layer: the first layer's two outlines are drawn before the second
// layer's fill and outline.
namespace
{
//! Notes the solid colour of every triangle list drawn.
class ColourRecorder : public RecordingHandler
{
public:
	// Keeps the last solid colour so that the next triangle list can be attributed to it.
	void fill_style_color(int side, const gameswf::rgba& c) override
	{
		Colour = c;
		RecordingHandler::fill_style_color(side, c);
	}
	void draw_triangle_list(const void* coords, int n) override
	{
		// Records one entry per triangle list, in draw order.
		Drawn.push_back(Colour);
		RecordingHandler::draw_triangle_list(coords, n);
	}
	gameswf::rgba Colour;
	std::vector<gameswf::rgba> Drawn;
};
} // namespace

TEST(SwfFrameCalls, StyleLayersDrawInOrder)
{
	ColourRecorder handler;
	handler.Rasterise = false;
	HandlerScope scope(&handler);
	LoadedMovie m = loadMovie(corpusDir() + "/shape_lines.swf");
	ASSERT_TRUE(m);
	handler.Calls.clear();
	m.Root->display();
	// The backdrop's fill, then the shape: thin and thick outlines (as triangles of their line
	// colours), the square's fill, its outline.
	ASSERT_EQ(5u, handler.Drawn.size());
	// Drawn[0] is the backdrop, and the remaining four are the shape's draws in layer order.
	const std::vector<gameswf::rgba> shape(handler.Drawn.begin() + 1, handler.Drawn.end());
	EXPECT_EQ(shape, (std::vector<gameswf::rgba>{gameswf::rgba(255, 255, 255, 255), gameswf::rgba(255, 0, 255, 128),
												 gameswf::rgba(0, 128, 0, 255), gameswf::rgba(255, 255, 0, 255)}));
	// rfind from position 0 matches only at the start, so this checks that no call name begins
	// with draw_line_strip.
	for (const std::string& c : handler.Calls)
		EXPECT_NE(0u, c.rfind("draw_line_strip", 0)) << "outlines are triangles, not line strips";
}
