// The filter pass and its atlas cache, with a recording handler whose frame buffer holds what
// the pass drew (an opaque red viewport) and a plain cell allocator for the atlas: collection,
// placement, the read-back conversion, the filtered pictures in the atlas, drawing from the
// cache, and entries dropped with their clips.
#include "FilterAtlasForTests.h"
#include "KitTestSupport.h"

#include "gameswf_filter_engine.h"
#include "gameswf_sprite.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace gameswf;
using namespace kittest;
using zadtest::FilterAtlasForTests;
using zadtest::MemoryBitmapForTests;

namespace
{
class PassHandler : public RecordingHandler
{
public:
	PassHandler() : RecordingHandler(480, 320) { Rasterise = false; }

	void clear_frame_buffer() override { Calls.push_back("clear_frame_buffer"); }
	void begin_display(rgba bg, int vx, int vy, int vw, int vh, float x0, float x1, float y0, float y1) override
	{
		RecordingHandler::begin_display(bg, vx, vy, vw, vh, x0, x1, y0, y1);
		Viewport[0] = vx;
		Viewport[1] = vy;
		Viewport[2] = vw;
		Viewport[3] = vh;
	}
	// The frame buffer holds the last viewport filled with opaque red (RGBA), or Fixed when set;
	// y counts from the bottom of the target, the viewport's from the top.
	void read_frame_buffer(int x, int y, int w, int h, Uint8* out) override
	{
		Calls.push_back("read_frame_buffer " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) +
						" " + std::to_string(h));
		for (int j = 0; j < h; ++j)
			for (int i = 0; i < w; ++i)
			{
				Uint8* p = out + (static_cast<size_t>(j) * w + i) * 4;
				if (!Fixed.empty())
				{
					std::memcpy(p, &Fixed[((static_cast<size_t>(j) * w + i) * 4) % Fixed.size()], 4);
					continue;
				}
				// The pass draws upside down: the viewport's lowest row holds the picture's top.
				const int row = y + j - (BufferHeight - Viewport[1] - Viewport[3]), left = x + i;
				const bool inside =
					left >= Viewport[0] && left < Viewport[0] + Viewport[2] && row >= 0 && row < Viewport[3];
				const Uint8 red[4] = {255, 0, 0, 255}, none[4] = {0, 0, 0, 0};
				std::memcpy(p, inside ? red : none, 4);
			}
	}
	void draw_bitmap(const matrix& m, bitmap_info*, const rect& coords, const rect& uv, rgba color) override
	{
		Calls.push_back("draw_bitmap");
		Bitmaps.push_back({m, coords, uv, color});
	}

	struct Drawn
	{
		matrix M;
		rect Coords, Uv;
		rgba Color;
	};
	std::vector<Drawn> Bitmaps;
	std::vector<Uint8> Fixed;
	int Viewport[4] = {};
	int BufferHeight = 256; // the pass draws into a target as large as the atlas
};

// The engine on a test atlas for the scope; closed again afterwards.
struct EngineScope
{
	smart_ptr<MemoryBitmapForTests> Bitmap;
	FilterAtlasForTests* Atlas;
	EngineScope(int width = 256, int height = 256) : Bitmap(new MemoryBitmapForTests(width, height))
	{
		Atlas = new FilterAtlasForTests(Bitmap.get_ptr(), width, height);
		create_filter_engine(std::unique_ptr<filter_atlas>(Atlas));
	}
	~EngineScope() { close_filter_engine(); }
	filter_texture_cache* cache() const { return filter_engine::s_instance; }
};

std::vector<std::string> names(const std::vector<character*>& list)
{
	std::vector<std::string> n;
	for (character* ch : list)
		n.push_back(ch->get_name());
	return n;
}

size_t count(const std::vector<std::string>& calls, const std::string& prefix)
{
	size_t n = 0;
	for (const auto& c : calls)
		n += c.compare(0, prefix.size(), prefix) == 0;
	return n;
}
} // namespace

TEST(SwfFilterCache, MovieWithoutFiltersLeavesMapAndFrameBufferAlone)
{
	PassHandler handler;
	HandlerScope scope(&handler);
	EngineScope engine;
	LoadedMovie m = loadMovie(fixturesDir() + "/timeline.swf");
	ASSERT_TRUE(m);
	filter_engine::run(m.Root);
	EXPECT_EQ(engine.cache()->get_entry_count(), 0u);
	EXPECT_TRUE(handler.Calls.empty());
}

TEST(SwfFilterCache, CollectsVisibleFilteredClipsOuterFirst)
{
	PassHandler handler;
	HandlerScope scope(&handler);
	EngineScope engine;
	LoadedMovie m = loadMovie(fixturesDir() + "/filter_pass.swf");
	ASSERT_TRUE(m);
	sprite_instance* root = m.Root->get_root_movie();
	// Visible: the shadow, the outer glow and the blur inside it. The faded sprite (alpha
	// multiplier 0) hides its glowing child.
	filter_engine::run(m.Root);
	EXPECT_EQ(names(engine.cache()->get_list()), (std::vector<std::string>{"shadowed", "outer", "inner", "hidden"}));
	root->get_child_by_name("hidden")->set_visible(false);
	filter_engine::run(m.Root);
	EXPECT_EQ(names(engine.cache()->get_list()), (std::vector<std::string>{"shadowed", "outer", "inner"}));
	// The hidden clip's entry went with it.
	EXPECT_EQ(engine.cache()->get_entry_count(), 3u);
	EXPECT_FALSE(engine.cache()->find(root->get_child_by_name("hidden")));
}

TEST(SwfFilterCache, EachClipIsDrawnOnceAndStoredFiltered)
{
	PassHandler handler;
	HandlerScope scope(&handler);
	EngineScope engine;
	LoadedMovie m = loadMovie(fixturesDir() + "/filter_pass.swf");
	ASSERT_TRUE(m);
	sprite_instance* root = m.Root->get_root_movie();
	root->get_child_by_name("hidden")->set_visible(false);
	filter_engine::run(m.Root);
	EXPECT_EQ(count(handler.Calls, "clear_frame_buffer"), 3u);
	EXPECT_EQ(engine.Bitmap->Locks, 3);
	EXPECT_EQ(engine.Bitmap->Unlocks, 3);

	// The 30 x 20 clip at 20,20 with a shadow of blur 2 moved by 3,3: a 37 x 27 picture with the
	// clip 2 pixels in, drawn upside down over its bounds moved to the origin in the first
	// region (so 5 pixels above the region's bottom).
	character* shadowed = root->get_child_by_name("shadowed");
	const filter_cache_infos* e = engine.cache()->find(shadowed);
	ASSERT_TRUE(e && e->region);
	EXPECT_EQ(e->dirty, 0);
	EXPECT_EQ(e->width, 37);
	EXPECT_EQ(e->height, 27);
	EXPECT_EQ(e->margin_left, 2);
	EXPECT_EQ(e->margin_top, 2);
	const rect area = engine.Atlas->get_bounds(e->region);
	const int left = static_cast<int>(area.m_x_min), top = static_cast<int>(area.m_y_min);
	const std::string viewport = "begin_display " + std::to_string(left + 2) + " " + std::to_string(top + 5);
	EXPECT_EQ(count(handler.Calls, viewport + " 30 20 0 600 400 0"), 1u);
	EXPECT_EQ(count(handler.Calls, "read_frame_buffer " + std::to_string(left) + " " +
										   std::to_string(256 - 27 - top) + " 37 27"),
			  1u);

	// The region holds the shadow filter's picture of the opaque red clip (blue, green, red,
	// alpha bytes, colours not multiplied by alpha), and nothing beside it.
	std::vector<Uint8> red(30 * 20 * 4, 0), want(37 * 27 * 4), scratch(want.size());
	for (size_t i = 0; i < red.size(); i += 4)
		red[i + 2] = red[i + 3] = 255;
	filter_engine::params p;
	p.filter = &shadowed->get_effect().m_filters[0];
	p.src = {red.data(), 0, 0, 30, 20, 120, 4};
	p.dst = {want.data(), 0, 0, 37, 27, 37 * 4, 4};
	p.scratch = {scratch.data(), 0, 0, 37, 27, 37 * 4, 4};
	filter_engine::apply(&p);
	filter_engine::demultiply(p.dst);
	int differing = 0;
	for (int y = 0; y < 32; ++y)
		for (int x = 0; x < 48; ++x)
			for (int b = 0; b < 4; ++b)
			{
				const Uint8 got = engine.Bitmap->Pixels[((static_cast<size_t>(top + y) * 256) + left + x) * 4 + b];
				const Uint8 expected = x < 37 && y < 27 ? want[(static_cast<size_t>(y) * 37 + x) * 4 + b] : 0;
				differing += got != expected;
			}
	EXPECT_EQ(differing, 0);
	EXPECT_EQ(engine.Bitmap->Pixels[((static_cast<size_t>(top + 12) * 256) + left + 12) * 4 + 2], 255);

	// Later passes reuse the pictures.
	handler.Calls.clear();
	filter_engine::run(m.Root);
	EXPECT_EQ(count(handler.Calls, "begin_display"), 0u);
}

TEST(SwfFilterCache, DisplayDrawsCachedPicturesInsteadOfTheSprites)
{
	PassHandler handler;
	HandlerScope scope(&handler);
	EngineScope engine;
	LoadedMovie m = loadMovie(fixturesDir() + "/filter_pass.swf");
	ASSERT_TRUE(m);
	sprite_instance* root = m.Root->get_root_movie();
	root->get_child_by_name("hidden")->set_visible(false);
	// Drawn before any pass: every sprite draws itself.
	m.Root->display();
	EXPECT_EQ(count(handler.Calls, "draw_bitmap"), 0u);
	const size_t shapesWithoutCache = count(handler.Calls, "fill_style_color");

	filter_engine::run(m.Root);
	// While the pass drew "outer" it drew its shapes, not a cached picture.
	EXPECT_EQ(count(handler.Calls, "draw_bitmap"), 0u);
	handler.Calls.clear();
	handler.Bitmaps.clear();
	m.Root->display();
	// "shadowed" and "outer" (with "inner" inside it) come from the atlas; "plain" and the
	// faded sprite draw themselves.
	ASSERT_EQ(handler.Bitmaps.size(), 2u);
	EXPECT_LT(count(handler.Calls, "fill_style_color"), shapesWithoutCache);
	const PassHandler::Drawn& d = handler.Bitmaps[0];
	EXPECT_FLOAT_EQ(d.Coords.m_x_min, 400 - 2 * 20);
	EXPECT_FLOAT_EQ(d.Coords.m_x_max, 400 + 35 * 20);
	EXPECT_FLOAT_EQ(d.Coords.m_y_min, 400 - 2 * 20);
	EXPECT_FLOAT_EQ(d.Coords.m_y_max, 400 + 25 * 20);
	EXPECT_FLOAT_EQ(d.Uv.m_x_max - d.Uv.m_x_min, 37.0f / 256);
	EXPECT_FLOAT_EQ(d.Uv.m_y_max - d.Uv.m_y_min, 27.0f / 256);
	EXPECT_NEAR(d.M.m_[0][2], 0, 1e-3);
	EXPECT_NEAR(d.M.m_[1][2], 0, 1e-3);
	EXPECT_EQ(d.Color, rgba(255, 255, 255, 255));

	// A moved clip carries its picture along.
	character* shadowed = root->get_child_by_name("shadowed");
	matrix moved = shadowed->get_matrix();
	moved.concatenate_translation(200, -100);
	shadowed->set_matrix(moved);
	handler.Bitmaps.clear();
	m.Root->display();
	ASSERT_EQ(handler.Bitmaps.size(), 2u);
	EXPECT_NEAR(handler.Bitmaps[0].M.m_[0][2], 200, 1e-3);
	EXPECT_NEAR(handler.Bitmaps[0].M.m_[1][2], -100, 1e-3);
}

TEST(SwfFilterCache, RemovedClipsLoseTheirEntriesAndRegions)
{
	PassHandler handler;
	HandlerScope scope(&handler);
	EngineScope engine;
	LoadedMovie m = loadMovie(fixturesDir() + "/filter_pass.swf");
	ASSERT_TRUE(m);
	sprite_instance* root = m.Root->get_root_movie();
	filter_engine::run(m.Root);
	ASSERT_EQ(engine.cache()->get_entry_count(), 4u);
	const size_t regions = engine.Atlas->usedRegions();

	// "outer" leaves with "inner" inside it: both entries and regions go at the next pass.
	root->remove_at_depth(2);
	filter_engine::run(m.Root);
	EXPECT_EQ(engine.cache()->get_entry_count(), 2u);
	EXPECT_EQ(engine.Atlas->usedRegions(), regions - 2);
	EXPECT_EQ(engine.Atlas->BadReleases, 0);
	handler.Bitmaps.clear();
	m.Root->display();
	EXPECT_EQ(handler.Bitmaps.size(), 2u); // "shadowed" and "hidden"

	// A filtered clip inside a plain sprite that goes away: the sprite is deleted at once, the
	// clip's entry outlives it until the next pass drops it (ASan watches the dangling parent).
	character* faded = root->get_child_by_name("faded");
	cxform visible = faded->get_cxform();
	visible.m_[3][0] = 1;
	faded->set_cxform(visible);
	filter_engine::run(m.Root);
	ASSERT_EQ(engine.cache()->get_entry_count(), 3u);
	root->remove_at_depth(4);
	filter_engine::run(m.Root);
	EXPECT_EQ(engine.cache()->get_entry_count(), 2u);
	EXPECT_EQ(engine.Atlas->usedRegions(), regions - 2);
}

// Entries belong to the movie whose pass listed them: another movie's pass keeps them, and a
// movie that is unloaded leaves nothing the engine would follow.
TEST(SwfFilterCache, MoviesKeepTheirOwnEntries)
{
	PassHandler handler;
	HandlerScope scope(&handler);
	EngineScope engine;
	LoadedMovie a = loadMovie(fixturesDir() + "/filter_pass.swf");
	LoadedMovie b = loadMovie(fixturesDir() + "/filter_pass.swf");
	ASSERT_TRUE(a && b);
	filter_engine::run(a.Root);
	filter_engine::run(b.Root);
	EXPECT_EQ(engine.cache()->get_entry_count(), 8u);
	filter_engine::run(a.Root);
	EXPECT_EQ(engine.cache()->get_entry_count(), 8u);
	b = LoadedMovie();
	filter_engine::run(a.Root);
	handler.Bitmaps.clear();
	a.Root->display();
	EXPECT_EQ(handler.Bitmaps.size(), 3u);
}

TEST(SwfFilterCache, FullAtlasStartsOverOnceAndLogsWhatStillDoesNotFit)
{
	PassHandler handler;
	HandlerScope scope(&handler);
	// Room for one 48 x 32 picture only.
	EngineScope engine(64, 32);
	LogCapture log;
	LoadedMovie m = loadMovie(fixturesDir() + "/filter_pass.swf");
	ASSERT_TRUE(m);
	m.Root->get_root_movie()->get_child_by_name("hidden")->set_visible(false);
	filter_engine::run(m.Root);
	EXPECT_EQ(engine.Atlas->Resets, 1);
	EXPECT_EQ(log.countContaining("filter texture cache allocation failed"), 2u);
	EXPECT_EQ(engine.Atlas->usedRegions(), 1u);
	EXPECT_EQ(count(handler.Calls, "begin_display"), 1u);
	handler.Bitmaps.clear();
	m.Root->display();
	EXPECT_LE(handler.Bitmaps.size(), 1u);

	// The pictures without room wait, drawn plainly: later passes neither start over nor draw
	// the one that has room again (every frame would redo all the filters)...
	character* drawn = nullptr;
	for (character* ch : engine.cache()->get_list())
		if (engine.cache()->find(ch)->region)
			drawn = ch;
	ASSERT_TRUE(drawn);
	handler.Calls.clear();
	for (int i = 0; i < 3; ++i)
		filter_engine::run(m.Root);
	EXPECT_EQ(engine.Atlas->Resets, 1);
	EXPECT_EQ(count(handler.Calls, "begin_display"), 0u);
	EXPECT_EQ(log.countContaining("filter texture cache allocation failed"), 2u);
	// ...until a picture leaves and frees its room: a waiting one takes it, once.
	drawn->set_visible(false);
	filter_engine::run(m.Root);
	filter_engine::run(m.Root);
	EXPECT_EQ(count(handler.Calls, "begin_display"), 1u);
	EXPECT_EQ(engine.Atlas->usedRegions(), 1u);
	EXPECT_FALSE(engine.cache()->find(drawn));
	handler.Bitmaps.clear();
	m.Root->display();
	EXPECT_EQ(handler.Bitmaps.size(), 1u);
}

TEST(SwfFilterCache, PictureLargerThanTheAtlasIsLoggedOnceAndDrawnPlainly)
{
	PassHandler handler;
	HandlerScope scope(&handler);
	EngineScope engine;
	LogCapture log;
	LoadedMovie m = loadMovie(fixturesDir() + "/filter_pass.swf");
	ASSERT_TRUE(m);
	sprite_instance* root = m.Root->get_root_movie();
	character* plain = root->get_child_by_name("plain");
	plain->set_effect(root->get_child_by_name("hidden")->get_effect());
	matrix big = plain->get_matrix();
	big.m_[0][0] = 10;
	plain->set_matrix(big);
	filter_engine::run(m.Root);
	filter_engine::run(m.Root);
	EXPECT_EQ(log.countContaining("filter texture cache allocation failed"), 1u);
	const filter_cache_infos* e = engine.cache()->find(plain);
	ASSERT_TRUE(e);
	EXPECT_FALSE(e->region);
	EXPECT_EQ(engine.Atlas->Resets, 0);
	EXPECT_FALSE(filter_engine::display_cached(plain));
}

TEST(SwfFilterCache, ReadBackUndoesAlphaBlendedOntoItself)
{
	PassHandler handler;
	HandlerScope scope(&handler);
	EngineScope engine;
	// RGBA as read: alpha 64 is 127 squared over 255; alpha 0 and 255 only swap red and blue.
	handler.Fixed = {100, 0, 0, 64, 10, 20, 30, 255, 5, 6, 7, 0, 50, 100, 150, 128, 200, 200, 200, 1};
	filter_engine::read_frame_buffer(0, 0, 5, 1);
	const std::vector<Uint8>& b = engine.cache()->get_read_back_buffer();
	ASSERT_GE(b.size(), 20u);
	EXPECT_EQ(std::vector<Uint8>(b.begin(), b.begin() + 20),
			  (std::vector<Uint8>{0, 0, 200, 128, 30, 20, 10, 255, 7, 6, 5, 0, 212, 141, 70, 181, 255, 255, 255, 17}));
	EXPECT_EQ(sqrt_table[64], 127);
	EXPECT_EQ(sqrt_table[255], 255);
	EXPECT_EQ(sqrt_table[1], 15);
}

TEST(SwfFilterCache, WithoutAnEngineSpritesDrawThemselves)
{
	PassHandler handler;
	HandlerScope scope(&handler);
	ASSERT_FALSE(filter_engine::s_instance);
	LoadedMovie m = loadMovie(fixturesDir() + "/filter_pass.swf");
	ASSERT_TRUE(m);
	filter_engine::run(m.Root);
	m.Root->display();
	EXPECT_EQ(count(handler.Calls, "draw_bitmap"), 0u);
	EXPECT_EQ(count(handler.Calls, "begin_display"), 1u);
	EXPECT_FALSE(filter_engine::display_cached(m.Root->get_root_movie()->get_child_by_name("shadowed")));

	// A second creation keeps the first engine.
	EngineScope engine;
	filter_texture_cache* first = filter_engine::s_instance;
	smart_ptr<MemoryBitmapForTests> other = new MemoryBitmapForTests(16, 16);
	create_filter_engine(std::unique_ptr<filter_atlas>(new FilterAtlasForTests(other.get_ptr(), 16, 16)));
	EXPECT_EQ(filter_engine::s_instance, first);
	EXPECT_EQ(engine.Bitmap->Layouts, 1);
}
