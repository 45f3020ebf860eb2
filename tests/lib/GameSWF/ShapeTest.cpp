// Shapes: curve flattening, the even-odd tessellator (holes, shared edges, crossings), and the
// corpus' solid shapes drawn by the kit compared with the writer's SVG rendered by rsvg-convert.
#include "KitTestSupport.h"

#include "gameswf_shape.h"
#include "gameswf_tesselate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

using namespace gameswf;
using namespace kittest;

namespace
{
double area(const std::vector<point>& triangles)
{
	double a = 0;
	for (size_t i = 0; i + 2 < triangles.size(); i += 3)
	{
		const point& p = triangles[i];
		const point& q = triangles[i + 1];
		const point& r = triangles[i + 2];
		a += std::fabs((q.m_x - p.m_x) * (r.m_y - p.m_y) - (r.m_x - p.m_x) * (q.m_y - p.m_y)) * 0.5;
	}
	return a;
}

bool covered(const std::vector<point>& triangles, float x, float y)
{
	for (size_t i = 0; i + 2 < triangles.size(); i += 3)
	{
		int sign = 0;
		bool inside = true;
		for (int k = 0; k < 3 && inside; ++k)
		{
			const point& a = triangles[i + k];
			const point& b = triangles[i + (k + 1) % 3];
			const float e = (b.m_x - a.m_x) * (y - a.m_y) - (x - a.m_x) * (b.m_y - a.m_y);
			const int s = e > 0 ? 1 : e < 0 ? -1 : 0;
			if (s != 0 && sign != 0 && s != sign)
				inside = false;
			if (s != 0)
				sign = s;
		}
		if (inside)
			return true;
	}
	return false;
}

} // namespace

TEST(SwfTesselator, TableOfRegions)
{
	struct Case
	{
		const char* Name;
		std::vector<std::vector<point>> Loops;
		double Area;
		std::vector<point> Inside, Outside;
	};
	const Case cases[] = {
		{"square", {{{0, 0}, {100, 0}, {100, 100}, {0, 100}}}, 10000, {{50, 50}, {1, 99}}, {{101, 50}, {-1, -1}}},
		{"square with a square hole",
		 {{{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {{25, 25}, {75, 25}, {75, 75}, {25, 75}}},
		 7500,
		 {{10, 10}, {90, 50}},
		 {{50, 50}, {30, 70}}},
		{"bow tie (edges crossing)", {{{0, 0}, {100, 100}, {100, 0}, {0, 100}}}, 5000, {{20, 50}, {80, 50}},
		 {{50, 20}, {50, 80}}},
		{"two triangles touching at a point",
		 {{{0, 0}, {50, 50}, {0, 100}}, {{100, 0}, {100, 100}, {50, 50}}},
		 5000,
		 {{10, 50}, {90, 50}},
		 {{50, 10}, {50, 90}}},
		{"concave L", {{{0, 0}, {60, 0}, {60, 20}, {20, 20}, {20, 60}, {0, 60}}}, 2000, {{10, 50}, {50, 10}},
		 {{40, 40}}},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Name);
		std::vector<tesselate::segment> segs;
		for (const auto& loop : c.Loops)
		{
			const std::vector<point>& v = loop;
			for (size_t i = 0; i < v.size(); ++i)
				segs.push_back({v[i].m_x, v[i].m_y, v[(i + 1) % v.size()].m_x, v[(i + 1) % v.size()].m_y});
		}
		std::vector<point> tris;
		tesselate::fill_even_odd(segs, &tris);
		EXPECT_NEAR(area(tris), c.Area, 0.5);
		for (const point& p : c.Inside)
		{
			EXPECT_TRUE(covered(tris, p.m_x, p.m_y)) << p.m_x << "," << p.m_y;
			EXPECT_TRUE(tesselate::point_in_even_odd(segs, p.m_x, p.m_y));
		}
		for (const point& p : c.Outside)
		{
			EXPECT_FALSE(covered(tris, p.m_x, p.m_y)) << p.m_x << "," << p.m_y;
			EXPECT_FALSE(tesselate::point_in_even_odd(segs, p.m_x, p.m_y));
		}
	}
}

TEST(SwfTesselator, CircleAreaConvergesWithTolerance)
{
	// Four quadratic arcs with their control points at the corners of the square around a
	// radius-1000 circle; each bounds 2/3 of its corner triangle, so the whole is 10/3 r^2.
	// Finer tolerance never loses area and converges to it.
	const float r = 1000;
	double previous = 0;
	for (float tolerance : {100.0f, 10.0f, 1.0f})
	{
		std::vector<point> pts;
		std::vector<tesselate::segment> segs;
		const float corners[4][4] = {{r, 0, 0, r}, {0, r, -r, 0}, {-r, 0, 0, -r}, {0, -r, r, 0}};
		for (const auto& c : corners)
		{
			const float cx = c[0] + c[2], cy = c[1] + c[3];
			pts.clear();
			tesselate::flatten_curve(c[0], c[1], cx, cy, c[2], c[3], tolerance, &pts);
			float x = c[0], y = c[1];
			for (const point& p : pts)
			{
				segs.push_back({x, y, p.m_x, p.m_y});
				x = p.m_x;
				y = p.m_y;
			}
		}
		std::vector<point> tris;
		tesselate::fill_even_odd(segs, &tris);
		const double a = area(tris);
		EXPECT_GE(a, previous * 0.999);
		previous = a;
	}
	// Chords lie inside the convex arcs: at most tolerance x perimeter (< 8 r) is lost.
	const double exact = 10.0 / 3.0 * r * r;
	EXPECT_LE(previous, exact);
	EXPECT_GE(previous, exact - 1.0 * 8 * r);
}

TEST(SwfTesselator, FlatteningStaysWithinTolerance)
{
	for (float tolerance : {50.0f, 5.0f, 0.5f})
	{
		std::vector<point> pts;
		tesselate::flatten_curve(0, 0, 500, 1000, 1000, 0, tolerance, &pts);
		ASSERT_FALSE(pts.empty());
		EXPECT_FLOAT_EQ(pts.back().m_x, 1000);
		// Midpoints of the chords against the curve at the same parameter.
		const int n = static_cast<int>(pts.size());
		float px = 0, py = 0;
		for (int i = 0; i < n; ++i)
		{
			const float t = (i + 0.5f) / n, u = 1 - t;
			const float cx = 2 * u * t * 500 + t * t * 1000, cy = 2 * u * t * 1000;
			const float mx = (px + pts[i].m_x) / 2, my = (py + pts[i].m_y) / 2;
			EXPECT_LE(std::hypot(cx - mx, cy - my), tolerance * 1.01f);
			px = pts[i].m_x;
			py = pts[i].m_y;
		}
	}
}

// The solid-fill corpus shapes, drawn by the kit's tessellator, against rsvg-convert's
// rendering of the writer's SVG of the same frame: exact away from edges, and few differences
// along them (antialiasing).
TEST(SwfShapeReference, SolidCorpusShapesMatchTheSvgRendering)
{
	for (const char* name : {"header_fws", "shape_solid", "shape_curves", "shape_holes", "shape_many_styles"})
	{
		SCOPED_TRACE(name);
		const std::vector<unsigned char> ref = renderSvg(corpusDir() + "/" + name + ".svg", 480, 320);
		if (ref.empty())
			GTEST_SKIP() << "rsvg-convert or ImageMagick missing";
		RecordingHandler handler;
		HandlerScope scope(&handler);
		LoadedMovie m = loadMovie(corpusDir() + "/" + name + ".swf");
		ASSERT_TRUE(m);
		m.Root->display();
		auto at = [](const std::vector<unsigned char>& img, int x, int y, int c) {
			return static_cast<int>(img[(static_cast<size_t>(y) * 480 + x) * 4 + c]);
		};
		auto differs = [&](const std::vector<unsigned char>& a, int ax, int ay, const std::vector<unsigned char>& b,
						   int bx, int by) {
			for (int c = 0; c < 3; ++c)
				if (std::abs(at(a, ax, ay, c) - at(b, bx, by, c)) > 48)
					return true;
			return false;
		};
		int interior = 0, edge = 0, compared = 0;
		for (int y = 1; y < 319; ++y)
			for (int x = 1; x < 479; ++x)
			{
				if (!differs(handler.Pixels, x, y, ref, x, y))
				{
					++compared;
					continue;
				}
				// An edge pixel: the reference changes within one pixel.
				bool near_edge = false;
				for (int dy = -1; dy <= 1 && !near_edge; ++dy)
					for (int dx = -1; dx <= 1 && !near_edge; ++dx)
						near_edge = differs(ref, x, y, ref, x + dx, y + dy);
				(near_edge ? edge : interior)++;
				++compared;
			}
		EXPECT_EQ(interior, 0);
		EXPECT_LT(edge, compared / 50);
	}
}

TEST(SwfShapeMeshes, OneMeshSetPerToleranceBucket)
{
	smart_ptr<movie_definition_def> m;
	{
		const std::vector<unsigned char> bytes = readFile(corpusDir() + "/shape_curves.swf");
		m = create_movie_from_memory(bytes.data(), bytes.size());
	}
	ASSERT_TRUE(m);
	shape_character_def* circle = nullptr;
	for (int id = 1; id < 10 && !circle; ++id)
	{
		auto* s = dynamic_cast<shape_character_def*>(m->get_character_def(id));
		if (s && id > 1)
			circle = s;
	}
	ASSERT_TRUE(circle);
	const mesh_set* a = &circle->get_mesh_set(10.0f);
	const size_t coarse = a->m_meshes.empty() ? 0 : a->m_meshes[0].m_indices.size();
	EXPECT_EQ(&circle->get_mesh_set(9.0f), &circle->get_mesh_set(9.5f));
	const mesh_set& fine = circle->get_mesh_set(0.5f);
	ASSERT_FALSE(fine.m_meshes.empty());
	EXPECT_GT(fine.m_meshes[0].m_indices.size(), coarse);
	// Corners the triangles share are one vertex; every index names one of them.
	const mesh_set::mesh& circle_mesh = fine.m_meshes[0];
	EXPECT_LT(circle_mesh.m_vertices.size() / 2, circle_mesh.m_indices.size() / 2);
	for (Uint16 k : circle_mesh.m_indices)
		ASSERT_LT(k, circle_mesh.m_vertices.size() / 2);
}

// The outlines of shape_lines.swf's shape: a thin white line (20 twips) from (20, 20) to
// (200, 40) pixels and more, a thick one, a square's rim. Each segment becomes two triangles
// reaching half the line's width either side along the minor axis; a line is a whole number of
// pixels wide, at least one, so a thin line is wider in the shape's own twips when drawn smaller.
TEST(SwfShapeMeshes, OutlinesAreTrianglesAsWideAsTheirLinesOncePerScale)
{
	smart_ptr<movie_definition_def> m;
	{
		const std::vector<unsigned char> bytes = readFile(corpusDir() + "/shape_lines.swf");
		m = create_movie_from_memory(bytes.data(), bytes.size());
	}
	ASSERT_TRUE(m);
	shape_character_def* lines = nullptr;
	for (int id = 1; id < 10 && !lines; ++id)
	{
		auto* s = dynamic_cast<shape_character_def*>(m->get_character_def(id));
		if (s && !s->get_line_styles().empty())
			lines = s;
	}
	ASSERT_TRUE(lines);
	struct Case
	{
		float PixelScale; // pixels per twip of the shape
		int SpanY;		  // twips the first segment's triangles cover vertically
	};
	// 400 twips of rise plus the width: one pixel is 20 twips at full size, 40 at half size.
	const Case cases[] = {{0.05f, 400 + 20}, {0.025f, 400 + 40}};
	const mesh_set::outline_set* sets[2] = {};
	for (int i = 0; i < 2; ++i)
	{
		SCOPED_TRACE(cases[i].PixelScale);
		sets[i] = &lines->get_outline_set(5.0f, cases[i].PixelScale);
		EXPECT_EQ(sets[i], &lines->get_outline_set(5.0f, cases[i].PixelScale)) << "built once per scale";
		// Thin, thick and the square's rim, in two style layers.
		ASSERT_EQ(3u, sets[i]->m_outlines.size());
		EXPECT_EQ((std::vector<size_t>{2, 3}), sets[i]->m_layer_end);
		const mesh_set::mesh& thin_mesh = sets[i]->m_outlines[0];
		ASSERT_EQ(0u, thin_mesh.m_indices.size() % 6) << "two triangles a segment";
		ASSERT_GE(thin_mesh.m_indices.size(), 6u);
		// The first segment's two triangles share two of their corners.
		const std::vector<Uint16> first(thin_mesh.m_indices.begin(), thin_mesh.m_indices.begin() + 6);
		EXPECT_EQ(4u, std::set<Uint16>(first.begin(), first.end()).size());
		std::vector<Sint16> thin;
		for (Uint16 k : first)
		{
			ASSERT_LT(k * 2u + 1, thin_mesh.m_vertices.size());
			thin.push_back(thin_mesh.m_vertices[k * 2u]);
			thin.push_back(thin_mesh.m_vertices[k * 2u + 1]);
		}
		int low = thin[1], high = thin[1];
		for (size_t k = 1; k < 12; k += 2)
		{
			low = std::min<int>(low, thin[k]);
			high = std::max<int>(high, thin[k]);
		}
		EXPECT_EQ(cases[i].SpanY, high - low);
	}
	EXPECT_NE(sets[0], sets[1]);
}
