#pragma once
// Writes a mesh in the engine's own XML mesh format: the mesh's box, then per buffer its box,
// its material as typed attributes, one text line per vertex and the indices, 25 a line.
#include "IMeshWriter.h"
#include "aabbox3d.h"
#include "vector2d.h"
#include "vector3d.h"
#include "zadString.h"

namespace zad
{
namespace io
{
class IFileSystem;
class IXMLWriter;
}
namespace video
{
class IVideoDriver;
class SMaterial;
}
namespace scene
{
class IMeshBuffer;

class CZadMeshWriter : public IMeshWriter
{
public:
	CZadMeshWriter(video::IVideoDriver* driver, io::IFileSystem* fileSystem);
	~CZadMeshWriter() override;

	EMESH_WRITER_TYPE getType() const override;
	//! False for a null file or mesh, no XML writer, or a file that did not take every byte.
	bool writeMesh(io::IWriteFile* file, IMesh* mesh, s32 flags = 0) override;

	//! The coordinates in "%0.6f", joined by single blanks.
	core::stringw getVectorAsStringLine(const core::vector3df& v) const;
	core::stringw getVectorAsStringLine(const core::vector2df& v) const;

protected:
	void writeMeshBuffer(const IMeshBuffer* buffer);
	void writeMaterial(const video::SMaterial& material);
	void writeBoundingBox(const core::aabbox3df& box);

private:
	void writeVertexLines(const IMeshBuffer* buffer);
	void writeIndices(const IMeshBuffer* buffer);

	io::IFileSystem* FileSystem;
	video::IVideoDriver* VideoDriver;
	io::IXMLWriter* Writer;
};

//! A vertex type's name in the format, empty for types it has no rows for.
const wchar_t* zadMeshVertexTypeName(u32 vertexType);

} // namespace scene
} // namespace zad
