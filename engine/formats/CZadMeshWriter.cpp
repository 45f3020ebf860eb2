/*
 * Turns a mesh into the engine's XML mesh text. writeMesh opens a CXmlMeshDocument and lends its
 * XML writer to the Writer member for the length of the call. It then writes the header, the mesh
 * box and one buffer element for each buffer that has a row layout. Each buffer element holds its
 * box, the material attributes built by the video driver, one text line per vertex and the index
 * list. The private write methods need Writer to be set, so they only run inside writeMesh.
 */
#include "CZadMeshWriter.h"

#include "IAttributes.h"
#include "IFileSystem.h"
#include "IMesh.h"
#include "IMeshBuffer.h"
#include "IVideoDriver.h"
#include "IWriteFile.h"
#include "IXMLWriter.h"
#include "MeshWriterTriangles.h"
#include "S3DVertex.h"
#include "XmlMeshDocument.h"

#include <cstdio>

namespace zad
{
namespace scene
{

namespace
{
// Indices per text line; writeIndices breaks the line after each 25th index.
const u32 k_indicesPerLine = 25;

core::stringw decimal(u32 value)
{
	c8 text[16];
	std::snprintf(text, sizeof(text), "%u", value);
	return core::stringw(text);
}

core::stringw colourText(const video::SColor& c)
{
	c8 text[16];
	// Packs the channels as ARGB, so alpha 255, red 16, green 32, blue 48 gives ff102030. The
	// blanks around the hex digits separate the colour from the normal before it and the texture
	// coordinates after it.
	const u32 argb = (c.getAlpha() << 24) | (c.getRed() << 16) | (c.getGreen() << 8) | c.getBlue();
	std::snprintf(text, sizeof(text), " %08x ", argb);
	return core::stringw(text);
}
} // namespace

const wchar_t* zadMeshVertexTypeName(u32 vertexType)
{
	switch (vertexType)
	{
	case video::EVT_STANDARD:
		return L"standard";
	case video::EVT_2TCOORDS:
		return L"2tcoords";
	case video::EVT_TANGENTS:
		return L"tangents";
	default:
		return L"";
	}
}

CZadMeshWriter::CZadMeshWriter(video::IVideoDriver* driver, io::IFileSystem* fileSystem)
	: FileSystem(fileSystem), VideoDriver(driver), Writer(nullptr)
{
	// Each reference taken here is dropped in the destructor; either pointer may be null.
	if (VideoDriver)
		VideoDriver->addReference();
	if (FileSystem)
		FileSystem->addReference();
}

CZadMeshWriter::~CZadMeshWriter()
{
	if (VideoDriver)
		VideoDriver->drop();
	if (FileSystem)
		FileSystem->drop();
}

EMESH_WRITER_TYPE CZadMeshWriter::getType() const
{
	return EMWT_ZAD_MESH;
}

bool CZadMeshWriter::writeMesh(io::IWriteFile* file, IMesh* mesh, s32)
{
	// The document owns the XML writer and the checked file; Writer only borrows the writer until
	// this call ends.
	CXmlMeshDocument document(FileSystem, file, mesh);
	Writer = document.writer();
	if (!Writer)
		return false;

	Writer->writeXMLHeader();
	Writer->writeElement(L"mesh", false, L"xmlns", L"http://mirefall.example/VADEDOZ_09_2007", L"version",
						 L"1.0");
	Writer->writeLineBreak();

	core::stringw comment(L" This file contains a static mesh in the Dozazevi Engine format with ");
	// The count covers every buffer of the mesh, including null buffers and those skipped below.
	comment += decimal(mesh->getMeshBufferCount());
	comment += L" materials.";
	Writer->writeComment(comment.c_str());
	Writer->writeLineBreak();

	writeBoundingBox(mesh->getBoundingBox());
	Writer->writeLineBreak();

	for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i)
	{
		// Component-array buffers have no row form in the format: they are left out like null
		// buffers rather than written with indices that point at rows that do not exist.
		const IMeshBuffer* buffer = mesh->getMeshBuffer(i);
		if (!buffer || !zadMeshVertexTypeName(buffer->getVertexType())[0])
			continue;
		writeMeshBuffer(buffer);
		Writer->writeLineBreak();
	}
	Writer->writeClosingTag(L"mesh");

	// Cleared before finish drops the writer, so the member is not left pointing at a released
	// writer.
	Writer = nullptr;
	return document.finish();
}

void CZadMeshWriter::writeBoundingBox(const core::aabbox3df& box)
{
	Writer->writeElement(L"boundingBox", true, L"minEdge", getVectorAsStringLine(box.MinEdge).c_str(), L"maxEdge",
						 getVectorAsStringLine(box.MaxEdge).c_str());
}

core::stringw CZadMeshWriter::getVectorAsStringLine(const core::vector3df& v) const
{
	c8 text[255];
	std::snprintf(text, sizeof(text), "%0.6f %0.6f %0.6f", static_cast<f64>(v.X), static_cast<f64>(v.Y),
				  static_cast<f64>(v.Z));
	return core::stringw(text);
}

core::stringw CZadMeshWriter::getVectorAsStringLine(const core::vector2df& v) const
{
	c8 text[255];
	std::snprintf(text, sizeof(text), "%0.6f %0.6f", static_cast<f64>(v.X), static_cast<f64>(v.Y));
	return core::stringw(text);
}

void CZadMeshWriter::writeMaterial(const video::SMaterial& material)
{
	// Without a driver or an attribute set, the buffer is written with no material element.
	io::IAttributes* attributes = VideoDriver ? VideoDriver->createAttributesFromMaterial(material) : nullptr;
	if (!attributes)
		return;
	attributes->write(Writer, false, L"material");
	attributes->drop();
}

void CZadMeshWriter::writeMeshBuffer(const IMeshBuffer* buffer)
{
	Writer->writeElement(L"buffer", false);
	Writer->writeLineBreak();
	writeBoundingBox(buffer->getBoundingBox());
	Writer->writeLineBreak();
	writeMaterial(buffer->getMaterial());

	Writer->writeElement(L"vertices", false, L"type", zadMeshVertexTypeName(buffer->getVertexType()), L"vertexCount",
						 decimal(buffer->getVertexCount()).c_str());
	Writer->writeLineBreak();
	writeVertexLines(buffer);
	Writer->writeClosingTag(L"vertices");
	Writer->writeLineBreak();
	writeIndices(buffer);
	Writer->writeClosingTag(L"buffer");
}

void CZadMeshWriter::writeVertexLines(const IMeshBuffer* buffer)
{
	const u32 type = buffer->getVertexType();
	// The stride comes from the vertex type, so rows of the larger layouts are stepped over whole,
	// even though each row is first read as a standard vertex.
	const u32 stride = video::getVertexPitchFromType(static_cast<video::E_VERTEX_TYPE>(type));
	const u8* bytes = static_cast<const u8*>(buffer->getVertices());
	// Null vertex data or a type with no known pitch produces no vertex lines.
	if (!bytes || !stride)
		return;
	for (u32 i = 0; i < buffer->getVertexCount(); ++i)
	{
		// The standard fields come first in every fixed layout, so position, normal, colour and
		// first texture coordinates are read the same way for all three layouts. The 64-bit
		// product keeps the offset from wrapping.
		const video::S3DVertex& v = *reinterpret_cast<const video::S3DVertex*>(bytes + static_cast<u64>(i) * stride);
		core::stringw line = getVectorAsStringLine(v.Pos);
		line += L" ";
		line += getVectorAsStringLine(v.Normal);
		line += colourText(v.Color);
		line += getVectorAsStringLine(v.TCoords);
		if (type == video::EVT_2TCOORDS)
		{
			line += L" ";
			line += getVectorAsStringLine(static_cast<const video::S3DVertex2TCoords&>(v).TCoords2);
		}
		else if (type == video::EVT_TANGENTS)
		{
			const video::S3DVertexTangents& t = static_cast<const video::S3DVertexTangents&>(v);
			line += L" ";
			line += getVectorAsStringLine(t.Tangent);
			line += L" ";
			line += getVectorAsStringLine(t.Binormal);
		}
		Writer->writeText(line.c_str());
		Writer->writeLineBreak();
	}
}

void CZadMeshWriter::writeIndices(const IMeshBuffer* buffer)
{
	// Indices are written as the buffer holds them, at its own width.
	const u32 count = buffer->getIndices() ? buffer->getIndexCount() : 0;
	Writer->writeElement(L"indices", false, L"indexCount", decimal(count).c_str());
	Writer->writeLineBreak();
	for (u32 j = 0; j < count; ++j)
	{
		Writer->writeText(decimal(meshIndexAt(*buffer, j)).c_str());
		// Indices 24, 49 and so on end a line; every other index is followed by a blank.
		if (j % k_indicesPerLine == k_indicesPerLine - 1)
			Writer->writeLineBreak();
		else
			Writer->writeText(L" ");
	}
	// A final break is added unless the last index already ended a line. With 25 indices, index 24
	// breaks and nothing is added; with 26 a break is added. An empty list still gets one break.
	if (count == 0 || (count - 1) % k_indicesPerLine != k_indicesPerLine - 1)
		Writer->writeLineBreak();
	Writer->writeClosingTag(L"indices");
	Writer->writeLineBreak();
}

} // namespace scene
} // namespace zad
