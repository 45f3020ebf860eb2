/*
 * Keeps one reference to a sphere mesh from CGeometryCreator, built in the constructor.
 * deserializeAttributes rebuilds it only when the radius or a segment count changes. Registration
 * passes 1 as the render value. render sets the world transform in every case but draws the first
 * mesh buffer only when that value is not null. Box stands in for the mesh's bounding box when
 * there is no mesh.
 */
#include "CSphereSceneNode.h"

#include <cmath>

#include "CGeometryCreator.h"
#include "IAttributes.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"

namespace zad
{
namespace scene
{

namespace
{
// These bounds apply only to radii read from attributes; the constructor passes its radius to the
// creator as given.
const f32 kMinimumRadius = 0.0001f;
const f32 kMaximumRadius = 1e30f;

//! Attribute counts come from files: negative ones read as 0, the creator limits the rest.
u32 countOf(s32 value) { return value > 0 ? static_cast<u32>(value) : 0u; }
} // namespace

CSphereSceneNode::CSphereSceneNode(f32 radius, u32 polyCountX, u32 polyCountY, s32 id,
								   const core::vector3df& position, const core::quaternion& rotation,
								   const core::vector3df& scale)
	: IMeshSceneNode(id, position, rotation, scale), Mesh(nullptr), Box(-1, -1, -1, 1, 1, 1), Radius(radius),
	  PolyCountX(polyCountX), PolyCountY(polyCountY)
{
	Mesh = CGeometryCreator::createSphereMesh(Radius, PolyCountX, PolyCountY);
}

CSphereSceneNode::~CSphereSceneNode()
{
	if (Mesh)
		Mesh->drop();
}

IMeshBuffer* CSphereSceneNode::firstBuffer() const
{
	// The result is null when there is no mesh or the mesh has no buffers, so every caller tests
	// it.
	return Mesh && Mesh->getMeshBufferCount() ? Mesh->getMeshBuffer(0) : nullptr;
}

void CSphereSceneNode::OnRegisterSceneNode()
{
	if (!isVisible())
		return;
	IMeshBuffer* mb = firstBuffer();
	// With no buffer the node registers with a null material.
	SceneManager->registerNodeForRendering(this, mb ? &mb->getMaterial() : nullptr, reinterpret_cast<void*>(1),
										   ESNRP_AUTOMATIC);
	ISceneNode::OnRegisterSceneNode();
}

void CSphereSceneNode::render(void* value)
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	IMeshBuffer* mb = firstBuffer();
	if (!driver || !mb)
		return;
	driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
	// A null value leaves only the world transform set.
	if (!value)
		return;
	driver->setMaterial(mb->getMaterial());
	driver->drawMeshBuffer(mb);
}

const core::aabbox3df& CSphereSceneNode::getBoundingBox() const { return Mesh ? Mesh->getBoundingBox() : Box; }

video::SMaterial& CSphereSceneNode::getMaterial(u32 i)
{
	IMeshBuffer* mb = firstBuffer();
	if (i == 0 && mb)
		return mb->getMaterial();
	return ISceneNode::getMaterial(i);
}

void CSphereSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	ISceneNode::serializeAttributes(out, options);
	out->addFloat("Radius", Radius);
	out->addInt("PolyCountX", static_cast<s32>(PolyCountX));
	out->addInt("PolyCountY", static_cast<s32>(PolyCountY));
}

void CSphereSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	const f32 oldRadius = Radius;
	const u32 oldX = PolyCountX;
	const u32 oldY = PolyCountY;
	const f32 radius = in->getAttributeAsFloat("Radius");
	PolyCountX = countOf(in->getAttributeAsInt("PolyCountX"));
	PolyCountY = countOf(in->getAttributeAsInt("PolyCountY"));
	// The single PolyCount attribute is used only when both counts read as 0. For example, X = 0,
	// Y = 0, PolyCount = 16 gives 16 by 16, while X = 8, Y = 0 stays as read.
	const u32 both = countOf(in->getAttributeAsInt("PolyCount"));
	if (PolyCountX == 0 && PolyCountY == 0)
		PolyCountX = PolyCountY = both;
	// Written so that not-a-number takes the minimum too.
	Radius = radius >= kMinimumRadius ? radius : kMinimumRadius;
	if (Radius > kMaximumRadius)
		Radius = kMaximumRadius;
	// A new mesh is built only on a real change, and before the old one is dropped, so Mesh never
	// points at a released mesh.
	if (std::fabs(Radius - oldRadius) > 0.000001f || PolyCountX != oldX || PolyCountY != oldY)
	{
		IMesh* mesh = CGeometryCreator::createSphereMesh(Radius, PolyCountX, PolyCountY);
		if (Mesh)
			Mesh->drop();
		Mesh = mesh;
	}
	ISceneNode::deserializeAttributes(in, options);
}

ISceneNode* CSphereSceneNode::clone()
{
	// Rotation and scale start as identity here; cloneMembers then copies this node's members.
	CSphereSceneNode* copy =
		new CSphereSceneNode(Radius, PolyCountX, PolyCountY, ID, Position, core::quaternion(), core::vector3df(1, 1, 1));
	copy->cloneMembers(this);
	IMeshBuffer* from = firstBuffer();
	IMeshBuffer* to = copy->firstBuffer();
	// The fresh mesh comes with the creator's material, so this node's material is copied over it.
	if (from && to)
		to->getMaterial() = from->getMaterial();
	return copy;
}

} // namespace scene
} // namespace zad
