#pragma once
// SWF pictures as engine textures, made lazily on first use; the image-file tag 200 of the
// system's movies and texture substitution by export name.
#include "IVideoDriver.h"
#include "gameswf_render_handler.h"

namespace gameswf
{
class stream;
class movie_definition_def;
class character_def;
} // namespace gameswf

class bitmap_info_ogl : public gameswf::bitmap_info
{
public:
	//! Empty: no picture until a texture is given.
	explicit bitmap_info_ogl(zad::video::IVideoDriver* driver);
	//! Alpha picture: white with the given alpha bytes (left as the engine made it when null).
	bitmap_info_ogl(zad::video::IVideoDriver* driver, int width, int height, const Uint8* alpha);
	bitmap_info_ogl(zad::video::IVideoDriver* driver, gameswf::image_rgb* image);
	bitmap_info_ogl(zad::video::IVideoDriver* driver, gameswf::image_rgba* image);
	//! An image file decoded at layout; takes the bytes.
	bitmap_info_ogl(zad::video::IVideoDriver* driver, int width, int height, gameswf::membuf* file_bytes);
	//! A texture of the game's; one reference taken.
	bitmap_info_ogl(zad::video::IVideoDriver* driver, zad::video::ITexture* texture);
	~bitmap_info_ogl() override;

	//! Makes a render-target texture named "gameswf_target".
	static bitmap_info_ogl* create_target(zad::video::IVideoDriver* driver, int width, int height);

	void layout() override;
	void* lock() override;
	void unlock() override;
	void unlock_rect(int x_min, int y_min, int x_max, int y_max) override;
	void set_texture(zad::video::ITexture* texture) override;
	int get_width() const override { return m_bitmap_width; }
	int get_height() const override { return m_bitmap_height; }
	void set_min_filter(filter_mode mode) override;
	void set_mag_filter(filter_mode mode) override;

	zad::video::ITexture* get_texture() const { return m_texture; }
	bool is_driver_owned() const { return m_driver_owned; }
	bool has_image() const { return m_image != nullptr; }
	bool has_file_bytes() const { return m_file_bytes != nullptr; }

private:
	void make_image(int width, int height);
	void apply_filters();

	bool m_driver_owned = false;
	zad::video::ITexture* m_texture = nullptr;
	zad::video::IImage* m_image = nullptr;
	gameswf::membuf* m_file_bytes = nullptr;
	int m_bitmap_width = 0, m_bitmap_height = 0;
	zad::video::IVideoDriver* m_driver;
	int m_min_filter = 1, m_mag_filter = 1;
};

namespace gameswf
{
typedef zad::video::ITexture* (*texture_loader_callback)(const char* name, int width, int height);
void register_texture_loader_callback(texture_loader_callback callback);
//! Gives an exported bitmap the game's texture of the same name, when the game has one.
void substitute_bitmap_character(const char* name, character_def* def, movie_definition_def* m);
//! Loader of tag 200: character id, width, height, compressed flag, byte count, image file.
void define_native_image_loader(stream* in, int tag_type, movie_definition_def* m);
//! Registers tag 200 and the substitution hook in the kit.
void register_system_tag_loaders();
} // namespace gameswf
