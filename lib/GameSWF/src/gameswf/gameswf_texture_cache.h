#pragma once
// The region allocator of the glyph and filter atlases: one texture cut into cells of 16 by 16
// pixels, regions of whole cells handed out to keyed pictures from a free list, the oldest
// used region taken back when the atlas allows eviction, and the texture's write lock that the
// render back end releases for all atlases of a context before it draws a batch.
#include "gameswf_render_handler.h"

#include <unordered_map>
#include <vector>

namespace gameswf
{
struct player_context;

class texture_cache
{
public:
	struct region
	{
		Uint64 timestamp = 0;
		Sint32 xcount = 0;
		Sint32 ycount = 0;
	};

	//! What a picture is. Every field is written, so two keys of the same picture are equal
	//! byte for byte. The font is kept as a whole 64-bit identity and the pixel size whole.
	struct key
	{
		Uint64 m_font = 0;	 //!< identity of the font object the picture belongs to
		Uint32 m_code = 0;	 //!< character code
		Sint32 m_size = 0;	 //!< pixel size
		Uint32 m_filter = 0; //!< widening (glow, blur), zero for plain pictures
		Uint32 m_zero = 0;

		key() = default;
		key(const void* font, Uint16 code, int size, Uint32 filter = 0)
			: m_font(static_cast<Uint64>(reinterpret_cast<uintptr_t>(font))), m_code(code), m_size(size),
			  m_filter(filter)
		{
		}
		bool operator==(const key& o) const
		{
			return m_font == o.m_font && m_code == o.m_code && m_size == o.m_size && m_filter == o.m_filter &&
				   m_zero == o.m_zero;
		}
	};
	struct key_hash
	{
		size_t operator()(const key& k) const;
	};

	//! A texture of width x height (rounded up to whole cells) with bpp bytes per pixel (1 or
	//! 4), made through the installed render handler.
	texture_cache(int width, int height, int bpp, bool render_target);
	~texture_cache();
	texture_cache(const texture_cache&) = delete;
	texture_cache& operator=(const texture_cache&) = delete;

	//! Forgets every used and free region: the whole grid becomes one free region.
	void reset();
	//! Rounds a picture size up to whole cells (at least one).
	static void get_region_size_requirement(int* width, int* height);
	//! Takes a free region of exactly width x height pixels (multiples of 16); null when none
	//! fits.
	region* find_available_region(int width, int height);
	//! Takes the oldest used region that holds width x height pixels away from its key; null
	//! when none does.
	region* find_used_region(int width, int height);
	//! Shrinks a region to the cell counts; the rest joins the free list.
	void subdivide_region(region* r, int new_xcount, int new_ycount);
	//! The region's rectangle in texture pixels (maxima exclusive).
	void get_region_bounds(const region* r, rect* bounds) const;
	//! Unlocks the glyph atlases of the context that hold written pictures.
	static void unlock_all(player_context* context);
	//! Stops with an assertion when a region lies outside the grid or two keys share one.
	void verify_integrity() const;
	void verify_integrity(const region* r) const;

	//! The region of a key, or null.
	region* find_key(const key& k) const;
	//! Protocol step 1: locks the texture for writing, clearing it when nothing is held; the
	//! locked pixels, or null when the texture gives none.
	Uint8* lock_for_write();
	//! Stamps the region and enters it under the key.
	void use_region(region* r, const key& k);
	//! Zeroes the region's rectangle in the locked pixels and counts it as written.
	void clear_region(const rect& bounds);
	bool is_locked() const { return m_locked_pixels != nullptr; }
	//! Sends what was written since the lock (the smallest rectangle around it) and ends the lock.
	void unlock();

	bitmap_info* get_bitmap() const { return m_bitmap.get_ptr(); }
	int get_bpp() const { return m_bpp; }
	Uint64 get_timestamp() const { return m_timestamp; }
	size_t get_used_count() const { return m_used_regions.size(); }
	const std::vector<region*>& get_free_regions() const { return m_free_regions; }
	//! Index of a region's top-left cell.
	size_t index_of(const region* r) const { return static_cast<size_t>(r - m_regions.data()); }
	int get_pitch() const { return m_width / 16; }
	int get_width() const { return m_width; }
	int get_height() const { return m_height; }

protected:
	Uint64 m_timestamp = 0;
	std::vector<region> m_regions;
	std::vector<region*> m_free_regions;
	std::unordered_map<key, region*, key_hash> m_used_regions;
	smart_ptr<bitmap_info> m_bitmap;
	int m_bpp;
	Uint8* m_locked_pixels = nullptr;
	//! The rectangle around the pixels written under the lock (maxima exclusive; empty when
	//! nothing was written), so that the texture receives only those.
	int m_written_x_min = 0, m_written_y_min = 0, m_written_x_max = 0, m_written_y_max = 0;
	void mark_written(int x_min, int y_min, int x_max, int y_max);
	int m_width = 0, m_height = 0;
};
} // namespace gameswf
