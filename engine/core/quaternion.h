#pragma once
// Rotation quaternion of scene nodes and animation keys; W is the scalar part and
// (0, 0, 0, 1) is no rotation.
#include "matrix4.h"
#include "vector3d.h"

namespace zad
{
namespace core
{
class quaternion
{
public:
	quaternion() : X(0.0f), Y(0.0f), Z(0.0f), W(1.0f) {}
	quaternion(f32 x, f32 y, f32 z, f32 w) : X(x), Y(y), Z(z), W(w) {}

	//! From Euler angles in radians (see set).
	quaternion(f32 x, f32 y, f32 z) { set(x, y, z); }
	explicit quaternion(const vector3df& euler) { set(euler.X, euler.Y, euler.Z); }

	//! From the rotation block of a matrix, normalised.
	explicit quaternion(const matrix4& mat) { *this = mat; }

	//! Each component equal within the float tolerance.
	bool operator==(const quaternion& other) const
	{
		return equals(X, other.X) && equals(Y, other.Y) && equals(Z, other.Z) && equals(W, other.W);
	}
	bool operator!=(const quaternion& other) const { return !(*this == other); }

	quaternion& operator=(const matrix4& m);

	quaternion operator+(const quaternion& b) const { return quaternion(X + b.X, Y + b.Y, Z + b.Z, W + b.W); }
	quaternion operator*(f32 s) const { return quaternion(s * X, s * Y, s * Z, s * W); }
	quaternion& operator*=(f32 s)
	{
		X *= s;
		Y *= s;
		Z *= s;
		W *= s;
		return *this;
	}

	//! The Hamilton product this ⊗ other: W = W·oW − v·ov, v = W·ov + oW·v + v × ov.
	quaternion operator*(const quaternion& other) const
	{
		return quaternion(W * other.X + X * other.W + Y * other.Z - Z * other.Y,
		                  W * other.Y + Y * other.W + Z * other.X - X * other.Z,
		                  W * other.Z + Z * other.W + X * other.Y - Y * other.X,
		                  W * other.W - X * other.X - Y * other.Y - Z * other.Z);
	}
	quaternion& operator*=(const quaternion& other) { return (*this = *this * other); }

	f32 dotProduct(const quaternion& q2) const { return X * q2.X + Y * q2.Y + Z * q2.Z + W * q2.W; }

	quaternion& set(f32 x, f32 y, f32 z, f32 w)
	{
		X = x;
		Y = y;
		Z = z;
		W = w;
		return *this;
	}

	//! From Euler angles in radians about X, Y and Z (applied in that order), from the half
	//! angles' sines and cosines in double precision; then normalised.
	quaternion& set(f32 x, f32 y, f32 z);
	quaternion& set(const vector3df& euler) { return set(euler.X, euler.Y, euler.Z); }

	//! Scales to length 1. Unchanged when the squared length is exactly 1, and also when it is
	//! 0: a zero quaternion has no direction to keep and must not turn into NaN.
	quaternion& normalize();

	//! The rotation matrix (not normalised first); translation 0, flag cleared.
	void getMatrix(matrix4& dest) const;
	matrix4 getMatrix() const
	{
		matrix4 m(matrix4::EM4CONST_NOTHING);
		getMatrix(m);
		return m;
	}

	//! Euler angles in radians that set() turns back into this rotation (unit quaternion).
	void toEuler(vector3df& euler) const;

	//! Rotation by angle (radians) about a unit axis.
	quaternion& fromAngleAxis(f32 angle, const vector3df& axis);

	//! The conjugate: the inverse rotation of a unit quaternion.
	quaternion& makeInverse()
	{
		X = -X;
		Y = -Y;
		Z = -Z;
		return *this;
	}

	quaternion& makeIdentity() { return set(0.0f, 0.0f, 0.0f, 1.0f); }

	//! Interpolates from q1 (t = 0) to q2 (t = 1) along the shorter arc; within
	//! QUATERNION_SLERP_THRESHOLD of parallel it blends linearly and normalises.
	quaternion& slerp(quaternion q1, quaternion q2, f32 t);

	f32 X;
	f32 Y;
	f32 Z;
	f32 W;
};

} // namespace core
} // namespace zad
