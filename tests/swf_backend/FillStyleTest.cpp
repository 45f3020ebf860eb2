// Fill and line styles and the primitives: colours through the colour transform, bitmap fill
// colours and wrap modes, texture coordinates, snapped bitmap quads, line thickness and the
// scratch arrays.
#include "SwfGLSupport.h"

using namespace zad;
using namespace swftest;

namespace
{
// Fixture that opens a display in SetUp and closes it in TearDown: a 320 x 480 viewport over a
// frame of 0..6400 by 0..9600, so one pixel is 20 twips. Both steps are skipped when there is no
// handler.
class SwfFillStyle : public HandlerTest
{
protected:
	void SetUp() override
	{
		HandlerTest::SetUp();
		if (Handler)
			Handler->begin_display(gameswf::rgba(), 0, 0, 320, 480, 0, 6400, 0, 9600);
	}
	void TearDown() override
	{
		if (Handler)
			Handler->end_display();
		HandlerTest::TearDown();
	}
	// An opaque white w x h RGBA picture, so that only the style's colour and coordinates vary
	// between tests.
	gameswf::smart_ptr<gameswf::bitmap_info> bitmap(int w, int h)
	{
		gameswf::image_rgba im(w, h);
		for (auto& b : im.m_data)
			b = 255;
		return Handler->create_bitmap_info_rgba(&im);
	}
};

// Sets only the multiplier column [i][0] of each channel and leaves column [i][1], the additive
// terms, at the default.
gameswf::cxform multiply(float r, float g, float b, float a)
{
	gameswf::cxform cx;
	cx.m_[0][0] = r;
	cx.m_[1][0] = g;
	cx.m_[2][0] = b;
	cx.m_[3][0] = a;
	return cx;
}
} // namespace

TEST_F(SwfFillStyle, ColourGoesThroughTheColourTransform)
{
	// Red multiplied by 0.5 and blue plus 10: 200, 100, 50 becomes 100, 100, 60.
	gameswf::cxform cx = multiply(0.5f, 1, 1, 1);
	cx.m_[2][1] = 10;
	Handler->set_cxform(cx);
	Handler->fill_style_color(0, gameswf::rgba(200, 100, 50, 255));
	EXPECT_EQ(Handler->get_style(0).m_mode, render_handler_dozazevi::fill_style::COLOR);
	EXPECT_EQ(Handler->get_style(0).m_color, gameswf::rgba(100, 100, 60, 255));
	// The line colour is kept in style slot 2 and passes through the same transform.
	Handler->line_style_color(gameswf::rgba(200, 100, 50, 255));
	EXPECT_EQ(Handler->get_style(2).m_color, gameswf::rgba(100, 100, 60, 255));
	Handler->fill_style_disable(0);
	EXPECT_EQ(Handler->get_style(0).m_mode, render_handler_dozazevi::fill_style::INVALID);
}

TEST_F(SwfFillStyle, BitmapFillColourIsTheClampedMultiplier)
{
	gameswf::smart_ptr<gameswf::bitmap_info> bi = bitmap(4, 4);
	// The bitmap colour is each multiplier clamped, times 255 and truncated: alpha 0.5 gives 127
	// and green 3 gives 255.
	gameswf::cxform cx = multiply(1, 1, 1, 0.5f);
	cx.m_[0][1] = 100; // additive terms are not used
	cx.m_[1][0] = 3;	 // clamped to 1
	Handler->set_cxform(cx);
	Handler->fill_style_bitmap(0, bi.get_ptr(), gameswf::matrix(), gameswf::render_handler::WRAP_REPEAT);
	EXPECT_EQ(Handler->get_style(0).m_color, gameswf::rgba(255, 255, 255, 127));
	// Negative multipliers (clamped to -1) take their channel out; they used to be cast to a
	// byte out of range.
	Handler->set_cxform(multiply(-0.8f, -3, 0.5f, -0.2f));
	Handler->fill_style_bitmap(0, bi.get_ptr(), gameswf::matrix(), gameswf::render_handler::WRAP_REPEAT);
	EXPECT_EQ(Handler->get_style(0).m_color, gameswf::rgba(0, 0, 127, 0));
}

TEST_F(SwfFillStyle, WrapModesReachTheTexture)
{
	struct Case
	{
		gameswf::render_handler::bitmap_wrap_mode Mode;
		u8 Wrap;
	};
	// Each fill mode paired with the wrap value its texture must report once the fill is used.
	const Case cases[] = {{gameswf::render_handler::WRAP_REPEAT, 0}, {gameswf::render_handler::WRAP_CLAMP, 2}};
	const Sint16 tri[6] = {0, 0, 200, 0, 0, 200};
	for (const Case& c : cases)
	{
		gameswf::smart_ptr<gameswf::bitmap_info> bi = bitmap(4, 4);
		Handler->fill_style_bitmap(0, bi.get_ptr(), gameswf::matrix(), c.Mode);
		// Queuing the triangles is what lays the bitmap out and sets its wrap, so the texture is
		// read only after this.
		Handler->draw_triangle_list(tri, 3);
		auto* tex = static_cast<bitmap_info_ogl*>(bi.get_ptr())->get_texture();
		ASSERT_TRUE(tex);
		EXPECT_EQ(tex->getWrapU(), c.Wrap);
		EXPECT_EQ(tex->getWrapV(), c.Wrap);
		// Flushed so that the next case starts on an empty batch.
		Handler->flush();
	}
	gameswf::smart_ptr<gameswf::bitmap_info> quad = bitmap(4, 4);
	// A bitmap quad takes no wrap mode and sets its own value, different from both fill modes.
	Handler->draw_bitmap(gameswf::matrix(), quad.get_ptr(), gameswf::rect(0, 80, 0, 80), gameswf::rect(0, 1, 0, 1),
						 gameswf::rgba());
	EXPECT_EQ(static_cast<bitmap_info_ogl*>(quad.get_ptr())->get_texture()->getWrapU(), 1);
}

TEST_F(SwfFillStyle, TextureCoordinatesComeFromTheBitmapMatrix)
{
	gameswf::smart_ptr<gameswf::bitmap_info> bi = bitmap(4, 8);
	gameswf::matrix to_pixels; // 20 twips a pixel, shifted by one pixel
	to_pixels.m_[0][0] = to_pixels.m_[1][1] = 1.0f / 20;
	to_pixels.m_[0][2] = 1;
	// A texture coordinate is the bitmap matrix applied to the position, divided by the bitmap
	// size. x = 80 gives (80 / 20 + 1) / 4 = 1.25, and y = 160 gives 8 / 8 = 1.
	Handler->fill_style_bitmap(0, bi.get_ptr(), to_pixels, gameswf::render_handler::WRAP_CLAMP);
	gameswf::matrix moved;
	moved.m_[0][2] = 1000; // the shape matrix moves positions, not texture coordinates
	Handler->set_matrix(moved);
	const Sint16 tri[6] = {0, 0, 80, 0, 0, 160};
	Handler->draw_triangle_list(tri, 3);
	const BufferedRenderer& b = Handler->get_batch();
	ASSERT_EQ(b.getCount(), 3);
	const float want[6] = {0.25f, 0, 1.25f, 0, 0.25f, 1};
	for (int i = 0; i < 6; ++i)
		EXPECT_FLOAT_EQ(b.getTexcoords()[i], want[i]) << i;
	// Positions are stored three floats per vertex, so index 3 is the second vertex's x: 80 +
	// 1000.
	EXPECT_FLOAT_EQ(b.getPositions()[0], 1000);
	EXPECT_FLOAT_EQ(b.getPositions()[3], 1080);
}

TEST_F(SwfFillStyle, BitmapQuadsSnapToWholePixels)
{
	gameswf::smart_ptr<gameswf::bitmap_info> bi = bitmap(2, 2);
	gameswf::matrix m;
	m.m_[0][2] = -15;
	m.m_[1][2] = 25;
	// The rect is (x min, x max, y min, y max), moved here by (-15, 25).
	Handler->draw_bitmap(m, bi.get_ptr(), gameswf::rect(0, 44, 0, 5), gameswf::rect(0, 1, 0, 1),
						 gameswf::rgba(255, 255, 255, 255));
	const BufferedRenderer& b = Handler->get_batch();
	ASSERT_EQ(b.getCount(), 4);
	// Four corners indexed as two triangles.
	ASSERT_EQ(b.getIndexCount(), 6); // the strip's two triangles
	// Corners (-15,25) (29,25) (-15,30) (29,30) snap to (0,20) (20,20) (0,40) (20,40).
	const float want[8] = {0, 20, 20, 20, 0, 40, 20, 40};
	for (int i = 0; i < 4; ++i)
	{
		EXPECT_FLOAT_EQ(b.getPositions()[i * 3], want[i * 2]) << i;
		EXPECT_FLOAT_EQ(b.getPositions()[i * 3 + 1], want[i * 2 + 1]) << i;
	}
}

TEST_F(SwfFillStyle, NothingIsQueuedForInvisibleOrSizelessPictures)
{
	gameswf::smart_ptr<gameswf::bitmap_info> bi = bitmap(2, 2);
	// A picture with colour alpha 0 queues nothing.
	Handler->draw_bitmap(gameswf::matrix(), bi.get_ptr(), gameswf::rect(0, 40, 0, 40), gameswf::rect(0, 1, 0, 1),
						 gameswf::rgba(255, 255, 255, 0));
	EXPECT_EQ(Handler->get_batch().getCount(), 0);
	// An empty picture (JPEG tags) has no texture and no size: a fill with it draws nothing.
	gameswf::smart_ptr<gameswf::bitmap_info> empty = Handler->create_bitmap_info_empty();
	Handler->fill_style_bitmap(0, empty.get_ptr(), gameswf::matrix(), gameswf::render_handler::WRAP_REPEAT);
	const Sint16 tri[6] = {0, 0, 200, 0, 0, 200};
	Handler->draw_triangle_list(tri, 3);
	EXPECT_EQ(Handler->get_batch().getCount(), 0);
	Handler->draw_bitmap(gameswf::matrix(), empty.get_ptr(), gameswf::rect(0, 40, 0, 40), gameswf::rect(0, 1, 0, 1),
						 gameswf::rgba());
	EXPECT_EQ(Handler->get_batch().getCount(), 0);
}

// A fill the colour transform makes fully transparent leaves the picture as it is and is not
// queued; a mask being drawn, another blend mode and the wire-frame view still take it.
TEST_F(SwfFillStyle, TransparentFillsAreQueuedOnlyWhereTheyShow)
{
	// Each case names a fill alpha, whether a mask is being drawn, the multiply blend and wire
	// frame, and the vertex count expected in the batch.
	struct Case
	{
		const char* Name;
		Uint8 Alpha;
		bool Mask, Multiply, Wireframe;
		int Count;
	};
	const Case cases[] = {
		{"opaque", 255, false, false, false, 3},	  {"faint", 1, false, false, false, 3},
		{"transparent", 0, false, false, false, 0}, {"transparent mask", 0, true, false, false, 3},
		{"multiply", 0, false, true, false, 3},		  {"wire frame", 0, false, false, true, 3},
	};
	const Sint16 tri[6] = {0, 0, 200, 0, 0, 200};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Name);
		// The display is reopened after each wire-frame change, so the setting is in place from
		// begin_display on.
		Handler->end_display();
		Handler->set_wire_frame(c.Wireframe);
		Handler->begin_display(gameswf::rgba(), 0, 0, 320, 480, 0, 6400, 0, 9600);
		if (c.Mask)
			Handler->begin_submit_mask();
		Handler->set_blend_mode(c.Multiply ? gameswf::blend_mode::BLEND_MULTIPLY : gameswf::blend_mode::BLEND_NORMAL);
		// An identity transform, so the colour's alpha reaches the check unchanged.
		Handler->set_cxform(gameswf::cxform());
		Handler->fill_style_color(0, gameswf::rgba(10, 20, 30, c.Alpha));
		Handler->draw_triangle_list(tri, 3);
		EXPECT_EQ(Handler->get_batch().getCount(), c.Count);
		if (c.Mask)
		{
			// The mask is ended and disabled so that the next case starts with no mask.
			Handler->end_submit_mask();
			Handler->disable_mask();
		}
		// Reset so that the next case and TearDown see the normal blend and no wire frame.
		Handler->set_blend_mode(gameswf::blend_mode::BLEND_NORMAL);
		Handler->set_wire_frame(false);
	}
}

// Shared vertices with their indices: moved by the matrix once each, coloured by the style;
// an index past the vertices refuses the whole mesh.
TEST_F(SwfFillStyle, IndexedTrianglesShareTheirVertices)
{
	gameswf::matrix moved;
	moved.m_[0][2] = 100;
	Handler->set_matrix(moved);
	Handler->fill_style_color(0, gameswf::rgba(10, 20, 30, 255));
	const Sint16 square[8] = {0, 0, 200, 0, 0, 200, 200, 200};
	// The last index, 4, is past the four vertices. The whole mesh is dropped, not just its bad
	// triangle.
	const Uint16 bad[6] = {0, 1, 2, 2, 1, 4};
	Handler->draw_indexed_triangles(square, 4, bad, 6);
	EXPECT_EQ(Handler->get_batch().getCount(), 0);
	const Uint16 indices[6] = {0, 1, 2, 2, 1, 3};
	Handler->draw_indexed_triangles(square, 4, indices, 6);
	const BufferedRenderer& b = Handler->get_batch();
	// Four vertices serve the six indices, each vertex moved once.
	ASSERT_EQ(b.getCount(), 4);
	ASSERT_EQ(b.getIndexCount(), 6);
	for (int i = 0; i < 6; ++i)
		EXPECT_EQ(b.getIndices()[i], indices[i]) << i;
	for (int i = 0; i < 4; ++i)
	{
		EXPECT_FLOAT_EQ(b.getPositions()[i * 3], square[i * 2] + 100.0f) << i;
		// Colours take four bytes per vertex; byte 2 holds the style's 30.
		EXPECT_EQ(b.getColors()[i * 4 + 2], 30) << i;
	}
}

TEST_F(SwfFillStyle, LineThicknessTable)
{
	struct Case
	{
		float Width, Scale, Thickness;
	};
	// Each row matches width × scale / 20 with a floor of 1: 100 at scale 2 gives 10, 200 at scale
	// 0.5 gives 5, and 10 gives 1 rather than 0.5.
	const Case cases[] = {{20, 1, 1}, {100, 2, 10}, {0, 1, 1}, {10, 1, 1}, {40, 1, 2}, {60, 1, 3}, {200, 0.5f, 5}};
	const Sint16 line[4] = {0, 0, 100, 100};
	for (const Case& c : cases)
	{
		gameswf::matrix m;
		m.m_[0][0] = m.m_[1][1] = c.Scale;
		Handler->set_matrix(m);
		Handler->line_style_color(gameswf::rgba(255, 0, 0, 255));
		Handler->line_style_width(c.Width);
		Handler->draw_line_strip(line, 2);
		EXPECT_FLOAT_EQ(render_handler_dozazevi::material().Thickness, c.Thickness) << c.Width << " at " << c.Scale;
	}
}

TEST_F(SwfFillStyle, ShortLineStripsDrawNothing)
{
	const Sint16 line[4] = {0, 0, 100, 100};
	Handler->line_style_color(gameswf::rgba(255, 0, 0, 255));
	// Fewer than two points, or no coordinates at all, draw nothing. Two points draw one segment.
	EXPECT_EQ(primitivesDrawn([&] {
				  Handler->draw_line_strip(line, 1);
				  Handler->draw_line_strip(line, 0);
				  Handler->draw_line_strip(nullptr, 2);
			  }),
			  0u);
	EXPECT_EQ(primitivesDrawn([&] { Handler->draw_line_strip(line, 2); }), 1u);
}

TEST_F(SwfFillStyle, ScratchArraysGrowOnlyAsNeeded)
{
	// Starts at 256 and grows to exactly what a call needs: 300 for the 300-point line, then 302
	// for the 300-point mesh strip.
	EXPECT_EQ(Handler->get_scratch_capacity(), 256);
	std::vector<Sint16> coords(600, 0);
	Handler->line_style_color(gameswf::rgba(255, 0, 0, 255));
	Handler->draw_line_strip(coords.data(), 300);
	EXPECT_EQ(Handler->get_scratch_capacity(), 300);
	Handler->fill_style_color(0, gameswf::rgba(255, 0, 0, 255));
	Handler->draw_mesh_strip(coords.data(), 300);
	EXPECT_EQ(Handler->get_scratch_capacity(), 302);
	// A smaller call never shrinks the arrays.
	Handler->draw_mesh_strip(coords.data(), 100);
	EXPECT_EQ(Handler->get_scratch_capacity(), 302);
}

// 16-bit indices: a line strip longer than 65,535 points is drawn in pieces that share their
// end points, so every segment is drawn once and no index wraps.
TEST_F(SwfFillStyle, LongLineStripIsSplitBelowTheIndexLimit)
{
	// 70,000 points. x runs 0..6399 and y steps 20 after every 6,400 points, so every point stays
	// within Sint16.
	std::vector<Sint16> coords(140000);
	for (size_t i = 0; i < coords.size(); i += 2)
	{
		coords[i] = static_cast<Sint16>((i / 2) % 6400);
		coords[i + 1] = static_cast<Sint16>((i / 2) / 6400 * 20);
	}
	Handler->line_style_color(gameswf::rgba(255, 0, 0, 255));
	// 70,000 points make 69,999 segments, one primitive each, however the strip is split.
	EXPECT_EQ(primitivesDrawn([&] { Handler->draw_line_strip(coords.data(), 70000); }), 69999u);
}
