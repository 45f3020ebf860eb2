/*
 * Builds a morph from a controller record: a base geometry at index 0 and one geometry per target,
 * each with a weight, then wraps every base buffer in a proxy with detached streams. The proxies
 * get process buffers from the driver either once at construction or at each draw through
 * onPrepareBufferForRendering. morph then blends the weighted target positions and normals into
 * those buffers. releaseProcessBuffer returns a scratch buffer and clears the stream pointers,
 * after which morph writes nothing for that buffer until another one is assigned.
 */
#include "CColladaMorphingMesh.h"

#include "CColladaFactory.h"
#include "ColladaVertexDecode.h"
#include "os.h"

#include <cstdint>
#include <cstring>

namespace zad
{
namespace collada
{

namespace
{
// Returned by reference when there is no base mesh.
const core::aabbox3df k_emptyBox(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);

const video::S3DVertexComponentArrays* streamsOf(scene::IMeshBuffer* b)
{
	if (!b || b->getVertexType() != video::EVT_COMPONENT_ARRAYS)
		return nullptr;
	return static_cast<const video::S3DVertexComponentArrays*>(static_cast<const scene::IMeshBuffer*>(b)->getVertices());
}

// No type check: callers use it only on streams checked to be float with a stride of at least 12.
f32* floatsAt(const video::S3DVertexComponentArrays::SStream& s, u32 v)
{
	return reinterpret_cast<f32*>(static_cast<u8*>(s.Pointer) + static_cast<u64>(v) * s.Stride);
}

core::vector3df readNormal(const video::S3DVertexComponentArrays& a, u32 v)
{
	const f32* const f = floatsAt(a.Normal, v);
	return core::vector3df(f[0], f[1], f[2]);
}

//! A target's buffer can take part when its streams cover the base buffer's range.
bool covers(scene::IMeshBuffer* target, u32 end)
{
	const video::S3DVertexComponentArrays* const a = streamsOf(target);
	// Example: a base range ending at vertex 500 needs a target buffer of at least 500 vertices
	// with a readable position stream.
	return a && isReadablePositionStream(a->Position) && target->getVertexCount() >= end;
}
} // namespace

CColladaMorphingMesh::CColladaMorphingMesh(const CColladaDatabase& database, const SController& controller,
										   bool perDraw, video::IVideoDriver* driver)
	: scene::IColladaMesh(database), Morph(controller.morph()), Normalized(true)
{
	setObjectId(controller.id());
	if (!Morph)
	{
		collada::CColladaDatabase::refusePart("Morphing mesh without morph data", Database.getFileName(), getUID());
		return;
	}
	// A zero at offset 4 of the morph record selects normalized weights, where the base takes what
	// the targets leave.
	Normalized = Morph.readS32(4) == 0;
	instanciateMesh();
	// Kept buffers are requested from the driver at construction, so without a driver the mesh
	// falls back to per-draw buffers.
	if (!perDraw && !driver)
	{
		os::Printer::log("Morphing mesh with kept buffers needs a driver: drawing per draw instead", getUID(),
						 ELL_WARNING);
		perDraw = true;
	}
	prepareMorphBuffers(perDraw, driver);
}

CColladaMorphingMesh::~CColladaMorphingMesh()
{
	for (u32 i = 0; i < Proxies.size(); ++i)
		Proxies[i]->drop();
	for (u32 i = 0; i < Targets.size(); ++i)
		if (Targets[i].Mesh)
			Targets[i].Mesh->drop();
}

void CColladaMorphingMesh::instanciateMesh()
{
	const res::vector<res::Word> targets = Morph.targets();
	const res::vector<res::Word> weights = Morph.weights();
	// One entry for the base plus one per target.
	Targets.reallocate(static_cast<u32>(targets.size() > 0 ? targets.size() : 0) + 1);
	const c8* const id = skipUrlHash(Morph.source());
	scene::IColladaMesh* base = nullptr;
	const SGeometry geometry = Database.getGeometry(id);
	if (geometry && Database.getFactory())
		base = Database.getFactory()->createGeometry(Database, geometry);
	else if (Database.getController(id))
		// A controller base registers itself with the scene root, which a morph does not know.
		os::Printer::log("Morph base is a controller; it cannot be built without the scene root", id, ELL_ERROR);
	if (!base)
		collada::CColladaDatabase::refusePart("Morph base not found: the mesh stays empty",
											  Database.getFileName(), getUID());
	// The base always occupies index 0, even when null, so target t of the record sits at index t
	// + 1.
	const STarget first = {base, 1.0f};
	Targets.push_back(first);
	for (s32 t = 0; t < targets.size(); ++t)
	{
		const SGeometry g = Database.getGeometry(targets[t].s());
		scene::IColladaMesh* const mesh = g && Database.getFactory() ? Database.getFactory()->createGeometry(Database, g)
																	 : nullptr;
		// A target without a weight gets 0, which morph skips, as it does a target whose geometry
		// failed to build.
		const STarget entry = {mesh, t < weights.size() ? weights[t].f() : 0.0f};
		Targets.push_back(entry);
	}
	if (base)
		MaterialBindings.assign(base->getMeshBufferCount(), scene::SMaterialBinding());
}

void CColladaMorphingMesh::prepareMorphBuffers(bool perDraw, video::IVideoDriver* driver)
{
	scene::IColladaMesh* const base = Targets.empty() ? nullptr : Targets[0].Mesh;
	if (!base)
		return;
	Proxies.reallocate(base->getMeshBufferCount());
	for (u32 i = 0; i < base->getMeshBufferCount(); ++i)
	{
		scene::IMeshBuffer* const source = base->getMeshBuffer(i);
		CMeshBufferProxy* const proxy = new CMeshBufferProxy(source, &base->getBoundingBox());
		Proxies.push_back(proxy);
		proxy->detachStreams();
		// Per-draw proxies stop here; their buffers are requested in onPrepareBufferForRendering.
		if (perDraw)
			continue;
		// Normals get a process buffer only when the material is lit.
		const u32 mask = proxy->getMaterial().getFlag(video::EMF_LIGHTING) ? (video::EVCM_POSITION | video::EVCM_NORMAL)
																		 : video::EVCM_POSITION;
		driver->getProcessBuffer(proxy->getVertexIndexStart(), proxy->getVertexIndexEnd(), mask,
								 video::EPBT_PERSISTENT, proxy->getStreams(), &proxy->DriverBinding, true);
		ProcessBufferHeld = true;
	}
}

const core::aabbox3df& CColladaMorphingMesh::getBoundingBox() const
{
	return !Targets.empty() && Targets[0].Mesh ? Targets[0].Mesh->getBoundingBox() : k_emptyBox;
}

u32 CColladaMorphingMesh::onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP step, video::IVideoDriver* driver, u32 i)
{
	if (!driver || i >= Proxies.size())
		return video::EPBR_REFUSED;
	CMeshBufferProxy* const proxy = Proxies[i];
	const u32 mask = proxy->getMaterial().getFlag(video::EMF_LIGHTING) ? (video::EVCM_POSITION | video::EVCM_NORMAL)
																	 : video::EVCM_POSITION;
	// The register step asks for a persistent buffer, any other step a scratch one; morph runs
	// only when one was assigned.
	const u32 result = driver->getProcessBuffer(proxy->getVertexIndexStart(), proxy->getVertexIndexEnd(), mask,
												step == EPBS_REGISTER ? video::EPBT_PERSISTENT : video::EPBT_SCRATCH,
												proxy->getStreams(), &proxy->DriverBinding, false);
	if (result & video::EPBR_ASSIGNED)
	{
		ProcessBufferHeld = true;
		morph(i);
	}
	return result;
}

void CColladaMorphingMesh::releaseProcessBuffer(video::IVideoDriver* driver, u32 i)
{
	if (i >= Proxies.size())
		return;
	video::S3DVertexComponentArrays& streams = Proxies[i]->getStreams();
	if (driver)
		driver->releaseProcessBuffer(video::EPBT_SCRATCH, streams.Position.Pointer, Proxies[i]->getVertexIndexStart(),
									 streams.Position.Stride);
	streams.Normal.Pointer = nullptr;
	streams.Position.Pointer = nullptr;
	ProcessBufferHeld = false;
}

void CColladaMorphingMesh::morph(u32 i)
{
	if (i >= Proxies.size() || Targets.empty() || !Targets[0].Mesh)
		return;
	scene::IMeshBuffer* const baseBuffer = Targets[0].Mesh->getMeshBuffer(i);
	video::S3DVertexComponentArrays& out = Proxies[i]->getStreams();
	// Output positions must be 4-byte-aligned float triples; otherwise nothing is written.
	if (!baseBuffer || !out.Position.Pointer || out.Position.Stride < 12 || out.Position.Stride % 4 != 0)
		return;
	const u32 s = baseBuffer->getVertexIndexStart();
	const u32 e = baseBuffer->getVertexIndexEnd();
	Targets[0].Weight = 1.0f;
	if (Normalized)
		for (u32 t = 1; t < Targets.size(); ++t)
			Targets[0].Weight -= Targets[t].Weight;
	// A target that has no mesh, or whose buffer cannot cover the range, takes no part.
	auto usable = [this, i, e](u32 t) -> scene::IMeshBuffer* {
		if (Targets[t].Weight == 0.0f || !Targets[t].Mesh)
			return nullptr;
		scene::IMeshBuffer* const b = Targets[t].Mesh->getMeshBuffer(i);
		return covers(b, e) ? b : nullptr;
	};
	const bool normals = out.Normal.Pointer != nullptr && out.Normal.Stride >= 12 && out.Normal.Stride % 4 == 0;
	// A target without normals contributes none: start the blended normals from zero so that
	// the later targets accumulate onto defined values.
	if (normals)
		for (u32 v = s; v < e; ++v)
		{
			f32* const d = floatsAt(out.Normal, v);
			d[0] = d[1] = d[2] = 0.0f;
		}
	bool first = true;
	for (u32 t = 0; t < Targets.size(); ++t)
	{
		scene::IMeshBuffer* const b = usable(t);
		if (!b)
			continue;
		const video::S3DVertexComponentArrays& in = *streamsOf(b);
		const f32 w = Targets[t].Weight;
		// A target's normals are blended only when they are aligned float triples.
		const bool withNormals = normals && in.Normal.Pointer && in.Normal.Type == video::EVCT_FLOAT &&
								 in.Normal.Stride >= 12 && in.Normal.Stride % 4 == 0 &&
								 reinterpret_cast<uintptr_t>(in.Normal.Pointer) % 4 == 0;
		// Fast path: the first contributor at full weight with tightly packed float positions is
		// copied in one block.
		if (first && w == 1.0f && in.Position.Type == video::EVCT_FLOAT && in.Position.Stride == 12 &&
			out.Position.Stride == 12)
			std::memcpy(floatsAt(out.Position, s), floatsAt(in.Position, s), static_cast<size_t>(e - s) * 12);
		else
			for (u32 v = s; v < e; ++v)
			{
				core::vector3df p = readPosition(in, v);
				if (w != 1.0f)
					p *= w;
				f32* const d = floatsAt(out.Position, v);
				// The first contributing target overwrites and later ones add, so positions need
				// no clearing pass.
				if (first)
				{
					d[0] = p.X;
					d[1] = p.Y;
					d[2] = p.Z;
				}
				else
				{
					d[0] += p.X;
					d[1] += p.Y;
					d[2] += p.Z;
				}
			}
		if (withNormals)
			for (u32 v = s; v < e; ++v)
			{
				core::vector3df n = readNormal(in, v);
				if (w != 1.0f)
					n *= w;
				f32* const d = floatsAt(out.Normal, v);
				d[0] += n.X;
				d[1] += n.Y;
				d[2] += n.Z;
			}
		first = false;
	}
}

} // namespace collada
} // namespace zad
