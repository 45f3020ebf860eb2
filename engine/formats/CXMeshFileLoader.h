#pragma once
// Loads DirectX ".x" files, text or uncompressed binary, with 4- or 8-byte floats, into the
// engine's skinned mesh: meshes with normals, texture coordinates, vertex colours and
// materials, the frame hierarchy as joints, skin weights and animation keys.
#include "IMeshLoader.h"
#include "ISkinnedMesh.h"
#include "S3DVertex.h"
#include "SMaterial.h"
#include "matrix4.h"
#include "zadString.h"

#include <vector>

namespace zad
{
namespace io
{
class IFileSystem;
}
namespace scene
{
class CSkinnedMesh;
class ISceneManager;

class CXMeshFileLoader : public IMeshLoader
{
public:
	CXMeshFileLoader(ISceneManager* manager, io::IFileSystem* fileSystem);
	~CXMeshFileLoader() override;

	bool isALoadableFileExtension(const c8* fileName) const override;
	//! The skinned mesh, or null when the file's header is refused.
	IAnimatedMesh* createMesh(io::IReadFile* file) override;

	struct SXTemplateMaterial
	{
		core::stringc Name;
		video::SMaterial Material;
	};

	struct SXMesh
	{
		core::stringc Name;
		u32 MaxWeightsPerVertex = 0;
		u32 MaxWeightsPerFace = 0;
		u32 BoneCount = 0;
		std::vector<u32> FaceIndexCounts;
		std::vector<video::S3DVertex> Vertices;
		std::vector<u32> Indices;
		std::vector<u32> TriangleMaterials;
		std::vector<video::SMaterial> Materials;
		s32 AttachedJoint = -1;
		bool HasSkinning = false;
		bool HasVertexColors = false;
		std::vector<u32> WeightJoints;
		std::vector<u32> WeightSlots;
		//! Vertices added as copies of others (split by normals or by materials), each with the
		//! vertex it was copied from, so that the copies get the original's skin weights.
		std::vector<u32> CopiedFrom;
		u32 OriginalVertexCount = 0;
	};

	// Tokenizer and readers, public for the tests of the file syntax.
	bool readFileIntoMemory(io::IReadFile* file);
	core::stringc getNextToken();
	bool getNextTokenAsString(core::stringc& out);
	u32 readInt();
	f32 readFloat();
	core::stringc stripPathFromString(const core::stringc& string, bool returnDirectory) const;

private:
	bool load(io::IReadFile* file);
	bool parseFile();
	bool parseDataObject();
	bool parseDataObjectTemplate();
	bool parseUnknownDataObject();

	void findNextNoneWhiteSpace();
	void findNextNoneWhiteSpaceNumber();
	void readUntilEndOfLine();
	bool readHeadOfDataObject(core::stringc* outName = nullptr);
	bool checkForOneFollowingSemicolons();
	bool checkForTwoFollowingSemicolons();
	bool checkForClosingBrace();
	u16 readBinWord();
	u32 readBinDWord();
	bool readVector2(core::vector2df& v);
	bool readVector3(core::vector3df& v);
	bool readRGB(video::SColor& colour);
	bool readRGBA(video::SColor& colour);
	bool readMatrix(core::matrix4& matrix);
	//! Whether count more bytes lie before the end of the data; if not, the data ends here.
	bool haveBytes(u64 count);

	bool parseDataObjectMesh(SXMesh& mesh);
	bool parseDataObjectMeshNormals(SXMesh& mesh);
	bool parseDataObjectMeshTextureCoords(SXMesh& mesh);
	bool parseDataObjectMeshVertexColors(SXMesh& mesh);
	bool parseDataObjectMeshMaterialList(SXMesh& mesh);
	bool parseDataObjectMaterial(video::SMaterial& material);
	bool parseDataObjectTextureFilename(core::stringc& name);
	bool parseDataObjectSkinMeshHeader(SXMesh& mesh);
	void setTexture(video::SMaterial& material, const core::stringc& name);

	bool parseDataObjectFrame(ISkinnedMesh::SJoint* parent);
	bool parseDataObjectTransformationMatrix(core::matrix4& matrix);
	bool parseDataObjectSkinWeights(SXMesh& mesh);
	bool parseDataObjectAnimationSet();
	bool parseDataObjectAnimation();
	bool parseDataObjectAnimationKey(ISkinnedMesh::SJoint* joint);
	//! The joint of that name, or a new one under the parent.
	u32 jointNamed(const core::stringc& name, ISkinnedMesh::SJoint* parent);

	void assemble(SXMesh& mesh);
	//! Appends a copy of vertex v and returns its index.
	u32 copyVertex(SXMesh& mesh, u32 v);

	ISceneManager* SceneManager;
	io::IFileSystem* FileSystem;
	CSkinnedMesh* SkinnedMesh;
	u32 MajorVersion;
	u32 MinorVersion;
	bool IsBinary;
	u32 NumbersLeft;
	std::vector<c8> Data;
	const c8* Cursor;
	const c8* DataEnd;
	s8 FloatBytes;
	core::stringc FileDirectory;
	std::vector<SXMesh*> Meshes;
	std::vector<SXTemplateMaterial> GlobalMaterials;
};

} // namespace scene
} // namespace zad
