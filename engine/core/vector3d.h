#pragma once
// Three-component vector: positions, directions, scales and Euler angles.
#include "zadMath.h"

#include <type_traits>

namespace zad
{
namespace core
{
template <class T>
class vector3d
{
public:
	vector3d() : X(0), Y(0), Z(0) {}
	vector3d(T nx, T ny, T nz) : X(nx), Y(ny), Z(nz) {}
	explicit vector3d(T n) : X(n), Y(n), Z(n) {}

	vector3d<T> operator-() const { return vector3d<T>(-X, -Y, -Z); }

	vector3d<T> operator+(const vector3d<T>& other) const { return vector3d<T>(X + other.X, Y + other.Y, Z + other.Z); }
	vector3d<T>& operator+=(const vector3d<T>& other)
	{
		X += other.X;
		Y += other.Y;
		Z += other.Z;
		return *this;
	}
	vector3d<T> operator+(const T val) const { return vector3d<T>(X + val, Y + val, Z + val); }
	vector3d<T>& operator+=(const T val)
	{
		X += val;
		Y += val;
		Z += val;
		return *this;
	}

	vector3d<T> operator-(const vector3d<T>& other) const { return vector3d<T>(X - other.X, Y - other.Y, Z - other.Z); }
	vector3d<T>& operator-=(const vector3d<T>& other)
	{
		X -= other.X;
		Y -= other.Y;
		Z -= other.Z;
		return *this;
	}
	vector3d<T> operator-(const T val) const { return vector3d<T>(X - val, Y - val, Z - val); }
	vector3d<T>& operator-=(const T val)
	{
		X -= val;
		Y -= val;
		Z -= val;
		return *this;
	}

	vector3d<T> operator*(const vector3d<T>& other) const { return vector3d<T>(X * other.X, Y * other.Y, Z * other.Z); }
	vector3d<T>& operator*=(const vector3d<T>& other)
	{
		X *= other.X;
		Y *= other.Y;
		Z *= other.Z;
		return *this;
	}
	vector3d<T> operator*(const T v) const { return vector3d<T>(X * v, Y * v, Z * v); }
	vector3d<T>& operator*=(const T v)
	{
		X *= v;
		Y *= v;
		Z *= v;
		return *this;
	}

	vector3d<T> operator/(const vector3d<T>& other) const { return vector3d<T>(X / other.X, Y / other.Y, Z / other.Z); }
	vector3d<T>& operator/=(const vector3d<T>& other)
	{
		X /= other.X;
		Y /= other.Y;
		Z /= other.Z;
		return *this;
	}
	vector3d<T> operator/(const T v) const { return vector3d<T>(X / v, Y / v, Z / v); }
	vector3d<T>& operator/=(const T v)
	{
		X /= v;
		Y /= v;
		Z /= v;
		return *this;
	}

	//! Each coordinate equal within the float tolerance (exact for integers).
	bool operator==(const vector3d<T>& other) const { return equals(other); }
	bool operator!=(const vector3d<T>& other) const { return !equals(other); }

	//! True only when every coordinate is strictly less (not an ordering of all vectors).
	bool operator<(const vector3d<T>& other) const { return X < other.X && Y < other.Y && Z < other.Z; }

	bool equals(const vector3d<T>& other, const T tolerance = roundingError<T>()) const
	{
		return core::equals(X, other.X, tolerance) && core::equals(Y, other.Y, tolerance) &&
		       core::equals(Z, other.Z, tolerance);
	}

	vector3d<T>& set(const T nx, const T ny, const T nz)
	{
		X = nx;
		Y = ny;
		Z = nz;
		return *this;
	}
	vector3d<T>& set(const vector3d<T>& p) { return set(p.X, p.Y, p.Z); }

	T getLength() const { return static_cast<T>(sqrt(static_cast<f64>(getLengthSQ()))); }
	T getLengthSQ() const { return X * X + Y * Y + Z * Z; }

	T dotProduct(const vector3d<T>& other) const { return X * other.X + Y * other.Y + Z * other.Z; }

	//! this x other = (Y·oZ − Z·oY, Z·oX − X·oZ, X·oY − Y·oX).
	vector3d<T> crossProduct(const vector3d<T>& p) const
	{
		return vector3d<T>(Y * p.Z - Z * p.Y, Z * p.X - X * p.Z, X * p.Y - Y * p.X);
	}

	T getDistanceFrom(const vector3d<T>& other) const { return (*this - other).getLength(); }
	T getDistanceFromSQ(const vector3d<T>& other) const { return (*this - other).getLengthSQ(); }

	//! True when this point lies on the segment's side of both ends (assumes it is on the line).
	bool isBetweenPoints(const vector3d<T>& begin, const vector3d<T>& end) const
	{
		const T f = (end - begin).getLengthSQ();
		return getDistanceFromSQ(begin) <= f && getDistanceFromSQ(end) <= f;
	}

	//! Scales to length 1; a vector of length 0 is left unchanged.
	vector3d<T>& normalize()
	{
		f64 length = static_cast<f64>(getLengthSQ());
		if (length == 0.0)
			return *this;
		length = 1.0 / sqrt(length);
		X = static_cast<T>(X * length);
		Y = static_cast<T>(Y * length);
		Z = static_cast<T>(Z * length);
		return *this;
	}

	vector3d<T>& setLength(const T newlength)
	{
		normalize();
		return (*this *= newlength);
	}

	vector3d<T>& invert()
	{
		X = -X;
		Y = -Y;
		Z = -Z;
		return *this;
	}

	//! Rotation about the Y axis through center, in degrees.
	void rotateXZBy(const f64 degrees, const vector3d<T>& center = vector3d<T>())
	{
		const f64 rad = degrees * DEGTORAD64;
		const f64 cs = cos(rad);
		const f64 sn = sin(rad);
		X -= center.X;
		Z -= center.Z;
		set(static_cast<T>(X * cs - Z * sn), Y, static_cast<T>(X * sn + Z * cs));
		X += center.X;
		Z += center.Z;
	}

	//! Rotation about the Z axis through center, in degrees.
	void rotateXYBy(const f64 degrees, const vector3d<T>& center = vector3d<T>())
	{
		const f64 rad = degrees * DEGTORAD64;
		const f64 cs = cos(rad);
		const f64 sn = sin(rad);
		X -= center.X;
		Y -= center.Y;
		set(static_cast<T>(X * cs - Y * sn), static_cast<T>(X * sn + Y * cs), Z);
		X += center.X;
		Y += center.Y;
	}

	//! Rotation about the X axis through center, in degrees.
	void rotateYZBy(const f64 degrees, const vector3d<T>& center = vector3d<T>())
	{
		const f64 rad = degrees * DEGTORAD64;
		const f64 cs = cos(rad);
		const f64 sn = sin(rad);
		Z -= center.Z;
		Y -= center.Y;
		set(X, static_cast<T>(Y * cs - Z * sn), static_cast<T>(Y * sn + Z * cs));
		Z += center.Z;
		Y += center.Y;
	}

	//! This vector weighted by d, other by 1 − d.
	vector3d<T> getInterpolated(const vector3d<T>& other, const f64 d) const
	{
		const f64 inv = 1.0 - d;
		return vector3d<T>(static_cast<T>(other.X * inv + X * d), static_cast<T>(other.Y * inv + Y * d),
		                   static_cast<T>(other.Z * inv + Z * d));
	}

	T X;
	T Y;
	T Z;
};

template <class S, class T, class = typename std::enable_if<std::is_arithmetic<S>::value>::type>
vector3d<T> operator*(const S scalar, const vector3d<T>& vector)
{
	return vector * static_cast<T>(scalar);
}

typedef vector3d<f32> vector3df;
typedef vector3d<s32> vector3di;

} // namespace core
} // namespace zad
