/*
 * Tests the STL loader on binary and text files built in memory and, when numpy-stl, admesh and
 * assimp are installed, on files those tools write, comparing its vertices and box with their
 * readings. Binary fixtures come from binaryStl, whose facets have a fixed normal, corner values
 * counting up from the facet's index and a chosen attribute word; text fixtures repeat the kFacet
 * record. Each facet becomes three vertices of its own, indexed in order, in buffers of at most
 * 65535 vertices.
 */
#include "CSTLMeshFileLoader.h"
#include "MeshLoaderTestSupport.h"

#include <cmath>
#include <cstdlib>

using namespace meshtest;

namespace
{
// Loads the bytes under the name test.stl through a fresh loader; the text overload passes the
// string's bytes unchanged.
class STLLoader : public LoaderFixture
{
protected:
	scene::IAnimatedMesh* loadStl(const Bytes& bytes)
	{
		scene::CSTLMeshFileLoader loader;
		return load(&loader, bytes, "test.stl");
	}
	scene::IAnimatedMesh* loadStl(const std::string& text) { return loadStl(Bytes(text.begin(), text.end())); }
};

// Per facet: normal (0,0,1), nine corner floats valued i*9 to i*9+8, then the attribute word; so
// 80 header bytes, a 4-byte count and 50 bytes per facet, e.g. 234 bytes for three facets.
Bytes binaryStl(const std::vector<u16>& attributes, const std::string& header = "binary")
{
	ByteWriter w;
	w.fixed(header, 80).u32v(static_cast<u32>(attributes.size()));
	for (size_t i = 0; i < attributes.size(); ++i)
	{
		w.f32v(0).f32v(0).f32v(1);
		for (int k = 0; k < 9; ++k)
			w.f32v(static_cast<f32>(i * 9 + k));
		w.u16v(attributes[i]);
	}
	return w.bytes;
}

// One text facet whose first corner uses a signed lower-case, an upper-case and a negative
// exponent.
const char* kFacet = "facet normal 0 0 1\n outer loop\n  vertex 1.5e+2 1.5E2 -2.5e-1\n  vertex 0 1 0\n"
					 "  vertex 1 0 0\n endloop\nendfacet\n";
} // namespace

TEST_F(STLLoader, AttributeWordGivesFiveBitChannelsOrWhite)
{
	// Top bit set: red from bits 10 to 14, green 5 to 9, blue 0 to 4, each scaled from 0..31 to
	// 0..255 (16 gives 16 x 255 / 31 = 131.6, rounded to 132); top bit clear, even with every
	// other bit set, gives white.
	struct Case
	{
		u16 attribute;
		u32 r, g, b;
	} cases[] = {
		{0x8000 | (31 << 10), 255, 0, 0}, {0x8000 | (16 << 5), 0, 132, 0}, {0x8000 | 31, 0, 0, 255},
		{0x7FFF, 255, 255, 255},		  {0, 255, 255, 255},
	};
	std::vector<u16> attributes;
	for (const Case& c : cases)
		attributes.push_back(c.attribute);
	MeshHolder mesh(loadStl(binaryStl(attributes)));
	ASSERT_TRUE(mesh);
	ASSERT_EQ(1u, mesh->getMeshBufferCount());
	scene::IMeshBuffer* buffer = mesh->getMeshBuffer(0);
	ASSERT_EQ(3u * attributes.size(), buffer->getVertexCount());
	const video::S3DVertex* v = vertices<video::S3DVertex>(buffer);
	for (size_t i = 0; i < attributes.size(); ++i)
	{
		const video::SColor c = v[i * 3].Color;
		EXPECT_EQ(cases[i].r, c.getRed()) << i;
		EXPECT_EQ(cases[i].g, c.getGreen()) << i;
		EXPECT_EQ(cases[i].b, c.getBlue()) << i;
		EXPECT_EQ(255u, c.getAlpha()) << i;
	}
	// Facet 0's corners hold 0..8, so vertex 0 is (0,1,2); each vertex keeps the facet normal, and
	// facet 1's indices run 3, 4, 5 in order.
	EXPECT_EQ(core::vector3df(0, 1, 2), v[0].Pos);
	EXPECT_EQ(core::vector3df(0, 0, 1), v[2].Normal);
	EXPECT_EQ(3, indices(buffer)[3]);
	EXPECT_EQ(5, indices(buffer)[5]);
}

TEST_F(STLLoader, BinaryWhoseHeaderBeginsWithSolidIsReadAsBinary)
{
	// A header starting with "solid" does not make the file text: two facets still give six
	// vertices.
	MeshHolder mesh(loadStl(binaryStl({0, 0}, "solid but binary")));
	ASSERT_TRUE(mesh);
	EXPECT_EQ(6u, mesh->getMeshBuffer(0)->getVertexCount());
}

TEST_F(STLLoader, TruncatedBinaryDropsTheIncompleteFacet)
{
	Bytes bytes = binaryStl({0, 0, 0});
	// Removes 7 of the third facet's 50 bytes (234 to 227), so only two whole facets remain.
	bytes.resize(bytes.size() - 7);
	MeshHolder mesh(loadStl(bytes));
	ASSERT_TRUE(mesh);
	EXPECT_EQ(6u, mesh->getMeshBuffer(0)->getVertexCount());
	EXPECT_EQ(6u, mesh->getMeshBuffer(0)->getIndexCount());
}

TEST_F(STLLoader, TextNumbersTakeSignedAndUpperCaseExponents)
{
	MeshHolder mesh(loadStl(std::string("solid n\n") + kFacet + "endsolid n\n"));
	ASSERT_TRUE(mesh);
	const video::S3DVertex* v = vertices<video::S3DVertex>(mesh->getMeshBuffer(0));
	// 1.5e+2 and 1.5E2 both read as 150 and -2.5e-1 as -0.25; text facets get white.
	EXPECT_FLOAT_EQ(150.0f, v[0].Pos.X);
	EXPECT_FLOAT_EQ(150.0f, v[0].Pos.Y);
	EXPECT_FLOAT_EQ(-0.25f, v[0].Pos.Z);
	EXPECT_EQ(video::SColor(255, 255, 255, 255), v[0].Color);
}

TEST_F(STLLoader, TextEndsAtEndsolidOrAfterTheLastFacet)
{
	struct Case
	{
		std::string text;
		u32 vertices; // 99: refused
	} cases[] = {
		{"solid only\n", 0},
		{"solid n\r\n" + std::string(kFacet) + "endsolid n\r\n" + kFacet, 3},
		{"solid n\r\n" + std::string(kFacet) + "\r\n\r\n  \r\n", 3},
		{"solid n\n" + std::string(kFacet) + kFacet, 6},
		{"solid n\nfacet normal 0 0 1 outer loop vertex 0 0 0 endloop endfacet\n", 99},
		{"solid n\n" + std::string(kFacet) + "face normal", 99},
		{"solid n\nfacet normal 0 0 1\n outer loop\n vertex 0 0", 99},
		{"solid n\n" + std::string(300, 'x'), 99},
	};
	// Endsolid stops reading even with a facet after it, blank lines after the last facet are
	// allowed, and without endsolid every facet is read; keywords run onto one line, a stray word
	// after a facet, a cut-off vertex and a long line of no keyword are refused.
	for (const Case& c : cases)
	{
		MeshHolder mesh(loadStl(c.text));
		if (c.vertices == 99)
		{
			EXPECT_FALSE(mesh) << c.text;
			continue;
		}
		ASSERT_TRUE(mesh) << c.text;
		ASSERT_EQ(1u, mesh->getMeshBufferCount());
		EXPECT_EQ(c.vertices, mesh->getMeshBuffer(0)->getVertexCount()) << c.text;
	}
}

TEST_F(STLLoader, EmptyShortAndForeignFilesAreRefused)
{
	// Refused: no bytes, "solid" with nothing after it, PNG signature bytes, and XML after a
	// "solid" line.
	EXPECT_FALSE(MeshHolder(loadStl(Bytes())));
	EXPECT_FALSE(MeshHolder(loadStl(std::string("solid"))));
	EXPECT_FALSE(MeshHolder(loadStl(std::string("\x89PNG\r\n\x1a\n not a mesh at all"))));
	EXPECT_FALSE(MeshHolder(loadStl(std::string("solid\n<?xml version=\"1.0\"?><mesh/>"))));
}

TEST_F(STLLoader, FacetsPastTheIndexRangeGoIntoFurtherBuffers)
{
	// 21846 facets make 65538 vertices: the first buffer takes 21845 facets (65535 vertices), the
	// last facet starts a second buffer at index 0, and the box still covers it, with Z up to
	// 21845 x 9 + 8 = 196613.
	MeshHolder mesh(loadStl(binaryStl(std::vector<u16>(21846, 0))));
	ASSERT_TRUE(mesh);
	ASSERT_EQ(2u, mesh->getMeshBufferCount());
	EXPECT_EQ(65535u, mesh->getMeshBuffer(0)->getVertexCount());
	EXPECT_EQ(3u, mesh->getMeshBuffer(1)->getVertexCount());
	EXPECT_EQ(0, indices(mesh->getMeshBuffer(1))[0]);
	EXPECT_FLOAT_EQ(21845 * 9 + 8, mesh->getBoundingBox().MaxEdge.Z);
}

TEST_F(STLLoader, SceneManagerLoadsThroughItsSlot)
{
	// An upper-case ".STL" name still loads through the scene manager.
	ASSERT_TRUE(writeFile("part.STL", binaryStl({0})));
	scene::IAnimatedMesh* mesh = manager->getMesh("part.STL");
	ASSERT_NE(nullptr, mesh);
	EXPECT_EQ(3u, mesh->getMeshBuffer(0)->getVertexCount());
	EXPECT_EQ(3, mesh->getMeshType());
}

// ---------------------------------------------------------------------------------------------
// Files written by numpy-stl and assimp from neutral meshes, compared with numpy-stl's and
// admesh's own reading.

namespace
{
// Facets as numpy-stl reads them: 12 floats each, the normal then three corners.
struct OracleFacets
{
	size_t count = 0;
	std::vector<float> values; // per facet: normal, three corners
};

OracleFacets numpyStlReading(const std::string& path)
{
	OracleFacets out;
	// The dump must begin "facets N"; any other output gives an empty reading, whose zero count
	// fails the caller.
	std::istringstream in(commandOutput(fixtureTool("stl_fixtures.py") + " dump '" + path + "' 2>/dev/null"));
	std::string word;
	if (!(in >> word >> out.count) || word != "facets")
		return OracleFacets();
	float f;
	while (in >> f)
		out.values.push_back(f);
	return out;
}

//! admesh's original facet count and box: "Min X = a, Max X = b" lines.
bool admeshReading(const std::string& path, size_t& facets, core::aabbox3df& box)
{
	const std::string text = commandOutput("admesh '" + path + "' 2>/dev/null");
	float lo[3], hi[3];
	for (int axis = 0; axis < 3; ++axis)
	{
		// Builds "Min X = " and its Y and Z forms; the format skips the axis letter after "Max"
		// and reads both bounds.
		const std::string key = std::string("Min ") + "XYZ"[axis] + " = ";
		const size_t at = text.find(key);
		if (at == std::string::npos ||
			std::sscanf(text.c_str() + at + key.size(), "%f, Max %*c = %f", &lo[axis], &hi[axis]) != 2)
			return false;
	}
	const size_t at = text.find("Number of facets");
	// The facet count is read after the colon that follows "Number of facets".
	if (at == std::string::npos || std::sscanf(text.c_str() + text.find(':', at) + 1, "%zu", &facets) != 1)
		return false;
	box = core::aabbox3df(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
	return true;
}

void expectMatchesOracles(scene::IAnimatedMesh* mesh, const std::string& path)
{
	ASSERT_NE(nullptr, mesh) << path;
	ASSERT_EQ(1u, mesh->getMeshBufferCount()) << path;
	scene::IMeshBuffer* buffer = mesh->getMeshBuffer(0);
	const video::S3DVertex* v = vertices<video::S3DVertex>(buffer);

	const OracleFacets facets = numpyStlReading(path);
	ASSERT_GT(facets.count, 0u) << path;
	ASSERT_EQ(facets.count * 3, buffer->getVertexCount()) << path;
	ASSERT_EQ(facets.count * 12, facets.values.size()) << path;
	int mismatches = 0;
	for (size_t i = 0; i < facets.count; ++i)
	{
		const float* f = &facets.values[i * 12];
		for (int k = 0; k < 3; ++k)
		{
			const video::S3DVertex& x = v[i * 3 + k];
			// Corner k's position sits at f[3 + 3k]; every vertex also carries the facet's normal.
			const float want[6] = {f[3 + k * 3], f[4 + k * 3], f[5 + k * 3], f[0], f[1], f[2]};
			const float got[6] = {x.Pos.X, x.Pos.Y, x.Pos.Z, x.Normal.X, x.Normal.Y, x.Normal.Z};
			for (int c = 0; c < 6; ++c)
				if (std::fabs(want[c] - got[c]) > 1e-5f + 1e-5f * std::fabs(want[c]) && ++mismatches < 5)
					ADD_FAILURE() << path << " facet " << i << " corner " << k << " value " << c << ": " << got[c]
								  << " != " << want[c];
		}
	}
	EXPECT_EQ(0, mismatches);

	size_t admeshFacets = 0;
	core::aabbox3df box;
	ASSERT_TRUE(admeshReading(path, admeshFacets, box)) << path;
	// admesh's facet count and box check the same file a second, separate way.
	EXPECT_EQ(admeshFacets * 3, buffer->getVertexCount()) << path;
	const core::aabbox3df& ours = mesh->getBoundingBox();
	EXPECT_NEAR(box.MinEdge.X, ours.MinEdge.X, 1e-5f);
	EXPECT_NEAR(box.MinEdge.Y, ours.MinEdge.Y, 1e-5f);
	EXPECT_NEAR(box.MinEdge.Z, ours.MinEdge.Z, 1e-5f);
	EXPECT_NEAR(box.MaxEdge.X, ours.MaxEdge.X, 1e-5f);
	EXPECT_NEAR(box.MaxEdge.Y, ours.MaxEdge.Y, 1e-5f);
	EXPECT_NEAR(box.MaxEdge.Z, ours.MaxEdge.Z, 1e-5f);
}
} // namespace

TEST_F(STLLoader, IndependentWritersFilesMatchNumpyStlAndAdmesh)
{
	if (!havePythonModule("stl") || !zadtest::haveProgram("admesh") || !zadtest::haveProgram("assimp"))
		GTEST_SKIP() << "python3-stl, admesh or assimp-utils missing (tools/setup.sh --tests)";
	// stl_fixtures.py writes the text and binary sphere and box files, a binary file with a
	// "solid" header, and the obj shapes that assimp exports below.
	ASSERT_EQ(0, zadtest::runCommand(fixtureTool("stl_fixtures.py") + " write '" + dir.path() + "' 2>/dev/null"));
	std::vector<std::string> files = {"sphere_ascii.stl", "sphere_binary.stl", "box_ascii.stl", "box_binary.stl",
									  "solid_header_binary.stl"};
	for (const char* shape : {"sphere", "box"})
		for (const char* form : {"stl", "stlb"})
		{
			const std::string name = std::string("assimp_") + shape + "_" + form + ".stl";
			// assimp exports each shape both as text (stl) and as binary (stlb).
			ASSERT_EQ(0, zadtest::runCommand("cd '" + dir.path() + "' && assimp export " + shape + ".obj " + name +
											 " -f" + form + " >/dev/null 2>&1"))
				<< name;
			files.push_back(name);
		}
	scene::CSTLMeshFileLoader loader;
	for (const std::string& name : files)
	{
		MeshHolder mesh(loadPath(&loader, name));
		expectMatchesOracles(mesh.mesh, dir.file(name));
	}
}
