/*
 * Builds stencil shadow volumes for a parent node from a referenced shadow mesh.
 * updateShadowVolumes flattens the mesh buffers into one position list and one 32-bit index list.
 * It moves each shadow-casting light near the parent into the parent's object space and calls
 * createShadowVolume for it. That call picks or grows a volume slot and has createZPassVolume
 * collect the edges of faces not turned along the extrusion, with caps in depth-fail mode. It then
 * extrudes those edges into quads, and render draws the volumes of the last update.
 */
#include "CShadowVolumeSceneNode.h"

#include "IMeshBuffer.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "SLight.h"
#include "os.h"

#include <cstring>

namespace zad
{
namespace scene
{

namespace
{
// A face with caps gives 6 cap positions and 3 side quads of 6: 24 positions, 8 per index.
const s64 kPositionsPerIndex = 8;
// Shadow meshes beyond this are refused: each volume takes 8 positions per index, so this
// bounds one volume at 16 million positions (192 MB).
const u64 kMostSourceIndices = 1u << 21;

// The caller owns the block and frees it with delete[]; count must not be negative.
template <class T> T* zeroedBlock(s64 count)
{
	T* block = new T[static_cast<size_t>(count)];
	std::memset(static_cast<void*>(block), 0, sizeof(T) * static_cast<size_t>(count));
	return block;
}
} // namespace

CShadowVolumeSceneNode::CShadowVolumeSceneNode(const IMesh* shadowMesh, ISceneNode* parent, ISceneManager* mgr,
											   s32 id, bool zfailmethod, f32 infinity)
	: IShadowVolumeSceneNode(parent, mgr, id), Box(-1, -1, -1, 1, 1, 1), SourcePositions(nullptr),
	  SourceIndices(nullptr), EdgeList(nullptr), SourceMesh(shadowMesh), IndexCapacity(0), PositionCapacity(0),
	  IndexCount(0), PositionCount(0), EdgeCapacity(0), VolumesUsed(0), ExtrusionLength(infinity),
	  UseZFail(zfailmethod)
{
	// Culling is off because Box is a fixed unit cube, not the extent of the volumes.
	if (SourceMesh)
		SourceMesh->addReference();
	setAutomaticCulling(EAC_OFF);
}

CShadowVolumeSceneNode::~CShadowVolumeSceneNode()
{
	if (SourceMesh)
		SourceMesh->drop();
	delete[] EdgeList;
	for (u32 i = 0; i < Volumes.size(); ++i)
		delete[] Volumes[i].Positions;
	delete[] SourcePositions;
	delete[] SourceIndices;
}

void CShadowVolumeSceneNode::setShadowMesh(const IMesh* mesh)
{
	// Referencing the new mesh before dropping the old keeps it alive when the same mesh is set
	// again. Nothing is rebuilt until the next updateShadowVolumes.
	if (mesh)
		mesh->addReference();
	if (SourceMesh)
		SourceMesh->drop();
	SourceMesh = mesh;
}

void CShadowVolumeSceneNode::updateShadowVolumes()
{
	// Counts reset first, so an early return leaves render nothing to draw.
	VolumesUsed = 0;
	IndexCount = 0;
	PositionCount = 0;
	if (!SourceMesh)
		return;

	u64 indexSum = 0;
	u64 vertexSum = 0;
	const u32 bufferCount = SourceMesh->getMeshBufferCount();
	for (u32 b = 0; b < bufferCount; ++b)
	{
		const IMeshBuffer* mb = SourceMesh->getMeshBuffer(b);
		if (!mb)
			continue;
		indexSum += mb->getIndexCount();
		vertexSum += mb->getVertexCount();
	}
	// Checked before allocating: 2^21 indices need 2^24 positions per volume, which fits the s32
	// capacities.
	if (indexSum > kMostSourceIndices || vertexSum > kMostSourceIndices)
	{
		os::Printer::log("Shadow mesh too large for a shadow volume", ELL_WARNING);
		return;
	}
	// Blocks only grow; a smaller mesh reuses them, and the counts bound every later read.
	if (static_cast<s64>(vertexSum) > PositionCapacity)
	{
		delete[] SourcePositions;
		SourcePositions = zeroedBlock<core::vector3df>(static_cast<s64>(vertexSum));
		PositionCapacity = static_cast<s32>(vertexSum);
	}
	if (static_cast<s64>(indexSum) > IndexCapacity)
	{
		delete[] SourceIndices;
		SourceIndices = zeroedBlock<u32>(static_cast<s64>(indexSum));
		IndexCapacity = static_cast<s32>(indexSum);
	}

	// One list of positions and one of indices, each buffer's indices moved past the
	// vertices of the buffers before it.
	for (u32 b = 0; b < bufferCount; ++b)
	{
		const IMeshBuffer* mb = SourceMesh->getMeshBuffer(b);
		if (!mb)
			continue;
		const u32 vertexCount = mb->getVertexCount();
		const u32 indexCount = mb->getIndexCount();
		const void* indices = mb->getIndices();
		const bool wide = mb->getIndexType() == video::EIT_32BIT;
		for (u32 i = 0; i < indexCount; ++i)
		{
			// Example: after a first buffer of 4 vertices, index 2 of the second buffer becomes 6.
			const u32 index = wide ? static_cast<const u32*>(indices)[i] : static_cast<const u16*>(indices)[i];
			// An index past its buffer's vertices would read outside the position list.
			SourceIndices[IndexCount++] = (index < vertexCount ? index : 0) + static_cast<u32>(PositionCount);
		}
		for (u32 v = 0; v < vertexCount; ++v)
			SourcePositions[PositionCount++] = mb->getPosition(v);
	}
	// Only whole triangles take part.
	IndexCount -= IndexCount % 3;
	if (PositionCount == 0)
		IndexCount = 0;

	ISceneNode* parent = getParent();
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	if (!parent || !driver)
		return;
	core::matrix4 inverse = parent->getAbsoluteTransformation();
	if (!inverse.getDefinitelyIdentityMatrix())
	{
		core::matrix4 result;
		if (inverse.getInverse(result))
			inverse = result;
	}
	const core::vector3df parentPosition = parent->getAbsolutePosition();

	const u32 lightCount = driver->getDynamicLightCount();
	for (u32 i = 0; i < lightCount; ++i)
	{
		const video::SLight* light = driver->getDynamicLight(i);
		if (!light || !light->CastShadows)
			continue;
		// Compared squared: with radius 10, lights beyond 20 units (squared distance over 400) are
		// skipped.
		if (light->Position.getDistanceFromSQ(parentPosition) > 4.0f * light->Radius * light->Radius)
			continue;
		core::vector3df lightInObject = light->Position;
		inverse.transformVect(lightInObject);
		createShadowVolume(lightInObject);
	}
}

void CShadowVolumeSceneNode::createShadowVolume(const core::vector3df& light)
{
	// Each face can add 6 cap and 18 side positions, 24 per face or 8 per index.
	const s64 wanted = kPositionsPerIndex * IndexCount;
	SShadowVolume* volume;
	// Slots from earlier updates are reused in order; VolumesUsed counts those of this update.
	if (VolumesUsed < static_cast<s32>(Volumes.size()))
	{
		volume = &Volumes[static_cast<u32>(VolumesUsed)];
		if (volume->Capacity < wanted)
		{
			delete[] volume->Positions;
			volume->Positions = zeroedBlock<core::vector3df>(wanted);
			volume->Capacity = static_cast<s32>(wanted);
		}
		volume->Count = 0;
	}
	else
	{
		SShadowVolume fresh;
		fresh.Positions = wanted > 0 ? zeroedBlock<core::vector3df>(wanted) : nullptr;
		fresh.Count = 0;
		fresh.Capacity = static_cast<s32>(wanted);
		Volumes.push_back(fresh);
		// This pointer is used only within this call, before any later push_back can move the
		// array.
		volume = &Volumes.getLast();
	}
	++VolumesUsed;

	const s32 faceCount = IndexCount / 3;
	// Two indices per edge, three edges per face; one list serves every light of an update.
	if (!EdgeList || EdgeCapacity < faceCount * 6)
	{
		delete[] EdgeList;
		EdgeCapacity = faceCount * 6;
		EdgeList = EdgeCapacity > 0 ? new u32[static_cast<size_t>(EdgeCapacity)] : nullptr;
	}

	s32 edgeCount = 0;
	createZPassVolume(faceCount, edgeCount, light, volume, UseZFail);

	const core::vector3df extrusion = light * ExtrusionLength;
	for (s32 e = 0; e < edgeCount; ++e)
	{
		const core::vector3df& a = SourcePositions[EdgeList[2 * e]];
		const core::vector3df& b = SourcePositions[EdgeList[2 * e + 1]];
		const core::vector3df quad[6] = {a, b, a - extrusion, b, b - extrusion, a - extrusion};
		addSix(volume, quad);
	}
}

void CShadowVolumeSceneNode::createZPassVolume(s32 faceCount, s32& edgeCount, const core::vector3df& light,
											   SShadowVolume* volume, bool caps)
{
	core::vector3df extrusion = light * ExtrusionLength;
	const f32 tiny = 0.000001f;
	// A light at the object-space origin would give a zero extrusion; the small fixed vector keeps
	// the facing test working.
	if (extrusion.X >= -tiny && extrusion.X <= tiny && extrusion.Y >= -tiny && extrusion.Y <= tiny &&
		extrusion.Z >= -tiny && extrusion.Z <= tiny)
		extrusion.set(0.0001f, 0.0001f, 0.0001f);

	for (s32 i = 0; i < faceCount; ++i)
	{
		const u32 i0 = SourceIndices[3 * i];
		const u32 i1 = SourceIndices[3 * i + 1];
		const u32 i2 = SourceIndices[3 * i + 2];
		const core::vector3df& p0 = SourcePositions[i0];
		const core::vector3df& p1 = SourcePositions[i1];
		const core::vector3df& p2 = SourcePositions[i2];
		// Faces whose normal points along the extrusion are skipped; each other face adds three
		// edges, six entries, so EdgeCapacity always suffices.
		core::vector3df normal = (p2 - p0).crossProduct(p1 - p0);
		normal.normalize();
		if (normal.dotProduct(extrusion) > 0.0f)
			continue;
		EdgeList[2 * edgeCount] = i0;
		EdgeList[2 * edgeCount + 1] = i1;
		EdgeList[2 * edgeCount + 2] = i1;
		EdgeList[2 * edgeCount + 3] = i2;
		EdgeList[2 * edgeCount + 4] = i2;
		EdgeList[2 * edgeCount + 5] = i0;
		edgeCount += 3;
		if (caps)
		{
			// The front cap reverses the face's winding; the back cap is the face moved by the
			// extrusion.
			const core::vector3df both[6] = {p0, p2, p1, p0 - extrusion, p1 - extrusion, p2 - extrusion};
			addSix(volume, both);
		}
	}
}

void CShadowVolumeSceneNode::addSix(SShadowVolume* volume, const core::vector3df* six)
{
	// A count at or above Capacity - 5 leaves fewer than six free: with capacity 24, count 18
	// fits, 19 is dropped.
	if (!volume->Positions || volume->Count >= volume->Capacity - 5)
		return;
	for (u32 i = 0; i < 6; ++i)
		volume->Positions[volume->Count++] = six[i];
}

void CShadowVolumeSceneNode::OnRegisterSceneNode()
{
	// An invisible node skips the base call, so its children are not registered either.
	if (!isVisible())
		return;
	if (SceneManager)
		SceneManager->registerNodeForRendering(this, nullptr, nullptr, ESNRP_SHADOW);
	ISceneNode::OnRegisterSceneNode();
}

void CShadowVolumeSceneNode::render(void* value)
{
	(void)value;
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	if (VolumesUsed == 0 || !driver || !getParent())
		return;
	// The volumes are in the parent's object space, so the parent's absolute transform is the
	// world transform.
	driver->setTransform(video::ETS_WORLD, getParent()->getAbsoluteTransformation());
	for (s32 i = 0; i < VolumesUsed; ++i)
		driver->drawStencilShadowVolume(Volumes[static_cast<u32>(i)].Positions, Volumes[static_cast<u32>(i)].Count,
										UseZFail);
}

} // namespace scene
} // namespace zad
