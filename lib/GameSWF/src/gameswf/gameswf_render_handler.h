#pragma once
// The drawing interface of the kit: the picture handle bitmap_info and the render_handler that
// the system implements on its video driver. Vertex coordinates are pairs of signed 16-bit
// integers (x, y) in movie units (twips).
#include "gameswf_types.h"
#include "membuf.h"
#include "smart_ptr.h"

#include <vector>

namespace zad
{
namespace video
{
class ITexture;
}
} // namespace zad

namespace gameswf
{
struct player_context;
class video_handler;

//! RGB picture, rows m_pitch bytes apart.
struct image_rgb
{
	int m_width = 0, m_height = 0, m_pitch = 0;
	std::vector<Uint8> m_data;
	image_rgb(int width, int height) : m_width(width), m_height(height), m_pitch(width * 3)
	{
		m_data.resize(static_cast<size_t>(m_pitch) * static_cast<size_t>(height));
	}
};

//! RGBA picture, rows packed (pitch = width * 4).
struct image_rgba
{
	int m_width = 0, m_height = 0, m_pitch = 0;
	std::vector<Uint8> m_data;
	image_rgba(int width, int height) : m_width(width), m_height(height), m_pitch(width * 4)
	{
		m_data.resize(static_cast<size_t>(m_pitch) * static_cast<size_t>(height));
	}
};

class bitmap_info : public ref_counted
{
public:
	enum filter_mode
	{
		FILTER_NEAREST = 0,
		FILTER_LINEAR = 1,
		FILTER_NEAREST_MIPMAP_NEAREST = 2,
		FILTER_LINEAR_MIPMAP_NEAREST = 3,
		FILTER_NEAREST_MIPMAP_LINEAR = 4,
		FILTER_LINEAR_MIPMAP_LINEAR = 5
	};

	~bitmap_info() override = default;
	virtual void layout() {}
	virtual void activate() {}
	virtual void set_writable() {}
	virtual void* lock() { return nullptr; }
	virtual void unlock() {}
	//! Ends a write lock in which only [x_min, x_max) x [y_min, y_max) changed; a bitmap that can
	//! send a part sends just that (nothing when it is empty), any other unlocks as a whole.
	virtual void unlock_rect(int /*x_min*/, int /*y_min*/, int /*x_max*/, int /*y_max*/) { unlock(); }
	virtual void set_texture(zad::video::ITexture* /*texture*/) {}
	virtual int get_width() const { return 0; }
	virtual int get_height() const { return 0; }
	virtual void set_min_filter(filter_mode /*mode*/) {}
	virtual void set_mag_filter(filter_mode /*mode*/) {}
};

class render_handler
{
public:
	enum fill_side
	{
		FILL_SIDE_0 = 0,
		FILL_SIDE_1 = 1
	};
	enum bitmap_wrap_mode
	{
		WRAP_REPEAT = 0,
		WRAP_CLAMP = 1
	};
	enum buffer_mode
	{
		BUFFER_FLUSH_EMPTIES = 0,
		BUFFER_FLUSH_KEEPS = 1
	};
	enum cursor_type
	{
		SYSTEM_CURSOR = 0,
		ACTIVE_CURSOR = 1
	};
	enum orientation_mode
	{
		ORIENTATION_0 = 0,
		ORIENTATION_90 = 1,
		ORIENTATION_180 = 2,
		ORIENTATION_270 = 3
	};

	virtual ~render_handler() {}
	virtual bitmap_info* create_bitmap_info_empty() = 0;
	virtual bitmap_info* create_bitmap_info_alpha(int width, int height, const Uint8* data) = 0;
	virtual bitmap_info* create_bitmap_info_rgb(image_rgb* image) = 0;
	virtual bitmap_info* create_bitmap_info_rgba(image_rgba* image) = 0;
	virtual bitmap_info* create_bitmap_info_texture(zad::video::ITexture* texture) = 0;
	virtual bitmap_info* create_bitmap_info_native(int width, int height, membuf* data) = 0;
	virtual bitmap_info* create_bitmap_info_target(int width, int height) = 0;
	virtual video_handler* create_video_handler() = 0;
	virtual void begin_display(rgba background, int viewport_x, int viewport_y, int viewport_width,
							   int viewport_height, float x0, float x1, float y0, float y1) = 0;
	virtual void end_display() = 0;
	virtual void set_blend_mode(blend_mode::id mode) = 0;
	virtual void set_target(bitmap_info* target) = 0;
	virtual void clear_frame_buffer() = 0;
	virtual void read_frame_buffer(int x, int y, int width, int height, Uint8* out) = 0;
	virtual void set_wire_frame(bool on) = 0;
	virtual void set_buffer_capacity(buffer_mode mode, int vertex_count) = 0;
	virtual void set_context(player_context* context) = 0;
	virtual void set_matrix(const matrix& m) = 0;
	virtual void set_cxform(const cxform& cx) = 0;
	virtual void draw_mesh_strip(const void* coords, int vertex_count) = 0;
	virtual void draw_triangle_list(const void* coords, int vertex_count) = 0;
	//! Triangles of index_count indices into vertex_count shared vertices. A handler without
	//! indexed drawing gets them as a triangle list of their corners.
	virtual void draw_indexed_triangles(const void* coords, int vertex_count, const Uint16* indices, int index_count);
	virtual void draw_line_strip(const void* coords, int vertex_count) = 0;
	virtual void fill_style_disable(int fill_side) = 0;
	virtual void fill_style_color(int fill_side, const rgba& color) = 0;
	virtual void fill_style_bitmap(int fill_side, bitmap_info* bi, const matrix& m, bitmap_wrap_mode wm) = 0;
	virtual void line_style_disable() = 0;
	virtual void line_style_color(rgba color) = 0;
	virtual void line_style_width(float width) = 0;
	virtual void draw_bitmap(const matrix& m, bitmap_info* bi, const rect& coords, const rect& uv, rgba color) = 0;
	virtual void set_antialiased(bool enable) = 0;
	virtual void begin_submit_mask() = 0;
	virtual void end_submit_mask() = 0;
	virtual void disable_mask() = 0;
	virtual void flush() {}
	virtual void set_cursor(cursor_type /*cursor*/) {}
	virtual bool is_visible(const rect& bound) = 0;
	virtual void open() = 0;
	virtual void reset() {}
	virtual void set_orientation(orientation_mode /*mode*/) {}
	virtual int get_orientation() { return 0; }
	virtual void begin_display_callback() {}
	virtual void end_display_callback() {}
};

void set_render_handler(render_handler* handler);
render_handler* get_render_handler();

namespace render
{
//! The placeholder picture handed out while no handler is installed.
class bogus_bi : public bitmap_info
{
};

bitmap_info* create_bitmap_info_empty();
bitmap_info* create_bitmap_info_alpha(int width, int height, const Uint8* data);
bitmap_info* create_bitmap_info_rgb(image_rgb* image);
bitmap_info* create_bitmap_info_rgba(image_rgba* image);
bitmap_info* create_bitmap_info_texture(zad::video::ITexture* texture);
bitmap_info* create_bitmap_info_native(int width, int height, membuf* data);
video_handler* create_video_handler();

void begin_display(rgba background, int viewport_x, int viewport_y, int viewport_width, int viewport_height,
				   float x0, float x1, float y0, float y1);
void end_display();
void set_context(player_context* context);
void set_matrix(const matrix& m);
void set_cxform(const cxform& cx);
void draw_mesh_strip(const void* coords, int vertex_count);
void draw_triangle_list(const void* coords, int vertex_count);
void draw_indexed_triangles(const void* coords, int vertex_count, const Uint16* indices, int index_count);
void draw_line_strip(const void* coords, int vertex_count);
void fill_style_disable(int fill_side);
void fill_style_color(int fill_side, const rgba& color);
void fill_style_bitmap(int fill_side, bitmap_info* bi, const matrix& m, render_handler::bitmap_wrap_mode wm);
void line_style_disable();
void line_style_color(rgba color);
void line_style_width(float width);
void begin_submit_mask();
void end_submit_mask();
void disable_mask();
void draw_bitmap(const matrix& m, bitmap_info* bi, const rect& coords, const rect& uv, rgba color);
void set_cursor(render_handler::cursor_type cursor);
bool is_visible(const rect& bound);
void set_mask_bound(const rect& bound);
const rect& get_mask_bound();
} // namespace render
} // namespace gameswf
