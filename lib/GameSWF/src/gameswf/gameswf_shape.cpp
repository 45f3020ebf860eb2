/*
 * Reads shape records into fill styles, line styles and paths, with each group of styles opening a
 * layer, then turns them into indexed triangle meshes for drawing. Fills are flattened into edge
 * segments, split into triangles by the even-odd rule and packed into meshes of shared vertices.
 * Lines become two triangles per flattened segment. Fill meshes are cached per power-of-two
 * tolerance, and each mesh set caches outline sets per step of line scale. Display draws each
 * layer's fills and then that layer's outlines. Hit testing reuses the same edge segments, built
 * lazily.
 */
#include "gameswf_shape.h"

#include "gameswf_movie_def.h"
#include "gameswf_root.h"
#include "gameswf_stream.h"
#include "utility.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace gameswf
{
namespace
{
// Style and gradient colours are read as four bytes (RGBA) for tag types 32 and 83, and as three
// bytes (RGB) for any other type.
bool has_alpha(int tag_type)
{
	return tag_type == 32 || tag_type == 83;
}

// Every tag type except 2 passes true to read_variable_count when style counts are read.
bool has_extended_counts(int tag_type)
{
	return tag_type != 2;
}

// Gradients live in a square of -16384..16384 style units.
const float GradientHalfSize = 16384.0f;
// The linear ramp is 256 by 1 texels, so sample_gradient(x) is called once for each ratio from 0
// to 255.
const int LinearGradientWidth = 256;
// The radial picture is 64 by 64 texels, and each texel's ratio comes from its distance to the
// centre.
const int RadialGradientSize = 64;

// Styles are appended after any already in the vector, so path indices must be offset by a base.
// If a style fails, those read before it stay appended.
bool read_fill_styles(stream* in, int tag_type, movie_definition_def* m, std::vector<fill_style>* styles)
{
	const int count = in->read_variable_count(has_extended_counts(tag_type));
	for (int i = 0; i < count; ++i)
	{
		fill_style style;
		if (!style.read(in, tag_type, m))
			return false;
		styles->push_back(style);
	}
	return !in->failed();
}

bool read_line_styles(stream* in, int tag_type, std::vector<line_style>* styles)
{
	const int count = in->read_variable_count(has_extended_counts(tag_type));
	for (int i = 0; i < count; ++i)
	{
		line_style style;
		style.m_width = in->read_u16();
		if (has_alpha(tag_type))
			style.m_color.read_rgba(in);
		else
			style.m_color.read_rgb(in);
		styles->push_back(style);
	}
	return !in->failed();
}

// Triangles into meshes of shared vertices.
class mesh_builder
{
public:
	// The output vector is not owned. begin must run before add_triangle, which works on
	// m_out->back().
	explicit mesh_builder(std::vector<mesh_set::mesh>* out) : m_out(out) {}

	//! Starts a mesh of the style.
	void begin(int style)
	{
		m_out->emplace_back();
		m_out->back().m_style = style;
		// Indices refer only to the current mesh's vertex array, so the dedup map starts empty for
		// each mesh.
		m_seen.clear();
	}
	//! One triangle (x, y of its three corners) into the mesh begun last.
	void add_triangle(const Sint16* xy)
	{
		// All three corners are counted as new even if some would be shared. A triangle that might
		// overflow k_max_vertices therefore opens a fresh mesh of the same style.
		if (m_out->back().m_vertices.size() / 2 + 3 > mesh_set::k_max_vertices)
			begin(m_out->back().m_style);
		mesh_set::mesh& m = m_out->back();
		for (int i = 0; i < 3; ++i)
		{
			const Sint16 x = xy[i * 2], y = xy[i * 2 + 1];
			// The Uint16 casts give negative coordinates their own keys. For example, (-1, 2)
			// packs to 0xFFFF0002.
			const Uint32 key = static_cast<Uint32>(static_cast<Uint16>(x)) << 16 | static_cast<Uint16>(y);
			// On a duplicate key, emplace keeps the earlier index. A new vertex gets the vertex
			// count before its push as its index.
			const auto found = m_seen.emplace(key, static_cast<Uint16>(m.m_vertices.size() / 2));
			if (found.second)
			{
				m.m_vertices.push_back(x);
				m.m_vertices.push_back(y);
			}
			// Each triangle appends exactly three indices, whether its corners are new or reused.
			m.m_indices.push_back(found.first->second);
		}
	}

private:
	std::vector<mesh_set::mesh>* m_out;
	std::unordered_map<Uint32, Uint16> m_seen;
};
} // namespace

// Reads the type byte, then the fields of that type. An unknown type is logged and refused. A
// bitmap id that finds no character leaves m_bitmap_character empty, and the fill is then skipped
// when drawn.
bool fill_style::read(stream* in, int tag_type, movie_definition_def* m)
{
	m_type = in->read_u8();
	switch (m_type)
	{
	case SOLID:
		if (has_alpha(tag_type))
			m_color.read_rgba(in);
		else
			m_color.read_rgb(in);
		break;
	case LINEAR_GRADIENT:
	case RADIAL_GRADIENT:
	case FOCAL_GRADIENT:
	{
		m_matrix.read(in);
		// Spread and interpolation modes (upper bits) are drawn as pad and linear RGB.
		const int count = in->read_u8() & 0x0F;
		// Only the low four bits count stops, so a gradient has at most 15.
		for (int i = 0; i < count; ++i)
		{
			gradient_record g;
			g.m_ratio = in->read_u8();
			if (has_alpha(tag_type))
				g.m_color.read_rgba(in);
			else
				g.m_color.read_rgb(in);
			m_gradients.push_back(g);
		}
		// The focal point is read so the stream stays in step, but its value is not kept.
		if (m_type == FOCAL_GRADIENT)
			in->read_fixed8();
		if (m_gradients.empty())
		{
			// No stops: nothing to sample; draw as a transparent fill.
			m_type = SOLID;
			m_color = rgba(0, 0, 0, 0);
		}
		break;
	}
	case BITMAP_REPEAT:
	case BITMAP_CLIP:
	case BITMAP_REPEAT_HARD:
	case BITMAP_CLIP_HARD:
	{
		const int id = in->read_u16();
		m_matrix.read(in);
		m_bitmap_character = m->get_character_def(id);
		break;
	}
	default:
		log_error("shape: unknown fill style type 0x%02X", m_type);
		return false;
	}
	return !in->failed();
}

// Colours at or below the first stop are that stop's colour, and colours past the last stop are
// the last stop's colour. Otherwise the code finds the first stop whose ratio is at least the
// given one and blends linearly from the stop before it. For example, with red 255 at ratio 0 and
// red 0 at ratio 255, ratio 51 gives t = 0.2 and red = lround(255 - 51) = 204.
rgba fill_style::sample_gradient(int ratio) const
{
	if (m_gradients.empty())
		return m_color;
	if (ratio <= m_gradients.front().m_ratio)
		return m_gradients.front().m_color;
	for (size_t i = 1; i < m_gradients.size(); ++i)
	{
		const gradient_record& b = m_gradients[i];
		if (ratio > b.m_ratio)
			continue;
		const gradient_record& a = m_gradients[i - 1];
		const int span = b.m_ratio - a.m_ratio;
		// When two stops share a ratio, span is 0 and t is 1, so the later stop's colour wins.
		const float t = span > 0 ? static_cast<float>(ratio - a.m_ratio) / static_cast<float>(span) : 1.0f;
		auto mix = [t](Uint8 x, Uint8 y) { return static_cast<Uint8>(std::lround(x + (y - x) * t)); };
		return rgba(mix(a.m_color.m_r, b.m_color.m_r), mix(a.m_color.m_g, b.m_color.m_g),
					mix(a.m_color.m_b, b.m_color.m_b), mix(a.m_color.m_a, b.m_color.m_a));
	}
	return m_gradients.back().m_color;
}

// The picture is built once and kept in m_gradient_bitmap. Radial and focal gradients both take
// the square branch.
bitmap_info* fill_style::get_gradient_bitmap() const
{
	if (m_gradient_bitmap)
		return m_gradient_bitmap.get_ptr();
	if (m_type == LINEAR_GRADIENT)
	{
		image_rgba im(LinearGradientWidth, 1);
		for (int x = 0; x < LinearGradientWidth; ++x)
		{
			const rgba c = sample_gradient(x);
			Uint8* p = &im.m_data[static_cast<size_t>(x) * 4];
			p[0] = c.m_r;
			p[1] = c.m_g;
			p[2] = c.m_b;
			p[3] = c.m_a;
		}
		m_gradient_bitmap = render::create_bitmap_info_rgba(&im);
	}
	else
	{
		image_rgba im(RadialGradientSize, RadialGradientSize);
		const float half = RadialGradientSize * 0.5f;
		for (int y = 0; y < RadialGradientSize; ++y)
			for (int x = 0; x < RadialGradientSize; ++x)
			{
				// dx and dy run from about -0.98 to 0.98 at texel centres. For texel (0, 0), r is
				// about 1.39, giving 355, which is clamped to ratio 255. Corners therefore take
				// the outer colour.
				const float dx = (x + 0.5f - half) / half, dy = (y + 0.5f - half) / half;
				const float r = std::sqrt(dx * dx + dy * dy);
				const rgba c = sample_gradient(static_cast<int>(std::fmin(255.0f, r * 255.0f)));
				Uint8* p = &im.m_data[(static_cast<size_t>(y) * RadialGradientSize + x) * 4];
				p[0] = c.m_r;
				p[1] = c.m_g;
				p[2] = c.m_b;
				p[3] = c.m_a;
			}
		m_gradient_bitmap = render::create_bitmap_info_rgba(&im);
	}
	return m_gradient_bitmap.get_ptr();
}

// Returns false only for a bitmap fill without a bitmap, and display then skips that mesh.
static bool fill_style_apply(const fill_style& style, int fill_side)
{
	switch (style.m_type)
	{
	case fill_style::SOLID:
		render::fill_style_color(fill_side, style.m_color);
		return true;
	case fill_style::LINEAR_GRADIENT:
	case fill_style::RADIAL_GRADIENT:
	case fill_style::FOCAL_GRADIENT:
	{
		// Shape space -> gradient square -> picture pixels.
		const float size = style.m_type == fill_style::LINEAR_GRADIENT ? static_cast<float>(LinearGradientWidth)
																	   : static_cast<float>(RadialGradientSize);
		matrix to_pixels;
		// Maps the gradient square onto 0..size texels. For linear gradients, x = -16384 maps to 0
		// and 16384 maps to 256. The y scale is 0 and the y offset is 0.5, so every point samples
		// the middle of the single row.
		to_pixels.m_[0][0] = size / (2 * GradientHalfSize);
		to_pixels.m_[1][1] = style.m_type == fill_style::LINEAR_GRADIENT ? 0.0f : size / (2 * GradientHalfSize);
		to_pixels.m_[0][2] = size * 0.5f;
		to_pixels.m_[1][2] = style.m_type == fill_style::LINEAR_GRADIENT ? 0.5f : size * 0.5f;
		matrix inverse;
		inverse.set_inverse(style.m_matrix);
		to_pixels.concatenate(inverse);
		// Clamping makes points beyond the gradient's ends keep the end colours.
		render::fill_style_bitmap(fill_side, style.get_gradient_bitmap(), to_pixels, render_handler::WRAP_CLAMP);
		return true;
	}
	default:
	{
		bitmap_info* bi = style.m_bitmap_character ? style.m_bitmap_character->get_bitmap_info() : nullptr;
		if (!bi)
			return false;
		// The style matrix maps picture pixels to shape space; drawing needs the reverse.
		matrix inverse;
		inverse.set_inverse(style.m_matrix);
		// Only the repeat and clip distinction reaches the renderer; the hard and smooth variants
		// are drawn alike.
		const bool repeat = style.m_type == fill_style::BITMAP_REPEAT || style.m_type == fill_style::BITMAP_REPEAT_HARD;
		render::fill_style_bitmap(fill_side, bi, inverse,
								  repeat ? render_handler::WRAP_REPEAT : render_handler::WRAP_CLAMP);
		return true;
	}
	}
}

void fill_style::apply(int fill_side) const
{
	fill_style_apply(*this, fill_side);
}

// For tag type 83, a second rectangle and a flag byte are read and discarded before the records.
bool shape_character_def::read(stream* in, int tag_type, movie_definition_def* m)
{
	m_bound.read(in);
	if (tag_type == 83)
	{
		rect edge_bounds;
		edge_bounds.read(in);
		in->read_u8(); // reserved and scaling-stroke flags
	}
	return read_shape_records(in, tag_type, true, m);
}

// Each call adds a layer record holding where its fill styles, line styles and paths start. Path
// style fields are 1-based indices into the whole style arrays, and 0 means none.
bool shape_character_def::read_shape_records(stream* in, int tag_type, bool with_styles, movie_definition_def* m)
{
	size_t fill_base = 0, line_base = 0;
	// Records without styles of their own (a glyph's) draw with the styles given before them:
	// their layer starts at those, or nothing would be meshed.
	m_layers.push_back({with_styles ? m_fill_styles.size() : 0, with_styles ? m_line_styles.size() : 0, m_paths.size()});
	if (with_styles &&
	    (!read_fill_styles(in, tag_type, m, &m_fill_styles) || !read_line_styles(in, tag_type, &m_line_styles)))
		return false;
	// The bit widths of style indices start on a byte boundary after the style arrays.
	in->align();
	int fill_bits = static_cast<int>(in->read_uint(4));
	int line_bits = static_cast<int>(in->read_uint(4));
	float x = 0, y = 0;
	path current;
	// Only the edge list is reset, so a path inherits fill0, fill1 and line from the path before
	// it unless the record changes them.
	auto start_path = [&]() {
		if (!current.m_edges.empty())
			m_paths.push_back(current);
		current.m_edges.clear();
		current.m_ax = x;
		current.m_ay = y;
	};
	// For example, base 3, raw 2 and count 5 give 5, meaning m_fill_styles[4]. With count 4, the
	// index is logged and becomes 0, so the edge goes unfilled.
	auto style_index = [](Uint32 raw, size_t base, size_t count) {
		if (raw == 0)
			return 0;
		if (base + raw > count)
		{
			log_error("shape: style index %u out of range", raw);
			return 0;
		}
		return static_cast<int>(base + raw);
	};
	for (;;)
	{
		// Clearing the paths makes a truncated shape draw nothing. Its layers remain, and
		// build_mesh_set clamps its ranges to the arrays.
		if (in->failed())
		{
			log_error("shape: records run past the end of the tag");
			m_paths.clear();
			return false;
		}
		// A leading 0 bit marks a style-change record, and five zero flag bits end the records.
		if (!in->read_bool())
		{
			const Uint32 flags = in->read_uint(5);
			if (flags == 0)
				break;
			// A move sets an absolute pen position, with its own 5-bit coordinate width.
			if (flags & 0x01)
			{
				const int bits = static_cast<int>(in->read_uint(5));
				x = static_cast<float>(in->read_sint(bits));
				y = static_cast<float>(in->read_sint(bits));
			}
			// Every style-change record closes the current path, so each path has one fixed set of
			// styles.
			start_path();
			if (flags & 0x02)
				current.m_fill0 = style_index(in->read_uint(fill_bits), fill_base, m_fill_styles.size());
			if (flags & 0x04)
				current.m_fill1 = style_index(in->read_uint(fill_bits), fill_base, m_fill_styles.size());
			if (flags & 0x08)
				current.m_line = style_index(in->read_uint(line_bits), line_base, m_line_styles.size());
			if (flags & 0x10)
			{
				if (!with_styles || tag_type == 2)
				{
					log_error("shape: new styles where none may be");
					m_paths.clear();
					return false;
				}
				// Indices read after this point are relative to the new styles. The new layer
				// makes them draw above earlier layers.
				fill_base = m_fill_styles.size();
				line_base = m_line_styles.size();
				m_layers.push_back({m_fill_styles.size(), m_line_styles.size(), m_paths.size()});
				if (!read_fill_styles(in, tag_type, m, &m_fill_styles) ||
					!read_line_styles(in, tag_type, &m_line_styles))
				{
					m_paths.clear();
					return false;
				}
				current.m_fill0 = current.m_fill1 = current.m_line = 0;
				fill_bits = static_cast<int>(in->read_uint(4));
				line_bits = static_cast<int>(in->read_uint(4));
			}
			continue;
		}
		const bool straight = in->read_bool();
		// The 4-bit field plus 2 gives coordinates of 2 to 17 bits.
		const int bits = static_cast<int>(in->read_uint(4)) + 2;
		edge e;
		if (straight)
		{
			float dx = 0, dy = 0;
			// A general line reads both deltas. Otherwise the next bit chooses a vertical line (dy
			// only) or a horizontal one (dx only).
			if (in->read_bool())
			{
				dx = static_cast<float>(in->read_sint(bits));
				dy = static_cast<float>(in->read_sint(bits));
			}
			else if (in->read_bool())
				dy = static_cast<float>(in->read_sint(bits));
			else
				dx = static_cast<float>(in->read_sint(bits));
			// A straight edge stores its control point equal to its anchor.
			e.m_cx = e.m_ax = x + dx;
			e.m_cy = e.m_ay = y + dy;
		}
		else
		{
			// A curve's control point is relative to the pen, and its anchor is relative to the
			// control point.
			e.m_cx = x + static_cast<float>(in->read_sint(bits));
			e.m_cy = y + static_cast<float>(in->read_sint(bits));
			e.m_ax = e.m_cx + static_cast<float>(in->read_sint(bits));
			e.m_ay = e.m_cy + static_cast<float>(in->read_sint(bits));
		}
		current.m_edges.push_back(e);
		x = e.m_ax;
		y = e.m_ay;
	}
	// Flushes the last path, which no style-change record followed.
	start_path();
	return true;
}

// style is 0-based and path fields are 1-based, hence the +1. All paths are scanned, which works
// because indices span the whole style array. Curves are flattened within tolerance, and each
// segment is a pair of endpoints.
void shape_character_def::collect_fill_segments(int style, float tolerance, std::vector<tesselate::segment>* out) const
{
	std::vector<point> pts;
	for (const path& p : m_paths)
	{
		const bool left = p.m_fill0 == style + 1, right = p.m_fill1 == style + 1;
		// An edge with the style on both sides does not border it.
		if (left == right)
			continue;
		float x = p.m_ax, y = p.m_ay;
		for (const edge& e : p.m_edges)
		{
			if (e.is_straight())
			{
				out->push_back({x, y, e.m_ax, e.m_ay});
			}
			else
			{
				pts.clear();
				tesselate::flatten_curve(x, y, e.m_cx, e.m_cy, e.m_ax, e.m_ay, tolerance, &pts);
				float px = x, py = y;
				for (const point& q : pts)
				{
					out->push_back({px, py, q.m_x, q.m_y});
					px = q.m_x;
					py = q.m_y;
				}
			}
			x = e.m_ax;
			y = e.m_ay;
		}
	}
}

void shape_character_def::build_mesh_set(float tolerance, mesh_set* out) const
{
	out->m_tolerance = tolerance;
	std::vector<tesselate::segment> segments;
	std::vector<point> triangles;
	for (size_t layer = 0; layer < m_layers.size(); ++layer)
	{
		// The last layer runs to the end of the styles, and every other layer runs up to the next
		// layer's start.
		const bool last = layer + 1 == m_layers.size();
		// A refused record leaves the paths empty: every range is kept inside what is there.
		const size_t fill_end =
			std::min(last ? m_fill_styles.size() : m_layers[layer + 1].m_fill, m_fill_styles.size());
		for (size_t s = m_layers[layer].m_fill; s < fill_end; ++s)
		{
			segments.clear();
			collect_fill_segments(static_cast<int>(s), tolerance, &segments);
			if (segments.empty())
				continue;
			triangles.clear();
			tesselate::fill_even_odd(segments, &triangles);
			if (triangles.empty())
				continue;
			mesh_builder meshes(&out->m_meshes);
			meshes.begin(static_cast<int>(s));
			// The triangulation returns corners in threes, and any trailing partial triangle is
			// ignored.
			for (size_t k = 0; k + 2 < triangles.size(); k += 3)
			{
				const Sint16 xy[6] = {to_coord(triangles[k].m_x),	  to_coord(triangles[k].m_y),
									  to_coord(triangles[k + 1].m_x), to_coord(triangles[k + 1].m_y),
									  to_coord(triangles[k + 2].m_x), to_coord(triangles[k + 2].m_y)};
				meshes.add_triangle(xy);
			}
		}
		// An entry is pushed even for a layer without meshes, so display sees one entry per layer.
		out->m_layer_mesh_end.push_back(out->m_meshes.size());
	}
}

// A wide line as GL ES rasterises one: each segment becomes a parallelogram reaching half the
// width to either side along the minor axis (up and down for a segment more horizontal than
// vertical), its ends square to that axis, with no joins or caps between segments.
static void add_line_segment(float x0, float y0, float x1, float y1, float half, mesh_builder* out)
{
	// For example, (0, 0) to (100, 40) with half 10 is x-major, giving corners (0, -10), (0, 10),
	// (100, 50) and (100, 30), split into triangles 0-1-2 and 0-2-3. A zero-length segment adds
	// nothing.
	if (x0 == x1 && y0 == y1)
		return;
	const bool x_major = std::fabs(x1 - x0) >= std::fabs(y1 - y0);
	const float ox = x_major ? 0.0f : half, oy = x_major ? half : 0.0f;
	const Sint16 corners[4][2] = {{to_coord(x0 - ox), to_coord(y0 - oy)},
								  {to_coord(x0 + ox), to_coord(y0 + oy)},
								  {to_coord(x1 + ox), to_coord(y1 + oy)},
								  {to_coord(x1 - ox), to_coord(y1 - oy)}};
	const Sint16 first[6] = {corners[0][0], corners[0][1], corners[1][0], corners[1][1], corners[2][0], corners[2][1]};
	const Sint16 second[6] = {corners[0][0], corners[0][1], corners[2][0], corners[2][1], corners[3][0], corners[3][1]};
	out->add_triangle(first);
	out->add_triangle(second);
}

void shape_character_def::build_outline_set(float tolerance, float pixel_scale, mesh_set::outline_set* out) const
{
	// pixel_scale is screen pixels per movie unit, so this is movie units per pixel.
	const float pixel = 1.0f / pixel_scale;
	std::vector<point> pts;
	mesh_builder meshes(&out->m_outlines);
	for (size_t layer = 0; layer < m_layers.size(); ++layer)
	{
		const bool last = layer + 1 == m_layers.size();
		const size_t path_end = std::min(last ? m_paths.size() : m_layers[layer + 1].m_path, m_paths.size());
		const size_t layer_start = out->m_outlines.size();
		for (size_t k = m_layers[layer].m_path; k < path_end; ++k)
		{
			const path& p = m_paths[k];
			// Paths without a line style, without edges, or with a style index past the array draw
			// no outline.
			if (p.m_line == 0 || p.m_edges.empty() || static_cast<size_t>(p.m_line) > m_line_styles.size())
				continue;
			// Paths of one line style in a row share a mesh.
			if (out->m_outlines.size() == layer_start || out->m_outlines.back().m_style != p.m_line - 1)
				meshes.begin(p.m_line - 1);
			// Aliased lines are a whole number of pixels wide, at least one.
			const float pixels = std::fmax(std::round(m_line_styles[p.m_line - 1].m_width * pixel_scale), 1.0f);
			// For example, a width of 40 at scale 0.05 gives 2 pixels and half = 20 units. A width
			// of 10 gives round(0.5) = 1 pixel and half = 10.
			const float half = pixels * pixel * 0.5f;
			// The points are rounded to the coordinates the fills use before the line is widened.
			float x = p.m_ax, y = p.m_ay;
			// Corners are snapped to the fill coordinates, so lines and fills meet on the same
			// points.
			float px = to_coord(x), py = to_coord(y);
			for (const edge& e : p.m_edges)
			{
				pts.clear();
				if (e.is_straight())
					pts.push_back(point(e.m_ax, e.m_ay));
				else
					tesselate::flatten_curve(x, y, e.m_cx, e.m_cy, e.m_ax, e.m_ay, tolerance, &pts);
				for (const point& q : pts)
				{
					const float qx = to_coord(q.m_x), qy = to_coord(q.m_y);
					add_line_segment(px, py, qx, qy, half, &meshes);
					px = qx;
					py = qy;
				}
				x = e.m_ax;
				y = e.m_ay;
			}
		}
		// One entry is pushed per layer, matching m_layer_mesh_end.
		out->m_layer_end.push_back(out->m_outlines.size());
	}
}

const mesh_set& shape_character_def::get_mesh_set(float tolerance) { return find_mesh_set(tolerance); }

mesh_set& shape_character_def::find_mesh_set(float tolerance)
{
	// One mesh set per power-of-two tolerance, never coarser than asked.
	const float bucket = std::exp2(std::floor(std::log2(std::fmax(tolerance, 0.125f))));
	// For example, tolerance 5 falls into bucket 4 and tolerance 0.3 into bucket 0.25. Tolerances
	// below 0.125 share the 0.125 bucket.
	for (mesh_set& ms : m_cached_meshes)
		if (ms.m_tolerance == bucket)
			return ms;
	m_cached_meshes.emplace_back();
	build_mesh_set(bucket, &m_cached_meshes.back());
	return m_cached_meshes.back();
}

const mesh_set::outline_set& shape_character_def::get_outline_set(float tolerance, float pixel_scale)
{
	mesh_set& ms = find_mesh_set(tolerance);
	if (!(pixel_scale > 0.0f))
		pixel_scale = 0.05f;
	pixel_scale = std::fmin(std::fmax(pixel_scale, 1e-6f), 1e6f);
	// Eight steps per doubling of scale; for example, 0.05 gives lround(-34.6) = -35. A set is
	// built at the scale of the first call in its step.
	const int step = static_cast<int>(std::lround(8.0f * std::log2(pixel_scale)));
	// Without outlines the set is the same, empty, at every scale.
	for (const mesh_set::outline_set& set : ms.m_outline_sets)
		if (set.m_scale_step == step || set.m_scale_step == mesh_set::k_any_scale)
			return set;
	const bool outlined = std::any_of(m_paths.begin(), m_paths.end(), [](const path& p) { return p.m_line > 0; });
	// A shape without any lined path stores k_any_scale, so one empty set serves every later
	// scale.
	const int key = outlined ? step : mesh_set::k_any_scale;
	ms.m_outline_sets.emplace_back();
	mesh_set::outline_set& set = ms.m_outline_sets.back();
	set.m_scale_step = key;
	// The bucket tolerance is used so that outlines flatten curves exactly as the fills did.
	build_outline_set(ms.m_tolerance, pixel_scale, &set);
	return set;
}

bool shape_character_def::point_test_local(float x, float y) const
{
	if (!m_bound.point_test(x, y))
		return false;
	if (m_hit_segments.empty())
	{
		// Each fill style gets its segments once, at a fixed tolerance of 4 units, on the first
		// test that passes the bound check.
		m_hit_segments.resize(m_fill_styles.size());
		for (size_t s = 0; s < m_fill_styles.size(); ++s)
			collect_fill_segments(static_cast<int>(s), 4.0f, &m_hit_segments[s]);
	}
	// Every fill counts, fully transparent ones too: they are the movies' hit areas.
	for (const auto& segments : m_hit_segments)
		if (tesselate::point_in_even_odd(segments, x, y))
			return true;
	return false;
}

void shape_character_def::display(character* instance)
{
	const matrix world = instance->get_world_matrix();
	root* r = instance->get_root();
	if (r)
	{
		rect bound = m_bound;
		world.transform(&bound);
		const rect frame = r->get_visible_frame();
		// The world bound is shifted by the visible frame's origin before the renderer tests it.
		if (!render::is_visible(rect(bound.m_x_min - frame.m_x_min, bound.m_x_max - frame.m_x_min,
									 bound.m_y_min - frame.m_y_min, bound.m_y_max - frame.m_y_min)))
			return;
	}
	// Without a root, 0.05 pixels per unit is assumed, which is one pixel per 20 units.
	const float scale = (r ? r->get_pixel_scale() : 0.05f) * world.get_max_scale();
	display(world, instance->get_world_cxform(), scale);
}

static void draw_mesh(const mesh_set::mesh& m)
{
	// The vertex count is half the coordinate count, since vertices are stored as x, y pairs.
	if (!m.m_indices.empty())
		render::draw_indexed_triangles(m.m_vertices.data(), static_cast<int>(m.m_vertices.size() / 2),
									   m.m_indices.data(), static_cast<int>(m.m_indices.size()));
}

void shape_character_def::display(const matrix& world, const cxform& cx, float pixel_scale)
{
	// A quarter pixel of error is invisible.
	const float tolerance = pixel_scale > 0 ? 0.25f / pixel_scale : 5.0f;
	// For example, a pixel scale of 0.05 gives tolerance 5, which uses the bucket-4 mesh set. A
	// scale of zero or less falls back to 5.
	const mesh_set& ms = get_mesh_set(tolerance);
	// Line widths count a twip of the stage as a twentieth of a pixel, as the stage is shown
	// on the turned screen, whatever scale the root reports for the movie.
	const float line_scale = (std::fabs(world.get_x_scale()) + std::fabs(world.get_y_scale())) * 0.5f / 20.0f;
	// For example, x and y scales of 1 give a line scale of 0.05.
	const mesh_set::outline_set& outlines = get_outline_set(tolerance, line_scale);
	render::set_matrix(world);
	render::set_cxform(cx);
	size_t mesh = 0, outline = 0;
	// Each layer's fills are drawn before its outlines, so a later layer's fills can cover an
	// earlier layer's lines.
	for (size_t layer = 0; layer < ms.m_layer_mesh_end.size(); ++layer)
	{
		for (; mesh < ms.m_layer_mesh_end[layer]; ++mesh)
		{
			const mesh_set::mesh& m = ms.m_meshes[mesh];
			if (!fill_style_apply(m_fill_styles[m.m_style], 0))
				continue;
			draw_mesh(m);
		}
		// If the outline set has fewer layer entries, the current position is used as the end, so
		// that layer draws no outlines.
		const size_t outline_end = layer < outlines.m_layer_end.size() ? outlines.m_layer_end[layer] : outline;
		for (; outline < outline_end; ++outline)
		{
			const mesh_set::mesh& o = outlines.m_outlines[outline];
			if (o.m_indices.empty())
				continue;
			// Outlines are triangles, so their colour is set as a solid fill.
			render::fill_style_color(0, m_line_styles[o.m_style].m_color);
			draw_mesh(o);
		}
	}
}
} // namespace gameswf
