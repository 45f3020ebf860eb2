#pragma once
// Shape definitions: fill and line styles, paths of straight and curved edges read from
// DefineShape 1-3, and their meshes (triangles per fill style and per outline), built per pixel
// scale and cached.
#include "gameswf_character.h"
#include "gameswf_render_handler.h"
#include "gameswf_tesselate.h"

#include <vector>

namespace gameswf
{
class movie_definition_def;

struct gradient_record
{
	Uint8 m_ratio = 0;
	rgba m_color;
};

class fill_style
{
public:
	enum type
	{
		SOLID = 0x00,
		LINEAR_GRADIENT = 0x10,
		RADIAL_GRADIENT = 0x12,
		FOCAL_GRADIENT = 0x13,
		BITMAP_REPEAT = 0x40,
		BITMAP_CLIP = 0x41,
		BITMAP_REPEAT_HARD = 0x42,
		BITMAP_CLIP_HARD = 0x43
	};

	//! Reads one FILLSTYLE; false when the type is unknown or the stream failed.
	bool read(stream* in, int tag_type, movie_definition_def* m);
	//! Hands the style to the renderer as fill side 0.
	void apply(int fill_side) const;

	int m_type = SOLID;
	rgba m_color;
	matrix m_matrix; //!< gradient or bitmap matrix (maps style space to shape space)
	std::vector<gradient_record> m_gradients;
	smart_ptr<character_def> m_bitmap_character;

	//! The gradient as a picture (256 x 1 linear, 64 x 64 radial), made on first use.
	bitmap_info* get_gradient_bitmap() const;
	//! The colour of the gradient at ratio 0..255.
	rgba sample_gradient(int ratio) const;

private:
	mutable smart_ptr<bitmap_info> m_gradient_bitmap;
};

struct line_style
{
	Uint16 m_width = 0; //!< twips
	rgba m_color;
};

struct edge
{
	float m_cx, m_cy, m_ax, m_ay; //!< control and anchor; a straight edge has control = anchor
	bool is_straight() const { return m_cx == m_ax && m_cy == m_ay; }
};

struct path
{
	int m_fill0 = 0, m_fill1 = 0, m_line = 0; //!< 1-based style indices, 0 none
	float m_ax = 0, m_ay = 0;				  //!< start point
	std::vector<edge> m_edges;
};

//! Triangles of a shape at one flattening tolerance: its fills, and its outlines for each
//! on-screen width of their hairlines.
struct mesh_set
{
	float m_tolerance = 0;
	//! Triangles over shared vertices: corners at the same coordinates are one vertex, so a
	//! mesh hands over about half the corners its triangles have. A mesh holds at most
	//! k_max_vertices; a larger one goes on in a new mesh of the same style.
	struct mesh
	{
		int m_style = 0;				//!< 0-based fill style; line style for an outline
		std::vector<Sint16> m_vertices; //!< x, y pairs
		std::vector<Uint16> m_indices;	//!< three a triangle
	};
	static const size_t k_max_vertices = 65535;
	//! The outlines as triangles, one mesh per run of paths with one line style. Lines are
	//! drawn a whole number of pixels wide, at least one, so outlines depend on the pixel
	//! scale, kept in steps of an eighth of an octave (at most nine steps a mesh set), each
	//! built at the first scale of its step asked for (other scales of the step are drawn
	//! with it: widths within 5 %).
	struct outline_set
	{
		int m_scale_step = 0; //!< round(8 log2 pixel scale), or k_any_scale without outlines
		std::vector<mesh> m_outlines;
		std::vector<size_t> m_layer_end;
	};
	static const int k_any_scale = -1000000;
	std::vector<mesh> m_meshes;
	//! Per style layer (new style arrays start one), where its meshes and outlines end: a
	//! layer's fills and outlines are drawn before the next layer's.
	std::vector<size_t> m_layer_mesh_end;
	std::vector<outline_set> m_outline_sets;
};

class shape_character_def : public character_def
{
public:
	//! Reads DefineShape 1, 2 or 3; false (defined empty) when the record is refused.
	bool read(stream* in, int tag_type, movie_definition_def* m);
	//! Reads shape records with the given styles (glyph shapes use fill style 0).
	bool read_shape_records(stream* in, int tag_type, bool with_styles, movie_definition_def* m);

	bool get_bound(rect* out) const override
	{
		*out = m_bound;
		return true;
	}
	bool point_test_local(float x, float y) const override;
	void display(character* instance) override;
	//! Draws with the given world matrix and colour transform at the given pixel scale.
	void display(const matrix& world, const cxform& cx, float pixel_scale);

	//! The meshes at a tolerance (twips), built once per power-of-two bucket.
	const mesh_set& get_mesh_set(float tolerance);
	//! The outlines of the meshes at a tolerance drawn at a pixel scale (pixels per twip of
	//! the shape), built once per scale step.
	const mesh_set::outline_set& get_outline_set(float tolerance, float pixel_scale);
	//! Every edge bordering the fill style (0-based), flattened to the tolerance.
	void collect_fill_segments(int style, float tolerance, std::vector<tesselate::segment>* out) const;

	const std::vector<fill_style>& get_fill_styles() const { return m_fill_styles; }
	//! Glyph shapes keep one solid fill, added before their records are read; the text
	//! drawing sets its colour per run.
	void add_fill_style(const fill_style& style) { m_fill_styles.push_back(style); }
	void set_fill_color(size_t index, const rgba& color)
	{
		if (index < m_fill_styles.size())
			m_fill_styles[index].m_color = color;
	}
	const std::vector<line_style>& get_line_styles() const { return m_line_styles; }
	const std::vector<path>& get_paths() const { return m_paths; }
	const rect& get_shape_bound() const { return m_bound; }

	//! Where a style layer (new style arrays start one) begins: its first fill style, line
	//! style and path.
	struct layer_start
	{
		size_t m_fill = 0, m_line = 0, m_path = 0;
	};
	const std::vector<layer_start>& get_layers() const { return m_layers; }

private:
	void build_mesh_set(float tolerance, mesh_set* out) const;
	mesh_set& find_mesh_set(float tolerance);
	void build_outline_set(float tolerance, float pixel_scale, mesh_set::outline_set* out) const;

	rect m_bound;
	std::vector<layer_start> m_layers;
	std::vector<fill_style> m_fill_styles;
	std::vector<line_style> m_line_styles;
	std::vector<path> m_paths;
	std::vector<mesh_set> m_cached_meshes;
	mutable std::vector<std::vector<tesselate::segment>> m_hit_segments;
};
} // namespace gameswf
