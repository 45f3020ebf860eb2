#pragma once
// The light record shared by the driver and the light scene node (which fills its defaults).
#include "SColor.h"
#include "matrix4.h"
#include "vector3d.h"

namespace zad
{
namespace video
{

enum E_LIGHT_TYPE
{
	ELT_POINT = 0,
	ELT_SPOT = 1,
	ELT_DIRECTIONAL = 2
};

struct SLight
{
	//! Zeroed; the light scene node sets the real defaults.
	SLight()
		: Radius(0.0f), OuterCone(0.0f), InnerCone(0.0f), Falloff(0.0f), Type(ELT_POINT), CastShadows(false)
	{
	}

	SColorf AmbientColor;
	SColorf DiffuseColor;
	SColorf SpecularColor;
	//! Constant, linear and quadratic attenuation.
	core::vector3df Attenuation;
	//! Range of the light; the scene node sizes its bounding box by it.
	f32 Radius;
	//! Spot cut-off angle in degrees.
	f32 OuterCone;
	//! Inner cone angle in degrees; not sent to GL.
	f32 InnerCone;
	//! Spot exponent.
	f32 Falloff;
	//! The light node's absolute transformation.
	core::matrix4 Transformation;
	core::vector3df Position;
	//! For spot and directional lights.
	core::vector3df Direction;
	u32 Type;
	//! Not used by the driver.
	bool CastShadows;
};

} // namespace video
} // namespace zad
