#include "CDummyTransformationSceneNode.h"

#include <cmath>

namespace zad
{
namespace scene
{

CDummyTransformationSceneNode::CDummyTransformationSceneNode(s32 id)
	: IDummyTransformationSceneNode(id, core::vector3df(0, 0, 0), core::quaternion(), core::vector3df(1, 1, 1)),
	  Box(-1, -1, -1, 1, 1, 1)
{
	setAutomaticCulling(0);
}

ISceneNode* CDummyTransformationSceneNode::clone()
{
	CDummyTransformationSceneNode* copy = new CDummyTransformationSceneNode(ID);
	copy->cloneMembers(this);
	copy->RelativeTransformationMatrix = RelativeTransformationMatrix;
	copy->Box = Box;
	return copy;
}

void CDummyTransformationSceneNode::setRelativeTransformationMatrix(const core::matrix4& matrix)
{
	RelativeTransformationMatrix = matrix;
	const f32* m = matrix.pointer();
	setPosition(core::vector3df(m[12], m[13], m[14]));

	const f32 sx = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
	const f32 sy = std::sqrt(m[4] * m[4] + m[5] * m[5] + m[6] * m[6]);
	const f32 sz = std::sqrt(m[8] * m[8] + m[9] * m[9] + m[10] * m[10]);

	// The rotation comes from the basis with the scale divided out: a scaled basis puts the
	// trace and the branch choice off, and the quaternion with it. A zero axis stays as it is.
	f32 r[16];
	for (u32 i = 0; i < 16; ++i)
		r[i] = m[i];
	const f32 scales[3] = {sx, sy, sz};
	for (u32 axis = 0; axis < 3; ++axis)
		if (scales[axis] != 0.0f)
			for (u32 k = 0; k < 3; ++k)
				r[axis * 4 + k] /= scales[axis];

	f32 x, y, z, w;
	const f32 t = r[0] + r[5] + r[10];
	if (t > 0.0f)
	{
		const f32 s = std::sqrt(t + 1.0f);
		x = (r[9] - r[6]) * 0.5f / s;
		y = (r[2] - r[8]) * 0.5f / s;
		z = (r[4] - r[1]) * 0.5f / s;
		w = 0.5f * s;
	}
	else if (r[0] > r[5] && r[0] > r[10])
	{
		const f32 s = std::sqrt(r[0] + 1.0f - r[5] - r[10]);
		x = 0.5f * s;
		y = (r[1] + r[4]) * 0.5f / s;
		z = (r[8] + r[2]) * 0.5f / s;
		w = (r[9] - r[6]) * 0.5f / s;
	}
	else if (r[5] > r[10])
	{
		const f32 s = std::sqrt(r[5] + 1.0f - r[0] - r[10]);
		x = (r[1] + r[4]) * 0.5f / s;
		y = 0.5f * s;
		z = (r[6] + r[9]) * 0.5f / s;
		w = (r[2] - r[8]) * 0.5f / s;
	}
	else
	{
		const f32 s = std::sqrt(r[10] + 1.0f - r[0] - r[5]);
		x = (r[2] + r[8]) * 0.5f / s;
		y = (r[6] + r[9]) * 0.5f / s;
		z = 0.5f * s;
		w = (r[4] - r[1]) * 0.5f / s;
	}
	const f32 lengthSq = x * x + y * y + z * z + w * w;
	if (lengthSq != 1.0f)
	{
		// A degenerate matrix (all zero, or not a number) leaves no rotation to keep.
		if (!(lengthSq > 0.0f) || !std::isfinite(lengthSq))
		{
			x = y = z = 0.0f;
			w = 1.0f;
		}
		else
		{
			const f32 inv = 1.0f / std::sqrt(lengthSq);
			x *= inv;
			y *= inv;
			z *= inv;
			w *= inv;
		}
	}
	setRotation(core::quaternion(x, y, z, w));
	setScale(core::vector3df(sx, sy, sz));
}

} // namespace scene
} // namespace zad
