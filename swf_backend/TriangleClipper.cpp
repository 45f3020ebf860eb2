#include "TriangleClipper.h"

#include <cmath>

namespace swfmask
{
namespace
{
float cross(const Point& a, const Point& b, const Point& p)
{
	return (b.X - a.X) * (p.Y - a.Y) - (b.Y - a.Y) * (p.X - a.X);
}
} // namespace

int intersectTriangles(const Point subject[3], const Point clip[3], Point* strip)
{
	Point bufferA[MaxIntersectionPoints + 3], bufferB[MaxIntersectionPoints + 3];
	Point* in = bufferA;
	Point* out = bufferB;
	int count = 3;
	for (int i = 0; i < 3; ++i)
		in[i] = subject[i];
	// The clip triangle's inside is to the left of its edges when it winds counter-clockwise.
	const float orientation = cross(clip[0], clip[1], clip[2]);
	if (orientation == 0 || cross(subject[0], subject[1], subject[2]) == 0)
		return 0;
	const float sign = orientation > 0 ? 1.0f : -1.0f;
	for (int e = 0; e < 3 && count > 0; ++e)
	{
		const Point& a = clip[e];
		const Point& b = clip[(e + 1) % 3];
		int n = 0;
		for (int i = 0; i < count; ++i)
		{
			const Point& p = in[i];
			const Point& q = in[(i + 1) % count];
			const float dp = sign * cross(a, b, p), dq = sign * cross(a, b, q);
			if (dp >= 0 && n < MaxIntersectionPoints)
				out[n++] = p;
			if ((dp >= 0) != (dq >= 0) && n < MaxIntersectionPoints)
			{
				const float t = dp / (dp - dq);
				out[n++] = {p.X + (q.X - p.X) * t, p.Y + (q.Y - p.Y) * t};
			}
		}
		count = n;
		Point* swap = in;
		in = out;
		out = swap;
	}
	if (count < 3)
		return 0;
	// A convex polygon v0..vn-1 as a strip: v0, v1, vn-1, v2, vn-2, ...
	int lo = 1, hi = count - 1, k = 0;
	strip[k++] = in[0];
	bool take_low = true;
	while (lo <= hi)
		strip[k++] = take_low ? in[lo++] : in[hi--], take_low = !take_low;
	// Drop strips whose area vanished (touching triangles).
	float area = 0;
	for (int i = 0; i + 2 < k; ++i)
		area += std::fabs(cross(strip[i], strip[i + 1], strip[i + 2]));
	return area > 1e-6f ? k : 0;
}
} // namespace swfmask
