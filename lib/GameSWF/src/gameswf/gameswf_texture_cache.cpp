/*
 * Packs glyph pictures into one texture divided into 16-pixel cells. m_regions has a slot per
 * cell; a region lives in the slot of its top-left cell and records its size in cells, listed in
 * m_free_regions when free or in m_used_regions under its key (font, code, size, filter) when
 * occupied. find_available_region takes the best-fitting free region, find_used_region evicts the
 * oldest-stamped used one that fits; both detach the region from its list and split off the
 * leftover, so it has to be registered again with use_region. Pixels are written between
 * lock_for_write and unlock, which uploads only the union of rectangles passed to mark_written.
 */
#include "gameswf_texture_cache.h"

#include "gameswf_bitmap_font.h"
#include "gameswf_freetype.h"
#include "gameswf_player_context.h"
#include "utility.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace gameswf
{
// Each mix folds eight bytes, lowest first: the font identity alone, then code and size packed
// into one 64-bit word, then filter and m_zero.
size_t texture_cache::key_hash::operator()(const key& k) const
{
	// FNV-1a over the fields; the font identity contributes both halves.
	Uint64 h = 1469598103934665603ull;
	auto mix = [&h](Uint64 v) {
		for (int i = 0; i < 8; ++i)
		{
			h ^= (v >> (8 * i)) & 0xFF;
			h *= 1099511628211ull;
		}
	};
	mix(k.m_font);
	mix(static_cast<Uint64>(k.m_code) | (static_cast<Uint64>(static_cast<Uint32>(k.m_size)) << 32));
	mix(static_cast<Uint64>(k.m_filter) | (static_cast<Uint64>(k.m_zero) << 32));
	return static_cast<size_t>(h);
}

// bpp is 1 (alpha) or 4 (RGBA); a render target must be RGBA.
texture_cache::texture_cache(int width, int height, int bpp, bool render_target) : m_bpp(bpp)
{
	assert(bpp == 1 || bpp == 4);
	assert(!(render_target && bpp == 1));
	// Rounds the requested size up to whole cells before the texture is made.
	get_region_size_requirement(&width, &height);
	render_handler* handler = get_render_handler();
	if (bpp == 1)
		m_bitmap = handler ? handler->create_bitmap_info_alpha(width, height, nullptr)
						   : render::create_bitmap_info_alpha(width, height, nullptr);
	else if (render_target)
		m_bitmap = handler ? handler->create_bitmap_info_target(width, height) : render::create_bitmap_info_empty();
	else if (!handler)
		m_bitmap = render::create_bitmap_info_empty(); // nothing would take the pixels
	else
	{
		image_rgba image(width, height);
		m_bitmap = render::create_bitmap_info_rgba(&image);
	}
	// Without a bitmap, reset leaves no regions, so every region search returns nullptr.
	if (m_bitmap)
		m_bitmap->set_writable();
	else
		log_error("texture cache: the render handler made no %dx%d texture", width, height);
	// Builds the cell grid from the bitmap's reported size, which may differ from the request.
	reset();
}

// Uploads any pending writes before the cache goes away.
texture_cache::~texture_cache()
{
	unlock();
}

void texture_cache::reset()
{
	// Forgets every glyph placement; the pixels stay until the next first lock zeroes them.
	m_used_regions.clear();
	m_free_regions.clear();
	m_timestamp = 0;
	m_width = m_bitmap ? m_bitmap->get_width() : 0;
	m_height = m_bitmap ? m_bitmap->get_height() : 0;
	// Partial cells at the right or bottom edge are not used.
	const int pitch = m_width / 16, rows = m_height / 16;
	m_regions.assign(static_cast<size_t>(pitch > 0 && rows > 0 ? pitch * rows : 0), region());
	if (m_regions.empty())
		return;
	// The whole grid starts as one free region in the top-left slot.
	m_regions[0].xcount = pitch;
	m_regions[0].ycount = rows;
	m_free_regions.push_back(&m_regions[0]);
}

// Rounds up to a multiple of 16 with a minimum of 16: 0 gives 16, 17 gives 32; the sum is done in
// 64 bits.
void texture_cache::get_region_size_requirement(int* width, int* height)
{
	for (int* v : {width, height})
	{
		if (*v <= 16)
			*v = 16;
		else
			*v = static_cast<int>((static_cast<Sint64>(*v) + 15) / 16 * 16);
	}
}

// Sizes must already be rounded to whole cells; a 40-pixel width would count as 2 cells.
texture_cache::region* texture_cache::find_available_region(int width, int height)
{
	const int nx = width / 16, ny = height / 16;
	assert(nx >= 1 && ny >= 1);
	if (nx < 1 || ny < 1 || m_free_regions.empty())
		return nullptr;
	size_t best = m_free_regions.size();
	for (size_t i = 0; i < m_free_regions.size(); ++i)
	{
		const region* r = m_free_regions[i];
		if (nx > r->xcount || ny > r->ycount)
			continue;
		// The first fitting region is taken, then replaced by any later one that is narrower or
		// shorter.
		if (best == m_free_regions.size())
			best = i;
		else if (r->xcount < m_free_regions[best]->xcount || r->ycount < m_free_regions[best]->ycount)
			best = i;
	}
	if (best == m_free_regions.size())
		return nullptr;
	region* r = m_free_regions[best];
	// Removed from the free list before splitting, so only the leftover parts return to it.
	m_free_regions.erase(m_free_regions.begin() + static_cast<std::ptrdiff_t>(best));
	if (r->xcount > nx || r->ycount > ny)
		subdivide_region(r, nx, ny);
	return r;
}

// Evicting removes the old key, so a later lookup of that glyph misses and it is drawn again into
// a new region.
texture_cache::region* texture_cache::find_used_region(int width, int height)
{
	const int nx = width / 16, ny = height / 16;
	if (nx < 1 || ny < 1 || m_used_regions.empty())
		return nullptr;
	auto best = m_used_regions.end();
	for (auto it = m_used_regions.begin(); it != m_used_regions.end(); ++it)
	{
		const region* r = it->second;
		if (nx > r->xcount || ny > r->ycount)
			continue;
		// The smallest timestamp is the least recently used, since use_region stamps in increasing
		// order.
		if (best == m_used_regions.end() || r->timestamp < best->second->timestamp)
			best = it;
	}
	if (best == m_used_regions.end())
		return nullptr;
	region* r = best->second;
	m_used_regions.erase(best);
	if (r->xcount > nx || r->ycount > ny)
		subdivide_region(r, nx, ny);
	return r;
}

// Splits r to new_xcount by new_ycount and frees the rest: a 4x3 region cut to 1x2 frees a 3x2
// region to its right and a 4x1 region below.
void texture_cache::subdivide_region(region* r, int new_xcount, int new_ycount)
{
	assert(new_xcount >= 1 && new_ycount >= 1);
	const size_t i = index_of(r);
	const size_t pitch = static_cast<size_t>(get_pitch());
	const int x = r->xcount, y = r->ycount;
	// The right part keeps the new height, so it and the full-width part below never overlap.
	if (x - new_xcount > 0)
	{
		region& right = m_regions[i + static_cast<size_t>(new_xcount)];
		right.xcount = x - new_xcount;
		right.ycount = new_ycount;
		right.timestamp = 0;
		m_free_regions.push_back(&right);
	}
	if (y - new_ycount > 0)
	{
		region& below = m_regions[i + static_cast<size_t>(new_ycount) * pitch];
		below.xcount = x;
		below.ycount = y - new_ycount;
		below.timestamp = 0;
		m_free_regions.push_back(&below);
	}
	r->xcount = new_xcount;
	r->ycount = new_ycount;
}

// The slot index gives the cell: with pitch 16, index 35 is column 3, row 2, so x starts at 48 and
// y at 32.
void texture_cache::get_region_bounds(const region* r, rect* bounds) const
{
	const int pitch = get_pitch();
	const int i = static_cast<int>(index_of(r));
	const int c = i % pitch, row = i / pitch;
	bounds->m_x_min = static_cast<float>(16 * c);
	bounds->m_x_max = static_cast<float>(16 * c + 16 * r->xcount);
	bounds->m_y_min = static_cast<float>(16 * row);
	bounds->m_y_max = static_cast<float>(16 * row + 16 * r->ycount);
}

// Flushes the textures of both glyph providers' caches; either may be absent.
void texture_cache::unlock_all(player_context* context)
{
	if (!context)
		return;
	texture_cache* caches[2] = {
		context->m_glyph_provider ? context->m_glyph_provider->get_texture_cache() : nullptr,
		context->m_bitmap_glyph_provider ? context->m_bitmap_glyph_provider->get_texture_cache() : nullptr};
	for (texture_cache* c : caches)
	{
		if (c)
			c->unlock();
	}
}

// Debug-build check that a region lies inside the grid and covers at least one cell.
void texture_cache::verify_integrity(const region* r) const
{
	const int pitch = get_pitch(), rows = m_height / 16;
	const size_t i = index_of(r);
	assert(i < m_regions.size());
	const int c = static_cast<int>(i) % pitch, row = static_cast<int>(i) / pitch;
	assert(r->xcount >= 1 && r->ycount >= 1);
	assert(c + r->xcount <= pitch && row + r->ycount <= rows);
	(void)c;
	(void)row;
	(void)rows;
}

void texture_cache::verify_integrity() const
{
	std::vector<const region*> seen;
	for (const region* r : m_free_regions)
		verify_integrity(r);
	for (const auto& entry : m_used_regions)
	{
		verify_integrity(entry.second);
		// Two keys sharing one region would hand out the same pixels twice.
		assert(std::find(seen.begin(), seen.end(), entry.second) == seen.end());
		seen.push_back(entry.second);
	}
}

// Lookup only; it does not refresh the timestamp.
texture_cache::region* texture_cache::find_key(const key& k) const
{
	const auto it = m_used_regions.find(k);
	return it == m_used_regions.end() ? nullptr : it->second;
}

// The texture is locked once and stays locked across calls until unlock; the written rectangle
// restarts on each new lock.
Uint8* texture_cache::lock_for_write()
{
	if (!m_locked_pixels && m_bitmap)
	{
		m_locked_pixels = static_cast<Uint8*>(m_bitmap->lock());
		m_written_x_min = m_written_y_min = m_written_x_max = m_written_y_max = 0;
		// While no glyph is placed, the texture's old contents are zeroed in full and the whole
		// area is marked for upload.
		if (m_locked_pixels && m_used_regions.empty())
		{
			std::memset(m_locked_pixels, 0,
						static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * static_cast<size_t>(m_bpp));
			mark_written(0, 0, m_width, m_height);
		}
	}
	return m_locked_pixels;
}

// Does nothing when not locked, so it can be called repeatedly.
void texture_cache::unlock()
{
	if (!m_locked_pixels || !m_bitmap)
		return;
	// Only the rectangle marked since the lock is uploaded.
	m_bitmap->unlock_rect(m_written_x_min, m_written_y_min, m_written_x_max, m_written_y_max);
	m_locked_pixels = nullptr;
}

// Clamps to the texture, ignores empty rectangles, and otherwise widens the stored box to the
// union.
void texture_cache::mark_written(int x_min, int y_min, int x_max, int y_max)
{
	x_min = std::max(x_min, 0);
	y_min = std::max(y_min, 0);
	x_max = std::min(x_max, m_width);
	y_max = std::min(y_max, m_height);
	if (x_max <= x_min || y_max <= y_min)
		return;
	// An empty stored box is replaced outright, so the zero box set at lock time never drags the
	// union to the origin.
	if (m_written_x_max <= m_written_x_min || m_written_y_max <= m_written_y_min)
	{
		m_written_x_min = x_min;
		m_written_y_min = y_min;
		m_written_x_max = x_max;
		m_written_y_max = y_max;
		return;
	}
	m_written_x_min = std::min(m_written_x_min, x_min);
	m_written_y_min = std::min(m_written_y_min, y_min);
	m_written_x_max = std::max(m_written_x_max, x_max);
	m_written_y_max = std::max(m_written_y_max, y_max);
}

void texture_cache::use_region(region* r, const key& k)
{
	r->timestamp = m_timestamp++;
	// Assigning by key replaces any region the key had, which would no longer be reachable from
	// the map.
	m_used_regions[k] = r;
}

// Writes only while locked; a call without a lock does nothing.
void texture_cache::clear_region(const rect& bounds)
{
	if (!m_locked_pixels)
		return;
	mark_written(static_cast<int>(bounds.m_x_min), static_cast<int>(bounds.m_y_min), static_cast<int>(bounds.m_x_max),
				 static_cast<int>(bounds.m_y_max));
	// Each row is cleared separately because a region is narrower than the texture: row y starts
	// at (y * m_width + x_min) * m_bpp.
	const size_t row_bytes = static_cast<size_t>(bounds.width()) * static_cast<size_t>(m_bpp);
	for (int y = static_cast<int>(bounds.m_y_min); y < static_cast<int>(bounds.m_y_max); ++y)
		std::memset(m_locked_pixels +
						(static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(bounds.m_x_min)) *
							static_cast<size_t>(m_bpp),
					0, row_bytes);
}
} // namespace gameswf
