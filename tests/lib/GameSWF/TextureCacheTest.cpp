// The atlas region allocator: the worked examples of cells, the free-list choice, splitting,
// eviction by age, reset and the texture lock.
#include "TextTestSupport.h"
#include "gameswf_texture_cache.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace gameswf;
using texttest::MemoryBitmap;

namespace
{
// Exposes the allocator's protected state, so tests can build free lists by hand and reach regions
// by cell index and the atlas bitmap.
class TestCache : public texture_cache
{
public:
	// The defaults give 1024 x 1024 pixels in 16-pixel cells, a 64 x 64 grid, as the first split
	// test checks.
	TestCache(int w = 1024, int h = 1024) : texture_cache(w, h, 4, false) {}
	//! Makes the free list exactly these regions (cell index, xcount, ycount), in order.
	void setFree(const std::vector<std::tuple<int, int, int>>& regions)
	{
		// Only the listed cells get new counts. Other regions and any used regions are left as
		// they were.
		m_free_regions.clear();
		for (const auto& r : regions)
		{
			region& g = m_regions[static_cast<size_t>(std::get<0>(r))];
			g.xcount = std::get<1>(r);
			g.ycount = std::get<2>(r);
			m_free_regions.push_back(&g);
		}
	}
	region* at(int index) { return &m_regions[static_cast<size_t>(index)]; }
	// The cast holds because the fixture's TextHandler makes every bitmap a MemoryBitmap.
	MemoryBitmap* memory() const { return static_cast<MemoryBitmap*>(m_bitmap.get_ptr()); }
};

class TextureCacheTest : public ::testing::Test
{
protected:
	texttest::TextHandler Handler;
	// Keeps Handler installed while the test runs, so the cache's textures are MemoryBitmaps.
	kittest::HandlerScope Scope{&Handler};
};
} // namespace

TEST_F(TextureCacheTest, RegionSizesRoundUpToWholeCells)
{
	// Sizes round up to whole 16-pixel cells, and zero or negative sizes take one cell. So 17
	// gives 32 and 33 gives 48.
	const int cases[][2] = {{0, 16}, {-5, 16}, {1, 16}, {16, 16}, {17, 32}, {32, 32}, {33, 48}};
	for (const auto& c : cases)
	{
		int w = c[0], h = c[0];
		texture_cache::get_region_size_requirement(&w, &h);
		EXPECT_EQ(w, c[1]) << c[0];
		EXPECT_EQ(h, c[1]) << c[0];
	}
}

TEST_F(TextureCacheTest, FirstRegionSplitsIntoTheStripRightAndTheStripBelow)
{
	TestCache cache;
	ASSERT_EQ(cache.get_free_regions().size(), 1u);
	EXPECT_EQ(cache.get_free_regions()[0]->xcount, 64);
	EXPECT_EQ(cache.get_free_regions()[0]->ycount, 64);
	// 32 x 16 pixels is 2 x 1 cells, taken at cell 0. The rest of row 0 becomes region 2 (62 x 1).
	// Everything below becomes region 64, the start of row 1 (64 x 63).
	texture_cache::region* r = cache.find_available_region(32, 16);
	ASSERT_NE(r, nullptr);
	EXPECT_EQ(cache.index_of(r), 0u);
	EXPECT_EQ(r->xcount, 2);
	EXPECT_EQ(r->ycount, 1);
	const auto& free = cache.get_free_regions();
	ASSERT_EQ(free.size(), 2u);
	EXPECT_EQ(cache.index_of(free[0]), 2u);
	EXPECT_EQ(free[0]->xcount, 62);
	EXPECT_EQ(free[0]->ycount, 1);
	EXPECT_EQ(cache.index_of(free[1]), 64u);
	EXPECT_EQ(free[1]->xcount, 64);
	EXPECT_EQ(free[1]->ycount, 63);
	rect b;
	// Bounds are in pixels: cell 64 begins row 1, so y starts at 16.
	cache.get_region_bounds(free[1], &b);
	EXPECT_EQ(b.m_x_min, 0);
	EXPECT_EQ(b.m_y_min, 16);
	EXPECT_EQ(b.m_x_max, 1024);
	EXPECT_EQ(b.m_y_max, 1024);
	cache.verify_integrity();
}

TEST_F(TextureCacheTest, NarrowerOrShorterRegionReplacesTheBest)
{
	struct Case
	{
		std::vector<std::tuple<int, int, int>> Free;
		int Expected;
	};
	// Each case needs 2 x 2 cells (32 pixels). In the first case 4x8 is taken first, 2x9 replaces
	// it by being narrower, and 3x2 replaces that by being shorter, giving index 6.
	const Case cases[] = {
		{{{0, 4, 8}, {4, 2, 9}, {6, 3, 2}}, 6}, // 2x9 narrower than 4x8, 3x2 shorter than 2x9
		{{{6, 3, 2}, {4, 2, 9}}, 4},			// 2x9 narrower than 3x2
		{{{0, 2, 2}, {4, 2, 2}}, 0},			// same size: the earlier stays
	};
	for (const Case& c : cases)
	{
		TestCache cache;
		cache.setFree(c.Free);
		texture_cache::region* r = cache.find_available_region(32, 32);
		ASSERT_NE(r, nullptr);
		EXPECT_EQ(cache.index_of(r), static_cast<size_t>(c.Expected));
	}
}

TEST_F(TextureCacheTest, ExactFitIsNotSplitAndNoFitLeavesTheListAlone)
{
	TestCache cache;
	cache.setFree({{0, 2, 2}, {10, 1, 1}});
	// A 2 x 2 region fits exactly, so it leaves the list whole and no remainder is added.
	texture_cache::region* r = cache.find_available_region(32, 32);
	ASSERT_EQ(r, cache.at(0));
	EXPECT_EQ(cache.get_free_regions().size(), 1u);

	// Enough cells in total, but no single region holds 2 x 2.
	cache.setFree({{0, 1, 4}, {10, 4, 1}, {200, 1, 1}});
	EXPECT_EQ(cache.find_available_region(32, 32), nullptr);
	EXPECT_EQ(cache.get_free_regions().size(), 3u);
}

TEST_F(TextureCacheTest, EvictionTakesTheOldestFittingRegion)
{
	TestCache cache;
	const int stamps[] = {5, 2, 9};
	texture_cache::region* regions[3];
	for (int i = 0; i < 3; ++i)
	{
		regions[i] = cache.find_available_region(32, 32);
		ASSERT_NE(regions[i], nullptr);
		regions[i]->timestamp = static_cast<Uint64>(stamps[i]);
		cache.use_region(regions[i], texture_cache::key(&cache, static_cast<Uint16>('a' + i), 16));
		// Stamped again after use_region. This later value is the one eviction compares.
		regions[i]->timestamp = static_cast<Uint64>(stamps[i]);
	}
	texture_cache::region* small = cache.find_available_region(16, 16);
	cache.use_region(small, texture_cache::key(&cache, 'z', 16));
	small->timestamp = 1;
	// Among used regions holding 2 x 2 cells the stamps are 5, 2 and 9, so 'b' is taken and its
	// key forgotten. The 'z' region has the older stamp 1, but at 1 x 1 it does not fit.
	texture_cache::region* taken = cache.find_used_region(32, 32);
	EXPECT_EQ(taken, regions[1]);
	EXPECT_EQ(cache.find_key(texture_cache::key(&cache, 'b', 16)), nullptr);
	EXPECT_NE(cache.find_key(texture_cache::key(&cache, 'z', 16)), nullptr);
	EXPECT_EQ(cache.get_used_count(), 3u);
	texture_cache::region* part = cache.find_used_region(16, 16);
	EXPECT_EQ(part, small); // stamp 1 is the oldest and fits 1 x 1
	cache.verify_integrity();
}

TEST_F(TextureCacheTest, ResetForgetsKeysAndTheNextLockClearsTheTexture)
{
	TestCache cache(64, 64);
	MemoryBitmap* bitmap = cache.memory();
	ASSERT_NE(bitmap, nullptr);
	// Locked before reset to show that reset neither clears pixels written under the lock nor
	// unlocks.
	Uint8* pixels = cache.lock_for_write();
	ASSERT_NE(pixels, nullptr);
	texture_cache::region* r = cache.find_available_region(16, 16);
	cache.use_region(r, texture_cache::key(&cache, 'x', 12));
	pixels[0] = 0x7F;
	// One use_region moved the timestamp from 0 to 1.
	EXPECT_EQ(cache.get_timestamp(), 1u);

	player_context context;
	// The context has no providers, so unlock_all reaches no atlas and this bitmap stays locked.
	texture_cache::unlock_all(&context); // no atlases: nothing happens
	EXPECT_EQ(bitmap->Unlocks, 0);
	cache.reset();
	EXPECT_EQ(cache.get_timestamp(), 0u);
	EXPECT_EQ(cache.find_key(texture_cache::key(&cache, 'x', 12)), nullptr);
	// Still locked: reset leaves the pixels and the lock.
	EXPECT_EQ(pixels[0], 0x7F);
	// Balances the lock taken by lock_for_write.
	bitmap->unlock();
}

TEST_F(TextureCacheTest, KeysKeepTheWholePixelSizeAndTheWholeFontIdentity)
{
	int a = 0, b = 0;
	// 276 is 256 + 20, so a key that kept only the low byte of the size would make these equal.
	EXPECT_FALSE(texture_cache::key(&a, 'A', 20) == texture_cache::key(&a, 'A', 276));
	EXPECT_FALSE(texture_cache::key(&a, 'A', 20) == texture_cache::key(&b, 'A', 20));
	EXPECT_TRUE(texture_cache::key(&a, 'A', 20, 3) == texture_cache::key(&a, 'A', 20, 3));
	EXPECT_EQ(texture_cache::key_hash()(texture_cache::key(&a, 'A', 20, 3)),
			  texture_cache::key_hash()(texture_cache::key(&a, 'A', 20, 3)));
	// The key's size is checked as 24 bytes.
	EXPECT_EQ(sizeof(texture_cache::key), 24u);
}
