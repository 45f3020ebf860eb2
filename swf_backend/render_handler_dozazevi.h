#pragma once
// The SWF render handler on the engine's video driver: per-display set-up of viewport and
// transforms following the screen orientation, fill and line styles, shapes, lines and bitmap
// quads transformed on the CPU into one vertex batch, masks in the depth buffer and the blend
// modes of the system's material renderer.
#include "BufferedRenderer.h"
#include "gameswf_render_handler.h"
#include "matrix4.h"

#include <vector>

class MaterialRenderer_GameSWF;

class render_handler_dozazevi : public gameswf::render_handler
{
public:
	struct fill_style
	{
		enum mode
		{
			INVALID = 0,
			COLOR = 1,
			BITMAP_REPEAT = 2,
			BITMAP_CLAMP = 3
		};
		int m_mode = INVALID;
		gameswf::rgba m_color;
		gameswf::bitmap_info* m_bitmap_info = nullptr;
		gameswf::matrix m_bitmap_matrix;
		float m_width = 0;
	};

	//! Vertices of the per-call scratch arrays at creation.
	static constexpr int InitialScratchCapacity = 256;
	//! Vertices of the batch at creation.
	static constexpr int InitialBatchCapacity = 1024;
	//! Vertices of one chunk when a mask level's triangles are drawn: whole triangles only.
	static constexpr int MaskChunkVertices = 255;

	explicit render_handler_dozazevi(zad::video::IVideoDriver* driver);
	~render_handler_dozazevi() override;

	gameswf::bitmap_info* create_bitmap_info_empty() override;
	gameswf::bitmap_info* create_bitmap_info_alpha(int width, int height, const Uint8* data) override;
	gameswf::bitmap_info* create_bitmap_info_rgb(gameswf::image_rgb* image) override;
	gameswf::bitmap_info* create_bitmap_info_rgba(gameswf::image_rgba* image) override;
	gameswf::bitmap_info* create_bitmap_info_texture(zad::video::ITexture* texture) override;
	gameswf::bitmap_info* create_bitmap_info_native(int width, int height, gameswf::membuf* data) override;
	gameswf::bitmap_info* create_bitmap_info_target(int width, int height) override;
	gameswf::video_handler* create_video_handler() override { return nullptr; }
	void begin_display(gameswf::rgba background, int viewport_x, int viewport_y, int viewport_width,
					   int viewport_height, float x0, float x1, float y0, float y1) override;
	void end_display() override;
	void set_blend_mode(gameswf::blend_mode::id mode) override;
	void set_target(gameswf::bitmap_info* target) override;
	void clear_frame_buffer() override;
	void read_frame_buffer(int x, int y, int width, int height, Uint8* out) override;
	void set_wire_frame(bool on) override { m_batch.setWireframe(on); }
	void set_buffer_capacity(buffer_mode mode, int vertex_count) override;
	void set_context(gameswf::player_context* context) override;
	void set_matrix(const gameswf::matrix& m) override { m_current_matrix = m; }
	void set_cxform(const gameswf::cxform& cx) override { m_current_cxform = cx; }
	void draw_mesh_strip(const void* coords, int vertex_count) override;
	void draw_triangle_list(const void* coords, int vertex_count) override;
	void draw_indexed_triangles(const void* coords, int vertex_count, const Uint16* indices, int index_count) override;
	void draw_line_strip(const void* coords, int vertex_count) override;
	void fill_style_disable(int fill_side) override;
	void fill_style_color(int fill_side, const gameswf::rgba& color) override;
	void fill_style_bitmap(int fill_side, gameswf::bitmap_info* bi, const gameswf::matrix& m,
						   bitmap_wrap_mode wm) override;
	void line_style_disable() override;
	void line_style_color(gameswf::rgba color) override;
	void line_style_width(float width) override;
	void draw_bitmap(const gameswf::matrix& m, gameswf::bitmap_info* bi, const gameswf::rect& coords,
					 const gameswf::rect& uv, gameswf::rgba color) override;
	void set_antialiased(bool) override {}
	void begin_submit_mask() override;
	void end_submit_mask() override;
	void disable_mask() override;
	void flush() override { m_batch.flush(); }
	bool is_visible(const gameswf::rect& bound) override;
	void open() override {}
	void reset() override;
	int get_orientation() override;
	void begin_display_callback() override { m_batch.flush(); }
	void end_display_callback() override;

	// Read access for the tests and the tools.
	static zad::video::SMaterial& material();
	const BufferedRenderer& get_batch() const { return m_batch; }
	int get_material_type() const { return m_material_type; }
	int get_mask_level() const { return m_mask_level; }
	float get_mask_depth() const { return m_mask_depth; }
	const std::vector<std::vector<gameswf::point>>& get_mask_triangles() const { return m_mask_triangles; }
	int get_scratch_capacity() const { return m_scratch_capacity; }
	const fill_style& get_style(int index) const { return m_current_styles[index]; }
	const zad::core::matrix4& get_projection() const { return m_projection; }
	const zad::core::matrix4& get_view() const { return m_view; }

private:
	void allocate_scratch(int count);
	//! False when fill style 0 would leave the picture as it is.
	bool fill_style_shows() const;
	//! Positions of n shape vertices moved by the current matrix into the scratch arrays, with
	//! the fill style's colours and texture coordinates; false when the style draws nothing.
	bool prepare_shape_vertices(const void* coords, int n);
	void draw_shape_primitive(const void* coords, int n, zad::scene::E_PRIMITIVE_TYPE primitive);
	//! Colours (and texture coordinates) of n scratch vertices by fill style 0; false when the
	//! style draws nothing.
	bool apply_fill_style(int n);
	//! Offers a primitive's transformed scratch positions to a mask being submitted; true when
	//! taken (nested masks are intersected and drawn at end_submit_mask).
	bool take_for_mask(int n, zad::scene::E_PRIMITIVE_TYPE primitive, const Uint16* indices = nullptr,
					   int index_count = 0);
	void draw_mask_level(int level);
	void set_mask_drawing_state();
	void set_masked_drawing_state();

	gameswf::player_context* m_context = nullptr;
	zad::video::IVideoDriver* m_driver;
	zad::core::matrix4 m_saved_projection, m_saved_view, m_saved_world;
	zad::core::matrix4 m_projection, m_view, m_world;
	BufferedRenderer m_batch;
	MaterialRenderer_GameSWF* m_material_renderer = nullptr;
	int m_material_type = -1;
	bool m_saved_batching = false;
	float m_display_width = 0, m_display_height = 0;
	gameswf::matrix m_current_matrix;
	gameswf::cxform m_current_cxform;
	int m_mask_level = 0;
	float m_mask_depth = 0;
	std::vector<std::vector<gameswf::point>> m_mask_triangles;
	std::vector<gameswf::point> m_triangle_scratch;
	int m_scratch_capacity = 0;
	std::vector<float> m_scratch_positions;
	std::vector<float> m_scratch_texcoords;
	std::vector<Uint8> m_scratch_colors;
	std::vector<Uint16> m_scratch_indices;
	fill_style m_current_styles[3];
};

namespace gameswf
{
//! A new engine handler on the driver (an IVideoDriver passed untyped); the caller installs it.
render_handler* create_render_handler_dozazevi(void* driver);
} // namespace gameswf
