// The filter cache's atlas on the kit's region allocator, its texture made by the engine's
// render handler: whole cells handed out and given back.
#include "SwfGLSupport.h"

#include "gameswf_filter_atlas.h"

#include <vector>

using namespace gameswf;

namespace
{
class FilterAtlas : public swftest::HandlerTest
{
};
} // namespace

TEST_F(FilterAtlas, RegionsOfWholeCellsAreHandedOutGivenBackAndReset)
{
	std::unique_ptr<filter_atlas> atlas = create_filter_atlas(64);
	// A 64-pixel atlas holds sixteen single cells and no seventeenth.
	std::vector<filter_atlas_region*> cells;
	for (int i = 0; i < 16; ++i)
	{
		filter_atlas_region* region = atlas->allocate(16, 16);
		ASSERT_NE(nullptr, region) << i;
		const rect bounds = atlas->get_bounds(region);
		EXPECT_EQ(16.0f, bounds.width());
		EXPECT_EQ(16.0f, bounds.height());
		cells.push_back(region);
	}
	EXPECT_EQ(nullptr, atlas->allocate(16, 16));

	// A region given back is free again; stamping a live region changes nothing else.
	atlas->stamp(cells[3]);
	const rect freed = atlas->get_bounds(cells[5]);
	atlas->release(cells[5]);
	filter_atlas_region* again = atlas->allocate(16, 16);
	ASSERT_NE(nullptr, again);
	EXPECT_EQ(freed.m_x_min, atlas->get_bounds(again).m_x_min);
	EXPECT_EQ(freed.m_y_min, atlas->get_bounds(again).m_y_min);
	EXPECT_EQ(nullptr, atlas->allocate(16, 16));
	EXPECT_EQ(nullptr, atlas->allocate(32, 32));

	// After a reset the whole texture is one free region.
	atlas->reset();
	filter_atlas_region* whole = atlas->allocate(64, 64);
	ASSERT_NE(nullptr, whole);
	EXPECT_EQ(0.0f, atlas->get_bounds(whole).m_x_min);
	EXPECT_EQ(64.0f, atlas->get_bounds(whole).m_x_max);
	EXPECT_EQ(nullptr, atlas->allocate(16, 16));
}
