// The mesh writers: creation by type, STL in both encodings (read back by numpy-stl and
// admesh), the engine's XML mesh format and COLLADA 1.4.1 (checked against the schema and
// loaded by pycollada).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <fstream>
#include <sstream>

#include "CColladaMeshWriter.h"
#include "CSTLMeshWriter.h"
#include "CZadMeshWriter.h"
#include "EngineLogCapture.h"
#include "FormatsTestSupport.h"
#include "IMeshCache.h"
#include "TestFiles.h"

using namespace zad;
using namespace formatstest;

namespace
{
// Assembles a little-endian 32-bit value from the four bytes at the offset, so bytes 01 00 00 00
// give 1. The last byte is widened to u32 before its shift by 24, so a byte of 0x80 or more does
// not go through a signed int. The vector is indexed without a bounds check, so at + 3 must lie
// inside it.
u32 u32At(const std::vector<unsigned char>& b, size_t at)
{
	return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<u32>(b[at + 3]) << 24);
}

// Reinterprets the four bytes as a float through memcpy, so tests see exactly the stored bits:
// bytes 00 00 80 BF give -1.0f.
f32 f32At(const std::vector<unsigned char>& b, size_t at)
{
	const u32 bits = u32At(b, at);
	f32 f;
	std::memcpy(&f, &bits, 4);
	return f;
}

// The manager gives null for a type it has no writer for; any writer returned is dropped by the
// caller.
scene::IMeshWriter* writerOf(SceneFixture& scene, scene::EMESH_WRITER_TYPE type)
{
	return scene.manager->createMeshWriter(type);
}

//! Runs the command and gives what it printed on standard output.
std::string output(const std::string& command)
{
	// Each call redirects into its own temporary file and throws standard error away. A nonzero
	// exit gives a string starting "FAILED: " plus the command, which no expected report equals,
	// so the comparison fails and shows the command.
	zadtest::TempDir dir;
	const std::string out = dir.file("out.txt");
	if (zadtest::runCommand(command + " > " + out + " 2>/dev/null") != 0)
		return "FAILED: " + command;
	const std::vector<unsigned char> bytes = zadtest::readWholeFile(out);
	return std::string(bytes.begin(), bytes.end());
}

//! A standard buffer whose indices are 32-bit (as a dynamic buffer may hold them).
class WideIndexBuffer : public scene::CMeshBuffer<video::S3DVertex>
{
public:
	// These four overrides make a writer see the Wide vector at 32 bits instead of the inherited
	// 16-bit Indices, which stays empty; the vertices are still the inherited ones.
	video::E_INDEX_TYPE getIndexType() const override { return video::EIT_32BIT; }
	const void* getIndices() const override { return Wide.data(); }
	void* getIndices() override { return Wide.data(); }
	u32 getIndexCount() const override { return static_cast<u32>(Wide.size()); }

	std::vector<u32> Wide;
};

// Three corners in the z = 0 plane, indexed 0 1 2; the caller drops the mesh.
scene::SMesh* oneTriangle()
{
	return makeMesh({makeBuffer<video::S3DVertex>({vertex(0, 0, 0), vertex(1, 0, 0), vertex(0, 1, 0)}, {0, 1, 2})});
}
} // namespace

TEST(MeshWriters, CreatedByTheirTypeOnly)
{
	SceneFixture scene;
	// Each writer created from a type must report that same type back.
	for (const scene::EMESH_WRITER_TYPE type : {scene::EMWT_STL, scene::EMWT_COLLADA, scene::EMWT_ZAD_MESH})
	{
		scene::IMeshWriter* writer = writerOf(scene, type);
		ASSERT_NE(nullptr, writer) << std::hex << type;
		EXPECT_EQ(type, writer->getType());
		writer->drop();
	}
	// The numeric values of two writer types are pinned here; zero, the value marked "STL" and an
	// arbitrary number must all give no writer at all.
	EXPECT_EQ(0x006C7473u, static_cast<u32>(scene::EMWT_STL));
	EXPECT_EQ(0x6C6C6F63u, static_cast<u32>(scene::EMWT_COLLADA));
	for (const u32 other : {0u, 0x004C5453u /* "STL" */, 0x12345678u})
		EXPECT_EQ(nullptr, writerOf(scene, static_cast<scene::EMESH_WRITER_TYPE>(other))) << std::hex << other;
}

TEST(MeshWriters, NullFileOrMeshFails)
{
	SceneFixture scene;
	scene::SMesh* mesh = oneTriangle();
	for (const scene::EMESH_WRITER_TYPE type : {scene::EMWT_STL, scene::EMWT_COLLADA, scene::EMWT_ZAD_MESH})
	{
		scene::IMeshWriter* writer = writerOf(scene, type);
		// The capture starts before the first call, so a null file must fail without logging,
		// while a null mesh must fail and log its message.
		zadtest::EngineLogCapture log;
		EXPECT_FALSE(writer->writeMesh(nullptr, mesh, 0));
		EXPECT_TRUE(log.lines.empty());
		MemoryWriteFile file;
		EXPECT_FALSE(writer->writeMesh(&file, nullptr, 0));
		EXPECT_TRUE(log.contains("No mesh to write"));
		writer->drop();
	}
	mesh->drop();
}

TEST(MeshWriters, AFullDiskIsAFailure)
{
	SceneFixture scene;
	scene::SMesh* mesh = makeBox(1, 2, 3);
	for (const scene::EMESH_WRITER_TYPE type : {scene::EMWT_STL, scene::EMWT_COLLADA, scene::EMWT_ZAD_MESH})
		for (const s32 flags : {0, 2})
		{
			scene::IMeshWriter* writer = writerOf(scene, type);
			MemoryWriteFile whole;
			// The first write, to an unbounded memory file, measures how long the output is for
			// this writer and these flags.
			EXPECT_TRUE(writer->writeMesh(&whole, mesh, flags));
			// A capacity of half that length makes the writer run out part way; it must then
			// return false and log, not report success.
			MemoryWriteFile full(whole.Data.size() / 2);
			zadtest::EngineLogCapture log;
			EXPECT_FALSE(writer->writeMesh(&full, mesh, flags)) << std::hex << type;
			EXPECT_TRUE(log.contains("Could not write the whole mesh"));
			writer->drop();
		}
	mesh->drop();
}

TEST(STLMeshWriter, BinaryLayoutOfATriangleAndOfNoBuffers)
{
	SceneFixture scene;
	scene::IMeshWriter* writer = writerOf(scene, scene::EMWT_STL);

	scene::SMesh* empty = makeMesh({});
	MemoryWriteFile none;
	// Flags 2 give the binary encoding: an 80-byte header and a 4-byte facet count make 84 bytes
	// for an empty mesh. The header is "binary " followed by 73 bytes of name, all zero because
	// this mesh is not in the cache.
	ASSERT_TRUE(writer->writeMesh(&none, empty, 2));
	ASSERT_EQ(84u, none.Data.size());
	EXPECT_EQ("binary ", none.text().substr(0, 7));
	EXPECT_EQ(std::string(73, '\0'), none.text().substr(7, 73)); // not in the cache: no name
	EXPECT_EQ(0u, u32At(none.Data, 80));
	empty->drop();

	scene::SMesh* mesh = oneTriangle();
	// 2, 3 and 6 all share the value-2 bit and all must give binary; 0, 1 and 4 below give text.
	for (const s32 flags : {2, 3, 6})
	{
		MemoryWriteFile file;
		ASSERT_TRUE(writer->writeMesh(&file, mesh, flags));
		// 134 = 84 + 50: one facet record of twelve floats (normal, then three corners, 48 bytes)
		// plus a 2-byte attribute word.
		ASSERT_EQ(134u, file.Data.size()) << flags;
		EXPECT_EQ(1u, u32At(file.Data, 80));
		// (P3 - P1) x (P2 - P1) of (0,0,0), (1,0,0), (0,1,0).
		EXPECT_EQ(0.f, f32At(file.Data, 84));
		EXPECT_EQ(0.f, f32At(file.Data, 88));
		// P3 - P1 = (0,1,0) and P2 - P1 = (1,0,0), so the cross product is (1·0 - 0·0, 0·1 - 0·0,
		// 0·0 - 1·1) = (0, 0, -1).
		EXPECT_EQ(-1.f, f32At(file.Data, 92));
		// Corners start at 96 and take 12 bytes each, so 96 + 12 is the x of vertex 1, which is 1.
		EXPECT_EQ(1.f, f32At(file.Data, 96 + 12)); // second corner's x
		// The attribute word closing the record must be zero.
		EXPECT_EQ(0, file.Data[132] | file.Data[133]);
	}
	mesh->drop();
	writer->drop();
}

TEST(STLMeshWriter, TextLayoutAndTheCacheName)
{
	SceneFixture scene;
	scene::SMesh* mesh = oneTriangle();
	// Registering the mesh in the cache under a name is what gives the writer a solid name to
	// print.
	scene::SAnimatedMesh* animated = new scene::SAnimatedMesh();
	animated->addMesh(mesh);
	scene.manager->getMeshCache()->addMesh("media/tri.stl", animated);
	scene::IMeshWriter* writer = writerOf(scene, scene::EMWT_STL);
	for (const s32 flags : {0, 1, 4})
	{
		MemoryWriteFile file;
		ASSERT_TRUE(writer->writeMesh(&file, mesh, flags));
		// Numbers are printed with six decimals, the solid line is followed by a blank line, and
		// the text ends at "endsolid" plus the name with no final newline.
		EXPECT_EQ("solid media/tri.stl\n\n"
				  "facet normal 0.000000 0.000000 -1.000000\n"
				  "  outer loop\n"
				  "    vertex 0.000000 0.000000 0.000000\n"
				  "    vertex 1.000000 0.000000 0.000000\n"
				  "    vertex 0.000000 1.000000 0.000000\n"
				  "  endloop\n"
				  "endfacet\n"
				  "\n"
				  "endsolid media/tri.stl",
				  file.text())
			<< flags;
	}
	// Names of 73 bytes are written whole, longer ones cut to 73.
	for (const size_t length : {73u, 74u, 200u})
	{
		const std::string name(length, 'n');
		// Renaming the cached mesh changes the name the writer finds for the same mesh object.
		scene.manager->getMeshCache()->setMeshFilename(animated, name.c_str());
		MemoryWriteFile file;
		ASSERT_TRUE(writer->writeMesh(&file, mesh, 2));
		EXPECT_EQ(std::string(73, 'n'), file.text().substr(7, 73)) << length;
		// However long the name, the header stays 80 bytes, so one facet still gives 134 bytes.
		EXPECT_EQ(134u, file.Data.size());
	}
	writer->drop();
	animated->drop();
	mesh->drop();
}

TEST(STLMeshWriter, WholeValidTrianglesOnlyAtTheBuffersIndexWidth)
{
	SceneFixture scene;
	// 7 indices, the last triangle naming vertex 9 of 4: one facet; a 32-bit buffer of 70,000
	// indices would lose its count's high bits if cut to 16.
	scene::CMeshBuffer<video::S3DVertex>* ragged = makeBuffer<video::S3DVertex>(
		{vertex(0, 0, 0), vertex(1, 0, 0), vertex(0, 1, 0), vertex(0, 0, 1)}, {0, 1, 2, 0, 3, 9, 1});
	// 70002 indices cycling 0, 1, 2 make 23334 whole triangles. 70002 exceeds 65535, and read as
	// 16 bits the count would be 4466.
	WideIndexBuffer* wide = new WideIndexBuffer();
	for (const video::S3DVertex& v : {vertex(0, 0, 0), vertex(2, 0, 0), vertex(0, 2, 0)})
		wide->Vertices.push_back(v);
	for (u32 i = 0; i < 70002; ++i)
		wide->Wide.push_back(i % 3);
	scene::SMesh* mesh = makeMesh({ragged, wide});

	scene::IMeshWriter* writer = writerOf(scene, scene::EMWT_STL);
	MemoryWriteFile file;
	ASSERT_TRUE(writer->writeMesh(&file, mesh, 2));
	// One facet from the ragged buffer plus 70002 / 3 = 23334 from the wide one gives 23335.
	const u32 facets = 1 + 70002 / 3;
	EXPECT_EQ(facets, u32At(file.Data, 80));
	// 84 + 50 × 23335 = 1166834 bytes; a count or offset cut to 16 bits would change this size.
	EXPECT_EQ(84u + 50u * facets, file.Data.size());
	writer->drop();
	mesh->drop();
}

namespace
{
//! A buffer of the vertex type over the corners, whose normals hold a value no facet has.
template <class Vertex>
scene::IMeshBuffer* cornerBuffer(const std::vector<core::vector3df>& corners, const std::vector<u16>& indices)
{
	// The normal (0.1, 0.2, 0.3) differs from every facet normal, so a writer that copied vertex
	// normals instead of computing facet normals would fail the bit comparison below. The buffer
	// is returned to the caller, which hands it to makeMesh.
	scene::CMeshBuffer<Vertex>* buffer = new scene::CMeshBuffer<Vertex>();
	for (const core::vector3df& p : corners)
	{
		Vertex v;
		v.Pos = p;
		v.Normal = core::vector3df(0.1f, 0.2f, 0.3f);
		buffer->Vertices.push_back(v);
	}
	for (const u16 i : indices)
		buffer->Indices.push_back(i);
	return buffer;
}
} // namespace

TEST(STLMeshWriter, BinaryFacetsAreTheCornersAndTheirNormalBitForBit)
{
	// Random corners, then degenerate, collinear, underflowing, overflowing and signed-zero
	// triangles; counts that are not multiples of four, and one index past the vertices.
	std::vector<core::vector3df> corners;
	u32 seed = 12345;
	// A seeded linear congruential generator makes the corners the same on every run. The top 24
	// bits of the seed divided by 65536 lie in [0, 256), and subtracting 128 gives [-128, 128).
	const auto next = [&seed]() {
		seed = seed * 1664525u + 1013904223u;
		return static_cast<f32>(seed >> 8) / 65536.f - 128.f;
	};
	// 60 random corners form 20 triangles; the 15 special corners appended below bring the count
	// to 75.
	for (u32 i = 0; i < 60; ++i)
		corners.push_back(core::vector3df(next(), next(), next()));
	const std::vector<core::vector3df> special = {
		{1, 1, 1},		   {1, 1, 1},		{1, 1, 1},		 // one point
		{0, 0, 0},		   {1, 2, 3},		{2, 4, 6},		 // one line
		{0, 0, 0},		   {1e-12f, 0, 0},	{0, 1e-13f, 0},	 // a normal whose square is below the smallest float
		{-3e38f, 0, 0},	   {3e38f, 1, 0},	{0, -3e38f, 3e38f}, // products past the largest
		{-0.f, -0.f, -0.f}, {0.f, -0.f, 0.f}, {-0.f, 0.f, -0.f},
	};
	corners.insert(corners.end(), special.begin(), special.end());
	const u16 vertexCount = static_cast<u16>(corners.size());
	std::vector<u16> inRange;
	// Each consecutive triple is indexed as i, i+2, i+1, so these triangles use the reverse corner
	// order.
	for (u16 i = 0; i + 2 < vertexCount; i += 3)
		inRange.insert(inRange.end(), {i, static_cast<u16>(i + 2), static_cast<u16>(i + 1)});
	// Indices are grouped into threes only across the whole list, so triangles formed by this run
	// and the four indices after it mix both parts.
	for (u16 i = 0; i < 23; ++i)
		inRange.push_back(static_cast<u16>((i * 7) % vertexCount));
	inRange.insert(inRange.end(), {4, 5, 6, 7}); // the loose 7 is left out
	std::vector<u16> withMissing = inRange;
	// Position 9 is a triangle boundary; the inserted triangle names vertex 75, one past the last
	// vertex, so neither the writer nor the expected list may keep it.
	withMissing.insert(withMissing.begin() + 9, {0, vertexCount, 1}); // left out

	SceneFixture scene;
	scene::IMeshWriter* writer = writerOf(scene, scene::EMWT_STL);
	// Runs 0 to 2 and 3 to 5 cover the three vertex layouts, first with in-range indices only,
	// then with the out-of-range triangle.
	for (u32 run = 0; run < 6; ++run)
	{
		const u32 layout = run % 3;
		const std::vector<u16>& indices = run < 3 ? inRange : withMissing;
		std::vector<std::array<u32, 3>> triangles;
		// The expected facets follow the writer's rule: whole triples only, and every index below
		// the vertex count.
		for (size_t j = 0; j + 3 <= indices.size(); j += 3)
			if (indices[j] < vertexCount && indices[j + 1] < vertexCount && indices[j + 2] < vertexCount)
				triangles.push_back({indices[j], indices[j + 1], indices[j + 2]});

		scene::IMeshBuffer* buffer = layout == 0   ? cornerBuffer<video::S3DVertex>(corners, indices)
									 : layout == 1 ? cornerBuffer<video::S3DVertex2TCoords>(corners, indices)
												   : cornerBuffer<video::S3DVertexTangents>(corners, indices);
		scene::SMesh* mesh = makeMesh({buffer});
		MemoryWriteFile file;
		ASSERT_TRUE(writer->writeMesh(&file, mesh, 2));
		ASSERT_EQ(84u + 50u * triangles.size(), file.Data.size()) << run;
		EXPECT_EQ(triangles.size(), u32At(file.Data, 80));
		for (size_t t = 0; t < triangles.size(); ++t)
		{
			const core::vector3df& p1 = corners[triangles[t][0]];
			const core::vector3df& p2 = corners[triangles[t][1]];
			const core::vector3df& p3 = corners[triangles[t][2]];
			// memcmp compares the stored bits, so NaN, infinities and signed zeros from the
			// overflowing and underflowing cases must match stlFacetNormal exactly, which a float
			// equality would not check for NaN.
			const core::vector3df n = scene::stlFacetNormal(p1, p2, p3);
			const f32 expected[12] = {n.X, n.Y, n.Z, p1.X, p1.Y, p1.Z, p2.X, p2.Y, p2.Z, p3.X, p3.Y, p3.Z};
			// Facet t begins at 84 + 50 t.
			const unsigned char* record = &file.Data[84 + 50 * t];
			EXPECT_EQ(0, std::memcmp(expected, record, sizeof(expected))) << run << " facet " << t;
			EXPECT_EQ(0, record[48] | record[49]) << run << " facet " << t;
		}
		mesh->drop();
	}
	writer->drop();
}

TEST(STLMeshWriter, BothEncodingsReadBackByIndependentReaders)
{
	// Both readers are external programs; without them the test is skipped rather than failed.
	if (!zadtest::haveProgram("admesh") || zadtest::runCommand("/usr/bin/python3 -c 'import stl' 2>/dev/null") != 0)
		GTEST_SKIP() << "admesh or python3-stl missing (tools/setup.sh --tests installs them)";
	SceneFixture scene;
	scene::SMesh* box = makeBox(2, 3, 4);
	scene::IMeshWriter* writer = writerOf(scene, scene::EMWT_STL);
	zadtest::TempDir dir;
	for (const s32 flags : {0, 2})
	{
		MemoryWriteFile file;
		ASSERT_TRUE(writer->writeMesh(&file, box, flags));
		const std::string path = dir.file(flags ? "box-binary.stl" : "box-text.stl");
		ASSERT_TRUE(zadtest::writeWholeFile(path, file.Data));

		// numpy-stl: 12 facets, volume 24, every stored normal the unit normal of its corners
		// pointing out of the box.
		const std::string report = output(
			"/usr/bin/python3 -c \"import sys, numpy as np; from stl import mesh; m = mesh.Mesh.from_file(sys.argv[1], calculate_normals=False); "
			"v, c, i = m.get_mass_properties(); n = np.cross(m.v1 - m.v0, m.v2 - m.v0); "
			"n = n / np.linalg.norm(n, axis=1)[:, None]; "
			"print(len(m.vectors), round(float(v), 4), bool(np.allclose(-n, m.normals, atol=1e-6)))\" " +
			path);
		// A 2 × 3 × 4 box must give 12 facets and volume 24. The volume comes out negative, and
		// the stored normals are compared with the negated cross product (v1 - v0) × (v2 - v0),
		// consistent with the clockwise winding noted below.
		EXPECT_EQ("12 -24.0 True\n", report) << path;

		// admesh: 12 facets forming one closed solid, nothing to mend but the orientation
		// (admesh turns clockwise solids to its own winding).
		const std::string stats = output("admesh " + path);
		// admesh's report is matched as substrings, including its own column spacing.
		EXPECT_NE(std::string::npos, stats.find("Number of facets                 :    12")) << stats;
		EXPECT_NE(std::string::npos, stats.find("Total disconnected facets        :     0                   0")) << stats;
		EXPECT_NE(std::string::npos, stats.find("Number of parts       :     1")) << stats;
		EXPECT_NE(std::string::npos, stats.find("Edges fixed           :     0")) << stats;
	}
	writer->drop();
	box->drop();
}

TEST(ZadMeshWriter, DocumentLayoutOfOneBuffer)
{
	SceneFixture scene;
	video::S3DVertex first = vertex(1, 2, 3);
	first.TCoords = core::vector2df(0.5f, 0.25f);
	scene::SMesh* mesh = makeMesh({makeBuffer<video::S3DVertex>({first, vertex(0, 0, 0), vertex(1, 0, 0)}, {0, 1, 2})});
	scene::IMeshWriter* writer = writerOf(scene, scene::EMWT_ZAD_MESH);
	MemoryWriteFile file;
	ASSERT_TRUE(writer->writeMesh(&file, mesh, 0));
	ASSERT_GE(file.Data.size(), 4u);
	// The first four bytes, read little-endian, must be 0xFEFF, the UTF-32 byte order mark.
	EXPECT_EQ(0xFEFFu, u32At(file.Data, 0));
	const std::vector<std::string> doc = lines(narrowUtf32(file.Data));
	ASSERT_EQ(40u, doc.size());

	// Leading tabs per line, from the header to the closing "mesh".
	const int tabs[40] = {0, 0, 0, 1, 1, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3,
						  3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 0, 0, 0, 0, 2, 0, 0, 1, 0};
	// find_first_not_of('\t') gives the number of leading tabs on each line.
	for (size_t i = 0; i < doc.size(); ++i)
		EXPECT_EQ(tabs[i], static_cast<int>(doc[i].find_first_not_of('\t'))) << "line " << i + 1 << ": " << doc[i];
	EXPECT_EQ("<?xml version=\"1.0\"?>", doc[0]);
	EXPECT_EQ("<mesh xmlns=\"http://mirefall.example/VADEDOZ_09_2007\" version=\"1.0\">", doc[1]);
	EXPECT_EQ("<!-- This file contains a static mesh in the Dozazevi Engine format with 1 materials.-->", doc[2]);
	// The box spans the three vertices, from (0,0,0) to the first vertex at (1,2,3).
	EXPECT_EQ("\t<boundingBox minEdge=\"0.000000 0.000000 0.000000\" maxEdge=\"1.000000 2.000000 3.000000\" />", doc[3]);
	EXPECT_EQ("\t\t<material>", doc[6]);
	EXPECT_EQ("\t\t\t<enum name=\"Type\" value=\"solid\" />", doc[7]);
	EXPECT_EQ("\t\t<vertices type=\"standard\" vertexCount=\"3\">", doc[30]);
	// A vertex row is the position, the normal, the colour in hex and the texture coordinates set
	// on the first vertex.
	EXPECT_EQ("1.000000 2.000000 3.000000 0.000000 1.000000 0.000000 ffffffff 0.500000 0.250000", doc[31]);
	EXPECT_EQ("</vertices>", doc[34]);
	EXPECT_EQ("\t\t<indices indexCount=\"3\">", doc[35]);
	EXPECT_EQ("0 1 2 ", doc[36]);
	EXPECT_EQ("</indices>", doc[37]);
	EXPECT_EQ("</mesh>", doc[39]);

	// The same mesh written again gives the same bytes.
	MemoryWriteFile again;
	// Different flags on the same mesh must give identical bytes.
	ASSERT_TRUE(writer->writeMesh(&again, mesh, 2));
	EXPECT_EQ(file.Data, again.Data);
	writer->drop();
	mesh->drop();
}

TEST(ZadMeshWriter, IndicesTwentyFiveALineAndVertexRowsPerType)
{
	SceneFixture scene;
	const struct
	{
		u16 indexCount;
		const char* lastIndexLine;
		const char* afterIndices;
	} cases[] = {{0, "", "</indices>"}, {25, "0 1 2 0 1 2 0 1 2 0 1 2 0 1 2 0 1 2 0 1 2 0 1 2 0", "</indices>"},
				 {26, "1 ", "</indices>"}};
	scene::IMeshWriter* writer = writerOf(scene, scene::EMWT_ZAD_MESH);
	for (const auto& c : cases)
	{
		std::vector<u16> indices;
		for (u16 i = 0; i < c.indexCount; ++i)
			indices.push_back(static_cast<u16>(i % 3));
		scene::SMesh* mesh = makeMesh({makeBuffer<video::S3DVertex>({vertex(0, 0, 0), vertex(1, 0, 0), vertex(0, 1, 0)}, indices)});
		MemoryWriteFile file;
		ASSERT_TRUE(writer->writeMesh(&file, mesh, 0));
		const std::vector<std::string> doc = lines(narrowUtf32(file.Data));
		// The line just before the first "</indices>" is the last line of indices.
		size_t close = 0;
		while (close < doc.size() && doc[close].find(c.afterIndices) == std::string::npos)
			++close;
		ASSERT_LT(close, doc.size()) << c.indexCount;
		EXPECT_EQ(c.lastIndexLine, doc[close - 1]) << c.indexCount;
		mesh->drop();
	}

	// Numbers per vertex line besides the colour: 8, 10 and 14 for the three layouts.
	video::S3DVertex2TCoords two;
	video::S3DVertexTangents tangents;
	// Three one-vertex buffers without indices, one per vertex layout, each produce a vertices
	// element whose next line is that vertex's row.
	scene::SMesh* mesh = makeMesh({makeBuffer<video::S3DVertex>({vertex(0, 0, 0)}, {}),
								   makeBuffer<video::S3DVertex2TCoords>({two}, {}),
								   makeBuffer<video::S3DVertexTangents>({tangents}, {})});
	MemoryWriteFile file;
	ASSERT_TRUE(writer->writeMesh(&file, mesh, 0));
	const std::vector<std::string> doc = lines(narrowUtf32(file.Data));
	std::vector<size_t> numbers;
	for (size_t i = 0; i + 1 < doc.size(); ++i)
		if (doc[i].find("<vertices ") != std::string::npos)
		{
			std::istringstream row(doc[i + 1]);
			std::string word;
			size_t n = 0;
			// Only words containing '.' are counted, which leaves out the hex colour: 8 is
			// position, normal and one coordinate pair, 10 adds a second pair, and 14 adds two
			// more vectors of three.
			while (row >> word)
				n += word.find('.') != std::string::npos ? 1 : 0;
			numbers.push_back(n);
		}
	EXPECT_EQ((std::vector<size_t>{8, 10, 14}), numbers);
	writer->drop();
	mesh->drop();
}

namespace
{
//! Writes the document as UTF-8 beside a copy of the COLLADA 1.4.1 schema that finds its
//! xml namespace schema locally, and gives xmllint's verdict ("" when valid).
std::string colladaSchemaErrors(const std::vector<unsigned char>& utf32, const zadtest::TempDir& dir)
{
	const std::string schema = "/usr/lib/opencollada/collada_schema_1_4_1.xsd";
	zadtest::writeWholeFile(dir.file("doc.utf32"), utf32);
	// A small local xml namespace schema declaring the three xml attributes lets validation run
	// with --nonet and no download.
	zadtest::writeWholeFile(dir.file("xml.xsd"),
							std::string("<?xml version=\"1.0\"?>\n<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
										"targetNamespace=\"http://www.w3.org/XML/1998/namespace\">\n"
										"<xs:attribute name=\"base\" type=\"xs:anyURI\"/>\n"
										"<xs:attribute name=\"lang\" type=\"xs:language\"/>\n"
										"<xs:attribute name=\"space\" type=\"xs:NCName\"/>\n</xs:schema>\n"));
	// sed points the COLLADA schema's import at the local xml.xsd, and iconv turns the UTF-32
	// document into UTF-8 for xmllint. The converted doc.dae stays in the folder, where the
	// pycollada check reads it afterwards.
	if (zadtest::runCommand("sed 's#http://www.w3.org/2001/03/xml.xsd#xml.xsd#' " + schema + " > " +
							dir.file("collada.xsd")) != 0 ||
		zadtest::runCommand("iconv -f UTF-32 -t UTF-8 " + dir.file("doc.utf32") + " > " + dir.file("doc.dae")) != 0)
		return "could not prepare the schema or the document";
	const std::string log = dir.file("xmllint.txt");
	// Exit status 0 means valid and gives the empty string; otherwise xmllint's combined output is
	// returned so the failing assertion prints it.
	if (zadtest::runCommand("xmllint --nonet --noout --schema " + dir.file("collada.xsd") + " " + dir.file("doc.dae") +
							" > " + log + " 2>&1") == 0)
		return "";
	const std::vector<unsigned char> text = zadtest::readWholeFile(log);
	return std::string(text.begin(), text.end());
}

bool haveColladaOracles()
{
	// All four checks must pass, and the validation and loading test is skipped otherwise.
	return zadtest::haveProgram("xmllint") && zadtest::haveProgram("iconv") &&
		   std::ifstream("/usr/lib/opencollada/collada_schema_1_4_1.xsd").good() &&
		   zadtest::runCommand("/usr/bin/python3 -c 'import collada' 2>/dev/null") == 0;
}
} // namespace

TEST(ColladaMeshWriter, SharedSourcesAndRangesOfMixedBuffers)
{
	SceneFixture scene;
	// Vertex types 1, 0 and 1 with 10, 5 and 4 vertices; the middle buffer's one triangle.
	std::vector<video::S3DVertex2TCoords> ten(10), four(4);
	std::vector<video::S3DVertex> five;
	for (int i = 0; i < 5; ++i)
		five.push_back(vertex(static_cast<f32>(i), 0, 0));
	scene::SMesh* mesh = makeMesh({makeBuffer(ten, {0, 1, 2, 3, 4, 5, 6}), makeBuffer(five, {0, 1, 2}),
								   makeBuffer(four, {0, 1})});
	scene::IMeshWriter* writer = writerOf(scene, scene::EMWT_COLLADA);
	MemoryWriteFile file;
	ASSERT_TRUE(writer->writeMesh(&file, mesh, 0));
	const std::string doc = narrowUtf32(file.Data);
	EXPECT_NE(std::string::npos, doc.find("<float_array id=\"mesh-Pos-array\" count=\"57\">")) << doc;
	EXPECT_NE(std::string::npos, doc.find("<float_array id=\"mesh-TexCoord1-array\" count=\"28\">"));
	EXPECT_NE(std::string::npos, doc.find("<accessor source=\"#mesh-Normal-array\" count=\"19\" stride=\"3\">"));
	// Seven indices give two triangles; two indices none.
	EXPECT_NE(std::string::npos, doc.find("<triangles count=\"2\" material=\"mat0\">"));
	EXPECT_NE(std::string::npos, doc.find("<triangles count=\"0\" material=\"mat2\">"));
	// The middle buffer's corners point past the first buffer's 10 rows, with three numbers
	// each (no second texture coordinates).
	EXPECT_NE(std::string::npos, doc.find("<p>10 10 10 11 11 11 12 12 12 </p>"));
	// The last buffer's second set starts after the first buffer's 10 rows.
	EXPECT_NE(std::string::npos, doc.find("source=\"#mesh-TexCoord1\" offset=\"3\" set=\"1\" />"));
	// The document must end exactly at the closing COLLADA tag, with nothing after it.
	EXPECT_EQ(doc.size() - std::string("</COLLADA>").size(), doc.rfind("</COLLADA>"));

	MemoryWriteFile again;
	// Flags 6 must give the same bytes as flags 0.
	ASSERT_TRUE(writer->writeMesh(&again, mesh, 6));
	EXPECT_EQ(file.Data, again.Data);
	writer->drop();
	mesh->drop();
}

TEST(ColladaMeshWriter, DocumentsAreSchemaValidAndLoadInPycollada)
{
	if (!haveColladaOracles())
		GTEST_SKIP() << "xmllint, iconv, opencollada-tools' schema or python3-collada missing";
	SceneFixture scene;
	scene::IMeshWriter* writer = writerOf(scene, scene::EMWT_COLLADA);

	scene::SMesh* empty = makeMesh({});
	scene::SMesh* box = makeBox(1, 2, 3);
	// The expected ambient list holds the colour's channels as fractions, with green 80 coming out
	// near 0.3137 and alpha last; shininess 20 must read back as 20.0.
	box->getMeshBuffer(0)->getMaterial().AmbientColor = video::SColor(255, 255, 80, 0);
	box->getMeshBuffer(0)->getMaterial().Shininess = 20.f;
	std::vector<video::S3DVertex2TCoords> two(3);
	two[1].Pos = core::vector3df(1, 0, 0);
	two[2].Pos = core::vector3df(0, 1, 0);
	scene::SMesh* mixed = makeMesh({makeBuffer(two, {0, 1, 2}), makeBuffer<video::S3DVertex>(
																	{vertex(0, 0, 5), vertex(1, 0, 5), vertex(0, 1, 5)}, {0, 2, 1})});
	const struct
	{
		scene::SMesh* mesh;
		const char* expected;
	} cases[] = {{empty, "0 0 []"}, {box, "1 12 [1.0, 0.313726, 0.0, 1.0] 20.0"}, {mixed, "2 2 [1.0, 1.0, 1.0, 1.0] 0.0"}};

	zadtest::TempDir dir;
	for (const auto& c : cases)
	{
		MemoryWriteFile file;
		ASSERT_TRUE(writer->writeMesh(&file, c.mesh, 0));
		// The schema check also leaves doc.dae, which the pycollada command below loads.
		EXPECT_EQ("", colladaSchemaErrors(file.Data, dir)) << c.expected;

		// pycollada: triangle lists, triangles, and the first effect's ambient and shininess.
		const std::string report = output(
			"/usr/bin/python3 -c \"import sys, collada; d = collada.Collada(sys.argv[1]); g = d.geometries[0]; "
			"e = d.effects; "
			"print(len(g.primitives), sum(len(p) for p in g.primitives), "
			"[round(float(x), 6) for x in e[0].ambient] if e else [], *([float(e[0].shininess)] if e else []))\" " +
			dir.file("doc.dae"));
		EXPECT_EQ(std::string(c.expected) + "\n", report);
	}
	writer->drop();
	empty->drop();
	box->drop();
	mixed->drop();
}

TEST(MeshWriters, WrittenFilesLoadBackThroughTheEnginesLoaders)
{
	SceneFixture scene;
	zadtest::TempDir dir;
	// The application path is pointed at the temporary folder, so getMesh finds the written files
	// by their bare names.
	AppPathScope root(dir.path());
	// A buffer of each fixed layout: the XML format keeps them all; STL keeps the triangles.
	video::S3DVertex2TCoords two;
	two.Pos = core::vector3df(4, 5, 6);
	two.TCoords2 = core::vector2df(0.25f, 0.75f);
	std::vector<video::S3DVertex2TCoords> twos = {two, two, two};
	twos[1].Pos = core::vector3df(5, 5, 6);
	twos[2].Pos = core::vector3df(4, 6, 6);
	// Two triangles in the first buffer and one in the second make 3. Their corners span (0,0,0)
	// to (5,6,6), which any format must keep.
	scene::SMesh* mesh = makeMesh({makeBuffer<video::S3DVertex>({vertex(0, 0, 0), vertex(1, 0, 0), vertex(0, 1, 0), vertex(1, 1, 0)},
																{0, 1, 2, 2, 1, 3}),
								   makeBuffer(twos, {0, 1, 2})});
	mesh->getMeshBuffer(1)->getMaterial().DiffuseColor = video::SColor(255, 10, 20, 30);

	const struct
	{
		scene::EMESH_WRITER_TYPE type;
		s32 flags;
		const char* name;
	} cases[] = {{scene::EMWT_ZAD_MESH, 0, "round.xml"}, {scene::EMWT_STL, 0, "round-text.stl"}, {scene::EMWT_STL, 2, "round-binary.stl"}};
	for (const auto& c : cases)
	{
		scene::IMeshWriter* writer = writerOf(scene, c.type);
		MemoryWriteFile file;
		ASSERT_TRUE(writer->writeMesh(&file, mesh, c.flags)) << c.name;
		// The writer is released before loading, since only the written bytes are needed from here
		// on.
		writer->drop();
		ASSERT_TRUE(zadtest::writeWholeFile(dir.file(c.name), file.Data));
		scene::IAnimatedMesh* loaded = scene.manager->getMesh(c.name);
		ASSERT_NE(nullptr, loaded) << c.name;
		u32 triangles = 0;
		// Triangles are summed over every loaded buffer, because the buffer split after STL need
		// not match the original.
		for (u32 b = 0; b < loaded->getMeshBufferCount(); ++b)
			triangles += loaded->getMeshBuffer(b)->getIndexCount() / 3;
		EXPECT_EQ(3u, triangles) << c.name;
		EXPECT_EQ(core::vector3df(0, 0, 0), loaded->getBoundingBox().MinEdge) << c.name;
		EXPECT_EQ(core::vector3df(5, 6, 6), loaded->getBoundingBox().MaxEdge) << c.name;
		if (c.type == scene::EMWT_ZAD_MESH)
		{
			// The XML format keeps the layouts, the colours and the second coordinates.
			ASSERT_EQ(2u, loaded->getMeshBufferCount());
			scene::IMeshBuffer* second = loaded->getMeshBuffer(1);
			ASSERT_EQ(video::EVT_2TCOORDS, second->getVertexType());
			// Only the XML format has to keep the second texture coordinates, the diffuse colour
			// and the 16-bit index order.
			EXPECT_EQ(core::vector2df(0.25f, 0.75f), static_cast<const video::S3DVertex2TCoords*>(second->getVertices())[0].TCoords2);
			EXPECT_EQ(video::SColor(255, 10, 20, 30), second->getMaterial().DiffuseColor);
			const u16* indices = static_cast<const u16*>(loaded->getMeshBuffer(0)->getIndices());
			EXPECT_EQ((std::vector<u16>{0, 1, 2, 2, 1, 3}), std::vector<u16>(indices, indices + 6));
		}
	}
	mesh->drop();
}
