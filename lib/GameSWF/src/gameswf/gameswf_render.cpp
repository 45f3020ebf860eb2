/*
 * Keeps one process-wide render_handler pointer and routes every drawing and bitmap call through
 * it. With no handler installed, the player still runs: draws do nothing, bitmap factories return
 * a bogus_bi, create_video_handler returns null and is_visible reports true. The base
 * draw_indexed_triangles expands an indexed mesh into a plain triangle list. A mask bound is
 * stored alongside for callers to read back.
 */
#include "gameswf_render_handler.h"

#include "utility.h"

namespace gameswf
{
namespace
{
// Set by set_render_handler and only stored; nothing here deletes it.
render_handler* s_render_handler = nullptr;
// Only set_mask_bound and get_mask_bound touch it; the handler is not told.
rect s_mask_bound;
} // namespace

void set_render_handler(render_handler* handler)
{
	s_render_handler = handler;
}

render_handler* get_render_handler()
{
	return s_render_handler;
}

void render_handler::draw_indexed_triangles(const void* coords, int vertex_count, const Uint16* indices,
										   int index_count)
{
	// Fewer than 3 indices make no triangle, so the call returns before allocating.
	if (!coords || !indices || vertex_count <= 0 || index_count < 3)
		return;
	// Vertices are read as pairs of Sint16, x then y, so vertex n sits at c[2n] and c[2n+1].
	const Sint16* c = static_cast<const Sint16*>(coords);
	std::vector<Sint16> corners;
	corners.reserve(static_cast<size_t>(index_count) * 2);
	// Indices are taken three at a time and leftovers are ignored: 7 indices give two triangles,
	// and the last index is dropped.
	for (int k = 0; k + 2 < index_count; k += 3)
	{
		// A triangle reaching past the vertices is left out whole.
		if (indices[k] >= vertex_count || indices[k + 1] >= vertex_count || indices[k + 2] >= vertex_count)
		{
			log_error("indexed triangles: triangle %d names a vertex past the %d there are; left out", k / 3,
					  vertex_count);
			continue;
		}
		for (int i = 0; i < 3; ++i)
		{
			corners.push_back(c[indices[k + i] * 2]);
			corners.push_back(c[indices[k + i] * 2 + 1]);
		}
	}
	if (!corners.empty())
		draw_triangle_list(corners.data(), static_cast<int>(corners.size() / 2));
}

namespace render
{
bitmap_info* create_bitmap_info_empty()
{
	// Each factory returns a bogus_bi when no handler is installed, so bitmap loading keeps going.
	return s_render_handler ? s_render_handler->create_bitmap_info_empty() : new bogus_bi;
}

bitmap_info* create_bitmap_info_alpha(int width, int height, const Uint8* data)
{
	return s_render_handler ? s_render_handler->create_bitmap_info_alpha(width, height, data) : new bogus_bi;
}

bitmap_info* create_bitmap_info_rgb(image_rgb* image)
{
	return s_render_handler ? s_render_handler->create_bitmap_info_rgb(image) : new bogus_bi;
}

bitmap_info* create_bitmap_info_rgba(image_rgba* image)
{
	return s_render_handler ? s_render_handler->create_bitmap_info_rgba(image) : new bogus_bi;
}

bitmap_info* create_bitmap_info_texture(zad::video::ITexture* texture)
{
	return s_render_handler ? s_render_handler->create_bitmap_info_texture(texture) : new bogus_bi;
}

bitmap_info* create_bitmap_info_native(int width, int height, membuf* data)
{
	return s_render_handler ? s_render_handler->create_bitmap_info_native(width, height, data) : new bogus_bi;
}

video_handler* create_video_handler()
{
	// Unlike the bitmap factories, this has no fallback object: callers get null.
	return s_render_handler ? s_render_handler->create_video_handler() : nullptr;
}

void begin_display(rgba background, int viewport_x, int viewport_y, int viewport_width, int viewport_height,
				   float x0, float x1, float y0, float y1)
{
	if (s_render_handler)
		s_render_handler->begin_display(background, viewport_x, viewport_y, viewport_width, viewport_height, x0, x1,
										y0, y1);
}

// Calls the handler only when one is set; the macro supplies its own semicolon.
#define FORWARD(call)                                                                                                  \
	if (s_render_handler)                                                                                              \
		s_render_handler->call;

void end_display() { FORWARD(end_display()) }
void set_context(player_context* context) { FORWARD(set_context(context)) }
void set_matrix(const matrix& m) { FORWARD(set_matrix(m)) }
void set_cxform(const cxform& cx) { FORWARD(set_cxform(cx)) }
void draw_mesh_strip(const void* coords, int vertex_count) { FORWARD(draw_mesh_strip(coords, vertex_count)) }
void draw_triangle_list(const void* coords, int vertex_count) { FORWARD(draw_triangle_list(coords, vertex_count)) }
void draw_indexed_triangles(const void* coords, int vertex_count, const Uint16* indices, int index_count)
{
	FORWARD(draw_indexed_triangles(coords, vertex_count, indices, index_count))
}
void draw_line_strip(const void* coords, int vertex_count) { FORWARD(draw_line_strip(coords, vertex_count)) }
void fill_style_disable(int fill_side) { FORWARD(fill_style_disable(fill_side)) }
void fill_style_color(int fill_side, const rgba& color) { FORWARD(fill_style_color(fill_side, color)) }
void fill_style_bitmap(int fill_side, bitmap_info* bi, const matrix& m, render_handler::bitmap_wrap_mode wm)
{
	FORWARD(fill_style_bitmap(fill_side, bi, m, wm))
}
void line_style_disable() { FORWARD(line_style_disable()) }
void line_style_color(rgba color) { FORWARD(line_style_color(color)) }
void line_style_width(float width) { FORWARD(line_style_width(width)) }
void begin_submit_mask() { FORWARD(begin_submit_mask()) }
void end_submit_mask() { FORWARD(end_submit_mask()) }
void disable_mask() { FORWARD(disable_mask()) }
void draw_bitmap(const matrix& m, bitmap_info* bi, const rect& coords, const rect& uv, rgba color)
{
	FORWARD(draw_bitmap(m, bi, coords, uv, color))
}
void set_cursor(render_handler::cursor_type cursor) { FORWARD(set_cursor(cursor)) }

#undef FORWARD

bool is_visible(const rect& bound)
{
	// With no handler, every bound counts as visible, so nothing is culled.
	return s_render_handler ? s_render_handler->is_visible(bound) : true;
}

void set_mask_bound(const rect& bound)
{
	s_mask_bound = bound;
}

const rect& get_mask_bound()
{
	return s_mask_bound;
}
} // namespace render
} // namespace gameswf
