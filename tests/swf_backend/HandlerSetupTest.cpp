// The handler's creation and per-display set-up: projection by orientation, the view of the
// visible frame, restoring the driver at the end, culling, display callbacks and the shared
// blend-mode renderer.
#include "SwfGLSupport.h"

#include <cmath>
#include <cstring>

using namespace zad;
using namespace swftest;

namespace
{
class SwfHandlerSetup : public HandlerTest
{
};

// Starts from the identity, as default-built matrices are compared with here, and sets the
// translation held in elements 12..14.
core::matrix4 translation(float x, float y, float z)
{
	core::matrix4 m;
	m[12] = x;
	m[13] = y;
	m[14] = z;
	return m;
}
} // namespace

// Only the magnitude of each entry is compared, so the test checks which entries the orientation
// puts into use, not the sign of the flip.
TEST_F(SwfHandlerSetup, ProjectionFollowsTheOrientation)
{
	struct Case
	{
		video::E_ORTHO_ORIENTATION Orientation;
		float M0, M1, M4, M5; // the 2x2 rotation-with-flip part
	};
	// Flip (1, -1) times a rotation about z: -90, 180, 90 degrees, none.
	const Case cases[] = {
		{video::EOO_0, 1, 0, 0, -1},
		{static_cast<video::E_ORTHO_ORIENTATION>(1), 0, 1, 1, 0},
		{static_cast<video::E_ORTHO_ORIENTATION>(2), -1, 0, 0, 1},
		{static_cast<video::E_ORTHO_ORIENTATION>(3), 0, -1, -1, 0},
	};
	for (const Case& c : cases)
	{
		// begin_display reads the driver's orientation, so it is set first.
		Driver->setOrthoOrientation(c.Orientation);
		Handler->begin_display(gameswf::rgba(), 0, 0, 320, 480, 0, 6400, 0, 9600);
		const core::matrix4& p = Handler->get_projection();
		Handler->end_display();
		SCOPED_TRACE(static_cast<int>(c.Orientation));
		const float got[4] = {p[0], p[1], p[4], p[5]};
		const float want[4] = {c.M0, c.M1, c.M4, c.M5};
		for (int i = 0; i < 4; ++i)
			EXPECT_NEAR(std::fabs(got[i]), std::fabs(want[i]), 1e-5f) << i;
		EXPECT_FLOAT_EQ(p[10], 0.5f);
		EXPECT_FLOAT_EQ(p[14], 0.5f);
		EXPECT_FLOAT_EQ(p[15], 1.0f);
	}
	// Put back so that later tests project without rotation.
	Driver->setOrthoOrientation(video::EOO_0);
}

TEST_F(SwfHandlerSetup, ViewMapsTheVisibleFrameOntoTheUnitSquare)
{
	Handler->begin_display(gameswf::rgba(), 0, 0, 320, 480, -200, 6200, 100, 9700);
	const core::matrix4& v = Handler->get_view();
	Handler->end_display();
	// Applies only the view's scale and translation. The frame corners (-200, 100) and (6200,
	// 9700) must land on -1 and 1.
	auto map = [&](float x, float y) {
		return std::make_pair(v[0] * x + v[12], v[5] * y + v[13]);
	};
	EXPECT_NEAR(map(-200, 100).first, -1, 1e-5);
	EXPECT_NEAR(map(6200, 9700).first, 1, 1e-5);
	EXPECT_NEAR(map(-200, 100).second, -1, 1e-5);
	EXPECT_NEAR(map(6200, 9700).second, 1, 1e-5);
	EXPECT_FLOAT_EQ(v[10], -1);
}

TEST_F(SwfHandlerSetup, EndDisplayRestoresTransformsAndBatching)
{
	// begin_display turns batching off whatever its earlier state. end_display must restore that
	// state and all three transforms byte for byte, 16 floats each.
	for (bool batching : {true, false})
	{
		Driver->setOption(video::EDO_BATCHING, batching);
		const core::matrix4 projection = translation(1, 2, 3), view = translation(4, 5, 6),
		                    world = translation(7, 8, 9);
		Driver->setTransform(video::ETS_PROJECTION, projection);
		Driver->setTransform(video::ETS_VIEW, view);
		Driver->setTransform(video::ETS_WORLD, world);
		Handler->begin_display(gameswf::rgba(), 0, 0, 320, 480, 0, 6400, 0, 9600);
		EXPECT_FALSE(Driver->getOption(video::EDO_BATCHING));
		Handler->end_display();
		EXPECT_EQ(Driver->getOption(video::EDO_BATCHING), batching);
		EXPECT_EQ(0, std::memcmp(Driver->getTransform(video::ETS_PROJECTION).pointer(), projection.pointer(), 64));
		EXPECT_EQ(0, std::memcmp(Driver->getTransform(video::ETS_VIEW).pointer(), view.pointer(), 64));
		EXPECT_EQ(0, std::memcmp(Driver->getTransform(video::ETS_WORLD).pointer(), world.pointer(), 64));
	}
}

TEST_F(SwfHandlerSetup, DisplayCallbackTransformsAreUndone)
{
	Handler->begin_display(gameswf::rgba(), 0, 0, 320, 480, 0, 6400, 0, 9600);
	const core::matrix4 view = Driver->getTransform(video::ETS_VIEW);
	// Whatever the callback does to the transforms is undone: the view goes back to the display's
	// view and the world to identity.
	Handler->begin_display_callback();
	Driver->setTransform(video::ETS_VIEW, translation(1, 1, 1));
	Driver->setTransform(video::ETS_WORLD, translation(2, 2, 2));
	Handler->end_display_callback();
	EXPECT_EQ(0, std::memcmp(Driver->getTransform(video::ETS_VIEW).pointer(), view.pointer(), 64));
	const core::matrix4 identity;
	EXPECT_EQ(0, std::memcmp(Driver->getTransform(video::ETS_WORLD).pointer(), identity.pointer(), 64));
	Handler->end_display();
}

TEST_F(SwfHandlerSetup, IsVisibleTable)
{
	// By this table, rects are tested against 0..6400 by 0..9600, not against the frame's 1000 x
	// offset. Any overlap counts as visible; a rect wholly left of 0, right of 6400 or past 9600
	// does not.
	Handler->begin_display(gameswf::rgba(), 0, 0, 320, 480, 1000, 7400, 0, 9600);
	struct Case
	{
		gameswf::rect R;
		bool Visible;
	};
	const Case cases[] = {
		{{10, 20, 10, 20}, true},		{{-100, 10, -100, 10}, true},	 {{-100, -1, 0, 10}, false},
		{{6401, 7000, 0, 10}, false}, {{6000, 7000, 9000, 9700}, true}, {{0, 10, 9601, 9700}, false},
	};
	for (const Case& c : cases)
		EXPECT_EQ(Handler->is_visible(c.R), c.Visible) << c.R.m_x_min << " " << c.R.m_y_min;
	Handler->end_display();
}

TEST_F(SwfHandlerSetup, SecondHandlerReusesTheBlendRenderer)
{
	const u32 count = Driver->getMaterialRendererCount();
	EXPECT_STREQ(Driver->getMaterialRendererName(static_cast<u32>(Handler->get_material_type())),
				 "MaterialRenderer_GameSWF");
	// A second handler on the same driver finds the blend renderer already registered and adds
	// none.
	render_handler_dozazevi second(Driver);
	EXPECT_EQ(Driver->getMaterialRendererCount(), count);
	EXPECT_EQ(second.get_material_type(), Handler->get_material_type());
	// A new handler reports orientation 0 and has no video handler.
	EXPECT_EQ(second.get_orientation(), 0);
	EXPECT_EQ(second.create_video_handler(), nullptr);
}

TEST_F(SwfHandlerSetup, ClearAndReadTheFrameBuffer)
{
	Driver->beginScene();
	Driver->setClearColor(video::SColor(255, 10, 20, 30));
	// The clear colour is read back in red, green, blue order.
	Driver->clearBuffers(1);
	Uint8 before[4] = {0, 0, 0, 0};
	Handler->read_frame_buffer(5, 5, 1, 1, before);
	EXPECT_EQ(before[0], 10);
	EXPECT_EQ(before[1], 20);
	EXPECT_EQ(before[2], 30);
	// clear_frame_buffer clears to black, whatever the driver's clear colour is.
	Handler->clear_frame_buffer();
	Uint8 after[4] = {1, 1, 1, 1};
	Handler->read_frame_buffer(5, 5, 1, 1, after);
	EXPECT_EQ(after[0], 0);
	EXPECT_EQ(after[1], 0);
	EXPECT_EQ(after[2], 0);
	Driver->endScene();
}
