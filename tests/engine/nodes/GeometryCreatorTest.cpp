// The procedural meshes: sizes, the vertices and index orders of small cases, boxes, and
// the solids checked by admesh from binary STL files written by the engine's STL writer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "CGeometryCreator.h"
#include "CMeshBuffer.h"
#include "FormatStockKinds.h"
#include "IMeshWriter.h"
#include "IWriteFile.h"
#include "NodeTestSupport.h"
#include "TestFiles.h"

using namespace zad;

namespace
{
// Two distinct colours, so that tests can tell which vertices took the first colour argument and
// which took the second.
const video::SColor kTop(255, 10, 20, 30);
const video::SColor kBottom(255, 40, 50, 60);

// Holds the one reference a creator returns and drops it at scope end. The cast lets tests read
// Vertices and Indices directly.
struct MeshHolder
{
	explicit MeshHolder(scene::IMesh* m) : mesh(m) {}
	~MeshHolder() { mesh->drop(); }
	scene::SMeshBuffer* buffer(u32 i) const { return static_cast<scene::SMeshBuffer*>(mesh->getMeshBuffer(i)); }
	scene::IMesh* mesh;
};

// Copies the indices into a vector so that whole sequences compare with EXPECT_EQ and print on
// failure.
std::vector<u16> indicesOf(const scene::SMeshBuffer* mb)
{
	return std::vector<u16>(mb->Indices.const_pointer(), mb->Indices.const_pointer() + mb->Indices.size());
}

void expectNear(const core::vector3df& expected, const core::vector3df& actual, f32 tolerance = 1e-4f)
{
	EXPECT_NEAR(expected.X, actual.X, tolerance);
	EXPECT_NEAR(expected.Y, actual.Y, tolerance);
	EXPECT_NEAR(expected.Z, actual.Z, tolerance);
}

// Boxes use the looser 1e-3 because they are compared with rounded values such as 0.866.
void expectBox(const core::aabbox3df& expected, const core::aabbox3df& actual)
{
	expectNear(expected.MinEdge, actual.MinEdge, 1e-3f);
	expectNear(expected.MaxEdge, actual.MaxEdge, 1e-3f);
}

TEST(GeometryCreator, SmallSphereHasItsRingsIndicesAndBox)
{
	MeshHolder m(scene::CGeometryCreator::createSphereMesh(1.0f, 3, 2));
	EXPECT_EQ(1, m.mesh->getReferenceCount());
	ASSERT_EQ(1u, m.mesh->getMeshBufferCount());
	const scene::SMeshBuffer* mb = m.buffer(0);
	EXPECT_EQ(1, mb->getReferenceCount());
	// The counts fit (px + 1) * py + 2 vertices and 6 * px * py indices: 4 * 2 + 2 = 10 and 6 * 3
	// * 2 = 36.
	ASSERT_EQ(10u, mb->getVertexCount());
	ASSERT_EQ(36u, mb->getIndexCount());
	// With two rows the middle ring lies at y = 0, at 0, 120 and 240 degrees (cos 120 = -0.5, sin
	// 120 = 0.866), with u = i / 3 and v = 0.5.
	const core::vector3df ring[3] = {{1, 0, 0}, {-0.5f, 0, 0.866025f}, {-0.5f, 0, -0.866025f}};
	const f32 u[3] = {0.0f, 1.0f / 3.0f, 2.0f / 3.0f};
	for (u32 i = 0; i < 3; ++i)
	{
		expectNear(ring[i], mb->Vertices[i].Pos);
		EXPECT_NEAR(u[i], mb->Vertices[i].TCoords.X, 1e-5f);
		EXPECT_NEAR(0.5f, mb->Vertices[i].TCoords.Y, 1e-6f);
	}
	// Vertex 3 repeats vertex 0 with u = 1, so the texture closes at the seam rather than running
	// back from 2/3 to 0.
	expectNear(ring[0], mb->Vertices[3].Pos);
	EXPECT_EQ(1.0f, mb->Vertices[3].TCoords.X);
	for (u32 i = 4; i < 8; ++i)
	{
		// Vertices 4 to 7 are copies of the lower pole, each at v = 1.
		expectNear(core::vector3df(0, -1, 0), mb->Vertices[i].Pos);
		EXPECT_NEAR(1.0f, mb->Vertices[i].TCoords.Y, 1e-6f);
	}
	EXPECT_EQ(video::SColor(100, 255, 255, 255), mb->Vertices[0].Color);
	const std::vector<u16> indices = indicesOf(mb);
	EXPECT_EQ(std::vector<u16>({4, 0, 1, 4, 1, 5}), std::vector<u16>(indices.begin(), indices.begin() + 6));
	EXPECT_EQ(std::vector<u16>({8, 3, 2, 6, 4, 9}), std::vector<u16>(indices.end() - 6, indices.end()));
	expectBox(core::aabbox3df(-1, -1, -1, 1, 1, 1), mb->getBoundingBox());
	expectBox(core::aabbox3df(-1, -1, -1, 1, 1, 1), m.mesh->getBoundingBox());
}

struct SphereCount
{
	u32 px, py;
	u32 vertices, indices;
};

class SphereSegments : public testing::TestWithParam<SphereCount>
{
};

TEST_P(SphereSegments, CountsAreRaisedAndKeptWithinSixteenBits)
{
	const SphereCount c = GetParam();
	// Each case checks the vertex and index counts the creator settles on against (px + 1) * py +
	// 2 and 6 * px * py.
	MeshHolder m(scene::CGeometryCreator::createSphereMesh(2.0f, c.px, c.py));
	EXPECT_EQ(c.vertices, m.buffer(0)->getVertexCount());
	EXPECT_EQ(c.indices, m.buffer(0)->getIndexCount());
	// At most 65536 vertices keeps every vertex reachable by a 16-bit index, and the loop checks
	// that every index is in range.
	EXPECT_LE(m.buffer(0)->getVertexCount(), 65536u);
	for (u16 index : indicesOf(m.buffer(0)))
		ASSERT_LT(index, m.buffer(0)->getVertexCount());
}

// Worked through the formula: (1, 0) is raised to (2, 2), giving 3 * 2 + 2 = 8 vertices and 24
// indices. (200, 300) becomes (200, 163), giving 201 * 163 + 2 = 32765. (300, 200) becomes (162,
// 200). (7, 4681), whose product is 32767, is left as it is, giving 8 * 4681 + 2 = 37450.
INSTANTIATE_TEST_SUITE_P(Counts, SphereSegments,
						 testing::Values(SphereCount{1, 0, 8, 24}, SphereCount{200, 300, 32765, 6 * 200 * 163},
										 SphereCount{300, 200, 32602, 6 * 162 * 200},
										 SphereCount{7, 4681, 37450, 6 * 7 * 4681},
										 // So large that the rule alone would leave a count below 2.
										 SphereCount{100000, 100000, 16383 * 2 + 2, 6 * 16382 * 2},
										 SphereCount{4000000000u, 3, 10922 * 3 + 2, 6 * 10921 * 3}));

TEST(GeometryCreator, ConeHasItsRingApexAndIndices)
{
	MeshHolder m(scene::CGeometryCreator::createConeMesh(1.0f, 2.0f, 3, kTop, kBottom, 0.5f));
	const scene::SMeshBuffer* mb = m.buffer(0);
	// Tesselation 3 gives six ring vertices at multiples of 60 degrees, then the apex (6) and the
	// bottom centre (7).
	ASSERT_EQ(8u, mb->getVertexCount());
	for (u32 i = 0; i < 6; ++i)
	{
		const f32 a = static_cast<f32>(i) * 3.14159265f / 3.0f;
		expectNear(core::vector3df(std::cos(a), 0, std::sin(a)), mb->Vertices[i].Pos);
		EXPECT_EQ(kTop, mb->Vertices[i].Color);
	}
	// The apex sits at the cone's length 2 and is shifted by the oblique amount 0.5 along X.
	expectNear(core::vector3df(0.5f, 2, 0), mb->Vertices[6].Pos);
	EXPECT_EQ(kBottom, mb->Vertices[7].Color);
	// There are six side triangles (ring i, apex, ring i + 1, with 5 wrapping to 0), then a fan of
	// six from the bottom centre 7.
	EXPECT_EQ(std::vector<u16>({0, 6, 1, 1, 6, 2, 2, 6, 3, 3, 6, 4, 4, 6, 5, 5, 6, 0, 7, 0, 1, 7, 1, 2,
								7, 2, 3, 7, 3, 4, 7, 4, 5, 7, 5, 0}),
			  indicesOf(mb));
	// The ring's largest |z| is sin 60 = 0.866, not the radius, and the apex at x = 0.5 stays
	// inside the ring's X range.
	expectBox(core::aabbox3df(-1, 0, -0.866f, 1, 2, 0.866f), m.mesh->getBoundingBox());
}

TEST(GeometryCreator, ObliqueClosedCylinderHasItsRimNormalsAndIndices)
{
	MeshHolder m(scene::CGeometryCreator::createCylinderMesh(1.0f, 2.0f, 2, kTop, true, 0.5f));
	const scene::SMeshBuffer* mb = m.buffer(0);
	ASSERT_EQ(10u, mb->getVertexCount());
	// Vertices come in pairs around four ring positions for tesselation 2. The upper vertex of
	// each pair is shifted by the oblique 0.5, so vertex 1 is at (1.5, 2, 0).
	expectNear(core::vector3df(1.5f, 2, 0), mb->Vertices[1].Pos);
	expectNear(core::vector3df(0.6f, 0.8f, 0), mb->Vertices[1].Normal);
	expectNear(core::vector3df(1, 0, 0), mb->Vertices[0].Normal);
	// Four side quads of two triangles each, wrapping from 6 back to 0, then a lower cap fanned
	// from 8 and an upper cap fanned from 9.
	EXPECT_EQ(std::vector<u16>({2, 0, 1, 2, 1, 3, 4, 2, 3, 4, 3, 5, 6, 4, 5, 6, 5, 7, 0, 6, 7, 0, 7, 1,
								8, 0, 2, 8, 2, 4, 8, 4, 6, 8, 6, 0, 1, 9, 3, 3, 9, 5, 5, 9, 7, 7, 9, 1}),
			  indicesOf(mb));
	expectBox(core::aabbox3df(-1, 0, -1, 1.5f, 2, 1), m.mesh->getBoundingBox());

	MeshHolder open(scene::CGeometryCreator::createCylinderMesh(1.0f, 2.0f, 2, kTop, false, 0.5f));
	// Open, the cylinder has one centre fewer and keeps one fan: 24 side indices plus 12 cap
	// indices.
	EXPECT_EQ(9u, open.buffer(0)->getVertexCount());
	EXPECT_EQ(36u, open.buffer(0)->getIndexCount());
}

TEST(GeometryCreator, ZeroTesselationIsRaisedToOne)
{
	MeshHolder cone(scene::CGeometryCreator::createConeMesh(1.0f, 1.0f, 0, kTop, kBottom));
	// One step gives two ring vertices. The cone has 2 + apex + centre = 4 vertices and 2 side + 2
	// bottom triangles. The cylinder has 2 * 2 + 2 centres = 6 vertices and 12 side + 12 cap
	// indices.
	EXPECT_EQ(4u, cone.buffer(0)->getVertexCount());
	EXPECT_EQ(12u, cone.buffer(0)->getIndexCount());
	MeshHolder cylinder(scene::CGeometryCreator::createCylinderMesh(1.0f, 1.0f, 0, kTop));
	EXPECT_EQ(6u, cylinder.buffer(0)->getVertexCount());
	EXPECT_EQ(24u, cylinder.buffer(0)->getIndexCount());
	MeshHolder arrow(scene::CGeometryCreator::createArrowMesh(0, 0, 2, 1, 0.1f, 0.3f, kTop, kBottom));
	EXPECT_EQ(2u, arrow.mesh->getMeshBufferCount());
}

TEST(GeometryCreator, ArrowLiftsItsHeadOntoTheShaft)
{
	// The shaft has radius 0.5 and height 2, and its counts match the open cylinder of tesselation
	// 2 above.
	MeshHolder m(scene::CGeometryCreator::createArrowMesh(2, 3, 3, 2, 0.5f, 1, kTop, kBottom));
	ASSERT_EQ(2u, m.mesh->getMeshBufferCount());
	// The mesh holds the only reference to each of its two buffers.
	EXPECT_EQ(1, m.buffer(0)->getReferenceCount());
	EXPECT_EQ(1, m.buffer(1)->getReferenceCount());
	EXPECT_EQ(9u, m.buffer(0)->getVertexCount());
	EXPECT_EQ(36u, m.buffer(0)->getIndexCount());
	expectBox(core::aabbox3df(-0.5f, 0, -0.5f, 0.5f, 2, 0.5f), m.buffer(0)->getBoundingBox());
	const scene::SMeshBuffer* head = m.buffer(1);
	ASSERT_EQ(8u, head->getVertexCount());
	// Every ring vertex of the head is lifted to the shaft's height of 2, and the apex reaches the
	// total height of 3.
	for (u32 i = 0; i < 6; ++i)
		EXPECT_NEAR(2.0f, head->Vertices[i].Pos.Y, 1e-6f);
	expectNear(core::vector3df(0, 3, 0), head->Vertices[6].Pos);
	// The head's ring takes colour 1, its bottom centre colour 0 like the shaft.
	EXPECT_EQ(kBottom, head->Vertices[0].Color);
	EXPECT_EQ(kTop, head->Vertices[7].Color);
	expectBox(core::aabbox3df(-1, 2, -0.866f, 1, 3, 0.866f), head->getBoundingBox());
	// The mesh box is the union of the shaft and the head: y from 0 to 3, and X and Z from the
	// wider head.
	expectBox(core::aabbox3df(-1, 0, -0.866f, 1, 3, 0.866f), m.mesh->getBoundingBox());
}

// ---------------------------------------------------------------------------------------------
// Solids through admesh

//! Bytes gathered in memory.
class MemoryWriteFile : public io::IWriteFile
{
public:
	// Appends every byte and reports the full count, so the writer sees no short writes.
	s32 write(const void* buffer, u32 count) override
	{
		const unsigned char* p = static_cast<const unsigned char*>(buffer);
		Data.insert(Data.end(), p, p + count);
		return static_cast<s32>(count);
	}
	// Seeking always fails, and the position is the number of bytes gathered so far.
	bool seek(s32, bool) override { return false; }
	s32 getPos() const override { return static_cast<s32>(Data.size()); }
	const c8* getFileName() const override { return "memory"; }

	std::vector<unsigned char> Data;
};

//! The mesh as a binary STL file written by the engine's own STL writer.
bool writeBinaryStl(scene::IMesh* mesh, const std::string& path)
{
	// The format kinds must be registered before the scene manager can create an STL writer. A
	// missing writer, a failed write or a file that cannot be saved all give false.
	scene::registerFormatStockKinds();
	nodetest::NodeScene scene;
	scene::IMeshWriter* writer = scene.smgr->createMeshWriter(scene::EMWT_STL);
	if (!writer)
		return false;
	MemoryWriteFile file;
	const bool written = writer->writeMesh(&file, mesh, 2);
	writer->drop();
	return written && zadtest::writeWholeFile(path, file.Data);
}

// A value of -1 marks a line that was never found, so an unreadable report fails the comparisons
// instead of matching 0.
struct AdmeshReport
{
	long facets = -1;
	long disconnected = -1;
	long parts = -1;
	double volume = 0.0;
};

//! The facet count and the disconnected facets as read (before admesh mends anything), the
//! parts and the volume.
AdmeshReport runAdmesh(const std::string& stl, const std::string& report)
{
	AdmeshReport r;
	// Both paths are single-quoted for the shell, and stderr goes into the report so that a
	// failure can print it. A non-zero exit returns the unfilled defaults.
	if (zadtest::runCommand("admesh '" + stl + "' > '" + report + "' 2>&1") != 0)
		return r;
	std::ifstream in(report);
	std::string line;
	while (std::getline(in, line))
	{
		long original = 0, final = 0;
		// Each count line holds the value as read and then the value after repair, and only the
		// first is kept.
		if (std::sscanf(line.c_str(), "Number of facets : %ld %ld", &original, &final) == 2)
			r.facets = original;
		else if (std::sscanf(line.c_str(), "Total disconnected facets : %ld %ld", &original, &final) == 2)
			r.disconnected = original;
		else if (std::sscanf(line.c_str(), "Number of parts : %ld Volume : %lf", &r.parts, &r.volume) == 2)
			r.volume = std::fabs(r.volume);
	}
	return r;
}

struct SolidCase
{
	const char* name;
	std::function<scene::IMesh*()> make;
	long facets;
	// Closed cases must also show no disconnected facets and a single part.
	bool closed;
	//! Expected volume, or a negative value when not checked.
	double volume;
	double tolerance;
};

class PrimitiveSolids : public testing::TestWithParam<SolidCase>
{
};

TEST_P(PrimitiveSolids, AdmeshFindsTheFacetsAndTheClosedSurface)
{
	if (!zadtest::haveProgram("admesh"))
		GTEST_SKIP() << "admesh is not installed (tools/setup.sh --tests installs it)";
	const SolidCase& c = GetParam();
	zadtest::TempDir dir;
	MeshHolder m(c.make());
	ASSERT_TRUE(writeBinaryStl(m.mesh, dir.file("solid.stl")));
	const AdmeshReport r = runAdmesh(dir.file("solid.stl"), dir.file("report.txt"));
	// On a facet mismatch, the lambda reads the whole report into the failure message.
	ASSERT_EQ(c.facets, r.facets) << "admesh could not read the file:\n" << [&] {
		std::ifstream in(dir.file("report.txt"));
		return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	}();
	if (c.closed)
	{
		EXPECT_EQ(0, r.disconnected);
		EXPECT_EQ(1, r.parts);
	}
	if (c.volume >= 0.0)
		EXPECT_NEAR(c.volume, r.volume, c.tolerance);
}

const double kPi = 3.14159265358979;

// The facets are 6 * px * py / 3 for the sphere. Tesselation t gives 2t ring positions: the cone
// has 2t sides and 2t bottom triangles (4t), and the cylinder has 4t sides and 2t per cap (8t).
// The volumes are 4/3 * pi * 2^3, pi * 1 * 3 / 3 and pi * 1 * 2, with the oblique cylinder keeping
// its upright volume under the shear. The arrow counts as an open shaft (6 * 8) plus a cone (4 *
// 16), and its volume is not checked.
INSTANTIATE_TEST_SUITE_P(
	Meshes, PrimitiveSolids,
	testing::Values(
		SolidCase{"FineSphere", [] { return scene::CGeometryCreator::createSphereMesh(2.0f, 96, 64); }, 2 * 96 * 64,
				  true, 4.0 / 3.0 * kPi * 8.0, 0.02 * 4.0 / 3.0 * kPi * 8.0},
		SolidCase{"Cone", [] { return scene::CGeometryCreator::createConeMesh(1.0f, 3.0f, 64, kTop, kBottom); },
				  4 * 64, true, kPi * 3.0 / 3.0, 0.01 * kPi},
		SolidCase{"ClosedCylinder",
				  [] { return scene::CGeometryCreator::createCylinderMesh(1.0f, 2.0f, 64, kTop, true, 0.0f); },
				  8 * 64, true, kPi * 2.0, 0.01 * 2.0 * kPi},
		SolidCase{"ObliqueCylinder",
				  [] { return scene::CGeometryCreator::createCylinderMesh(1.0f, 2.0f, 32, kTop, true, 0.5f); },
				  8 * 32, true, kPi * 2.0, 0.02 * 2.0 * kPi},
		SolidCase{"Arrow",
				  [] { return scene::CGeometryCreator::createArrowMesh(8, 16, 3.0f, 2.0f, 0.2f, 0.5f, kTop, kBottom); },
				  6 * 8 + 4 * 16, false, -1.0, 0.0}),
	[](const testing::TestParamInfo<SolidCase>& info) { return std::string(info.param.name); });
} // namespace
