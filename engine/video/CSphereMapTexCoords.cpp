/*
 * Computes sphere-map texture coordinates on the CPU for a range of vertices read from strided
 * arrays. The full version reflects the eye-to-vertex direction about the eye-space normal. The
 * simple version maps the eye-space normal directly. Both pass centred offsets through orient,
 * which rotates them about (0.5, 0.5) for the screen orientation before writing.
 */
#include "CSphereMapTexCoords.h"

#include <cmath>

namespace zad
{
namespace video
{

namespace
{
// The stride is in bytes and is widened to 64 bits, so i × stride cannot wrap in 32 bits.
template <class T>
const T& at(const T* base, u32 stride, u32 i)
{
	return *reinterpret_cast<const T*>(reinterpret_cast<const u8*>(base) + static_cast<u64>(i) * stride);
}

core::vector2df& outAt(core::vector2df* base, u32 stride, u32 i)
{
	return *reinterpret_cast<core::vector2df*>(reinterpret_cast<u8*>(base) + static_cast<u64>(i) * stride);
}

// Uses only the upper 3 × 3 of the matrix, so directions are rotated and scaled but not
// translated; positions add m[12..14] afterwards.
core::vector3df turn(const core::matrix4& m, const core::vector3df& v)
{
	return core::vector3df(v.X * m[0] + v.Y * m[4] + v.Z * m[8], v.X * m[1] + v.Y * m[5] + v.Z * m[9],
						   v.X * m[2] + v.Y * m[6] + v.Z * m[10]);
}

// (x, y) are the offsets from the centre 0.5 before the orientation is applied.
void orient(f32 x, f32 y, E_ORTHO_ORIENTATION orientation, core::vector2df& out)
{
	switch (orientation)
	{
	case EOO_90:
		// Example: offsets (0.25, 0) become (0.5, 0.25).
		out.set(0.5f + y, 0.5f - x);
		break;
	case EOO_180:
		out.set(0.5f + x, 0.5f - y);
		break;
	case EOO_270:
		out.set(0.5f + y, 0.5f + x);
		break;
	default:
		out.set(0.5f + x, 0.5f + y);
		break;
	}
}
} // namespace

void computeSphereMapTexCoords(const core::matrix4& m, const core::matrix4* normalMatrix, u32 first, u32 end,
							   const core::vector3df* positions, u32 positionStride, const core::vector3df* normals,
							   u32 normalStride, core::vector2df* out, u32 outStride, E_ORTHO_ORIENTATION orientation)
{
	for (u32 i = first; i < end; ++i)
	{
		const core::vector3df& p = at(positions, positionStride, i);
		// Eye-space position made into the unit direction from the eye; a vertex exactly at the
		// eye stays zero and skips the division.
		core::vector3df e = turn(m, p) + core::vector3df(m[12], m[13], m[14]);
		const f32 ee = e.X * e.X + e.Y * e.Y + e.Z * e.Z;
		if (ee != 0.0f)
			e /= std::sqrt(ee);
		core::vector3df n;
		if (normalMatrix)
		{
			n = turn(*normalMatrix, at(normals, normalStride, i));
			const f32 nn = n.X * n.X + n.Y * n.Y + n.Z * n.Z;
			if (nn != 0.0f)
				n /= std::sqrt(nn);
		}
		else
			n = turn(m, at(normals, normalStride, i));
		const f32 ne = n.X * e.X + n.Y * e.Y + n.Z * e.Z;
		// Reflection of the eye direction about the normal: r = e − 2(n·e)n.
		const core::vector3df r = e - n * (2.0f * ne);
		// Example: r = (0, 0, 1) gives k = 0.25 and offsets (0, 0), the map centre; r = (1, 0, 0)
		// gives k = 0.5/√2 ≈ 0.354, so u ≈ 0.854 unrotated.
		const f32 k = 0.5f / std::sqrt(r.X * r.X + r.Y * r.Y + (r.Z + 1.0f) * (r.Z + 1.0f));
		orient(k * r.X, k * r.Y, orientation, outAt(out, outStride, i));
	}
}

void computeSimpleSphereMapTexCoords(const core::matrix4& m, u32 first, u32 end, const core::vector3df* normals,
									 u32 normalStride, core::vector2df* out, u32 outStride, bool normalize,
									 E_ORTHO_ORIENTATION orientation)
{
	for (u32 i = first; i < end; ++i)
	{
		const core::vector3df& n = at(normals, normalStride, i);
		// Only eye-space X and Y are written out; Z is computed only to get the length when
		// normalising.
		f32 x = n.X * m[0] + n.Y * m[4] + n.Z * m[8];
		f32 y = n.X * m[1] + n.Y * m[5] + n.Z * m[9];
		if (normalize)
		{
			const f32 z = n.X * m[2] + n.Y * m[6] + n.Z * m[10];
			const f32 length2 = x * x + y * y + z * z;
			if (length2 != 0.0f)
			{
				const f32 length = std::sqrt(length2);
				x /= length;
				y /= length;
			}
		}
		// A unit normal's X and Y go from −1..1 to 0..1; e.g. n = (1, 0, 0) with identity rotation
		// gives (1, 0.5).
		orient(0.5f * x, 0.5f * y, orientation, outAt(out, outStride, i));
	}
}

} // namespace video
} // namespace zad
