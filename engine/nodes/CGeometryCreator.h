#pragma once
// Stateless builder of procedural meshes. Every operation returns a new mesh with one
// reference, owned by the caller, whose triangle-list buffers of standard vertices belong to
// the mesh alone.
#include "IMesh.h"
#include "SColor.h"
#include "dimension2d.h"

namespace zad
{
namespace video
{
class IImage;
class IVideoDriver;
class SMaterial;
} // namespace video
} // namespace zad

namespace zad
{
namespace scene
{

class CGeometryCreator
{
public:
	CGeometryCreator() = delete;

	//! Poles on the Y axis; the segment counts are raised to 2 and their product kept within
	//! 16-bit indices.
	static IMesh* createSphereMesh(f32 radius, u32 polyCountX, u32 polyCountY);
	//! Standing on the XZ plane, apex at (oblique, length, 0).
	static IMesh* createConeMesh(f32 radius, f32 length, u32 tesselation, const video::SColor& colorTop,
								 const video::SColor& colorBottom, f32 oblique = 0.0f);
	//! A tube from height 0 to length, closed at the bottom and, when asked, at the top.
	static IMesh* createCylinderMesh(f32 radius, f32 length, u32 tesselation, const video::SColor& color,
									 bool closeTop = true, f32 oblique = 0.0f);
	//! Buffer 0 the shaft, buffer 1 the head, pointing up the Y axis.
	static IMesh* createArrowMesh(u32 tesselationCylinder, u32 tesselationCone, f32 height, f32 cylinderHeight,
								  f32 width0, f32 width1, video::SColor color0, video::SColor color1);

	//! A grid of tiles centred on the origin in the XZ plane, raised into hills when the hill
	//! height is not 0; normals face up. Tile counts are limited to 16-bit indices.
	static IMesh* createHillPlaneMesh(const core::dimension2df& tileSize, const core::dimension2du& tileCount,
									  video::SMaterial* material, f32 hillHeight, const core::dimension2df& countHills,
									  const core::dimension2df& textureRepeatCount);
	//! A height-map terrain cut into blocks (2..256 vertices a side), each with its own texture
	//! cut from the colour image and registered with the driver; null without both images.
	static IMesh* createTerrainMesh(video::IImage* texture, video::IImage* heightmap,
									const core::dimension2df& stretchSize, f32 maxHeight, video::IVideoDriver* driver,
									const core::dimension2d<s32>& defaultVertexBlockSize, bool debugBorders = false);
};

} // namespace scene
} // namespace zad
