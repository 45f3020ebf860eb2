#pragma once
// Writes a mesh as a COLLADA 1.4.1 document: one material and effect per buffer, one geometry
// whose sources (positions, texture coordinates, normals, second texture coordinates) all
// buffers share, and one triangle list per buffer pointing into them.
#include "IMeshWriter.h"
#include "S3DVertex.h"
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
}
namespace scene
{
class IMeshBuffer;

class CColladaMeshWriter : public IMeshWriter
{
public:
	CColladaMeshWriter(video::IVideoDriver* driver, io::IFileSystem* fileSystem);
	~CColladaMeshWriter() override;

	EMESH_WRITER_TYPE getType() const override;
	//! False for a null file or mesh, no XML writer, or a file that did not take every byte.
	bool writeMesh(io::IWriteFile* file, IMesh* mesh, s32 flags = 0) override;

	bool hasSecondTextureCoordinates(video::E_VERTEX_TYPE type) const;

private:
	struct SComponentGlobalStartPos
	{
		s32 PosStart = -1, PosLast = -1;
		s32 NormalStart = -1, NormalLast = -1;
		s32 TexCoord0Start = -1, TexCoord0Last = -1;
		s32 TexCoord1Start = -1, TexCoord1Last = -1;
	};

	void writeAsset();
	void writeMaterials(IMesh* mesh);
	void writeEffects(IMesh* mesh);
	void writeEffectColours(const IMeshBuffer* buffer);
	void writeSource(IMesh* mesh, const wchar_t* id, u32 kind, bool secondSetOnly,
					 SComponentGlobalStartPos* ranges);
	void writeTriangles(const IMeshBuffer* buffer, u32 number, const SComponentGlobalStartPos& range);

	io::IFileSystem* FileSystem;
	video::IVideoDriver* VideoDriver;
	io::IXMLWriter* Writer;
};

} // namespace scene
} // namespace zad
