/*
 * Builds a skinned mesh from a skin controller. The constructor finds the source mesh (a geometry,
 * or else another controller), checks the file's influence data once and wraps each source buffer
 * in a proxy that shares this mesh's box. Animation only marks the box and the skin matrices
 * stale: getBoundingBox rebuilds the box from the joint transforms, and skin rebuilds the matrices
 * when it next runs. At draw, onPrepareBufferForRendering lets the source prepare its buffer
 * first, then takes a process buffer for the proxy and skins into it; releaseProcessBuffer gives
 * the blocks back in the reverse order. Joints are found by scope id under the node given to
 * attach, and looked up again whenever they are marked unresolved.
 */
#include "CColladaSkinnedMesh.h"

#include "ColladaVertexDecode.h"
#include "IRootSceneNode.h"
#include "ISceneNode.h"
#include "os.h"

#include <cmath>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zad
{
namespace scene
{

namespace
{
// Influences whose weight is at or below this are skipped by skin.
const f32 k_minimumWeight = 0.001f;

// True when the low two address bits are zero, so the influence words and weights can be read in
// place as u32 and f32.
bool isAligned4(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 3u) == 0; }

//! Grows box by the joint box transformed as two points by m, each axis put back in order.
core::aabbox3df transformJointBox(const core::matrix4& m, const core::aabbox3df& in)
{
	// An identity joint leaves the box as it is, which saves two transforms.
	if (m.getDefinitelyIdentityMatrix())
		return in;
	core::vector3df a, b;
	m.transformVect(a, in.MinEdge);
	m.transformVect(b, in.MaxEdge);
	core::aabbox3df out(a, b);
	// Only the two corners are transformed, and a rotation can swap them on an axis: a half turn
	// about Y maps min X 1 to -1 and max X 3 to -3, so each axis is put back in order.
	if (out.MinEdge.X > out.MaxEdge.X)
		std::swap(out.MinEdge.X, out.MaxEdge.X);
	if (out.MinEdge.Y > out.MaxEdge.Y)
		std::swap(out.MinEdge.Y, out.MaxEdge.Y);
	if (out.MinEdge.Z > out.MaxEdge.Z)
		std::swap(out.MinEdge.Z, out.MaxEdge.Z);
	return out;
}

// A shared identity returned by reference, so a joint with no node can stand in wherever a
// reference to a matrix is kept.
const core::matrix4& identity()
{
	static const core::matrix4 m;
	return m;
}
} // namespace

// Skinning is switched on for the duration and back off at the end. The final
// setIsSkinningEnabled(false) then runs with ProcessBufferHeld cleared, which puts the proxies
// back onto the source streams that unskinned drawing reads.
void IColladaSkinnedMesh::releaseProcessBuffer(video::IVideoDriver* driver, u32 i)
{
	const bool wasEnabled = SkinningEnabled;
	if (!wasEnabled)
		setIsSkinningEnabled(true);
	IMeshBuffer* const buffer = getMeshBuffer(i);
	if (buffer && buffer->getVertexType() == video::EVT_COMPONENT_ARRAYS)
	{
		video::S3DVertexComponentArrays& streams = *static_cast<video::S3DVertexComponentArrays*>(buffer->getVertices());
		// The driver finds the scratch block by its position pointer, start vertex and stride.
		// Without a driver only the pointers are cleared.
		if (driver)
			driver->releaseProcessBuffer(video::EPBT_SCRATCH, streams.Position.Pointer, buffer->getVertexIndexStart(),
										 streams.Position.Stride);
		// With a null position pointer, skin returns early until a new block is attached.
		streams.Normal.Pointer = nullptr;
		streams.Position.Pointer = nullptr;
	}
	ProcessBufferHeld = false;
	if (!wasEnabled)
		setIsSkinningEnabled(false);
}

// The box starts as the cube from -1 to 1, so a mesh whose source is refused still has a box that
// is not empty.
CColladaSkinnedMesh::CColladaSkinnedMesh(const collada::CColladaDatabase& database,
										 const collada::SController& controller,
										 const res::vector<res::String>* materials, collada::IRootSceneNode* root,
										 bool perDraw, video::IVideoDriver* driver)
	: IColladaSkinnedMesh(database), BindShapeIdentity(true), SkeletonChanged(false), MatricesStale(false),
	  JointsUnresolved(true),
	  SourceHoldsProcessBuffer(false), Box(-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f), Source(nullptr),
	  Skin(controller.skin()), Materials(materials), Root(nullptr), Counts(nullptr), Influences(nullptr),
	  Weights(nullptr), JointCount(0), InfluencesUsable(false), MatrixBuilds(0)
{
	setObjectId(controller.id());
	// With no skin, the mesh keeps no source and no buffers; every draw call is then refused.
	if (!Skin)
	{
		collada::CColladaDatabase::refusePart("Skinned mesh without skin data", Database.getFileName(), getUID());
		return;
	}
	if (!root)
		os::Printer::log("Skinned mesh built without a scene root: a controller source cannot be built", getUID(),
						 ELL_WARNING);
	if (!instanciateMesh(root))
	{
		collada::CColladaDatabase::refusePart("Skinned mesh source not found: the mesh stays empty",
											  Database.getFileName(), getUID());
		return;
	}
	// The bind shape is 16 floats, 4 bytes apart, starting at byte 4 of the skin record.
	for (u32 k = 0; k < 16; ++k)
		BindShape[k] = Skin.readF32(4 + 4 * k);
	BindShapeIdentity = true;
	for (u32 k = 0; k < 16; ++k)
	{
		// k % 5 == 0 picks indices 0, 5, 10 and 15, the diagonal of the 16 stored entries. The
		// negated test also counts a NaN entry as not identity.
		const f32 expected = (k % 5 == 0) ? 1.0f : 0.0f;
		if (!(std::fabs(BindShape[k] - expected) <= 0.000001f))
			BindShapeIdentity = false;
	}
	const res::vector<res::String> joints = Skin.joints();
	JointCount = joints.size() > 0 ? static_cast<u32>(joints.size()) : 0;
	// JointCount must be set first, because the check refuses any joint index at or beyond it.
	InfluencesUsable = checkInfluences();
	if (!perDraw && !driver)
	{
		os::Printer::log("Skinned mesh with kept buffers needs a driver: drawing per draw instead", getUID(),
						 ELL_WARNING);
		perDraw = true;
	}
	prepareSkinBuffers(perDraw, driver);
}

// Source holds one reference from its creation; each proxy was made with new here.
CColladaSkinnedMesh::~CColladaSkinnedMesh()
{
	if (Source)
		Source->drop();
	for (u32 i = 0; i < Buffers.size(); ++i)
		Buffers[i].Proxy->drop();
}

bool CColladaSkinnedMesh::instanciateMesh(collada::IRootSceneNode* root)
{
	// The source is tried first as a geometry built by the factory, and only then as a controller.
	const c8* const id = collada::skipUrlHash(Skin.source());
	IColladaMesh* mesh = nullptr;
	const collada::SGeometry geometry = Database.getGeometry(id);
	if (geometry && Database.getFactory())
		mesh = Database.getFactory()->createGeometry(Database, geometry);
	if (!mesh)
	{
		const collada::SController controller = Database.getController(id);
		// A controller source registers itself with the root, which must be known.
		if (controller && root)
			mesh = Database.constructController(controller, root);
		else if (controller)
			os::Printer::log("Skin source is a controller but no scene root was given", id, ELL_ERROR);
	}
	if (!mesh)
		return false;
	Source = mesh;
	// One default material binding per source buffer.
	MaterialBindings.assign(Source->getMeshBufferCount(), SMaterialBinding());
	// The source's box serves until the joints first move.
	Box = Source->getBoundingBox();
	return true;
}

bool CColladaSkinnedMesh::checkInfluences()
{
	// The influence data come from the file: every count, influence, weight index and joint index
	// is checked once here so that skinning can read them without further tests.
	u32 vertices = 0;
	// The vertex count is the largest end index over all source buffers, so the counts cover every
	// vertex any buffer reads.
	for (u32 i = 0; i < Source->getMeshBufferCount(); ++i)
	{
		IMeshBuffer* const b = Source->getMeshBuffer(i);
		if (b && b->getVertexIndexEnd() > vertices)
			vertices = b->getVertexIndexEnd();
	}
	const res::Record counts = Skin.influenceCounts();
	// No vertices: nothing is checked and Counts stays null, so skin copies positions.
	if (vertices == 0)
		return true;
	// Counts holds one byte per vertex, the number of influences of that vertex.
	if (!counts.has(0, vertices))
	{
		collada::CColladaDatabase::refusePart("Skin influence counts leave the file: skinning refused",
											  Database.getFileName(), getUID());
		return false;
	}
	Counts = counts.at(0, vertices);
	u64 total = 0;
	for (u32 v = 0; v < vertices; ++v)
		total += Counts[v];
	const res::Record influences = Skin.influences();
	// Each influence is a 4-byte word. The cap keeps total * 4 within u32: 0x3fffffff * 4 =
	// 0xfffffffc.
	if (total > 0x3fffffffu || (total && !influences.has(0, static_cast<u32>(total * 4))))
	{
		collada::CColladaDatabase::refusePart("Skin influences leave the file: skinning refused",
											  Database.getFileName(), getUID());
		Counts = nullptr;
		return false;
	}
	Influences = total ? reinterpret_cast<const u32*>(influences.at(0, static_cast<u32>(total * 4))) : nullptr;
	u32 maxWeight = 0;
	for (u64 k = 0; k < total; ++k)
	{
		u32 word;
		// memcpy, because the alignment of Influences is only checked further down.
		std::memcpy(&word, reinterpret_cast<const u8*>(Influences) + 4 * k, 4);
		// The low 16 bits name the joint; the high 16 bits index the weights.
		if ((word & 0xffffu) >= JointCount)
		{
			collada::CColladaDatabase::refusePart("Skin influence names a joint beyond the joint list: skinning refused",
												  Database.getFileName(), getUID());
			Counts = nullptr;
			Influences = nullptr;
			return false;
		}
		// The weights must hold maxWeight + 1 floats: a largest weight index of 9 needs 40 bytes.
		if ((word >> 16) > maxWeight)
			maxWeight = word >> 16;
	}
	const res::Record weights = Skin.weights();
	const res::Record inverse = Skin.inverseBindMatrices();
	// The inverse bind matrices take 64 bytes per joint.
	if ((total && !weights.has(0, (maxWeight + 1) * 4)) || (JointCount && !inverse.has(0, JointCount * 64)) ||
		!isAligned4(Influences) || (total && !isAligned4(weights.at(0, 4))))
	{
		collada::CColladaDatabase::refusePart("Skin weights or inverse bind matrices leave the file: skinning refused",
											  Database.getFileName(), getUID());
		Counts = nullptr;
		Influences = nullptr;
		return false;
	}
	Weights = total ? reinterpret_cast<const f32*>(weights.at(0, (maxWeight + 1) * 4)) : nullptr;
	return true;
}

void CColladaSkinnedMesh::prepareSkinBuffers(bool perDraw, video::IVideoDriver* driver)
{
	const u32 n = Source->getMeshBufferCount();
	Buffers.reallocate(n);
	for (u32 i = 0; i < n; ++i)
	{
		IMeshBuffer* const source = Source->getMeshBuffer(i);
		SBuffer entry = {new collada::CMeshBufferProxy(source, &Box), 0};
		const u32 start = source->getVertexIndexStart();
		// FirstInfluence is a running count of influences in 16-bit units. With counts 2, 1 and 4
		// before a start of 3, sum is 7, FirstInfluence is 14, and skin starts at influence 7.
		if (start && Counts)
		{
			u64 sum = 0;
			for (u32 v = 0; v < start; ++v)
				sum += Counts[v];
			entry.FirstInfluence = static_cast<u32>(2 * sum);
		}
		// The entry is pushed before the branch, so every source buffer gets a proxy. The copy
		// shares the same Proxy pointer.
		Buffers.push_back(entry);
		if (perDraw)
		{
			// Per draw, the streams stay detached until onPrepareBufferForRendering takes a block.
			entry.Proxy->detachStreams();
			continue;
		}
		entry.Proxy->detachStreams();
		video::SMaterial& material = entry.Proxy->getMaterial();
		// Only positions are deformed, so lighting is turned off.
		if (material.getFlag(video::EMF_LIGHTING))
			material.setFlag(video::EMF_LIGHTING, false);
		// A persistent block is kept with the proxy's binding for the mesh's lifetime.
		driver->getProcessBuffer(entry.Proxy->getVertexIndexStart(), entry.Proxy->getVertexIndexEnd(),
								 video::EVCM_POSITION, video::EPBT_PERSISTENT, entry.Proxy->getStreams(),
								 &entry.Proxy->DriverBinding, true);
		ProcessBufferHeld = true;
	}
}

const core::aabbox3df& CColladaSkinnedMesh::getBoundingBox() const
{
	// The box is recomputed lazily, even through a const call.
	if (SkeletonChanged)
		const_cast<CColladaSkinnedMesh*>(this)->computeBoundingBox();
	return Box;
}

void CColladaSkinnedMesh::onAnimate(u32 timeMs)
{
	// The source is animated first, for example its morph weights, since the skin reads its
	// positions at draw.
	if (Source)
		Source->onAnimate(timeMs);
	SkeletonChanged = true;
	MatricesStale = true;
}

u32 CColladaSkinnedMesh::attach(ISceneNode* root)
{
	// Joints are marked unresolved so they are looked up under the new root.
	JointsUnresolved = true;
	Root = root;
	SkeletonChanged = true;
	MatricesStale = true;
	// With skinning off, the lookup is left for later and no joints are counted.
	if (!SkinningEnabled)
		return 0;
	lookUpJoints();
	u32 found = 0;
	for (u32 j = 0; j < MatrixCache.size(); ++j)
		found += MatrixCache[j].JointTransform ? 1 : 0;
	return found;
}

void CColladaSkinnedMesh::lookUpJoints()
{
	const res::vector<res::String> joints = Skin.joints();
	// MatrixCache is sized to JointCount, so joint indices checked at construction stay in range.
	MatrixCache.set_used(JointCount);
	for (u32 j = 0; j < JointCount; ++j)
	{
		const c8* const sid = joints[static_cast<s32>(j)].c_str();
		ISceneNode* const node = Root && sid ? Root->getSceneNodeFromScopeID(sid) : nullptr;
		// The pointer refers into the node, so later moves of the node are seen by the next matrix
		// build without another lookup.
		MatrixCache[j].JointTransform = node ? &node->getAbsoluteTransformation() : nullptr;
		if (!node)
			os::Printer::log("Skin joint not found under the scene root: it keeps the identity", sid ? sid : "",
							 ELL_WARNING);
	}
	JointsUnresolved = false;
}

void CColladaSkinnedMesh::prepareSkeletonMtxPtrCache()
{
	if (SkinningEnabled && JointsUnresolved)
		lookUpJoints();
}

void CColladaSkinnedMesh::prepareSkeletonMtxCache()
{
	if (!SkinningEnabled)
		return;
	if (JointsUnresolved)
		lookUpJoints();
	const res::Record inverse = Skin.inverseBindMatrices();
	// Without the matrices in the file, inv stays the default identity.
	const bool haveInverse = inverse.has(0, JointCount * 64);
	for (u32 j = 0; j < MatrixCache.size(); ++j)
	{
		core::matrix4 inv;
		if (haveInverse)
			for (u32 k = 0; k < 16; ++k)
				inv[k] = inverse.readF32(64 * j + 4 * k);
		const core::matrix4& joint = MatrixCache[j].JointTransform ? *MatrixCache[j].JointTransform : identity();
		core::matrix4 m;
		joint.mult34(inv, m);
		if (!BindShapeIdentity)
		{
			core::matrix4 withBind;
			m.mult34(BindShape, withBind);
			m = withBind;
		}
		MatrixCache[j].SkinMatrix = m;
	}
	// Counts rebuilds, which getMatrixBuildCount reports.
	++MatrixBuilds;
	MatricesStale = false;
}

void CColladaSkinnedMesh::computeBoundingBox()
{
	// The box follows the joints alone: the skin matrices wait for a draw, so that a character
	// out of view costs its culling test and no more.
	if (SkinningEnabled && JointsUnresolved)
		lookUpJoints();
	// The flag is cleared before the early return, so an empty cache is not retried on every call.
	SkeletonChanged = false;
	const u32 n = MatrixCache.size();
	if (n == 0)
		return;
	const s32 boxCount = Skin.jointBoxCount();
	const res::Record boxes = Skin.jointBoxes();
	// Joint boxes take 24 bytes each, six floats. The byte count is capped at u32, and at most one
	// box per cached joint is used.
	const u32 usable = boxCount > 0 && boxes.has(0, static_cast<u32>(std::min<u64>(static_cast<u64>(boxCount) * 24, 0xffffffffu)))
						   ? std::min<u32>(static_cast<u32>(boxCount), n)
						   : 0;
	auto jointOf = [this](u32 j) -> const core::matrix4& {
		return MatrixCache[j].JointTransform ? *MatrixCache[j].JointTransform : identity();
	};
	if (usable)
	{
		// The first box sets the start; each further box adds its two corners.
		Box = transformJointBox(jointOf(0), collada::readBox(boxes, 0));
		for (u32 j = 1; j < usable; ++j)
		{
			const core::aabbox3df b = transformJointBox(jointOf(j), collada::readBox(boxes, 24 * j));
			Box.addInternalPoint(b.MaxEdge);
			Box.addInternalPoint(b.MinEdge);
		}
		return;
	}
	// Without boxes, the box spans the joint origins: joints at (0,0,0) and (0,2,0) give a box
	// from (0,0,0) to (0,2,0).
	Box.reset(jointOf(0).getTranslation());
	for (u32 j = 1; j < n; ++j)
		Box.addInternalPoint(jointOf(j).getTranslation());
}

void CColladaSkinnedMesh::skin(u32 i)
{
	if (!Source || i >= Buffers.size())
		return;
	// The matrices are rebuilt at most once per animation, by the first buffer skinned after it.
	if (MatricesStale)
		prepareSkeletonMtxCache();
	IMeshBuffer* const sourceBuffer = Source->getMeshBuffer(i);
	if (!sourceBuffer || sourceBuffer->getVertexType() != video::EVT_COMPONENT_ARRAYS)
		return;
	const video::S3DVertexComponentArrays& from =
		*static_cast<const video::S3DVertexComponentArrays*>(static_cast<const IMeshBuffer*>(sourceBuffer)->getVertices());
	video::S3DVertexComponentArrays& to = Buffers[i].Proxy->getStreams();
	// Strides that are multiples of 4 keep each float write on a 4-byte boundary.
	if (from.Position.Stride % 4 != 0 || to.Position.Stride % 4 != 0)
		return;
	// Each output vertex needs 12 bytes for its three floats.
	if (!to.Position.Pointer || to.Position.Stride < 12 || !collada::isReadablePositionStream(from.Position))
		return;
	const u32 s = sourceBuffer->getVertexIndexStart();
	const u32 e = sourceBuffer->getVertexIndexEnd();
	u8* const out = static_cast<u8*>(to.Position.Pointer);
	const u32 outStride = to.Position.Stride;
	const bool floats = from.Position.Type == video::EVCT_FLOAT;
	const u8* const in = static_cast<const u8*>(from.Position.Pointer);
	const u32 inStride = from.Position.Stride;
	// With refused influence data, source positions are copied unchanged.
	if (!InfluencesUsable || !Counts)
	{
		for (u32 v = s; v < e; ++v)
		{
			const core::vector3df p = collada::readPosition(from, v);
			f32* const d = reinterpret_cast<f32*>(out + static_cast<u64>(v) * outStride);
			d[0] = p.X;
			d[1] = p.Y;
			d[2] = p.Z;
		}
		return;
	}
	const SMatrixCacheEntry* const cache = MatrixCache.const_pointer();
	const u32 jointCount = MatrixCache.size();
	// The weight and the skin matrix of an influence; null for one that takes no part.
	const auto influenceOf = [this, cache, jointCount](u32 word, f32& w) -> const f32* {
		w = Weights[word >> 16];
		const u32 joint = word & 0xffffu;
		// The joint is checked against the cache size again here, as a lookup may have sized the
		// cache anew.
		return w > k_minimumWeight && joint < jointCount ? cache[joint].SkinMatrix.pointer() : nullptr;
	};
	// Halving FirstInfluence turns 16-bit units into 4-byte words.
	const u32* influence = Influences + Buffers[i].FirstInfluence / 2;
	for (u32 v = s; v < e; ++v)
	{
		f32 px, py, pz;
		// Float positions are read in place; other component types are decoded by readPosition.
		if (floats)
		{
			const f32* const p = reinterpret_cast<const f32*>(in + static_cast<u64>(v) * inStride);
			px = p[0];
			py = p[1];
			pz = p[2];
		}
		else
		{
			const core::vector3df p = collada::readPosition(from, v);
			px = p.X;
			py = p.Y;
			pz = p.Z;
		}
		// A vertex whose influences all fall at or below the threshold ends at (0,0,0). With
		// position (1,1,1) and weights 0.5 and 0.5 on joints that move by (2,0,0) and (0,2,0), the
		// two transforms give (3,1,1) and (1,3,1), and the blend gives (2,2,1).
		const u32 n = Counts[v];
		f32* const d = reinterpret_cast<f32*>(out + static_cast<u64>(v) * outStride);
#if defined(__SSE2__)
		// The three rows side by side, each lane with the same operations in the same order as
		// the plain loop below: the same positions to the bit, in fewer instructions.
		const __m128 vx = _mm_set1_ps(px), vy = _mm_set1_ps(py), vz = _mm_set1_ps(pz);
		__m128 sum = _mm_setzero_ps();
		for (u32 k = 0; k < n; ++k)
		{
			f32 w;
			const f32* const m = influenceOf(influence[k], w);
			if (!m)
				continue;
			// Lane i holds m[i]*px + m[4+i]*py + m[8+i]*pz + m[12+i]. The fourth lane is dropped.
			__m128 t = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(m), vx), _mm_mul_ps(_mm_loadu_ps(m + 4), vy));
			t = _mm_add_ps(_mm_add_ps(t, _mm_mul_ps(_mm_loadu_ps(m + 8), vz)), _mm_loadu_ps(m + 12));
			sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(w), t));
		}
		// _mm_store_ps needs a 16-byte aligned target.
		alignas(16) f32 lanes[4];
		_mm_store_ps(lanes, sum);
		d[0] = lanes[0];
		d[1] = lanes[1];
		d[2] = lanes[2];
#else
		f32 x = 0.0f, y = 0.0f, z = 0.0f;
		for (u32 k = 0; k < n; ++k)
		{
			f32 w;
			const f32* const m = influenceOf(influence[k], w);
			if (!m)
				continue;
			x += w * (m[0] * px + m[4] * py + m[8] * pz + m[12]);
			y += w * (m[1] * px + m[5] * py + m[9] * pz + m[13]);
			z += w * (m[2] * px + m[6] * py + m[10] * pz + m[14]);
		}
		d[0] = x;
		d[1] = y;
		d[2] = z;
#endif
		// A vertex's influences are consecutive, so advancing by its count reaches the next
		// vertex's first influence.
		influence += n;
	}
}

u32 CColladaSkinnedMesh::onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP step, video::IVideoDriver* driver, u32 i)
{
	// Refused when there is no source, no driver or no such buffer.
	if (!Source || !driver || i >= Buffers.size())
		return video::EPBR_REFUSED;
	// The source's block is taken before this mesh's, which is why release gives them back in the
	// reverse order.
	const u32 r = Source->onPrepareBufferForRendering(step, driver, i);
	// Only a block the source took for a draw is recorded for release.
	SourceHoldsProcessBuffer = step == EPBS_DRAW && (r & video::EPBR_ASSIGNED) != 0;
	// With skinning off, the proxies show the source streams, so the source's result is all that
	// is needed.
	if (!SkinningEnabled)
		return r;
	collada::CMeshBufferProxy* const proxy = Buffers[i].Proxy;
	video::SMaterial& material = proxy->getMaterial();
	// Skinned geometry has no deformed normals: it is drawn unlit.
	if (material.getFlag(video::EMF_LIGHTING))
		material.setFlag(video::EMF_LIGHTING, false);
	const u32 result = driver->getProcessBuffer(
		proxy->getVertexIndexStart(), proxy->getVertexIndexEnd(), video::EVCM_POSITION,
		step == EPBS_REGISTER ? video::EPBT_PERSISTENT : video::EPBT_SCRATCH, proxy->getStreams(),
		&proxy->DriverBinding, false);
	// Skinning runs only when a block was attached.
	if (result & video::EPBR_ASSIGNED)
	{
		ProcessBufferHeld = true;
		skin(i);
	}
	return result;
}

void CColladaSkinnedMesh::releaseProcessBuffer(video::IVideoDriver* driver, u32 i)
{
	// The scratch heap is last-in-first-out: this mesh's block, taken after the source's, goes
	// back first.
	IColladaSkinnedMesh::releaseProcessBuffer(driver, i);
	// The source's block is given back only if it took one at the last draw.
	if (SourceHoldsProcessBuffer && Source)
	{
		Source->releaseProcessBuffer(driver, i);
		SourceHoldsProcessBuffer = false;
	}
}

void CColladaSkinnedMesh::setIsSkinningEnabled(bool enabled)
{
	// Turning skinning on from off marks the box and the matrices stale, since the joints may have
	// moved meanwhile.
	SkeletonChanged = SkinningEnabled ? false : enabled;
	MatricesStale = SkeletonChanged;
	// While a process buffer is held, the proxy streams are left as they are. Otherwise, turning
	// skinning on detaches them, and turning it off makes the proxies draw the source streams.
	if (!ProcessBufferHeld)
		for (u32 i = 0; i < Buffers.size(); ++i)
		{
			if (enabled)
				Buffers[i].Proxy->detachStreams();
			else
				Buffers[i].Proxy->showSourceStreams();
		}
	SkinningEnabled = enabled;
}

} // namespace scene
} // namespace zad
