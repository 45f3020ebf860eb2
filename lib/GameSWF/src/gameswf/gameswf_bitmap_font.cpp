/*
 * Turns bitmap font files into glyph pictures, metrics and regions of a shared RGBA atlas. The
 * provider maps a font name plus bold and italic suffixes, case-folded, to one font entity.
 * Entities that resolve to the same path are shared, and failed lookups are remembered as null. A
 * default entity checks the file's header and offset table once, when it is built. It then keeps
 * either the glyph records alone or the whole file, and decodes one run-length coded record on
 * demand into a reused pixel buffer. The atlas asks the entity for that picture and copies its
 * rows into a free region, while the entity caches bounds and advance per code and size.
 */
#include "gameswf_bitmap_font.h"

#include "tu_file.h"
#include "utility.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace gameswf
{
namespace
{
// Bytes are assembled most significant first; the caller must make sure four bytes are readable.
Uint32 read_be32(const Uint8* p)
{
	return (static_cast<Uint32>(p[0]) << 24) | (static_cast<Uint32>(p[1]) << 16) | (static_cast<Uint32>(p[2]) << 8) |
		   static_cast<Uint32>(p[3]);
}

Uint16 read_be16(const Uint8* p)
{
	return static_cast<Uint16>((p[0] << 8) | p[1]);
}

// Each byte goes to tolower as unsigned char, so bytes above 127 are not passed as negative
// values; font keys then compare without letter case.
std::string fold_case(const std::string& s)
{
	std::string out = s;
	for (char& c : out)
		c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
	return out;
}
} // namespace

// Atlas

bool bitmap_glyph_texture_cache::get_glyph_region(Uint16 code, void* font, int size, rect* out)
{
	// The key holds font pointer, code and size, so the same code at two sizes occupies two
	// regions.
	const key k(font, code, size);
	if (region* r = find_key(k))
	{
		get_region_bounds(r, out);
		return true;
	}
	// Placement fails when the font lacks the glyph or no free region is large enough.
	if (!add_glyph_region(code, font, size))
	{
		// A glyph the font cannot give would not fit an empty atlas either: the atlas keeps
		// what it holds.
		bitmap_font_entity* entity = static_cast<bitmap_font_entity*>(font);
		if (!entity || !entity->get_char_image(nullptr, code, size, nullptr))
			return false;
		// Batched draws still refer to the current regions, so they are drawn before reset forgets
		// those regions.
		if (render_handler* handler = get_render_handler())
			handler->flush();
		// After the atlas is emptied, a second failure means the glyph does not fit even an empty
		// atlas.
		reset();
		if (!add_glyph_region(code, font, size))
			return false;
	}
	// add_glyph_region reports only success, so the new region is found again by its key.
	region* r = find_key(k);
	if (!r)
		return false;
	get_region_bounds(r, out);
	return true;
}

bool bitmap_glyph_texture_cache::add_glyph_region(Uint16 code, void* font, int size)
{
	Uint8* pixels = lock_for_write();
	bitmap_font_entity* entity = static_cast<bitmap_font_entity*>(font);
	if (!pixels || !entity)
		return false;
	bitmap_glyph_data data;
	bitmap_glyph_metrics metrics;
	if (!entity->get_char_image(&data, code, size, &metrics) || !data.pixels)
		return false;
	// One extra pixel on each axis leaves a gap between neighbouring glyphs before the size is
	// adjusted by get_region_size_requirement.
	int w = data.width + 1, h = data.height + 1;
	get_region_size_requirement(&w, &h);
	region* r = find_available_region(w, h);
	if (!r)
		return false;
	use_region(r, key(font, code, size));
	rect bounds;
	get_region_bounds(r, &bounds);
	// Clearing first keeps a former occupant's pixels out of the gap row and column, which the
	// copy below never writes.
	clear_region(bounds);
	// The atlas has 4 bytes a pixel, so glyph row y starts at atlas row m_y_min + y, byte m_x_min
	// * 4; in a 256-wide atlas a region at (32, 16) starts row 0 at byte 16 * 1024 + 128.
	const size_t atlas_pitch = static_cast<size_t>(get_width()) * 4;
	for (int y = 0; y < data.height; ++y)
	{
		Uint8* d = pixels + (static_cast<size_t>(bounds.m_y_min) + static_cast<size_t>(y)) * atlas_pitch +
				   static_cast<size_t>(bounds.m_x_min) * 4;
		// Source rows lie data.pitch bytes apart, and only width * 4 bytes of each are copied.
		std::memcpy(d, reinterpret_cast<const Uint8*>(data.pixels) + static_cast<size_t>(y) * static_cast<size_t>(data.pitch),
					static_cast<size_t>(data.width) * 4);
	}
	return true;
}

// Font entity

bitmap_font_entity::~bitmap_font_entity()
{
	// The font owns its glyph entities.
	for (auto& entry : m_glyph_entities)
		delete entry.second;
}

bitmap_info* bitmap_font_entity::get_char_image(Uint16 code, int size, rect* bounds, float* advance)
{
	// Sizes of zero or below share the entry of size 1.
	size = std::max(size, 1);
	const Uint64 k = glyph_entity_key(code, size);
	const auto found = m_glyph_entities.find(k);
	bitmap_glyph_texture_cache* atlas = m_provider ? m_provider->get_texture_cache() : nullptr;
	// A cache hit returns the atlas bitmap without decoding again; it is null when there is no
	// atlas.
	if (found != m_glyph_entities.end())
	{
		*bounds = found->second->m_bounds;
		*advance = found->second->m_advance;
		return atlas ? atlas->get_bitmap() : nullptr;
	}
	bitmap_glyph_data data;
	bitmap_glyph_metrics metrics;
	// Only the picture's sizes and the metrics are used here; nothing is copied into the atlas by
	// this method.
	if (!get_char_image(&data, code, size, &metrics))
		return nullptr;
	if (!atlas)
	{
		log_error("bitmap texture cache not initialized");
		return nullptr;
	}
	// This is the same padded size that add_glyph_region asks for, so the fractions below match
	// the region's layout.
	int rw = data.width + 1, rh = data.height + 1;
	texture_cache::get_region_size_requirement(&rw, &rh);
	glyph_entity* entity = new glyph_entity();
	// Bounds are fractions of the region: a 20 x 30 glyph in an unadjusted 21 x 31 region gives
	// x_max 20/21, about 0.952, and y_max 30/31, about 0.968.
	const float x_max = static_cast<float>(data.width) / static_cast<float>(rw);
	const float y_max = static_cast<float>(data.height) / static_cast<float>(rh);
	entity->m_bounds.m_x_max = x_max;
	entity->m_bounds.m_y_max = y_max;
	// The left bearing is scaled into the same fraction: left 4 of width 20 gives 0.952 * 0.2,
	// about 0.19. The baseline over the height gives the minimum y in the same way.
	entity->m_bounds.m_x_min =
		metrics.width > 0 ? x_max * (static_cast<float>(metrics.left) / static_cast<float>(metrics.width)) : 0.0f;
	entity->m_bounds.m_y_min =
		metrics.height > 0 ? y_max * (static_cast<float>(metrics.baseline) / static_cast<float>(metrics.height)) : 0.0f;
	// Multiplying by 20 cancels the division by 20 noted on the metrics field.
	entity->m_advance = static_cast<float>(metrics.advance) * 20.0f;
	// Only glyphs that decoded are cached, so a glyph the font lacks is asked for again on each
	// call.
	m_glyph_entities[k] = entity;
	*bounds = entity->m_bounds;
	*advance = entity->m_advance;
	return atlas->get_bitmap();
}

void bitmap_font_entity::copy_argb(const Uint8* source, int x, int y, int source_pitch, Uint8* destination,
								   int row_bytes, int row_count)
{
	// Destination row i is taken from source row y + i, starting at byte x * 4; no bounds are
	// checked here.
	for (int i = 0; i < row_count; ++i)
		std::memcpy(destination + static_cast<size_t>(i) * static_cast<size_t>(row_bytes),
					source + static_cast<size_t>(y + i) * static_cast<size_t>(source_pitch) + static_cast<size_t>(x) * 4,
					static_cast<size_t>(row_bytes));
}

// The ".fnt" file

default_bitmap_font_entity::default_bitmap_font_entity(bitmap_glyph_provider* provider, const std::string& path)
	: bitmap_font_entity(provider, path)
{
	// The buffer is on the heap because, when fonts are not kept in memory, it stays alive as
	// m_file.
	membuf* file = new membuf();
	if (!tu_file_read_all(path.c_str(), file))
	{
		delete file;
		return;
	}
	const Uint64 size = file->size();
	const Uint8* p = file->data();
	// The file needs the 40-byte header, the "QFNT" tag and a 16-bit version of 0 at offset 4. On
	// any failure m_valid stays false, and the provider deletes the entity.
	if (size < HeaderSize || std::memcmp(p, "QFNT", 4) != 0 || read_be16(p + 4) != 0)
	{
		log_error("bitmap font '%s': not a QFNT file of version 0", path.c_str());
		delete file;
		return;
	}
	// Header fields are big-endian 32-bit values at offsets 12 to 36; the spacing is read as
	// signed.
	m_glyph_count = read_be32(p + 12);
	m_glyph_width = read_be32(p + 16);
	m_glyph_height = read_be32(p + 20);
	m_baseline = read_be32(p + 24);
	const Uint32 pixel_size = read_be32(p + 28);
	m_spacing = static_cast<Sint32>(read_be32(p + 32));
	m_first_code = read_be32(p + 36);
	// The table's size in 64 bits: a huge glyph count must not wrap around.
	const Uint64 table_end = (static_cast<Uint64>(m_glyph_count) + 11) * 4;
	// The header plus glyph_count + 1 offsets: 100 glyphs need 40 + 101 * 4 = 444 bytes.
	if (table_end > size)
	{
		log_error("bitmap font '%s': %u glyphs do not fit the file", path.c_str(), m_glyph_count);
		delete file;
		return;
	}
	// Glyph sides must be 1 to 1024, and the pixel size must be positive even when read as signed,
	// since it is used below as a divisor.
	if (m_glyph_width == 0 || m_glyph_height == 0 || m_glyph_width > MaxGlyphSide || m_glyph_height > MaxGlyphSide ||
		pixel_size == 0 || static_cast<Sint32>(pixel_size) <= 0)
	{
		log_error("bitmap font '%s': glyph size %ux%u or pixel size %u refused", path.c_str(), m_glyph_width,
				  m_glyph_height, pixel_size);
		delete file;
		return;
	}
	m_table_end = static_cast<size_t>(table_end);
	// The header and offset table are copied so offsets stay readable after the file buffer is
	// freed.
	m_header.assign(p, p + m_table_end);
	Uint32 previous = static_cast<Uint32>(m_table_end);
	// Record i spans offset i to offset i + 1. Offsets must not decrease, must not start before
	// the table end and must not pass the file size. Every record therefore lies inside the file,
	// with start <= end.
	for (Uint32 i = 0; i <= m_glyph_count; ++i)
	{
		const Uint32 offset = glyph_offset(i);
		if (offset < previous || offset > size)
		{
			log_error("bitmap font '%s': glyph offset %u of slot %u lies outside the glyph records", path.c_str(),
					  offset, i);
			m_header.clear();
			delete file;
			return;
		}
		previous = offset;
	}
	const float pf = static_cast<float>(pixel_size);
	// For any positive pixel size this comes to 1024 / 20, about 51.2.
	m_height = pf * (1024.0f / (pf * 20.0f));
	// In memory mode only the bytes after the table are kept and the file is freed; otherwise the
	// whole file is kept and each record is copied out when needed.
	if (provider && provider->get_fonts_in_memory())
	{
		// Offsets count from the file's start, so reads in m_body subtract m_table_end.
		m_body = new membuf(p + m_table_end, static_cast<size_t>(size) - m_table_end);
		delete file;
	}
	else
		m_file = file;
	m_valid = true;
}

default_bitmap_font_entity::~default_bitmap_font_entity()
{
	// After a valid construction only one of the two is set; after a failed one both are null.
	delete m_body;
	delete m_file;
}

Uint32 default_bitmap_font_entity::header_u32(size_t offset) const
{
	// Offsets passed in stay within m_header for slots up to the glyph count.
	return read_be32(m_header.data() + offset);
}

bool default_bitmap_font_entity::get_char_image(bitmap_glyph_data* data, Uint16 code, int size,
												bitmap_glyph_metrics* metrics)
{
	if (!m_valid)
		return false;
	// The subtraction is done in 64 bits so codes below the first give a negative slot instead of
	// wrapping; first code 32 and code 65 give slot 33.
	const Sint64 i = static_cast<Sint64>(code) - static_cast<Sint64>(m_first_code);
	if (i < 0 || i >= static_cast<Sint64>(m_glyph_count))
		return false;
	const Uint32 start = glyph_offset(static_cast<Uint32>(i)), end = glyph_offset(static_cast<Uint32>(i) + 1);
	// Equal offsets mean an empty record: the font has no glyph for that code.
	if (start == end)
		return false;
	const size_t length = end - start;
	// Each record opens with two 16-bit values, left and right, read below.
	if (length < 4)
	{
		log_error("bitmap font '%s': glyph U+%04X has a record of %zu bytes", m_name.c_str(), code, length);
		return false;
	}
	const Uint8* record;
	if (m_body)
		record = m_body->data() + (start - m_table_end);
	else
	{
		// The buffer only grows and is reused by later calls.
		if (m_glyph_buffer.size() < length)
			m_glyph_buffer.resize(length);
		std::memcpy(m_glyph_buffer.data(), m_file->data() + start, length);
		record = m_glyph_buffer.data();
	}
	const Uint16 left = read_be16(record), right = read_be16(record + 2);
	if (data)
	{
		// The pixel buffer also only grows; a returned picture points into it until the next
		// decode.
		const size_t count = static_cast<size_t>(m_glyph_width) * m_glyph_height;
		if (m_pixels.size() < count)
			m_pixels.resize(count);
		size_t written = 0, pos = 4;
		// In each run the header byte's low 7 bits give count - 1 (1 to 128 pixels). With the high
		// bit set, one 32-bit value fills the run; otherwise that many literal values follow. 0x83
		// plus 4 bytes fills 4 pixels; 0x02 plus 12 bytes gives 3 literals. Runs are clipped to
		// the pixels still missing.
		while (written < count && pos < length)
		{
			const Uint8 h = record[pos++];
			const size_t n = std::min<size_t>((h & 0x7F) + 1, count - written);
			if (h & 0x80)
			{
				// A repeat whose value is cut off by the record's end stops decoding.
				if (pos + 4 > length)
					break;
				std::fill_n(m_pixels.begin() + static_cast<std::ptrdiff_t>(written), n, read_be32(record + pos));
				pos += 4;
				written += n;
				continue;
			}
			// A literal run is shortened to the whole values left in the record, and a shortened
			// run stops decoding.
			const size_t available = (length - pos) / 4;
			const size_t take = std::min(n, available);
			for (size_t k = 0; k < take; ++k, pos += 4)
				m_pixels[written++] = read_be32(record + pos);
			if (take < n)
				break;
		}
		if (written < count)
		{
			// A record that ends early would leave the previous glyph's pixels in the picture.
			std::fill(m_pixels.begin() + static_cast<std::ptrdiff_t>(written),
					  m_pixels.begin() + static_cast<std::ptrdiff_t>(count), 0u);
			log_error("bitmap font '%s': glyph U+%04X ends after %zu of %zu pixels", m_name.c_str(), code, written,
					  count);
			return false;
		}
		// Rows are packed, so the pitch is the width times 4.
		data->pitch = static_cast<Sint32>(m_glyph_width * 4);
		data->width = static_cast<Sint32>(m_glyph_width);
		data->height = static_cast<Sint32>(m_glyph_height);
		data->pixels = m_pixels.data();
	}
	if (metrics)
	{
		metrics->left = left;
		// Baseline, width and height come from the header and are the same for every glyph.
		metrics->baseline = static_cast<Sint32>(m_baseline);
		metrics->width = static_cast<Sint32>(m_glyph_width);
		metrics->height = static_cast<Sint32>(m_glyph_height);
		const float px = static_cast<float>(std::max(size, 1));
		// For spacing 2, left 3, right 12 at size 16: (2 + 12 - 3 + 1) * 1024 / 320 = 12 * 3.2 =
		// 38.4, stored as 38. The 64-bit spacing keeps the sum from overflowing.
		const float advance = static_cast<float>(static_cast<Sint64>(m_spacing) + right - left + 1) *
							  (1024.0f / (px * 20.0f));
		// A damaged font's spacing can ask for more than any int holds.
		metrics->advance = static_cast<Sint32>(std::min(std::max(advance, -1.0e9f), 1.0e9f));
	}
	return true;
}

// Provider

bitmap_glyph_provider::bitmap_glyph_provider(bool fonts_in_memory, int width, int height)
	: m_fonts_in_memory(fonts_in_memory)
{
	// Without an atlas, get_char_image logs an error and returns null.
	if (width > 0 && height > 0)
		m_texture_cache = new bitmap_glyph_texture_cache(width, height);
}

bitmap_glyph_provider::~bitmap_glyph_provider()
{
	m_fonts.clear();
	if (m_texture_cache)
	{
		m_texture_cache->reset();
		delete m_texture_cache;
	}
}

void bitmap_glyph_provider::clear_fonts()
{
	// Atlas keys hold font pointers, so emptying the atlas stops a later font at a freed entity's
	// address from matching that entity's regions.
	m_fonts.clear();
	if (m_texture_cache)
		m_texture_cache->reset();
}

bitmap_font_entity* bitmap_glyph_provider::get_font_entity(const std::string& name, bool bold, bool italic)
{
	// "Arial" bold gives the key "arialb".
	std::string font_key = name;
	if (bold)
		font_key += "B";
	if (italic)
		font_key += "I";
	font_key = fold_case(font_key);
	const auto found = m_fonts.find(font_key);
	// A hit may be a null entry from an earlier failed lookup, so a missing font is not searched
	// for again.
	if (found != m_fonts.end())
		return found->second.get_ptr();
	std::string path;
	// Only paths containing ".fnt" or ".FNT" are opened; any other path is remembered as no font.
	if (!get_fontfile(name.c_str(), &path, bold, italic) ||
		(path.find(".fnt") == std::string::npos && path.find(".FNT") == std::string::npos))
	{
		m_fonts[font_key] = nullptr;
		return nullptr;
	}
	// The entity's name is its path, so another key that resolves to the same file shares that
	// entity.
	for (const auto& entry : m_fonts)
		if (entry.second && entry.second->m_name == path)
		{
			bitmap_font_entity* shared = entry.second.get_ptr();
			m_fonts[font_key] = shared;
			return shared;
		}
	// An invalid file yields null, which is cached like a missing font.
	bitmap_font_entity* font = get_font_entity_impl(path);
	m_fonts[font_key] = font;
	return font;
}

bitmap_font_entity* default_bitmap_glyph_provider::get_font_entity_impl(const std::string& path)
{
	// Entities whose file failed its checks are deleted here, so only opened fonts reach the
	// cache.
	default_bitmap_font_entity* font = new default_bitmap_font_entity(this, path);
	if (font->is_valid())
		return font;
	delete font;
	return nullptr;
}
} // namespace gameswf
