#pragma once
// Drawing steps the mesh node and the animated mesh node share: the choice of render passes
// from their material copies, the half-transparent look and the vertex normals drawn as arrows.
#include "IMesh.h"
#include "SMaterial.h"
#include "matrix4.h"
#include "zadArray.h"

namespace zad
{
namespace video
{
class IVideoDriver;
}
namespace scene
{
class ISceneManager;
class ISceneNode;

//! True when the driver has a renderer for the material's type and it draws transparently.
bool isTransparentMaterial(video::IVideoDriver* driver, const video::SMaterial& material);

//! Registers the node for the solid pass when one material is solid and for the transparent
//! pass when one is transparent; the scan stops once both were seen.
void registerForMaterialPasses(ISceneNode* node, ISceneManager* manager, const core::array<video::SMaterial>& materials);

//! Every buffer with its own material copy turned into "trans_add" (buffers past the copies are
//! left out).
void drawHalfTransparent(video::IVideoDriver* driver, const IMesh* mesh, const core::array<video::SMaterial>& materials);

//! The box of every buffer of the mesh, in the debug colour of buffer boxes.
void drawBufferBoxes(video::IVideoDriver* driver, const IMesh* mesh);

//! An arrow along every vertex normal of the mesh, under the node's absolute transformation.
//! Without the arrow mesh nothing is drawn. The world transformation is left at `absolute`.
//! With `absoluteOnLeft` each arrow is placed in the mesh's space and then carried by
//! `absolute` (absolute × arrow), as a skinned buffer's own transformation requires.
void drawNormalArrows(ISceneManager* manager, video::IVideoDriver* driver, const IMesh* mesh,
					  const core::matrix4& absolute, bool absoluteOnLeft = false);

} // namespace scene
} // namespace zad
