/*
 * Puts the filter cache's atlas on texture_cache. allocate takes a free region of cells, enters it
 * under a key built from this atlas' address and a serial number, and hands out a heap handle that
 * m_regions owns. release and stamp look the handle up first, so they ignore handles not in
 * m_regions. release returns the cells to the free list and deletes the handle. reset starts the
 * allocator over and deletes every handle at once.
 */
#include "gameswf_filter_atlas.h"

#include "gameswf_texture_cache.h"

#include <unordered_map>

namespace gameswf
{

struct filter_atlas_region
{
	texture_cache::region* cells = nullptr;
	texture_cache::key key;
};

namespace
{
//! The region allocator with what the filter cache needs besides allocation: giving a region
//! back and stamping one again.
class filter_region_cache : public texture_cache
{
public:
	explicit filter_region_cache(int side) : texture_cache(side, side, 4, false) {}

	void give_back(region* r, const key& k)
	{
		// Erasing the key first leaves no used entry pointing at cells that are free again.
		m_used_regions.erase(k);
		m_free_regions.push_back(r);
	}
	void restamp(region* r) { r->timestamp = m_timestamp++; }
};

class region_filter_atlas : public filter_atlas
{
public:
	explicit region_filter_atlas(int side) : m_cache(side) { m_cache.reset(); }

	filter_atlas_region* allocate(int width, int height) override
	{
		texture_cache::region* cells = m_cache.find_available_region(width, height);
		if (!cells)
			return nullptr;
		// Each picture is keyed by a serial number of this atlas: regions never share a key.
		std::unique_ptr<filter_atlas_region> region(new filter_atlas_region);
		region->cells = cells;
		region->key.m_font = reinterpret_cast<uintptr_t>(this);
		region->key.m_code = ++m_serial;
		m_cache.use_region(cells, region->key);
		filter_atlas_region* handle = region.get();
		// The map holds the only owner; the raw pointer returned is its key.
		m_regions[handle] = std::move(region);
		return handle;
	}

	void release(filter_atlas_region* region) override
	{
		const auto found = m_regions.find(region);
		if (found == m_regions.end())
			return;
		m_cache.give_back(region->cells, region->key);
		m_regions.erase(found);
	}

	void stamp(filter_atlas_region* region) override
	{
		if (m_regions.count(region))
			m_cache.restamp(region->cells);
	}

	void reset() override
	{
		m_cache.reset();
		// Handles given out before are deleted here, so callers must not pass them on.
		m_regions.clear();
	}

	rect get_bounds(const filter_atlas_region* region) const override
	{
		rect bounds;
		m_cache.get_region_bounds(region->cells, &bounds);
		return bounds;
	}

	bitmap_info* get_bitmap() const override { return m_cache.get_bitmap(); }

private:
	filter_region_cache m_cache;
	std::unordered_map<filter_atlas_region*, std::unique_ptr<filter_atlas_region>> m_regions;
	Uint32 m_serial = 0;
};
} // namespace

std::unique_ptr<filter_atlas> create_filter_atlas(int side)
{
	return std::unique_ptr<filter_atlas>(new region_filter_atlas(side));
}

} // namespace gameswf
