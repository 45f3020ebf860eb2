/*
 * Keeps each SWF picture in one of three forms until it is drawn: an engine image filled from
 * decoded pixels, the raw bytes of an image file, or a texture given by the game. layout turns a
 * pending image or file into a driver texture on first use and then frees the source, so lock and
 * the renderer only ever see the texture. Filter modes set before that moment are stored and
 * applied at layout. The gameswf functions add tag 200, which checks its declared byte count and
 * then inflates or copies the file into such a bitmap, and a hook that swaps exported bitmaps for
 * textures that a registered callback returns by name.
 */
#include "bitmap_info_ogl.h"

#include "IImage.h"
#include "IReadFile.h"
#include "gameswf_bitmap_loaders.h"
#include "gameswf_character.h"
#include "gameswf_movie_def.h"
#include "gameswf_stream.h"
#include "utility.h"

#include <cassert>
#include <cstdio>
#include <cstring>

using namespace zad;

namespace
{
// Set by register_texture_loader_callback; while it is null, substitute_bitmap_character does
// nothing.
gameswf::texture_loader_callback s_texture_loader = nullptr;

// Image files beyond this are refused (a 4096 x 4096 RGBA picture).
const Uint32 MaxNativeImageBytes = 64u * 1024 * 1024;
} // namespace

bitmap_info_ogl::bitmap_info_ogl(video::IVideoDriver* driver) : m_driver(driver) {}

// The size is recorded even when no image is made (no driver, or a zero or negative side), so
// get_width and get_height still report the size the movie declared.
void bitmap_info_ogl::make_image(int width, int height)
{
	m_bitmap_width = width;
	m_bitmap_height = height;
	if (m_driver && width > 0 && height > 0)
		m_image = m_driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<s32>(width, height));
}

// Every pixel becomes four bytes with the alpha byte last; the source rows are exactly width bytes
// long, while the destination rows advance by the image pitch.
bitmap_info_ogl::bitmap_info_ogl(video::IVideoDriver* driver, int width, int height, const Uint8* alpha)
	: m_driver(driver)
{
	assert(width > 0 && height > 0);
	make_image(width, height);
	if (!m_image || !alpha)
		return;
	u8* p = static_cast<u8*>(m_image->lock());
	const u32 pitch = m_image->getPitch();
	for (int y = 0; y < height; ++y)
		for (int x = 0; x < width; ++x)
		{
			// The pitch can be larger than width * 4, so rows are addressed through it rather than
			// by pixel count.
			u8* d = p + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * 4;
			d[0] = d[1] = d[2] = 255;
			d[3] = alpha[static_cast<size_t>(y) * width + x];
		}
	m_image->unlock();
}

bitmap_info_ogl::bitmap_info_ogl(video::IVideoDriver* driver, gameswf::image_rgb* image) : m_driver(driver)
{
	make_image(image->m_width, image->m_height);
	if (!m_image)
		return;
	u8* p = static_cast<u8*>(m_image->lock());
	const u32 pitch = m_image->getPitch();
	for (int y = 0; y < image->m_height; ++y)
		for (int x = 0; x < image->m_width; ++x)
		{
			// Source rows advance by the image's own pitch, three bytes per pixel; the first and
			// third bytes are swapped into the engine's A8R8G8B8 byte order and alpha is made
			// opaque.
			const Uint8* s = &image->m_data[static_cast<size_t>(y) * image->m_pitch + static_cast<size_t>(x) * 3];
			u8* d = p + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * 4;
			d[0] = s[2];
			d[1] = s[1];
			d[2] = s[0];
			d[3] = 255;
		}
	m_image->unlock();
}

bitmap_info_ogl::bitmap_info_ogl(video::IVideoDriver* driver, gameswf::image_rgba* image) : m_driver(driver)
{
	make_image(image->m_width, image->m_height);
	if (!m_image)
		return;
	u8* p = static_cast<u8*>(m_image->lock());
	const u32 pitch = m_image->getPitch();
	for (int y = 0; y < image->m_height; ++y)
		for (int x = 0; x < image->m_width; ++x)
		{
			// RGBA source rows are taken as packed, width * 4 bytes each, with no separate pitch.
			const Uint8* s = &image->m_data[(static_cast<size_t>(y) * image->m_width + x) * 4];
			u8* d = p + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * 4;
			d[0] = s[2];
			d[1] = s[1];
			d[2] = s[0];
			d[3] = s[3];
		}
	m_image->unlock();
}

// The bytes stay undecoded until layout and belong to this object from here on; layout or the
// destructor deletes them.
bitmap_info_ogl::bitmap_info_ogl(video::IVideoDriver* driver, int width, int height, gameswf::membuf* file_bytes)
	: m_file_bytes(file_bytes), m_bitmap_width(width), m_bitmap_height(height), m_driver(driver)
{
}

bitmap_info_ogl::bitmap_info_ogl(video::IVideoDriver* driver, video::ITexture* texture) : m_driver(driver)
{
	// A null texture leaves an empty bitmap of size 0 x 0 that draws nothing.
	if (!texture)
		return;
	m_texture = texture;
	m_texture->addReference();
	m_bitmap_width = texture->getSize().Width;
	m_bitmap_height = texture->getSize().Height;
}

bitmap_info_ogl* bitmap_info_ogl::create_target(video::IVideoDriver* driver, int width, int height)
{
	bitmap_info_ogl* bi = new bitmap_info_ogl(driver);
	bi->m_bitmap_width = width;
	bi->m_bitmap_height = height;
	if (driver && width > 0 && height > 0)
	{
		bi->m_texture = driver->createRenderTargetTexture(core::dimension2d<s32>(width, height), "gameswf_target");
		// Only a texture that was actually created counts as held by the driver's cache.
		bi->m_driver_owned = bi->m_texture != nullptr;
		// The driver's cache holds the texture. The references made for callers on the way (one
		// or two, depending on whether the driver has frame-buffer objects) are let go here, so
		// that removing it from the cache at destruction frees it.
		while (bi->m_texture && bi->m_texture->getReferenceCount() > 1)
			bi->m_texture->drop();
	}
	return bi;
}

bitmap_info_ogl::~bitmap_info_ogl()
{
	// Textures held by the driver's cache are taken out of it; a texture given from outside only
	// gives back the reference taken in the constructor or set_texture.
	if (m_texture)
	{
		if (m_driver_owned && m_driver)
			m_driver->removeTexture(m_texture);
		else
			m_texture->drop();
	}
	if (m_image)
		m_image->drop();
	delete m_file_bytes;
}

void bitmap_info_ogl::apply_filters()
{
	// Without a texture the stored modes simply wait for layout, which calls this again.
	if (!m_texture)
		return;
	m_texture->setMinFilter(static_cast<u8>(m_min_filter));
	m_texture->setMagFilter(static_cast<u8>(m_mag_filter));
}

void bitmap_info_ogl::layout()
{
	// Once a texture exists the call does nothing, so lock and the renderer may call it every
	// time.
	if (m_texture || !m_driver)
		return;
	if (m_image)
	{
		m_texture = m_driver->addTexture("image", m_image);
		m_driver_owned = true;
		apply_filters();
		// The image is no longer needed once its pixels are in the texture.
		m_image->drop();
		m_image = nullptr;
	}
	else if (m_file_bytes)
	{
		// Built from the object's address, so two bitmaps alive at the same time hand the driver
		// different file names.
		char name[64];
		std::snprintf(name, sizeof(name), "bitmap_info_ogl_0x%lx",
					  static_cast<unsigned long>(reinterpret_cast<uintptr_t>(this)));
		io::IReadFile* file = io::createMemoryReadFile(m_file_bytes->data(), static_cast<s32>(m_file_bytes->size()),
													   name, false);
		if (file)
		{
			m_texture = m_driver->getTexture(file, false);
			// The memory file is released before the bytes it reads from are deleted.
			file->drop();
		}
		apply_filters();
		// Set even when decoding failed; with no texture the destructor skips removal anyway.
		m_driver_owned = true;
		delete m_file_bytes;
		m_file_bytes = nullptr;
		if (!m_texture)
			gameswf::log_error("native image %dx%d: the engine could not decode it; drawn as nothing",
							   m_bitmap_width, m_bitmap_height);
	}
	// An empty bitmap nothing was substituted into stays without texture: drawn as nothing.
}

void* bitmap_info_ogl::lock()
{
	// layout runs first, so a pending image or file is uploaded before its pixels are handed out.
	layout();
	return m_texture ? m_texture->lock(false) : nullptr;
}

void bitmap_info_ogl::unlock()
{
	if (m_texture)
		m_texture->unlock();
}

void bitmap_info_ogl::unlock_rect(int x_min, int y_min, int x_max, int y_max)
{
	if (m_texture)
		m_texture->unlockRect(core::rect<s32>(x_min, y_min, x_max, y_max));
}

void bitmap_info_ogl::set_texture(video::ITexture* texture)
{
	assert(texture != nullptr);
	assert(m_texture == nullptr);
	// With asserts disabled, a null texture or an already present texture leaves the bitmap
	// untouched.
	if (!texture || m_texture)
		return;
	if (m_image)
	{
		m_image->drop();
		m_image = nullptr;
	}
	delete m_file_bytes;
	m_file_bytes = nullptr;
	m_texture = texture;
	m_texture->addReference();
	m_bitmap_width = texture->getSize().Width;
	m_bitmap_height = texture->getSize().Height;
}

void bitmap_info_ogl::set_min_filter(filter_mode mode)
{
	// The mode is stored for layout; an existing texture is touched only when its mode differs.
	m_min_filter = mode;
	if (m_texture && m_texture->getMinFilter() != static_cast<u8>(mode))
		m_texture->setMinFilter(static_cast<u8>(mode));
}

void bitmap_info_ogl::set_mag_filter(filter_mode mode)
{
	m_mag_filter = mode;
	if (m_texture && m_texture->getMagFilter() != static_cast<u8>(mode))
		m_texture->setMagFilter(static_cast<u8>(mode));
}

namespace gameswf
{
void register_texture_loader_callback(texture_loader_callback callback)
{
	s_texture_loader = callback;
}

void substitute_bitmap_character(const char* name, character_def* def, movie_definition_def* /*m*/)
{
	if (!s_texture_loader || !def)
		return;
	bitmap_info* bi = def->get_bitmap_info();
	assert(bi);
	if (!bi)
		return;
	// The callback gets the export name and the size the movie declared for the bitmap.
	video::ITexture* texture = s_texture_loader(name, bi->get_width(), bi->get_height());
	if (texture)
	{
		// The movie's own picture is replaced before it was ever decoded.
		bitmap_info_ogl* ogl = dynamic_cast<bitmap_info_ogl*>(bi);
		if (ogl && ogl->get_texture())
			return;
		bi->set_texture(texture);
	}
}

void define_native_image_loader(stream* in, int tag_type, movie_definition_def* m)
{
	assert(tag_type == 200);
	(void)tag_type;
	const int id = in->read_u16();
	const int width = in->read_u16();
	const int height = in->read_u16();
	const bool compressed = in->read_u8() != 0;
	// After these reads a single failed() check covers the whole header.
	const Uint32 count = in->read_u32();
	if (in->failed())
	{
		log_error("image tag 200: header runs past the tag; ignored");
		return;
	}
	if (count == 0 || count > MaxNativeImageBytes)
	{
		log_error("image tag 200 (character %d): %u bytes refused", id, count);
		return;
	}
	// Everything left in the tag after the header counts as image data.
	const size_t available = in->get_remaining();
	membuf* bytes = new membuf;
	if (compressed)
	{
		// The stream ends with the tag and must inflate to exactly the byte count.
		std::vector<Uint8> packed(available);
		in->read_bytes(packed.data(), available);
		std::vector<Uint8> raw;
		if (!inflate_exactly(packed.data(), packed.size(), count, &raw))
		{
			log_error("image tag 200 (character %d): data does not inflate to %u bytes", id, count);
			delete bytes;
			return;
		}
		bytes->append(raw.data(), raw.size());
	}
	else
	{
		if (count > available)
		{
			log_error("image tag 200 (character %d): %u bytes claimed, %zu in the tag", id, count, available);
			delete bytes;
			return;
		}
		// In the uncompressed case only count bytes are read; anything after them in the tag is
		// left unread.
		bytes->resize(count);
		in->read_bytes(bytes->data(), count);
	}
	// The bytes pass to the new bitmap, which deletes them; only the placeholder type is checked
	// for here.
	bitmap_info* bi = render::create_bitmap_info_native(width, height, bytes);
	if (dynamic_cast<render::bogus_bi*>(bi))
		delete bytes; // a placeholder does not take the bytes
	// The bitmap is added to the movie and the character defined even when it is a placeholder.
	m->add_bitmap_info(bi);
	m->add_character(id, new bitmap_character_def(bi));
}

void register_system_tag_loaders()
{
	register_standard_tag_loaders();
	register_tag_loader(200, define_native_image_loader);
	register_bitmap_substitution(substitute_bitmap_character);
}
} // namespace gameswf
