/*
 * Small builders that append a buffer of positions, a weight or a position, scale or rotation key
 * to a skinned mesh; they write values exactly as given and leave all checking, sorting and
 * padding to finalize.
 */
#pragma once
// Builders the skinned-mesh tests share: buffers of positions, weights and keys.
#include <vector>

#include "CSkinnedMesh.h"

namespace skinnedmesh
{
using namespace zad;
typedef scene::ISkinnedMesh::SJoint SJoint;

// Every vertex gets a normal along z, white colour and zero uv; the buffer is returned so a test
// can edit vertices or add indices.
inline scene::SSkinMeshBuffer* addBuffer(scene::CSkinnedMesh& mesh, const std::vector<core::vector3df>& positions)
{
	scene::SSkinMeshBuffer* b = mesh.createBuffer();
	for (const core::vector3df& p : positions)
		b->standardVertices.push_back(
			video::S3DVertex(p, core::vector3df(0, 0, 1), video::SColor(0xFFFFFFFFu), core::vector2df(0, 0)));
	return b;
}

// Buffer and vertex indices are not checked here; finalize drops out-of-range ones.
inline void addWeight(scene::CSkinnedMesh& mesh, SJoint* joint, u16 buffer, u32 vertex, f32 influence)
{
	scene::SSkinWeight* w = mesh.createWeight(joint);
	w->bufferIndex = buffer;
	w->vertexIndex = vertex;
	w->influence = influence;
}

// Keys are appended in call order; ordering and padding to the end frame happen in finalize.
inline void addPositionKey(scene::CSkinnedMesh& mesh, SJoint* joint, f32 frame, const core::vector3df& p)
{
	scene::ISkinnedMesh::SPositionKey* k = mesh.createPositionKey(joint);
	k->frame = frame;
	k->position = p;
}

inline void addScaleKey(scene::CSkinnedMesh& mesh, SJoint* joint, f32 frame, const core::vector3df& s)
{
	scene::ISkinnedMesh::SScaleKey* k = mesh.createScaleKey(joint);
	k->frame = frame;
	k->scale = s;
}

inline void addRotationKey(scene::CSkinnedMesh& mesh, SJoint* joint, f32 frame, const core::quaternion& q)
{
	scene::ISkinnedMesh::SRotationKey* k = mesh.createRotationKey(joint);
	k->frame = frame;
	k->rotation = q;
}
} // namespace skinnedmesh
