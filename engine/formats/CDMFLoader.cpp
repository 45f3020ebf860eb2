#include "CDMFLoader.h"

#include "CByteCursor.h"
#include "CMeshBuffer.h"
#include "IAttributes.h"
#include "IFileSystem.h"
#include "IImage.h"
#include "ISceneManager.h"
#include "ITexture.h"
#include "IVideoDriver.h"
#include "SAnimatedMesh.h"
#include "SMesh.h"
#include "os.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <charconv>
#include <cstring>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zad
{
namespace scene
{

namespace
{
const u64 LARGEST_FILE = 64u << 20;
const f32 OLDEST_VERSION = 0.91f;
//! Files before this version store their textures upside down.
const f32 FIRST_UPRIGHT_VERSION = 1.1f;

bool isTrimmed(c8 c)
{
	return static_cast<u8>(c) <= ' ' && (c == ' ' || c == '\t' || c == '\r' || c == '\n');
}

//! Calls visit(offset) at each occurrence of the byte in the text, in order.
template <class Visit> void forEachByte(const c8* text, u32 size, c8 byte, Visit visit)
{
	u32 i = 0;
#if defined(__SSE2__)
	// Sixteen bytes compared at a time, each match taken from the bit mask.
	const __m128i wanted = _mm_set1_epi8(byte);
	for (; i + 16 <= size; i += 16)
	{
		const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
		u32 matches = static_cast<u32>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, wanted)));
		for (; matches; matches &= matches - 1)
			visit(i + static_cast<u32>(__builtin_ctz(matches)));
	}
#endif
	for (; i < size; ++i)
		if (text[i] == byte)
			visit(i);
}

//! A piece of a line, trimmed, pointing into the line's own text: the geometry of a large file
//! is read without a string per field.
struct SField
{
	const c8* text;
	u32 size;
};
typedef std::vector<SField> FieldList;

//! The trimmed piece written field by field: a whole-structure copy through a register
//! stalls on the two stores that made it.
inline void putTrimmed(SField& out, const c8* start, u32 length)
{
	while (length && isTrimmed(*start))
	{
		++start;
		--length;
	}
	while (length && isTrimmed(start[length - 1]))
		--length;
	out.text = start;
	out.size = length;
}

inline SField trimmedView(const c8* start, u32 length)
{
	while (length && isTrimmed(*start))
	{
		++start;
		--length;
	}
	while (length && isTrimmed(start[length - 1]))
		--length;
	return SField{start, length};
}

//! Pieces at each divider: empty ones between dividers stay, a divider at the very end adds
//! none, an empty text gives none.
void cutFields(const c8* text, u32 size, c8 divider, FieldList& out)
{
	// Counted first, so the pieces are stored without a growth check each.
	u32 dividers = 0;
	forEachByte(text, size, divider, [&dividers](u32) { ++dividers; });
	out.resize(dividers + 1);
	SField* piece = out.data();
	u32 start = 0;
	forEachByte(text, size, divider, [&](u32 i) {
		putTrimmed(*piece++, text + start, i - start);
		start = i + 1;
	});
	if (start < size)
		putTrimmed(*piece++, text + start, size - start);
	out.resize(static_cast<size_t>(piece - out.data()));
}

bool isDigit(c8 c)
{
	return static_cast<u8>(c - '0') < 10;
}

//! toInt of a field of more than 18 digits, through the general reader.
s32 longInt(const c8* begin, const c8* end)
{
	long long value = 0;
	const std::from_chars_result result = std::from_chars(begin, end, value);
	if (result.ec == std::errc::result_out_of_range)
		return begin != end && *begin == '-' ? INT_MIN : INT_MAX;
	if (value > INT_MAX)
		return INT_MAX;
	if (value < INT_MIN)
		return INT_MIN;
	return static_cast<s32>(value);
}

//! The integer at the start of the field, as strtol reads it in base 10; out of range clamps.
inline s32 toInt(const SField& field)
{
	const c8* begin = field.text;
	const c8* end = field.text + field.size;
	if (begin != end && *begin == '+')
		++begin;
	// Early out for the usual short numbers; longer ones take the general reader.
	const c8* p = begin;
	const bool negative = p != end && *p == '-';
	if (negative)
		++p;
	const c8* const digits = p;
	u64 magnitude = 0;
	while (p != end && isDigit(*p) && p - digits < 18)
		magnitude = magnitude * 10 + static_cast<u64>(*p++ - '0');
	if (p == end || !isDigit(*p))
	{
		const s64 value = negative ? -static_cast<s64>(magnitude) : static_cast<s64>(magnitude);
		return value > INT_MAX ? INT_MAX : (value < INT_MIN ? INT_MIN : static_cast<s32>(value));
	}
	return longInt(begin, end);
}

//! Exact powers of ten in single precision.
const f32 k_exactPowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

//! A plain decimal (digits with an optional fraction, no exponent) whose digits form an integer
//! of at most 2^24 and whose fraction has at most 10 digits: both are exact floats, so one
//! correctly rounded division gives the correctly rounded value (Clinger's fast path). False
//! for anything else.
inline bool plainDecimal(const c8* p, const c8* end, f32& value)
{
	const bool negative = p != end && *p == '-';
	if (negative)
		++p;
	u64 digits = 0;
	u32 count = 0, fraction = 0;
	for (; p != end && isDigit(*p); ++p, ++count)
		digits = digits * 10 + static_cast<u64>(*p - '0');
	if (p != end && *p == '.')
		for (++p; p != end && isDigit(*p); ++p, ++count, ++fraction)
			digits = digits * 10 + static_cast<u64>(*p - '0');
	if (count == 0 || count > 18 || fraction > 10 || digits > (1u << 24) || (p != end && (*p == 'e' || *p == 'E')))
		return false;
	const f32 magnitude = static_cast<f32>(digits) / k_exactPowersOfTen[fraction];
	value = negative ? -magnitude : magnitude;
	return true;
}

//! toFloat of any other text, through the general reader.
f32 generalDecimal(const c8* begin, const c8* end)
{
	f32 value = 0.0f;
	const std::from_chars_result result = std::from_chars(begin, end, value);
	if (result.ec == std::errc::result_out_of_range)
	{
		// Beyond the float range: what strtod's double gives once narrowed.
		const std::string copy(begin, end);
		return static_cast<f32>(std::strtod(copy.c_str(), nullptr));
	}
	return value;
}

//! The decimal at the start of the field, as strtod reads it; 0 when there is none.
inline f32 toFloat(const SField& field)
{
	const c8* begin = field.text;
	const c8* end = field.text + field.size;
	if (begin != end && *begin == '+')
		++begin;
	f32 value;
	return plainDecimal(begin, end, value) ? value : generalDecimal(begin, end);
}

s32 toInt(const core::stringc& field)
{
	return toInt(SField{field.c_str(), field.size()});
}

f32 toFloat(const core::stringc& field)
{
	return toFloat(SField{field.c_str(), field.size()});
}

SField fieldAt(const FieldList& fields, u32 i)
{
	return i < fields.size() ? fields[i] : SField{"", 0};
}

//! Room for count more elements at the end, growing as push_back grows. The elements are filled
//! in place: a record built aside and copied in whole stalls on the stores that made it.
template <class T> T* appendSlots(core::array<T>& items, u32 count)
{
	const u32 used = items.size();
	if (count > items.allocated_size() - used)
		items.reallocate(used + count > 2 * used + 1 ? used + count : 2 * used + 1);
	items.set_used(used + count);
	return items.pointer() + used;
}

//! The lines of a file as trimmed pieces of its text, which outlives them: a large file is
//! read without a string per line.
struct LineViews
{
	std::vector<SField> Lines;
};

// The readers below take either kind of line table.
s64 lineCount(const StringList& lines)
{
	return lines.size();
}

SField lineAt(const StringList& lines, s64 line)
{
	const core::stringc& text = lines[static_cast<u32>(line)];
	return SField{text.c_str(), text.size()};
}

s64 lineCount(const LineViews& lines)
{
	return static_cast<s64>(lines.Lines.size());
}

SField lineAt(const LineViews& lines, s64 line)
{
	return lines.Lines[static_cast<size_t>(line)];
}

//! The fields of a line cut at ";"; none past the last line.
template <class Lines> void fieldsOf(const Lines& lines, s64 line, FieldList& out)
{
	out.clear();
	if (line >= 0 && line < lineCount(lines))
	{
		const SField text = lineAt(lines, line);
		cutFields(text.text, text.size, ';', out);
	}
}

//! The first three fields of a line cut at ";" as decimals, missing ones 0: fieldsOf and
//! toFloat without the list.
void readPosition(const SField& line, f32 (&xyz)[3])
{
	const c8* p = line.text;
	const c8* const end = line.text + line.size;
	for (f32& value : xyz)
	{
		const c8* const start = p;
		while (p != end && *p != ';')
			++p;
		value = toFloat(trimmedView(start, static_cast<u32>(p - start)));
		if (p != end)
			++p;
	}
}

//! Field i of the line cut at the divider, empty past the last field.
core::stringc field(const StringList& fields, u32 i)
{
	return i < fields.size() ? fields[i] : core::stringc();
}

template <class Lines> StringList fieldsOf(const Lines& lines, s64 line, const c8* divider = ";")
{
	if (line < 0 || line >= lineCount(lines))
		return StringList();
	const SField text = lineAt(lines, line);
	return SubdivideString(core::stringc(text.text, text.size), divider);
}

template <class Lines> s64 intOnLine(const Lines& lines, s64 line)
{
	if (line < 0 || line >= lineCount(lines))
		return -1;
	return toInt(lineAt(lines, line));
}

bool isWaterObject(const StringList& objectFields)
{
	const StringList nameParts = SubdivideString(field(objectFields, 0), "_");
	return field(nameParts, 0) == "water" && field(objectFields, 2) == "0";
}

//! The marker and the version of lines 0 and 1.
template <class Lines> bool readMarkerAndVersion(const Lines& lines, f32& version)
{
	if (field(fieldsOf(lines, 0), 0) != "DeleD Map File")
		return false;
	const StringList versionFields = SubdivideString(field(fieldsOf(lines, 1, " "), 1), ";");
	version = toFloat(field(versionFields, 0));
	return version >= OLDEST_VERSION;
}

//! One object block as found by the walk.
struct SObjectBlock
{
	StringList objectFields;
	bool water;
	s64 firstVertexLine;
	s64 vertexCount;
	s64 firstFaceLine;
	s64 faceCount;
};

//! Walks the object blocks from line M + 5, checking that every block lies within the lines.
//! Returns the line after the last block, or -1 when a count points past the lines.
template <class Lines, class Visit> s64 walkObjects(const Lines& lines, s64 materialCount, Visit visit)
{
	const s64 total = lineCount(lines);
	const s64 objects = intOnLine(lines, materialCount + 4);
	if (materialCount < 0 || objects < 0)
		return -1;
	s64 cursor = materialCount + 5;
	for (s64 o = 0; o < objects; ++o)
	{
		SObjectBlock block;
		block.objectFields = fieldsOf(lines, cursor);
		block.water = isWaterObject(block.objectFields);
		block.vertexCount = intOnLine(lines, cursor + 1);
		if (block.vertexCount < 0 || cursor + 2 + block.vertexCount >= total)
			return -1;
		block.firstVertexLine = cursor + 2;
		block.faceCount = intOnLine(lines, block.firstVertexLine + block.vertexCount);
		block.firstFaceLine = block.firstVertexLine + block.vertexCount + 1;
		if (block.faceCount < 0 || block.firstFaceLine + block.faceCount > total)
			return -1;
		if (!visit(block))
			return -1;
		cursor = block.firstFaceLine + block.faceCount;
	}
	return cursor;
}

//! Whether a face line has all the fields its corner count needs and names only existing
//! materials and vertex lines.
bool isFaceSound(const FieldList& face, s64 materialCount, s64 vertexCount)
{
	const s64 corners = toInt(fieldAt(face, 0));
	if (corners < 0 || static_cast<s64>(face.size()) < 3 * corners + 2)
		return false;
	const s64 material = toInt(fieldAt(face, 1));
	if (material < 0 || material >= materialCount)
		return false;
	for (s64 k = 0; k < corners; ++k)
	{
		const s64 v = toInt(face[static_cast<size_t>(2 + k)]);
		if (v < 0 || v >= vertexCount)
			return false;
	}
	return true;
}

//! The face's corners as vertex records: positions from the object's vertex lines, z negated.
template <class Lines>
void appendFace(const Lines& lines, const SObjectBlock& block, const FieldList& face,
				core::array<dmfVert>& vertices, core::array<dmfFace>& faces)
{
	const u32 corners = static_cast<u32>(toInt(face[0]));
	dmfFace& record = *appendSlots(faces, 1);
	record.firstVert = static_cast<s32>(vertices.size());
	record.numVerts = static_cast<s32>(corners);
	record.materialID = toInt(face[1]);
	const u32 fieldCount = static_cast<u32>(face.size());
	dmfVert* const first = appendSlots(vertices, corners);
	for (u32 k = 0; k < corners; ++k)
	{
		dmfVert& v = first[k];
		readPosition(lineAt(lines, block.firstVertexLine + toInt(face[2 + k])), v.pos);
		v.pos[2] = -v.pos[2];
		v.tc[0] = toFloat(face[corners + 2 + k * 2]);
		v.tc[1] = toFloat(face[corners + 3 + k * 2]);
		v.lc[0] = toFloat(face[fieldCount - 2 * corners + k * 2]);
		v.lc[1] = toFloat(face[fieldCount - 2 * corners + k * 2 + 1]);
	}
}

bool isDynamicLight(const StringList& light)
{
	return toInt(field(light, 0)) == 1 && field(SubdivideString(field(light, 18), "_"), 0) == "dynamic";
}

//! The file cut at line feeds, each line without the character before its feed.
void cutLines(const c8* text, u32 size, LineViews& lines)
{
	// Room for every line at once.
	u32 feeds = 0;
	forEachByte(text, size, '\n', [&feeds](u32) { ++feeds; });
	lines.Lines.reserve(lines.Lines.size() + feeds + 1);
	u32 start = 0;
	forEachByte(text, size, '\n', [&](u32 feed) {
		const u32 length = feed - start;
		lines.Lines.emplace_back();
		putTrimmed(lines.Lines.back(), text + start, length ? length - 1 : 0);
		start = feed + 1;
	});
	if (size - start >= 2)
	{
		lines.Lines.emplace_back();
		putTrimmed(lines.Lines.back(), text + start, size - start - 1);
	}
}

//! Each channel moves towards its target by the shadow's share: alpha to opaque, colours to black.
video::SColor darkened(const video::SColor& ambient, f32 shadow)
{
	f32 d = (100.0f - shadow) / 100.0f;
	if (!(d > 0.0f))
		d = 0.0f;
	if (d > 1.0f)
		d = 1.0f;
	const auto mix = [d](u32 c, f32 target) {
		const f32 v = c + (1.0f - d) * (target - c);
		return static_cast<u32>(v < 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v));
	};
	return video::SColor(mix(ambient.getAlpha(), 255.0f), mix(ambient.getRed(), 0.0f), mix(ambient.getGreen(), 0.0f),
						 mix(ambient.getBlue(), 0.0f));
}

//! Rows swapped top for bottom in place, for the 16- and 32-bit formats.
void flipUpsideDown(video::ITexture* texture)
{
	if (!texture)
		return;
	const video::ECOLOR_FORMAT format = texture->getColorFormat();
	u8* pixels = static_cast<u8*>(texture->lock(false));
	if (pixels && (format == video::ECF_A1R5G5B5 || format == video::ECF_A8R8G8B8))
	{
		const u32 pitch = texture->getPitch();
		const s32 height = texture->getSize().Height;
		core::array<u8> row;
		row.set_used(pitch);
		for (s32 y = 0; y < height / 2; ++y)
		{
			u8* top = pixels + static_cast<u64>(y) * pitch;
			u8* bottom = pixels + static_cast<u64>(height - 1 - y) * pitch;
			std::memcpy(row.pointer(), top, pitch);
			std::memcpy(top, bottom, pitch);
			std::memcpy(bottom, row.pointer(), pitch);
		}
	}
	texture->unlock();
	texture->regenerateMipMapLevels();
}
} // namespace

StringList SubdivideString(const core::stringc& text, const core::stringc& divider)
{
	FieldList views;
	cutFields(text.c_str(), text.size(), divider.c_str()[0], views);
	StringList pieces;
	pieces.reallocate(static_cast<u32>(views.size()));
	for (const SField& view : views)
		pieces.Add(core::stringc(view.text, view.size));
	return pieces;
}

u32 axtoi(const c8* text)
{
	while (*text == ' ' || *text == '\t')
		++text;
	if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
		text += 2;
	u32 value = 0;
	for (;; ++text)
	{
		u32 digit;
		if (*text >= '0' && *text <= '9')
			digit = static_cast<u32>(*text - '0');
		else if (*text >= 'a' && *text <= 'f')
			digit = static_cast<u32>(*text - 'a' + 10);
		else if (*text >= 'A' && *text <= 'F')
			digit = static_cast<u32>(*text - 'A' + 10);
		else
			break;
		value = (value << 4) | digit;
	}
	return value;
}

namespace
{
//! The marker, version, scene line and the material and object counts of the header.
template <class Lines> bool readSceneLines(const Lines& lines, dmfHeader& header)
{
	if (!readMarkerAndVersion(lines, header.dmfVersion))
		return false;
	const StringList scene = fieldsOf(lines, 2);
	header.name = field(scene, 0);
	header.dmfAmbient = video::SColor::fromARGB(axtoi(field(scene, 1).c_str()));
	header.dmfShadow = toFloat(field(scene, 2));
	const s64 materials = intOnLine(lines, 3);
	if (materials < 0 || materials + 4 >= lineCount(lines))
		return false;
	header.numMaterials = static_cast<s32>(materials);
	header.numObjects = static_cast<s32>(intOnLine(lines, materials + 4));
	return true;
}

//! Checks every face line of every object and counts the faces and corners into the header,
//! calling visit(block, face) with each sound face. Returns the line after the objects, or -1
//! when a count or index points past the lines, materials or vertex lines.
template <class Lines, class Visit> s64 readFaces(const Lines& lines, dmfHeader& header, Visit visit)
{
	const s64 materials = header.numMaterials;
	s64 vertices = 0, faces = 0, waterVertices = 0, waterFaces = 0;
	FieldList face;
	const s64 after = walkObjects(lines, materials, [&](const SObjectBlock& block) {
		for (s64 f = 0; f < block.faceCount; ++f)
		{
			fieldsOf(lines, block.firstFaceLine + f, face);
			if (!isFaceSound(face, materials, block.vertexCount))
				return false;
			(block.water ? waterVertices : vertices) += toInt(face[0]);
			visit(block, face);
		}
		(block.water ? waterFaces : faces) += block.faceCount;
		return true;
	});
	if (after < 0 || vertices > INT_MAX || waterVertices > INT_MAX)
		return -1;
	header.numVertices = static_cast<s32>(vertices);
	header.numFaces = static_cast<s32>(faces);
	header.numWatVertices = static_cast<s32>(waterVertices);
	header.numWatFaces = static_cast<s32>(waterFaces);
	return after;
}

template <class Lines>
bool readMaterials(const Lines& lines, core::array<dmfMaterial>& materials, s32 materialCount,
				   bool keepLightmapDirectories)
{
	if (materialCount < 0 || static_cast<s64>(materialCount) + 4 > lineCount(lines))
		return false;
	materials.reallocate(materials.size() + static_cast<u32>(materialCount));
	for (s32 i = 0; i < materialCount; ++i)
	{
		const StringList fields = fieldsOf(lines, 4 + i);
		dmfMaterial m;
		m.materialID = i;
		m.textureLayers = toInt(field(fields, 3));
		const StringList texture = SubdivideString(field(fields, 5), ",");
		m.textureFlag = toInt(field(texture, 0));
		m.textureName = field(texture, 1);
		for (u32 c = 0; c < m.textureName.size(); ++c)
			if (m.textureName[c] == '\\')
				m.textureName[c] = '/';
		m.textureBlend = toInt(field(texture, 2));
		m.lightmapFlag = 1;
		if (fields.size() >= 9)
		{
			const StringList lightmap = SubdivideString(fields[fields.size() - 1], ",");
			m.lightmapFlag = toInt(field(lightmap, 0));
			m.lightmapName = field(lightmap, 1);
			if (!keepLightmapDirectories)
			{
				const StringList parts = SubdivideString(m.lightmapName, "\\");
				m.lightmapName = parts.empty() ? core::stringc() : parts[parts.size() - 1];
			}
		}
		materials.push_back(m);
	}
	return true;
}
//! The face's corners appended to its material's buffer, triangulated.
void addFace(SMeshBufferLightMap* buffer, const dmfVert* corner, s32 numVerts, bool flip, bool& reportedFull)
{
	if (numVerts < 3)
		return;
	const u32 base = buffer->Vertices.size();
	// A material's buffer is its only one: corners past the 16-bit range cannot be indexed.
	if (base + static_cast<u32>(numVerts) > MAX_MESH_BUFFER_VERTICES)
	{
		if (!reportedFull)
			os::Printer::log("DMF faces dropped: a material has more than 65536 corners", ELL_WARNING);
		reportedFull = true;
		return;
	}
	const core::vector3df p0(corner[0].pos[0], corner[0].pos[1], corner[0].pos[2]);
	const core::vector3df p1(corner[1].pos[0], corner[1].pos[1], corner[1].pos[2]);
	const core::vector3df p2(corner[2].pos[0], corner[2].pos[1], corner[2].pos[2]);
	core::vector3df normal = (p2 - p0).crossProduct(p1 - p0);
	if (normal.getLength() != 0.0f)
		normal.normalize();
	video::S3DVertex2TCoords* const first = appendSlots(buffer->Vertices, static_cast<u32>(numVerts));
	for (s32 k = 0; k < numVerts; ++k)
	{
		video::S3DVertex2TCoords& v = first[k];
		v.Pos = core::vector3df(corner[k].pos[0], corner[k].pos[1], corner[k].pos[2]);
		v.Normal = normal;
		v.Color = video::SColor(255, 255, 255, 255);
		v.TCoords = core::vector2df(corner[k].tc[0], flip ? -corner[k].tc[1] : corner[k].tc[1]);
		v.TCoords2 = core::vector2df(corner[k].lc[0], corner[k].lc[1]);
	}
	// Triangulate by zigzagging in from both ends of the corner list.
	s32 high = numVerts - 1;
	s32 low = 0;
	for (s32 step = 0; step <= numVerts - 3; ++step)
	{
		const s32 third = (step & 1) ? high - 1 : low + 1;
		buffer->Indices.push_back(static_cast<u16>(base + high));
		buffer->Indices.push_back(static_cast<u16>(base + low));
		buffer->Indices.push_back(static_cast<u16>(base + third));
		if (step & 1)
			--high;
		else
			++low;
	}
}

void refused(io::IReadFile* file)
{
	os::Printer::log("DMF file refused: a count or index points past its lines, materials or vertices",
					 file->getFileName(), ELL_ERROR);
}
} // namespace

bool GetDMFHeader(const StringList& lines, dmfHeader& header)
{
	if (!readSceneLines(lines, header))
		return false;
	const s64 after = readFaces(lines, header, [](const SObjectBlock&, const FieldList&) {});
	if (after < 0)
		return false;

	// Lights follow the objects; a file that ends before them simply has none.
	header.numLights = 0;
	const s64 lights = intOnLine(lines, after);
	for (s64 l = 0; l < lights && after + 1 + l < static_cast<s64>(lines.size()); ++l)
		header.numLights += isDynamicLight(fieldsOf(lines, after + 1 + l)) ? 1 : 0;
	return true;
}

bool GetDMFMaterials(const StringList& lines, core::array<dmfMaterial>& materials, s32 materialCount,
					 bool keepLightmapDirectories)
{
	return readMaterials(lines, materials, materialCount, keepLightmapDirectories);
}

bool GetDMFVerticesFaces(const StringList& lines, core::array<dmfVert>& vertices, core::array<dmfFace>& faces)
{
	const s64 materials = intOnLine(lines, 3);
	FieldList face;
	return walkObjects(lines, materials, [&](const SObjectBlock& block) {
		if (block.water)
			return true;
		for (s64 f = 0; f < block.faceCount; ++f)
		{
			fieldsOf(lines, block.firstFaceLine + f, face);
			if (!isFaceSound(face, materials, block.vertexCount))
				return false;
			appendFace(lines, block, face, vertices, faces);
		}
		return true;
	}) >= 0;
}

bool GetDMFLights(const StringList& lines, core::array<dmfLight>& lights)
{
	f32 version;
	if (!readMarkerAndVersion(lines, version))
		return false;
	const s64 after = walkObjects(lines, intOnLine(lines, 3), [](const SObjectBlock&) { return true; });
	if (after < 0)
		return false;
	const s64 count = intOnLine(lines, after);
	for (s64 l = 0; l < count && after + 1 + l < static_cast<s64>(lines.size()); ++l)
	{
		const StringList f = fieldsOf(lines, after + 1 + l);
		if (!isDynamicLight(f))
			continue;
		dmfLight light;
		light.radius = toFloat(field(f, 4));
		light.pos[0] = toFloat(field(f, 5));
		light.pos[1] = toFloat(field(f, 6));
		light.pos[2] = -toFloat(field(f, 7));
		const auto channel = [&f](u32 i) { return static_cast<f32>(toInt(field(f, i)) & 0xFF) / 255.0f; };
		light.diffuseColor = video::SColorf(channel(10), channel(11), channel(12), 1.0f);
		light.specularColor = video::SColorf(channel(13), channel(14), channel(15), 1.0f);
		lights.push_back(light);
	}
	return true;
}

bool GetDMFWaterPlanes(const StringList& lines, dmfWaterPlane& plane, core::array<dmfVert>& vertices,
					   core::array<dmfFace>& faces)
{
	f32 version;
	if (!readMarkerAndVersion(lines, version))
		return false;
	const s64 materials = intOnLine(lines, 3);
	// Each water parameter carries over until a later water object gives a non-zero one.
	s32 tiles[2] = {40, 40};
	f32 wave[3] = {3.0f, 300.0f, 80.0f};
	return walkObjects(lines, materials, [&](const SObjectBlock& block) {
		if (!block.water)
			return true;
		const StringList parameters = SubdivideString(field(block.objectFields, 7), ",");
		for (u32 i = 0; i < 2; ++i)
			if (const s32 t = toInt(field(parameters, i)))
				tiles[i] = t;
		for (u32 i = 0; i < 3; ++i)
			if (const f32 w = toFloat(field(parameters, 2 + i)))
				wave[i] = w;
		plane.waterID = 0;
		plane.numFaces = static_cast<s32>(block.faceCount);
		plane.firstFace = static_cast<s32>(faces.size());
		plane.tileNum[0] = tiles[0];
		plane.tileNum[1] = tiles[1];
		plane.waveHeight = wave[0];
		plane.waveSpeed = wave[1];
		plane.waveLength = wave[2];
		FieldList face;
		for (s64 f = 0; f < block.faceCount; ++f)
		{
			fieldsOf(lines, block.firstFaceLine + f, face);
			if (!isFaceSound(face, materials, block.vertexCount))
				return false;
			appendFace(lines, block, face, vertices, faces);
		}
		return true;
	}) >= 0;
}

bool GetDMFWaterMaterials(const StringList& lines, core::array<dmfMaterial>& materials, s32 materialCount)
{
	f32 version;
	if (!readMarkerAndVersion(lines, version))
		return false;
	const auto lastPart = [](const core::stringc& path) {
		const StringList parts = SubdivideString(path, "\\");
		return parts.empty() ? core::stringc() : parts[parts.size() - 1];
	};
	for (s32 i = 0; i < materialCount && static_cast<u32>(i) < materials.size(); ++i)
	{
		const StringList fields = fieldsOf(lines, 4 + i);
		dmfMaterial& m = materials[static_cast<u32>(i)];
		m.materialID = i;
		const StringList texture = SubdivideString(field(fields, 5), ",");
		m.textureFlag = toInt(field(texture, 0));
		m.textureName = lastPart(field(texture, 1));
		if (fields.size() == 7)
		{
			const StringList lightmap = SubdivideString(fields[6], ",");
			m.lightmapFlag = toInt(field(lightmap, 0));
			m.lightmapName = lastPart(field(lightmap, 1));
		}
		else
		{
			m.lightmapFlag = 1;
			m.lightmapName = "FFFFFFFF";
		}
	}
	return true;
}

CDMFLoader::CDMFLoader(ISceneManager* manager, io::IFileSystem* fs) : SceneMgr(manager), FileSystem(fs) {}

bool CDMFLoader::isALoadableFileExtension(const c8* fileName) const
{
	return fileName && std::strstr(fileName, ".dmf") != nullptr;
}

IAnimatedMesh* CDMFLoader::createMesh(io::IReadFile* file)
{
	if (!file)
		return nullptr;
	// A file of another kind is refused on its first bytes, before it is read whole.
	c8 start[64];
	const s32 peeked = file->seek(0) ? file->read(start, sizeof(start)) : 0;
	if (peeked <= 0)
		return nullptr;
	s32 first = 0;
	while (first < peeked && (start[first] == ' ' || start[first] == '\t'))
		++first;
	const bool looksMarked = peeked - first >= 14 && std::memcmp(start + first, "DeleD Map File", 14) == 0;
	// The lines point into these bytes (or into start).
	core::array<u8> bytes;
	LineViews lines;
	if (looksMarked)
	{
		if (!readWholeMeshFile(file, bytes, LARGEST_FILE))
			return nullptr;
		cutLines(reinterpret_cast<const c8*>(bytes.const_pointer()), bytes.size(), lines);
	}
	else
		cutLines(start, static_cast<u32>(peeked), lines);
	if (lines.Lines.empty())
		return nullptr;

	SMesh* mesh = new SMesh();
	dmfHeader header;
	f32 version = 0.0f;
	const bool marked = looksMarked && readMarkerAndVersion(lines, version);
	if (marked && !readSceneLines(lines, header))
	{
		refused(file);
		mesh->drop();
		return nullptr;
	}
	if (marked)
	{
		video::IVideoDriver* driver = SceneMgr->getVideoDriver();
		io::IAttributes* parameters = SceneMgr->getParameters();
		core::array<dmfMaterial> materials;
		readMaterials(lines, materials, header.numMaterials, parameters->getAttributeAsBool("DMF_MaterialsDir"));
		for (u32 i = 0; i < materials.size(); ++i)
		{
			SMeshBufferLightMap* buffer = new SMeshBufferLightMap();
			buffer->Material.MaterialType = video::EMT_LIGHTMAP_LIGHTING;
			mesh->addMeshBuffer(buffer);
			buffer->drop();
		}

		// One pass checks the faces and builds the buffers; a refused file drops them all.
		const bool flipAlpha = parameters->getAttributeAsBool("DMF_FlipAlpha");
		bool reportedFull = false;
		core::array<dmfVert> corners;
		core::array<dmfFace> faces;
		const s64 after = readFaces(lines, header, [&](const SObjectBlock& block, const FieldList& face) {
			if (block.water)
				return;
			corners.set_used(0);
			faces.set_used(0);
			appendFace(lines, block, face, corners, faces);
			const bool flip = flipAlpha && materials[static_cast<u32>(faces[0].materialID)].textureBlend == 4;
			addFace(static_cast<SMeshBufferLightMap*>(mesh->MeshBuffers[faces[0].materialID]), corners.const_pointer(),
					faces[0].numVerts, flip, reportedFull);
		});
		if (after < 0)
		{
			refused(file);
			mesh->drop();
			return nullptr;
		}
		const video::SColor& a = header.dmfAmbient;
		SceneMgr->setAmbientLight(video::SColorf(a.getRed() / 255.0f, a.getGreen() / 255.0f, a.getBlue() / 255.0f,
												 a.getAlpha() / 255.0f));

		core::stringc path = parameters->existsAttribute("DMF_TexturePath")
								 ? parameters->getAttributeAsString("DMF_TexturePath")
								 : FileSystem->getFileDir(file->getFileName());
		path += "/";
		for (u32 i = 0; i < materials.size(); ++i)
		{
			const dmfMaterial& m = materials[i];
			video::SMaterial& material = mesh->MeshBuffers[i]->getMaterial();
			video::ITexture* texture = nullptr;
			video::ITexture* lightmap = nullptr;
			if (m.textureFlag == 0)
			{
				if (m.textureBlend == 4)
					driver->setOption(video::EDO_TEXTURE_DEPTH_2, true);
				const core::stringc base = FileSystem->getFileBasename(m.textureName);
				const core::stringc candidates[4] = {path + m.textureName, path + base, m.textureName, base};
				for (u32 c = 0; c < 4 && !texture; ++c)
					if (FileSystem->existFile(candidates[c]))
						texture = driver->getTexture(candidates[c]);
			}
			else if (m.textureFlag == 1)
			{
				const video::SColor color = video::SColor::fromARGB(axtoi(m.textureName.c_str()));
				if (color.getAlpha() != 255 && m.textureBlend == 4)
					driver->setOption(video::EDO_TEXTURE_DEPTH_2, true);
				if (video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<s32>(8, 8)))
				{
					for (u32 y = 0; y < 8; ++y)
						for (u32 x = 0; x < 8; ++x)
							image->setPixel(x, y, color);
					texture = driver->addTexture("", image);
					image->drop();
				}
			}
			if (m.lightmapFlag == 0)
				lightmap = driver->getTexture(path + m.lightmapName);
			else
			{
				material.MaterialType = video::EMT_SOLID;
				material.AmbientColor = darkened(header.dmfAmbient, header.dmfShadow);
			}
			if (m.textureBlend == 4)
			{
				material.MaterialType = video::EMT_TRANSPARENT_ALPHA_CHANNEL;
				material.MaterialTypeParam = parameters->getAttributeAsFloat("DMF_AlphaRef");
			}
			if (header.dmfVersion < FIRST_UPRIGHT_VERSION)
			{
				flipUpsideDown(texture);
				flipUpsideDown(lightmap);
			}
			material.setTexture(0, texture);
			material.setTexture(1, lightmap);
		}
	}

	for (u32 i = 0; i < mesh->MeshBuffers.size();)
	{
		IMeshBuffer* buffer = mesh->MeshBuffers[i];
		if (buffer->getVertexCount() == 0 || buffer->getIndexCount() == 0)
		{
			mesh->MeshBuffers.erase(i);
			buffer->drop();
			continue;
		}
		buffer->recalculateBoundingBox();
		++i;
	}
	if (mesh->MeshBuffers.empty())
		mesh->BoundingBox.reset(0.0f, 0.0f, 0.0f);
	else
	{
		mesh->BoundingBox = mesh->MeshBuffers[0]->getBoundingBox();
		for (u32 i = 1; i < mesh->MeshBuffers.size(); ++i)
			mesh->BoundingBox.addInternalBox(mesh->MeshBuffers[i]->getBoundingBox());
	}
	SAnimatedMesh* animated = new SAnimatedMesh(EAMT_UNKNOWN);
	animated->addMesh(mesh);
	animated->recalculateBoundingBox();
	mesh->drop();
	return animated;
}

} // namespace scene
} // namespace zad
