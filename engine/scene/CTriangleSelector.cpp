/*
 * Collects triangles for collision queries and hands them out transformed. The mesh selector
 * copies every whole, in-range triangle of each buffer once at construction, reading positions
 * through a reader that handles both plain and component-array vertex layouts. The box selector
 * instead rebuilds the 12 triangles of its node's bounding box on each query. Both write through
 * writeTransformed, which applies one matrix built from the caller's transform and the node's, and
 * clips the count to the caller's array.
 */
#include "CTriangleSelector.h"

#include <cstdio>

#include "IMesh.h"
#include "IMeshBuffer.h"
#include "ISceneNode.h"
#include "S3DVertexComponentArrays.h"
#include "SceneCollisionMath.h"
#include "os.h"

namespace zad
{
namespace scene
{

namespace
{
//! Positions of one buffer whatever its vertex layout; invalid when a component-array buffer
//! has neither float nor 16-bit positions.
class CPositionReader
{
public:
	explicit CPositionReader(const IMeshBuffer* buffer) : Buffer(buffer), Mode(EM_BUFFER)
	{
		if (buffer->getVertexType() != video::EVT_COMPONENT_ARRAYS)
			return;
		const video::S3DVertexComponentArrays* arrays =
			static_cast<const video::S3DVertexComponentArrays*>(buffer->getVertices());
		// Component arrays are tried as float positions first, then as 16-bit positions; any other
		// form leaves the reader invalid, and the buffer then contributes nothing.
		if (!arrays)
			Mode = EM_NONE;
		else if (arrays->getPositionAccessor(FloatAccessor) == 0)
			Mode = EM_FLOAT;
		else if (arrays->getPositionAccessor(ShortAccessor) == 0)
			Mode = EM_SHORT;
		else
			Mode = EM_NONE;
	}

	bool isValid() const { return Mode != EM_NONE; }

	core::vector3df get(u32 i) const
	{
		switch (Mode)
		{
		case EM_FLOAT:
			return FloatAccessor[i];
		case EM_SHORT:
		{
			const core::vector3d<s16>& q = ShortAccessor[i];
			// 16-bit positions are dequantised per axis as offset plus scale times value: offset
			// 1, scale 0.5 and value 4 give 3.
			return core::vector3df(ShortAccessor.Offset.X + ShortAccessor.Scale.X * q.X,
								   ShortAccessor.Offset.Y + ShortAccessor.Scale.Y * q.Y,
								   ShortAccessor.Offset.Z + ShortAccessor.Scale.Z * q.Z);
		}
		default:
			return Buffer->getPosition(i);
		}
	}

private:
	enum EMode
	{
		EM_BUFFER,
		EM_FLOAT,
		EM_SHORT,
		EM_NONE
	};
	const IMeshBuffer* Buffer;
	EMode Mode;
	video::SAccessorEx<core::vector3d<f32>, f32> FloatAccessor;
	video::SAccessorEx<core::vector3d<s16>, s16> ShortAccessor;
};

//! Corner numbers (A, B, C) of the two triangles of each face: minimum x, maximum z, maximum x,
//! minimum z, maximum y, minimum y.
const u8 kBoxFaceCorners[12][3] = {{3, 0, 2}, {3, 1, 0}, {3, 2, 7}, {7, 2, 6}, {7, 6, 4}, {5, 7, 4},
								   {5, 4, 0}, {5, 0, 1}, {1, 3, 7}, {1, 7, 5}, {0, 6, 2}, {0, 4, 6}};
} // namespace

CTriangleSelector::CTriangleSelector(const ISceneNode* node) : SceneNode(node) {}

CTriangleSelector::CTriangleSelector(const IMesh* mesh, const ISceneNode* node) : SceneNode(node)
{
	if (mesh)
		appendMeshTriangles(mesh);
}

void CTriangleSelector::appendMeshTriangles(const IMesh* mesh)
{
	const u32 bufferCount = mesh->getMeshBufferCount();
	// The sum is kept in 64 bits so that many large buffers cannot wrap it before the division by
	// three that sizes the reservation.
	u64 indexSum = 0;
	for (u32 i = 0; i < bufferCount; ++i)
	{
		const IMeshBuffer* buffer = mesh->getMeshBuffer(i);
		if (buffer)
			indexSum += buffer->getIndexCount();
	}
	Triangles.reallocate(static_cast<u32>(indexSum / 3));
	for (u32 i = 0; i < bufferCount; ++i)
	{
		const IMeshBuffer* buffer = mesh->getMeshBuffer(i);
		if (buffer)
			appendBufferTriangles(buffer);
	}
}

void CTriangleSelector::appendBufferTriangles(const IMeshBuffer* buffer)
{
	const u16* indices = static_cast<const u16*>(buffer->getIndices());
	// A trailing partial triangle has no third corner in the array: only whole triangles count.
	const u32 indexCount = indices ? buffer->getIndexCount() - buffer->getIndexCount() % 3 : 0;
	if (indexCount == 0)
		return;
	const CPositionReader positions(buffer);
	if (!positions.isValid())
		return;
	// A triangle with any index at or past the vertex count is skipped and counted, and one
	// warning per buffer reports the total.
	const u32 vertexCount = buffer->getVertexCount();
	u32 skipped = 0;
	for (u32 j = 0; j < indexCount; j += 3)
	{
		const u16 i0 = indices[j];
		const u16 i1 = indices[j + 1];
		const u16 i2 = indices[j + 2];
		if (i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount)
		{
			++skipped;
			continue;
		}
		// Stored in reverse index order: the collision normal (C - A) x (B - A) depends on it.
		Triangles.push_back(core::triangle3df(positions.get(i2), positions.get(i1), positions.get(i0)));
	}
	if (skipped)
	{
		c8 text[128];
		snprintf(text, sizeof(text), "Triangle selector skipped %u triangles whose indices pass the %u vertices",
				 skipped, vertexCount);
		os::Printer::log(text, ELL_WARNING);
	}
}

const core::matrix4* CTriangleSelector::getNodeTransformation() const
{
	return SceneNode ? &SceneNode->getAbsoluteTransformation() : nullptr;
}

void CTriangleSelector::writeTransformed(const core::array<core::triangle3df>& source, core::triangle3df* out,
										 s32 arraySize, s32& outTriangleCount, const core::matrix4* transform) const
{
	// One matrix, made from the caller's transform and the node's, is applied to every triangle
	// written.
	const core::matrix4 m = makeSelectorOutputMatrix(transform, getNodeTransformation());
	s32 n = static_cast<s32>(source.size());
	// The count written is the smaller of the stored count and the array size: 10 stored and room
	// for 4 write 4. A negative size or a null array writes none, yet outTriangleCount is always
	// set.
	if (arraySize < n)
		n = arraySize;
	if (n < 0 || !out)
		n = 0;
	for (s32 i = 0; i < n; ++i)
		transformTriangle(m, source[static_cast<u32>(i)], out[i]);
	outTriangleCount = n;
}

s32 CTriangleSelector::getTriangleCount() const { return static_cast<s32>(Triangles.size()); }

void CTriangleSelector::getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
									 const core::matrix4* transform) const
{
	writeTransformed(Triangles, triangles, arraySize, outTriangleCount, transform);
}

void CTriangleSelector::getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
									 const core::aabbox3df& box, const core::matrix4* transform) const
{
	(void)box;
	// This call is virtual, so in the box selector the box and segment queries also return the 12
	// box faces.
	getTriangles(triangles, arraySize, outTriangleCount, transform);
}

void CTriangleSelector::getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
									 const core::line3df& line, const core::matrix4* transform) const
{
	(void)line;
	getTriangles(triangles, arraySize, outTriangleCount, transform);
}

CTriangleBBSelector::CTriangleBBSelector(const ISceneNode* node) : CTriangleSelector(node)
{
	// The 12 face slots exist from the start, so queries only overwrite them.
	Faces.set_used(12);
}

void CTriangleBBSelector::getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
									   const core::matrix4* transform) const
{
	if (!SceneNode)
	{
		outTriangleCount = 0;
		return;
	}
	core::vector3df corners[8];
	// Faces are rebuilt from the box's current corners, so each query follows the node's latest
	// bounding box, in node space before transformation.
	getBoxCornersInOctreeOrder(SceneNode->getBoundingBox(), corners);
	for (u32 i = 0; i < 12; ++i)
		Faces[i].set(corners[kBoxFaceCorners[i][0]], corners[kBoxFaceCorners[i][1]], corners[kBoxFaceCorners[i][2]]);
	writeTransformed(Faces, triangles, arraySize, outTriangleCount, transform);
}

} // namespace scene
} // namespace zad
