#pragma once
// Bitmap fonts: SWF font names that the game maps to ".fnt" files get pre-drawn 32-bit glyph
// pictures from those files ("QFNT", big-endian, run-length coded), cached per code and size
// and copied into a glyph atlas of their own when text is drawn.
#include "gameswf_freetype.h"
#include "gameswf_texture_cache.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace gameswf
{
class bitmap_glyph_provider;

//! A decoded glyph picture: width x height native 0xAARRGGBB values, rows pitch bytes apart,
//! owned by the font and valid until its next decode.
struct bitmap_glyph_data
{
	Sint32 pitch = 0;
	Sint32 width = 0;
	Sint32 height = 0;
	const Uint32* pixels = nullptr;
};

struct bitmap_glyph_metrics
{
	Sint32 left = 0;
	Sint32 baseline = 0;
	Sint32 width = 0;
	Sint32 height = 0;
	Sint32 advance = 0; //!< pen advance in 1/1024 of the requested size, divided by 20
};

class bitmap_glyph_texture_cache : public texture_cache
{
public:
	bitmap_glyph_texture_cache(int width, int height) : texture_cache(width, height, 4, false) {}
	//! The glyph's rectangle in atlas pixels, placing it first when needed (drawing what is
	//! batched and emptying the atlas when it is full); false when it cannot be placed.
	bool get_glyph_region(Uint16 code, void* font, int size, rect* out);
	//! Places one glyph; false when the font has no picture or no region fits.
	bool add_glyph_region(Uint16 code, void* font, int size);
};

class bitmap_font_entity : public ref_counted
{
public:
	bitmap_font_entity(bitmap_glyph_provider* provider, const std::string& name)
		: m_provider(provider), m_name(name)
	{
	}
	~bitmap_font_entity() override;

	//! The decoded picture and metrics of a code at a size (either may be null); false when
	//! the font has no glyph for the code.
	virtual bool get_char_image(bitmap_glyph_data* data, Uint16 code, int size, bitmap_glyph_metrics* metrics) = 0;
	//! The glyph's bounds (fractions of its atlas region) and advance; the atlas texture, or
	//! null when the font has no glyph or there is no atlas.
	bitmap_info* get_char_image(Uint16 code, int size, rect* bounds, float* advance);
	//! Copies rows of bytes starting at pixel (x, y) of a 4-byte source into a packed
	//! destination.
	static void copy_argb(const Uint8* source, int x, int y, int source_pitch, Uint8* destination, int row_bytes,
						  int row_count);

	float get_height() const { return m_height; }
	const std::string& get_name() const { return m_name; }

	bitmap_glyph_provider* m_provider;
	std::string m_name;
	std::unordered_map<Uint64, glyph_entity*> m_glyph_entities;
	float m_height = 1.0f;
};

//! A ".fnt" file: checked whole when it is opened (a damaged file gives an unusable font).
class default_bitmap_font_entity : public bitmap_font_entity
{
public:
	default_bitmap_font_entity(bitmap_glyph_provider* provider, const std::string& path);
	~default_bitmap_font_entity() override;

	using bitmap_font_entity::get_char_image;
	bool get_char_image(bitmap_glyph_data* data, Uint16 code, int size, bitmap_glyph_metrics* metrics) override;

	//! Whether the file opened and passed its checks.
	bool is_valid() const { return m_valid; }

	static constexpr Uint32 HeaderSize = 40;
	//! Glyph pictures beyond this many pixels a side are refused.
	static constexpr Uint32 MaxGlyphSide = 1024;

private:
	Uint32 header_u32(size_t offset) const;
	Uint32 glyph_offset(Uint32 slot) const { return header_u32(HeaderSize + 4 * static_cast<size_t>(slot)); }

	std::vector<Uint32> m_pixels;
	std::vector<Uint8> m_glyph_buffer;
	std::vector<Uint8> m_header;
	membuf* m_body = nullptr;
	membuf* m_file = nullptr; //!< the whole file, while the font streams its records
	bool m_valid = false;
	Uint32 m_glyph_count = 0, m_glyph_width = 0, m_glyph_height = 0, m_baseline = 0, m_first_code = 0;
	Sint32 m_spacing = 0;
	size_t m_table_end = 0;
};

class bitmap_glyph_provider
{
public:
	//! An atlas of width x height when both are positive.
	bitmap_glyph_provider(bool fonts_in_memory, int width, int height);
	virtual ~bitmap_glyph_provider();
	bitmap_glyph_provider(const bitmap_glyph_provider&) = delete;
	bitmap_glyph_provider& operator=(const bitmap_glyph_provider&) = delete;

	//! The bitmap font of a name and style (not a new reference), or null; names compare
	//! without regard to letter case and are looked up once.
	bitmap_font_entity* get_font_entity(const std::string& name, bool bold, bool italic);
	bitmap_glyph_texture_cache* get_texture_cache() const { return m_texture_cache; }
	bool get_fonts_in_memory() const { return m_fonts_in_memory; }
	//! Forgets every font and empties the atlas.
	void clear_fonts();

protected:
	virtual bitmap_font_entity* get_font_entity_impl(const std::string& path) = 0;

	std::unordered_map<std::string, smart_ptr<bitmap_font_entity>> m_fonts;
	bool m_fonts_in_memory;
	bitmap_glyph_texture_cache* m_texture_cache = nullptr;
};

//! Opens ".fnt" files as default_bitmap_font_entity.
class default_bitmap_glyph_provider : public bitmap_glyph_provider
{
public:
	using bitmap_glyph_provider::bitmap_glyph_provider;

protected:
	bitmap_font_entity* get_font_entity_impl(const std::string& path) override;
};
} // namespace gameswf
