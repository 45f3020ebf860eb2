#pragma once
// A camera's view volume: six planes whose normals point out of the volume, a world box
// around it, and the matrices of the frame.
#include "aabbox3d.h"
#include "matrix4.h"
#include "plane3d.h"

namespace zad
{
namespace scene
{

struct SViewVolume
{
	enum E_PLANES
	{
		VF_FAR_PLANE = 0,
		VF_NEAR_PLANE,
		VF_LEFT_PLANE,
		VF_RIGHT_PLANE,
		VF_BOTTOM_PLANE,
		VF_TOP_PLANE,
		VF_PLANE_COUNT
	};

	core::vector3df cameraPosition;
	core::plane3df planes[VF_PLANE_COUNT];
	core::aabbox3df boundingBox;
	//! 0 view, 2 projection, 3 view-projection, 4 inverse view; 1 and 5 unused.
	core::matrix4 Matrices[6];
};

} // namespace scene
} // namespace zad
