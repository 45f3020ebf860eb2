/*
 * Makes a mesh node's surface undulate by keeping two meshes. Construction and deserialization
 * copy the held mesh through the scene manager's mesh manipulator; the original becomes RestMesh
 * and the copy is drawn. Each visible registration calls animateWaterSurface, which writes every
 * drawn vertex's Y from the rest vertex with the same buffer and vertex index and from the timer,
 * then recalculates normals. Because of that pairing by index, setMesh refuses meshes whose buffer
 * or vertex counts differ. Wave length and speed are divisors, so zero and non-finite values are
 * replaced or ignored.
 */
#include "CWaterSurfaceSceneNode.h"

#include <cmath>

#include "IAttributes.h"
#include "IMeshCache.h"
#include "IMeshManipulator.h"
#include "ISceneManager.h"
#include "SMesh.h"
#include "os.h"

namespace zad
{
namespace scene
{

namespace
{
// Used when the constructor is given an unusable speed or length.
const f32 kDefaultWaveSpeed = 300.0f;
const f32 kDefaultWaveLength = 10.0f;

//! A divisor that gives finite heights: not 0, not infinite, not a number.
bool usableDivisor(f32 value) { return value != 0.0f && std::isfinite(value); }

//! Bytes from one vertex to the next for the layouts whose arrays start with the position; 0
//! for others, which go through the buffer's accessors.
u32 positionStride(const IMeshBuffer* buffer)
{
	switch (buffer->getVertexType())
	{
	case video::EVT_STANDARD:
		return sizeof(video::S3DVertex);
	case video::EVT_2TCOORDS:
		return sizeof(video::S3DVertex2TCoords);
	case video::EVT_TANGENTS:
		return sizeof(video::S3DVertexTangents);
	// Zero sends the buffer to the accessor loop in animateWaterSurface.
	default:
		return 0;
	}
}

// True only when both meshes have equal buffer counts and each buffer pair is non-null with equal
// vertex counts; vertex types and indices are not compared.
bool sameLayout(IMesh* a, IMesh* b)
{
	if (a->getMeshBufferCount() != b->getMeshBufferCount())
		return false;
	for (u32 i = 0; i < a->getMeshBufferCount(); ++i)
	{
		const IMeshBuffer* ba = a->getMeshBuffer(i);
		const IMeshBuffer* bb = b->getMeshBuffer(i);
		if (!ba || !bb || ba->getVertexCount() != bb->getVertexCount())
			return false;
	}
	return true;
}
} // namespace

CWaterSurfaceSceneNode::CWaterSurfaceSceneNode(f32 waveHeight, f32 waveSpeed, f32 waveLength, IMesh* mesh,
											   ISceneNode* parent, ISceneManager* mgr, s32 id,
											   const core::vector3df& position, const core::quaternion& rotation,
											   const core::vector3df& scale)
	: CMeshSceneNode(mesh, id, position, rotation, scale),
	  WaveLength(usableDivisor(waveLength) ? waveLength : kDefaultWaveLength),
	  WaveSpeed(usableDivisor(waveSpeed) ? waveSpeed : kDefaultWaveSpeed), WaveHeight(waveHeight), RestMesh(nullptr)
{
	// Without a mesh RestMesh stays null, and animateWaterSurface does nothing until a later
	// deserialization makes a copy.
	if (Mesh)
		makeCopy(mgr);
	if (parent)
		parent->addChild(this);
}

CWaterSurfaceSceneNode::~CWaterSurfaceSceneNode()
{
	if (RestMesh)
		RestMesh->drop();
}

void CWaterSurfaceSceneNode::makeCopy(ISceneManager* manager)
{
	// If the manager or manipulator is missing or the copy fails, the node keeps drawing the given
	// mesh and RestMesh is left unchanged.
	IMeshManipulator* manipulator = manager ? manager->getMeshManipulator() : nullptr;
	SMesh* copy = manipulator ? manipulator->createMeshCopy(Mesh) : nullptr;
	if (!copy)
		return;
	// The mesh node's reference on the given mesh passes to RestMesh; Mesh takes the copy's.
	RestMesh = Mesh;
	Mesh = copy;
	copyMaterials();
}

void CWaterSurfaceSceneNode::setMesh(IMesh* mesh)
{
	// With a null mesh or no rest shape, the check is skipped and the base class decides.
	if (mesh && RestMesh && !sameLayout(mesh, RestMesh))
	{
		os::Printer::log("Water surface mesh refused: its buffers differ from the rest shape's", ELL_WARNING);
		return;
	}
	CMeshSceneNode::setMesh(mesh);
}

void CWaterSurfaceSceneNode::OnRegisterSceneNode()
{
	if (!isVisible())
		return;
	SceneManager->registerNodeForRendering(this, nullptr, nullptr, ESNRP_AUTOMATIC);
	// Heights change only while the node is visible; a hidden node keeps its last shape.
	animateWaterSurface();
	CMeshSceneNode::OnRegisterSceneNode();
}

f32 CWaterSurfaceSceneNode::wave(const core::vector3df& rest, f32 t) const
{
	// Example with WaveHeight 2, WaveLength 10, rest (0, 5, 0) and t = 0: 5 + sin(0)·2 + 2·cos(0)
	// = 7. The result always stays within rest.Y ± 2·WaveHeight.
	return rest.Y + std::sin(t + rest.X / WaveLength) * WaveHeight + WaveHeight * std::cos(t + rest.Z / WaveLength);
}

void CWaterSurfaceSceneNode::animateWaterSurface()
{
	if (!Mesh || !RestMesh)
		return;
	// A timer value of 3000 with WaveSpeed 300 gives t = 10. A larger speed value therefore slows
	// the wave.
	const f32 t = static_cast<f32>(os::Timer::getTime()) / WaveSpeed;
	const u32 buffers = core::min_(Mesh->getMeshBufferCount(), RestMesh->getMeshBufferCount());
	for (u32 b = 0; b < buffers; ++b)
	{
		IMeshBuffer* moving = Mesh->getMeshBuffer(b);
		const IMeshBuffer* rest = RestMesh->getMeshBuffer(b);
		if (!moving || !rest)
			continue;
		// Taking the smaller count keeps both index ranges in bounds.
		const u32 vertices = core::min_(moving->getVertexCount(), rest->getVertexCount());
		const u32 movingStride = positionStride(moving);
		const u32 restStride = positionStride(rest);
		// Each buffer has its own stride, so the two meshes may use different fixed layouts and
		// still take the fast path.
		if (movingStride && restStride)
		{
			// The fixed layouts start with the position: walk their arrays directly.
			u8* out = static_cast<u8*>(moving->getVertices());
			const u8* in = static_cast<const u8*>(rest->getVertices());
			for (u32 v = 0; v < vertices; ++v, out += movingStride, in += restStride)
			{
				const core::vector3df& r = *reinterpret_cast<const core::vector3df*>(in);
				reinterpret_cast<core::vector3df*>(out)->Y = wave(r, t);
			}
			continue;
		}
		for (u32 v = 0; v < vertices; ++v)
			moving->getPosition(v).Y = wave(rest->getPosition(v), t);
	}
	// Done after all heights are written so that normals match the new shape.
	if (SceneManager && SceneManager->getMeshManipulator())
		SceneManager->getMeshManipulator()->recalculateNormals(Mesh, false, false);
}

void CWaterSurfaceSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	out->addFloat("WaveLength", WaveLength);
	out->addFloat("WaveSpeed", WaveSpeed);
	out->addFloat("WaveHeight", WaveHeight);
	CMeshSceneNode::serializeAttributes(out, options);
	// Names the rest shape rather than the drawn copy. It stays null when there is no mesh cache
	// or no rest shape.
	const c8* name = nullptr;
	if (SceneManager && SceneManager->getMeshCache() && RestMesh)
		name = SceneManager->getMeshCache()->getMeshFilename(RestMesh);
	out->setAttribute("Mesh", name);
}

void CWaterSurfaceSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	// A speed or length of 0 (also a missing one) would make every height infinite or not a
	// number: the current value stays.
	const f32 length = in->getAttributeAsFloat("WaveLength");
	const f32 speed = in->getAttributeAsFloat("WaveSpeed");
	if (usableDivisor(length))
		WaveLength = length;
	if (usableDivisor(speed))
		WaveSpeed = speed;
	const f32 height = in->getAttributeAsFloat("WaveHeight");
	// Height is a factor, not a divisor, so 0 is allowed; a non-finite value flattens the water.
	WaveHeight = std::isfinite(height) ? height : 0.0f;
	// Puts the original mesh back in Mesh and drops the copy, so the base class deserializes
	// against the rest shape.
	if (RestMesh)
	{
		Mesh->drop();
		Mesh = RestMesh;
		RestMesh = nullptr;
		copyMaterials();
	}
	CMeshSceneNode::deserializeAttributes(in, options);
	// Rebuilds the copy from whatever mesh the base class left.
	if (Mesh)
		makeCopy(SceneManager);
}

} // namespace scene
} // namespace zad
