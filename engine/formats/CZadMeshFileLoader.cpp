/*
 * Loads a mesh from an XML text document into an animated mesh that holds one static mesh.
 * createMesh checks that the first bytes look like markup, opens an XML reader and hands the first
 * top-level "mesh" element to readMesh. readMesh builds one buffer per "buffer" child through
 * readMeshBuffer, whose material, vertices and indices children fill a buffer of the vertex kind
 * that the vertices element names. Vertex and index text is narrowed to 8 bits and parsed token by
 * token through a cursor that readFloat advances. A buffer with a bad index list or several vertex
 * lists is dropped with a warning, and the mesh's box is the union of its buffers' boxes.
 */
#include "CZadMeshFileLoader.h"

#include "CMeshBuffer.h"
#include "IAttributes.h"
#include "IFileSystem.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "SAnimatedMesh.h"
#include "SMesh.h"
#include "fast_atof.h"
#include "os.h"

#include <cstring>
#include <cwchar>
#include <string>

namespace zad
{
namespace scene
{

namespace
{
bool isWhite(c8 c)
{
	return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// Stops at white space or at the terminating zero, so the cursor never passes the end of the text.
void skipCurrentNoneWhiteSpace(const c8** cursor)
{
	while (**cursor && !isWhite(**cursor))
		++*cursor;
}

void findNextNoneWhiteSpace(const c8** cursor)
{
	while (**cursor && isWhite(**cursor))
		++*cursor;
}

//! Each character cut to its low 8 bits, as names and numbers of the format are 8-bit text.
std::string narrow(const wchar_t* text)
{
	std::string out;
	if (!text)
		return out;
	for (; *text; ++text)
		out.push_back(static_cast<c8>(static_cast<u32>(*text) & 0xFF));
	return out;
}

// The node name is narrowed first, so a wide name matches its 8-bit spelling.
bool named(io::IXMLReader* reader, const c8* name)
{
	return narrow(reader->getNodeName()) == name;
}

//! Up to eight hexadecimal digits, as "%08x" reads them: alpha in the highest two.
video::SColor readColor(const c8** cursor)
{
	u32 value = 0;
	for (u32 i = 0; i < 8; ++i)
	{
		const c8 c = **cursor;
		u32 digit;
		if (c >= '0' && c <= '9')
			digit = static_cast<u32>(c - '0');
		else if (c >= 'a' && c <= 'f')
			digit = static_cast<u32>(c - 'a' + 10);
		else if (c >= 'A' && c <= 'F')
			digit = static_cast<u32>(c - 'A' + 10);
		else
			break;
		// Each digit shifts the value four bits left, so "ff00ff00" gives 0xFF00FF00. Reading
		// stops at the first non-digit, so "ff" alone gives 0x000000FF, whose alpha is 0.
		value = (value << 4) | digit;
		++*cursor;
	}
	return video::SColor::fromARGB(value);
}

//! A number, then the rest of its token and the white space after it.
f32 nextNumber(const c8** cursor)
{
	const f32 value = CZadMeshFileLoader::readFloat(cursor);
	// Any characters that readFloat left in the token are dropped, so the next read starts at a
	// fresh token.
	skipCurrentNoneWhiteSpace(cursor);
	findNextNoneWhiteSpace(cursor);
	return value;
}

core::vector3df nextVector(const c8** cursor)
{
	const f32 x = nextNumber(cursor);
	const f32 y = nextNumber(cursor);
	const f32 z = nextNumber(cursor);
	return core::vector3df(x, y, z);
}

core::vector2df nextPair(const c8** cursor)
{
	const f32 u = nextNumber(cursor);
	const f32 v = nextNumber(cursor);
	return core::vector2df(u, v);
}

void readStandard(const c8** cursor, video::S3DVertex& v)
{
	v.Pos = nextVector(cursor);
	v.Normal = nextVector(cursor);
	v.Color = readColor(cursor);
	// readColor stops after eight digits or at a non-digit, so the rest of the colour token is
	// skipped before the texture coordinates.
	skipCurrentNoneWhiteSpace(cursor);
	findNextNoneWhiteSpace(cursor);
	v.TCoords = nextPair(cursor);
}

void readVertex(const c8** cursor, video::S3DVertex& v)
{
	readStandard(cursor, v);
}

void readVertex(const c8** cursor, video::S3DVertex2TCoords& v)
{
	readStandard(cursor, v);
	v.TCoords2 = nextPair(cursor);
}

void readVertex(const c8** cursor, video::S3DVertexTangents& v)
{
	readStandard(cursor, v);
	v.Tangent = nextVector(cursor);
	v.Binormal = nextVector(cursor);
}

//! Values of one vertex: the count bounds the room reserved by the characters present, so a
//! huge "vertexCount" cannot reserve more than the text could fill.
template <class T>
void readVerticesInto(const std::string& text, s32 vertexCount, CMeshBuffer<T>* buffer, u32 valuesPerVertex)
{
	if (vertexCount <= 0 || text.empty())
		return;
	// Example: 220 characters with valuesPerVertex 11 give 220 / 22 + 1 = 11, so a vertexCount of
	// 1000000 reserves room for only 11 vertices.
	const u64 possible = text.size() / (2 * valuesPerVertex) + 1;
	const u64 wanted = static_cast<u64>(vertexCount) < possible ? static_cast<u64>(vertexCount) : possible;
	buffer->Vertices.reallocate(static_cast<u32>(buffer->Vertices.size() + wanted));
	const c8* cursor = text.c_str();
	// Ends at vertexCount or at the end of the text, so a list shorter than its count is accepted
	// as it is.
	for (s32 read = 0; read < vertexCount;)
	{
		findNextNoneWhiteSpace(&cursor);
		if (!*cursor)
			break;
		T vertex;
		readVertex(&cursor, vertex);
		buffer->Vertices.push_back(vertex);
		++read;
	}
}

const E_ANIMATED_MESH_TYPE XML_MESH_TYPE = EAMT_UNKNOWN;

//! Whether the file begins as a document does: after byte-order marks, white space and the
//! zero bytes of wide encodings, a "<". Other files are refused before the reader widens them.
bool beginsLikeXml(io::IReadFile* file)
{
	u8 start[64];
	// If seek fails, read is 0 and the file is refused. The second seek rewinds so the XML reader
	// starts at the first byte.
	const s32 read = file->seek(0) ? file->read(start, sizeof(start)) : 0;
	file->seek(0);
	// Only the first 64 bytes are looked at. For example, " \t<mesh" passes at byte 2, and a file
	// of 64 spaces is refused.
	for (s32 i = 0; i < read; ++i)
	{
		const u8 c = start[i];
		if (c == '<')
			return true;
		if (c != 0 && c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != 0xEF && c != 0xBB && c != 0xBF &&
			c != 0xFE && c != 0xFF)
			return false;
	}
	return false;
}
} // namespace

CZadMeshFileLoader::CZadMeshFileLoader(ISceneManager* manager, io::IFileSystem* fs)
	: SceneManager(manager), FileSystem(fs)
{
}

bool CZadMeshFileLoader::isALoadableFileExtension(const c8* fileName) const
{
	// strstr matches anywhere in the name and is case-sensitive, so "a.xml.bak" passes and "A.XML"
	// does not.
	return fileName && (std::strstr(fileName, ".xml") || std::strstr(fileName, ".vadedoz"));
}

f32 CZadMeshFileLoader::readFloat(const c8** cursor)
{
	// The format's numbers are exactly the engine's fast decimal syntax.
	f32 value = 0.0f;
	*cursor = core::fast_atof_move(*cursor, value);
	return value;
}

IAnimatedMesh* CZadMeshFileLoader::createMesh(io::IReadFile* file)
{
	if (!file || !FileSystem || !beginsLikeXml(file))
		return nullptr;
	io::IXMLReader* reader = FileSystem->createXMLReader(file);
	if (!reader)
		return nullptr;
	IAnimatedMesh* mesh = nullptr;
	// Any other element is skipped with its whole content, so a "mesh" nested inside another
	// element is never reached. With no mesh, the result is nullptr.
	while (!mesh && reader->read())
	{
		if (reader->getNodeType() != io::EXN_ELEMENT)
			continue;
		if (named(reader, "mesh"))
		{
			mesh = readMesh(reader);
			break;
		}
		skipSection(reader, true);
	}
	// The reader is released on every path after it is created.
	reader->drop();
	return mesh;
}

IAnimatedMesh* CZadMeshFileLoader::readMesh(io::IXMLReader* reader)
{
	SAnimatedMesh* animated = new SAnimatedMesh(XML_MESH_TYPE);
	SMesh* mesh = new SMesh();
	animated->addMesh(mesh);
	mesh->drop();

	// An empty "mesh" element gives a mesh with no buffers and a zero box.
	if (!reader->isEmptyElement())
	{
		while (reader->read())
		{
			const io::EXML_NODE type = reader->getNodeType();
			if (type == io::EXN_ELEMENT_END && named(reader, "mesh"))
				break;
			// A stored box is not used, because the box is rebuilt from the buffers below.
			if (type != io::EXN_ELEMENT || named(reader, "boundingBox"))
				continue;
			if (named(reader, "buffer"))
			{
				// A refused or empty buffer returns nullptr, and nothing is added.
				if (IMeshBuffer* buffer = readMeshBuffer(reader))
				{
					mesh->addMeshBuffer(buffer);
					buffer->drop();
				}
			}
			else
				skipSection(reader, true);
		}
	}

	if (mesh->MeshBuffers.empty())
		mesh->BoundingBox.reset(0.0f, 0.0f, 0.0f);
	else
	{
		// Example: boxes (0,0,0)-(1,1,1) and (-2,0,0)-(0,3,0) join into (-2,0,0)-(1,3,1).
		mesh->BoundingBox = mesh->MeshBuffers[0]->getBoundingBox();
		for (u32 i = 1; i < mesh->MeshBuffers.size(); ++i)
			mesh->BoundingBox.addInternalBox(mesh->MeshBuffers[i]->getBoundingBox());
	}
	animated->recalculateBoundingBox();
	return animated;
}

IMeshBuffer* CZadMeshFileLoader::readMeshBuffer(io::IXMLReader* reader)
{
	if (reader->isEmptyElement())
		return nullptr;
	video::SMaterial material;
	SMeshBuffer* standard = nullptr;
	SMeshBufferLightMap* twoCoords = nullptr;
	SMeshBufferTangents* tangents = nullptr;
	IMeshBuffer* made = nullptr;
	bool readingVertices = false;
	bool readingIndices = false;
	bool refused = false;
	s32 vertexCount = 0;
	s32 indexCount = 0;

	while (reader->read())
	{
		const io::EXML_NODE type = reader->getNodeType();
		if (type == io::EXN_ELEMENT_END && named(reader, "buffer"))
			break;
		if (type == io::EXN_ELEMENT)
		{
			if (named(reader, "material"))
			{
				// Without a driver, the attributes are still read so the reader moves past the
				// material, but the material stays at its defaults.
				video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
				io::IAttributes* attributes = FileSystem->createEmptyAttributes(driver);
				attributes->read(reader, true, L"material");
				if (driver)
					driver->fillMaterialStructureFromAttributes(material, attributes);
				attributes->drop();
			}
			else if (named(reader, "vertices"))
			{
				// A second vertex list would make a second buffer that the text never reaches.
				if (made)
					refused = true;
				const std::string kind = narrow(reader->getAttributeValueSafe(L"type"));
				vertexCount = reader->getAttributeValueAsInt(L"vertexCount");
				if (!made && kind == "standard")
					made = standard = new SMeshBuffer();
				else if (!made && kind == "2tcoords")
					made = twoCoords = new SMeshBufferLightMap();
				else if (!made && kind == "tangents")
					made = tangents = new SMeshBufferTangents();
				// The material is copied when the buffer is made, so a material element after the
				// vertices does not reach the buffer. An unknown type leaves made null, and
				// readVertices then ignores the text.
				if (made)
					made->getMaterial() = material;
				// The flag is cleared by the next text node, which holds the vertex list.
				readingVertices = true;
			}
			else if (named(reader, "indices"))
			{
				indexCount = reader->getAttributeValueAsInt(L"indexCount");
				readingIndices = true;
			}
		}
		else if (type == io::EXN_TEXT)
		{
			if (readingVertices)
			{
				readVertices(reader, vertexCount, made);
				readingVertices = false;
			}
			else if (readingIndices)
			{
				// At most one of the three pointers is set. Before any vertex list, target is null
				// and the indices are ignored.
				core::array<u16>* target = standard ? &standard->Indices
											: twoCoords	 ? &twoCoords->Indices
											: tangents	 ? &tangents->Indices
														 : nullptr;
				// Indices are checked against the vertices read so far, so they must follow the
				// vertex text.
				if (target && !readIndices(reader, indexCount, *target, made->getVertexCount()))
					refused = true;
				readingIndices = false;
			}
		}
	}

	if (made && refused)
	{
		os::Printer::log("Refused a mesh buffer: an index names no vertex, or several vertex lists",
						 ELL_WARNING);
		made->drop();
		return nullptr;
	}
	if (made)
		made->recalculateBoundingBox();
	return made;
}

void CZadMeshFileLoader::readVertices(io::IXMLReader* reader, s32 vertexCount, IMeshBuffer* buffer)
{
	if (!buffer)
		return;
	const std::string text = narrow(reader->getNodeData());
	// The vertex type chooses the vertex struct. default covers tangents and every other type.
	switch (buffer->getVertexType())
	{
	case video::EVT_STANDARD:
		readVerticesInto(text, vertexCount, static_cast<SMeshBuffer*>(buffer), 11);
		break;
	case video::EVT_2TCOORDS:
		readVerticesInto(text, vertexCount, static_cast<SMeshBufferLightMap*>(buffer), 13);
		break;
	default:
		readVerticesInto(text, vertexCount, static_cast<SMeshBufferTangents*>(buffer), 17);
		break;
	}
}

bool CZadMeshFileLoader::readIndices(io::IXMLReader* reader, s32 indexCount, core::array<u16>& indices,
									 u32 vertexCount)
{
	const std::string text = narrow(reader->getNodeData());
	// A count of zero or less reads nothing and accepts the buffer.
	if (indexCount <= 0)
		return true;
	// Each index takes a digit and a separator at least.
	const u64 possible = text.size() / 2 + 1;
	// Example: "0 1 2" has 5 characters, giving 5 / 2 + 1 = 3, so an indexCount of 1000 reserves
	// room for only 3 indices.
	indices.reallocate(indices.size() +
					   static_cast<u32>(static_cast<u64>(indexCount) < possible ? indexCount : possible));
	const c8* cursor = text.c_str();
	bool ok = true;
	// If the text ends early, the loop stops, and the indices read so far decide the result.
	for (s32 read = 0; read < indexCount; ++read)
	{
		findNextNoneWhiteSpace(&cursor);
		if (!*cursor)
			break;
		const f32 value = readFloat(&cursor);
		// Cut towards zero; values no 32-bit integer holds name no vertex either.
		const s64 whole = value > -2147483648.0f && value < 2147483648.0f ? static_cast<s64>(value) : -1;
		const u16 index = static_cast<u16>(whole);
		if (whole < 0 || index >= vertexCount)
			ok = false;
		// An out-of-range index is still stored, and the caller then drops the whole buffer.
		indices.push_back(index);
		// A character that belongs to no number would stop the cursor for good: the list is
		// not an index list.
		if (*cursor && !isWhite(*cursor))
			return false;
	}
	return ok;
}

void CZadMeshFileLoader::skipSection(io::IXMLReader* reader, bool reportSkipping)
{
	(void)reportSkipping;
	// Called just after an element start. An empty element has no end node, so there is nothing to
	// skip.
	if (reader->isEmptyElement())
		return;
	// Counts open elements. For <a><b/><c></c></a>, the empty b is not counted, c raises the count
	// to 2, </c> lowers it to 1 and </a> to 0.
	s32 open = 1;
	while (open > 0 && reader->read())
	{
		if (reader->getNodeType() == io::EXN_ELEMENT && !reader->isEmptyElement())
			++open;
		else if (reader->getNodeType() == io::EXN_ELEMENT_END)
			--open;
	}
}

} // namespace scene
} // namespace zad
