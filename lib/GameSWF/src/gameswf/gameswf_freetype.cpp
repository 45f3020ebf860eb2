/*
 * Maps SWF font names to TrueType files and turns their characters into advances, bounds and
 * coverage pictures through FreeType. glyph_provider owns the FreeType library, a table from
 * name-and-style keys to face_entity objects, and an optional glyph_texture_cache atlas.
 * get_char_image goes through get_face_entity and then face_entity::load_char, and caches one
 * glyph_entity per code and pixel size inside the face. Each face_entity records which code its
 * glyph slot holds, so a metrics load followed by a picture request only rasterises. With an
 * atlas, pictures are placed later by get_glyph_region, which renders through add_glyph_region,
 * widens for glow or blur, and evicts or empties the atlas when it is full.
 */
#include "gameswf_freetype.h"

#include "gameswf_filters.h"
#include "tu_file.h"
#include "utility.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace gameswf
{
namespace
{
// Set by register_fontfile_callback; while it is null, get_fontfile has only its built-in
// fallback.
fontfile_callback s_fontfile_callback = nullptr;

// T[i] = floor(sqrt(255 i)): the glow's falloff is taken through it twice.
const Uint8* glow_sqrt_table()
{
	static Uint8 table[256];
	static bool made = false;
	// The table is filled on the first call and reused by every later one.
	if (!made)
	{
		// Entries stay within 0..255: i = 64 gives floor(sqrt(16320)) = 127 and i = 255 gives
		// exactly 255.
		for (int i = 0; i < 256; ++i)
			table[i] = static_cast<Uint8>(std::min(255.0, std::floor(std::sqrt(255.0 * i))));
		made = true;
	}
	return table;
}

} // namespace

void register_fontfile_callback(fontfile_callback callback)
{
	// Replaces any earlier callback; passing null leaves only the fallback.
	s_fontfile_callback = callback;
}

bool get_fontfile(const char* name, std::string* path, bool bold, bool italic)
{
	// On every false return, *path is left as it was.
	if (!name || !path)
		return false;
	if (s_fontfile_callback)
	{
		char buffer[256];
		// Zeroing first means that a callback writing a shorter name still leaves a terminated
		// string.
		std::memset(buffer, 0, sizeof(buffer));
		if (s_fontfile_callback(name, bold, italic, buffer, static_cast<int>(sizeof(buffer))))
		{
			// A callback that fills all 256 bytes is cut to 255 characters rather than read past
			// the buffer.
			buffer[sizeof(buffer) - 1] = 0;
			*path = buffer;
			return true;
		}
	}
	// Any name containing this text matches. For example, bold and italic give
	// "/usr/share/fonts/truetype/timesbi.ttf", and neither style gives ".../times.ttf".
	if (std::strstr(name, "Times New Roman"))
	{
		*path = "/usr/share/fonts/truetype/times";
		if (bold && italic)
			*path += "bi";
		else if (bold)
			*path += "b";
		else if (italic)
			*path += "i";
		*path += ".ttf";
		return true;
	}
	return false;
}

// Face entity

face_entity::face_entity(const std::string& filename, membuf* fontdata, FT_Face face)
	: m_filename(filename), m_fontdata(fontdata), m_face(face)
{
}

bool face_entity::set_pixel_size(int size)
{
	// A repeated size returns at once and keeps the slot state, so the glyph already loaded stays
	// usable.
	if (size == m_pixel_size)
		return true;
	// Both are cleared before FreeType is called. A refused size then records no size, and the
	// slot, which held a glyph of the old size, counts as unknown.
	m_pixel_size = 0;
	m_slot_code = -1;
	if (!m_face || FT_Set_Pixel_Sizes(m_face, 0, static_cast<FT_UInt>(size)) != 0)
		return false;
	m_pixel_size = size;
	return true;
}

bool face_entity::load_char(Uint16 code, int size, bool render)
{
	if (!set_pixel_size(size))
		return false;
	// The slot is reused for the same code when it is already rendered or when only the outline
	// and metrics are wanted.
	if (m_slot_code == code && (m_slot_rendered || !render))
		return true;
	// The metrics asked for first leave the outline in the slot; placing the picture right
	// after (glyph preloading does) only rasterises it.
	if (m_slot_code == code && render && m_face->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
	{
		// FT_Render_Glyph turns the outline in the slot into a bitmap in place. On failure the
		// slot is marked unknown, so the next call loads the character afresh.
		m_slot_rendered = FT_Render_Glyph(m_face->glyph, FT_RENDER_MODE_NORMAL) == 0;
		if (!m_slot_rendered)
			m_slot_code = -1;
		return m_slot_rendered;
	}
	// The slot is marked unknown before loading, so a failed load never leaves an old code
	// recorded.
	m_slot_code = -1;
	// A glyph index of 0 means the face has no such character; checking it first keeps the face's
	// missing-glyph shape from being loaded. FT_LOAD_NO_BITMAP keeps embedded bitmaps out, so the
	// metrics come from the outline.
	if (FT_Get_Char_Index(m_face, code) == 0 || FT_Load_Char(m_face, code, render ? FT_LOAD_RENDER : FT_LOAD_NO_BITMAP) != 0)
		return false;
	m_slot_code = code;
	m_slot_rendered = render;
	return true;
}

face_entity::~face_entity()
{
	// The face reads from the buffer: it goes first.
	if (m_face)
		FT_Done_Face(m_face);
	delete m_fontdata;
	// Glyph entities are held by raw pointer and belong to the face; deleting them releases their
	// pictures.
	for (auto& entry : m_glyph_entities)
		delete entry.second;
}

// Glyph atlas

glyph_texture_cache::glyph_texture_cache(int width, int height) : texture_cache(width, height, 4, false) {}

bool glyph_texture_cache::get_glyph_region(Uint16 code, face_entity* entity, int pixel_size,
										   const filter_info& filter, rect* out)
{
	if (!entity)
		return false;
	// Clamped as add_glyph_region clamps, so the key looked up here is the one stored there.
	pixel_size = glyph_provider::clamp_pixel_size(pixel_size);
	// The key includes the filter widening, so one glyph with different filters takes separate
	// regions. For example, glow 2 gives 2, and blur_x 3 with blur_y 1 gives 1*256 + 3*65536 =
	// 196864.
	const key k(entity, code, pixel_size, filter.widening());
	if (region* r = find_key(k))
	{
		get_region_bounds(r, out);
		return true;
	}
	// The first try uses free regions only and disturbs no placed picture.
	add_result result = add_glyph_region(code, entity, pixel_size, filter, false);
	if (result == NO_SPACE)
	{
		// What is batched may still use the pictures about to be replaced.
		if (render_handler* handler = get_render_handler())
			handler->flush();
		// The second try may take a region that is already used.
		result = add_glyph_region(code, entity, pixel_size, filter, true);
		if (result == NO_SPACE)
		{
			// Last resort: every picture is dropped and the glyph is placed into the emptied
			// atlas.
			reset();
			result = add_glyph_region(code, entity, pixel_size, filter, false);
		}
	}
	// A character FreeType cannot render costs nothing of what the atlas holds.
	if (result != ADDED)
		return false;
	// add_glyph_region reports only a status, so the new region is found again by its key to get
	// its bounds.
	region* r = find_key(k);
	if (!r)
		return false;
	get_region_bounds(r, out);
	return true;
}

glyph_texture_cache::add_result glyph_texture_cache::add_glyph_region(Uint16 code, face_entity* entity, int pixel_size,
																	  const filter_info& filter, bool may_evict)
{
	// A failed lock reports NO_PICTURE rather than NO_SPACE, so the caller does not evict or reset
	// for it.
	Uint8* pixels = lock_for_write();
	if (!pixels || !entity || !entity->m_face)
		return NO_PICTURE;
	pixel_size = glyph_provider::clamp_pixel_size(pixel_size);
	FT_Face face = entity->m_face;
	if (!entity->load_char(code, pixel_size, true))
		return NO_PICTURE;
	const FT_Bitmap& bitmap = face->glyph->bitmap;
	// Only 8-bit grey bitmaps stored top-down, which have a non-negative pitch, are copied.
	if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.pitch < 0)
		return NO_PICTURE;
	// The region follows the outline's metrics, as the glyph's bounds do; a rendered picture a
	// pixel wider than its outline loses that column rather than its proportions.
	const int metric_width = static_cast<int>(face->glyph->metrics.width / 64);
	const int metric_height = static_cast<int>(face->glyph->metrics.height / 64);
	int w = metric_width + 1, h = metric_height + 1;
	// Glow widens every side by the glow radius and takes precedence over blur when both are set.
	// For example, a 10x12 glyph with glow 3 needs 17x19.
	if (filter.glow > 0)
	{
		w += 2 * filter.glow;
		h += 2 * filter.glow;
	}
	else if (filter.blur_x || filter.blur_y)
	{
		w += 2 * filter.blur_x;
		h += 2 * filter.blur_y;
	}
	// This adjusts w and h to a size regions come in; the assert below relies on the region found
	// having exactly that size.
	get_region_size_requirement(&w, &h);
	region* r = may_evict ? find_used_region(w, h) : find_available_region(w, h);
	if (!r)
		return NO_SPACE;
	// Tagging the region with the same key that get_glyph_region built lets find_key locate it.
	use_region(r, key(entity, code, pixel_size, filter.widening()));
	rect bounds;
	get_region_bounds(r, &bounds);
	assert(bounds.width() == w && bounds.height() == h);
	// Clearing the region keeps the pixels of an evicted picture from showing around a smaller
	// one.
	clear_region(bounds);

	// The plain copy covers at most w-1 by h-1 pixels; whatever the region has beyond that stays
	// cleared.
	const int source_columns = std::min(static_cast<int>(bitmap.width), w - 1);
	const int source_rows = std::min(static_cast<int>(bitmap.rows), h - 1);
	const Uint8* source = bitmap.buffer;
	int columns = source_columns, rows = source_rows, pitch = bitmap.pitch;
	if (filter.glow > 0)
	{
		const int g = filter.glow;
		m_scratch.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
		const Uint8* table = glow_sqrt_table();
		// The kernel covers offsets 0..2g+1 in each direction around the centre (g, g), and the
		// glyph is copied at each offset with a weight that falls with Manhattan distance d.
		for (int dy = 0; dy <= 2 * g + 1; ++dy)
			for (int dx = 0; dx <= 2 * g + 1; ++dx)
			{
				const int d = std::abs(dx - g) + std::abs(dy - g);
				// For g = 2: d = 0 gives v = 255 and weight 1. d = 2 gives v = 127, then T[127] =
				// 179 and T[179] = 213, for a weight of about 0.84. d = 4 gives 0 and is skipped.
				float v = static_cast<float>(2 * g - d) / static_cast<float>(2 * g) * 255.0f;
				const int vi = v < 0 ? 0 : (v >= 255 ? 255 : static_cast<int>(v));
				const float weight = static_cast<float>(table[table[vi]]) / 255.0f;
				if (weight <= 0)
					continue;
				for (int y = 0; y < source_rows && dy + y < h; ++y)
					for (int x = 0; x < source_columns && dx + x < w; ++x)
					{
						const int q = std::min(
							255, static_cast<int>(bitmap.buffer[static_cast<size_t>(y) * static_cast<size_t>(pitch) + x] * weight));
						Uint8& s = m_scratch[static_cast<size_t>(dy + y) * static_cast<size_t>(w) + static_cast<size_t>(dx + x)];
						// Taking the maximum, not the sum, keeps overlapping copies from
						// brightening past the strongest one.
						s = std::max<Uint8>(s, static_cast<Uint8>(q));
					}
			}
		source = m_scratch.data();
		// The glow fills the widened area, so everything but the last column and row is copied,
		// with rows w bytes apart.
		columns = w - 1;
		rows = h - 1;
		pitch = w;
	}
	else if (filter.blur_x || filter.blur_y)
	{
		const size_t plane = static_cast<size_t>(w) * static_cast<size_t>(h);
		m_scratch.assign(plane * 2, 0);
		// The scratch buffer holds two planes of w*h bytes: a is the blur's input and b is its
		// output.
		Uint8* a = m_scratch.data();
		Uint8* b = a + plane;
		// The glyph is offset by the blur radii, so the blur has room to spread left and up as
		// well as right and down.
		for (int y = 0; y < source_rows && filter.blur_y + y < h; ++y)
			for (int x = 0; x < source_columns && filter.blur_x + x < w; ++x)
				a[static_cast<size_t>(filter.blur_y + y) * static_cast<size_t>(w) + static_cast<size_t>(filter.blur_x + x)] =
					bitmap.buffer[static_cast<size_t>(y) * static_cast<size_t>(bitmap.pitch) + x];
		// The filter engine's Gaussian across the widened picture, the one every filtered clip
		// gets, so blurred text looks like any other blurred picture.
		gameswf::filter blur;
		blur.id = gameswf::filter::BLUR;
		blur.blur_x = filter.blur_x;
		blur.blur_y = filter.blur_y;
		blur.passes = 1;
		filter_engine::params p;
		p.filter = &blur;
		p.src.data = a;
		p.dst.data = b;
		// Both rasters describe the same w-1 by h-1 area, one byte per pixel, with rows w bytes
		// apart.
		for (filter_engine::raster* r : {&p.src, &p.dst})
		{
			r->width = w - 1;
			r->height = h - 1;
			r->pitch = w;
			r->bpp = 1;
		}
		filter_engine::apply(&p);
		source = p.dst.data;
		columns = w - 1;
		rows = h - 1;
		pitch = w;
	}

	const int atlas_width = get_width();
	// Each row lands at the region's origin in the atlas: row offset (y_min + y) * atlas width
	// plus x_min, times the bytes per pixel.
	for (int y = 0; y < rows; ++y)
	{
		const Uint8* s = source + static_cast<size_t>(y) * static_cast<size_t>(pitch);
		Uint8* d = pixels + ((static_cast<size_t>(bounds.m_y_min) + static_cast<size_t>(y)) * static_cast<size_t>(atlas_width) +
							 static_cast<size_t>(bounds.m_x_min)) *
								static_cast<size_t>(m_bpp);
		if (m_bpp == 1)
		{
			std::memcpy(d, s, static_cast<size_t>(columns));
			continue;
		}
		for (int x = 0; x < columns; ++x, d += 4)
		{
			// With four bytes per pixel, the colour is white and the coverage becomes the alpha.
			d[0] = d[1] = d[2] = 255;
			d[3] = s[x];
		}
	}
	return ADDED;
}

// Provider

int glyph_provider::clamp_pixel_size(int size)
{
	// For example, 0 or a negative size gives 1, and 2000 gives 1024.
	return std::max(1, std::min(size, MaxPixelSize));
}

glyph_provider::glyph_provider(int width, int height, bool load_into_memory) : m_load_fonts_into_memory(load_into_memory)
{
	// Without a FreeType library nothing can be drawn, so a failure ends the process.
	const FT_Error error = FT_Init_FreeType(&m_library);
	if (error)
	{
		std::fprintf(stderr, "can't init FreeType!  error = %d\n", error);
		std::exit(1);
	}
	// Without both sides positive there is no atlas, and get_char_image gives each glyph its own
	// picture.
	if (width > 0 && height > 0)
		m_texture_cache = new glyph_texture_cache(width, height);
}

glyph_provider::~glyph_provider()
{
	// The provider's face references are dropped before FreeType is shut down below, because faces
	// belong to the library.
	m_face_entities.clear();
	if (m_texture_cache)
	{
		m_texture_cache->reset();
		m_texture_cache->m_scratch = std::vector<Uint8>();
		delete m_texture_cache;
	}
	const FT_Error error = FT_Done_FreeType(m_library);
	if (error)
		std::fprintf(stderr, "can't close FreeType!  error = %d\n", error);
}

face_entity* glyph_provider::get_face_entity(const std::string& name, bool bold, bool italic)
{
	// For example, "Arial" asked bold and italic is keyed "ArialBI".
	std::string face_key = name;
	if (bold)
		face_key += "B";
	if (italic)
		face_key += "I";
	const auto found = m_face_entities.find(face_key);
	if (found != m_face_entities.end())
		return found->second.get_ptr();

	std::string path;
	if (!get_fontfile(name.c_str(), &path, bold, italic))
	{
		log_error("can't find font file '%s'", name.c_str());
		// A name with no file is remembered as null, so later requests return null at the lookup
		// above without asking again.
		m_face_entities[face_key] = nullptr;
		return nullptr;
	}
	// Names and styles that lead to the same file share one face entity, and with it the glyph
	// cache.
	for (const auto& entry : m_face_entities)
		if (entry.second && entry.second->m_filename == path)
		{
			face_entity* shared = entry.second.get_ptr();
			m_face_entities[face_key] = shared;
			return shared;
		}

	FT_Face face = nullptr;
	membuf* data = nullptr;
	if (m_load_fonts_into_memory)
	{
		data = new membuf();
		// The whole file is read into memory. An empty file, or one too large for FreeType's
		// FT_Long size, is refused before FreeType sees it.
		if (!tu_file_read_all(path.c_str(), data) || data->size() == 0 ||
			data->size() > static_cast<size_t>(0x7FFFFFFF) ||
			FT_New_Memory_Face(m_library, data->data(), static_cast<FT_Long>(data->size()), 0, &face) != 0)
		{
			// In this mode a failure is not remembered either; the next request tries the file
			// again.
			delete data;
			log_error("some error opening font '%s'", path.c_str());
			return nullptr;
		}
	}
	else if (FT_New_Face(m_library, path.c_str(), 0, &face) != 0)
	{
		// Nothing is remembered: a face that FreeType cannot open has no metrics to give.
		log_error("some error opening font '%s'", path.c_str());
		return nullptr;
	}
	// The entity takes ownership of the face and of the buffer, which is null when the face was
	// opened by path.
	face_entity* entity = new face_entity(path, data, face);
	m_face_entities[face_key] = entity;
	return entity;
}

bitmap_info* glyph_provider::get_char_image(Uint16 code, const std::string& name, bool bold, bool italic,
											 int pixel_size, rect* bounds, float* advance)
{
	face_entity* e = get_face_entity(name, bold, italic);
	if (!e)
		return nullptr;
	// The size is clamped so the cache key matches what FreeType is actually asked for.
	const int size = clamp_pixel_size(pixel_size);
	// For example, code 0x41 at size 16 gives 0x41 | (16 << 16) = 0x100041.
	const Uint64 k = glyph_entity_key(code, size);
	auto found = e->m_glyph_entities.find(k);
	glyph_entity* entity = found == e->m_glyph_entities.end() ? nullptr : found->second;
	if (!entity)
	{
		FT_Face face = e->m_face;
		// With an atlas only the outline and metrics are loaded here; the picture is rendered when
		// the atlas places the glyph, and load_char then only rasterises.
		if (!e->load_char(code, size, m_texture_cache == nullptr))
			return nullptr;
		smart_ptr<bitmap_info> image;
		float x_max, y_max;
		if (m_texture_cache)
		{
			// These are the same w and h that add_glyph_region computes for an unfiltered glyph.
			// The bounds are the fraction of the region the glyph fills; a width of 10 gives 10/11
			// if w stays 11.
			const int width = static_cast<int>(face->glyph->metrics.width / 64);
			const int height = static_cast<int>(face->glyph->metrics.height / 64);
			int w = width + 1, h = height + 1;
			texture_cache::get_region_size_requirement(&w, &h);
			x_max = static_cast<float>(width) / static_cast<float>(w);
			y_max = static_cast<float>(height) / static_cast<float>(h);
		}
		else
		{
			image_alpha* picture = draw_bitmap(face->glyph->bitmap);
			if (!picture)
				return nullptr;
			image = render::create_bitmap_info_alpha(picture->m_width, picture->m_height, picture->m_data.data());
			// For example, a 10-pixel-wide bitmap with pitch 10 goes into a 16-wide picture, so
			// x_max = 0.625.
			x_max = static_cast<float>(face->glyph->bitmap.width) / static_cast<float>(picture->m_width);
			y_max = static_cast<float>(face->glyph->bitmap.rows) / static_cast<float>(picture->m_height);
			delete picture;
		}
		const FT_Glyph_Metrics& m = face->glyph->metrics;
		// Bearings are taken as fractions of the glyph's size; glyphs with no width or height,
		// such as a space, get 0 instead of dividing by zero.
		float x_min = m.width > 0 ? static_cast<float>(m.horiBearingX) / static_cast<float>(m.width) : 0.0f;
		float y_min = m.height > 0 ? static_cast<float>(m.horiBearingY) / static_cast<float>(m.height) : 0.0f;
		entity = new glyph_entity();
		entity->m_image = image;
		entity->m_bounds = rect(-x_min * x_max, x_max, y_min * y_max, y_max);
		// horiAdvance is in 1/64 pixel. Multiplying by 16/size gives 1/1024 em: 10 pixels (640) at
		// size 16 makes 640, which is 0.625 em.
		entity->m_advance = static_cast<float>(m.horiAdvance) * (16.0f / static_cast<float>(size));
		// The entity is cached in atlas mode too, so later calls for this code and size skip
		// FreeType.
		e->m_glyph_entities[k] = entity;
	}
	*bounds = entity->m_bounds;
	*advance = entity->m_advance;
	// With an atlas, every glyph gets the same atlas texture; where the glyph sits in it comes
	// from get_glyph_region.
	return m_texture_cache ? m_texture_cache->get_bitmap() : entity->m_image.get_ptr();
}

image_alpha* glyph_provider::draw_bitmap(const FT_Bitmap& bitmap)
{
	// Bottom-up bitmaps, which have a negative pitch, are refused.
	if (bitmap.pitch < 0)
		return nullptr;
	// Sides grow by doubling: width from 4 until it reaches the pitch, height from 1 until it
	// reaches the rows. For example, pitch 10 and 12 rows give 16x16.
	int width = 4, height = 1;
	while (width < bitmap.pitch)
		width *= 2;
	while (height < static_cast<int>(bitmap.rows))
		height *= 2;
	image_alpha* picture = new image_alpha(width, height);
	// Only bitmap.width bytes of each row are copied; the padding and the rows beyond stay zero.
	// The caller deletes the picture.
	for (unsigned y = 0; y < bitmap.rows; ++y)
		std::memcpy(&picture->m_data[static_cast<size_t>(y) * static_cast<size_t>(width)],
					bitmap.buffer + static_cast<size_t>(y) * static_cast<size_t>(bitmap.pitch), bitmap.width);
	return picture;
}
} // namespace gameswf
