#pragma once
// The cache of filtered clips: a pass before a movie is drawn renders each clip that carries
// filters alone, reads it back, applies its filters and keeps the picture in a texture atlas;
// the sprite display then draws that picture instead of the clip.
#include "gameswf_filters.h"
#include "gameswf_render_handler.h"
#include "gameswf_types.h"
#include "smart_ptr.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace gameswf
{
class bitmap_info;
class character;
class root;

//! The byte table S(A) = floor(sqrt(255 * A)) that undoes alpha blended onto itself.
extern const Uint8 sqrt_table[256];

//! A region handed out by a filter_atlas; what it holds is the atlas' own business.
struct filter_atlas_region;

//! What the cache needs of the atlas region allocator: regions of whole 16-pixel cells of one
//! 4-byte-per-pixel texture.
class filter_atlas
{
public:
	virtual ~filter_atlas() = default;
	//! A free region of exactly width x height pixels (multiples of 16, at least 16), or null
	//! when none fits.
	virtual filter_atlas_region* allocate(int width, int height) = 0;
	//! Gives a region back to the free space.
	virtual void release(filter_atlas_region* region) = 0;
	//! Marks a region as taken into use now.
	virtual void stamp(filter_atlas_region* region) = 0;
	//! Makes the whole texture free; every region handed out becomes invalid.
	virtual void reset() = 0;
	//! The region's rectangle in texture pixels (maximum values exclusive).
	virtual rect get_bounds(const filter_atlas_region* region) const = 0;
	//! The texture: lock gives width x height pixels of 4 bytes (blue, green, red, alpha), rows
	//! packed.
	virtual bitmap_info* get_bitmap() const = 0;
};

//! The cache's knowledge of one filtered character.
struct filter_cache_infos
{
	//! Held so that a character removed from its movie cannot be mistaken for a new one at
	//! the same address before its entry is dropped.
	smart_ptr<character> character_;
	rect bounds; //!< twips, in the parent's space, as the character reports them
	filter_atlas_region* region = nullptr;
	//! 1 while the picture must be drawn into the atlas; 0 with no region while it waits for
	//! room (or never fits)
	Uint8 dirty = 1;
	//! The picture in pixels: the character's size and, around it, what its filters add.
	int width = 0, height = 0;
	int character_width = 0, character_height = 0;
	int margin_left = 0, margin_top = 0;
	//! The character's own matrix when the picture was taken.
	matrix captured_matrix;
	//! The pass that last listed the character.
	Uint32 collected = 0;
	//! The root whose pass listed it; only compared, never followed (it may be gone).
	const root* owner = nullptr;
};

class filter_texture_cache
{
public:
	//! Side of the square atlas texture in pixels.
	static constexpr int ATLAS_SIZE = 256;

	explicit filter_texture_cache(std::unique_ptr<filter_atlas> atlas);
	~filter_texture_cache();

	void run(root* r);
	bool display_cached(character* ch);
	void collect_filtered_characters(character* ch);
	void read_frame_buffer(int x, int y, int width, int height);

	const std::vector<character*>& get_list() const { return m_list; }
	const std::vector<Uint8>& get_read_back_buffer() const { return m_read_back; }
	//! The entry of a character, null when it has none.
	const filter_cache_infos* find(const character* ch) const;
	size_t get_entry_count() const { return m_map.size(); }
	filter_atlas* get_atlas() const { return m_atlas.get(); }

private:
	//! Measures a listed character and asks the atlas for room; false when the atlas is full.
	bool place(character* ch);
	//! Draws a dirty entry alone, reads it back, applies its filters and stores the picture.
	void draw_into_atlas(root* r, filter_cache_infos* entry);
	//! Runs the character's filters over the read-back picture; the result is left in
	//! m_read_back.
	void apply_filters(const filter_cache_infos& entry);
	void drop(std::unordered_map<character*, filter_cache_infos>::iterator it);

	std::unique_ptr<filter_atlas> m_atlas;
	std::vector<character*> m_list;
	std::vector<Uint8> m_read_back;
	std::unordered_map<character*, filter_cache_infos> m_map;
	character* m_drawing = nullptr;
	//! What the pass draws into: a picture with alpha, as large as the atlas.
	smart_ptr<bitmap_info> m_target;
	//! Three planes of the picture's size that the filters run in.
	std::vector<Uint8> m_planes;
	Uint32 m_pass = 0;
	//! Set when an entry gave its region back: entries that found no room try again.
	bool m_room_freed = false;
};

//! Creates the cache on the given atlas (taking it) when none exists; a second call does
//! nothing and deletes the atlas it was given.
void create_filter_engine(std::unique_ptr<filter_atlas> atlas);
//! Deletes the cache; nothing when there is none.
void close_filter_engine();
} // namespace gameswf
