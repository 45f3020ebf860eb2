#pragma once
// The kit's small value types: colours, points, rectangles, the 2x3 matrix and the colour
// transform, all in movie units (twips) where a position is meant.
#include "tu_types.h"

namespace gameswf
{
//! Rounds a twips value to the 16-bit vertex coordinates the renderer takes,
//! clamped to their range (NaN becomes 0).
inline Sint16 to_coord(float v)
{
	if (!(v == v))
		return 0;
	if (v <= -32768.0f)
		return -32768;
	if (v >= 32767.0f)
		return 32767;
	return static_cast<Sint16>(v < 0 ? v - 0.5f : v + 0.5f);
}

class stream;

struct rgba
{
	Uint8 m_r = 255, m_g = 255, m_b = 255, m_a = 255;

	rgba() = default;
	rgba(Uint8 r, Uint8 g, Uint8 b, Uint8 a) : m_r(r), m_g(g), m_b(b), m_a(a) {}
	void read_rgb(stream* in);
	void read_rgba(stream* in);
	bool operator==(const rgba& o) const { return m_r == o.m_r && m_g == o.m_g && m_b == o.m_b && m_a == o.m_a; }
	bool operator!=(const rgba& o) const { return !(*this == o); }
};

struct point
{
	float m_x = 0, m_y = 0;
	point() = default;
	point(float x, float y) : m_x(x), m_y(y) {}
};

struct rect
{
	float m_x_min = 0, m_x_max = 0, m_y_min = 0, m_y_max = 0;

	rect() = default;
	rect(float x0, float x1, float y0, float y1) : m_x_min(x0), m_x_max(x1), m_y_min(y0), m_y_max(y1) {}
	void read(stream* in);
	bool point_test(float x, float y) const { return x >= m_x_min && x <= m_x_max && y >= m_y_min && y <= m_y_max; }
	//! True when the two rectangles overlap (touching edges count).
	bool bound_test(const rect& o) const
	{
		return !(o.m_x_max < m_x_min || o.m_x_min > m_x_max || o.m_y_max < m_y_min || o.m_y_min > m_y_max);
	}
	void expand_to_point(float x, float y);
	float width() const { return m_x_max - m_x_min; }
	float height() const { return m_y_max - m_y_min; }
};

//! Affine transform [m00 m01 m02; m10 m11 m12]: x' = m00 x + m01 y + m02.
struct matrix
{
	float m_[2][3] = {{1, 0, 0}, {0, 1, 0}};

	static const matrix identity;

	void set_identity();
	void read(stream* in);
	//! this = this * m (m is applied first).
	void concatenate(const matrix& m);
	void concatenate_translation(float tx, float ty);
	void concatenate_scale(float s);
	void set_inverse(const matrix& m);
	point transform(const point& p) const;
	void transform(point* result, const point& p) const { *result = transform(p); }
	void transform(rect* r) const;
	float get_x_scale() const;
	float get_y_scale() const;
	float get_rotation() const;
	void set_scale_rotation(float x_scale, float y_scale, float rotation);
	//! The largest length a unit vector gets: how much the matrix magnifies.
	float get_max_scale() const;
	bool operator==(const matrix& o) const;
	bool operator!=(const matrix& o) const { return !(*this == o); }
};

//! Colour transform: c' = c * m_[i][0] + m_[i][1], per channel r, g, b, a.
struct cxform
{
	float m_[4][2] = {{1, 0}, {1, 0}, {1, 0}, {1, 0}};

	static const cxform identity;

	void read_rgb(stream* in);
	void read_rgba(stream* in);
	//! this = this * c (c is applied first).
	void concatenate(const cxform& c);
	rgba transform(const rgba& in) const;
	//! Keeps the factors in -1..1 and the offsets in -255..255.
	void clamp();
	bool operator==(const cxform& o) const;
	bool operator!=(const cxform& o) const { return !(*this == o); }
};

namespace blend_mode
{
enum id
{
	BLEND_NORMAL0 = 0,
	BLEND_NORMAL = 1,
	BLEND_LAYER = 2,
	BLEND_MULTIPLY = 3,
	BLEND_SCREEN = 4,
	BLEND_LIGHTEN = 5,
	BLEND_DARKEN = 6,
	BLEND_DIFFERENCE = 7,
	BLEND_ADD = 8,
	BLEND_SUBTRACT = 9,
	BLEND_INVERT = 10,
	BLEND_ALPHA = 11,
	BLEND_ERASE = 12,
	BLEND_OVERLAY = 13,
	BLEND_HARDLIGHT = 14
};
}
} // namespace gameswf
