// Mask submission states, mask triangle lists and their intersection, and the blend-mode
// selection of the material.
#include "SwfGLSupport.h"

using namespace zad;
using namespace swftest;

namespace
{
// Fixture that opens a 320 by 480 display whose movie rectangle is 0..6400 by 0..9600 and sets a
// white fill, so each test starts with no mask level and a fill to draw mask shapes with.
class SwfMaskState : public HandlerTest
{
protected:
	void SetUp() override
	{
		HandlerTest::SetUp();
		// Without a handler the display is never begun, and TearDown checks the same pointer so
		// end_display only follows a begin_display.
		if (!Handler)
			return;
		Handler->begin_display(gameswf::rgba(), 0, 0, 320, 480, 0, 6400, 0, 9600);
		Handler->fill_style_color(0, gameswf::rgba(255, 255, 255, 255));
	}
	void TearDown() override
	{
		if (Handler)
			Handler->end_display();
		HandlerTest::TearDown();
	}
	// The handler's shared material, read after each call to see which render states that call
	// left behind.
	video::SMaterial& mat() { return render_handler_dozazevi::material(); }
};

// Four corners in strip order, which make two triangles covering 0..1000 on both axes.
const Sint16 Square[8] = {0, 0, 1000, 0, 0, 1000, 1000, 1000};		  // a strip
// Two listed triangles covering 500..1500, so their overlap with Square is the 500..1000 quarter,
// area 500 × 500.
const Sint16 Shifted[12] = {500, 500, 1500, 500, 500, 1500, 1500, 500, 1500, 1500, 500, 1500}; // a list
} // namespace

TEST_F(SwfMaskState, SubmitThenMaskedThenDisabled)
{
	Handler->begin_submit_mask();
	EXPECT_EQ(Handler->get_mask_level(), 1);
	// Each begin_submit_mask takes a new depth; the first one here gets 0.001.
	EXPECT_FLOAT_EQ(Handler->get_mask_depth(), 0.001f);
	EXPECT_EQ(mat().MaterialType, video::EMT_SOLID);
	EXPECT_TRUE(mat().getFlag(video::EMF_ZBUFFER));
	EXPECT_TRUE(mat().getFlag(video::EMF_ZWRITE_ENABLE));
	// Only the low three bits are compared, which hold the comparison function.
	EXPECT_EQ(mat().ZBufferFunc & 7, static_cast<u32>(video::ECFN_LESSEQUAL));
	Handler->draw_mesh_strip(Square, 4);
	EXPECT_EQ(Handler->get_mask_triangles()[0].size(), 6u); // two triangles of the strip
	Handler->end_submit_mask();
	EXPECT_EQ(mat().MaterialType, video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA);
	EXPECT_FALSE(mat().getFlag(video::EMF_ZWRITE_ENABLE));
	// Content after the mask is tested with EQUAL, so it passes only where the mask wrote its
	// depth.
	EXPECT_EQ(mat().ZBufferFunc & 7, static_cast<u32>(video::ECFN_EQUAL));
	// Content is not taken by the mask.
	Handler->draw_mesh_strip(Square, 4);
	EXPECT_EQ(Handler->get_mask_triangles()[0].size(), 6u);
	// Leaving the only level drops the depth test and empties level 0's recorded triangles.
	Handler->disable_mask();
	EXPECT_EQ(Handler->get_mask_level(), 0);
	EXPECT_FALSE(mat().getFlag(video::EMF_ZBUFFER));
	EXPECT_TRUE(Handler->get_mask_triangles()[0].empty());
}

// A bitmap drawn while submitting is recorded as its quad's two triangles, six corners.
TEST_F(SwfMaskState, BitmapQuadMaskRecordsTwoTriangles)
{
	const Uint8 alpha[4] = {255, 255, 255, 255};
	gameswf::smart_ptr<gameswf::bitmap_info> bi = Handler->create_bitmap_info_alpha(2, 2, alpha);
	Handler->begin_submit_mask();
	Handler->draw_bitmap(gameswf::matrix(), bi.get_ptr(), gameswf::rect(0, 40, 0, 40), gameswf::rect(0, 1, 0, 1),
						 gameswf::rgba());
	EXPECT_EQ(Handler->get_mask_triangles()[0].size(), 6u);
	// Two points make no triangle; a line strip writes depth directly and records nothing.
	Handler->draw_mesh_strip(Square, 2);
	Handler->line_style_color(gameswf::rgba(255, 0, 0, 255));
	Handler->draw_line_strip(Square, 4);
	EXPECT_EQ(Handler->get_mask_triangles()[0].size(), 6u);
	Handler->end_submit_mask();
	Handler->disable_mask();
}

// A mesh of shared vertices records the corners its indices name, three a triangle.
TEST_F(SwfMaskState, IndexedMaskRecordsItsTrianglesCorners)
{
	Handler->begin_submit_mask();
	const Uint16 indices[6] = {0, 1, 2, 2, 1, 3};
	Handler->draw_indexed_triangles(Square, 4, indices, 6);
	const auto& level = Handler->get_mask_triangles()[0];
	ASSERT_EQ(level.size(), 6u);
	for (size_t k = 0; k < 6; ++k)
	{
		// Corner k is point indices[k], whose x sits at twice that index in Square and y right
		// after it.
		EXPECT_FLOAT_EQ(level[k].m_x, Square[indices[k] * 2]) << k;
		EXPECT_FLOAT_EQ(level[k].m_y, Square[indices[k] * 2 + 1]) << k;
	}
	Handler->end_submit_mask();
	Handler->disable_mask();
}

// The second level's shapes are clipped against level 0, so only the part inside both squares is
// recorded.
TEST_F(SwfMaskState, NestedMaskKeepsOnlyTheIntersection)
{
	Handler->begin_submit_mask();
	Handler->draw_mesh_strip(Square, 4);
	Handler->end_submit_mask();
	Handler->begin_submit_mask();
	EXPECT_FLOAT_EQ(Handler->get_mask_depth(), 0.002f);
	// The count stays the same because a shape drawn during submission goes into the mask list
	// instead of the batch.
	const int before = Handler->get_batch().getCount();
	Handler->draw_triangle_list(Shifted, 6); // taken, not queued
	EXPECT_EQ(Handler->get_batch().getCount(), before);
	const auto& level = Handler->get_mask_triangles()[1];
	ASSERT_FALSE(level.empty());
	ASSERT_EQ(level.size() % 3, 0u);
	// Each triangle adds half the absolute cross product of its two edges from the first corner.
	double area = 0;
	for (size_t i = 0; i < level.size(); i += 3)
		area += std::fabs((level[i + 1].m_x - level[i].m_x) * (level[i + 2].m_y - level[i].m_y) -
						  (level[i + 2].m_x - level[i].m_x) * (level[i + 1].m_y - level[i].m_y)) /
				2;
	for (const auto& p : level)
	{
		EXPECT_GE(p.m_x, 500 - 0.01f);
		EXPECT_LE(p.m_x, 1000 + 0.01f);
		EXPECT_GE(p.m_y, 500 - 0.01f);
		EXPECT_LE(p.m_y, 1000 + 0.01f);
	}
	EXPECT_NEAR(area, 500.0 * 500.0, 1.0); // the overlap of the two squares
	Handler->end_submit_mask();
	Handler->disable_mask();
	// One disable_mask pops a single level, here from 2 to 1, clearing level 1's list; the second
	// call leaves level 1.
	EXPECT_EQ(Handler->get_mask_level(), 1);
	EXPECT_TRUE(Handler->get_mask_triangles()[1].empty());
	Handler->disable_mask();
}

// A level's list is drawn in chunks of whole triangles: 300 points are 100 triangles.
TEST_F(SwfMaskState, LevelListIsDrawnAsWholeTriangles)
{
	std::vector<Sint16> list;
	for (int t = 0; t < 100; ++t)
	{
		const Sint16 x = static_cast<Sint16>(t * 10);
		const Sint16 tri[6] = {x, 0, static_cast<Sint16>(x + 10), 0, x, 10};
		list.insert(list.end(), tri, tri + 6);
	}
	Handler->begin_submit_mask();
	// 300 points, which are 100 triangles each 10 units wide along the x axis.
	Handler->draw_triangle_list(list.data(), 300);
	Handler->end_submit_mask();
	ASSERT_EQ(Handler->get_mask_triangles()[0].size(), 300u);
	// An empty inner level, so popping it must redraw level 0's 300 points as 100 triangles.
	Handler->begin_submit_mask();
	Handler->end_submit_mask();
	// Leaving the inner level redraws the enclosing level's 300 points.
	EXPECT_EQ(primitivesDrawn([&] { Handler->disable_mask(); }), 100u);
	Handler->disable_mask();
}

// Depth is not reused after a level is popped: the second sibling gets 0.002, not 0.001 again.
TEST_F(SwfMaskState, SiblingMasksTakeNewerDepths)
{
	for (float depth : {0.001f, 0.002f})
	{
		Handler->begin_submit_mask();
		EXPECT_FLOAT_EQ(Handler->get_mask_depth(), depth);
		Handler->draw_mesh_strip(Square, 4);
		Handler->end_submit_mask();
		Handler->disable_mask();
	}
}

TEST_F(SwfMaskState, BlendModeTable)
{
	struct Case
	{
		int Mode;
		bool Special;
	};
	// Modes marked true must select the handler's own material type with the mode number as
	// MaterialTypeParam; the others fall back to vertex-alpha transparency.
	const Case cases[] = {{3, true}, {8, false}, {4, true}, {1, false}, {13, true}, {14, false}, {0, false}};
	for (const Case& c : cases)
	{
		Handler->set_blend_mode(static_cast<gameswf::blend_mode::id>(c.Mode));
		if (c.Special)
		{
			EXPECT_EQ(mat().MaterialType, Handler->get_material_type()) << c.Mode;
			EXPECT_FLOAT_EQ(mat().MaterialTypeParam, static_cast<float>(c.Mode));
		}
		else
			EXPECT_EQ(mat().MaterialType, video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA) << c.Mode;
	}
	// While a mask is being submitted, setting a blend mode must leave the material solid.
	Handler->begin_submit_mask();
	Handler->set_blend_mode(gameswf::blend_mode::BLEND_MULTIPLY);
	EXPECT_EQ(mat().MaterialType, video::EMT_SOLID);
	Handler->end_submit_mask();
	Handler->disable_mask();
}
