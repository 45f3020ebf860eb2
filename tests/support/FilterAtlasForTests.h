/*
 * Supplies tests with a gameswf filter_atlas that hands out regions in whole 16-pixel cells from a
 * row-major occupancy grid, over a bitmap the test gives. It also supplies an in-memory
 * bitmap_info that counts its locks, unlocks and layouts. allocate scans rows, then columns, for
 * the first free block, marks it and keeps the region. release and reset clear the cells and
 * destroy the owned regions, so the pointers handed out for them die with them.
 */
#pragma once
// A plain cell allocator behind the filter cache's atlas interface, for tests: regions of
// whole 16-pixel cells taken first-fit from an occupancy grid, on a bitmap the test supplies.
#include "gameswf_filter_engine.h"
#include "gameswf_render_handler.h"

#include <memory>
#include <vector>

namespace gameswf
{
// Position and size are counted in cells, not pixels; Stamp holds the atlas clock as of the last
// stamp call.
struct filter_atlas_region
{
	int Column = 0, Row = 0, Columns = 0, Rows = 0;
	unsigned long long Stamp = 0;
};
} // namespace gameswf

namespace zadtest
{
class FilterAtlasForTests : public gameswf::filter_atlas
{
public:
	// Sizes are cut down to whole cells: a 100 by 40 bitmap gives 6 columns and 2 rows.
	FilterAtlasForTests(gameswf::bitmap_info* bitmap, int width, int height)
		: Bitmap(bitmap), Pitch(width / 16), RowCount(height / 16)
	{
		reset();
	}

	gameswf::filter_atlas_region* allocate(int width, int height) override
	{
		// A 40 by 20 request becomes 2 by 1 cells; the loops stop where the block would run past
		// the grid's edge.
		const int nx = width / 16, ny = height / 16;
		for (int r = 0; r + ny <= RowCount; ++r)
			for (int c = 0; c + nx <= Pitch; ++c)
				if (isFree(c, r, nx, ny))
				{
					Regions.push_back(std::unique_ptr<gameswf::filter_atlas_region>(
						new gameswf::filter_atlas_region{c, r, nx, ny, 0}));
					mark(*Regions.back(), true);
					return Regions.back().get();
				}
		return nullptr;
	}
	void release(gameswf::filter_atlas_region* region) override
	{
		for (size_t i = 0; i < Regions.size(); ++i)
			if (Regions[i].get() == region)
			{
				mark(*region, false);
				Regions.erase(Regions.begin() + static_cast<std::ptrdiff_t>(i));
				++Released;
				return;
			}
		// A region this atlas does not hold is only counted, and nothing else changes.
		++BadReleases;
	}
	// Each stamp gets a larger number than the one before, so a higher Stamp means a more recent
	// stamp.
	void stamp(gameswf::filter_atlas_region* region) override { region->Stamp = ++Clock; }
	void reset() override
	{
		Regions.clear();
		Used.assign(static_cast<size_t>(Pitch) * RowCount, false);
		++Resets;
	}
	gameswf::rect get_bounds(const gameswf::filter_atlas_region* region) const override
	{
		// Converts cells back to pixels: Column 2 with 3 Columns spans x from 32 to 80.
		return gameswf::rect(region->Column * 16.0f, (region->Column + region->Columns) * 16.0f, region->Row * 16.0f,
							 (region->Row + region->Rows) * 16.0f);
	}
	gameswf::bitmap_info* get_bitmap() const override { return Bitmap.get_ptr(); }

	size_t usedRegions() const { return Regions.size(); }

	gameswf::smart_ptr<gameswf::bitmap_info> Bitmap;
	int Pitch, RowCount;
	int Resets = -1; // the constructor's reset is not counted
	int Released = 0, BadReleases = 0;
	unsigned long long Clock = 0;

private:
	bool isFree(int c, int r, int nx, int ny) const
	{
		for (int y = r; y < r + ny; ++y)
			for (int x = c; x < c + nx; ++x)
				if (Used[static_cast<size_t>(y) * Pitch + x])
					return false;
		return true;
	}
	void mark(const gameswf::filter_atlas_region& region, bool used)
	{
		for (int y = region.Row; y < region.Row + region.Rows; ++y)
			for (int x = region.Column; x < region.Column + region.Columns; ++x)
				Used[static_cast<size_t>(y) * Pitch + x] = used;
	}

	std::vector<std::unique_ptr<gameswf::filter_atlas_region>> Regions;
	std::vector<bool> Used;
};

//! A picture in memory that lock() hands out, rows packed, 4 bytes a pixel.
class MemoryBitmapForTests : public gameswf::bitmap_info
{
public:
	MemoryBitmapForTests(int width, int height)
		: Width(width), Height(height), Pixels(static_cast<size_t>(width) * height * 4, 0)
	{
	}
	void* lock() override
	{
		++Locks;
		return Pixels.data();
	}
	void unlock() override { ++Unlocks; }
	int get_width() const override { return Width; }
	int get_height() const override { return Height; }
	void layout() override { ++Layouts; }

	int Width, Height;
	std::vector<unsigned char> Pixels;
	int Locks = 0, Unlocks = 0, Layouts = 0;
};
} // namespace zadtest
