#pragma once
// Draws one material type: the driver's table of renderers is indexed by SMaterial::MaterialType.
#include "IMaterialRendererServices.h"
#include "IReferenceCounted.h"
#include "S3DVertex.h"

namespace zad
{
namespace video
{

class IMaterialRenderer : public virtual IReferenceCounted
{
public:
	virtual ~IMaterialRenderer() {}

	virtual void onSetMaterial(const SMaterial& /*material*/, const SMaterial& /*lastMaterial*/,
							   bool /*resetAllRenderstates*/, IMaterialRendererServices* /*services*/)
	{
	}

	//! False when the renderer cannot draw with this vertex type.
	virtual bool onRender(IMaterialRendererServices* /*service*/, E_VERTEX_TYPE /*vtxtype*/) { return true; }

	virtual void onUnsetMaterial() {}

	virtual bool isTransparent() const { return false; }

	//! The vertex components (component mask) the renderer reads.
	virtual u32 getVertexAttributeMask() const = 0;

	//! 0 when the renderer works on this hardware.
	virtual s32 getRenderCapability() const { return 0; }
};

//! The renderer of the null driver: reads no component and changes no state.
class CNullMaterialRenderer : public IMaterialRenderer
{
public:
	u32 getVertexAttributeMask() const override { return 0; }
};

} // namespace video
} // namespace zad
