#pragma once
// Sphere-map texture coordinates computed on the CPU (GL ES 1.x has no texture-coordinate
// generation), turned to follow the 3D screen orientation.
#include "IVideoDriver.h"

namespace zad
{
namespace video
{

//! Reflects the eye direction about the normal for vertices first to end - 1. The pointers
//! address vertex 0 of their arrays; strides are in bytes. Without a normal matrix the
//! normals are turned by modelView and not normalised.
void computeSphereMapTexCoords(const core::matrix4& modelView, const core::matrix4* normalMatrix, u32 first, u32 end,
							   const core::vector3df* positions, u32 positionStride, const core::vector3df* normals,
							   u32 normalStride, core::vector2df* out, u32 outStride, E_ORTHO_ORIENTATION orientation);

//! Maps the eye-space normal alone, optionally normalised.
void computeSimpleSphereMapTexCoords(const core::matrix4& modelView, u32 first, u32 end,
									 const core::vector3df* normals, u32 normalStride, core::vector2df* out,
									 u32 outStride, bool normalize, E_ORTHO_ORIENTATION orientation);

} // namespace video
} // namespace zad
