/*
 * Runs a particle system inside a scene node. On each animation step the node records elapsed
 * time, copies fresh particles from its emitter into its own array, lets the affectors act, then
 * ages, moves and compacts the particles and recomputes the bounding box in local space. Drawing
 * turns each particle into a camera-facing quad of four vertices and six indices in a buffer that
 * only grows, then draws the first count quads. The emitter and affectors are reference counted by
 * the node. QuadNormal and NormalQuads carry the last normal written between draws.
 */
#include "CParticleSystemSceneNode.h"

#include "CParticleAffectors.h"
#include "CParticleEmitterBase.h"
#include "CParticleMeshEmitter.h"
#include "CParticleShapeEmitters.h"
#include "ICameraSceneNode.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "os.h"

#include <cmath>
#include <cstring>

namespace zad
{
namespace scene
{

// Each list ends with nullptr, so it can be walked without a count.
const c8* const ParticleEmitterTypeNames[] = {"Point", "AnimatedMesh", "Box", "Cylinder", "Mesh", "Ring", "Sphere",
											  nullptr};
const c8* const ParticleAffectorTypeNames[] = {"None", "Attract", "FadeOut", "Gravity", "Rotate", "Size", "Spin",
											   nullptr};

namespace
{
// The quaternion is normalised only when its squared length is not exactly 1.
core::quaternion unitRotation(const core::vector3df& euler)
{
	core::quaternion q(euler);
	if (q.dotProduct(q) != 1.0f)
		q.normalize();
	return q;
}

//! The turn of a vector about a unit axis by an angle, as the matrix of the unnormalised
//! quaternion (axis sin(angle/2), cos(angle/2)).
void spinMatrix(const core::vector3df& axis, f32 angle, f32 (&r)[9])
{
	// The angle is in radians and the axis must be unit length for a pure rotation. For example,
	// angle 0 gives s 0 and w 1, which is the identity; angle pi about Z gives diagonal -1, -1, 1,
	// a half turn.
	const f32 s = std::sin(angle / 2.0f);
	const f32 x = axis.X * s, y = axis.Y * s, z = axis.Z * s, w = std::cos(angle / 2.0f);
	r[0] = 1 - 2 * y * y - 2 * z * z;
	r[1] = 2 * x * y - 2 * w * z;
	r[2] = 2 * x * z + 2 * w * y;
	r[3] = 2 * x * y + 2 * w * z;
	r[4] = 1 - 2 * x * x - 2 * z * z;
	r[5] = 2 * y * z - 2 * w * x;
	r[6] = 2 * x * z - 2 * w * y;
	r[7] = 2 * y * z + 2 * w * x;
	r[8] = 1 - 2 * x * x - 2 * y * y;
}

// Multiplies v by r, with r read row by row.
core::vector3df applyMatrix(const f32 (&r)[9], const core::vector3df& v)
{
	return core::vector3df(r[0] * v.X + r[1] * v.Y + r[2] * v.Z, r[3] * v.X + r[4] * v.Y + r[5] * v.Z,
						   r[6] * v.X + r[7] * v.Y + r[8] * v.Z);
}
} // namespace

CParticleSystemSceneNode::CParticleSystemSceneNode(bool createDefaultEmitter, s32 id, const core::vector3df& position,
												   const core::vector3df& rotation, const core::vector3df& scale)
	: IParticleSystemSceneNode(id, position, unitRotation(rotation), scale), Emitter(nullptr),
	  ParticleSize(5.0f, 5.0f), LastEmitTime(0), Buffer(new SMeshBuffer()), BillboardType(EPBT_VIEW_PLANE),
	  ParticlesAreGlobal(true), Transparency(1.0f), NormalQuads(0)
{
	Particles.setAllocationGranularity(64);
	Buffer->Vertices.setAllocationGranularity(256);
	Buffer->Indices.setAllocationGranularity(256);
	if (createDefaultEmitter)
	{
		// The default emitter's box spans (-10,0,-10) to (5,30,10). Its direction moves 0.03 units
		// up per elapsed ms, its PPS range is 5 to 10, and its lifetimes are 2000 to 4000.
		IParticleEmitter* emitter =
			createBoxEmitter(core::aabbox3df(-10, 0, -10, 5, 30, 10), core::vector3df(0.0f, 0.03f, 0.0f), 5, 10,
							 video::SColor(255, 0, 0, 0), video::SColor(255, 255, 255, 255), 2000, 4000, 0);
		setEmitter(emitter);
		// setEmitter took its own reference; this drop releases the one from creation.
		emitter->drop();
	}
}

CParticleSystemSceneNode::~CParticleSystemSceneNode()
{
	if (Emitter)
		Emitter->drop();
	Buffer->drop();
	// Drops each affector's reference and empties the list.
	removeAllAffectors();
}

// The index is ignored; the node has the one material of its buffer.
video::SMaterial& CParticleSystemSceneNode::getMaterial(u32 i)
{
	(void)i;
	return Buffer->Material;
}

void CParticleSystemSceneNode::setEmitter(IParticleEmitter* emitter)
{
	// The new reference first: the emitter may be the one held already.
	if (emitter)
		emitter->addReference();
	if (Emitter)
		Emitter->drop();
	Emitter = emitter;
}

// Null is ignored. Adding the same affector twice takes two references, and it then acts twice per
// step.
void CParticleSystemSceneNode::addAffector(IParticleAffector* affector)
{
	if (!affector)
		return;
	affector->addReference();
	AffectorList.push_back(affector);
}

void CParticleSystemSceneNode::removeAllAffectors()
{
	for (core::list<IParticleAffector*>::Iterator it = AffectorList.begin(); it != AffectorList.end(); ++it)
		(*it)->drop();
	AffectorList.clear();
}

// ---------------------------------------------------------------------------------------------
// Simulation

void CParticleSystemSceneNode::OnAnimate(u32 timeMs)
{
	ISceneNode::OnAnimate(timeMs);
	// The engine clock, not the time handed in: a stopped clock freezes the particles.
	if (!os::Timer::isStopped())
		doParticleSystem(os::Timer::getTime());
}

// Fresh records are copied in, so the emitter's array can be reused. The total is capped at
// MAX_PARTICLES: with MAX_PARTICLES - 3 held and 10 fresh, only the first 3 are kept.
void CParticleSystemSceneNode::emit(u32 now, u32 elapsed)
{
	SParticle* fresh = nullptr;
	s32 n = Emitter->emitt(now, elapsed, fresh);
	if (n <= 0 || !fresh)
		return;
	const s32 j = static_cast<s32>(Particles.size());
	if (j + n > MAX_PARTICLES)
		n = MAX_PARTICLES - j;
	if (n <= 0)
		return;
	Particles.set_used(static_cast<u32>(j + n));
	const core::matrix4& m = AbsoluteTransformation;
	for (s32 i = 0; i < n; ++i)
	{
		SParticle& p = Particles[static_cast<u32>(j + i)];
		p = fresh[i];
		// birthVelocity is turned by the node's transform. Positions become world positions only
		// for global particles; local ones stay in node space.
		m.rotateVect(p.birthVelocity);
		if (ParticlesAreGlobal)
			m.transformVect(p.position);
	}
}

void CParticleSystemSceneNode::doParticleSystem(u32 now)
{
	// A LastEmitTime of 0 marks the first step: it only records the clock, so the first step emits
	// nothing and moves nothing.
	if (LastEmitTime == 0)
	{
		LastEmitTime = now;
		return;
	}
	const u32 elapsed = now - LastEmitTime;
	LastEmitTime = now;

	// Emission needs a visible node and a nonzero maximum rate; the existing particles still age
	// and move without it.
	if (Emitter && isVisible() && Emitter->getMaxParticlesPerSecond() != 0)
		emit(now, elapsed);
	if (Particles.empty())
		return;

	// Affectors see every particle, including those that are about to be removed below.
	for (core::list<IParticleAffector*>::Iterator it = AffectorList.begin(); it != AffectorList.end(); ++it)
		(*it)->affect(now, Particles.pointer(), Particles.size());

	core::aabbox3df box;
	// The box starts at the node's position for global particles and at the origin for local ones,
	// so it always contains that point.
	box.reset(ParticlesAreGlobal ? AbsoluteTransformation.getTranslation() : core::vector3df(0, 0, 0));

	// Age, remove and move in one pass; the survivors keep their order.
	const f32 scale = static_cast<f32>(elapsed);
	u32 kept = 0;
	SParticle* particles = Particles.pointer();
	const u32 count = Particles.size();
	// The box's growth as selects on locals, the same comparisons as the box's own: the
	// particles' stores would keep a box in memory.
	core::vector3df lo = box.MinEdge;
	core::vector3df hi = box.MaxEdge;
	for (u32 i = 0; i < count; ++i)
	{
		// A particle whose deathTime equals now survives this step. In the order alive, dead,
		// alive, the third particle moves into slot 1 and kept ends at 2.
		if (now > particles[i].deathTime)
			continue;
		if (kept != i)
			particles[kept] = particles[i];
		SParticle& p = particles[kept++];
		// Velocity is per millisecond: 0.03 over an elapsed 20 ms moves 0.6 units.
		p.position += p.velocity * scale;
		const core::vector3df at = p.position;
		hi.X = at.X > hi.X ? at.X : hi.X;
		hi.Y = at.Y > hi.Y ? at.Y : hi.Y;
		hi.Z = at.Z > hi.Z ? at.Z : hi.Z;
		lo.X = at.X < lo.X ? at.X : lo.X;
		lo.Y = at.Y < lo.Y ? at.Y : lo.Y;
		lo.Z = at.Z < lo.Z ? at.Z : lo.Z;
	}
	Particles.set_used(kept);
	box.MinEdge = lo;
	box.MaxEdge = hi;

	// The box grows by half the larger particle side: a size of 5 by 8 adds 4 on every side.
	const f32 grow = core::max_(ParticleSize.Width, ParticleSize.Height) * 0.5f;
	box.MaxEdge += core::vector3df(grow, grow, grow);
	box.MinEdge -= core::vector3df(grow, grow, grow);

	if (ParticlesAreGlobal)
	{
		core::matrix4 inverse;
		// For global particles the box is brought back into the node's space; when the transform
		// cannot be inverted, it collapses to the origin.
		if (AbsoluteTransformation.getInverse(inverse))
			inverse.transformBoxEx(box);
		else
			box.reset(0.0f, 0.0f, 0.0f);
	}
	Buffer->setBoundingBox(box);
}

// ---------------------------------------------------------------------------------------------
// Drawing

void CParticleSystemSceneNode::OnRegisterSceneNode()
{
	// A hidden node or an empty array skips registration for itself and its children.
	if (!isVisible() || Particles.empty())
		return;
	// The nonzero value passed here is what makes render draw; render(nullptr) only fills the
	// buffer.
	if (SceneManager)
		SceneManager->registerNodeForRendering(this, &Buffer->Material, reinterpret_cast<void*>(1), ESNRP_AUTOMATIC);
	ISceneNode::OnRegisterSceneNode();
}

// Grows the buffer to 4 vertices and 6 indices per particle and never shrinks it. The index loop
// starts its base at the old vertex count, so vertices and indices must grow together, here only.
void CParticleSystemSceneNode::reallocateBuffers()
{
	const u32 n = Particles.size();
	const u32 vertexCount = Buffer->Vertices.size();
	if (vertexCount < 4 * n)
	{
		Buffer->Vertices.set_used(4 * n);
		video::S3DVertex* v = Buffer->Vertices.pointer();
		for (u32 i = vertexCount; i + 3 < 4 * n; i += 4)
		{
			v[i].TCoords.set(0.0f, 0.0f);
			v[i + 1].TCoords.set(0.0f, 1.0f);
			v[i + 2].TCoords.set(1.0f, 1.0f);
			v[i + 3].TCoords.set(1.0f, 0.0f);
		}
	}
	const u32 indexCount = Buffer->Indices.size();
	if (indexCount < 6 * n)
	{
		Buffer->Indices.set_used(6 * n);
		u16* index = Buffer->Indices.pointer();
		u32 b = vertexCount;
		// Two triangles per quad. Growing from 2 to 3 quads writes 8,10,9 and 8,11,10.
		for (u32 i = indexCount; i + 5 < 6 * n; i += 6, b += 4)
		{
			index[i] = static_cast<u16>(b);
			index[i + 1] = static_cast<u16>(b + 2);
			index[i + 2] = static_cast<u16>(b + 1);
			index[i + 3] = static_cast<u16>(b);
			index[i + 4] = static_cast<u16>(b + 3);
			index[i + 5] = static_cast<u16>(b + 2);
		}
	}
}

void CParticleSystemSceneNode::render(void* value)
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	ICameraSceneNode* camera = SceneManager ? SceneManager->getActiveCamera() : nullptr;
	// Without a driver or an active camera, nothing is filled or drawn.
	if (!driver || !camera)
		return;

	bool sized = false;
	bool spun = false;
	bool hasTarget = false;
	video::SColor target;
	for (core::list<IParticleAffector*>::Iterator it = AffectorList.begin(); it != AffectorList.end(); ++it)
	{
		const E_PARTICLE_AFFECTOR_TYPE type = (*it)->getType();
		sized = sized || type == EPAT_SCALE;
		spun = spun || type == EPAT_SPIN;
		if (type == EPAT_FADE_OUT)
		{
			// If several fade-out affectors are attached, the last one's target colour is used.
			target = static_cast<IParticleFadeOutAffector*>(*it)->getTargetColor();
			hasTarget = true;
		}
	}

	core::vector3df horizontal;
	core::vector3df vertical;
	core::vector3df normal;
	// Builds half-size quad axes perpendicular to the view direction and the camera's up vector;
	// the quad's normal is the up vector.
	if (BillboardType == EPBT_UP_AXIS)
	{
		const core::vector3df up = camera->getUpVector();
		core::vector3df view = camera->getTarget() - camera->getAbsolutePosition();
		view.normalize();
		horizontal = view.crossProduct(up);
		horizontal.normalize();
		horizontal *= 0.5f * ParticleSize.Width;
		vertical = horizontal.crossProduct(up);
		vertical.normalize();
		vertical *= 0.5f * ParticleSize.Height;
		normal = up;
	}
	else
	{
		// Reads the quad axes from view matrix entries 0/4/8, 1/5/9 and 2/6/10; the vertical axis
		// is negated.
		const core::matrix4& m = camera->getViewFrustum()->Matrices[video::ETS_VIEW];
		horizontal.set(m[0], m[4], m[8]);
		horizontal *= 0.5f * ParticleSize.Width;
		vertical.set(m[1], m[5], m[9]);
		vertical *= -0.5f * ParticleSize.Height;
		normal.set(m[2], m[6], m[10]);
	}

	// This must run before the corner writes, which index 4 vertices per particle.
	reallocateBuffers();
	// Every corner carries the camera's normal. Quads below NormalQuads hold QuadNormal from an
	// earlier draw (the buffer only grows), so only a turned camera or quads never written with
	// it need the normal again. Compared bit for bit: a sign of zero counts as a change.
	const u32 count = Particles.size();
	u32 normalFrom = NormalQuads;
	if (std::memcmp(&normal, &QuadNormal, sizeof(normal)) != 0)
	{
		QuadNormal = normal;
		normalFrom = 0;
		NormalQuads = 0;
	}
	// NormalQuads keeps the highest particle count written with QuadNormal.
	NormalQuads = core::max_(NormalQuads, count);

	// The blend toward the fade-out colour goes into the quads only: the particle's own
	// colour stays, so repeated draws do not compound.
	const bool blend = Transparency < 1.0f && hasTarget;
	// Transparency 0.25 gives t 0.75; a negative transparency clamps to t 1.
	const f32 t = 1.0f - core::max_(Transparency, 0.0f);
	// Locals throughout: the corners' stores could otherwise alias the members and the sizes.
	const f32 width = ParticleSize.Width;
	const f32 height = ParticleSize.Height;
	// Particle sizes are taken relative to ParticleSize. With width 10, height 20 and size 5, h is
	// scaled by 0.5 and v by 0.25. A zero side turns scaling off.
	const bool scaled = sized && width != 0.0f && height != 0.0f;
	const bool square = width == height;
	const SParticle* particles = Particles.const_pointer();
	video::S3DVertex* vertices = Buffer->Vertices.pointer();
	for (u32 i = 0; i < count; ++i)
	{
		const SParticle& p = particles[i];
		const video::SColor color = blend ? blendToward(p.color, target, t) : p.color;
		core::vector3df h = horizontal;
		core::vector3df v = vertical;
		if (scaled)
		{
			const f32 sx = p.size / width;
			h *= sx;
			v *= square ? sx : p.size / height;
		}
		// The quad is turned about the camera normal by the particle's angle.
		if (spun)
		{
			f32 r[9];
			spinMatrix(normal, p.angle, r);
			h = applyMatrix(r, h);
			v = applyMatrix(r, v);
		}
		const core::vector3df pos = p.position;
		video::S3DVertex* q = vertices + 4 * i;
		// The corner order matches the texture coordinates set in reallocateBuffers: (0,0), (0,1),
		// (1,1), (1,0).
		q[0].Pos = pos - h + v;
		q[1].Pos = pos - h - v;
		q[2].Pos = pos + h - v;
		q[3].Pos = pos + h + v;
		q[0].Color = color;
		q[1].Color = color;
		q[2].Color = color;
		q[3].Color = color;
	}
	for (u32 i = normalFrom; i < count; ++i)
	{
		video::S3DVertex* q = vertices + 4 * i;
		q[0].Normal = normal;
		q[1].Normal = normal;
		q[2].Normal = normal;
		q[3].Normal = normal;
	}

	if (!value)
		return;
	core::matrix4 world;
	// Local particles get only the node's translation here; the node's rotation and scale are not
	// applied to them.
	if (!ParticlesAreGlobal)
		world.setTranslation(AbsoluteTransformation.getTranslation());
	driver->setTransform(video::ETS_WORLD, world);
	driver->setMaterial(Buffer->Material);
	// Draws 2 triangles per particle from the first 4 vertices per particle; the buffer may hold
	// more quads from earlier draws.
	driver->drawVertexPrimitiveList(Buffer->getVertices(), Buffer->getIndices(), 0, 4 * count, 2 * count,
									video::EVT_STANDARD, Buffer->getPrimitiveType(), Buffer->getIndexType());
}

} // namespace scene
} // namespace zad
