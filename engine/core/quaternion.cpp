/*
 * Converts between quaternions and matrix rotation blocks or Euler angles, builds axis-angle
 * rotations and interpolates between two rotations. The matrix and Euler paths both end in
 * normalize, while getMatrix and fromAngleAxis use the components exactly as given.
 */
#include "quaternion.h"

namespace zad
{
namespace core
{
quaternion& quaternion::operator=(const matrix4& m)
{
	// Element (r, c) of the rotation block is m[r + 4c]; pick the largest of W, X, Y, Z
	// to divide by, so that the square root stays well away from 0.
	const f32 diag = m[0] + m[5] + m[10] + 1.0f;
	// diag is trace + 1, which is 4·W² for a unit rotation; scale becomes 4·W, so the identity
	// gives diag 4, scale 4, W 1 and X, Y, Z 0.
	if (diag > 0.0f)
	{
		const f32 scale = sqrtf(diag) * 2.0f;
		X = (m[6] - m[9]) / scale;
		Y = (m[8] - m[2]) / scale;
		Z = (m[1] - m[4]) / scale;
		W = 0.25f * scale;
	}
	else if (m[0] > m[5] && m[0] > m[10])
	{
		const f32 scale = sqrtf(1.0f + m[0] - m[5] - m[10]) * 2.0f;
		X = 0.25f * scale;
		Y = (m[4] + m[1]) / scale;
		Z = (m[2] + m[8]) / scale;
		W = (m[6] - m[9]) / scale;
	}
	else if (m[5] > m[10])
	{
		const f32 scale = sqrtf(1.0f + m[5] - m[0] - m[10]) * 2.0f;
		X = (m[4] + m[1]) / scale;
		Y = 0.25f * scale;
		Z = (m[9] + m[6]) / scale;
		W = (m[8] - m[2]) / scale;
	}
	else
	{
		const f32 scale = sqrtf(1.0f + m[10] - m[0] - m[5]) * 2.0f;
		X = (m[8] + m[2]) / scale;
		Y = (m[9] + m[6]) / scale;
		Z = 0.25f * scale;
		W = (m[1] - m[4]) / scale;
	}
	return normalize();
}

quaternion& quaternion::set(f32 x, f32 y, f32 z)
{
	// Each component needs the sine and cosine of half its angle; they are computed in f64 and
	// cast to f32 only at the end.
	const f64 angleX = x * 0.5;
	const f64 sr = sin(angleX);
	const f64 cr = cos(angleX);

	const f64 angleY = y * 0.5;
	const f64 sp = sin(angleY);
	const f64 cp = cos(angleY);

	const f64 angleZ = z * 0.5;
	const f64 sy = sin(angleZ);
	const f64 cy = cos(angleZ);

	X = static_cast<f32>(sr * cp * cy - cr * sp * sy);
	Y = static_cast<f32>(cr * sp * cy + sr * cp * sy);
	Z = static_cast<f32>(cr * cp * sy - sr * sp * cy);
	W = static_cast<f32>(cr * cp * cy + sr * sp * sy);
	return normalize();
}

quaternion& quaternion::normalize()
{
	const f32 n = X * X + Y * Y + Z * Z + W * W;
	// The test is exact, so a length that is only close to 1 is still rescaled.
	if (n == 1.0f || n == 0.0f)
		return *this;
	return (*this *= 1.0f / sqrtf(n));
}

void quaternion::getMatrix(matrix4& dest) const
{
	// Uses the unit-quaternion form, so a quaternion that is not of length 1 gives a matrix that
	// is not a pure rotation.
	dest[0] = 1.0f - 2.0f * Y * Y - 2.0f * Z * Z;
	dest[1] = 2.0f * X * Y + 2.0f * Z * W;
	dest[2] = 2.0f * X * Z - 2.0f * Y * W;
	// Every element is written, so dest needs no clearing first; these writes through operator[]
	// also clear its identity flag.
	dest[3] = 0.0f;

	dest[4] = 2.0f * X * Y - 2.0f * Z * W;
	dest[5] = 1.0f - 2.0f * X * X - 2.0f * Z * Z;
	dest[6] = 2.0f * Y * Z + 2.0f * X * W;
	dest[7] = 0.0f;

	dest[8] = 2.0f * X * Z + 2.0f * Y * W;
	dest[9] = 2.0f * Y * Z - 2.0f * X * W;
	dest[10] = 1.0f - 2.0f * X * X - 2.0f * Y * Y;
	dest[11] = 0.0f;

	dest[12] = 0.0f;
	dest[13] = 0.0f;
	dest[14] = 0.0f;
	dest[15] = 1.0f;
}

void quaternion::toEuler(vector3df& euler) const
{
	// The inverse of set(): the angles of the matrix Rz·Ry·Rx, read from its elements.
	const f64 sinY = clamp(2.0 * (static_cast<f64>(Y) * W - static_cast<f64>(X) * Z), -1.0, 1.0);
	const f64 xx = static_cast<f64>(X) * X;
	const f64 yy = static_cast<f64>(Y) * Y;
	const f64 zz = static_cast<f64>(Z) * Z;
	euler.X = static_cast<f32>(atan2(2.0 * (static_cast<f64>(Y) * Z + static_cast<f64>(X) * W), 1.0 - 2.0 * (xx + yy)));
	// The sine was clamped first, because rounding near a pitch of ±90° can push it just past ±1,
	// where asin returns NaN.
	euler.Y = static_cast<f32>(asin(sinY));
	euler.Z = static_cast<f32>(atan2(2.0 * (static_cast<f64>(X) * Y + static_cast<f64>(Z) * W), 1.0 - 2.0 * (yy + zz)));
}

quaternion& quaternion::fromAngleAxis(f32 angle, const vector3df& axis)
{
	const f32 halfAngle = 0.5f * angle;
	const f32 s = sinf(halfAngle);
	// Nothing normalises the axis here, so an axis not of length 1 gives a quaternion not of
	// length 1.
	W = cosf(halfAngle);
	X = s * axis.X;
	Y = s * axis.Y;
	Z = s * axis.Z;
	return *this;
}

quaternion& quaternion::slerp(quaternion q1, quaternion q2, f32 t)
{
	f32 angle = q1.dotProduct(q2);
	// q and −q are the same rotation; negating q1 when the dot product is negative takes the
	// shorter arc, so a dot of −0.5 becomes 0.5.
	if (angle < 0.0f)
	{
		q1 *= -1.0f;
		angle *= -1.0f;
	}

	// Closer to parallel than this, sinTheta nears zero and the divisions would lose precision.
	if (1.0f - angle >= QUATERNION_SLERP_THRESHOLD)
	{
		const f32 theta = acosf(angle);
		const f32 sinTheta = sinf(theta);
		const f32 scale = sinf(theta * (1.0f - t)) / sinTheta;
		const f32 invscale = sinf(theta * t) / sinTheta;
		return (*this = q1 * scale + q2 * invscale);
	}

	*this = q1 * (1.0f - t) + q2 * t;
	return normalize();
}

} // namespace core
} // namespace zad
