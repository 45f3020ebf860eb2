#pragma once
// Device fonts: TrueType faces opened through FreeType by font name (one face per file, shared
// by every name and style that leads to it), glyph metrics per character and pixel size, and
// the device-font glyph atlas that glyph pictures (plain, with a glow or blurred) are rendered
// into when text is drawn.
#include "gameswf_texture_cache.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <unordered_map>
#include <vector>

namespace gameswf
{
//! The game's answer to "which font file serves this SWF font name": writes the path into out
//! (out_size bytes, cleared by the caller); false when it knows none.
typedef bool (*fontfile_callback)(const char* name, bool bold, bool italic, char* out, int out_size);
void register_fontfile_callback(fontfile_callback callback);
//! The font file of a name: the game's answer, else the Times New Roman fallback; false
//! when there is none.
bool get_fontfile(const char* name, std::string* path, bool bold, bool italic);

//! An 8-bit coverage picture, rows m_pitch bytes apart.
struct image_alpha
{
	int m_width = 0, m_height = 0, m_pitch = 0;
	std::vector<Uint8> m_data;
	image_alpha(int width, int height) : m_width(width), m_height(height), m_pitch(width)
	{
		m_data.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
	}
};

//! One character at one pixel size: its own picture (without an atlas), advance in 1/1024 em
//! and bounds as fractions of the picture's area.
struct glyph_entity
{
	smart_ptr<bitmap_info> m_image;
	float m_advance = 0;
	rect m_bounds;
};

//! The key of a glyph entity: character code and pixel size, both whole.
inline Uint64 glyph_entity_key(Uint16 code, int size)
{
	return static_cast<Uint64>(code) | (static_cast<Uint64>(static_cast<Uint32>(size)) << 16);
}

class face_entity : public ref_counted
{
public:
	//! Takes the face and the buffer it reads from (null when opened by path).
	face_entity(const std::string& filename, membuf* fontdata, FT_Face face);
	~face_entity() override;

	//! Sets the face's pixel size; false when FreeType refuses it. Asking for the size the face
	//! has does not reach FreeType, which would make the face's hinting program run again.
	bool set_pixel_size(int size);
	//! Loads a character of the face at a pixel size into its glyph slot, as an outline with
	//! its metrics or rendered into a coverage bitmap; false when the face has no such
	//! character or FreeType fails. An outline still in the slot is rendered, not loaded again.
	bool load_char(Uint16 code, int size, bool render);

	std::string m_filename;
	membuf* m_fontdata;
	FT_Face m_face;
	std::unordered_map<Uint64, glyph_entity*> m_glyph_entities;
	int m_pixel_size = 0;
	//! What the glyph slot holds: the code loaded last (-1 for nothing known) and whether it is
	//! rendered.
	Sint32 m_slot_code = -1;
	bool m_slot_rendered = false;
};

class glyph_texture_cache : public texture_cache
{
public:
	struct filter_info
	{
		Uint8 glow = 0;
		Uint8 blur_x = 0;
		Uint8 blur_y = 0;
		Uint32 widening() const { return glow + blur_y * 256u + blur_x * 65536u; }
	};
	enum add_result
	{
		ADDED = 0,
		NO_PICTURE = 1, //!< FreeType cannot render the character
		NO_SPACE = 2	//!< no region fits
	};

	glyph_texture_cache(int width, int height);

	//! The rectangle in atlas pixels of the glyph's picture, placing it first when missing
	//! (flushing and evicting the oldest picture, and as a last resort emptying the atlas, when
	//! it is full). False when the picture cannot be had: the glyph is then not drawn.
	bool get_glyph_region(Uint16 code, face_entity* entity, int pixel_size, const filter_info& filter, rect* out);
	//! Renders one picture into a new region.
	add_result add_glyph_region(Uint16 code, face_entity* entity, int pixel_size, const filter_info& filter,
								bool may_evict);

	std::vector<Uint8> m_scratch;
};

class glyph_provider
{
public:
	//! An atlas of width x height when both are positive; load_into_memory reads font files
	//! whole through the kit's file layer.
	glyph_provider(int width, int height, bool load_into_memory);
	~glyph_provider();
	glyph_provider(const glyph_provider&) = delete;
	glyph_provider& operator=(const glyph_provider&) = delete;

	//! The face of a font name and style, opened on first request; null when there is none.
	face_entity* get_face_entity(const std::string& name, bool bold, bool italic);
	//! Bounds and advance of a character; the atlas texture (or the glyph's own picture
	//! without an atlas), null when the character has none.
	bitmap_info* get_char_image(Uint16 code, const std::string& name, bool bold, bool italic, int pixel_size,
								rect* bounds, float* advance);
	//! A rendered coverage bitmap copied into an alpha image with power-of-two sides.
	static image_alpha* draw_bitmap(const FT_Bitmap& bitmap);

	glyph_texture_cache* get_texture_cache() const { return m_texture_cache; }
	size_t get_face_key_count() const { return m_face_entities.size(); }
	//! Forgets every face and empties the atlas.
	void clear_faces()
	{
		m_face_entities.clear();
		if (m_texture_cache)
			m_texture_cache->reset();
	}

	//! Pixel sizes asked of FreeType are kept within 1..MaxPixelSize.
	static constexpr int MaxPixelSize = 1024;
	static int clamp_pixel_size(int size);

private:
	FT_Library m_library = nullptr;
	bool m_load_fonts_into_memory;
	std::unordered_map<std::string, smart_ptr<face_entity>> m_face_entities;
	glyph_texture_cache* m_texture_cache = nullptr;
};
} // namespace gameswf
