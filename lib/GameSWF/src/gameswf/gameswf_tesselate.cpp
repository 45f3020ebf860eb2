#include "gameswf_tesselate.h"

#include <algorithm>
#include <cmath>

namespace gameswf
{
namespace tesselate
{
void flatten_curve(float x0, float y0, float cx, float cy, float ax, float ay, float tolerance,
				   std::vector<point>* out)
{
	// A quadratic's deviation from its chord is a quarter of the control point's distance from
	// the chord's midpoint, and splits into n pieces divide it by n squared.
	const float mx = (x0 + ax) * 0.5f - cx, my = (y0 + ay) * 0.5f - cy;
	const float deviation = std::sqrt(mx * mx + my * my) * 0.5f;
	const float tol = tolerance > 0.01f ? tolerance : 0.01f;
	int pieces = static_cast<int>(std::ceil(std::sqrt(deviation / tol)));
	pieces = std::max(1, std::min(pieces, 256));
	for (int i = 1; i <= pieces; ++i)
	{
		const float t = static_cast<float>(i) / static_cast<float>(pieces);
		const float u = 1 - t;
		out->push_back(point(u * u * x0 + 2 * u * t * cx + t * t * ax, u * u * y0 + 2 * u * t * cy + t * t * ay));
	}
}

namespace
{
// Work grows with the square of the edges: larger outlines than any menu has are not filled,
// and crossings are looked for only among a few thousand edges.
const size_t MaxFillEdges = 16384;
const size_t MaxCrossingEdges = 4096;

struct edge
{
	double x0, y0, x1, y1; // y0 < y1
	double x_at(double y) const { return x0 + (x1 - x0) * (y - y0) / (y1 - y0); }
};

// y of the crossing of two edges strictly inside both, or NaN.
double crossing_y(const edge& a, const edge& b)
{
	const double dax = a.x1 - a.x0, day = a.y1 - a.y0, dbx = b.x1 - b.x0, dby = b.y1 - b.y0;
	const double den = dax * dby - day * dbx;
	if (den == 0)
		return NAN;
	const double t = ((b.x0 - a.x0) * dby - (b.y0 - a.y0) * dbx) / den;
	const double s = ((b.x0 - a.x0) * day - (b.y0 - a.y0) * dax) / den;
	if (t <= 0 || t >= 1 || s <= 0 || s >= 1)
		return NAN;
	return a.y0 + t * day;
}
} // namespace

void fill_even_odd(const std::vector<segment>& segments, std::vector<point>* triangles)
{
	// Trapezoid decomposition: cut the plane at every vertex and crossing height; in each band
	// the edges do not cross, so sorted by x they pair up into trapezoids by the even-odd rule.
	std::vector<edge> edges;
	edges.reserve(segments.size());
	for (const segment& s : segments)
	{
		if (s.m_y0 == s.m_y1 || !std::isfinite(s.m_x0 + s.m_y0 + s.m_x1 + s.m_y1))
			continue;
		if (s.m_y0 < s.m_y1)
			edges.push_back({s.m_x0, s.m_y0, s.m_x1, s.m_y1});
		else
			edges.push_back({s.m_x1, s.m_y1, s.m_x0, s.m_y0});
	}
	if (edges.size() < 2 || edges.size() > MaxFillEdges)
		return;
	std::sort(edges.begin(), edges.end(), [](const edge& a, const edge& b) { return a.y0 < b.y0; });

	std::vector<double> ys;
	ys.reserve(edges.size() * 2);
	for (const edge& e : edges)
	{
		ys.push_back(e.y0);
		ys.push_back(e.y1);
	}
	const size_t crossing_edges = edges.size() <= MaxCrossingEdges ? edges.size() : 0;
	for (size_t i = 0; i < crossing_edges; ++i)
		for (size_t j = i + 1; j < crossing_edges && edges[j].y0 < edges[i].y1; ++j)
		{
			const double y = crossing_y(edges[i], edges[j]);
			if (std::isfinite(y))
				ys.push_back(y);
		}
	std::sort(ys.begin(), ys.end());
	ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

	struct crossing
	{
		double xa, xb, xm;
	};
	std::vector<const edge*> active;
	std::vector<crossing> row;
	size_t next = 0;
	for (size_t b = 0; b + 1 < ys.size(); ++b)
	{
		const double ya = ys[b], yb = ys[b + 1];
		if (yb - ya < 1e-6)
			continue;
		while (next < edges.size() && edges[next].y0 <= ya)
			active.push_back(&edges[next++]);
		active.erase(std::remove_if(active.begin(), active.end(), [ya](const edge* e) { return e->y1 <= ya; }),
					 active.end());
		row.clear();
		const double ym = (ya + yb) * 0.5;
		for (const edge* e : active)
			if (e->y0 <= ya && e->y1 >= yb)
				row.push_back({e->x_at(ya), e->x_at(yb), e->x_at(ym)});
		std::sort(row.begin(), row.end(), [](const crossing& l, const crossing& r) { return l.xm < r.xm; });
		for (size_t k = 0; k + 1 < row.size(); k += 2)
		{
			const crossing& l = row[k];
			const crossing& r = row[k + 1];
			const point la(static_cast<float>(l.xa), static_cast<float>(ya));
			const point ra(static_cast<float>(r.xa), static_cast<float>(ya));
			const point lb(static_cast<float>(l.xb), static_cast<float>(yb));
			const point rb(static_cast<float>(r.xb), static_cast<float>(yb));
			if (r.xa > l.xa)
			{
				triangles->push_back(la);
				triangles->push_back(ra);
				triangles->push_back(rb);
			}
			if (r.xb > l.xb)
			{
				triangles->push_back(la);
				triangles->push_back(rb);
				triangles->push_back(lb);
			}
		}
	}
}

bool point_in_even_odd(const std::vector<segment>& segments, float x, float y)
{
	// Ray casting towards +x, counting edges whose half-open y range holds the point.
	bool inside = false;
	for (const segment& s : segments)
	{
		if ((s.m_y0 > y) == (s.m_y1 > y))
			continue;
		const float cx = s.m_x0 + (s.m_x1 - s.m_x0) * (y - s.m_y0) / (s.m_y1 - s.m_y0);
		if (cx > x)
			inside = !inside;
	}
	return inside;
}
} // namespace tesselate
} // namespace gameswf
