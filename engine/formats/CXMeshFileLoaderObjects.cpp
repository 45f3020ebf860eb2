// The DirectX loader's data objects: meshes and their children, materials, frames, skin
// weights and animation, and the assembly of each mesh into the skinned mesh's buffers.
#include "CXMeshFileLoader.h"

#include "CSkinnedMesh.h"
#include "IFileSystem.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "os.h"

#include <cmath>
#include <cstring>
#include <map>

namespace zad
{
namespace scene
{

namespace
{
void warn(const c8* text)
{
	os::Printer::log(text, ELL_WARNING);
}

// Letters are folded for ASCII only; strings of different length never match.
bool equalsIgnoringCase(const core::stringc& a, const c8* b)
{
	const size_t length = std::strlen(b);
	if (a.size() != length)
		return false;
	for (size_t i = 0; i < length; ++i)
	{
		c8 x = a[static_cast<u32>(i)], y = b[i];
		if (x >= 'A' && x <= 'Z')
			x = static_cast<c8>(x - 'A' + 'a');
		if (y >= 'A' && y <= 'Z')
			y = static_cast<c8>(y - 'A' + 'a');
		if (x != y)
			return false;
	}
	return true;
}

// 16-bit indices address this many vertices in one buffer.
const u32 k_maxBufferVertices = 65536;
// Marks a vertex with no slot in any buffer: used by no triangle, or left out of a full buffer.
const u32 k_unplaced = 0xFFFFFFFFu;
} // namespace

u32 CXMeshFileLoader::copyVertex(SXMesh& mesh, u32 v)
{
	// Copies of copies are traced back to the original vertex, so every CopiedFrom entry is below
	// OriginalVertexCount. Example: with 4 originals and CopiedFrom = {2}, copying vertex 4
	// records root 2, not 4.
	const u32 root = v < mesh.OriginalVertexCount ? v : mesh.CopiedFrom[v - mesh.OriginalVertexCount];
	// The copy takes every field of its source, including the normal, texture coordinates and
	// colour already set.
	mesh.Vertices.push_back(mesh.Vertices[v]);
	mesh.CopiedFrom.push_back(root);
	return static_cast<u32>(mesh.Vertices.size() - 1);
}

// ---------------------------------------------------------------------------------------------
// Meshes

bool CXMeshFileLoader::parseDataObjectMesh(SXMesh& mesh)
{
	core::stringc name;
	if (!readHeadOfDataObject(&name))
	{
		warn("No opening brace in Mesh found in x file");
		return false;
	}

	// A count is believable only when the data left can hold that many records.
	const u64 left = static_cast<u64>(DataEnd - Cursor);
	const u32 vertexCount = readInt();
	// Example: 1000 vertices in binary need at least 12000 bytes left; with fewer the mesh fails
	// before the vertex array is allocated.
	if (static_cast<u64>(vertexCount) * (IsBinary ? 12 : 5) > left)
	{
		warn("Vertex count past the end of the x file");
		return false;
	}
	video::S3DVertex blank;
	// memset zeroes every field, so vertices without normals or texture coordinates keep zeros;
	// the colour stays white until vertex colours or materials set it.
	std::memset(static_cast<void*>(&blank), 0, sizeof(blank));
	blank.Color = video::SColor(255, 255, 255, 255);
	mesh.Vertices.assign(vertexCount, blank);
	for (video::S3DVertex& v : mesh.Vertices)
		readVector3(v.Pos);
	// Vertices at or after this count are copies, tracked in CopiedFrom.
	mesh.OriginalVertexCount = vertexCount;
	if (!checkForTwoFollowingSemicolons())
	{
		warn("No finishing semicolon in Mesh Vertex Array found in x file");
		return false;
	}

	const u32 faceCount = readInt();
	// The same bound for faces, at 16 bytes per face in binary and 7 characters in text.
	if (static_cast<u64>(faceCount) * (IsBinary ? 16 : 7) > static_cast<u64>(DataEnd - Cursor))
	{
		warn("Face count past the end of the x file");
		return false;
	}
	mesh.Indices.reserve(static_cast<size_t>(faceCount) * 3);
	mesh.FaceIndexCounts.reserve(faceCount);
	std::vector<u32> corners;
	for (u32 i = 0; i < faceCount; ++i)
	{
		const u32 k = readInt();
		if (k < 3)
		{
			warn("Invalid face count (<3) found in Mesh x file reader.");
			return false;
		}
		if (static_cast<u64>(k) * (IsBinary ? 4 : 1) > static_cast<u64>(DataEnd - Cursor))
		{
			warn("Face corner count past the end of the x file");
			return false;
		}
		corners.resize(k);
		for (u32& corner : corners)
			corner = readInt();
		// Every corner is checked before any triangle is added, so a face with a bad index adds
		// nothing.
		for (const u32 corner : corners)
			if (corner >= vertexCount)
			{
				warn("Face index out of range in Mesh in x file");
				return false;
			}
		// A fan around the first corner.
		for (u32 j = 0; j + 2 < k; ++j)
		{
			mesh.Indices.push_back(corners[0]);
			mesh.Indices.push_back(corners[j + 1]);
			mesh.Indices.push_back(corners[j + 2]);
		}
		// Example: a face of 5 corners becomes triangles (0,1,2), (0,2,3), (0,3,4) and records 9
		// indices; MeshNormals and MeshMaterialList use these counts to find each face's
		// triangles.
		mesh.FaceIndexCounts.push_back(3 * (k - 2));
	}
	if (!checkForTwoFollowingSemicolons())
	{
		warn("No finishing semicolon in Mesh Face Array found in x file");
		return false;
	}

	// Children may come in any order; the mesh ends at its closing brace, and any failing child
	// fails the mesh.
	while (true)
	{
		const core::stringc token = getNextToken();
		bool ok = true;
		if (token.size() == 0)
		{
			warn("Unexpected ending found in Mesh in x file.");
			return false;
		}
		if (token == "}")
			return true;
		if (token == "MeshNormals")
			ok = parseDataObjectMeshNormals(mesh);
		else if (token == "MeshTextureCoords")
			ok = parseDataObjectMeshTextureCoords(mesh);
		else if (token == "MeshVertexColors")
			ok = parseDataObjectMeshVertexColors(mesh);
		else if (token == "MeshMaterialList")
			ok = parseDataObjectMeshMaterialList(mesh);
		else if (token == "VertexDuplicationIndices" || token == "DeclData")
			ok = parseUnknownDataObject();
		else if (token == "XSkinMeshHeader")
			ok = parseDataObjectSkinMeshHeader(mesh);
		else if (token == "SkinWeights")
			ok = parseDataObjectSkinWeights(mesh);
		else
		{
			os::Printer::log("Unknown data object in mesh in x file", token.c_str(), ELL_WARNING);
			ok = parseUnknownDataObject();
		}
		if (!ok)
			return false;
	}
}

bool CXMeshFileLoader::parseDataObjectMeshNormals(SXMesh& mesh)
{
	if (!readHeadOfDataObject())
	{
		warn("No opening brace in Mesh Normals found in x file");
		return false;
	}
	const u32 normalCount = readInt();
	if (static_cast<u64>(normalCount) * (IsBinary ? 12 : 5) > static_cast<u64>(DataEnd - Cursor))
	{
		warn("Normal count past the end of the x file");
		return false;
	}
	std::vector<core::vector3df> normals(normalCount);
	for (core::vector3df& n : normals)
		readVector3(n);
	if (!checkForTwoFollowingSemicolons())
	{
		warn("No finishing semicolon in Mesh Normals Array found in x file");
		return false;
	}

	const u32 faceCount = readInt();
	// Fewer normal faces than mesh faces are allowed; the corners past them keep their normals as
	// they were, zero unless set.
	if (faceCount > mesh.FaceIndexCounts.size())
	{
		warn("Not matching normal and face index count found in x file");
		return false;
	}
	// Each corner keeps its own normal: a vertex met with a second normal is split, and a
	// (vertex, normal) pair met again reuses its copy.
	std::vector<s64> normalOf(mesh.Vertices.size(), -1);
	std::map<std::pair<u32, u32>, u32> copies;
	bool badIndex = false;
	// c walks mesh.Indices in step with the faces; the count check at each face keeps it aligned
	// with the triangulation done by parseDataObjectMesh.
	size_t c = 0;
	std::vector<u32> corners;
	for (u32 i = 0; i < faceCount; ++i)
	{
		const u32 k = readInt();
		if (k < 3 || 3 * (k - 2) != mesh.FaceIndexCounts[i])
		{
			warn("Not matching normal and face index count found in x file");
			return false;
		}
		corners.resize(k);
		for (u32& q : corners)
			q = readInt();
		for (u32 j = 0; j + 2 < k; ++j, c += 3)
		{
			const u32 fan[3] = {corners[0], corners[j + 1], corners[j + 2]};
			for (u32 s = 0; s < 3; ++s)
			{
				const u32 q = fan[s];
				// An out-of-range normal index leaves that corner unchanged and is warned about
				// once, after the loop.
				if (q >= normalCount)
				{
					badIndex = true;
					continue;
				}
				u32 v = mesh.Indices[c + s];
				// Example: vertex 7 first takes normal 2; a later corner giving it normal 5 gets a
				// copy, stored under (7, 5), and a third corner with (7, 5) reuses that copy.
				if (v < normalOf.size() && normalOf[v] >= 0 && normalOf[v] != q)
				{
					const auto found = copies.find(std::make_pair(v, q));
					if (found != copies.end())
						v = found->second;
					else
					{
						const u32 copy = copyVertex(mesh, v);
						copies[std::make_pair(v, q)] = copy;
						// normalOf grows with each copy so it stays indexed like mesh.Vertices.
						normalOf.push_back(-1);
						v = copy;
					}
					mesh.Indices[c + s] = v;
				}
				normalOf[v] = q;
				mesh.Vertices[v].Normal = normals[q];
			}
		}
	}
	if (badIndex)
		warn("Normal index out of range in Mesh Normals in x file");
	if (!checkForTwoFollowingSemicolons())
	{
		warn("No finishing semicolon in Mesh Face Normals Array found in x file");
		return false;
	}
	if (!checkForClosingBrace())
	{
		warn("No closing brace in Mesh Normals found in x file");
		return false;
	}
	return true;
}

bool CXMeshFileLoader::parseDataObjectMeshTextureCoords(SXMesh& mesh)
{
	if (!readHeadOfDataObject())
	{
		warn("No opening brace in Mesh Texture Coordinates found in x file");
		return false;
	}
	const u32 count = readInt();
	if (static_cast<u64>(count) * (IsBinary ? 8 : 3) > static_cast<u64>(DataEnd - Cursor))
	{
		warn("Texture coordinate count past the end of the x file");
		return false;
	}
	// Coordinates past the vertices are read over; copies get their original's.
	for (u32 i = 0; i < count; ++i)
	{
		core::vector2df uv;
		readVector2(uv);
		if (i < mesh.OriginalVertexCount)
			mesh.Vertices[i].TCoords = uv;
	}
	// Copies made before this object, for example by MeshNormals, take their original's
	// coordinates here; copies made later get them through copyVertex.
	for (size_t k = 0; k < mesh.CopiedFrom.size(); ++k)
		mesh.Vertices[mesh.OriginalVertexCount + k].TCoords = mesh.Vertices[mesh.CopiedFrom[k]].TCoords;
	if (!checkForTwoFollowingSemicolons())
	{
		warn("No finishing semicolon in Mesh Texture Coordinates Array found in x file");
		return false;
	}
	if (!checkForClosingBrace())
	{
		warn("No closing brace in Mesh Texture Coordinates Array found in x file");
		return false;
	}
	return true;
}

bool CXMeshFileLoader::parseDataObjectMeshVertexColors(SXMesh& mesh)
{
	if (!readHeadOfDataObject())
	{
		warn("No opening brace for Mesh Vertex Colors found in x file");
		return false;
	}
	// Set before parsing so assemble keeps these colours instead of filling in the materials'
	// diffuse colours.
	mesh.HasVertexColors = true;
	const u32 count = readInt();
	if (static_cast<u64>(count) * (IsBinary ? 20 : 9) > static_cast<u64>(DataEnd - Cursor))
	{
		warn("Vertex colour count past the end of the x file");
		return false;
	}
	for (u32 i = 0; i < count; ++i)
	{
		const u32 v = readInt();
		// Only original vertices can be addressed; their copies take the colour below.
		if (v >= mesh.OriginalVertexCount)
		{
			warn("index value in parseDataObjectMeshVertexColors out of bounds");
			return false;
		}
		readRGBA(mesh.Vertices[v].Color);
		// The entry's own separator follows the colour's semicolon.
		checkForOneFollowingSemicolons();
	}
	for (size_t k = 0; k < mesh.CopiedFrom.size(); ++k)
		mesh.Vertices[mesh.OriginalVertexCount + k].Color = mesh.Vertices[mesh.CopiedFrom[k]].Color;
	if (!checkForOneFollowingSemicolons())
	{
		warn("No finishing semicolon in Mesh Vertex Colors Array found in x file");
		return false;
	}
	if (!checkForClosingBrace())
	{
		warn("No closing brace in Mesh Vertex Colors found in x file");
		return false;
	}
	return true;
}

bool CXMeshFileLoader::parseDataObjectMeshMaterialList(SXMesh& mesh)
{
	if (!readHeadOfDataObject())
	{
		warn("No opening brace in Mesh Material List found in x file");
		return false;
	}
	readInt(); // the material count, which the child objects give again
	const u32 faceIndexCount = readInt();
	if (static_cast<u64>(faceIndexCount) * (IsBinary ? 4 : 1) > static_cast<u64>(DataEnd - Cursor))
	{
		warn("Material index count past the end of the x file");
		return false;
	}
	// One material per triangle, filled face by face using FaceIndexCounts.
	mesh.TriangleMaterials.assign(mesh.Indices.size() / 3, 0);
	u32 material = 0;
	size_t triangle = 0;
	for (size_t face = 0; face < mesh.FaceIndexCounts.size(); ++face)
	{
		// When the list gives fewer indices than there are faces, the remaining faces keep the
		// last index read. Example: 3 faces and 1 index put all three faces on that material; with
		// no indices at all they take material 0.
		if (face < faceIndexCount)
			material = readInt();
		for (u32 t = 0; t < mesh.FaceIndexCounts[face] / 3; ++t)
			mesh.TriangleMaterials[triangle++] = material;
	}
	// Indices past the faces are read over.
	for (size_t face = mesh.FaceIndexCounts.size(); face < faceIndexCount; ++face)
		readInt();
	// The list's closing semicolon is skipped in text so the child loop starts at the next object.
	if (!IsBinary && Cursor < DataEnd && *Cursor == ';')
		++Cursor;

	while (true)
	{
		const core::stringc token = getNextToken();
		if (token.size() == 0)
		{
			warn("Unexpected ending found in Mesh Material list in .x file.");
			return false;
		}
		if (token == "}")
			return true;
		// "{ name }" refers to a top-level material: every global material with that name is
		// appended, and none if no name matches, which moves the indices of the materials after
		// it.
		if (token == "{")
		{
			const core::stringc name = getNextToken();
			for (const SXTemplateMaterial& global : GlobalMaterials)
				if (global.Name == name)
					mesh.Materials.push_back(global.Material);
			getNextToken(); // the reference's closing brace
		}
		else if (token == "Material")
		{
			// The slot is added before parsing, so even a failed material leaves an entry holding
			// whatever was read.
			mesh.Materials.emplace_back();
			video::SMaterial loaded;
			const bool ok = parseDataObjectMaterial(loaded);
			mesh.Materials.back() = loaded;
			if (!ok)
				return false;
		}
		else if (token != ";")
		{
			os::Printer::log("Unknown data object in material list in x file", token.c_str(), ELL_WARNING);
			if (!parseUnknownDataObject())
				return false;
		}
	}
}

bool CXMeshFileLoader::parseDataObjectMaterial(video::SMaterial& material)
{
	if (!readHeadOfDataObject())
	{
		warn("No opening brace in Mesh Material found in .x file");
		return false;
	}
	video::SColor colour;
	// The body is read in file order: diffuse RGBA, shininess power, specular RGB and emissive
	// RGB, each followed by a semicolon check whose result is not used.
	readRGBA(colour);
	material.setDiffuseColor(colour);
	checkForOneFollowingSemicolons();
	material.setShininess(readFloat());
	readRGB(colour);
	material.setSpecularColor(colour);
	checkForOneFollowingSemicolons();
	readRGB(colour);
	material.setEmissiveColor(colour);
	checkForOneFollowingSemicolons();

	while (true)
	{
		const core::stringc token = getNextToken();
		if (token.size() == 0)
		{
			warn("Unexpected ending found in Mesh Material in .x file.");
			return false;
		}
		if (token == "}")
			return true;
		// The child's name is matched ignoring case.
		if (equalsIgnoringCase(token, "TextureFilename"))
		{
			core::stringc name;
			if (!parseDataObjectTextureFilename(name))
				return false;
			setTexture(material, name);
		}
		else
		{
			os::Printer::log("Unknown data object in material in .x file", token.c_str(), ELL_WARNING);
			if (!parseUnknownDataObject())
				return false;
		}
	}
}

bool CXMeshFileLoader::parseDataObjectTextureFilename(core::stringc& name)
{
	if (!readHeadOfDataObject())
	{
		warn("No opening brace in Texture filename found in x file");
		return false;
	}
	if (!getNextTokenAsString(name))
	{
		warn("Unknown syntax while reading texture filename string in x file");
		return false;
	}
	if (!checkForClosingBrace())
	{
		warn("No closing brace in Texture filename found in x file");
		return false;
	}
	return true;
}

void CXMeshFileLoader::setTexture(video::SMaterial& material, const core::stringc& name)
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	// Without a driver or file system the material's texture is left as it is and nothing fails.
	if (!driver || !FileSystem)
		return;
	video::ITexture* texture = nullptr;
	// The lookup tries the name as written, then its file part beside the .x file, then the bare
	// file part, left to the driver. Example: a missing "C:\\art\\wood.png" in a file loaded from
	// "models/" gives "models/wood.png" if that exists.
	if (FileSystem->existFile(name))
		texture = driver->getTexture(name);
	else
	{
		const core::stringc filePart = stripPathFromString(name, false);
		const core::stringc beside = FileDirectory + filePart;
		texture = driver->getTexture(FileSystem->existFile(beside) ? beside : filePart);
	}
	material.setTexture(0, texture);
}

bool CXMeshFileLoader::parseDataObjectSkinMeshHeader(SXMesh& mesh)
{
	if (!readHeadOfDataObject())
	{
		warn("No opening brace in Skin Mesh header found in .x file");
		return false;
	}
	mesh.MaxWeightsPerVertex = readInt();
	mesh.MaxWeightsPerFace = readInt();
	mesh.BoneCount = readInt();
	// In text the third number's semicolon is still unread after readInt and is consumed here, so
	// the closing brace comes next.
	if (!IsBinary)
		getNextToken();
	if (!checkForClosingBrace())
	{
		warn("No closing brace in skin mesh header in x file");
		return false;
	}
	return true;
}

// ---------------------------------------------------------------------------------------------
// Frames, skin weights and animation

u32 CXMeshFileLoader::jointNamed(const core::stringc& name, ISkinnedMesh::SJoint* parent)
{
	core::array<ISkinnedMesh::SJoint*>& joints = SkinnedMesh->getAllJoints();
	// An empty name never matches, so each unnamed frame gets a joint of its own.
	if (name.size())
		for (u32 i = 0; i < joints.size(); ++i)
			if (joints[i]->name == name)
				return i;
	ISkinnedMesh::SJoint* joint = SkinnedMesh->createJoint(parent);
	joint->name = name;
	// The new joint is the last in the list, and its index is returned.
	return SkinnedMesh->getAllJoints().size() - 1;
}

namespace
{
//! Whether the joint lies below (or is) the root, walking at most all joints.
bool isWithin(const ISkinnedMesh::SJoint* root, const ISkinnedMesh::SJoint* joint, u32 budget)
{
	if (root == joint)
		return true;
	if (!budget)
		return true; // too deep to tell: treat as a cycle
	// budget starts at the joint count and each level takes one, so a cycle in child links cannot
	// recurse forever.
	for (u32 i = 0; i < root->childJoints.size(); ++i)
		if (isWithin(root->childJoints[i], joint, budget - 1))
			return true;
	return false;
}
} // namespace

bool CXMeshFileLoader::parseDataObjectFrame(ISkinnedMesh::SJoint* parent)
{
	core::stringc name;
	if (!readHeadOfDataObject(&name))
	{
		warn("No opening brace in Frame found in x file");
		return false;
	}
	const u32 before = SkinnedMesh->getAllJoints().size();
	const u32 index = jointNamed(name, parent);
	ISkinnedMesh::SJoint* joint = SkinnedMesh->getAllJoints()[index];
	// Only a joint that existed before this frame is linked here, and only when there is a parent;
	// a joint made just now was created with parent already.
	if (index < before && parent)
	{
		// A joint met again is linked under this frame too, unless that would close a loop.
		if (isWithin(joint, parent, SkinnedMesh->getAllJoints().size()))
			os::Printer::log("Frame would contain itself in x file, not linked", name.c_str(), ELL_WARNING);
		else
			parent->childJoints.push_back(joint);
	}

	while (true)
	{
		const core::stringc token = getNextToken();
		bool ok = true;
		if (token.size() == 0)
		{
			warn("Unexpected ending found in Frame in x file.");
			return false;
		}
		if (token == "}")
			return true;
		if (token == "Frame")
			ok = parseDataObjectFrame(SkinnedMesh->getAllJoints()[index]);
		else if (token == "FrameTransformMatrix")
			ok = parseDataObjectTransformationMatrix(SkinnedMesh->getAllJoints()[index]->localTransform);
		else if (token == "Mesh")
		{
			SXMesh* mesh = new SXMesh();
			// A mesh inside a frame records its joint; assemble attaches the mesh's buffers to it
			// when the mesh has no skin weights.
			mesh->AttachedJoint = static_cast<s32>(index);
			Meshes.push_back(mesh);
			ok = parseDataObjectMesh(*mesh);
		}
		else
		{
			os::Printer::log("Unknown data object in frame in x file", token.c_str(), ELL_WARNING);
			ok = parseUnknownDataObject();
		}
		if (!ok)
			return false;
	}
}

bool CXMeshFileLoader::parseDataObjectTransformationMatrix(core::matrix4& matrix)
{
	if (!readHeadOfDataObject())
	{
		warn("No opening brace in Transformation Matrix found in x file");
		return false;
	}
	readMatrix(matrix);
	if (!checkForOneFollowingSemicolons())
	{
		warn("No finishing semicolon in Transformation Matrix found in x file");
		return false;
	}
	if (!checkForClosingBrace())
	{
		warn("No closing brace in Transformation Matrix found in x file");
		return false;
	}
	return true;
}

bool CXMeshFileLoader::parseDataObjectSkinWeights(SXMesh& mesh)
{
	if (!readHeadOfDataObject())
	{
		warn("No opening brace in Skin Weights found in .x file");
		return false;
	}
	core::stringc frame;
	if (!getNextTokenAsString(frame))
	{
		warn("Unknown syntax while reading transfrom node name string in .x file");
		return false;
	}
	mesh.HasSkinning = true;
	// The named frame may come later in the file: jointNamed then creates it with no parent, and a
	// later Frame of that name reuses and links it.
	const u32 j = jointNamed(frame, nullptr);
	const u32 count = readInt();
	if (static_cast<u64>(count) * (IsBinary ? 8 : 3) > static_cast<u64>(DataEnd - Cursor))
	{
		warn("Skin weight count past the end of the x file");
		return false;
	}
	ISkinnedMesh::SJoint* joint = SkinnedMesh->getAllJoints()[j];
	// The file lists all vertex indices first and then all influences, so the weights are created
	// in the first pass and filled in the second, starting at first.
	const u32 first = joint->weights.size();
	for (u32 i = 0; i < count; ++i)
	{
		// WeightJoints and WeightSlots record each weight's joint and position so assemble can
		// turn the file's vertex index into a buffer slot; bufferIndex stays 0 until then.
		mesh.WeightJoints.push_back(j);
		mesh.WeightSlots.push_back(joint->weights.size());
		SSkinWeight* weight = SkinnedMesh->createWeight(joint);
		weight->bufferIndex = 0;
		weight->vertexIndex = readInt();
	}
	for (u32 i = 0; i < count; ++i)
		joint->weights[first + i].influence = readFloat();
	// The offset matrix: finalize computes the inverse bind transform from the frames, so
	// the file's copy is read over.
	core::matrix4 offset;
	for (u32 i = 0; i < 16; ++i)
		offset[i] = readFloat();
	// In text two semicolons close the matrix; the result of the first check is not used.
	checkForOneFollowingSemicolons();
	if (!checkForOneFollowingSemicolons())
	{
		warn("No finishing semicolon in Skin Weights found in x file");
		return false;
	}
	if (!checkForClosingBrace())
	{
		warn("No closing brace in Skin Weights found in x file");
		return false;
	}
	return true;
}

bool CXMeshFileLoader::parseDataObjectAnimationSet()
{
	if (!readHeadOfDataObject())
	{
		warn("No opening brace in Animation Set found in x file");
		return false;
	}
	while (true)
	{
		const core::stringc token = getNextToken();
		bool ok = true;
		if (token.size() == 0)
		{
			warn("Unexpected ending found in Animation set in x file.");
			return false;
		}
		if (token == "}")
			return true;
		if (token == "Animation")
			ok = parseDataObjectAnimation();
		else
		{
			os::Printer::log("Unknown data object in animation set in x file", token.c_str(), ELL_WARNING);
			ok = parseUnknownDataObject();
		}
		if (!ok)
			return false;
	}
}

bool CXMeshFileLoader::parseDataObjectAnimation()
{
	if (!readHeadOfDataObject())
	{
		warn("No opening brace in Animation found in x file");
		return false;
	}
	// Keys are gathered in a scratch joint because the frame reference may come before or after
	// them; they are copied over once the object closes.
	ISkinnedMesh::SJoint keys;
	core::stringc frame;
	while (true)
	{
		const core::stringc token = getNextToken();
		bool ok = true;
		if (token.size() == 0)
		{
			warn("Unexpected ending found in Animation in x file.");
			return false;
		}
		if (token == "}")
			break;
		if (token == "AnimationKey")
			ok = parseDataObjectAnimationKey(&keys);
		else if (token == "AnimationOptions")
			ok = parseUnknownDataObject();
		else if (token == "{")
		{
			// "{ name }" names the animated frame.
			frame = getNextToken();
			if (!checkForClosingBrace())
			{
				warn("Unexpected ending found in Animation in x file.");
				return false;
			}
		}
		else
		{
			os::Printer::log("Unknown data object in animation in x file", token.c_str(), ELL_WARNING);
			ok = parseUnknownDataObject();
		}
		if (!ok)
			return false;
	}
	// Without a frame name the keys are dropped, and this is not an error.
	if (frame.size() == 0)
	{
		warn("joint name was never given");
		return true;
	}
	// A frame not met yet is created with no parent.
	ISkinnedMesh::SJoint* joint = SkinnedMesh->getAllJoints()[jointNamed(frame, nullptr)];
	for (u32 i = 0; i < keys.positionKeys.size(); ++i)
		*SkinnedMesh->createPositionKey(joint) = keys.positionKeys[i];
	for (u32 i = 0; i < keys.scaleKeys.size(); ++i)
		*SkinnedMesh->createScaleKey(joint) = keys.scaleKeys[i];
	for (u32 i = 0; i < keys.rotationKeys.size(); ++i)
		*SkinnedMesh->createRotationKey(joint) = keys.rotationKeys[i];
	return true;
}

namespace
{
//! The rotation of a key matrix's upper 3 x 3 block (m(4r + c) = row r, column c).
core::quaternion rotationOfKeyMatrix(const f32* m)
{
	f32 x, y, z, w;
	const f32 t = m[0] + m[5] + m[10];
	// Each branch divides by a square root taken from the trace or from the largest diagonal
	// element, which keeps s away from zero. Example: the identity gives t = 3 and s = 2, so w = 1
	// and x = y = z = 0.
	if (t > 0.f)
	{
		const f32 s = std::sqrt(t + 1.f);
		x = (m[9] - m[6]) * 0.5f / s;
		y = (m[2] - m[8]) * 0.5f / s;
		z = (m[4] - m[1]) * 0.5f / s;
		w = s * 0.5f;
	}
	else if (m[0] > m[5] && m[0] > m[10])
	{
		const f32 s = std::sqrt(m[0] + 1.f - m[5] - m[10]);
		x = s * 0.5f;
		y = (m[1] + m[4]) * 0.5f / s;
		z = (m[2] + m[8]) * 0.5f / s;
		w = (m[9] - m[6]) * 0.5f / s;
	}
	else if (m[5] > m[10])
	{
		const f32 s = std::sqrt(m[5] + 1.f - m[0] - m[10]);
		x = (m[1] + m[4]) * 0.5f / s;
		y = s * 0.5f;
		z = (m[6] + m[9]) * 0.5f / s;
		w = (m[2] - m[8]) * 0.5f / s;
	}
	else
	{
		const f32 s = std::sqrt(m[10] + 1.f - m[0] - m[5]);
		x = (m[2] + m[8]) * 0.5f / s;
		y = (m[6] + m[9]) * 0.5f / s;
		z = s * 0.5f;
		w = (m[4] - m[1]) * 0.5f / s;
	}
	const f32 n = x * x + y * y + z * z + w * w;
	// The result is renormalized unless it already has unit length or is zero.
	if (n != 1.f && n > 0.f)
	{
		const f32 scale = 1.f / std::sqrt(n);
		x *= scale, y *= scale, z *= scale, w *= scale;
	}
	return core::quaternion(x, y, z, w);
}
} // namespace

bool CXMeshFileLoader::parseDataObjectAnimationKey(ISkinnedMesh::SJoint* joint)
{
	if (!readHeadOfDataObject())
	{
		warn("No opening brace in Animation Key found in x file");
		return false;
	}
	const u32 type = readInt();
	// Type 0 is read as a rotation, 1 as a scale, 2 as a position, and 3 and 4 as matrices.
	if (type > 4)
	{
		warn("Unknown key type found in Animation Key in x file");
		return false;
	}
	const u32 count = readInt();
	if (static_cast<u64>(count) * (IsBinary ? 16 : 6) > static_cast<u64>(DataEnd - Cursor))
	{
		warn("Animation key count past the end of the x file");
		return false;
	}
	// An empty key list still has its semicolon consumed.
	if (count == 0)
		checkForOneFollowingSemicolons();
	for (u32 i = 0; i < count; ++i)
	{
		// The time is read as an integer and stored as a float frame.
		const f32 time = static_cast<f32>(readInt());
		const u32 values = readInt();
		// Example: type 2 expects 3 numbers, so any other count fails the key.
		const u32 expected = type == 0 ? 4 : (type <= 2 ? 3 : 16);
		if (values != expected)
		{
			warn(expected == 4 ? "Expected 4 numbers in animation key in x file"
							   : (expected == 3 ? "Expected 3 numbers in animation key in x file"
												: "Expected 16 numbers in animation key in x file"));
			return false;
		}
		if (type == 0)
		{
			// The file gives w first; the quaternion constructor takes x, y, z, w.
			const f32 w = readFloat(), x = readFloat(), y = readFloat(), z = readFloat();
			if (!checkForTwoFollowingSemicolons())
			{
				warn("No finishing semicolon after quaternion animation key in x file");
				return false;
			}
			ISkinnedMesh::SRotationKey key;
			key.frame = time;
			key.rotation = core::quaternion(x, y, z, w);
			joint->rotationKeys.push_back(key);
		}
		else if (type <= 2)
		{
			core::vector3df v;
			readVector3(v);
			if (!checkForTwoFollowingSemicolons())
			{
				warn("No finishing semicolon after vector animation key in x file");
				return false;
			}
			if (type == 2)
			{
				ISkinnedMesh::SPositionKey key;
				key.frame = time;
				key.position = v;
				joint->positionKeys.push_back(key);
			}
			else
			{
				ISkinnedMesh::SScaleKey key;
				key.frame = time;
				key.scale = v;
				joint->scaleKeys.push_back(key);
			}
		}
		else
		{
			f32 m[16];
			for (f32& value : m)
				value = readFloat();
			checkForOneFollowingSemicolons();
			if (!checkForOneFollowingSemicolons())
			{
				warn("No finishing semicolon after matrix animation key in x file");
				return false;
			}
			// A matrix key becomes a rotation from its upper 3 x 3 block and a position from
			// elements 12 to 14; any scale in the matrix is not kept.
			ISkinnedMesh::SRotationKey rotation;
			rotation.frame = time;
			rotation.rotation = rotationOfKeyMatrix(m);
			joint->rotationKeys.push_back(rotation);
			ISkinnedMesh::SPositionKey position;
			position.frame = time;
			position.position = core::vector3df(m[12], m[13], m[14]);
			joint->positionKeys.push_back(position);
		}
	}
	// getNextToken leaves the cursor just past a one-character token, so a single step back is
	// enough to read the brace again.
	if (!checkForOneFollowingSemicolons() && !IsBinary && Cursor > Data.data())
		--Cursor; // the list's last semicolon was missing: read the brace again
	if (!checkForClosingBrace())
	{
		warn("No closing brace in animation key in x file");
		return false;
	}
	return true;
}

// ---------------------------------------------------------------------------------------------
// Assembly

void CXMeshFileLoader::assemble(SXMesh& mesh)
{
	// A mesh without materials gets one default material, so there is always a buffer and index 0
	// is valid.
	if (mesh.Materials.empty())
		mesh.Materials.emplace_back();
	const u32 triangles = static_cast<u32>(mesh.Indices.size() / 3);
	// Without a material list every triangle takes the first material; indices past the
	// materials also fall back to it.
	if (mesh.TriangleMaterials.size() != triangles)
		mesh.TriangleMaterials.assign(triangles, 0);
	bool badMaterial = false;
	for (u32& m : mesh.TriangleMaterials)
		if (m >= mesh.Materials.size())
		{
			m = 0;
			badMaterial = true;
		}
	if (badMaterial)
		warn("Material index out of range in x file, the first material used");

	// New buffers are appended after those of earlier meshes; adding bufferOffset turns this
	// mesh's material index into the skinned mesh's buffer index.
	const u32 bufferOffset = SkinnedMesh->getMeshBuffers().size();
	std::vector<SSkinMeshBuffer*> buffers;
	for (const video::SMaterial& material : mesh.Materials)
	{
		SSkinMeshBuffer* buffer = SkinnedMesh->createBuffer();
		buffer->material = material;
		buffers.push_back(buffer);
		// An unskinned mesh inside a frame has each of its buffers, the one just created, attached
		// to that joint.
		if (!mesh.HasSkinning && mesh.AttachedJoint >= 0 &&
			static_cast<u32>(mesh.AttachedJoint) < SkinnedMesh->getAllJoints().size())
			SkinnedMesh->getAllJoints()[static_cast<u32>(mesh.AttachedJoint)]->attachedBuffers.push_back(
				SkinnedMesh->getMeshBuffers().size() - 1);
	}

	// Without file colours each used vertex takes the diffuse colour of its triangles' material; a
	// vertex shared by several materials keeps the last one's, which its copies below inherit.
	if (!mesh.HasVertexColors)
		for (u32 t = 0; t < triangles; ++t)
			for (u32 k = 0; k < 3; ++k)
				mesh.Vertices[mesh.Indices[3 * t + k]].Color = mesh.Materials[mesh.TriangleMaterials[t]].DiffuseColor;

	// A vertex used by two materials is copied into the second one's buffer; the copy gets the
	// original's skin weights below.
	// The halves of a split vertex are weighted alike but are no longer one vertex, which is
	// worth a word to the artist, once per mesh.
	std::vector<s64> vertexBuffer(mesh.Vertices.size(), -1);
	bool duplicated = false;
	for (u32 t = 0; t < triangles; ++t)
		for (u32 k = 0; k < 3; ++k)
		{
			const u32 j = 3 * t + k;
			const u32 v = mesh.Indices[j];
			const u32 m = mesh.TriangleMaterials[t];
			// vertexBuffer holds each vertex's material, which is also its buffer, and -1 while no
			// triangle uses it. Example: vertex 3 met first in material 0 and then in a material 1
			// triangle gets a copy placed in buffer 1; each such corner gets its own copy.
			if (vertexBuffer[v] < 0)
				vertexBuffer[v] = m;
			else if (vertexBuffer[v] != m)
			{
				if (!duplicated)
					warn("X loader: Duplicated vertex, animation might be corrupted.");
				duplicated = true;
				const u32 copy = copyVertex(mesh, v);
				vertexBuffer.push_back(m);
				mesh.Indices[j] = copy;
			}
		}

	// Vertices are placed in index order into their buffers; a vertex used by no triangle stays
	// unplaced.
	std::vector<u32> vertexSlot(mesh.Vertices.size(), k_unplaced);
	bool full = false;
	for (size_t v = 0; v < mesh.Vertices.size(); ++v)
	{
		if (vertexBuffer[v] < 0)
			continue;
		core::array<video::S3DVertex>& vertices = buffers[static_cast<size_t>(vertexBuffer[v])]->standardVertices;
		// A buffer takes at most 65536 vertices so that every slot fits in u16; further vertices
		// for it stay unplaced.
		if (vertices.size() >= k_maxBufferVertices)
		{
			full = true;
			continue;
		}
		vertexSlot[v] = vertices.size();
		vertices.push_back(mesh.Vertices[v]);
	}
	if (full)
		warn("X loader: a buffer past 65536 vertices, the triangles beyond it are left out");
	for (u32 t = 0; t < triangles; ++t)
	{
		const u32 a = vertexSlot[mesh.Indices[3 * t]], b = vertexSlot[mesh.Indices[3 * t + 1]],
				  c = vertexSlot[mesh.Indices[3 * t + 2]];
		// A triangle with any unplaced corner is dropped.
		if (a == k_unplaced || b == k_unplaced || c == k_unplaced)
			continue;
		core::array<u16>& indices = buffers[mesh.TriangleMaterials[t]]->indices;
		indices.push_back(static_cast<u16>(a));
		indices.push_back(static_cast<u16>(b));
		indices.push_back(static_cast<u16>(c));
	}

	// Copies of each original vertex, for their share of its weights.
	std::multimap<u32, u32> copiesOf;
	// Maps each original vertex to all of its copies, whether split by normals or by materials.
	for (size_t k = 0; k < mesh.CopiedFrom.size(); ++k)
		copiesOf.emplace(mesh.CopiedFrom[k], static_cast<u32>(mesh.OriginalVertexCount + k));

	bool outOfRange = false;
	core::array<ISkinnedMesh::SJoint*>& joints = SkinnedMesh->getAllJoints();
	for (size_t k = 0; k < mesh.WeightJoints.size(); ++k)
	{
		ISkinnedMesh::SJoint* joint = joints[mesh.WeightJoints[k]];
		SSkinWeight& weight = joint->weights[mesh.WeightSlots[k]];
		const u32 id = weight.vertexIndex;
		// File weights address original vertices only; a weight on a vertex past them or on an
		// unplaced one is neutralized below.
		if (id >= mesh.OriginalVertexCount || vertexSlot[id] == k_unplaced)
		{
			// A weight on no placed vertex is kept, without pull, on the mesh's first vertex.
			if (id >= mesh.OriginalVertexCount)
				outOfRange = true;
			weight.influence = 0.f;
			weight.vertexIndex = 0;
			weight.bufferIndex = static_cast<u16>(bufferOffset);
			continue;
		}
		// Example: vertex 4 placed at slot 10 of this mesh's second buffer, with bufferOffset 2,
		// gives vertexIndex 10 and bufferIndex 3.
		weight.vertexIndex = vertexSlot[id];
		weight.bufferIndex = static_cast<u16>(vertexBuffer[id] + bufferOffset);
		const f32 influence = weight.influence;
		const auto range = copiesOf.equal_range(id);
		// Each placed copy of the vertex gets a new weight on the same joint with the same
		// influence, so the split halves move together.
		for (auto copy = range.first; copy != range.second; ++copy)
		{
			if (vertexSlot[copy->second] == k_unplaced)
				continue;
			SSkinWeight* shared = SkinnedMesh->createWeight(joint);
			shared->influence = influence;
			shared->vertexIndex = vertexSlot[copy->second];
			shared->bufferIndex = static_cast<u16>(vertexBuffer[copy->second] + bufferOffset);
		}
	}
	if (outOfRange)
		warn("X loader: Weight id out of range");
}

} // namespace scene
} // namespace zad
