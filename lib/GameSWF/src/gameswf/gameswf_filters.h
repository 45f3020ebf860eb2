#pragma once
// Bitmap filters of SWF 8 clips: the in-memory filter record, the reader of a movie's filter
// list, and the raster operations that draw blurs, glows and drop shadows on real pixels.
#include "tu_types.h"

#include <vector>

namespace gameswf
{
class stream;
class root;
class character;
class filter_texture_cache;

//! The three flag bits that a glow or a drop shadow keeps as bytes.
struct filter_bits
{
	Uint8 inner;
	Uint8 knockout;
	Uint8 composite;
	Uint8 unused;
};

//! One filter of a clip: eleven 32-bit slots whose meaning depends on the kind (`id`). Text
//! display and the menu scripts read the slots by these names, so the layout is fixed.
struct filter
{
	enum kind
	{
		DROP_SHADOW = 0,
		BLUR = 1,
		GLOW = 2,
		BEVEL = 3
	};
	//! The SWF flag byte of a glow or a drop shadow.
	enum flag_bits
	{
		FLAG_INNER = 0x80,
		FLAG_KNOCKOUT = 0x40,
		FLAG_COMPOSITE = 0x20,
		FLAG_PASSES = 0x1F
	};

	Sint32 id = 0;
	Uint32 color = 0; //!< 0xAARRGGBB
	union
	{
		float angle;		 //!< drop shadow, radians
		float glow_strength; //!< glow: the 8.8 strength's first byte as a signed integer
	};
	union
	{
		float distance;	//!< drop shadow, pixels
		filter_bits glow_bits; //!< glow: the bits after the strength's first byte
	};
	union
	{
		float strength;	//!< drop shadow: the 8.8 strength's first byte as a signed integer
		Sint32 glow_passes; //!< glow: the 5-bit field after the strength's first byte
	};
	filter_bits shadow_bits; //!< drop shadow: the bits after the strength's first byte
	//! The SWF flag byte (inner 0x80, knockout 0x40, composite source 0x20, passes): of a
	//! drop shadow, and of a glow too (a slot the glow otherwise leaves unused).
	Sint32 flags = 0;
	Sint32 shadow_passes = 0; //!< drop shadow: the 5-bit field after the strength's first byte
	float blur_x = 0;
	float blur_y = 0;
	Sint32 passes = 0; //!< blur: passes; glow: always 1

	filter() : angle(0), distance(0), strength(0), shadow_bits{0, 0, 0, 0} {}

	//! The 8.8 strength as written in the movie, put together from the slots that hold its two
	//! bytes; 1 for kinds without one.
	float get_strength() const;
	bool is_inner() const { return (flags & FLAG_INNER) != 0; }
	bool is_knockout() const { return (flags & FLAG_KNOCKOUT) != 0; }
	bool is_composite() const { return (flags & FLAG_COMPOSITE) != 0; }
};
static_assert(sizeof(filter) == 44, "a filter is eleven 32-bit slots");

//! The filters of a clip, in stream order.
struct effect
{
	std::vector<filter> m_filters;
};

//! Reads one SWF filter list and appends its drop shadows, blurs and glows to the effect.
//! Bevels and the other kinds of the format are skipped by their record sizes. Returns false,
//! with a log line, when the list runs past the end of the tag or holds a kind the format does
//! not know: the filters read before that point are kept, and what follows in the tag cannot
//! be found.
bool read_filter_list(stream* in, effect* e);

//! Fills 2 * radius + 1 normalised Gaussian weights (sigma = radius / 2) into weights, centre
//! at weights[radius]; radius 0 gives the single weight 1. The radius must be at most
//! filter_engine::MAX_RADIUS.
void gaussian_kernel(float* weights, int radius);

class filter_engine
{
public:
	//! The largest blur radius the fixed weight table holds: longer blurs are cut to it.
	static constexpr int MAX_RADIUS = 127;

	//! Pixels of a caller-owned buffer: pixel (c, r) lies at data + x + (y + r) * pitch + c * bpp
	//! (x counts bytes). 4-byte pixels are blue, green, red, alpha.
	struct raster
	{
		Uint8* data = nullptr;
		Sint32 x = 0, y = 0;
		Sint32 width = 0, height = 0;
		Sint32 pitch = 0;
		Sint32 bpp = 1;
		Uint8* pixel(int c, int r) const
		{
			return data + x + (static_cast<ptrdiff_t>(y) + r) * pitch + static_cast<ptrdiff_t>(c) * bpp;
		}
	};

	struct params
	{
		const gameswf::filter* filter = nullptr;
		raster src;
		raster dst;
		//! A plane of the destination's size that drop shadows and glows build their shadow in;
		//! blurs do not use it.
		raster scratch;
	};

	//! Copies the source rectangle into the destination's corner (same bytes per pixel).
	static void copy(const raster& src, const raster& dst);
	//! Applies the filter; afterwards params.dst designates the raster holding the result.
	//! A blur runs the horizontal pass from src into dst and the vertical one back, exchanging
	//! the two after each pass: after two passes the result is in the raster first given as
	//! source, after one in the one first given as destination, after none it is the source.
	//! A 4-byte blur comes out with colours multiplied by alpha (its second pass sums them as
	//! they stand). Drop shadows and glows take a 4-byte source whose colours are not
	//! multiplied by alpha and write a destination of the size prepare gives, colours
	//! multiplied by alpha; 1-byte pictures are copied unchanged.
	static void apply(params* p);
	//! One horizontal Gaussian pass of radius blur_x from src into dst. 4-byte colours come out
	//! multiplied by alpha. Blur amounts below 0.5 write nothing.
	static void apply_blur_h(const params& p);
	//! The vertical pass, radius blur_y.
	static void apply_blur_v(const params& p);
	//! Zeroes the rectangle.
	static void clear(const raster& r);
	//! Source over destination for 4-byte pixels whose colours are multiplied by alpha.
	static void blend(const raster& src, const raster& dst);
	//! Sets the destination's size to the filtered picture's: the source grown by the blur
	//! radius on each side and, for a drop shadow, by its offset.
	static void prepare(params* p);
	//! Where the source's corner lies inside the prepared destination, in pixels.
	static void get_source_offset(const filter& f, int* left, int* top);
	//! Draws a drop shadow (or a glow, which is a shadow without offset) of the source into the
	//! prepared destination, composited with the source as the filter's flags say.
	static void apply_shadow(params* p);
	static void apply_glow(params* p);
	//! Turns 4-byte pixels whose colours are multiplied by alpha back into plain colours.
	static void demultiply(const raster& r);

	//! The radius a blur amount stands for (whole pixels, at most MAX_RADIUS), -1 when the
	//! amount is below 0.5 or not a number (no pass).
	static int get_radius(float blur);
	//! The pixel offset of a drop shadow (zero for other kinds).
	static void get_shadow_offset(const filter& f, int* dx, int* dy);
	//! How many weighted terms the blur passes have summed so far: the work they did. Terms of
	//! pixels that add nothing (empty margins) are left out and not counted.
	static Uint64 get_blur_terms();

	// The per-frame filter pass and its cache of filtered pictures (gameswf_filter_engine.h).

	//! The one cache, or none: without it filtered sprites draw without their filters.
	static filter_texture_cache* s_instance;
	//! The pass over a movie's root: draws each filtered clip not yet cached alone, reads it
	//! back, applies its filters and keeps the picture.
	static void run(root* r);
	//! Draws the character's cached picture; false when there is none (it then draws itself).
	static bool display_cached(character* ch);
	//! Lists the visible characters with filters below ch, depth first.
	static void collect_filtered_characters(character* ch);
	//! Reads a rectangle of the frame buffer into the cache's read-back buffer as blue, green,
	//! red and alpha bytes, colours no longer multiplied by alpha.
	static void read_frame_buffer(int x, int y, int width, int height);
};
} // namespace gameswf
