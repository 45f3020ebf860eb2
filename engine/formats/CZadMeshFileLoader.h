#pragma once
// Reader of the engine's own XML mesh format: buffers of one of the three vertex layouts, each
// with a material written as an attribute set and vertex and index lists written as text.
#include "IMeshLoader.h"
#include "IXMLReader.h"
#include "S3DVertex.h"
#include "zadArray.h"

namespace zad
{
namespace io
{
class IFileSystem;
}
namespace scene
{
class ISceneManager;
class IMeshBuffer;

class CZadMeshFileLoader : public IMeshLoader
{
public:
	CZadMeshFileLoader(ISceneManager* manager, io::IFileSystem* fs);

	//! True when ".xml" or ".vadedoz" occurs in the name.
	bool isALoadableFileExtension(const c8* fileName) const override;
	//! A new mesh for the caller; null when the file is not XML or holds no top-level "mesh".
	IAnimatedMesh* createMesh(io::IReadFile* file) override;

	//! One number at the cursor (sign, digits, fraction, and an exponent only after a
	//! fraction); the cursor moves behind it.
	static f32 readFloat(const c8** cursor);

private:
	IAnimatedMesh* readMesh(io::IXMLReader* reader);
	IMeshBuffer* readMeshBuffer(io::IXMLReader* reader);
	void readVertices(io::IXMLReader* reader, s32 vertexCount, IMeshBuffer* buffer);
	//! False when an index names no vertex of the buffer or the text is not a list of numbers.
	bool readIndices(io::IXMLReader* reader, s32 indexCount, core::array<u16>& indices, u32 vertexCount);
	void skipSection(io::IXMLReader* reader, bool reportSkipping);

	ISceneManager* SceneManager;
	io::IFileSystem* FileSystem;
};

} // namespace scene
} // namespace zad
