#include "CSTLMeshFileLoader.h"

#include "CByteCursor.h"
#include "CMeshBuffer.h"
#include "SAnimatedMesh.h"
#include "SMesh.h"

#include <charconv>
#include <cstring>

namespace zad
{
namespace scene
{

namespace
{
const E_ANIMATED_MESH_TYPE STL_MESH_TYPE = static_cast<E_ANIMATED_MESH_TYPE>(3);
const u32 BINARY_HEADER_BYTES = 84;
const u32 BINARY_FACET_BYTES = 50;
//! No keyword or number of a sound text file is this long; a longer word means another format.
const u32 LONGEST_WORD = 256;
//! Files past this size are not meshes a phone shows.
const u64 LARGEST_FILE = 512u << 20;

struct SFacet
{
	core::vector3df Normal;
	core::vector3df Corners[3];
	video::SColor Color;
};

//! Builds the buffers: a buffer is closed when the next facet would pass the 16-bit index range.
class CFacetSink
{
public:
	explicit CFacetSink(SMesh* mesh) : Mesh(mesh), Current(nullptr) {}
	~CFacetSink() { close(); }

	void add(const SFacet& facet)
	{
		if (!Current || Current->Vertices.size() + 3 > MAX_MESH_BUFFER_VERTICES)
			open();
		const u16 base = static_cast<u16>(Current->Vertices.size());
		for (u32 i = 0; i < 3; ++i)
			Current->Vertices.push_back(
				video::S3DVertex(facet.Corners[i], facet.Normal, facet.Color, core::vector2df(0.0f, 0.0f)));
		Current->Indices.push_back(base);
		Current->Indices.push_back(static_cast<u16>(base + 1));
		Current->Indices.push_back(static_cast<u16>(base + 2));
	}

	//! The mesh gets one (possibly empty) buffer even without facets.
	void finish()
	{
		if (!Current && Mesh->getMeshBufferCount() == 0)
			open();
		close();
	}

private:
	void open()
	{
		close();
		Current = new SMeshBuffer();
	}
	void close()
	{
		if (!Current)
			return;
		Current->recalculateBoundingBox();
		Mesh->addMeshBuffer(Current);
		Current->drop();
		Current = nullptr;
	}

	SMesh* Mesh;
	SMeshBuffer* Current;
};

//! The attribute word's colour: bit 15 marks five-bit red, green and blue, else opaque white.
video::SColor attributeColor(u16 attribute)
{
	if (!(attribute & 0x8000))
		return video::SColor(255, 255, 255, 255);
	const auto widen = [](u32 c) { return (c * 8) | (c / 4); };
	return video::SColor(255, widen((attribute >> 10) & 31), widen((attribute >> 5) & 31), widen(attribute & 31));
}

bool readBinaryVector(CByteCursor& in, core::vector3df& v)
{
	return in.f32v(v.X) && in.f32v(v.Y) && in.f32v(v.Z);
}

//! Whole facets only: a truncated last facet is dropped rather than filled with stale bytes.
void readBinary(CByteCursor& in, CFacetSink& sink)
{
	in.seekTo(BINARY_HEADER_BYTES);
	while (in.left() >= BINARY_FACET_BYTES)
	{
		SFacet facet;
		u16 attribute = 0;
		readBinaryVector(in, facet.Normal);
		for (u32 i = 0; i < 3; ++i)
			readBinaryVector(in, facet.Corners[i]);
		in.u16v(attribute);
		facet.Color = attributeColor(attribute);
		sink.add(facet);
	}
}

bool isSpace(u8 c)
{
	return c == ' ' || c == '\f' || c == '\n' || c == '\r' || c == '\t' || c == '\v';
}

//! Words of the text form. A word too long for any keyword or number is refused.
class CWordReader
{
public:
	explicit CWordReader(CByteCursor& in) : In(in), Length(0), TooLong(false) {}

	//! The next word, empty at the end of the file.
	const c8* next()
	{
		while (!In.atEnd() && isSpace(*In.here()))
			In.skip(1);
		Length = 0;
		while (!In.atEnd() && !isSpace(*In.here()))
		{
			if (Length == LONGEST_WORD)
			{
				TooLong = true;
				break;
			}
			Word[Length++] = static_cast<c8>(*In.here());
			In.skip(1);
		}
		Word[Length] = 0;
		return Word;
	}

	bool expect(const c8* keyword) { return std::strcmp(next(), keyword) == 0; }

	//! A decimal with optional sign, fraction and exponent ('e' or 'E', '+' or '-'): what STL
	//! writers print with "%e" or "%g". Text after the number is ignored; no number reads 0.
	bool number(f32& out)
	{
		const c8* word = next();
		if (TooLong || !*word)
			return false;
		const c8* start = word[0] == '+' ? word + 1 : word;
		out = 0.0f;
		std::from_chars(start, word + Length, out);
		return true;
	}

	bool vector(core::vector3df& v) { return number(v.X) && number(v.Y) && number(v.Z); }
	bool failed() const { return TooLong; }

private:
	CByteCursor& In;
	c8 Word[LONGEST_WORD + 1];
	u32 Length;
	bool TooLong;
};

//! Facets until "endsolid", or the end of the file right after a facet. False on any other word.
bool readText(CByteCursor& in, CFacetSink& sink)
{
	// The solid's name runs to the end of the first line.
	while (!in.atEnd() && *in.here() != '\n' && *in.here() != '\r')
		in.skip(1);
	in.skip(1);
	CWordReader words(in);
	for (;;)
	{
		const c8* word = words.next();
		if (words.failed())
			return false;
		if (!*word || std::strcmp(word, "endsolid") == 0)
			return true;
		SFacet facet;
		facet.Color = video::SColor(255, 255, 255, 255);
		if (std::strcmp(word, "facet") != 0 || !words.expect("normal") || !words.vector(facet.Normal) ||
			!words.expect("outer") || !words.expect("loop"))
			return false;
		for (u32 i = 0; i < 3; ++i)
			if (!words.expect("vertex") || !words.vector(facet.Corners[i]))
				return false;
		if (!words.expect("endloop") || !words.expect("endfacet"))
			return false;
		sink.add(facet);
	}
}

//! Binary when the size is exactly what the facet count announces, whatever the header says
//! (exporters often begin binary headers with "solid"); else text when it begins with "solid".
bool isBinary(const core::array<u8>& bytes)
{
	if (bytes.size() >= BINARY_HEADER_BYTES)
	{
		CByteCursor count(bytes.const_pointer() + 80, 4);
		u32 facets = 0;
		count.u32v(facets);
		if (BINARY_HEADER_BYTES + static_cast<u64>(facets) * BINARY_FACET_BYTES == bytes.size())
			return true;
	}
	return std::memcmp(bytes.const_pointer(), "solid", 5) != 0;
}
} // namespace

bool CSTLMeshFileLoader::isALoadableFileExtension(const c8* fileName) const
{
	return fileName && std::strstr(fileName, ".stl") != nullptr;
}

IAnimatedMesh* CSTLMeshFileLoader::createMesh(io::IReadFile* file)
{
	if (!file || file->getSize() < 6)
		return nullptr;
	core::array<u8> bytes;
	if (!readWholeMeshFile(file, bytes, LARGEST_FILE))
		return nullptr;
	const bool binary = isBinary(bytes);
	if (binary && bytes.size() < BINARY_HEADER_BYTES)
		return nullptr;

	SMesh* mesh = new SMesh();
	bool ok = true;
	{
		CFacetSink sink(mesh);
		CByteCursor in(bytes.const_pointer(), bytes.size());
		if (binary)
			readBinary(in, sink);
		else
			ok = readText(in, sink);
		if (ok)
			sink.finish();
	}
	if (!ok)
	{
		mesh->drop();
		return nullptr;
	}
	mesh->BoundingBox = mesh->MeshBuffers[0]->getBoundingBox();
	for (u32 i = 1; i < mesh->getMeshBufferCount(); ++i)
		mesh->BoundingBox.addInternalBox(mesh->MeshBuffers[i]->getBoundingBox());

	SAnimatedMesh* animated = new SAnimatedMesh(STL_MESH_TYPE);
	animated->addMesh(mesh);
	animated->recalculateBoundingBox();
	mesh->drop();
	return animated;
}

} // namespace scene
} // namespace zad
