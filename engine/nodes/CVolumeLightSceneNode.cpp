/*
 * Builds a light shaft as one mesh buffer: a rectangular foot at height zero, then vertical quads
 * rising from lines across the foot to tail points that spread outward, in strips along X and
 * along Z, each mirrored to the opposite side. constructLight clears and refills the buffer, and
 * every setter and deserializeAttributes call it again, so any change rebuilds the whole mesh.
 * addVertex merges equal vertices as they arrive, so the index list is the triangle list in call
 * order. The buffer is drawn in the transparent pass with blending, no lighting and no depth
 * writes.
 */
#include "CVolumeLightSceneNode.h"

#include <cmath>

#include "IAttributes.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"

namespace zad
{
namespace scene
{

namespace
{
// Source colour times source alpha, colour scale 1: (1 << 16) | (4 << 8) | 6.
const f32 kBlendParameter = 66566.0f;
// Smallest light point distance deserializeAttributes accepts; the constructor starts at this
// value too.
const f32 kMinimumLightPointDistance = 8.0f;

u32 limitSubdivisions(u32 n)
{
	// Zero passes through; constructLight still emits one strip per direction for it and breaks
	// before it would divide by zero.
	return n > CVolumeLightSceneNode::kMaxSubdivisions ? CVolumeLightSceneNode::kMaxSubdivisions : n;
}

//! Attribute counts: 0, negative or missing give 1, large ones the limit.
u32 subdivisionsOf(s32 value)
{
	return value < 1 ? 1u : limitSubdivisions(static_cast<u32>(value));
}

// Absolute tolerance per component, used by addVertex to merge corners that differ only by
// rounding.
bool near(f32 a, f32 b) { return std::fabs(a - b) <= 0.000001f; }
bool near(const core::vector3df& a, const core::vector3df& b) { return near(a.X, b.X) && near(a.Y, b.Y) && near(a.Z, b.Z); }
} // namespace

CVolumeLightSceneNode::CVolumeLightSceneNode(s32 id, u32 subdivU, u32 subdivV, video::SColor foot, video::SColor tail,
											 const core::vector3df& position, const core::quaternion& rotation,
											 const core::vector3df& scale)
	: IVolumeLightSceneNode(id, position, rotation, scale), Buffer(new SMeshBuffer()), LightPointDistance(8.0f),
	  SubDivideU(limitSubdivisions(subdivU)), SubDivideV(limitSubdivisions(subdivV)), FootColour(foot),
	  TailColour(tail), LightDimension(1.0f, 1.2f, 1.0f)
{
	// Static hint, since the mesh only changes through constructLight, which marks the buffer
	// dirty.
	Buffer->setHardwareMappingHint(EHM_STATIC, EBT_VERTEX_AND_INDEX);
	constructLight();
}

CVolumeLightSceneNode::~CVolumeLightSceneNode() { Buffer->drop(); }

void CVolumeLightSceneNode::addVertex(const video::S3DVertex& vertex)
{
	// Corners shared by neighbouring quads are stored once; the nearest match to the end wins.
	for (s32 i = static_cast<s32>(Buffer->Vertices.size()) - 1; i >= 0; --i)
	{
		const video::S3DVertex& v = Buffer->Vertices[static_cast<u32>(i)];
		if (near(v.Pos, vertex.Pos) && near(v.Normal, vertex.Normal) && v.Color == vertex.Color &&
			v.TCoords == vertex.TCoords)
		{
			// Every call appends exactly one index, matched or not, so the index count equals the
			// number of calls.
			Buffer->Indices.push_back(static_cast<u16>(i));
			return;
		}
	}
	Buffer->Indices.push_back(static_cast<u16>(Buffer->Vertices.size()));
	Buffer->Vertices.push_back(vertex);
}

void CVolumeLightSceneNode::constructLight()
{
	Buffer->Vertices.clear();
	Buffer->Indices.clear();
	// Each addVertex call adds one index: 6 for the foot and 12 per strip, with U + 1 strips along
	// X and V + 1 along Z, so U = V = 1 gives 54 indices, and fewer vertices after merging.
	Buffer->Vertices.reallocate((SubDivideU + SubDivideV) * 12 + 6);
	Buffer->Indices.reallocate((SubDivideU + SubDivideV) * 12 + 6);

	const f32 hx = LightDimension.X / 2;
	const f32 hz = LightDimension.Z / 2;
	const f32 h = LightDimension.Y;
	// p is the light point distance measured in heights of the shaft.
	const f32 p = LightPointDistance * LightDimension.Y;
	const core::vector3df zero(0, 0, 0);
	// tail lifts a foot point by h along the direction from a point p below the foot's centre
	// through it, so points far from the centre lean outward more; with dimensions (1, 1.2, 1) and
	// distance 8, p is 9.6 and the corner (0.5, 0, 0.5) goes to about (0.562, 1.197, 0.562).
	auto tail = [&](const core::vector3df& f) {
		core::vector3df d(f.X, p, f.Z);
		if (d.getLength() != 0)
			d.normalize();
		return f + d * h;
	};
	// Half-turn about Y, giving the matching point on the opposite side.
	auto mirror = [](const core::vector3df& v) { return core::vector3df(-v.X, v.Y, -v.Z); };
	auto footVertex = [&](const core::vector3df& pos, f32 u, f32 v) {
		addVertex(video::S3DVertex(pos, zero, FootColour, core::vector2df(u, v)));
	};
	auto tailVertex = [&](const core::vector3df& pos, f32 u, f32 v) {
		addVertex(video::S3DVertex(pos, zero, TailColour, core::vector2df(u, v)));
	};

	// Two triangles cover the foot; the repeated corners are merged by addVertex.
	footVertex(core::vector3df(-hx, 0, hz), 0, 1);
	footVertex(core::vector3df(hx, 0, hz), 1, 1);
	footVertex(core::vector3df(hx, 0, -hz), 1, 0);
	footVertex(core::vector3df(hx, 0, -hz), 1, 0);
	footVertex(core::vector3df(-hx, 0, -hz), 0, 0);
	footVertex(core::vector3df(-hx, 0, hz), 0, 1);

	f32 x = -hx;
	f32 t = 0.0f;
	for (u32 strip = 0;; )
	{
		// Each strip is a quad in the plane at x from the foot edge a-b up to its tails, as two
		// triangles, plus its mirror at -x; u runs from 0 to 1 across the strips.
		const core::vector3df a(x, 0, hz);
		const core::vector3df b(x, 0, -hz);
		footVertex(a, t, 1);
		footVertex(b, t, 0);
		tailVertex(tail(a), t, 1);
		footVertex(b, t, 0);
		tailVertex(tail(b), t, 0);
		tailVertex(tail(a), t, 1);
		tailVertex(mirror(tail(a)), t, 1);
		footVertex(mirror(a), t, 1);
		footVertex(mirror(b), t, 0);
		footVertex(mirror(b), t, 0);
		tailVertex(mirror(tail(b)), t, 0);
		tailVertex(mirror(tail(a)), t, 1);
		// Checked after the strip is emitted, so x goes from -hx to hx in SubDivideU steps and
		// both ends get a strip.
		if (++strip > SubDivideU)
			break;
		x += LightDimension.X / SubDivideU;
		t += 1.0f / SubDivideU;
	}
	f32 z = -hz;
	t = 0.0f;
	for (u32 strip = 0;;)
	{
		// Same as above for planes of constant z, with the strip coordinate now in v.
		const core::vector3df l(-hx, 0, z);
		const core::vector3df r(hx, 0, z);
		footVertex(l, 0, t);
		footVertex(r, 1, t);
		tailVertex(tail(r), 1, t);
		tailVertex(tail(r), 1, t);
		tailVertex(tail(l), 0, t);
		footVertex(l, 0, t);
		footVertex(mirror(l), 0, t);
		footVertex(mirror(r), 1, t);
		tailVertex(mirror(tail(r)), 1, t);
		tailVertex(mirror(tail(r)), 1, t);
		tailVertex(mirror(tail(l)), 0, t);
		footVertex(mirror(l), 0, t);
		if (++strip > SubDivideV)
			break;
		z += LightDimension.Z / SubDivideV;
		t += 1.0f / SubDivideV;
	}
	Buffer->recalculateBoundingBox();

	video::SMaterial& m = Buffer->Material;
	m.setMaterialType(video::EMT_ONETEXTURE_BLEND);
	m.setMaterialTypeParam(kBlendParameter);
	// All normals are zero and lighting is off; with depth writes off the shaft does not hide
	// transparent geometry drawn after it.
	m.setFlag(video::EMF_LIGHTING, false);
	m.setFlag(video::EMF_ZWRITE_ENABLE, false);
	// Needed after each rebuild because of the static mapping hint.
	Buffer->setDirty(EBT_VERTEX_AND_INDEX);
}

void CVolumeLightSceneNode::OnRegisterSceneNode()
{
	if (isVisible())
		SceneManager->registerNodeForRendering(this, &Buffer->Material, nullptr, ESNRP_TRANSPARENT);
	ISceneNode::OnRegisterSceneNode();
}

void CVolumeLightSceneNode::render(void* value)
{
	(void)value;
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	if (!driver)
		return;
	driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
	driver->setMaterial(Buffer->Material);
	driver->drawMeshBuffer(Buffer);
}

video::SMaterial& CVolumeLightSceneNode::getMaterial(u32 i)
{
	(void)i;
	// There is one material, so every index returns it.
	return Buffer->Material;
}

void CVolumeLightSceneNode::setSubDivideU(u32 inU)
{
	SubDivideU = limitSubdivisions(inU);
	constructLight();
}

void CVolumeLightSceneNode::setSubDivideV(u32 inV)
{
	SubDivideV = limitSubdivisions(inV);
	constructLight();
}

void CVolumeLightSceneNode::setFootColour(video::SColor inColour)
{
	FootColour = inColour;
	constructLight();
}

void CVolumeLightSceneNode::setTailColour(video::SColor inColour)
{
	TailColour = inColour;
	constructLight();
}

void CVolumeLightSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	// Base attributes go first here; deserializeAttributes reads its own first and the base ones
	// last, after the rebuild.
	ISceneNode::serializeAttributes(out, options);
	out->addFloat("lpDistance", LightPointDistance);
	out->addInt("subDivideU", static_cast<s32>(SubDivideU));
	out->addInt("subDivideV", static_cast<s32>(SubDivideV));
	out->addColor("footColour", FootColour);
	out->addColor("tailColour", TailColour);
	out->addVector3d("lightDimension", LightDimension);
}

void CVolumeLightSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	const f32 distance = in->getAttributeAsFloat("lpDistance");
	// Written so that not-a-number takes the minimum too; an infinite one would put every
	// tail at the same point.
	LightPointDistance = distance >= kMinimumLightPointDistance && std::isfinite(distance) ? distance
																						  : kMinimumLightPointDistance;
	SubDivideU = subdivisionsOf(in->getAttributeAsInt("subDivideU"));
	SubDivideV = subdivisionsOf(in->getAttributeAsInt("subDivideV"));
	FootColour = in->getAttributeAsColor("footColour");
	TailColour = in->getAttributeAsColor("tailColour");
	LightDimension = in->getAttributeAsVector3d("lightDimension");
	// One rebuild with every value read; LightDimension is used as read.
	constructLight();
	ISceneNode::deserializeAttributes(in, options);
}

ISceneNode* CVolumeLightSceneNode::clone()
{
	// The copy is built with identity rotation and unit scale, and its own constructor builds its
	// buffer before cloneMembers runs.
	CVolumeLightSceneNode* copy = new CVolumeLightSceneNode(ID, SubDivideU, SubDivideV, FootColour, TailColour,
															Position, core::quaternion(), core::vector3df(1, 1, 1));
	copy->cloneMembers(this);
	// The constructor's constructLight set up a new material, so copying afterwards carries over
	// textures and any other material changes.
	copy->Buffer->Material = Buffer->Material;
	return copy;
}

} // namespace scene
} // namespace zad
