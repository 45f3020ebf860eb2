#pragma once
// The Collada mesh interface (static, morphing, skinned and modular skinned meshes), the static
// mesh of a geometry record and its buffers. A buffer copies nothing: it describes the vertex
// streams and hands out the indices that the loaded file holds. A buffer whose indices or
// streams would reach past the file's data, or past the vertex count, is built empty and logged.
#include <vector>

#include "IMesh.h"
#include "IMeshBuffer.h"
#include "IObject.h"
#include "IVideoDriver.h"
#include "S3DVertexComponentArrays.h"
#include "SMaterial.h"
#include "zadArray.h"

namespace zad
{
namespace scene
{

//! The material bound to one mesh buffer and, for a material of another file, that file's
//! database, which keeps the record loaded while the binding lives.
struct SMaterialBinding
{
	collada::SMaterial Material;
	collada::CColladaDatabase Owner;
};

class IColladaMesh : public IMesh, public collada::IObject
{
public:
	enum E_MESH_KIND
	{
		ECMK_STATIC = 0,
		ECMK_MORPHING = 1,
		ECMK_SKINNED = 2,
		ECMK_MODULAR_SKINNED = 3
	};
	//! Step 0: the node registers the buffer for drawing (a probe); step 1: the node draws it.
	enum E_PREPARE_BUFFER_STEP
	{
		EPBS_REGISTER = 0,
		EPBS_DRAW = 1
	};
	explicit IColladaMesh(const collada::CColladaDatabase& database)
		: collada::IObject(database), ProcessBufferHeld(false)
	{
	}

	virtual E_MESH_KIND getType() const = 0;
	virtual void onAnimate(u32 timeMs) { (void)timeMs; }
	//! A deforming mesh attaches a driver process buffer to buffer i and fills it; the result is
	//! the driver's (bit value 4: a buffer was attached). 16: nothing to prepare.
	virtual u32 onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP step, video::IVideoDriver* driver, u32 i)
	{
		(void)step;
		(void)driver;
		(void)i;
		return video::EPBR_REFUSED;
	}
	//! Gives back the process buffer attached to buffer i by the last preparation.
	virtual void releaseProcessBuffer(video::IVideoDriver* driver, u32 i)
	{
		(void)driver;
		(void)i;
	}
	const c8* getUID() const { return Id; }
	bool isProcessBufferHeld() const { return ProcessBufferHeld; }

	//! One entry per mesh buffer, filled by the database from the instance's bindings.
	std::vector<SMaterialBinding> MaterialBindings;

protected:
	//! True while a driver process buffer supplies the deformed vertices of the buffers.
	bool ProcessBufferHeld;
};

class CColladaMeshBuffer : public IMeshBuffer
{
public:
	//! The file's name and the mesh's id only name them in the line of a refused buffer.
	CColladaMeshBuffer(const collada::SMeshBuffer& buffer, const collada::SMesh& mesh, const c8* fileName = nullptr,
					   const c8* meshId = nullptr);
	//! Float positions, normals and texture coordinates and byte colours, with no data yet.
	static void ResetStreams(video::S3DVertexComponentArrays& streams);

	E_PRIMITIVE_TYPE getPrimitiveType() const override { return Primitive; }
	video::SMaterial& getMaterial() override { return Material; }
	const video::SMaterial& getMaterial() const override { return Material; }
	video::E_VERTEX_TYPE getVertexType() const override { return video::EVT_COMPONENT_ARRAYS; }
	const void* getVertices() const override { return &Streams; }
	void* getVertices() override { return &Streams; }
	u32 getVertexCount() const override { return VertexCount; }
	u32 getVertexIndexStart() const override { return FirstVertex; }
	u32 getVertexIndexEnd() const override { return LastVertex; }
	video::E_INDEX_TYPE getIndexType() const override { return video::EIT_16BIT; }
	const void* getIndices() const override { return Indices; }
	void* getIndices() override { return Indices; }
	u32 getIndexCount() const override { return IndexCount; }
	const core::aabbox3df& getBoundingBox() const override { return Box; }
	void setBoundingBox(const core::aabbox3df&) override {}
	void recalculateBoundingBox() override {}
	const core::vector3df& getPosition(u32 i) const override;
	core::vector3df& getPosition(u32 i) override;
	const core::vector3df& getNormal(u32 i) const override;
	core::vector3df& getNormal(u32 i) override;
	const core::vector2df& getTCoords(u32 i, u32 set = 0) const override;
	core::vector2df& getTCoords(u32 i, u32 set = 0) override;
	void append(const void*, u32, const u16*, u32) override {}
	void append(const IMeshBuffer*) override {}
	E_HARDWARE_MAPPING getHardwareMappingHint_Vertex() const override { return VertexHint; }
	E_HARDWARE_MAPPING getHardwareMappingHint_Index() const override { return IndexHint; }
	void setHardwareMappingHint(E_HARDWARE_MAPPING hint, E_BUFFER_TYPE buffer = EBT_VERTEX_AND_INDEX) override;
	void setDirty(E_BUFFER_TYPE buffer = EBT_VERTEX_AND_INDEX) override;
	u32 getChangedID_Vertex() const override { return VertexChangedId; }
	u32 getChangedID_Index() const override { return IndexChangedId; }
	//! Loaded data: it changes only through setDirty.
	u32 getStreamedComponents() const override { return 0; }

	//! The vertex's colour, opaque white without a byte colour stream.
	video::SColor getColor(u32 i) const;
	//! False when the record was refused (the buffer is then empty).
	bool isUsable() const { return Usable; }

private:
	bool describeStream(const collada::SMesh& mesh, s8 index, video::S3DVertexComponentArrays::SStream& stream,
						u32 components);
	bool checkIndices(const collada::SMeshBuffer& buffer);

	video::SMaterial Material;
	video::S3DVertexComponentArrays Streams;
	E_PRIMITIVE_TYPE Primitive;
	u16* Indices;
	u32 IndexCount;
	u32 VertexCount;
	u32 FirstVertex;
	u32 LastVertex;
	core::aabbox3df Box;
	u32 VertexChangedId;
	u32 IndexChangedId;
	E_HARDWARE_MAPPING VertexHint;
	E_HARDWARE_MAPPING IndexHint;
	bool Usable;
};

class CColladaMesh : public IColladaMesh
{
public:
	CColladaMesh(const collada::CColladaDatabase& database, const collada::SGeometry& geometry);
	~CColladaMesh() override;

	u32 getMeshBufferCount() const override { return Buffers.size(); }
	IMeshBuffer* getMeshBuffer(u32 i) const override { return i < Buffers.size() ? Buffers[i] : nullptr; }
	IMeshBuffer* getMeshBuffer(const video::SMaterial&) const override { return nullptr; }
	const core::aabbox3df& getBoundingBox() const override { return Box; }
	void setBoundingBox(const core::aabbox3df& box) override { Box = box; }
	void setMaterialFlag(video::E_MATERIAL_FLAG, bool) override {}
	E_MESH_KIND getType() const override { return ECMK_STATIC; }

private:
	collada::SGeometry Geometry;
	core::aabbox3df Box;
	core::array<CColladaMeshBuffer*> Buffers;
};

} // namespace scene
} // namespace zad
