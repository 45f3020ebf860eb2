#pragma once
// Material types: the index of the material renderer that draws a material.
#include "zadTypes.h"

namespace zad
{
namespace video
{

enum E_MATERIAL_TYPE
{
	EMT_SOLID = 0,
	EMT_SOLID_2_LAYER,
	EMT_SOLID_2_LAYER_DECAL,
	EMT_LIGHTMAP,
	EMT_LIGHTMAP_ADD,
	EMT_LIGHTMAP_M2,
	EMT_LIGHTMAP_M4,
	EMT_LIGHTMAP_LIGHTING,
	EMT_LIGHTMAP_LIGHTING_M2,
	EMT_LIGHTMAP_LIGHTING_M4,
	EMT_DETAIL_MAP,
	EMT_SPHERE_MAP,
	EMT_REFLECTION_2_LAYER,
	EMT_TRANSPARENT_ADD_COLOR,
	EMT_TRANSPARENT_ALPHA_CHANNEL,
	EMT_TRANSPARENT_ALPHA_CHANNEL_REF,
	EMT_TRANSPARENT_VERTEX_ALPHA,
	EMT_TRANSPARENT_REFLECTION_2_LAYER,
	EMT_NORMAL_MAP_SOLID,
	EMT_NORMAL_MAP_TRANSPARENT_ADD_COLOR,
	EMT_NORMAL_MAP_TRANSPARENT_VERTEX_ALPHA,
	EMT_PARALLAX_MAP_SOLID,
	EMT_PARALLAX_MAP_TRANSPARENT_ADD_COLOR,
	EMT_PARALLAX_MAP_TRANSPARENT_VERTEX_ALPHA,
	EMT_ONETEXTURE_BLEND,
	EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA,
	EMT_2D_ALPHA,
	//! Number of built-in types; renderers added later get the following indices.
	EMT_BUILT_IN_COUNT
};

//! Names of the built-in types in enumeration order, followed by a null entry: the default
//! names of a driver's first renderers and the enumeration names of the "Type" attribute.
extern const c8* const sBuiltInMaterialTypeNames[EMT_BUILT_IN_COUNT + 1];

} // namespace video
} // namespace zad
