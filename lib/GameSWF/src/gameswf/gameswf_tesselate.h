#pragma once
// Turning shape outlines into triangles: curve flattening to a tolerance and an even-odd
// trapezoid decomposition of a set of edges.
#include "gameswf_types.h"

#include <vector>

namespace gameswf
{
namespace tesselate
{
struct segment
{
	float m_x0, m_y0, m_x1, m_y1;
};

//! Appends the points of the quadratic curve from (x0, y0) through control (cx, cy) to
//! (ax, ay), the start excluded and the end included, no point further than tolerance from the
//! curve.
void flatten_curve(float x0, float y0, float cx, float cy, float ax, float ay, float tolerance,
				   std::vector<point>* out);

//! Triangles (three points each) covering exactly the points inside the edges by the even-odd
//! rule: the region a style fills when every edge bordering it is given once. Outlines of more
//! than 16,384 edges give no triangles.
void fill_even_odd(const std::vector<segment>& segments, std::vector<point>* triangles);

//! Even-odd inside test of a point against the same edges.
bool point_in_even_odd(const std::vector<segment>& segments, float x, float y);
} // namespace tesselate
} // namespace gameswf
