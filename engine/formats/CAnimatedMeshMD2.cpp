/*
 * Loads an MD2 model file into key frames of packed vertex bytes and serves one vertex buffer that
 * blends two key frames on request. loadFile validates every count, offset and triangle index
 * against the loaded bytes before storing anything, then builds a per-corner vertex list, copies
 * each frame's packed bytes, computes one box per frame and derives named frame ranges from frame
 * names. Frame numbers run four per key frame: getMesh maps a frame to two key frames and a blend
 * factor through updateInterpolationBuffer, which only records pointers into KeyFrames and
 * FrameBytes. The buffer's blended() decodes those vertices when they are next read. loadFile must
 * succeed before getMesh has anything to show.
 */
#include "CAnimatedMeshMD2.h"

#include "IReadFile.h"
#include "SMeshFileBytes.h"
#include "os.h"

#include <cstring>

namespace zad
{
namespace scene
{

namespace
{
const u32 MD2_MAGIC = 0x32504449; // "IDP2"
// Only this version is accepted; any other gets the same wrong-header warning as a bad magic.
const s32 MD2_VERSION = 8;
const u32 MD2_HEADER_SIZE = 68;
//! A frame is read into a buffer of this size: the 40-byte frame header and 2070 vertices.
const s32 MD2_MAX_FRAME_SIZE = 8320;
// loadFile requires frameSize to be at least this plus four bytes per vertex, so the copied vertex
// bytes stay inside each frame.
const u32 MD2_FRAME_HEADER_SIZE = 40;
//! Key frames times file vertices the loader keeps (96 MiB of decoded vertices): a header cannot
//! make it exhaust the heap.
const u64 MD2_MAX_FRAME_VERTICES = 4u << 20;

// A frame range and rate in key frames; getFrameLoop(type) scales them to frame numbers by four.
struct SMD2AnimationType
{
	s32 begin;
	s32 end;
	s32 fps;
};

// Indexed by EMD2_ANIMATION_TYPE, so entries must stay in the enum's order; getFrameLoop ignores
// types at or past EMAT_COUNT.
const SMD2AnimationType MD2AnimationTypeList[EMAT_COUNT] = {
	{0, 39, 9},	   {40, 45, 10},   {46, 53, 10},   {54, 57, 7},	  {58, 61, 7},	  {62, 65, 7},	  {66, 71, 7},
	{72, 83, 7},   {84, 94, 7},	   {95, 111, 10},  {112, 122, 7}, {123, 134, 6},  {135, 153, 10}, {154, 159, 7},
	{160, 168, 10}, {169, 172, 7}, {173, 177, 5},  {178, 183, 7}, {184, 189, 7},  {190, 197, 7},  {198, 198, 5}};

// decodeNormal clamps a vertex's normal byte to this count minus one, so any byte from 162 to 255
// reads the last row.
const u32 Q2_VERTEX_NORMAL_COUNT = 162;
// Rows are x, y, z; decodeNormal swaps the last two when building its vector.
const f32 Q2_VERTEX_NORMAL_TABLE[Q2_VERTEX_NORMAL_COUNT][3] = {
	{-0.525731f, 0.000000f, 0.850651f},	  {-0.442863f, 0.238856f, 0.864188f},	{-0.295242f, 0.000000f, 0.955423f},
	{-0.309017f, 0.500000f, 0.809017f},	  {-0.162460f, 0.262866f, 0.951056f},	{0.000000f, 0.000000f, 1.000000f},
	{0.000000f, 0.850651f, 0.525731f},	  {-0.147621f, 0.716567f, 0.681718f},	{0.147621f, 0.716567f, 0.681718f},
	{0.000000f, 0.525731f, 0.850651f},	  {0.309017f, 0.500000f, 0.809017f},	{0.525731f, 0.000000f, 0.850651f},
	{0.295242f, 0.000000f, 0.955423f},	  {0.442863f, 0.238856f, 0.864188f},	{0.162460f, 0.262866f, 0.951056f},
	{-0.681718f, 0.147621f, 0.716567f},	  {-0.809017f, 0.309017f, 0.500000f},	{-0.587785f, 0.425325f, 0.688191f},
	{-0.850651f, 0.525731f, 0.000000f},	  {-0.864188f, 0.442863f, 0.238856f},	{-0.716567f, 0.681718f, 0.147621f},
	{-0.688191f, 0.587785f, 0.425325f},	  {-0.500000f, 0.809017f, 0.309017f},	{-0.238856f, 0.864188f, 0.442863f},
	{-0.425325f, 0.688191f, 0.587785f},	  {-0.716567f, 0.681718f, -0.147621f},	{-0.500000f, 0.809017f, -0.309017f},
	{-0.525731f, 0.850651f, 0.000000f},	  {0.000000f, 0.850651f, -0.525731f},	{-0.238856f, 0.864188f, -0.442863f},
	{0.000000f, 0.955423f, -0.295242f},	  {-0.262866f, 0.951056f, -0.162460f},	{0.000000f, 1.000000f, 0.000000f},
	{0.000000f, 0.955423f, 0.295242f},	  {-0.262866f, 0.951056f, 0.162460f},	{0.238856f, 0.864188f, 0.442863f},
	{0.262866f, 0.951056f, 0.162460f},	  {0.500000f, 0.809017f, 0.309017f},	{0.238856f, 0.864188f, -0.442863f},
	{0.262866f, 0.951056f, -0.162460f},	  {0.500000f, 0.809017f, -0.309017f},	{0.850651f, 0.525731f, 0.000000f},
	{0.716567f, 0.681718f, 0.147621f},	  {0.716567f, 0.681718f, -0.147621f},	{0.525731f, 0.850651f, 0.000000f},
	{0.425325f, 0.688191f, 0.587785f},	  {0.864188f, 0.442863f, 0.238856f},	{0.688191f, 0.587785f, 0.425325f},
	{0.809017f, 0.309017f, 0.500000f},	  {0.681718f, 0.147621f, 0.716567f},	{0.587785f, 0.425325f, 0.688191f},
	{0.955423f, 0.295242f, 0.000000f},	  {1.000000f, 0.000000f, 0.000000f},	{0.951056f, 0.162460f, 0.262866f},
	{0.850651f, -0.525731f, 0.000000f},	  {0.955423f, -0.295242f, 0.000000f},	{0.864188f, -0.442863f, 0.238856f},
	{0.951056f, -0.162460f, 0.262866f},	  {0.809017f, -0.309017f, 0.500000f},	{0.681718f, -0.147621f, 0.716567f},
	{0.850651f, 0.000000f, 0.525731f},	  {0.864188f, 0.442863f, -0.238856f},	{0.809017f, 0.309017f, -0.500000f},
	{0.951056f, 0.162460f, -0.262866f},	  {0.525731f, 0.000000f, -0.850651f},	{0.681718f, 0.147621f, -0.716567f},
	{0.681718f, -0.147621f, -0.716567f},  {0.850651f, 0.000000f, -0.525731f},	{0.809017f, -0.309017f, -0.500000f},
	{0.864188f, -0.442863f, -0.238856f},  {0.951056f, -0.162460f, -0.262866f},	{0.147621f, 0.716567f, -0.681718f},
	{0.309017f, 0.500000f, -0.809017f},	  {0.425325f, 0.688191f, -0.587785f},	{0.442863f, 0.238856f, -0.864188f},
	{0.587785f, 0.425325f, -0.688191f},	  {0.688191f, 0.587785f, -0.425325f},	{-0.147621f, 0.716567f, -0.681718f},
	{-0.309017f, 0.500000f, -0.809017f},  {0.000000f, 0.525731f, -0.850651f},	{-0.525731f, 0.000000f, -0.850651f},
	{-0.442863f, 0.238856f, -0.864188f},  {-0.295242f, 0.000000f, -0.955423f},	{-0.162460f, 0.262866f, -0.951056f},
	{0.000000f, 0.000000f, -1.000000f},	  {0.295242f, 0.000000f, -0.955423f},	{0.162460f, 0.262866f, -0.951056f},
	{-0.442863f, -0.238856f, -0.864188f}, {-0.309017f, -0.500000f, -0.809017f}, {-0.162460f, -0.262866f, -0.951056f},
	{0.000000f, -0.850651f, -0.525731f},  {-0.147621f, -0.716567f, -0.681718f}, {0.147621f, -0.716567f, -0.681718f},
	{0.000000f, -0.525731f, -0.850651f},  {0.309017f, -0.500000f, -0.809017f},	{0.442863f, -0.238856f, -0.864188f},
	{0.162460f, -0.262866f, -0.951056f},  {0.238856f, -0.864188f, -0.442863f},	{0.500000f, -0.809017f, -0.309017f},
	{0.425325f, -0.688191f, -0.587785f},  {0.716567f, -0.681718f, -0.147621f},	{0.688191f, -0.587785f, -0.425325f},
	{0.587785f, -0.425325f, -0.688191f},  {0.000000f, -0.955423f, -0.295242f},	{0.000000f, -1.000000f, 0.000000f},
	{0.262866f, -0.951056f, -0.162460f},  {0.000000f, -0.850651f, 0.525731f},	{0.000000f, -0.955423f, 0.295242f},
	{0.238856f, -0.864188f, 0.442863f},	  {0.262866f, -0.951056f, 0.162460f},	{0.500000f, -0.809017f, 0.309017f},
	{0.716567f, -0.681718f, 0.147621f},	  {0.525731f, -0.850651f, 0.000000f},	{-0.238856f, -0.864188f, -0.442863f},
	{-0.500000f, -0.809017f, -0.309017f}, {-0.262866f, -0.951056f, -0.162460f}, {-0.850651f, -0.525731f, 0.000000f},
	{-0.716567f, -0.681718f, -0.147621f}, {-0.716567f, -0.681718f, 0.147621f},	{-0.525731f, -0.850651f, 0.000000f},
	{-0.500000f, -0.809017f, 0.309017f},  {-0.238856f, -0.864188f, 0.442863f},	{-0.262866f, -0.951056f, 0.162460f},
	{-0.864188f, -0.442863f, 0.238856f},  {-0.809017f, -0.309017f, 0.500000f},	{-0.688191f, -0.587785f, 0.425325f},
	{-0.681718f, -0.147621f, 0.716567f},  {-0.442863f, -0.238856f, 0.864188f},	{-0.587785f, -0.425325f, 0.688191f},
	{-0.309017f, -0.500000f, 0.809017f},  {-0.147621f, -0.716567f, 0.681718f},	{-0.425325f, -0.688191f, 0.587785f},
	{-0.162460f, -0.262866f, 0.951056f},  {0.442863f, -0.238856f, 0.864188f},	{0.162460f, -0.262866f, 0.951056f},
	{0.309017f, -0.500000f, 0.809017f},	  {0.147621f, -0.716567f, 0.681718f},	{0.000000f, -0.525731f, 0.850651f},
	{0.425325f, -0.688191f, 0.587785f},	  {0.587785f, -0.425325f, 0.688191f},	{0.688191f, -0.587785f, 0.425325f},
	{-0.955423f, 0.295242f, 0.000000f},	  {-0.951056f, 0.162460f, 0.262866f},	{-1.000000f, 0.000000f, 0.000000f},
	{-0.850651f, 0.000000f, 0.525731f},	  {-0.955423f, -0.295242f, 0.000000f},	{-0.951056f, -0.162460f, 0.262866f},
	{-0.864188f, 0.442863f, -0.238856f},  {-0.951056f, 0.162460f, -0.262866f},	{-0.809017f, 0.309017f, -0.500000f},
	{-0.864188f, -0.442863f, -0.238856f}, {-0.951056f, -0.162460f, -0.262866f}, {-0.809017f, -0.309017f, -0.500000f},
	{-0.681718f, 0.147621f, -0.716567f},  {-0.681718f, -0.147621f, -0.716567f}, {-0.850651f, 0.000000f, -0.525731f},
	{-0.688191f, 0.587785f, -0.425325f},  {-0.587785f, 0.425325f, -0.688191f},	{-0.425325f, 0.688191f, -0.587785f},
	{-0.425325f, -0.688191f, -0.587785f}, {-0.587785f, -0.425325f, -0.688191f}, {-0.688191f, -0.587785f, -0.425325f}};

// readHeader fills magic first, then the s32 fields in the order its own pointer list gives, not
// the order declared here.
struct SMD2Header
{
	u32 magic;
	s32 version;
	s32 skinWidth;
	s32 skinHeight;
	s32 frameSize;
	s32 numSkins;
	s32 numVertices;
	s32 numTexcoords;
	s32 numTriangles;
	s32 numGlCommands;
	s32 numFrames;
	s32 offsetSkins;
	s32 offsetTexcoords;
	s32 offsetTriangles;
	s32 offsetFrames;
	s32 offsetGlCommands;
	s32 offsetEnd;
};

// False as soon as any read fails, leaving the remaining fields unset; the caller then rejects the
// file before looking at them.
bool readHeader(SMeshFileBytes& data, SMD2Header& h)
{
	// This list fixes the file layout: sixteen s32 values after the magic, read in exactly this
	// order.
	s32* fields[] = {&h.version,	&h.skinWidth,	 &h.skinHeight,		&h.frameSize,	   &h.numSkins,
					 &h.numVertices, &h.numTexcoords, &h.numTriangles,	&h.numGlCommands,  &h.numFrames,
					 &h.offsetSkins, &h.offsetTexcoords, &h.offsetTriangles, &h.offsetFrames, &h.offsetGlCommands,
					 &h.offsetEnd};
	if (!data.readU32(h.magic))
		return false;
	for (s32* f : fields)
		if (!data.readS32(*f))
			return false;
	return true;
}

// Attaches the file's name to the message; error level by default, and loadFile lowers it to a
// warning only for a bad header.
void logCorrupt(const c8* text, io::IReadFile* file, ELOG_LEVEL level = ELL_ERROR)
{
	os::Printer::log(text, file->getFileName(), level);
}

//! The animation name of a frame name: its characters before the first decimal digit.
core::stringc animationNameOf(const u8* name)
{
	// Bounded at 16 because the frame name field is 16 bytes and need not end with a zero; e.g.
	// "run12" gives "run", and a name starting with a digit gives an empty string.
	u32 length = 0;
	while (length < 16 && name[length] && !(name[length] >= '0' && name[length] <= '9'))
		++length;
	return core::stringc(reinterpret_cast<const c8*>(name), length);
}
} // namespace

// The interpolation buffer is created once here and held through its reference count until the
// destructor drops it.
CAnimatedMeshMD2::CAnimatedMeshMD2()
	: InterpolationBuffer(new SInterpolationBuffer()), CornerCount(0), VertexCount(0), FrameCount(0), TriangleCount(0)
{
}

CAnimatedMeshMD2::~CAnimatedMeshMD2()
{
	InterpolationBuffer->drop();
}

// Returns the object to an empty mesh; loadFile calls it first so a failed load keeps nothing of
// an earlier file.
void CAnimatedMeshMD2::clear()
{
	KeyFrames.clear();
	FrameBytes.clear();
	CornerVertex.clear();
	CornerCount = 0;
	VertexCount = 0;
	BoxList.clear();
	FrameData.clear();
	FrameCount = 0;
	TriangleCount = 0;
	// Pending blend pointers refer into KeyFrames and FrameBytes, which are cleared above, so they
	// are dropped before any read could decode them.
	InterpolationBuffer->dropPending();
	InterpolationBuffer->Vertices.clear();
	InterpolationBuffer->Indices.clear();
}

bool CAnimatedMeshMD2::loadFile(io::IReadFile* file)
{
	clear();
	if (!file)
		return false;
	SMeshFileBytes data;
	SMD2Header h;
	// A failed byte load, a short header, a wrong magic and a wrong version all give this one
	// warning.
	if (!data.load(file) || !readHeader(data, h) || h.magic != MD2_MAGIC || h.version != MD2_VERSION)
	{
		logCorrupt("MD2 Loader: Wrong file header", file, ELL_WARNING);
		return false;
	}

	// Each texture coordinate is two s16 values, 4 bytes; the product is formed in u64 so a huge
	// count cannot wrap into a range that passes holds.
	if (h.numTexcoords <= 0 || !data.holds(h.offsetTexcoords, static_cast<u64>(h.numTexcoords) * 4))
	{
		logCorrupt("MD2 Loader: Error reading TextureCoords.", file);
		return false;
	}
	// Each triangle is 12 bytes: three u16 vertex indices, then three u16 coordinate indices,
	// decoded little-endian below.
	if (h.numTriangles <= 0 || !data.holds(h.offsetTriangles, static_cast<u64>(h.numTriangles) * 12))
	{
		logCorrupt("MD2 Loader: Error reading triangles.", file);
		return false;
	}
	// Refused rather than trusted: frames larger than the frame buffer, frames too small for
	// their vertices, no frames or no vertices (nothing to blend), more corners than 16-bit
	// indices reach, and frame lists past the size limit.
	const u64 corners = static_cast<u64>(h.numTriangles) * 3;
	// E.g. 100 vertices need frameSize of at least 40 + 100 * 4 = 440; the frame list size is also
	// checked in u64, so a large count times a large size cannot wrap.
	if (h.numFrames <= 0 || h.numVertices <= 0 || h.frameSize > MD2_MAX_FRAME_SIZE ||
		static_cast<s64>(h.frameSize) < MD2_FRAME_HEADER_SIZE + static_cast<s64>(h.numVertices) * 4 ||
		!data.holds(h.offsetFrames, static_cast<u64>(h.numFrames) * static_cast<u64>(h.frameSize)) ||
		corners > MAX_MESH_BUFFER_VERTICES || static_cast<u64>(h.numVertices) * static_cast<u64>(h.numFrames) > MD2_MAX_FRAME_VERTICES)
	{
		logCorrupt("MD2 Loader: Corrupted frames.", file);
		return false;
	}
	// The first pass only checks indices, so a file with one bad triangle stores nothing.
	const u8* triangles = data.at(static_cast<u64>(h.offsetTriangles));
	for (s32 t = 0; t < h.numTriangles; ++t)
		for (u32 c = 0; c < 3; ++c)
		{
			const u16 vertex = static_cast<u16>(triangles[t * 12 + c * 2] | (triangles[t * 12 + c * 2 + 1] << 8));
			const u16 coord = static_cast<u16>(triangles[t * 12 + 6 + c * 2] | (triangles[t * 12 + 7 + c * 2] << 8));
			if (vertex >= h.numVertices || coord >= h.numTexcoords)
			{
				logCorrupt("MD2 Loader: Triangle index out of range.", file);
				return false;
			}
		}

	// Counts are set only after every check has passed.
	TriangleCount = h.numTriangles;
	FrameCount = static_cast<u32>(h.numFrames);

	// Texture coordinates in texels; a skin without size is taken as one texel wide and high.
	const f32 du = 1.0f / static_cast<f32>(h.skinWidth > 0 ? h.skinWidth : 1);
	const f32 dv = 1.0f / static_cast<f32>(h.skinHeight > 0 ? h.skinHeight : 1);
	core::array<core::vector2df> texcoords;
	texcoords.reallocate(static_cast<u32>(h.numTexcoords));
	// The range was checked by holds above; s and t start at zero should a read not fill them.
	data.seek(h.offsetTexcoords);
	for (s32 i = 0; i < h.numTexcoords; ++i)
	{
		s16 s = 0, t = 0;
		data.readS16(s);
		data.readS16(t);
		texcoords.push_back(core::vector2df((static_cast<f32>(s) + 0.5f) * du, (static_cast<f32>(t) + 0.5f) * dv));
	}

	// Each triangle corner's vertex and texture coordinate.
	CornerVertex.set_used(static_cast<u32>(corners));
	core::array<u16> cornerCoord;
	cornerCoord.set_used(static_cast<u32>(corners));
	// Corner i is corner i % 3 of triangle i / 3; e.g. corner 7 is corner 1 of triangle 2, whose
	// vertex is bytes 26-27 and coordinate bytes 32-33 of the triangle list.
	for (u32 i = 0; i < corners; ++i)
	{
		const u32 t = i / 3, c = i % 3;
		CornerVertex[i] = static_cast<u16>(triangles[t * 12 + c * 2] | (triangles[t * 12 + c * 2 + 1] << 8));
		cornerCoord[i] = static_cast<u16>(triangles[t * 12 + 6 + c * 2] | (triangles[t * 12 + 7 + c * 2] << 8));
	}

	CornerCount = static_cast<u32>(corners);
	VertexCount = static_cast<u32>(h.numVertices);
	// Frame f's packed vertices sit in FrameBytes at f * frameBytesSize, one block per key frame.
	const size_t frameBytesSize = static_cast<size_t>(VertexCount) * PACKED_VERTEX_SIZE;
	KeyFrames.reallocate(FrameCount);
	// FrameBytes is sized once up front, so the per-frame pointers taken below stay valid through
	// the loop.
	FrameBytes.set_used(static_cast<u32>(frameBytesSize * FrameCount));
	BoxList.reallocate(FrameCount);
	const video::SColor white(0xFFFFFFFFu);
	for (u32 f = 0; f < FrameCount; ++f)
	{
		// Frames are found by offset and stride rather than read in sequence, so any bytes after a
		// frame's vertices are skipped.
		data.seek(h.offsetFrames + static_cast<s64>(f) * h.frameSize);
		SKeyFrame key;
		data.readVector(key.Scale);
		data.readVector(key.Translate);
		KeyFrames.push_back(key);
		// The name pointer is taken before the skip; it points into the loaded file bytes, not a
		// copy.
		const u8* name = data.at(data.position());
		data.skip(16);

		// Consecutive named frames with the same prefix extend one range by incrementing its end;
		// e.g. "run1", "run2", "jump1" give run 0-1 and jump 2-2. A nameless frame neither starts
		// nor extends a range.
		if (name[0])
		{
			const core::stringc animation = animationNameOf(name);
			if (!FrameData.empty() && FrameData.getLast().name == animation)
				++FrameData.getLast().end;
			else
			{
				SFrameData d;
				d.name = animation;
				d.begin = d.end = static_cast<s32>(f);
				// Every range made from names gets rate 7; getFrameLoop scales it by four like the
				// frames.
				d.fps = 7;
				FrameData.push_back(d);
			}
		}

		u8* packed = FrameBytes.pointer() + static_cast<size_t>(f) * frameBytesSize;
		// The vertex bytes are copied still packed; frameBox, blended and calculateBoundingBox
		// decode them.
		std::memcpy(packed, data.at(data.position()), frameBytesSize);
		BoxList.push_back(frameBox(key, packed, VertexCount));
	}

	// Index i is simply vertex i: every corner has its own vertex, so corners sharing a file
	// vertex can still carry different texture coordinates.
	InterpolationBuffer->Indices.reallocate(static_cast<u32>(corners));
	for (u32 i = 0; i < corners; ++i)
		InterpolationBuffer->Indices.push_back(static_cast<u16>(i));
	InterpolationBuffer->Vertices.reallocate(CornerCount);
	for (u32 i = 0; i < CornerCount; ++i)
	{
		video::S3DVertex vertex;
		vertex.Color = white;
		// Only colour and texture coordinates are fixed here; blended writes positions and normals
		// for each shown frame.
		vertex.TCoords = texcoords[cornerCoord[i]];
		InterpolationBuffer->Vertices.push_back(vertex);
	}
	calculateBoundingBox();
	return true;
}

core::vector3df CAnimatedMeshMD2::decodeNormal(const u8* v)
{
	// Byte 3 of a packed vertex selects the normal, and the table's y and z are swapped into the
	// vector.
	const f32* n = Q2_VERTEX_NORMAL_TABLE[v[3] < Q2_VERTEX_NORMAL_COUNT ? v[3] : Q2_VERTEX_NORMAL_COUNT - 1];
	return core::vector3df(n[0], n[2], n[1]);
}

core::aabbox3df CAnimatedMeshMD2::frameBox(const SKeyFrame& key, const u8* vertices, u32 count)
{
	const f32 factors[6] = {key.Scale.X, key.Scale.Y, key.Scale.Z, key.Translate.X, key.Translate.Y, key.Translate.Z};
	bool finite = true;
	for (f32 x : factors)
		finite = finite && x - x == 0.0f;
	if (!finite)
	{
		// Infinities and NaNs make no order: the box grows vertex by vertex.
		core::aabbox3df box(decodePosition(key, vertices));
		for (u32 i = 1; i < count; ++i)
			box.addInternalPoint(decodePosition(key, vertices + i * PACKED_VERTEX_SIZE));
		return box;
	}
	// A position axis is byte * scale + move, which never falls as the byte grows for a scale of
	// 0 or more and never rises for a negative one, even rounded: the axis's extremes are those
	// of the least and greatest bytes. The bytes' extremes are taken in lanes of sixteen vertices
	// at a time, a loop that compilers turn into vector minimum and maximum.
	const u32 lanes = 64;
	u8 least[lanes];
	u8 greatest[lanes];
	// least starts at 0xFF and greatest at 0, so the first byte a lane sees replaces both.
	std::memset(least, 0xFF, sizeof(least));
	std::memset(greatest, 0, sizeof(greatest));
	// laneBytes is the byte count rounded down to a multiple of 64; the tail of fewer than 64
	// bytes is folded in by the next loop.
	const u32 bytes = count * PACKED_VERTEX_SIZE;
	const u32 laneBytes = bytes / lanes * lanes;
	for (u32 b = 0; b < laneBytes; b += lanes)
	{
		const u8* block = vertices + b;
		for (u32 j = 0; j < lanes; ++j)
		{
			const u8 x = block[j];
			least[j] = x < least[j] ? x : least[j];
			greatest[j] = x > greatest[j] ? x : greatest[j];
		}
	}
	// The vertices left over go to the first lanes; every lane's byte is the axis of its index
	// modulo four.
	for (u32 i = laneBytes; i < bytes; ++i)
	{
		const u8 x = vertices[i];
		// j stays below 64 because the tail is shorter than one block.
		const u32 j = i - laneBytes;
		least[j] = x < least[j] ? x : least[j];
		greatest[j] = x > greatest[j] ? x : greatest[j];
	}
	u8 lo[3];
	u8 hi[3];
	// Axis j merges lanes j, j + PACKED_VERTEX_SIZE and so on; lanes no byte reached still hold
	// 0xFF and 0 and so change neither extreme. Byte 3, read by decodeNormal, is never merged.
	for (u32 j = 0; j < 3; ++j)
	{
		lo[j] = least[j];
		hi[j] = greatest[j];
		for (u32 lane = j + PACKED_VERTEX_SIZE; lane < lanes; lane += PACKED_VERTEX_SIZE)
		{
			lo[j] = least[lane] < lo[j] ? least[lane] : lo[j];
			hi[j] = greatest[lane] > hi[j] ? greatest[lane] : hi[j];
		}
	}
	// A negative scale swaps which byte gives the smaller coordinate; e.g. scale -2, move 0 and
	// bytes 10 to 50: byte 50 gives -100, the minimum. The fourth byte only pads the array to a
	// packed vertex.
	const u8 smallest[4] = {key.Scale.X >= 0.0f ? lo[0] : hi[0], key.Scale.Y >= 0.0f ? lo[1] : hi[1],
							key.Scale.Z >= 0.0f ? lo[2] : hi[2], 0};
	const u8 largest[4] = {key.Scale.X >= 0.0f ? hi[0] : lo[0], key.Scale.Y >= 0.0f ? hi[1] : lo[1],
						   key.Scale.Z >= 0.0f ? hi[2] : lo[2], 0};
	return core::aabbox3df(decodePosition(key, smallest), decodePosition(key, largest));
}

// The mesh has one buffer, returned for any index.
IMeshBuffer* CAnimatedMeshMD2::getMeshBuffer(u32 index) const
{
	(void)index;
	return InterpolationBuffer;
}

IMeshBuffer* CAnimatedMeshMD2::getMeshBuffer(const video::SMaterial& material) const
{
	// Null unless the given material compares equal to the buffer's.
	return InterpolationBuffer->Material == material ? InterpolationBuffer : nullptr;
}

void CAnimatedMeshMD2::setMaterialFlag(video::E_MATERIAL_FLAG flag, bool newvalue)
{
	InterpolationBuffer->Material.setFlag(flag, newvalue);
}

// Frame 4k + r is key frame k blended r quarters of the way towards the next.
u32 CAnimatedMeshMD2::getFrameCount() const
{
	return FrameCount << 2;
}

IMesh* CAnimatedMeshMD2::getMesh(s32 frame, s32 detailLevel, s32 startFrameLoop, s32 endFrameLoop)
{
	(void)detailLevel;
	const u32 count = getFrameCount();
	// Frames above the count wrap modulo the count; e.g. with 10 key frames (count 40) frame 45
	// becomes 5.
	if (count && static_cast<u32>(frame) > count)
		frame = static_cast<s32>(static_cast<u32>(frame) % count);
	// Both loop ends at -1 mean the whole animation.
	if (startFrameLoop == -1 && endFrameLoop == -1)
	{
		startFrameLoop = 0;
		endFrameLoop = static_cast<s32>(count);
	}
	updateInterpolationBuffer(frame, startFrameLoop, endFrameLoop);
	// The mesh itself is returned: its single buffer now holds the pending blend.
	return this;
}

void CAnimatedMeshMD2::updateInterpolationBuffer(s32 frame, s32 startFrameLoop, s32 endFrameLoop)
{
	if (!FrameCount)
		return;
	const s32 lastKey = static_cast<s32>(FrameCount) - 1;
	s32 first;
	s32 second;
	f32 div;
	// Equal loop bounds show one key frame with no blend.
	if (startFrameLoop == endFrameLoop)
	{
		first = second = frame >> 2;
		div = 1.0f;
	}
	else
	{
		first = frame >> 2;
		second = first + 1;
		// Past the loop's end the blend runs towards its start, so the loop wraps smoothly.
		if (static_cast<u32>(second) > static_cast<u32>(endFrameLoop >> 2))
			second = startFrameLoop >> 2;
		// E.g. frame 13 gives key frames 3 and 4 with div 0.25.
		div = static_cast<f32>(frame & 3) * 0.25f;
	}
	// Frames outside the file (a loop bound or a frame past the last key frame) show its ends.
	first = core::clamp(first, 0, lastKey);
	second = core::clamp(second, 0, lastKey);

	// Only pointers and the factor are stored, so repeated calls without a vertex read decode
	// nothing; the count is capped at the buffer's size, so blended never writes past it.
	InterpolationBuffer->setPending(&KeyFrames[first], frameBytes(static_cast<u32>(first)), &KeyFrames[second],
									frameBytes(static_cast<u32>(second)), CornerVertex.const_pointer(),
									core::min_(CornerCount, InterpolationBuffer->Vertices.size()), div);
	const core::aabbox3df& boxA = BoxList[first];
	const core::aabbox3df& boxB = BoxList[second];
	// The box is blended linearly between the two key frames' boxes rather than recomputed from
	// blended vertices.
	InterpolationBuffer->BoundingBox =
		core::aabbox3df(boxB.MinEdge * div + boxA.MinEdge * (1.0f - div), boxB.MaxEdge * div + boxA.MaxEdge * (1.0f - div));
	InterpolationBuffer->setDirty(EBT_VERTEX_AND_INDEX);
}

CAnimatedMeshMD2::SInterpolationBuffer& CAnimatedMeshMD2::SInterpolationBuffer::blended() const
{
	// Reading the vertices is what makes them current; the buffer stays logically const.
	SInterpolationBuffer& self = const_cast<SInterpolationBuffer&>(*this);
	// After decoding, the pending frames are cleared, so later reads return the same vertices
	// without decoding again.
	if (PendingA && PendingB)
	{
		const f32 div = PendingDiv;
		video::S3DVertex* out = self.Vertices.pointer();
		for (u32 i = 0; i < PendingCount; ++i)
		{
			// Output vertex i is corner i, which reads the same file vertex from both key frames.
			const u8* a = PendingBytesA + PendingCorners[i] * PACKED_VERTEX_SIZE;
			const u8* b = PendingBytesB + PendingCorners[i] * PACKED_VERTEX_SIZE;
			const core::vector3df posA = decodePosition(*PendingA, a);
			const core::vector3df normalA = decodeNormal(a);
			out[i].Pos = posA + (decodePosition(*PendingB, b) - posA) * div;
			// Normals are blended linearly with the same factor and are not scaled back to unit
			// length.
			out[i].Normal = normalA + (decodeNormal(b) - normalA) * div;
		}
		self.PendingA = self.PendingB = nullptr;
	}
	return self;
}

void CAnimatedMeshMD2::calculateBoundingBox()
{
	// The box starts at the origin, which stays inside it; key frame 1 is used when there are two
	// or more, and only vertices some corner uses are added.
	InterpolationBuffer->BoundingBox.reset(0.0f, 0.0f, 0.0f);
	if (!FrameCount)
		return;
	const u32 f = FrameCount > 1 ? 1 : 0;
	const u8* packed = frameBytes(f);
	for (u32 i = 0; i < CornerCount; ++i)
		InterpolationBuffer->BoundingBox.addInternalPoint(
			decodePosition(KeyFrames[f], packed + CornerVertex[i] * PACKED_VERTEX_SIZE));
}

void CAnimatedMeshMD2::getFrameLoop(EMD2_ANIMATION_TYPE type, s32& outBegin, s32& outEnd, s32& outFPS) const
{
	// An out-of-range type leaves the outputs untouched.
	if (static_cast<u32>(type) >= EMAT_COUNT)
		return;
	// E.g. the entry {40, 45, 10} gives begin 160, end 183 and fps 40.
	outBegin = MD2AnimationTypeList[type].begin << 2;
	outEnd = (MD2AnimationTypeList[type].end << 2) + 3;
	outFPS = MD2AnimationTypeList[type].fps << 2;
}

bool CAnimatedMeshMD2::getFrameLoop(const c8* name, s32& outBegin, s32& outEnd, s32& outFPS) const
{
	if (!name)
		return false;
	// The first range whose name is exactly equal wins; when none matches, the outputs stay
	// untouched.
	for (u32 i = 0; i < FrameData.size(); ++i)
		if (FrameData[i].name == name)
		{
			outBegin = FrameData[i].begin << 2;
			outEnd = (FrameData[i].end << 2) + 3;
			outFPS = FrameData[i].fps << 2;
			return true;
		}
	return false;
}

const c8* CAnimatedMeshMD2::getAnimationName(s32 nr) const
{
	// A negative nr becomes a large unsigned value, so it returns null too.
	if (static_cast<u32>(nr) >= FrameData.size())
		return nullptr;
	return FrameData[nr].name.c_str();
}

} // namespace scene
} // namespace zad
