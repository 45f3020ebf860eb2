#pragma once
// A list of mesh buffers with a bounding box.
#include "EMaterialFlags.h"
#include "IMeshBuffer.h"
#include "zadString.h"

namespace zad
{
namespace scene
{

class IMesh : public virtual IReferenceCounted
{
public:
	virtual u32 getMeshBufferCount() const = 0;
	//! No bound check: i must be below the count.
	virtual IMeshBuffer* getMeshBuffer(u32 i) const = 0;
	//! The last buffer whose material equals the given one, or null.
	virtual IMeshBuffer* getMeshBuffer(const video::SMaterial& material) const = 0;
	virtual const core::aabbox3df& getBoundingBox() const = 0;
	virtual void setBoundingBox(const core::aabbox3df& box) = 0;
	virtual void setMaterialFlag(video::E_MATERIAL_FLAG flag, bool newvalue) = 0;
	virtual core::stringc getUserProperty() const { return core::stringc(); }
	~IMesh() override {}
};

} // namespace scene
} // namespace zad
