/*
 * Builds a cube of edge Size centred on the node's origin as one mesh buffer. The indices are
 * fixed at construction, and setSize rewrites all twelve vertices from the corner table. The cube
 * is drawn with the node's absolute transformation and a single material that lives in the buffer.
 */
#include "CCubeSceneNode.h"

#include "IAttributes.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"

namespace zad
{
namespace scene
{

namespace
{
const f32 kMinimumSize = 0.0001f;

// Twelve triangles, two per face. Vertices 8 to 11 repeat the positions of 6, 3, 4 and 1 with
// other texture coordinates, for faces that need them at a shared corner.
const u16 kIndices[36] = {0, 2, 1, 0, 3, 2, 1, 5, 4, 1, 2, 5, 4, 6, 7, 4, 5, 6,
						  7, 3, 0, 7, 6, 3, 9, 5, 2, 9, 8, 5, 0, 11, 10, 0, 10, 7};

struct SCubeCorner
{
	f32 X, Y, Z;
	f32 U, V;
};

// Corners of the unit cube; the normal of each vertex points along its corner's diagonal.
const SCubeCorner kCorners[12] = {{0, 0, 0, 0, 1}, {1, 0, 0, 1, 1}, {1, 1, 0, 1, 0}, {0, 1, 0, 0, 0},
								  {1, 0, 1, 0, 1}, {1, 1, 1, 0, 0}, {0, 1, 1, 1, 0}, {0, 0, 1, 1, 1},
								  {0, 1, 1, 0, 1}, {0, 1, 0, 1, 1}, {1, 0, 1, 1, 0}, {1, 0, 0, 0, 0}};
} // namespace

CCubeSceneNode::CCubeSceneNode(f32 size, s32 id, const core::vector3df& position, const core::quaternion& rotation,
							   const core::vector3df& scale)
	: IMeshSceneNode(id, position, rotation, scale), Size(size)
{
	SMeshBuffer* mb = new SMeshBuffer();
	Mesh.addMeshBuffer(mb);
	mb->drop();
	for (u16 i : kIndices)
		mb->Indices.push_back(i);
	setSize();
}

CCubeSceneNode::~CCubeSceneNode() {}

void CCubeSceneNode::setSize()
{
	SMeshBuffer* mb = buffer();
	// Vertices are overwritten in place, so repeated calls always leave exactly twelve.
	mb->Vertices.set_used(12);
	const video::SColor white(255, 255, 255, 255);
	for (u32 i = 0; i < 12; ++i)
	{
		const SCubeCorner& c = kCorners[i];
		// Unit diagonals: unnormalised ones (length 1.73) over-brighten lit cubes.
		core::vector3df normal(c.X * 2 - 1, c.Y * 2 - 1, c.Z * 2 - 1);
		normal.normalize();
		// Shifted by half so that the cube is centred: with Size 2, corner (0,0,0) lands at
		// (-1,-1,-1).
		const core::vector3df position = (core::vector3df(c.X, c.Y, c.Z) - core::vector3df(0.5f, 0.5f, 0.5f)) * Size;
		mb->Vertices[i] = video::S3DVertex(position, normal, white, core::vector2df(c.U, c.V));
	}
	mb->recalculateBoundingBox();
}

void CCubeSceneNode::OnRegisterSceneNode()
{
	if (!isVisible())
		return;
	SceneManager->registerNodeForRendering(this, &buffer()->Material, nullptr, ESNRP_AUTOMATIC);
	ISceneNode::OnRegisterSceneNode();
}

void CCubeSceneNode::render(void* value)
{
	(void)value;
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	if (!driver)
		return;
	driver->setMaterial(buffer()->Material);
	driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
	driver->drawMeshBuffer(buffer());
}

const core::aabbox3df& CCubeSceneNode::getBoundingBox() const { return buffer()->getBoundingBox(); }

video::SMaterial& CCubeSceneNode::getMaterial(u32 i)
{
	(void)i;
	return buffer()->Material;
}

void CCubeSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	ISceneNode::serializeAttributes(out, options);
	out->addFloat("Size", Size, false);
}

void CCubeSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	const f32 size = in->getAttributeAsFloat("Size");
	// Not-a-number fails every comparison, so the test is written to catch it too.
	Size = size >= kMinimumSize ? size : kMinimumSize;
	// Size is clamped between kMinimumSize and 1e30 before the vertices are rebuilt.
	if (Size > 1e30f)
		Size = 1e30f;
	setSize();
	ISceneNode::deserializeAttributes(in, options);
}

ISceneNode* CCubeSceneNode::clone()
{
	// The copy starts with identity rotation, unit scale and a fresh buffer, so the material is
	// copied by hand after cloneMembers.
	CCubeSceneNode* copy = new CCubeSceneNode(Size, ID, Position, core::quaternion(), core::vector3df(1, 1, 1));
	copy->cloneMembers(this);
	copy->buffer()->Material = buffer()->Material;
	return copy;
}

} // namespace scene
} // namespace zad
