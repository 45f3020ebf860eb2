#pragma once
// One bit per material flag in SMaterial::Flags.
#include "zadTypes.h"

namespace zad
{
namespace video
{

enum E_MATERIAL_FLAG
{
	EMF_GOURAUD_SHADING = 0x1,
	EMF_LIGHTING = 0x2,
	//! Kept in bit 0 of the sort key; bit value 4 of Flags is the derived diffuse-batchable bit.
	EMF_VERTEX_COLOR_DIFFUSE = 0x4,
	EMF_NORMALIZE_NORMALS = 0x8,
	EMF_FOG_ENABLE = 0x10,
	EMF_WIREFRAME = 0x20,
	EMF_POINT_CLOUD = 0x40,
	EMF_ZBUFFER = 0x80,
	EMF_ZWRITE_ENABLE = 0x100,
	EMF_BACK_FACE_CULLING = 0x200,
	EMF_FRONT_FACE_CULLING = 0x400,
	EMF_2D_VERTEX_ALPHA = 0x800,
	EMF_2D_TEXTURE_ALPHA = 0x1000
};

//! Bit value 4 of SMaterial::Flags: the diffuse colour can be folded into the vertex colours.
const u32 EMF_DIFFUSE_BATCHABLE_BIT = 0x4;

//! Depth-function codes of SMaterial::ZBufferFunc (low three bits); GL takes 0x200 + code.
enum E_COMPARISON_FUNC
{
	ECFN_NEVER = 0,
	ECFN_LESS = 1,
	ECFN_EQUAL = 2,
	ECFN_LESSEQUAL = 3,
	ECFN_GREATER = 4,
	ECFN_NOTEQUAL = 5,
	ECFN_GREATEREQUAL = 6,
	ECFN_ALWAYS = 7
};

} // namespace video
} // namespace zad
