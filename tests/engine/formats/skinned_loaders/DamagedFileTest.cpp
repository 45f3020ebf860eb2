// Damaged and hostile files: every loader answers null with a log line, or loads what is sound,
// and never reads outside the file or its arrays (the address sanitizer watches every case).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

#include "CB3DMeshFileLoader.h"
#include "CMD2MeshFileLoader.h"
#include "CMD3MeshFileLoader.h"
#include "CMS3DMeshFileLoader.h"
#include "CSceneManager.h"
#include "CSkinnedMesh.h"
#include "EngineLogCapture.h"
#include "SkinnedLoaderSupport.h"

using namespace zad;
using namespace skinnedtest;

namespace
{
// Picks the loader by a substring of the name, not its ending, so any name without ".ms3d", ".b3d"
// or ".md2" goes to the MD3 loader. The deleter calls drop() instead of delete, which releases the
// reference-counted loader when the pointer goes out of scope.
std::unique_ptr<scene::IMeshLoader, void (*)(scene::IMeshLoader*)> loaderFor(const std::string& name)
{
	// A lambda with no captures converts to the plain function pointer that the unique_ptr's
	// deleter type needs.
	auto drop = [](scene::IMeshLoader* l) { l->drop(); };
	scene::IMeshLoader* loader = nullptr;
	if (name.find(".ms3d") != std::string::npos)
		loader = new scene::CMS3DMeshFileLoader(nullptr);
	else if (name.find(".b3d") != std::string::npos)
		loader = new scene::CB3DMeshFileLoader(nullptr);
	else if (name.find(".md2") != std::string::npos)
		loader = new scene::CMD2MeshFileLoader();
	else
		loader = new scene::CMD3MeshFileLoader();
	return std::unique_ptr<scene::IMeshLoader, void (*)(scene::IMeshLoader*)>(loader, drop);
}

// Loads the bytes through a memory file under the given name. The file is dropped right after
// createMesh, so the mesh must not need the file later. The caller owns the returned mesh, which
// is null when the loader refuses the file.
scene::IAnimatedMesh* load(const std::vector<u8>& bytes, const std::string& name)
{
	auto loader = loaderFor(name);
	io::IReadFile* file = memoryFile(bytes, name);
	scene::IAnimatedMesh* mesh = loader->createMesh(file);
	file->drop();
	return mesh;
}

// Returns bytes.size() when the tag is absent, and `from` must not pass the end. For example,
// find(b, "NODE") gives the offset of the tag's first letter, so adding 4 reaches the chunk's
// length field.
size_t find(const std::vector<u8>& bytes, const char* tag, size_t from = 0)
{
	const auto it = std::search(bytes.begin() + from, bytes.end(), tag, tag + std::strlen(tag));
	return static_cast<size_t>(it - bytes.begin());
}

// Reads a little-endian value from four bytes starting at `at`. The top byte is widened to u32
// before the shift by 24, so its high bit lands in the sign bit without a signed overflow. For
// example, FF FF FF FF reads as -1.
s32 getS32(const std::vector<u8>& bytes, size_t at)
{
	return static_cast<s32>(bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
							(static_cast<u32>(bytes[at + 3]) << 24));
}

// Byte offsets in the writer's files: MS3D header 14, vertex count, 6 vertices of 15 bytes,
// triangle count, 4 triangles of 70 bytes, group count, a group (flags, 32-byte name, count).
const size_t MS3D_TRIANGLE_COUNT = 14 + 2 + 6 * 15;
// 14 + 2 + 90 = 106 for the triangle count, and 2 more gives 108, the first triangle's record,
// whose +2 is its first corner's vertex index.
const size_t MS3D_FIRST_TRIANGLE = MS3D_TRIANGLE_COUNT + 2;
// 108 + 280 for the triangles, 2 for the group count, 1 for the flags, 32 for the name and 2 for
// the group's triangle count gives 425, the group's first triangle index. Writing 4 there names a
// fifth triangle, which the file does not have.
const size_t MS3D_GROUP_TRIANGLES = MS3D_FIRST_TRIANGLE + 4 * 70 + 2 + 1 + 32 + 2;

// One damaged file: which fixture, what name the loader sees, how the bytes are changed, whether a
// mesh must come back, and what log text must appear.
struct DamageCase
{
	// Used for failure messages and, once cleaned, as the gtest case name.
	const char* name;
	const char* fixture;
	// Its extension chooses the loader in loaderFor.
	const char* asName;
	// Changes the fixture's bytes in place before loading.
	std::function<void(std::vector<u8>&)> damage;
	// True when the loader must still return a mesh from the damaged bytes.
	bool loads;
	//! Empty: any log (a sound file loads silently).
	const char* logText;
};

// Runs one test body for each DamageCase in the list below.
class DamagedFiles : public testing::TestWithParam<DamageCase>
{
};
} // namespace

// The log capture is created before loading, so every line the loader writes is seen. A non-empty
// logText must occur in some line, even when the mesh loads.
TEST_P(DamagedFiles, GiveNullOrSoundMeshWithLogLine)
{
	const DamageCase& c = GetParam();
	std::vector<u8> bytes = fixture(c.fixture);
	ASSERT_FALSE(bytes.empty()) << c.fixture;
	c.damage(bytes);
	zadtest::EngineLogCapture log;
	scene::IAnimatedMesh* mesh = load(bytes, c.asName);
	EXPECT_EQ(c.loads, mesh != nullptr) << c.name;
	if (*c.logText)
	{
		EXPECT_TRUE(log.contains(c.logText)) << c.name << ": no line with \"" << c.logText << "\"";
	}
	if (mesh)
	{
		// Animating the mesh that did load runs the skinning over whatever the loader kept, so
		// out-of-range indices left behind would surface here under the sanitizer.
		mesh->getMesh(3);
		mesh->drop();
	}
}

INSTANTIATE_TEST_SUITE_P(
	Cases, DamagedFiles,
	testing::Values(
		DamageCase{"ms3d wrong magic", "bar_v3.ms3d", "a.ms3d", [](std::vector<u8>& b) { b[0] = 'X'; }, false,
				   "Not a valid Milkshape3D Model File. Loading failed"},
		DamageCase{"ms3d version 5", "bar_v3.ms3d", "a.ms3d", [](std::vector<u8>& b) { putS32(b, 10, 5); }, false,
				   "Only Milkshape3D version 3 and 4 (1.3 to 1.8) is supported. Loading failed"},
		DamageCase{"ms3d vertex count past the file", "bar_v3.ms3d", "a.ms3d",
				   [](std::vector<u8>& b) { putU16(b, 14, 0xFFFF); }, false, "Loading failed. Corrupted data found."},
		DamageCase{"ms3d corner past the vertices", "bar_v3.ms3d", "a.ms3d",
				   [](std::vector<u8>& b) { putU16(b, MS3D_FIRST_TRIANGLE + 2, 6); }, false,
				   "Loading failed. Corrupted data found."},
		DamageCase{"ms3d group names a missing triangle", "bar_v3.ms3d", "a.ms3d",
				   [](std::vector<u8>& b) { putU16(b, MS3D_GROUP_TRIANGLES, 4); }, false,
				   "Loading failed. Corrupted data found."},
		DamageCase{"ms3d triangle of a missing group", "bar_v3.ms3d", "a.ms3d",
				   [](std::vector<u8>& b) { b[MS3D_FIRST_TRIANGLE + 69] = 9; }, true, ""},
		DamageCase{"ms3d v4 joint block cut short", "bar_v4.ms3d", "a.ms3d",
				   [](std::vector<u8>& b) { b.pop_back(); }, false, "Loading failed. Corrupted data found"},
		DamageCase{"b3d wrong first tag", "bar.b3d", "a.b3d", [](std::vector<u8>& b) { b[0] = 'X'; }, false,
				   "File is not a b3d file. Loading failed (No header found)"},
		DamageCase{"b3d negative chunk length", "bar.b3d", "a.b3d",
				   [](std::vector<u8>& b) { putS32(b, find(b, "NODE") + 4, -16); }, false,
				   "B3D Loader: Chunk length out of range"},
		DamageCase{"b3d chunk longer than its parent", "bar.b3d", "a.b3d",
				   [](std::vector<u8>& b) { putS32(b, find(b, "VRTS") + 4, 100000); }, false,
				   "B3D Loader: Chunk length out of range"},
		DamageCase{"b3d negative texture set count", "bar.b3d", "a.b3d",
				   [](std::vector<u8>& b) { putS32(b, find(b, "VRTS") + 12, -1); }, false,
				   "tex_coord_sets or tex_coord_set_size too big"},
		DamageCase{"b3d triangle past the vertices", "bar.b3d", "a.b3d",
				   [](std::vector<u8>& b) { putS32(b, find(b, "TRIS") + 12, 6); }, false,
				   "Illegal vertex index found"},
		DamageCase{"b3d brush id past the brushes", "bar.b3d", "a.b3d",
				   [](std::vector<u8>& b) { putS32(b, find(b, "TRIS") + 8, 7); }, true,
				   "B3D Loader: Brush id out of range"},
		DamageCase{"b3d weight on a missing vertex", "bar.b3d", "a.b3d",
				   [](std::vector<u8>& b) { putS32(b, find(b, "BONE") + 8, 1000); }, true,
				   "B3dMeshLoader: Weight has bad vertex id (no link to meshbuffer index found)"},
		DamageCase{"b3d unknown chunk skipped", "bar.b3d", "a.b3d",
				   [](std::vector<u8>& b) { std::memcpy(&b[find(b, "ANIM")], "ZZZZ", 4); }, true,
				   "Unknown chunk found in node chunk - skipping"},
		DamageCase{"md2 wrong version", "stand_run.md2", "a.md2", [](std::vector<u8>& b) { putS32(b, 4, 7); },
				   false, "MD2 Loader: Wrong file header"},
		DamageCase{"md2 frame larger than the frame buffer", "stand_run.md2", "a.md2",
				   [](std::vector<u8>& b) { putS32(b, 16, 9000); }, false, "MD2 Loader: Corrupted frames."},
		DamageCase{"md2 without frames", "stand_run.md2", "a.md2", [](std::vector<u8>& b) { putS32(b, 40, 0); },
				   false, "MD2 Loader: Corrupted frames."},
		DamageCase{"md2 without texture coordinates", "stand_run.md2", "a.md2",
				   [](std::vector<u8>& b) { putS32(b, 28, 0); }, false, "MD2 Loader: Error reading TextureCoords."},
		DamageCase{"md2 triangles past the file", "stand_run.md2", "a.md2",
				   [](std::vector<u8>& b) { putS32(b, 52, 1 << 30); }, false, "MD2 Loader: Error reading triangles."},
		DamageCase{"md2 corner past the vertices", "stand_run.md2", "a.md2",
				   [](std::vector<u8>& b) { putU16(b, static_cast<size_t>(getS32(b, 52)), 4); }, false,
				   "MD2 Loader: Triangle index out of range."},
		DamageCase{"md3 wrong identifier", "two_frames.md3", "a.md3", [](std::vector<u8>& b) { b[3] = '2'; },
				   false, "MD3 Loader: invalid header"},
		DamageCase{"md3 negative tag count", "two_frames.md3", "a.md3",
				   [](std::vector<u8>& b) { putS32(b, 80, -1); }, false, "MD3 Loader: corrupted file"},
		DamageCase{"md3 tags past the file", "two_frames.md3", "a.md3",
				   [](std::vector<u8>& b) { putS32(b, 96, 1 << 30); }, false, "MD3 Loader: corrupted file"},
		DamageCase{"md3 triangle index past the vertices", "two_frames.md3", "a.md3",
				   [](std::vector<u8>& b) {
					   // The header's value at offset 100 is where the first surface starts.
					   const size_t surface = static_cast<size_t>(getS32(b, 100));
					   // The surface's field at +88 is relative to the surface start. Writing 3
					   // there sets the first triangle's first index to a vertex the surface does
					   // not have.
					   putS32(b, surface + static_cast<size_t>(getS32(b, surface + 88)), 3);
				   },
				   false, "MD3 Loader: corrupted file"},
		DamageCase{"md3 surface that does not advance", "two_frames.md3", "a.md3",
				   [](std::vector<u8>& b) { putS32(b, static_cast<size_t>(getS32(b, 100)) + 104, 0); }, false,
				   "MD3 Loader: corrupted file"},
		DamageCase{"md3 without key frames", "two_frames.md3", "a.md3",
				   [](std::vector<u8>& b) { putS32(b, 76, 0); }, false, "MD3 Loader: corrupted file"}),
	[](const testing::TestParamInfo<DamageCase>& info) {
		// gtest accepts only letters, digits and underscores in case names, so "ms3d wrong magic"
		// becomes "ms3d_wrong_magic".
		std::string n = info.param.name;
		for (char& ch : n)
			if (!std::isalnum(static_cast<unsigned char>(ch)))
				ch = '_';
		return n;
	});

// Loads every proper prefix of each fixture, from zero bytes up to one short of the whole file.
// Each prefix must either give a mesh or leave at least one log line.
TEST(DamagedFiles, EveryTruncationIsRefusedOrSound)
{
	const char* names[] = {"bar_v3.ms3d", "bar_v4.ms3d", "bar.b3d", "stand_run.md2", "two_frames.md3"};
	for (const char* name : names)
	{
		const std::vector<u8> whole = fixture(name);
		ASSERT_FALSE(whole.empty()) << name;
		for (size_t length = 0; length < whole.size(); ++length)
		{
			// A new capture for each length, so one cut's lines cannot satisfy the check for
			// another.
			zadtest::EngineLogCapture log;
			// Length 0 gives an empty vector, which memoryFile backs with a one-byte buffer and a
			// size of 0.
			const std::vector<u8> part(whole.begin(), whole.begin() + static_cast<long>(length));
			scene::IAnimatedMesh* mesh = load(part, name);
			if (mesh)
			{
				// Posing a mesh loaded from a cut file checks that what was kept is consistent
				// enough to animate.
				mesh->getMesh(1);
				mesh->drop();
			}
			else
				EXPECT_FALSE(log.lines.empty()) << name << " cut at " << length << " failed silently";
		}
	}
}

// 23334 triangles with three vertices each come to 70002 vertices, more than 16-bit indices can
// reach. The loader must therefore split one material across at least two buffers.
TEST(MS3DLoader, MaterialPastSixteenBitIndicesContinuesInAnotherBuffer)
{
	scene::IAnimatedMesh* mesh = load(fixture("many_vertices.ms3d"), "many.ms3d");
	ASSERT_NE(nullptr, mesh);
	u32 vertices = 0;
	u32 indices = 0;
	ASSERT_GE(mesh->getMeshBufferCount(), 2u);
	for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i)
	{
		const scene::IMeshBuffer* b = mesh->getMeshBuffer(i);
		// 65536 is the most vertices a u16 index can address, so every index in the buffer below
		// can be checked against its own buffer.
		ASSERT_LE(b->getVertexCount(), 65536u);
		const u16* idx = static_cast<const u16*>(b->getIndices());
		for (u32 k = 0; k < b->getIndexCount(); ++k)
			ASSERT_LT(idx[k], b->getVertexCount());
		// Every buffer must carry the same material as buffer 0, because the split does not start
		// a new material.
		EXPECT_EQ(mesh->getMeshBuffer(0u)->getMaterial(), b->getMaterial());
		vertices += b->getVertexCount();
		indices += b->getIndexCount();
	}
	// The vertex and index totals are equal, so each triangle brings three vertices of its own.
	EXPECT_EQ(23334u * 3, vertices);
	EXPECT_EQ(23334u * 3, indices);
	mesh->drop();
}

TEST(B3DLoader, TexturesAfterBrushesKeepTheBrushesTextures)
{
	std::vector<u8> bytes = fixture("bar.b3d");
	// A second texture chunk between the brushes and the node grows the texture list after the
	// brush took its texture.
	std::vector<u8> texs(8 + 10 + 28, 0);
	// The new chunk is an 8-byte tag and length, the 10-byte "other.png" with its terminator, and
	// 28 zero bytes for the rest of the texture record. Its length field is 38.
	std::memcpy(&texs[0], "TEXS", 4);
	putS32(texs, 4, 10 + 28);
	std::memcpy(&texs[8], "other.png", 10);
	const size_t node = find(bytes, "NODE");
	bytes.insert(bytes.begin() + static_cast<long>(node), texs.begin(), texs.end());
	// Grows the length at offset 4 by the 46 inserted bytes. Without this, the outer chunk would
	// end 46 bytes early and cut off the end of its contents.
	putS32(bytes, 4, getS32(bytes, 4) + static_cast<s32>(texs.size()));

	TextureNameDriver* driver = new TextureNameDriver();
	scene::CSceneManager* smgr = new scene::CSceneManager(driver, nullptr, nullptr);
	scene::CB3DMeshFileLoader loader(smgr);
	io::IReadFile* file = memoryFile(bytes, "media/m.b3d");
	scene::IAnimatedMesh* mesh = loader.createMesh(file);
	file->drop();
	ASSERT_NE(nullptr, mesh);
	// Only the brush's texture is fetched, and that happens when the brush is read, so the later
	// list entry "other.png" is never asked for.
	ASSERT_EQ(1u, driver->names.size());
	EXPECT_EQ("media/wall.png", driver->names[0]);
	mesh->drop();
	smgr->drop();
	// The mesh and scene manager are dropped before the driver they were built on.
	driver->drop();
}
