/*
 * Sets up the Collada camera and light from their records and keeps a billboard group turned
 * toward the active camera. The camera takes the record's up axis and field of view, then on each
 * registration looks at its target node, holding a reference only on targets outside its own
 * parent chain. The light fills one video::SLight from the record's kind, colour, intensity and
 * parameter block. The billboard rebuilds its absolute transformation at each update from a
 * 32-byte block, its parent's rotation and position, and the camera's position or view matrix,
 * then updates its children.
 */
#include "ColladaSpecialNodes.h"

#include "ISceneManager.h"
#include "zadMath.h"

#include <cmath>

namespace zad
{
namespace collada
{

namespace
{
const u32 k_lightAmbient = 3;

video::SColorf scaled(video::SColor c, f32 x)
{
	// Every channel, alpha included, is multiplied by x: red 100 with x 2 gives 200.
	return video::SColorf(c.getRed() * x, c.getGreen() * x, c.getBlue() * x, c.getAlpha() * x);
}

core::vector3df normalised(const core::vector3df& v)
{
	const f32 l2 = v.X * v.X + v.Y * v.Y + v.Z * v.Z;
	// A zero vector comes back unchanged instead of dividing by zero.
	if (l2 == 0.0f)
		return v;
	const f32 inv = 1.0f / std::sqrt(l2);
	return core::vector3df(v.X * inv, v.Y * inv, v.Z * inv);
}

core::vector3df applyDirection(const core::matrix4& m, const core::vector3df& v)
{
	// Only the upper 3×3 part is applied; the translation in elements 12–14 is ignored.
	return core::vector3df(m[0] * v.X + m[4] * v.Y + m[8] * v.Z, m[1] * v.X + m[5] * v.Y + m[9] * v.Z,
						   m[2] * v.X + m[6] * v.Y + m[10] * v.Z);
}

void setAxes(core::matrix4& m, const core::vector3df& x, const core::vector3df& y, const core::vector3df& z)
{
	// Writes x, y and z into elements 0–2, 4–6 and 8–10, with no translation.
	for (u32 k = 0; k < 16; ++k)
		m[k] = 0.0f;
	m[0] = x.X;
	m[1] = x.Y;
	m[2] = x.Z;
	m[4] = y.X;
	m[5] = y.Y;
	m[6] = y.Z;
	m[8] = z.X;
	m[9] = z.Y;
	m[10] = z.Z;
	m[15] = 1.0f;
}
} // namespace

// -- camera ---------------------------------------------------------------------------------------

CCameraSceneNode::CCameraSceneNode(const CColladaDatabase& database, const SCamera& camera)
	: scene::CCameraSceneNode(-1, core::vector3df(0.0f, 0.0f, 0.0f), core::vector3df(0.0f, 0.0f, 100.0f)),
	  IObject(database), TargetNode(nullptr), TargetHeld(false), Camera(camera)
{
	setObjectId(camera.id());
	// An invalid database falls back to axis 1 (Y up); a value outside 0–2 keeps the base camera's
	// up vector.
	switch (database.isValid() ? database.getRoot().upAxis() : 1u)
	{
	case 0:
		setUpVector(core::vector3df(1.0f, 0.0f, 0.0f));
		break;
	case 1:
		setUpVector(core::vector3df(0.0f, 1.0f, 0.0f));
		break;
	case 2:
		setUpVector(core::vector3df(0.0f, 0.0f, 1.0f));
		break;
	default:
		break;
	}
	// An empty record keeps the base camera's projection.
	if (!camera)
		return;
	const f32 aspect = camera.aspect();
	if (camera.orthographic())
	{
		IsOrthogonal = true;
		setAspectRatio(aspect);
		// Magnification is xfov over aspect: xfov 10 and aspect 2 give 5.
		setMAG(camera.xfov() / aspect);
		return;
	}
	// The record's field of view is horizontal; the camera's is vertical.
	const f32 halfRadians = camera.xfov() * 0.017453292f * 0.5f;
	// Example: xfov 90 and aspect 2 give a half angle of 45°, tan 1, divided by 2 is 0.5, atan
	// 0.4636, doubled 0.927 radians.
	const f64 vertical = 2.0 * std::atan(std::tan(static_cast<f64>(halfRadians)) / static_cast<f64>(aspect));
	setFOV(static_cast<f32>(vertical));
}

CCameraSceneNode::~CCameraSceneNode()
{
	// Only a reference taken in setTargetNode is dropped; an unheld target above the camera was
	// never referenced.
	if (TargetNode && TargetHeld)
		TargetNode->drop();
}

// True when node is the camera itself or one of its ancestors.
bool CCameraSceneNode::holdsCamera(const scene::ISceneNode* node) const
{
	// A dying parent detaches its children first: every node up the chain is alive.
	for (const scene::ISceneNode* n = this; n; n = n->getParent())
		if (n == node)
			return true;
	return false;
}

scene::ISceneNode* CCameraSceneNode::liveTarget() const
{
	if (!TargetNode || TargetHeld)
		return TargetNode;
	// An unheld target is reported only while it is still above the camera; after the camera
	// leaves it, the result is null.
	return holdsCamera(TargetNode) ? TargetNode : nullptr;
}

void CCameraSceneNode::setTargetNode(scene::ISceneNode* node)
{
	// The new reference is taken before the old one is dropped, so setting the current held target
	// again never frees it in between.
	const bool hold = node && !holdsCamera(node);
	if (hold)
		node->addReference();
	if (TargetNode && TargetHeld)
		TargetNode->drop();
	TargetNode = node;
	TargetHeld = hold;
}

void CCameraSceneNode::OnRegisterSceneNode()
{
	if (isVisible())
	{
		// A target above the camera that it has left is forgotten, never followed again.
		if (TargetNode && !TargetHeld && !holdsCamera(TargetNode))
			TargetNode = nullptr;
		if (TargetNode)
		{
			setTarget(TargetNode->getAbsolutePosition());
			updateAbsolutePosition(false);
		}
		else
		{
			// Without a target, the camera looks at a point 100 units down its own -Z axis,
			// carried through the absolute transformation.
			core::vector3df ahead(0.0f, 0.0f, -100.0f);
			AbsoluteTransformation.transformVect(ahead);
			setTarget(ahead);
		}
	}
	scene::CCameraSceneNode::OnRegisterSceneNode();
}

// -- light ----------------------------------------------------------------------------------------

CLightSceneNode::CLightSceneNode(const CColladaDatabase& database, const SLight& light)
	: scene::CLightSceneNode(-1, core::vector3df(0.0f, 0.0f, 0.0f), video::SColorf(1.0f, 1.0f, 1.0f, 1.0f), 1.0f),
	  IObject(database), Light(light)
{
	// The kinds below overwrite these defaults; an unknown kind keeps a white point light with
	// attenuation (1, 0, 0).
	video::SLight data;
	data.AmbientColor = video::SColorf(0.0f, 0.0f, 0.0f, 1.0f);
	data.DiffuseColor = video::SColorf(1.0f, 1.0f, 1.0f, 1.0f);
	data.SpecularColor = video::SColorf(1.0f, 1.0f, 1.0f, 1.0f);
	data.Attenuation = core::vector3df(1.0f, 0.0f, 0.0f);
	data.Radius = 100.0f;
	data.OuterCone = 45.0f;
	data.InnerCone = 0.0f;
	data.Falloff = 2.0f;
	data.Position = core::vector3df(0.0f, 0.0f, 0.0f);
	data.Direction = core::vector3df(0.0f, 0.0f, 1.0f);
	data.Type = video::ELT_POINT;
	data.CastShadows = true;
	// Intensity 255 gives x 1 and leaves the colour as read; 510 doubles it.
	const f32 x = light.intensity() / 255.0f;
	const video::SColorf c = scaled(light.color(), x);
	data.SpecularColor = c;
	const res::Record p = light.parameters();
	// Parameter k is the float at byte 4·k of the block, so param(3) reads bytes 12–15; a read
	// outside the image gives 0.
	auto param = [&p](u32 k) { return p.readF32(4 * k); };
	switch (light.kind())
	{
	case 0:
		data.Type = k_lightAmbient;
		data.AmbientColor = c;
		// An ambient light contributes only its ambient colour.
		data.DiffuseColor = data.SpecularColor = video::SColorf(0.0f, 0.0f, 0.0f, 0.0f);
		break;
	case 1:
		data.Type = video::ELT_POINT;
		data.DiffuseColor = c;
		data.Attenuation = core::vector3df(param(0), param(1), param(2));
		break;
	case 2:
		data.Type = video::ELT_SPOT;
		data.DiffuseColor = c;
		data.Attenuation = core::vector3df(param(0), param(1), param(2));
		// Parameters 3 and 4 are the outer cone and falloff; the inner cone stays 0.
		data.OuterCone = param(3);
		data.Falloff = param(4);
		break;
	case 3:
		data.Type = video::ELT_DIRECTIONAL;
		data.DiffuseColor = c;
		break;
	default:
		break;
	}
	setLightData(data);
	doLightRecalc();
}

// -- billboard ------------------------------------------------------------------------------------

void CBillboardSceneNode::updateAbsolutePosition(bool updateChildren)
{
	// Block layout read below: constraint at byte 0, facing at 4, front vector at 8 and up vector
	// at 20, 32 bytes in all.
	const res::Record block = Node ? Node.billboardBlock() : res::Record();
	scene::ICameraSceneNode* const camera = SceneManager ? SceneManager->getActiveCamera() : nullptr;
	if (!SceneManager)
	{
		// Not in a scene yet: only the children are placed.
	}
	else if (!block.has(0, 32) || !camera)
		// Without a camera to face, or without a usable block, the node places itself as a group.
		CSceneNode::updateAbsolutePosition(false);
	else
	{
		const s32 constraint = block.readS32(0);
		const s32 facing = block.readS32(4);
		const core::vector3df front = block.readVector(8);
		const core::vector3df up = block.readVector(20);

		core::matrix4 rp;
		core::vector3df pp(0.0f, 0.0f, 0.0f);
		if (Parent)
		{
			Parent->getRelativeTransformation();
			rp = Parent->getAbsoluteTransformation();
			pp = Parent->getAbsolutePosition();
			// rp keeps only the parent's rotation; the parent's position goes separately into pp
			// and is applied through t.
			rp[12] = rp[13] = rp[14] = 0.0f;
		}
		const core::vector3df cp = camera->getAbsolutePosition();
		const core::matrix4& v = camera->getViewMatrix();

		// a and b are the record's front and up in the parent's orientation; c and d complete an
		// orthogonal frame with them.
		const core::vector3df a = normalised(applyDirection(rp, front));
		const core::vector3df b = normalised(applyDirection(rp, up));
		const core::vector3df c = normalised(b.crossProduct(a));
		const core::vector3df d = normalised(a.crossProduct(c));
		// Facing 2 takes the camera's view direction from the view matrix; any other value faces
		// from the parent's position toward the camera.
		const core::vector3df e =
			facing == 2 ? core::vector3df(-v[2], -v[6], -v[10]) : normalised(core::vector3df(cp - pp));

		core::matrix4 r;
		// Constraint 2 turns only about the up axis b. q is e flattened onto the plane normal to
		// b, and the angle is the one between rr and q, signed by which way their cross product
		// points along b.
		if (constraint == 2)
		{
			const core::vector3df q = normalised(b.crossProduct(e).crossProduct(b));
			const core::vector3df rr = normalised(c.crossProduct(b));
			f32 dot = rr.dotProduct(q);
			// The clamp keeps acos defined when rounding pushes the dot just past ±1, for example
			// 1.0000001.
			dot = dot > 1.0f ? 1.0f : (dot < -1.0f ? -1.0f : dot);
			const f32 alpha = std::acos(dot);
			const f32 phi = rr.crossProduct(q).dotProduct(b) >= 0.0f ? -alpha : alpha;
			const f32 s = std::sin(phi / 2.0f);
			const f32 w = std::cos(phi / 2.0f);
			// The quaternion (X, Y, Z, w) for angle phi about b, written out as a rotation matrix.
			const f32 X = s * b.X, Y = s * b.Y, Z = s * b.Z;
			for (u32 k = 0; k < 16; ++k)
				r[k] = 0.0f;
			r[0] = 1.0f - 2.0f * Y * Y - 2.0f * Z * Z;
			r[1] = 2.0f * X * Y - 2.0f * w * Z;
			r[2] = 2.0f * X * Z + 2.0f * w * Y;
			r[4] = 2.0f * X * Y + 2.0f * w * Z;
			r[5] = 1.0f - 2.0f * X * X - 2.0f * Z * Z;
			r[6] = 2.0f * Y * Z - 2.0f * w * X;
			r[8] = 2.0f * X * Z - 2.0f * w * Y;
			r[9] = 2.0f * Y * Z + 2.0f * w * X;
			r[10] = 1.0f - 2.0f * X * X - 2.0f * Y * Y;
			r[15] = 1.0f;
		}
		else
		{
			core::vector3df x, y;
			// Facing 2 copies the camera's right and up axes from the view matrix; otherwise the
			// frame is rebuilt around e using the camera's up axis.
			if (facing == 2)
			{
				x = core::vector3df(v[0], v[4], v[8]);
				y = core::vector3df(v[1], v[5], v[9]);
			}
			else
			{
				const core::vector3df u(v[1], v[5], v[9]);
				x = normalised(u.crossProduct(e));
				y = normalised(e.crossProduct(x));
			}
			core::matrix4 cm, f, fi;
			setAxes(cm, x, y, e);
			setAxes(f, c, d, a);
			// A frame that cannot be inverted, such as one with front parallel to up, is used as
			// it is.
			if (f.getInverse(fi))
				f = fi;
			cm.mult34(f, r);
		}
		core::matrix4 t;
		t.setTranslation(pp);
		core::matrix4 tr, trp, out;
		// The result is translation to the parent's position, then the facing rotation, then the
		// parent's rotation, then the node's relative transformation.
		t.mult34(r, tr);
		tr.mult34(rp, trp);
		trp.mult34(getRelativeTransformation(), out);
		AbsoluteTransformation = out;
		NodeFlags |= scene::ESNF_ABSOLUTE_CHANGED;
	}
	if (!updateChildren)
		return;
	// Children are updated after the node so that they build on its new transformation.
	for (core::list<scene::ISceneNode*>::ConstIterator it = getChildren().begin(); it != getChildren().end(); ++it)
		(*it)->updateAbsolutePosition(true);
}

} // namespace collada
} // namespace zad
