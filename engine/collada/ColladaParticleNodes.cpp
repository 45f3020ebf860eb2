/*
 * Builds the scene node for a particle emitter and the force nodes that act on it. The emitter
 * node copies its record's fields into an engine made by an installed maker, binds materials
 * shared through the root's list, binds force nodes found by URL, and draws the engine's vertices
 * in batches. prepareMaterial and initParticleSystem may run in either order, since each pushes
 * the first material and its tracks into whatever the other has built; forces bind only to a node
 * whose getParticleSystem() is non-null. Gravity, wind and deflector nodes read their parameters
 * from the force record.
 */
#include "ColladaParticleNodes.h"

#include "CMaterial.h"
#include "ICameraSceneNode.h"
#include "IAttributes.h"
#include "IRootSceneNode.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "SViewVolume.h"
#include "os.h"

#include <cstring>

namespace zad
{
namespace collada
{

namespace
{
const core::aabbox3df& unitBox()
{
	// One static box of plus or minus one on each axis, shared as the local bounds of emitter and
	// force nodes.
	static const core::aabbox3df box(core::vector3df(-1, -1, -1), core::vector3df(1, 1, 1));
	return box;
}

// Emitter record fields (byte offsets).
enum
{
	EmitterShapeKind = 8,
	EmitterShapeValues = 12,
	EmitterMaxParticles = 24,
	EmitterBirthRate = 32,
	EmitterDirectionKind = 72,
	EmitterDirectionValues = 76,
	EmitterAnimKeyMapping = 100
};

//! Float fields copied one to one, in record order.
const struct
{
	// Each entry is read with readF32 at this offset and passed by name to setParameter.
	u32 field;
	const c8* name;
} k_emitterFloats[] = {{32, "BirthRate"},
					   {40, "Life"},
					   {44, "LifeVariation"},
					   {48, "TargetSize"},
					   {52, "SizeVariation"},
					   {56, "SizeGrowthTime"},
					   {60, "SizeFadeTime"},
					   {64, "Speed"},
					   {68, "SpeedVariation"},
					   {92, "AnimOffset"},
					   {96, "AnimOffsetVariation"},
					   {104, "AnimLength"},
					   {108, "AnimLengthVariation"},
					   {112, "AnimScaleMultiplier"},
					   {116, "AnimScaleMultiplierVariation"}};

// Material types the particle node draws with vertex alpha instead.
const s32 k_transparentAlphaChannel = 14, k_transparentVertexAlpha = 16, k_transparentReflection = 17,
		  k_transparentTextureVertexAlpha = 25, k_2dAlpha = 26;

// Writes only when the engine exposes the named parameter; the storage behind it must be of type
// T, since the pointer is cast without a check.
template <class T>
void setTyped(IColladaParticleSystem& system, const c8* name, const T& value)
{
	if (T* const storage = static_cast<T*>(system.getParameter(name)))
		*storage = value;
}
} // namespace

CParticleSystemSceneNode::CParticleSystemSceneNode(const CColladaDatabase& database, const SEmitter& emitter,
												   const res::vector<res::String>* forces, IRootSceneNode* root)
	: scene::CEmptySceneNode(-1), IObject(database), Emitter(emitter), System(nullptr), ViewMatrix(nullptr),
	  Root(root), HasTextureTransform(false)
{
	setObjectId(emitter.id());
	// The force URLs are only stored here; attach resolves them later.
	if (forces)
		ForceUrls = *forces;
	// The root's ParticleSystems list gains each emitter node built with a root.
	if (root)
		root->ParticleSystems.push_back(this);
}

CParticleSystemSceneNode::~CParticleSystemSceneNode()
{
	// Deletes the engine and drops the one reference this node took on each bound material.
	delete System;
	for (u32 i = 0; i < Materials.size(); ++i)
		Materials[i]->drop();
}

const core::aabbox3df& CParticleSystemSceneNode::getBoundingBox() const { return unitBox(); }

void CParticleSystemSceneNode::initParticleSystem()
{
	// A rebuild discards the previous engine first.
	delete System;
	System = nullptr;
	const ColladaParticleSystemMaker maker = getColladaParticleSystemMaker();
	if (!maker)
	{
		// System stays null, so render draws nothing for this emitter.
		os::Printer::log("No particle engine installed, emitter stays empty", getUID(), ELL_WARNING);
		return;
	}
	System = maker();
	// The record is copied before init, so the engine starts from the emitter's values.
	copyEmitterRecord();
	// May be null when the engine has no such parameter; render checks before writing to it.
	ViewMatrix = static_cast<core::matrix4*>(System->getParameter("ViewMatrix"));
	// The engine keeps a pointer to the node's own absolute transformation, so it sees each update
	// without a copy.
	System->setWorldMatrix(&AbsoluteTransformation);
	// Bound materials (a rebuilt system) keep their animations and default colour.
	setTyped<const SAnimation*>(*System, "DiffuseColorTrack", DiffuseTrack ? &DiffuseTrack : nullptr);
	setTyped<const SAnimation*>(*System, "TextureTransformTrack", TextureTrack ? &TextureTrack : nullptr);
	// Only the first material serves as the template.
	if (Materials.size())
		System->setTemplateMaterial(&Materials[0]->getMaterial());
	System->init();
}

void CParticleSystemSceneNode::copyEmitterRecord()
{
	IColladaParticleSystem& s = *System;
	const SEmitter& e = Emitter;
	const s32 shapeKind = e.readS32(EmitterShapeKind);
	setTyped<s32>(s, "EmitterType", shapeKind);
	const res::Record shape = e.pointer(EmitterShapeValues);
	// Shape kind 0 reads three floats, 1 one and 2 two; any other kind sets only EmitterType.
	switch (shapeKind)
	{
	case 0:
		s.setParameter("RadiusLength", shape.readF32(0));
		s.setParameter("Width", shape.readF32(4));
		s.setParameter("Height", shape.readF32(8));
		break;
	case 1:
		s.setParameter("RadiusLength", shape.readF32(0));
		break;
	case 2:
		s.setParameter("RadiusLength", shape.readF32(0));
		s.setParameter("Height", shape.readF32(4));
		break;
	default:
		break;
	}
	// A negative count cannot size anything: no cap.
	const s32 maxParticles = e.readS32(EmitterMaxParticles);
	// Example: a record count of -5 becomes 0.
	setTyped<s32>(s, "MaxParticles", maxParticles < 0 ? 0 : maxParticles);
	for (const auto& f : k_emitterFloats)
		s.setParameter(f.name, e.readF32(f.field));
	const res::Record direction = e.pointer(EmitterDirectionValues);
	// Kind 0 gives a zero direction, 1 a vector at offset 0 with its variation at 12, 2 only a
	// variation at 4; other kinds leave both unset.
	switch (e.readS32(EmitterDirectionKind))
	{
	case 0:
		setTyped(s, "Direction", core::vector3df(0, 0, 0));
		break;
	case 1:
		setTyped(s, "Direction", direction.readVector(0));
		s.setParameter("DirectionVariation", direction.readF32(12));
		break;
	case 2:
		s.setParameter("DirectionVariation", direction.readF32(4));
		break;
	default:
		break;
	}
	setTyped<s32>(s, "AnimKeyMappingType", e.readS32(EmitterAnimKeyMapping));
}

void CParticleSystemSceneNode::prepareMaterial()
{
	// A second preparation binds the records afresh rather than adding to the first.
	for (u32 i = 0; i < Materials.size(); ++i)
		Materials[i]->drop();
	Materials.clear();
	Materials.reallocate(MaterialRecords.size());
	for (u32 i = 0; i < MaterialRecords.size(); ++i)
	{
		const SMaterial& record = MaterialRecords[i];
		CMaterial* material = nullptr;
		// A damaged record may have no id, and a shared material no UID: neither matches.
		const c8* const id = record.id();
		// The loop stops at the first shared material whose UID equals the record id.
		for (u32 k = 0; id && Root && k < Root->Materials.size() && !material; ++k)
		{
			const c8* const uid = Root->Materials[k]->getUID();
			if (uid && std::strcmp(uid, id) == 0)
				material = Root->Materials[k];
		}
		if (material)
			material->addReference();
		else
		{
			// Built with one reference: the root's list keeps it, and the node takes its own.
			material = Database.constructMaterial(record, Root);
			if (!material)
			{
				os::Printer::log("Particle material could not be built, skipped", id ? id : "", ELL_WARNING);
				continue;
			}
			// Without a root the node owns the single reference the material was built with.
			if (Root)
			{
				Root->Materials.push_back(material);
				material->addReference();
			}
			material->refreshAnimatedTexture();
			video::SMaterial& m = material->getMaterial();
			// Only newly built materials get their type remapped; a reused one keeps the type it
			// already has.
			const s32 type = m.MaterialType;
			if (type == k_transparentAlphaChannel || type == k_transparentVertexAlpha ||
				type == k_transparentReflection || type == k_2dAlpha)
				m.setMaterialType(k_transparentTextureVertexAlpha);
		}
		Materials.push_back(material);
		// Lighting is turned off on every bound material, shared ones included, so other users of
		// a shared material see the change.
		material->getMaterial().setFlag(video::EMF_LIGHTING, false);
		// Drawing, default colour, tracks and the texture flag all follow the first material.
		if (Materials.size() != 1)
			continue;
		material->refreshAnimatedTexture();
		const c8* const effect = material->getEffectId();
		const CColladaDatabase& db = material->getDatabase();
		DiffuseTrack = db.getAnimation(effect, SChannel::EDiffuse, 255);
		// When the effect has no diffuse track, the diffuse-alpha one is used instead.
		if (!DiffuseTrack)
			DiffuseTrack = db.getAnimation(effect, SChannel::EDiffuseAlpha, 255);
		TextureTrack = db.getAnimation(effect, SChannel::ETextureTransform, 255);
		HasTextureTransform = static_cast<bool>(TextureTrack);
		// An engine built earlier gets the new template and tracks here; one built later reads
		// them in initParticleSystem.
		if (System)
		{
			System->setTemplateMaterial(&material->getMaterial());
			setTyped<const SAnimation*>(*System, "DiffuseColorTrack", DiffuseTrack ? &DiffuseTrack : nullptr);
			setTyped<const SAnimation*>(*System, "TextureTransformTrack", TextureTrack ? &TextureTrack : nullptr);
		}
	}
}

u32 CParticleSystemSceneNode::attach(scene::ISceneNode* root)
{
	// Each call rebuilds the list from scratch.
	Forces.clear();
	for (s32 i = 0; root && i < ForceUrls.size(); ++i)
	{
		// Each URL goes through skipUrlHash before the lookup by UID under root; unresolved ones
		// are skipped.
		scene::ISceneNode* const holder = root->getSceneNodeFromUID(skipUrlHash(ForceUrls[i].c_str()));
		if (!holder)
			continue;
		const core::list<scene::ISceneNode*>& children = holder->getChildren();
		for (core::list<scene::ISceneNode*>::ConstIterator it = children.begin(); it != children.end(); ++it)
		{
			// Only direct children that report ESNT_COLLADA_FORCE are bound, and that type tag is
			// taken to mean a CForceSceneNode.
			if ((*it)->getType() != ESNT_COLLADA_FORCE)
				continue;
			static_cast<particle_system::CForceSceneNode*>(*it)->bind(this);
			Forces.push_back(*it);
		}
	}
	// Counts the force nodes found, whether or not they had an engine to bind to.
	return Forces.size();
}

void CParticleSystemSceneNode::OnAnimate(u32 timeMs)
{
	// Hidden emitters neither animate their children nor advance their engine.
	if (!isVisible())
		return;
	scene::CEmptySceneNode::OnAnimate(timeMs);
	if (System)
		System->update(static_cast<f32>(timeMs) / 1000.0f);
}

void CParticleSystemSceneNode::OnRegisterSceneNode()
{
	// Nothing is registered without a scene manager, materials or live particles.
	if (!SceneManager || !isVisible() || !Materials.size() || getParticleCount() == 0)
		return;
	SceneManager->registerNodeForRendering(this, &getMaterial(0), nullptr, scene::ESNRP_TRANSPARENT, nullptr,
										   0x7FFFFFFF);
}

video::SMaterial& CParticleSystemSceneNode::getMaterial(u32 i)
{
	// Out-of-range indices fall back to the base node's material.
	if (i >= Materials.size())
		return scene::CEmptySceneNode::getMaterial(i);
	// The animated texture is refreshed on each access, so callers get the current texture.
	Materials[i]->refreshAnimatedTexture();
	return Materials[i]->getMaterial();
}

void CParticleSystemSceneNode::render(void* value)
{
	(void)value;
	video::IVideoDriver* const driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	if (!driver || !System || !Materials.size())
		return;
	if (ViewMatrix)
	{
		const scene::ICameraSceneNode* const camera = SceneManager->getActiveCamera();
		// The engine's view matrix follows the active camera's first frustum matrix, adjusted for
		// the driver's orientation; without a camera it is identity.
		if (camera)
		{
			*ViewMatrix = camera->getViewFrustum()->Matrices[0];
			// pointer() marks the copy as no longer the identity.
			driver->Orientation3DViewTransform(ViewMatrix->pointer(), driver->getOrientation3D());
		}
		else
			ViewMatrix->makeIdentity();
	}
	// The vertices are in world space already.
	driver->setTransform(video::ETS_WORLD, core::matrix4());
	// The render data of view 0 gives the counts, per-particle sizes, arrays and indices for every
	// draw below.
	const SParticleRenderView data = System->getRenderData(0);
	video::SMaterial& material = getMaterial(0);
	if (HasTextureTransform)
	{
		// The texture animation is in the particles' texture coordinates.
		material.TextureLayer[0].setTextureMatrix(core::matrix4());
		material.ChangeMask |= 0x10;
	}
	driver->setMaterial(material);
	// 16-bit indices reach ParticlesPerDraw particles: one draw per such run.
	for (u32 first = 0; first < data.particleCount; first += data.particlesPerDraw)
	{
		// Example: 2500 particles at 1000 per draw give draws of 1000, 1000 and 500; the third
		// starts 2000 particles in, both in the vertex streams and in the indices.
		const u32 count = core::min_(data.particleCount - first, data.particlesPerDraw);
		// The arrays are copied per batch, so the shared render data keeps its start pointers.
		video::S3DVertexComponentArrays arrays = *data.arrays;
		// Byte offset: particles skipped times vertices per particle times vertex stride, widened
		// to 64 bits before multiplying.
		const u64 skip = static_cast<u64>(first) * data.verticesPerParticle * data.vertexStride;
		video::S3DVertexComponentArrays::SStream* const streams[6] = {&arrays.Position,    &arrays.Normal,
																	  &arrays.TexCoord[0], &arrays.TexCoord[1],
																	  &arrays.Color0,      &arrays.Color1};
		for (video::S3DVertexComponentArrays::SStream* stream : streams)
			if (stream->Pointer)
				stream->Pointer = static_cast<u8*>(stream->Pointer) + skip;
		// Each particle contributes two triangles.
		driver->drawVertexPrimitiveList(&arrays, data.indices + static_cast<u64>(first) * data.indicesPerParticle, 0,
										data.verticesPerParticle * count, 2 * count, video::EVT_COMPONENT_ARRAYS,
										scene::EPT_TRIANGLES, video::EIT_16BIT);
	}
}

namespace particle_system
{

const core::aabbox3df& CForceSceneNode::getBoundingBox() const { return unitBox(); }

CGravityForceSceneNode::CGravityForceSceneNode(const CColladaDatabase& database, const SForce& force)
	: CForceSceneNode(database, force)
{
	// The field points at the node's own absolute transformation, so it reflects each later
	// update.
	worldTransform = &AbsoluteTransformation;
	strength = force.parameter(0);
	decay = force.parameter(1);
	// The third parameter is read as a raw word and stored as the integer type.
	type = static_cast<s32>(force.parameterWord(2));
}

void CGravityForceSceneNode::bind(CParticleSystemSceneNode* node)
{
	// Binding does nothing for a null node or one without an engine.
	if (node && node->getParticleSystem())
		node->getParticleSystem()->addGravity(this);
}

void CGravityForceSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	CForceSceneNode::serializeAttributes(out, options);
	out->addFloat("decay", decay);
	out->addFloat("strength", strength);
	out->addInt("type", type);
}

void CGravityForceSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	CForceSceneNode::deserializeAttributes(in, options);
	// Reads back decay and strength; type keeps the value set at construction.
	decay = in->getAttributeAsFloat("decay");
	strength = in->getAttributeAsFloat("strength");
}

CWindForceSceneNode::CWindForceSceneNode(const CColladaDatabase& database, const SForce& force)
	: CForceSceneNode(database, force)
{
	worldTransform = &AbsoluteTransformation;
	strength = force.parameter(0);
	decay = force.parameter(1);
	type = static_cast<s32>(force.parameterWord(2));
	turbulence = force.parameter(3);
	frequency = force.parameter(4);
	scale = force.parameter(5);
}

void CWindForceSceneNode::bind(CParticleSystemSceneNode* node)
{
	if (node && node->getParticleSystem())
		node->getParticleSystem()->addWind(this);
}

void CWindForceSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	CForceSceneNode::serializeAttributes(out, options);
	out->addFloat("strength", strength);
	out->addFloat("decay", decay);
	out->addFloat("turbulence", turbulence);
	out->addFloat("frequency", frequency);
	out->addFloat("scale", scale);
}

void CWindForceSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	CForceSceneNode::deserializeAttributes(in, options);
	strength = in->getAttributeAsFloat("strength");
	decay = in->getAttributeAsFloat("decay");
	turbulence = in->getAttributeAsFloat("turbulence");
	frequency = in->getAttributeAsFloat("frequency");
	scale = in->getAttributeAsFloat("scale");
}

CDeflectorForceSceneNode::CDeflectorForceSceneNode(const CColladaDatabase& database, const SForce& force)
	: CForceSceneNode(database, force)
{
	worldTransform = &AbsoluteTransformation;
	bounce = force.parameter(0);
	variation = force.parameter(1);
	chaos = force.parameter(2);
	friction = force.parameter(3);
	inheritVelocity = force.parameter(4);
	width = force.parameter(5);
	length = force.parameter(6);
}

void CDeflectorForceSceneNode::bind(CParticleSystemSceneNode* node)
{
	if (node && node->getParticleSystem())
		node->getParticleSystem()->addDeflector(this, AbsoluteTransformation);
}

void CDeflectorForceSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	CForceSceneNode::serializeAttributes(out, options);
	const struct
	{
		const c8* name;
		f32 value;
	} values[] = {{"bounce", bounce},   {"variation", variation}, {"chaos", chaos},  {"friction", friction},
				  {"inheritVelocity", inheritVelocity}, {"width", width}, {"length", length}};
	for (const auto& v : values)
		out->addFloat(v.name, v.value);
}

void CDeflectorForceSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	CForceSceneNode::deserializeAttributes(in, options);
	f32* const fields[] = {&bounce, &variation, &chaos, &friction, &inheritVelocity, &width, &length};
	const c8* const names[] = {"bounce", "variation", "chaos", "friction", "inheritVelocity", "width", "length"};
	// The two arrays must keep the same order and a length of seven.
	for (u32 i = 0; i < 7; ++i)
		*fields[i] = in->getAttributeAsFloat(names[i]);
}

} // namespace particle_system
} // namespace collada
} // namespace zad
