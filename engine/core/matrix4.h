#pragma once
// 4x4 transformation matrix. Element M[r + 4c] is row r, column c; the translation is
// M[12], M[13], M[14]; a point p maps to p'r = sum over c < 3 of M[r + 4c]·p_c + M[12 + r].
//
// The definitely-identity flag promises that the matrix is the identity. It is set only by
// making an identity and copied with the matrix; every write of elements clears it. Shortcuts
// test the flag alone: the elements are never examined to discover an identity.
#include "aabbox3d.h"
#include "plane3d.h"
#include "vector3d.h"

#include <cstring>

namespace zad
{
namespace core
{
template <class T>
class CMatrix4
{
public:
	//! Modes 0 and 1 leave the elements zero for a matrix about to be overwritten or copied
	//! into; any other mode makes the identity with the flag set.
	enum eConstructor
	{
		EM4CONST_NOTHING = 0,
		EM4CONST_COPY,
		EM4CONST_IDENTITY
	};

	constexpr CMatrix4(eConstructor constructor = EM4CONST_IDENTITY) : M{}, definitelyIdentityMatrix(false)
	{
		if (constructor != EM4CONST_NOTHING && constructor != EM4CONST_COPY)
		{
			M[0] = M[5] = M[10] = M[15] = T(1);
			definitelyIdentityMatrix = true;
		}
	}

	//! Element access by row and column; the writable form clears the flag (read through a
	//! const matrix to keep it).
	T& operator()(const s32 row, const s32 col)
	{
		definitelyIdentityMatrix = false;
		return M[row + 4 * col];
	}
	const T& operator()(const s32 row, const s32 col) const { return M[row + 4 * col]; }

	//! Element access in storage order; the writable form clears the flag.
	T& operator[](u32 index)
	{
		definitelyIdentityMatrix = false;
		return M[index];
	}
	const T& operator[](u32 index) const { return M[index]; }

	//! The sixteen elements in storage order.
	const T* pointer() const { return M; }
	T* pointer()
	{
		definitelyIdentityMatrix = false;
		return M;
	}

	//! Copies sixteen elements; the flag is cleared.
	CMatrix4<T>& setM(const T* data)
	{
		memcpy(M, data, sizeof(M));
		definitelyIdentityMatrix = false;
		return *this;
	}

	bool getDefinitelyIdentityMatrix() const { return definitelyIdentityMatrix; }

	//! Equal when both carry the flag, else element by element.
	bool operator==(const CMatrix4<T>& other) const
	{
		if (definitelyIdentityMatrix && other.definitelyIdentityMatrix)
			return true;
		for (s32 i = 0; i < 16; ++i)
			if (M[i] != other.M[i])
				return false;
		return true;
	}
	bool operator!=(const CMatrix4<T>& other) const { return !(*this == other); }

	CMatrix4<T>& makeIdentity()
	{
		memset(M, 0, sizeof(M));
		M[0] = M[5] = M[10] = M[15] = T(1);
		definitelyIdentityMatrix = true;
		return *this;
	}

	//! this × other: other is applied to a point first.
	CMatrix4<T> operator*(const CMatrix4<T>& other) const
	{
		if (definitelyIdentityMatrix)
			return other;
		if (other.definitelyIdentityMatrix)
			return *this;
		CMatrix4<T> r(EM4CONST_NOTHING);
		multiply(M, other.M, r.M);
		return r;
	}

	CMatrix4<T>& operator*=(const CMatrix4<T>& other)
	{
		if (other.definitelyIdentityMatrix)
			return *this;
		if (definitelyIdentityMatrix)
			return (*this = other);
		// other may be this matrix itself: compute aside, then copy.
		T r[16];
		multiply(M, other.M, r);
		memcpy(M, r, sizeof(M));
		definitelyIdentityMatrix = false;
		return *this;
	}

	//! out = this × other for affine matrices: only the first three rows are read, the last
	//! row of out becomes (0, 0, 0, 1).
	void mult34(const CMatrix4<T>& other, CMatrix4<T>& out) const
	{
		if (definitelyIdentityMatrix)
		{
			out = other;
			return;
		}
		if (other.definitelyIdentityMatrix)
		{
			out = *this;
			return;
		}
		const T* a = M;
		const T* b = other.M;
		T r[16];
		for (s32 c = 0; c < 4; ++c)
			for (s32 row = 0; row < 3; ++row)
				r[row + 4 * c] = a[row] * b[4 * c] + a[row + 4] * b[4 * c + 1] + a[row + 8] * b[4 * c + 2];
		r[12] += a[12];
		r[13] += a[13];
		r[14] += a[14];
		r[3] = r[7] = r[11] = T(0);
		r[15] = T(1);
		memcpy(out.M, r, sizeof(r));
		out.definitelyIdentityMatrix = false;
	}

	//! Writes the inverse into out and returns true; returns false, out untouched, when the
	//! absolute determinant is at most the float tolerance.
	bool getInverse(CMatrix4<T>& out) const
	{
		if (definitelyIdentityMatrix)
		{
			out = *this;
			return true;
		}
		const T* m = M;
		// Laplace expansion over rows 0 and 1: s are the 2x2 minors of rows 0 and 1, c the
		// complementary minors of rows 2 and 3 (a(r, c) is M[r + 4c]).
		const T s0 = m[0] * m[5] - m[1] * m[4];
		const T s1 = m[0] * m[9] - m[1] * m[8];
		const T s2 = m[0] * m[13] - m[1] * m[12];
		const T s3 = m[4] * m[9] - m[5] * m[8];
		const T s4 = m[4] * m[13] - m[5] * m[12];
		const T s5 = m[8] * m[13] - m[9] * m[12];
		const T c5 = m[10] * m[15] - m[11] * m[14];
		const T c4 = m[6] * m[15] - m[7] * m[14];
		const T c3 = m[6] * m[11] - m[7] * m[10];
		const T c2 = m[2] * m[15] - m[3] * m[14];
		const T c1 = m[2] * m[11] - m[3] * m[10];
		const T c0 = m[2] * m[7] - m[3] * m[6];
		const T det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
		if (iszero(det))
			return false;
		const T inv = T(1) / det;
		T r[16];
		r[0] = (m[5] * c5 - m[9] * c4 + m[13] * c3) * inv;
		r[4] = (-m[4] * c5 + m[8] * c4 - m[12] * c3) * inv;
		r[8] = (m[7] * s5 - m[11] * s4 + m[15] * s3) * inv;
		r[12] = (-m[6] * s5 + m[10] * s4 - m[14] * s3) * inv;
		r[1] = (-m[1] * c5 + m[9] * c2 - m[13] * c1) * inv;
		r[5] = (m[0] * c5 - m[8] * c2 + m[12] * c1) * inv;
		r[9] = (-m[3] * s5 + m[11] * s2 - m[15] * s1) * inv;
		r[13] = (m[2] * s5 - m[10] * s2 + m[14] * s1) * inv;
		r[2] = (m[1] * c4 - m[5] * c2 + m[13] * c0) * inv;
		r[6] = (-m[0] * c4 + m[4] * c2 - m[12] * c0) * inv;
		r[10] = (m[3] * s4 - m[7] * s2 + m[15] * s0) * inv;
		r[14] = (-m[2] * s4 + m[6] * s2 - m[14] * s0) * inv;
		r[3] = (-m[1] * c3 + m[5] * c1 - m[9] * c0) * inv;
		r[7] = (m[0] * c3 - m[4] * c1 + m[8] * c0) * inv;
		r[11] = (-m[3] * s3 + m[7] * s1 - m[11] * s0) * inv;
		r[15] = (m[2] * s3 - m[6] * s1 + m[10] * s0) * inv;
		memcpy(out.M, r, sizeof(r));
		out.definitelyIdentityMatrix = false;
		return true;
	}

	//! Replaces this matrix by its inverse; false (unchanged) when it is singular.
	bool makeInverse()
	{
		CMatrix4<T> temp(EM4CONST_NOTHING);
		if (!getInverse(temp))
			return false;
		*this = temp;
		return true;
	}

	CMatrix4<T>& setTranslation(const vector3d<T>& translation)
	{
		M[12] = translation.X;
		M[13] = translation.Y;
		M[14] = translation.Z;
		definitelyIdentityMatrix = false;
		return *this;
	}

	vector3d<T> getTranslation() const { return vector3d<T>(M[12], M[13], M[14]); }

	//! Rotation block from angles in radians about X, Y and Z (applied in that order); the
	//! fourth row and the translation stay as they are.
	CMatrix4<T>& setRotationRadians(const vector3d<T>& rotation)
	{
		const f64 cr = cos(rotation.X);
		const f64 sr = sin(rotation.X);
		const f64 cp = cos(rotation.Y);
		const f64 sp = sin(rotation.Y);
		const f64 cy = cos(rotation.Z);
		const f64 sy = sin(rotation.Z);

		M[0] = static_cast<T>(cp * cy);
		M[1] = static_cast<T>(cp * sy);
		M[2] = static_cast<T>(-sp);

		const f64 srsp = sr * sp;
		const f64 crsp = cr * sp;

		M[4] = static_cast<T>(srsp * cy - cr * sy);
		M[5] = static_cast<T>(srsp * sy + cr * cy);
		M[6] = static_cast<T>(sr * cp);

		M[8] = static_cast<T>(crsp * cy + sr * sy);
		M[9] = static_cast<T>(crsp * sy - sr * cy);
		M[10] = static_cast<T>(cr * cp);
		definitelyIdentityMatrix = false;
		return *this;
	}

	//! As setRotationRadians, each angle first multiplied by the float DEGTORAD.
	CMatrix4<T>& setRotationDegrees(const vector3d<T>& rotation)
	{
		return setRotationRadians(vector3d<T>(static_cast<T>(rotation.X * DEGTORAD), static_cast<T>(rotation.Y * DEGTORAD),
		                                      static_cast<T>(rotation.Z * DEGTORAD)));
	}

	//! Sets the diagonal of the rotation block; the rest stays.
	CMatrix4<T>& setScale(const vector3d<T>& scale)
	{
		M[0] = scale.X;
		M[5] = scale.Y;
		M[10] = scale.Z;
		definitelyIdentityMatrix = false;
		return *this;
	}

	//! Lengths of the three axis images (columns of the rotation block).
	vector3d<T> getScale() const
	{
		return vector3d<T>(static_cast<T>(sqrt(static_cast<f64>(M[0] * M[0] + M[1] * M[1] + M[2] * M[2]))),
		                   static_cast<T>(sqrt(static_cast<f64>(M[4] * M[4] + M[5] * M[5] + M[6] * M[6]))),
		                   static_cast<T>(sqrt(static_cast<f64>(M[8] * M[8] + M[9] * M[9] + M[10] * M[10]))));
	}

	//! Scales the rotation block column by column (this × scale matrix).
	CMatrix4<T>& postScale(const vector3d<T>& scale)
	{
		if (definitelyIdentityMatrix)
		{
			M[0] = scale.X;
			M[5] = scale.Y;
			M[10] = scale.Z;
		}
		else
		{
			M[0] *= scale.X;
			M[1] *= scale.X;
			M[2] *= scale.X;
			M[4] *= scale.Y;
			M[5] *= scale.Y;
			M[6] *= scale.Y;
			M[8] *= scale.Z;
			M[9] *= scale.Z;
			M[10] *= scale.Z;
		}
		definitelyIdentityMatrix = false;
		return *this;
	}

	//! Point transform (rotation, scale and translation).
	void transformVect(vector3d<T>& vect) const
	{
		const vector3d<T> in(vect);
		transformVect(vect, in);
	}

	void transformVect(vector3d<T>& out, const vector3d<T>& in) const
	{
		const T x = in.X * M[0] + in.Y * M[4] + in.Z * M[8] + M[12];
		const T y = in.X * M[1] + in.Y * M[5] + in.Z * M[9] + M[13];
		const T z = in.X * M[2] + in.Y * M[6] + in.Z * M[10] + M[14];
		out.set(x, y, z);
	}

	//! Homogeneous transform: out receives x, y, z, w (w from the fourth row).
	void transformVect(T* out, const vector3d<T>& in) const
	{
		out[0] = in.X * M[0] + in.Y * M[4] + in.Z * M[8] + M[12];
		out[1] = in.X * M[1] + in.Y * M[5] + in.Z * M[9] + M[13];
		out[2] = in.X * M[2] + in.Y * M[6] + in.Z * M[10] + M[14];
		out[3] = in.X * M[3] + in.Y * M[7] + in.Z * M[11] + M[15];
	}

	//! Direction transform: the same sums without the translation.
	void rotateVect(vector3d<T>& vect) const
	{
		const vector3d<T> in(vect);
		rotateVect(vect, in);
	}

	void rotateVect(vector3d<T>& out, const vector3d<T>& in) const
	{
		const T x = in.X * M[0] + in.Y * M[4] + in.Z * M[8];
		const T y = in.X * M[1] + in.Y * M[5] + in.Z * M[9];
		const T z = in.X * M[2] + in.Y * M[6] + in.Z * M[10];
		out.set(x, y, z);
	}

	//! Transposed rotation block: the inverse rotation when the block is orthonormal.
	void inverseRotateVect(vector3d<T>& vect) const
	{
		const vector3d<T> in(vect);
		vect.X = in.X * M[0] + in.Y * M[1] + in.Z * M[2];
		vect.Y = in.X * M[4] + in.Y * M[5] + in.Z * M[6];
		vect.Z = in.X * M[8] + in.Y * M[9] + in.Z * M[10];
	}

	void translateVect(vector3d<T>& vect) const
	{
		vect.X += M[12];
		vect.Y += M[13];
		vect.Z += M[14];
	}

	//! Transforms a member point (Normal × −D) and the normal, takes the normal relative to
	//! the transformed origin and recomputes D from the transformed point.
	void transformPlane(plane3d<T>& plane) const
	{
		vector3d<T> member;
		transformVect(member, plane.getMemberPoint());
		vector3d<T> origin(0, 0, 0);
		vector3d<T> normal(plane.Normal);
		transformVect(normal);
		transformVect(origin);
		normal -= origin;
		plane.setPlane(member, normal);
	}

	void transformPlane(const plane3d<T>& in, plane3d<T>& out) const
	{
		out = in;
		transformPlane(out);
	}

	//! Box around the eight transformed corners.
	void transformBoxEx(aabbox3d<T>& box) const
	{
		vector3d<T> edges[8];
		box.getEdges(edges);
		transformVect(edges[0]);
		box.reset(edges[0]);
		for (s32 i = 1; i < 8; ++i)
		{
			transformVect(edges[i]);
			box.addInternalPoint(edges[i]);
		}
	}

private:
	//! r[i + 4j] = sum over k of a[i + 4k]·b[k + 4j]; r must not alias a or b.
	static void multiply(const T* a, const T* b, T* r)
	{
		for (s32 j = 0; j < 4; ++j)
			for (s32 i = 0; i < 4; ++i)
				r[i + 4 * j] = a[i] * b[4 * j] + a[i + 4] * b[4 * j + 1] + a[i + 8] * b[4 * j + 2] + a[i + 12] * b[4 * j + 3];
	}

	T M[16];
	bool definitelyIdentityMatrix;
};

typedef CMatrix4<f32> matrix4;

//! The shared identity, flag set; usable during static initialisation of other files.
extern const matrix4 IdentityMatrix;

} // namespace core
} // namespace zad
