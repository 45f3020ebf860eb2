#pragma once
// The mesh buffer of the skinned mesh: one of three vertex layouts, chosen by vertexType, that
// can only move forward (standard, then two texture coordinates or tangents). Loaders fill the
// arrays directly; skinning rewrites positions and normals in place, reading every layout
// through its leading standard vertex.
#include "IMeshBuffer.h"
#include "matrix4.h"
#include "zadArray.h"

namespace zad
{
namespace scene
{

class SSkinMeshBuffer : public IMeshBuffer
{
public:
	SSkinMeshBuffer();
	~SSkinMeshBuffer() override;

	E_PRIMITIVE_TYPE getPrimitiveType() const override { return EPT_TRIANGLES; }
	video::SMaterial& getMaterial() override { return material; }
	const video::SMaterial& getMaterial() const override { return material; }
	video::E_VERTEX_TYPE getVertexType() const override { return vertexType; }
	const void* getVertices() const override;
	void* getVertices() override;
	u32 getVertexCount() const override;
	video::E_INDEX_TYPE getIndexType() const override { return video::EIT_16BIT; }
	const void* getIndices() const override { return indices.const_pointer(); }
	void* getIndices() override { return indices.pointer(); }
	u32 getIndexCount() const override { return indices.size(); }
	const core::aabbox3df& getBoundingBox() const override { return box; }
	void setBoundingBox(const core::aabbox3df& newBox) override { box = newBox; }
	void recalculateBoundingBox() override;
	// No accessor checks i: callers stay below getVertexCount.
	const core::vector3df& getPosition(u32 i) const override { return getVertex(i)->Pos; }
	core::vector3df& getPosition(u32 i) override { return getVertex(i)->Pos; }
	const core::vector3df& getNormal(u32 i) const override { return getVertex(i)->Normal; }
	core::vector3df& getNormal(u32 i) override { return getVertex(i)->Normal; }
	//! The first pair whatever the set, as in every mesh buffer of the engine.
	const core::vector2df& getTCoords(u32 i, u32 set = 0) const override;
	core::vector2df& getTCoords(u32 i, u32 set = 0) override;
	//! Appending does nothing: loaders fill the arrays themselves.
	void append(const void* vertices, u32 numVertices, const u16* newIndices, u32 numIndices) override;
	void append(const IMeshBuffer* other) override;
	E_HARDWARE_MAPPING getHardwareMappingHint_Vertex() const override { return vertexMappingHint; }
	E_HARDWARE_MAPPING getHardwareMappingHint_Index() const override { return indexMappingHint; }
	void setHardwareMappingHint(E_HARDWARE_MAPPING hint, E_BUFFER_TYPE buffer = EBT_VERTEX_AND_INDEX) override;
	void setDirty(E_BUFFER_TYPE buffer = EBT_VERTEX_AND_INDEX) override;
	u32 getChangedID_Vertex() const override { return vertexChangeId; }
	u32 getChangedID_Index() const override { return indexChangeId; }

	//! Vertex i of the active array, seen through its leading standard vertex.
	video::S3DVertex* getVertex(u32 i);
	const video::S3DVertex* getVertex(u32 i) const;

	//! Standard vertices become two-coordinate vertices with second coordinates (0, 0).
	virtual void MoveTo_2TCoords();
	//! Standard or two-coordinate vertices become tangent vertices with zero tangents.
	virtual void MoveTo_Tangents();

	u32 vertexChangeId;
	u32 indexChangeId;
	E_HARDWARE_MAPPING vertexMappingHint;
	E_HARDWARE_MAPPING indexMappingHint;
	//! Rigid transform of the whole buffer, set from the joint it is attached to.
	core::matrix4 transform;
	video::SMaterial material;
	video::E_VERTEX_TYPE vertexType;
	core::array<video::S3DVertexTangents> tangentVertices;
	core::array<video::S3DVertex2TCoords> twoCoordVertices;
	core::array<video::S3DVertex> standardVertices;
	core::array<u16> indices;
	core::aabbox3df box;
};

} // namespace scene
} // namespace zad
