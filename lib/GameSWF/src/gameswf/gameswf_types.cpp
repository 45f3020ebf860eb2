/*
 * Reads the movie's packed rectangle, matrix and colour-transform records from a bit stream and
 * does the arithmetic on them. Each reader aligns the stream to a byte, reads a small bit count,
 * then reads that many signed bits per field. The matrix and colour-transform readers start from
 * identity, so a group the record leaves out keeps its neutral values. Both kinds of composition
 * apply the argument first. The inverse falls back to a pure undone translation when the
 * determinant is zero.
 */
#include "gameswf_types.h"

#include "gameswf_stream.h"

#include <cmath>

namespace gameswf
{
const matrix matrix::identity;
const cxform cxform::identity;

void rgba::read_rgb(stream* in)
{
	m_r = in->read_u8();
	m_g = in->read_u8();
	m_b = in->read_u8();
	m_a = 255;
}

void rgba::read_rgba(stream* in)
{
	read_rgb(in);
	m_a = in->read_u8();
}

void rect::read(stream* in)
{
	in->align();
	// The five-bit count (0..31) is the width of all four signed fields, which come in the order
	// x_min, x_max, y_min, y_max.
	const int bits = static_cast<int>(in->read_uint(5));
	m_x_min = static_cast<float>(in->read_sint(bits));
	m_x_max = static_cast<float>(in->read_sint(bits));
	m_y_min = static_cast<float>(in->read_sint(bits));
	m_y_max = static_cast<float>(in->read_sint(bits));
}

void rect::expand_to_point(float x, float y)
{
	m_x_min = std::fmin(m_x_min, x);
	m_x_max = std::fmax(m_x_max, x);
	m_y_min = std::fmin(m_y_min, y);
	m_y_max = std::fmax(m_y_max, y);
}

void matrix::set_identity()
{
	*this = identity;
}

void matrix::read(stream* in)
{
	in->align();
	// Starting from identity leaves 1 on the diagonal when the scale group is absent and 0 off it
	// when the rotate group is absent.
	set_identity();
	if (in->read_bool())
	{
		const int bits = static_cast<int>(in->read_uint(5));
		// Scale and rotate values are 16.16 fixed point: a raw 98304 becomes 1.5.
		m_[0][0] = static_cast<float>(in->read_sint(bits)) / 65536.0f;
		m_[1][1] = static_cast<float>(in->read_sint(bits)) / 65536.0f;
	}
	if (in->read_bool())
	{
		const int bits = static_cast<int>(in->read_uint(5));
		m_[1][0] = static_cast<float>(in->read_sint(bits)) / 65536.0f;
		m_[0][1] = static_cast<float>(in->read_sint(bits)) / 65536.0f;
	}
	// The translation group has no flag and is read every time, in whole twips.
	const int bits = static_cast<int>(in->read_uint(5));
	m_[0][2] = static_cast<float>(in->read_sint(bits));
	m_[1][2] = static_cast<float>(in->read_sint(bits));
}

void matrix::concatenate(const matrix& m)
{
	// The result goes into a temporary because every term needs the original entries of this;
	// writing in place would feed updated values into later terms.
	matrix t;
	t.m_[0][0] = m_[0][0] * m.m_[0][0] + m_[0][1] * m.m_[1][0];
	t.m_[1][0] = m_[1][0] * m.m_[0][0] + m_[1][1] * m.m_[1][0];
	t.m_[0][1] = m_[0][0] * m.m_[0][1] + m_[0][1] * m.m_[1][1];
	t.m_[1][1] = m_[1][0] * m.m_[0][1] + m_[1][1] * m.m_[1][1];
	// The new translation is m's translation carried through this's linear part plus this's own,
	// which is what applying m first and then this gives.
	t.m_[0][2] = m_[0][0] * m.m_[0][2] + m_[0][1] * m.m_[1][2] + m_[0][2];
	t.m_[1][2] = m_[1][0] * m.m_[0][2] + m_[1][1] * m.m_[1][2] + m_[1][2];
	*this = t;
}

void matrix::concatenate_translation(float tx, float ty)
{
	// The shift is in the frame before this matrix: with m00 = 2 and the rest identity, tx = 10
	// adds 20 to m02.
	m_[0][2] += m_[0][0] * tx + m_[0][1] * ty;
	m_[1][2] += m_[1][0] * tx + m_[1][1] * ty;
}

void matrix::concatenate_scale(float s)
{
	m_[0][0] *= s;
	m_[0][1] *= s;
	m_[1][0] *= s;
	m_[1][1] *= s;
}

void matrix::set_inverse(const matrix& m)
{
	// The determinant is computed in double; it is zero when the two axes collapse onto a line or
	// a point.
	const double det = static_cast<double>(m.m_[0][0]) * m.m_[1][1] - static_cast<double>(m.m_[0][1]) * m.m_[1][0];
	if (det == 0)
	{
		// A collapsed matrix has no inverse; keep only the undone translation.
		set_identity();
		m_[0][2] = -m.m_[0][2];
		m_[1][2] = -m.m_[1][2];
		return;
	}
	// The linear part is the adjugate divided by the determinant; a scale of 2 inverts to 0.5.
	const double inv = 1.0 / det;
	matrix t;
	t.m_[0][0] = static_cast<float>(m.m_[1][1] * inv);
	t.m_[1][1] = static_cast<float>(m.m_[0][0] * inv);
	t.m_[0][1] = static_cast<float>(-m.m_[0][1] * inv);
	t.m_[1][0] = static_cast<float>(-m.m_[1][0] * inv);
	// The inverse translation undoes m's: for m = scale 2 with m02 = 10, t00 = 0.5 and t02 = -5,
	// so x = 3 goes to 16 and back to 3.
	t.m_[0][2] = -(t.m_[0][0] * m.m_[0][2] + t.m_[0][1] * m.m_[1][2]);
	t.m_[1][2] = -(t.m_[1][0] * m.m_[0][2] + t.m_[1][1] * m.m_[1][2]);
	*this = t;
}

point matrix::transform(const point& p) const
{
	return point(m_[0][0] * p.m_x + m_[0][1] * p.m_y + m_[0][2], m_[1][0] * p.m_x + m_[1][1] * p.m_y + m_[1][2]);
}

void matrix::transform(rect* r) const
{
	// Every corner is transformed because a rotation or skew can send any of them to an extreme.
	const point corners[4] = {transform(point(r->m_x_min, r->m_y_min)), transform(point(r->m_x_max, r->m_y_min)),
							  transform(point(r->m_x_min, r->m_y_max)), transform(point(r->m_x_max, r->m_y_max))};
	// Seeding from the first corner, not an empty rect, keeps the origin out of the result.
	rect out(corners[0].m_x, corners[0].m_x, corners[0].m_y, corners[0].m_y);
	for (const point& c : corners)
		out.expand_to_point(c.m_x, c.m_y);
	*r = out;
}

float matrix::get_x_scale() const
{
	// The x scale is the length of the image of the unit x vector (column 0); the y scale uses
	// column 1.
	return std::sqrt(m_[0][0] * m_[0][0] + m_[1][0] * m_[1][0]);
}

float matrix::get_y_scale() const
{
	return std::sqrt(m_[0][1] * m_[0][1] + m_[1][1] * m_[1][1]);
}

float matrix::get_rotation() const
{
	return std::atan2(m_[1][0], m_[0][0]);
}

void matrix::set_scale_rotation(float x_scale, float y_scale, float rotation)
{
	const float c = std::cos(rotation), s = std::sin(rotation);
	// Replaces the linear part with rotation times scale, dropping any skew; the translation is
	// kept.
	m_[0][0] = x_scale * c;
	m_[0][1] = y_scale * -s;
	m_[1][0] = x_scale * s;
	m_[1][1] = y_scale * c;
}

float matrix::get_max_scale() const
{
	const float a = get_x_scale(), b = get_y_scale();
	return a > b ? a : b;
}

bool matrix::operator==(const matrix& o) const
{
	for (int r = 0; r < 2; ++r)
		for (int c = 0; c < 3; ++c)
			if (m_[r][c] != o.m_[r][c])
				return false;
	return true;
}

static void read_cxform(cxform* cx, stream* in, bool alpha)
{
	// Alignment comes first; identity is set so factors default to 1 and offsets to 0.
	in->align();
	*cx = cxform::identity;
	const bool has_add = in->read_bool();
	const bool has_mult = in->read_bool();
	const int bits = static_cast<int>(in->read_uint(4));
	// Without alpha only three channels are read and the alpha row stays identity.
	const int channels = alpha ? 4 : 3;
	if (has_mult)
		for (int i = 0; i < channels; ++i)
			cx->m_[i][0] = static_cast<float>(in->read_sint(bits)) / 256.0f;
	if (has_add)
		for (int i = 0; i < channels; ++i)
			cx->m_[i][1] = static_cast<float>(in->read_sint(bits));
}

void cxform::read_rgb(stream* in)
{
	read_cxform(this, in, false);
}

void cxform::read_rgba(stream* in)
{
	read_cxform(this, in, true);
}

void cxform::concatenate(const cxform& c)
{
	for (int i = 0; i < 4; ++i)
	{
		// With c applied first, (x*c0 + c1)*t0 + t1 gives offset c1*t0 + t1, so the offset must
		// use this's factor before it is multiplied.
		m_[i][1] += m_[i][0] * c.m_[i][1];
		m_[i][0] *= c.m_[i][0];
	}
}

static Uint8 clamp_channel(float v)
{
	if (v < 0)
		return 0;
	if (v > 255)
		return 255;
	// In-range values are truncated toward zero: 127.9 gives 127.
	return static_cast<Uint8>(v);
}

rgba cxform::transform(const rgba& in) const
{
	return rgba(clamp_channel(in.m_r * m_[0][0] + m_[0][1]), clamp_channel(in.m_g * m_[1][0] + m_[1][1]),
				clamp_channel(in.m_b * m_[2][0] + m_[2][1]), clamp_channel(in.m_a * m_[3][0] + m_[3][1]));
}

void cxform::clamp()
{
	for (int i = 0; i < 4; ++i)
	{
		m_[i][0] = std::fmax(-1.0f, std::fmin(1.0f, m_[i][0]));
		m_[i][1] = std::fmax(-255.0f, std::fmin(255.0f, m_[i][1]));
	}
}

bool cxform::operator==(const cxform& o) const
{
	for (int i = 0; i < 4; ++i)
		if (m_[i][0] != o.m_[i][0] || m_[i][1] != o.m_[i][1])
			return false;
	return true;
}
} // namespace gameswf
