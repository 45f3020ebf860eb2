/*
 * Builds a camera-facing quad per node. The constructor fixes texture coordinates, indices and
 * colours, and setSize keeps a cubic bounding box. render recomputes the four world-space corners
 * from the active camera and draws them under an identity world transform. Colours live in the
 * vertices themselves, and serialisation reads and writes those same vertices. Registration hands
 * the scene manager the value 1, and render draws only when it is given a non-null value.
 */
#include "CBillboardSceneNode.h"

#include "IAttributes.h"
#include "ICameraSceneNode.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"

namespace zad
{
namespace scene
{

namespace
{
//! Corner k: 0 +h+v, 1 +h-v, 2 -h-v, 3 -h+v; v points down the screen for an upright camera.
const core::vector2df kCornerTexCoords[4] = {core::vector2df(1.0f, 1.0f), core::vector2df(1.0f, 0.0f),
											 core::vector2df(0.0f, 0.0f), core::vector2df(0.0f, 1.0f)};
// Two triangles, 0-1-2 and 0-2-3, share the diagonal from corner 0 to corner 2.
const u16 kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

//! o - 2W (a x o) + 2 a x (a x o): the turn the node's relative matrix applies to a vector.
core::vector3df turnByQuaternion(const core::quaternion& q, const core::vector3df& o)
{
	// Meant for a unit quaternion; the identity (0, 0, 0, 1) returns the vector unchanged.
	const core::vector3df a(q.X, q.Y, q.Z);
	const core::vector3df ao = a.crossProduct(o);
	return o - ao * (2.0f * q.W) + a.crossProduct(ao) * 2.0f;
}
} // namespace

CBillboardSceneNode::CBillboardSceneNode(s32 id, const core::vector3df& position, const core::dimension2df& size,
										 video::SColor colorTop, video::SColor colorBottom)
	: IBillboardSceneNode(id, position)
{
	setSize(size);
	for (u32 i = 0; i < 4; ++i)
	{
		// Positions and normals are placeholders until the first render rebuilds them.
		Vertices[i].Pos.set(0, 0, 0);
		Vertices[i].Normal.set(0, 0, 0);
		Vertices[i].TCoords = kCornerTexCoords[i];
	}
	for (u32 i = 0; i < 6; ++i)
		Indices[i] = kQuadIndices[i];
	setColor(colorTop, colorBottom);
}

void CBillboardSceneNode::setSize(const core::dimension2df& size)
{
	Size = size;
	if (Size.Width == 0.0f)
		Size.Width = 1.0f;
	if (Size.Height == 0.0f)
		Size.Height = 1.0f;
	// Read from the argument after the correction: its own values unless it is Size itself.
	const f32 a = (size.Width + size.Height) / 6.0f;
	// A cube centred on the node with half-extent a = (W + H) / 6; for example, a 4 × 2 size gives
	// a = 1.
	BBox.MinEdge.set(-a, -a, -a);
	BBox.MaxEdge.set(a, a, a);
}

void CBillboardSceneNode::setColor(const video::SColor& overallColor)
{
	for (u32 i = 0; i < 4; ++i)
		Vertices[i].Color = overallColor;
}

void CBillboardSceneNode::setColor(const video::SColor& topColor, const video::SColor& bottomColor)
{
	// Corners 0 and 3 lie on +v, which points down the screen, so they take the bottom colour.
	Vertices[0].Color = bottomColor;
	Vertices[1].Color = topColor;
	Vertices[2].Color = topColor;
	Vertices[3].Color = bottomColor;
}

void CBillboardSceneNode::getColor(video::SColor& topColor, video::SColor& bottomColor) const
{
	// Corners 1 and 0 stand for the top and bottom rows; setColor keeps each row's two corners
	// equal.
	topColor = Vertices[1].Color;
	bottomColor = Vertices[0].Color;
}

video::SMaterial& CBillboardSceneNode::getMaterial(u32 num)
{
	(void)num;
	return Material;
}

void CBillboardSceneNode::OnRegisterSceneNode()
{
	if (isVisible() && SceneManager)
		SceneManager->registerNodeForRendering(this, &Material, reinterpret_cast<void*>(1), ESNRP_AUTOMATIC);
	ISceneNode::OnRegisterSceneNode();
}

void CBillboardSceneNode::render(void* value)
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	ICameraSceneNode* camera = SceneManager ? SceneManager->getActiveCamera() : nullptr;
	// Without a driver or an active camera, the corners keep their previous positions.
	if (!driver || !camera)
		return;

	const core::vector3df pos = getAbsolutePosition();
	const core::vector3df campos = camera->getAbsolutePosition();
	const core::vector3df& target = camera->getTarget();
	const core::vector3df& up = camera->getUpVector();

	core::vector3df view = target - campos;
	view.normalize();
	core::vector3df horizontal = view.crossProduct(up);
	if (horizontal.getLength() == 0.0f)
		horizontal.set(up.Y, up.X, up.Z);
	horizontal.normalize();
	horizontal *= 0.5f * Size.Width;

	// The cross product with the view keeps the vertical axis perpendicular to both the view and
	// the horizontal axis, so the quad lies flat toward the camera.
	core::vector3df vertical = view.crossProduct(horizontal);
	vertical.normalize();
	vertical *= 0.5f * Size.Height;

	const core::vector3df offsets[4] = {horizontal + vertical, horizontal - vertical, -horizontal - vertical,
										-horizontal + vertical};
	const core::vector3df normal = -view;
	for (u32 i = 0; i < 4; ++i)
	{
		// Each offset is turned about the node's absolute position, and that position is then
		// added.
		Vertices[i].Pos = pos + turnByQuaternion(Rotation, offsets[i]);
		Vertices[i].Normal = normal;
	}
	// The corners are refreshed even when nothing is drawn, so getVertices still sees the current
	// frame.
	if (!value)
		return;

	// The vertices are already in world space, hence the identity world matrix.
	driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);
	driver->setMaterial(Material);
	driver->drawVertexPrimitiveList(Vertices, Indices, 0, 4, 2, video::EVT_STANDARD, EPT_TRIANGLES,
									video::EIT_16BIT, nullptr);
}

void CBillboardSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	ISceneNode::serializeAttributes(out, options);
	if (!out)
		return;
	out->addFloat("Width", Size.Width, false);
	out->addFloat("Height", Size.Height, false);
	out->addColor("Shade_Top", Vertices[1].Color, false);
	out->addColor("Shade_Down", Vertices[0].Color, false);
}

void CBillboardSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	ISceneNode::deserializeAttributes(in, options);
	if (!in)
		return;
	Size.Width = in->getAttributeAsFloat("Width");
	Size.Height = in->getAttributeAsFloat("Height");
	Vertices[1].Color = in->getAttributeAsColor("Shade_Top");
	Vertices[0].Color = in->getAttributeAsColor("Shade_Down");
	// The argument is Size itself, so zero dimensions read from the attributes become 1 and the
	// box is computed from the corrected values.
	static_cast<IBillboard*>(this)->setSize(Size);
}

ISceneNode* CBillboardSceneNode::clone()
{
	// The constructor receives only id, position and size; the material is copied afterwards.
	CBillboardSceneNode* copy = new CBillboardSceneNode(ID, Position, Size);
	copy->cloneMembers(this);
	copy->Material = Material;
	return copy;
}

} // namespace scene
} // namespace zad
