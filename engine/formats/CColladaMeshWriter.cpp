/*
 * Turns a mesh into one COLLADA document in a fixed order: XML header, root element, asset, then
 * material and effect libraries, then a single geometry. Only buffers that writableBuffer accepts
 * take part, and each keeps its own buffer index in every name, so "mat3" and "mat3-fx" always
 * belong to buffer 3. The geometry's sources hold the vertices of all accepted buffers back to
 * back, in buffer order. While writing, each source records in a per-buffer range record where
 * that buffer's vertices begin, and writeTriangles adds those starts to the buffer's local
 * indices. The sources must therefore be written before any triangle list. Writer points at the
 * document's XML writer only while writeMesh runs.
 */
#include "CColladaMeshWriter.h"

#include "IAttributes.h"
#include "IFileSystem.h"
#include "IMesh.h"
#include "IMeshBuffer.h"
#include "IVideoDriver.h"
#include "IWriteFile.h"
#include "IXMLWriter.h"
#include "MeshWriterTriangles.h"
#include "XmlMeshDocument.h"

#include <cstdio>
#include <initializer_list>
#include <vector>

namespace zad
{
namespace scene
{

namespace
{
// Selects which vertex field writeSource emits and which pair of range fields it fills;
// ESK_TEXCOORD1 is reached through the default branches.
enum ESourceKind
{
	ESK_POSITION,
	ESK_TEXCOORD0,
	ESK_NORMAL,
	ESK_TEXCOORD1
};

// Formatted narrow first: 24 characters hold any signed 64-bit value and its terminator.
core::stringw decimal(s64 value)
{
	c8 text[24];
	std::snprintf(text, sizeof(text), "%lld", static_cast<long long>(value));
	return core::stringw(text);
}

// Values are separated by single spaces, with none in front, each with six decimals; {1, 0.5}
// gives "1.000000 0.500000".
core::stringw floats(const f32* values, u32 count)
{
	c8 text[255];
	core::stringw out;
	for (u32 i = 0; i < count; ++i)
	{
		std::snprintf(text, sizeof(text), i ? " %0.6f" : "%0.6f", static_cast<f64>(values[i]));
		out += text;
	}
	return out;
}

//! Buffers with a row form: fixed vertex layouts with their vertices present. Others (null
//! buffers, component arrays) are left out of every part of the document.
const IMeshBuffer* writableBuffer(IMesh* mesh, u32 i)
{
	const IMeshBuffer* buffer = mesh->getMeshBuffer(i);
	// A zero pitch is how a type without a fixed row layout is rejected.
	if (!buffer || !buffer->getVertices() || !video::getVertexPitchFromType(buffer->getVertexType()))
		return nullptr;
	return buffer;
}

// Steps by the real pitch of the buffer's type, so vertex i of a larger vertex type is still
// found; only the fields S3DVertex declares are read through this reference.
const video::S3DVertex& vertexAt(const IMeshBuffer* buffer, u32 i)
{
	const u32 stride = video::getVertexPitchFromType(buffer->getVertexType());
	const u8* bytes = static_cast<const u8*>(buffer->getVertices());
	// The offset is computed in 64 bits so that i * stride cannot wrap.
	return *reinterpret_cast<const video::S3DVertex*>(bytes + static_cast<u64>(i) * stride);
}

// False for a mesh with no buffers or with only rejected ones.
bool hasWritableBuffer(IMesh* mesh)
{
	for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i)
		if (writableBuffer(mesh, i))
			return true;
	return false;
}
} // namespace

// Either pointer may be null; a reference is taken only on a non-null one and the destructor drops
// only those. With no driver, the effects get no colours.
CColladaMeshWriter::CColladaMeshWriter(video::IVideoDriver* driver, io::IFileSystem* fileSystem)
	: FileSystem(fileSystem), VideoDriver(driver), Writer(nullptr)
{
	if (VideoDriver)
		VideoDriver->addReference();
	if (FileSystem)
		FileSystem->addReference();
}

CColladaMeshWriter::~CColladaMeshWriter()
{
	if (VideoDriver)
		VideoDriver->drop();
	if (FileSystem)
		FileSystem->drop();
}

EMESH_WRITER_TYPE CColladaMeshWriter::getType() const
{
	return EMWT_COLLADA;
}

// Only EVT_2TCOORDS counts, so only its buffers feed the second texture-coordinate source and get
// the fourth triangle input.
bool CColladaMeshWriter::hasSecondTextureCoordinates(video::E_VERTEX_TYPE type) const
{
	return type == video::EVT_2TCOORDS;
}

// The flags argument is ignored.
bool CColladaMeshWriter::writeMesh(io::IWriteFile* file, IMesh* mesh, s32)
{
	// The document owns the XML writer; the member only borrows it until it is cleared below.
	CXmlMeshDocument document(FileSystem, file, mesh);
	Writer = document.writer();
	// Nothing is written when no writer could be made.
	if (!Writer)
		return false;

	Writer->writeXMLHeader();
	Writer->writeElement(L"COLLADA", false, L"xmlns", L"http://www.collada.org/2005/11/COLLADASchema", L"version",
						 L"1.4.1");
	Writer->writeLineBreak();
	writeAsset();

	// A material and effect library must hold at least one entry: a mesh without buffers has
	// neither library.
	if (hasWritableBuffer(mesh))
	{
		writeMaterials(mesh);
		writeEffects(mesh);
	}

	Writer->writeElement(L"library_geometries", false);
	Writer->writeLineBreak();
	Writer->writeElement(L"geometry", false, L"id", L"mesh", L"name", L"mesh");
	Writer->writeLineBreak();
	Writer->writeElement(L"mesh", false);
	Writer->writeLineBreak();

	// One range record per buffer index, rejected buffers included; those keep their -1 defaults,
	// and only the records of accepted buffers are read later.
	std::vector<SComponentGlobalStartPos> ranges(mesh->getMeshBufferCount());
	writeSource(mesh, L"mesh-Pos", ESK_POSITION, false, ranges.data());
	writeSource(mesh, L"mesh-TexCoord0", ESK_TEXCOORD0, false, ranges.data());
	writeSource(mesh, L"mesh-Normal", ESK_NORMAL, false, ranges.data());
	// The second-set source is written only when some accepted EVT_2TCOORDS buffer has vertices,
	// so a mesh without such buffers has no "mesh-TexCoord1".
	u32 secondSetVertices = 0;
	for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i)
		if (const IMeshBuffer* buffer = writableBuffer(mesh, i))
			if (hasSecondTextureCoordinates(buffer->getVertexType()))
				secondSetVertices += buffer->getVertexCount();
	if (secondSetVertices)
		writeSource(mesh, L"mesh-TexCoord1", ESK_TEXCOORD1, true, ranges.data());

	// The triangles reach positions through this element by the VERTEX semantic, not through
	// "mesh-Pos" directly.
	Writer->writeElement(L"vertices", false, L"id", L"mesh-Vtx");
	Writer->writeLineBreak();
	Writer->writeElement(L"input", true, L"semantic", L"POSITION", L"source", L"#mesh-Pos");
	Writer->writeLineBreak();
	Writer->writeClosingTag(L"vertices");
	Writer->writeLineBreak();

	// The buffer index doubles as material number, matching the names from writeMaterials, and
	// selects the ranges that writeSource filled.
	for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i)
		if (const IMeshBuffer* buffer = writableBuffer(mesh, i))
			writeTriangles(buffer, i, ranges[i]);

	Writer->writeClosingTag(L"mesh");
	Writer->writeLineBreak();
	Writer->writeClosingTag(L"geometry");
	Writer->writeLineBreak();
	Writer->writeClosingTag(L"library_geometries");
	Writer->writeLineBreak();
	Writer->writeClosingTag(L"COLLADA");

	// Cleared so that no pointer to the document's writer is kept once the document is gone.
	Writer = nullptr;
	// Success now depends on the document's own finishing step.
	return document.finish();
}

void CColladaMeshWriter::writeAsset()
{
	// The asset stamps are fixed texts, the same in every file written.
	const struct
	{
		const wchar_t* element;
		const wchar_t* text;
	} stamps[] = {{L"created", L"2008-01-31T00:00:00Z"}, {L"modified", L"2008-01-31T00:00:00Z"}, {L"revision", L"1.0"}};

	Writer->writeElement(L"asset", false);
	Writer->writeLineBreak();
	Writer->writeElement(L"contributor", false);
	Writer->writeLineBreak();
	Writer->writeElement(L"authoring_tool", false);
	Writer->writeText(L"Dozazevi Engine / rodOved");
	Writer->writeClosingTag(L"authoring_tool");
	Writer->writeLineBreak();
	Writer->writeClosingTag(L"contributor");
	Writer->writeLineBreak();
	for (const auto& stamp : stamps)
	{
		Writer->writeElement(stamp.element, false);
		Writer->writeText(stamp.text);
		Writer->writeClosingTag(stamp.element);
		Writer->writeLineBreak();
	}
	Writer->writeClosingTag(L"asset");
	Writer->writeLineBreak();
}

void CColladaMeshWriter::writeMaterials(IMesh* mesh)
{
	Writer->writeElement(L"library_materials", false);
	Writer->writeLineBreak();
	// Skipped buffers leave gaps in the names: with buffers 0 and 2 accepted, the materials are
	// "mat0" and "mat2".
	for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i)
	{
		if (!writableBuffer(mesh, i))
			continue;
		const core::stringw name = core::stringw(L"mat") + decimal(i);
		Writer->writeElement(L"material", false, L"id", name.c_str(), L"name", name.c_str());
		Writer->writeLineBreak();
		// The URL names the effect that writeEffects writes for the same index.
		Writer->writeElement(L"instance_effect", true, L"url", (core::stringw(L"#") + name + L"-fx").c_str());
		Writer->writeLineBreak();
		Writer->writeClosingTag(L"material");
		Writer->writeLineBreak();
	}
	Writer->writeClosingTag(L"library_materials");
	Writer->writeLineBreak();
}

void CColladaMeshWriter::writeEffects(IMesh* mesh)
{
	Writer->writeElement(L"library_effects", false);
	Writer->writeLineBreak();
	for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i)
	{
		const IMeshBuffer* buffer = writableBuffer(mesh, i);
		if (!buffer)
			continue;
		// Equals the material's instance_effect URL without its leading "#".
		const core::stringw name = core::stringw(L"mat") + decimal(i) + L"-fx";
		Writer->writeElement(L"effect", false, L"id", name.c_str(), L"name", name.c_str());
		Writer->writeLineBreak();
		Writer->writeElement(L"profile_COMMON", false);
		Writer->writeLineBreak();
		Writer->writeElement(L"technique", false, L"sid", L"common");
		Writer->writeLineBreak();
		Writer->writeElement(L"blinn", false);
		Writer->writeLineBreak();
		writeEffectColours(buffer);
		Writer->writeClosingTag(L"blinn");
		Writer->writeLineBreak();
		Writer->writeClosingTag(L"technique");
		Writer->writeLineBreak();
		Writer->writeClosingTag(L"profile_COMMON");
		Writer->writeLineBreak();
		Writer->writeClosingTag(L"effect");
		Writer->writeLineBreak();
	}
	Writer->writeClosingTag(L"library_effects");
	Writer->writeLineBreak();
}

void CColladaMeshWriter::writeEffectColours(const IMeshBuffer* buffer)
{
	// Without a driver or attributes, the blinn element is left empty.
	io::IAttributes* attributes =
		VideoDriver ? VideoDriver->createAttributesFromMaterial(buffer->getMaterial()) : nullptr;
	if (!attributes)
		return;
	// The blinn model's children in the order the schema requires.
	const struct
	{
		const c8* attribute;
		const wchar_t* element;
		const wchar_t* value;
	} entries[] = {{"Emissive", L"emission", L"color"},
				   {"Ambient", L"ambient", L"color"},
				   {"Diffuse", L"diffuse", L"color"},
				   {"Specular", L"specular", L"color"},
				   {"Shininess", L"shininess", L"float"}};
	for (const auto& entry : entries)
	{
		// Missing attributes are skipped; the others keep the table's order.
		if (!attributes->existsAttribute(entry.attribute))
			continue;
		core::stringc text = attributes->getAttributeAsString(entry.attribute);
		// Commas become spaces because COLLADA separates list values by whitespace: a text "a,b,c"
		// becomes "a b c".
		for (u32 c = 0; c < text.size(); ++c)
			if (text[c] == ',')
				text[c] = ' ';
		Writer->writeElement(entry.element, false);
		Writer->writeLineBreak();
		Writer->writeElement(entry.value, false);
		Writer->writeLineBreak();
		Writer->writeText(core::stringw(text.c_str()).c_str());
		Writer->writeClosingTag(entry.value);
		Writer->writeLineBreak();
		Writer->writeClosingTag(entry.element);
		Writer->writeLineBreak();
	}
	// Releases the attributes that createAttributesFromMaterial returned.
	attributes->drop();
}

void CColladaMeshWriter::writeSource(IMesh* mesh, const wchar_t* id, u32 kind, bool secondSetOnly,
									 SComponentGlobalStartPos* ranges)
{
	// Positions and normals have three components, texture coordinates two.
	const u32 components = (kind == ESK_POSITION || kind == ESK_NORMAL) ? 3 : 2;
	u32 total = 0;
	// The count must use the same filter as the writing loop below, or the count attribute would
	// not match the values written.
	for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i)
		if (const IMeshBuffer* buffer = writableBuffer(mesh, i))
			if (!secondSetOnly || hasSecondTextureCoordinates(buffer->getVertexType()))
				total += buffer->getVertexCount();

	const core::stringw arrayId = core::stringw(id) + L"-array";
	Writer->writeElement(L"source", false, L"id", id);
	Writer->writeLineBreak();
	Writer->writeElement(L"float_array", false, L"id", arrayId.c_str(), L"count",
						 decimal(static_cast<s64>(total) * components).c_str());
	Writer->writeLineBreak();

	// Running index into the concatenated source, carried from buffer to buffer.
	s32 next = 0;
	for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i)
	{
		const IMeshBuffer* buffer = writableBuffer(mesh, i);
		if (!buffer || (secondSetOnly && !hasSecondTextureCoordinates(buffer->getVertexType())))
			continue;
		// Buffers of 4 and 6 vertices get 0..3 and 4..9; an empty buffer gets last = start - 1 and
		// moves nothing on.
		const s32 start = next;
		const s32 last = start - 1 + static_cast<s32>(buffer->getVertexCount());
		next = last + 1;
		// With secondSetOnly, buffers without a second set keep their -1 TexCoord1 fields, and
		// writeTriangles reads those only for buffers that have the set.
		switch (kind)
		{
		case ESK_POSITION:
			ranges[i].PosStart = start, ranges[i].PosLast = last;
			break;
		case ESK_TEXCOORD0:
			ranges[i].TexCoord0Start = start, ranges[i].TexCoord0Last = last;
			break;
		case ESK_NORMAL:
			ranges[i].NormalStart = start, ranges[i].NormalLast = last;
			break;
		default:
			ranges[i].TexCoord1Start = start, ranges[i].TexCoord1Last = last;
			break;
		}
		for (u32 v = 0; v < buffer->getVertexCount(); ++v)
		{
			const video::S3DVertex& vertex = vertexAt(buffer, v);
			// Three slots for the largest kind; floats reads only the first components of them.
			f32 values[3];
			switch (kind)
			{
			case ESK_POSITION:
				values[0] = vertex.Pos.X, values[1] = vertex.Pos.Y, values[2] = vertex.Pos.Z;
				break;
			case ESK_TEXCOORD0:
				values[0] = vertex.TCoords.X, values[1] = vertex.TCoords.Y;
				break;
			case ESK_NORMAL:
				values[0] = vertex.Normal.X, values[1] = vertex.Normal.Y, values[2] = vertex.Normal.Z;
				break;
			default:
			{
				// The cast holds only because writeMesh passes ESK_TEXCOORD1 with secondSetOnly,
				// so only EVT_2TCOORDS buffers get here.
				const video::S3DVertex2TCoords& two = static_cast<const video::S3DVertex2TCoords&>(vertex);
				values[0] = two.TCoords2.X, values[1] = two.TCoords2.Y;
				break;
			}
			}
			Writer->writeText(floats(values, components).c_str());
			Writer->writeLineBreak();
		}
	}
	Writer->writeClosingTag(L"float_array");
	Writer->writeLineBreak();

	Writer->writeElement(L"technique_common", false);
	Writer->writeLineBreak();
	// The accessor counts vertices, not floats, with the stride set to the component count.
	Writer->writeElement(L"accessor", false, L"source", (core::stringw(L"#") + arrayId).c_str(), L"count",
						 decimal(total).c_str(), L"stride", decimal(components).c_str());
	Writer->writeLineBreak();
	static const wchar_t* const k_xyz[] = {L"X", L"Y", L"Z"};
	static const wchar_t* const k_uv[] = {L"U", L"V"};
	for (u32 c = 0; c < components; ++c)
	{
		// Parameter names follow the component count: X, Y, Z or U, V.
		Writer->writeElement(L"param", true, L"name", components == 3 ? k_xyz[c] : k_uv[c], L"type", L"float");
		Writer->writeLineBreak();
	}
	Writer->writeClosingTag(L"accessor");
	Writer->writeLineBreak();
	Writer->writeClosingTag(L"technique_common");
	Writer->writeLineBreak();
	Writer->writeClosingTag(L"source");
	Writer->writeLineBreak();
}

void CColladaMeshWriter::writeTriangles(const IMeshBuffer* buffer, u32 number,
										const SComponentGlobalStartPos& range)
{
	// Decides both the fourth input and a fourth index in each corner's group.
	const bool secondSet = hasSecondTextureCoordinates(buffer->getVertexType());
	// The material is a symbol bound by name (the schema allows no URI here).
	const core::stringw material = core::stringw(L"mat") + decimal(number);
	Writer->writeElement(L"triangles", false, L"count", decimal(countMeshTriangles(*buffer)).c_str(), L"material",
						 material.c_str());
	Writer->writeLineBreak();
	// Each offset is the position of that input's index within every corner's group in the p list.
	Writer->writeElement(L"input", true, L"semantic", L"VERTEX", L"source", L"#mesh-Vtx", L"offset", L"0");
	Writer->writeLineBreak();
	Writer->writeElement(L"input", true, L"semantic", L"TEXCOORD", L"source", L"#mesh-TexCoord0", L"offset", L"1",
						 L"set", L"0");
	Writer->writeLineBreak();
	Writer->writeElement(L"input", true, L"semantic", L"NORMAL", L"source", L"#mesh-Normal", L"offset", L"2");
	Writer->writeLineBreak();
	if (secondSet)
	{
		Writer->writeElement(L"input", true, L"semantic", L"TEXCOORD", L"source", L"#mesh-TexCoord1", L"offset",
							 L"3", L"set", L"1");
		Writer->writeLineBreak();
	}

	Writer->writeElement(L"p", false);
	// Each corner writes one index per input as the source's start plus the local index: PosStart
	// 4 and corner 2 give 6. The first three starts agree, because those sources use the same
	// filter; TexCoord1Start can differ.
	forEachMeshTriangle(*buffer, [&](u32 a, u32 b, u32 c) {
		core::stringw text;
		for (const u32 index : {a, b, c})
		{
			text += decimal(static_cast<s64>(range.PosStart) + index);
			text += L" ";
			text += decimal(static_cast<s64>(range.TexCoord0Start) + index);
			text += L" ";
			text += decimal(static_cast<s64>(range.NormalStart) + index);
			text += L" ";
			if (secondSet)
			{
				text += decimal(static_cast<s64>(range.TexCoord1Start) + index);
				text += L" ";
			}
		}
		// Each group ends in a space, so the texts of consecutive triangles stay separated without
		// line breaks.
		Writer->writeText(text.c_str());
	});
	Writer->writeClosingTag(L"p");
	Writer->writeLineBreak();
	Writer->writeClosingTag(L"triangles");
	Writer->writeLineBreak();
}

} // namespace scene
} // namespace zad
