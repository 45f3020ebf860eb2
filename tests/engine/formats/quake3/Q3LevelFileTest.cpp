// Quake 3 levels through getMesh: the real openarena level against a plain lump parse, assimp
// and numpy, and small and damaged levels from the level writer.
#include "Q3TestSupport.h"

#include "EngineLogCapture.h"
#include "IReadFile.h"
#include "ISceneNode.h"
#include "ITexture.h"
#include "TestFiles.h"

#include <cmath>

using namespace zad;
using namespace q3test;

namespace
{
// Absolute path to the archive that holds maps/ps37ctf2.bsp. RealLevel::SetUp skips every test
// when this archive or the oracle fixture is absent, so a machine without the data reports skips
// rather than failures.
const char* const kPk3 = "/usr/share/games/openarena/baseoa/pak6-patch085.pk3";

// Reference values for ps37ctf2 read from ps37-oracle.txt: named counts, the shader script paths
// in the archive, and, for each patch face, its expected tessellated vertices as five numbers.
// PatchesMatchANumpyBezier compares these five numbers with position X, Y, Z and TCoords X, Y.
struct Oracle
{
	std::map<std::string, long> counts;
	std::vector<std::string> scripts;
	struct Patch
	{
		s32 face;
		std::vector<std::vector<double> > vertices;
	};
	std::vector<Patch> patches;
};

// Each line starts with a key. "script NAME" appends a path. "patch FACE N" is followed by N lines
// of five numbers each. "texture" lines are ignored. Any other key is read as "KEY VALUE" into
// counts. If the file cannot be opened, the Oracle comes back empty, and counts[...] then yields 0
// for every key.
Oracle readOracle()
{
	Oracle oracle;
	std::ifstream in(fixture("ps37-oracle.txt").c_str());
	std::string line;
	while (std::getline(in, line))
	{
		std::istringstream words(line);
		std::string key;
		words >> key;
		if (key == "script")
		{
			std::string name;
			words >> name;
			oracle.scripts.push_back(name);
		}
		else if (key == "patch")
		{
			Oracle::Patch patch;
			size_t n = 0;
			words >> patch.face >> n;
			// Stops early if the file ends before N vertex lines. The patch then holds fewer
			// vertices, and the size assertion in the patch test reports it.
			for (size_t i = 0; i < n && std::getline(in, line); ++i)
			{
				std::istringstream values(line);
				// Sized to five and zero-filled, so a short line leaves its missing numbers at 0
				// rather than shifting the next line's values in.
				std::vector<double> v(5);
				for (double& x : v)
					values >> x;
				patch.vertices.push_back(v);
			}
			oracle.patches.push_back(patch);
		}
		else if (key != "texture")
		{
			// A key whose value is not a number stores 0, because a failed extraction writes 0
			// into value.
			long value = 0;
			words >> value;
			oracle.counts[key] = value;
		}
	}
	return oracle;
}

// Sums over all buffers of one mesh. indicesInRange starts true and is only ever cleared, so a
// single bad index in any buffer makes it false.
struct MeshTotals
{
	u32 vertices = 0;
	u32 indices = 0;
	u32 buffers = 0;
	bool indicesInRange = true;
};

// A null mesh returns the zero totals with indicesInRange still true. Callers that need a mesh
// must assert on it separately. Indices are read as u16, and each one is checked against its own
// buffer's vertex count, not against the mesh total.
MeshTotals totals(scene::IMesh* mesh)
{
	MeshTotals t;
	if (!mesh)
		return t;
	for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
	{
		const scene::IMeshBuffer* buffer = mesh->getMeshBuffer(b);
		t.vertices += buffer->getVertexCount();
		t.indices += buffer->getIndexCount();
		++t.buffers;
		const u16* indices = static_cast<const u16*>(buffer->getIndices());
		for (u32 i = 0; i < buffer->getIndexCount(); ++i)
			t.indicesInRange = t.indicesInRange && indices[i] < buffer->getVertexCount();
	}
	return t;
}

class RealLevel : public testing::Test
{
protected:
	// GTEST_SKIP inside SetUp makes googletest skip the test body, so the assertions below only
	// run when both files exist. The cast assumes getMesh returns the Quake 3 level mesh for a
	// .bsp name, which the mesh-type check in the first test confirms.
	void SetUp() override
	{
		if (!fileExists(kPk3) || !fileExists(fixture("ps37-oracle.txt")))
			GTEST_SKIP() << "openarena-085-data is not installed (tools/setup.sh --tests)";
		oracle = readOracle();
		ASSERT_TRUE(dev.fs()->addZipFileArchive(kPk3, true, false));
		level = static_cast<scene::CQ3LevelMesh*>(dev.smgr()->getMesh("maps/ps37ctf2.bsp"));
		ASSERT_NE(nullptr, level);
	}

	// Members are built in this order and destroyed in reverse, so dev outlives nothing that the
	// folder setup still needs.
	AppFolder root{"/"};
	NullDevice dev;
	Oracle oracle;
	scene::CQ3LevelMesh* level = nullptr;
};

TEST_F(RealLevel, RecordsMatchTheLumpParse)
{
	EXPECT_EQ(scene::Q3_LEVEL_MESH_TYPE, level->getMeshType());
	EXPECT_EQ(oracle.counts["textures"], level->getTextureCount());
	// Fixed counts of this level pin the values independently of the oracle. A wrong or empty
	// oracle cannot make both checks pass together.
	EXPECT_EQ(32, level->getTextureCount());
	EXPECT_EQ(oracle.counts["lightmaps"], level->getLightmapCount());
	EXPECT_EQ(10, level->getLightmapCount());
	EXPECT_EQ(oracle.counts["vertices"], level->getVertexRecordCount());
	EXPECT_EQ(oracle.counts["faces"], level->getFaceCount());
	// Faces of type 1 and type 2 are counted. A face of any other type adds to neither total, so
	// 416 + 20 need not equal the face count.
	s32 polygons = 0, patches = 0;
	for (s32 i = 0; i < level->getFaceCount(); ++i)
	{
		polygons += level->getFaces()[i].type == 1;
		patches += level->getFaces()[i].type == 2;
	}
	EXPECT_EQ(416, polygons);
	EXPECT_EQ(20, patches);
	// One entry more than records, the last empty.
	ASSERT_EQ(33u, level->getTexShaders().size());
	EXPECT_EQ(nullptr, level->getTexShaders()[32].Texture);
	EXPECT_EQ(-1, level->getTexShaders()[32].ShaderID);
	ASSERT_EQ(11u, level->getLightmaps().size());
	EXPECT_EQ(nullptr, level->getLightmaps()[10]);
	// The skip comes after the record checks, so those still run under the null driver. Only the
	// texture-dependent checks below need a context.
	if (!dev.makesTextures())
		GTEST_SKIP() << "no GL ES context: the null driver makes no textures";
	for (u32 i = 0; i < 10; ++i)
	{
		ASSERT_NE(nullptr, level->getLightmaps()[i]);
		// Each lightmap is named after the level path plus ".lightmap." and its index, for example
		// "maps/ps37ctf2.bsp.lightmap.3".
		EXPECT_EQ("maps/ps37ctf2.bsp.lightmap." + std::to_string(i), level->getLightmaps()[i]->getName().c_str());
	}
	// Entry 0 of the shader list is "noshader" in every test here. Loops over loaded shaders
	// therefore start at 1 or subtract one.
	EXPECT_STREQ("noshader", level->getShaderList()[0].Name.c_str());
	EXPECT_FALSE(level->getEntityList().empty());
}

// Every face is built: flat triangles as assimp counts them, and 128 triangles and 81 vertices
// per 3 x 3 sub-patch.
TEST_F(RealLevel, TrianglesMatchAssimpPlusThePatches)
{
	// Geometry sits in meshes 0 and 1. Mesh 2 has no buffers for this level.
	const MeshTotals m0 = totals(level->getMesh(0));
	const MeshTotals m1 = totals(level->getMesh(1));
	EXPECT_TRUE(m0.indicesInRange);
	EXPECT_TRUE(m1.indicesInRange);
	EXPECT_EQ(0u, totals(level->getMesh(2)).buffers);
	// Each sub-patch adds 128 triangles. Traced: with S sub-patches the expected count is 1709 +
	// 128 × S, and that is compared with the summed indices of meshes 0 and 1 divided by 3.
	const long expected = oracle.counts["flat_triangles"] + 128 * oracle.counts["sub_patches"];
	EXPECT_EQ(expected, static_cast<long>((m0.indices + m1.indices) / 3));
	EXPECT_EQ(1709, oracle.counts["flat_triangles"]);
	// A negative assimp_faces in the oracle turns off only this cross-check. The flat-triangle
	// total is still checked above.
	if (oracle.counts["assimp_faces"] >= 0)
	{
		EXPECT_EQ(oracle.counts["assimp_faces"], oracle.counts["flat_triangles"]) << "assimp info -r on the level";
	}
	// The level mesh itself reports no buffers. Its geometry is reached only through getMesh(n).
	EXPECT_EQ(0u, level->getMeshBufferCount());
	const core::aabbox3df& box = level->getBoundingBox();
	EXPECT_LT(box.MinEdge.X, box.MaxEdge.X);
}

TEST_F(RealLevel, PatchesMatchANumpyBezier)
{
	ASSERT_EQ(20u, oracle.patches.size());
	for (const Oracle::Patch& patch : oracle.patches)
	{
		// A fresh buffer per patch, filled by createCurvedSurface2 at level 8 and dropped at the
		// end of each iteration.
		scene::SMeshBufferLightMap* buffer = new scene::SMeshBufferLightMap();
		level->createCurvedSurface2(buffer, patch.face, 8, 0);
		ASSERT_EQ(patch.vertices.size(), buffer->Vertices.size()) << "face " << patch.face;
		u32 off = 0;
		for (u32 i = 0; i < buffer->Vertices.size(); ++i)
		{
			const video::S3DVertex2TCoords& v = buffer->Vertices[i];
			const std::vector<double>& e = patch.vertices[i];
			// Whole units after rounding; a value on a half may round either way in float.
			const bool near = std::fabs(v.Pos.X - e[0]) <= 1 && std::fabs(v.Pos.Y - e[1]) <= 1 &&
							  std::fabs(v.Pos.Z - e[2]) <= 1 && std::fabs(v.TCoords.X - e[3]) < 1e-4 &&
							  std::fabs(v.TCoords.Y - e[4]) < 1e-4;
			// Mismatches are counted rather than asserted per vertex, so a wrong patch gives one
			// failure naming its face instead of up to 81 per sub-patch.
			off += near ? 0 : 1;
		}
		EXPECT_EQ(0u, off) << "face " << patch.face;
		// A level-8 sub-patch is a 9 × 9 grid: 81 vertices and 8 × 8 quads of two triangles, 384
		// indices. Traced: 162 vertices gives 162 / 81 × 384 = 768 indices.
		EXPECT_EQ(buffer->Vertices.size() / 81 * 384, buffer->Indices.size());
		buffer->drop();
	}
}

// Every shaded buffer names its shader, and a shader node of each draws.
TEST_F(RealLevel, EveryShadedBufferMakesANodeThatDraws)
{
	// Mesh 1 holds the buffers that refer to a shader. MaterialTypeParam2 carries the value from
	// which getShader(u32) finds the shader.
	scene::IMesh* shaded = level->getMesh(1);
	ASSERT_NE(nullptr, shaded);
	ASSERT_GT(shaded->getMeshBufferCount(), 0u);
	const scene::CQ3LevelMesh& byIndex = *level;
	for (u32 i = 0; i < shaded->getMeshBufferCount(); ++i)
	{
		scene::IMeshBuffer* buffer = shaded->getMeshBuffer(i);
		// Param2 may carry flag bits above the low 16. MeshIndicesOutsideTheThreeAnswerNull shows
		// getShader(0x10000) returning the same shader as getShader(0), so those bits do not
		// change the lookup.
		const scene::quake3::SShader* shader = byIndex.getShader(static_cast<u32>(buffer->getMaterial().MaterialTypeParam2));
		ASSERT_NE(nullptr, shader) << i;
		scene::ISceneNode* node = dev.smgr()->addQuake3SceneNode(buffer, shader);
		ASSERT_NE(nullptr, node) << shader->Name.c_str();
		EXPECT_STREQ(shader->Name.c_str(), node->getName());
	}
	// Animates all added nodes at time 1500 and renders one frame. The test only requires that
	// this completes; no pixels are checked.
	dev.smgr()->getRootSceneNode()->OnAnimate(1500);
	dev.driver()->beginScene();
	dev.smgr()->drawAll();
	dev.driver()->endScene();
}

// The scripts of the archive give the same shaders, groups and lines with either line end.
TEST_F(RealLevel, ScriptsParseAlikeAsLfAndCrlf)
{
	// The oracle lists 21 script paths in the archive. A shorter list means the oracle and the
	// archive disagree.
	ASSERT_EQ(21u, oracle.scripts.size());
	u32 total = 0;
	for (const std::string& name : oracle.scripts)
	{
		io::IReadFile* file = dev.fs()->createAndOpenFile(name.c_str());
		ASSERT_NE(nullptr, file) << name;
		// The whole script is read into a string of the file's reported size.
		std::string text(static_cast<size_t>(file->getSize()), '\0');
		file->read(&text[0], static_cast<u32>(text.size()));
		file->drop();
		std::string lf, crlf;
		// The first pass drops every CR, and the second turns every LF into CR LF. Both variants
		// thus come from the same text, whatever line ends the archive used.
		for (char c : text)
			if (c != '\r')
				lf += c;
		for (char c : lf)
			crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);

		scene::CQ3LevelMesh* a = parseScript(lf);
		scene::CQ3LevelMesh* b = parseScript(crlf);
		ASSERT_EQ(a->getShaderList().size(), b->getShaderList().size()) << name;
		EXPECT_GT(a->getShaderList().size(), 1u) << name;
		for (u32 s = 0; s < a->getShaderList().size(); ++s)
		{
			const scene::quake3::SShader& x = a->getShaderList()[s];
			const scene::quake3::SShader& y = b->getShaderList()[s];
			EXPECT_STREQ(x.Name.c_str(), y.Name.c_str());
			ASSERT_EQ(x.GroupList->Groups.size(), y.GroupList->Groups.size()) << x.Name.c_str();
			for (u32 g = 0; g < x.GroupList->Groups.size(); ++g)
				EXPECT_EQ(groupLines(x.GroupList->Groups[g]), groupLines(y.GroupList->Groups[g]));
		}
		// Subtracts the "noshader" entry at index 0, so only shaders defined by the scripts are
		// counted.
		total += a->getShaderList().size() - 1;
		a->drop();
		b->drop();
	}
	EXPECT_GT(total, 100u);
}

// ---------------------------------------------------------------------------------------------
// Small levels from the writer

class SmallLevels : public testing::Test
{
protected:
	scene::CQ3LevelMesh* load(const char* name)
	{
		// The cast assumes a .bsp name yields the level mesh type or null. Tests assert non-null
		// before using the result.
		return static_cast<scene::CQ3LevelMesh*>(dev.smgr()->getMesh(name));
	}

	// Resolves fixture names such as small.bsp against the fixtures directory.
	AppFolder root{ZAD_Q3_FIXTURES};
	NullDevice dev;
	// After the device, which installs its own logger.
	zadtest::EngineLogCapture log;
};

TEST_F(SmallLevels, VerticesAreConvertedAndFacesIndexed)
{
	scene::CQ3LevelMesh* level = load("small.bsp");
	ASSERT_NE(nullptr, level);
	// small.bsp names four textures: two load and two are logged as missing.
	EXPECT_EQ(2u, log.count("Loaded texture"));
	EXPECT_EQ(2u, log.count("Q3: no texture for"));
	// Missing textures keep their faces, drawn untextured.
	scene::IMesh* mesh = level->getMesh(0);
	ASSERT_EQ(2u, mesh->getMeshBufferCount());
	const scene::SMeshBufferLightMap* first = static_cast<const scene::SMeshBufferLightMap*>(mesh->getMeshBuffer(0));
	ASSERT_EQ(4u, first->Vertices.size());
	// The four vertices of a quad are joined as the two triangles (0, 1, 2) and (0, 2, 3).
	const u16 expected[6] = {0, 1, 2, 0, 2, 3};
	ASSERT_EQ(6u, first->Indices.size());
	for (u32 i = 0; i < 6; ++i)
		EXPECT_EQ(expected[i], first->Indices[i]);
	// (1.5, 2.49, -0.5): x rounds up, y takes the file's z, z the file's y.
	EXPECT_EQ(core::vector3df(2, 0, 2), first->Vertices[0].Pos);
	const video::SColor c = first->Vertices[0].Color;
	EXPECT_EQ(40u, c.getRed());
	EXPECT_EQ(255u, c.getGreen());
	EXPECT_EQ(255u, c.getBlue());
	EXPECT_EQ(255u, c.getAlpha());
	// A lightmap index past the records is stored as none.
	EXPECT_EQ(-1, level->getFaces()[1].lightmapID);
	// With no face assigned, mesh 1 ends with no buffers and an all-zero bounding box rather than
	// an unset one.
	EXPECT_EQ(0u, level->getMesh(1)->getMeshBufferCount());
	EXPECT_EQ(core::aabbox3df(0, 0, 0, 0, 0, 0), level->getMesh(1)->getBoundingBox());
}

TEST_F(SmallLevels, EntitiesAreListedByClassName)
{
	scene::CQ3LevelMesh* level = load("small.bsp");
	ASSERT_NE(nullptr, level);
	core::array<scene::quake3::SShader>& entities = level->getEntityList();
	// Entities are listed in file order. Their groups hold key-value pairs, with the pairs in
	// group 1 as the origin lookup shows.
	ASSERT_EQ(2u, entities.size());
	EXPECT_STREQ("info_player_deathmatch", entities[0].Name.c_str());
	EXPECT_STREQ("worldspawn", entities[1].Name.c_str());
	EXPECT_STREQ("0 0 0", entities[0].GroupList->Groups[1].getContent("origin").c_str());
	// Checks that the worldspawn entity's ID equals the number of entries in the shader list.
	EXPECT_EQ(static_cast<s32>(level->getShaderList().size()), entities[1].ID);
}

TEST_F(SmallLevels, PatchesAreTesselatedAtLevelEight)
{
	scene::CQ3LevelMesh* level = load("patches.bsp");
	ASSERT_NE(nullptr, level);
	const MeshTotals m = totals(level->getMesh(0));
	// 3 x 3: one sub-patch; 5 x 3: two; 4 x 3: one (column 3 unused); 3 x 2: none.
	EXPECT_EQ(81u + 162u + 81u, m.vertices);
	EXPECT_EQ(384u + 768u + 384u, m.indices);
	EXPECT_TRUE(m.indicesInRange);
	const scene::SMeshBufferLightMap* buffer =
		static_cast<const scene::SMeshBufferLightMap*>(level->getMesh(0)->getMeshBuffer(0));
	// Rows hold 9 vertices, so the first quad is (0, 1, 9, 10), split as (0, 9, 10) and (0, 10,
	// 1).
	const u16 firstSix[6] = {0, 9, 10, 0, 10, 1};
	for (u32 i = 0; i < 6; ++i)
		EXPECT_EQ(firstSix[i], buffer->Indices[i]);
	// Corners keep the control points; colour bytes are taken times four (untextured face).
	EXPECT_EQ(core::vector3df(0, 0, 0), buffer->Vertices[0].Pos);
	// Vertex 80 is the last of the 9 × 9 grid, the corner opposite vertex 0.
	EXPECT_EQ(core::vector3df(64, 0, 64), buffer->Vertices[80].Pos);
	EXPECT_EQ(255u, buffer->Vertices[0].Color.getBlue());
	EXPECT_EQ(0u, buffer->Vertices[0].Color.getRed());
}

TEST_F(SmallLevels, LightmapsAreNamedAfterTheLevel)
{
	scene::CQ3LevelMesh* level = load("lightmaps.bsp");
	ASSERT_NE(nullptr, level);
	// Three lightmap records give four entries: the list carries one extra null entry past the
	// records.
	ASSERT_EQ(4u, level->getLightmaps().size());
	if (!dev.makesTextures())
		GTEST_SKIP() << "no GL ES context: the null driver makes no textures";
	for (u32 i = 0; i < 3; ++i)
	{
		ASSERT_NE(nullptr, level->getLightmaps()[i]);
		EXPECT_EQ("lightmaps.bsp.lightmap." + std::to_string(i), level->getLightmaps()[i]->getName().c_str());
	}
	EXPECT_EQ(nullptr, level->getLightmaps()[3]);
	// The first buffer's face uses lightmap 2. It is bound as texture layer 1 under the lightmap
	// material.
	const video::SMaterial& material = level->getMesh(0)->getMeshBuffer(0)->getMaterial();
	EXPECT_EQ(video::EMT_LIGHTMAP_M4, material.MaterialType);
	EXPECT_EQ(level->getLightmaps()[2], material.getTexture(1));
}

TEST_F(SmallLevels, LongLevelNamesAreCutBeforeTheLightmapNumber)
{
	std::vector<unsigned char> bytes;
	{
		std::ifstream in(fixture("lightmaps.bsp").c_str(), std::ios::binary);
		bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	}
	// A 404-character level name. Lightmap names built from it are capped at 255 characters while
	// keeping the ".lightmap.N" ending.
	const std::string longName = std::string(400, 'x') + ".bsp";
	io::IReadFile* file = dev.fs()->createMemoryReadFile(bytes.data(), static_cast<s32>(bytes.size()), longName.c_str(), false);
	scene::CQ3LevelMesh* level = new scene::CQ3LevelMesh(dev.fs(), dev.smgr());
	ASSERT_TRUE(level->loadFile(file));
	// The two loops have opposite conditions, so exactly one of them runs. Without textures every
	// lightmap stays null.
	for (u32 i = 0; i < 3 && !dev.makesTextures(); ++i)
		EXPECT_EQ(nullptr, level->getLightmaps()[i]);
	for (u32 i = 0; i < 3 && dev.makesTextures(); ++i)
	{
		if (!level->getLightmaps()[i])
		{
			ADD_FAILURE() << "lightmap " << i;
			// Stops at the first missing lightmap instead of failing on each later index.
			break;
		}
		const std::string name = level->getLightmaps()[i]->getName().c_str();
		EXPECT_EQ(255u, name.size());
		// ".lightmap.0" is 11 characters, so the last 11 characters of a one-digit name hold the
		// whole suffix.
		EXPECT_EQ(".lightmap." + std::to_string(i), name.substr(name.size() - 11));
	}
	level->drop();
	file->drop();
}

// 16-bit indices: a texture's faces go on in a further buffer once 65,536 vertices are reached.
TEST_F(SmallLevels, FullBuffersContinueInANewOne)
{
	// One texture's 90000 vertices end in two buffers, 60000 and 30000. The split falls between
	// faces, before the first buffer would pass the 16-bit range.
	scene::CQ3LevelMesh* level = load("big.bsp");
	ASSERT_NE(nullptr, level);
	scene::IMesh* mesh = level->getMesh(0);
	ASSERT_EQ(2u, mesh->getMeshBufferCount());
	EXPECT_EQ(60000u, mesh->getMeshBuffer(0)->getVertexCount());
	EXPECT_EQ(30000u, mesh->getMeshBuffer(1)->getVertexCount());
	EXPECT_TRUE(totals(mesh).indicesInRange);
	const u16* indices = static_cast<const u16*>(mesh->getMeshBuffer(0)->getIndices());
	// Indices are offset by the vertices already in the buffer: 30000 + 29999 = 59999, the highest
	// vertex the first buffer holds.
	EXPECT_EQ(30000 + 29999, indices[11]);
}

TEST_F(SmallLevels, PartialRecordsAreIgnoredAndBillboardsLeaveNoBuffer)
{
	scene::CQ3LevelMesh* level = load("lumps.bsp");
	ASSERT_NE(nullptr, level);
	// 100 bytes hold one whole texture record.
	EXPECT_EQ(1, level->getTextureCount());
	EXPECT_EQ(1u, log.count("Loaded texture"));
	// The billboard's buffer in mesh 1 stays empty and is removed.
	EXPECT_EQ(0u, level->getMesh(1)->getMeshBufferCount());
	// Only the polygon face contributes geometry: one quad of six indices.
	EXPECT_EQ(6u, totals(level->getMesh(0)).indices);
}

// A damaged fixture and the log text that loading it must print exactly once.
struct RefusedCase
{
	const char* file;
	const char* message;
};

// Reuses SmallLevels, so each case gets the same fixtures folder, device and log capture.
class RefusedLevels : public SmallLevels, public testing::WithParamInterface<RefusedCase>
{
};

TEST_P(RefusedLevels, AreRefusedWithALogLine)
{
	EXPECT_EQ(nullptr, load(GetParam().file));
	// Exactly one matching line, so a refused file must not repeat its message.
	EXPECT_EQ(1u, log.count(GetParam().message)) << GetParam().file;
}

INSTANTIATE_TEST_SUITE_P(
	Damaged, RefusedLevels,
	testing::Values(RefusedCase{"bad-version.bsp", "Could not load .bsp file, unknown header."},
					RefusedCase{"bad-magic.bsp", "Could not load .bsp file, unknown header."},
					RefusedCase{"bad-lump.bsp", "a lump lies past the end of the file"},
					RefusedCase{"bad-lump-offset.bsp", "a lump lies past the end of the file"},
					RefusedCase{"short-directory.bsp", "lump directory cut short"}));

TEST_F(SmallLevels, FacesWithRangesOutsideTheRecordsAreSkipped)
{
	scene::CQ3LevelMesh* level = load("bad-faces.bsp");
	ASSERT_NE(nullptr, level);
	// Ten faces with vertex or index ranges outside the records are each logged and left out. Only
	// one quad remains in mesh 0.
	EXPECT_EQ(10u, log.count("Q3: face skipped"));
	const MeshTotals m = totals(level->getMesh(0));
	EXPECT_EQ(4u, m.vertices);
	EXPECT_EQ(6u, m.indices);
}

// ---------------------------------------------------------------------------------------------
// The level mesh's simple operations

TEST_F(SmallLevels, MeshIndicesOutsideTheThreeAnswerNull)
{
	scene::CQ3LevelMesh* level = load("small.bsp");
	ASSERT_NE(nullptr, level);
	// A level reports a single frame. Valid mesh indices are 0 to 2, and anything else answers
	// null.
	EXPECT_EQ(1u, level->getFrameCount());
	EXPECT_EQ(nullptr, level->getMesh(3));
	EXPECT_EQ(nullptr, level->getMesh(-1));
	// Releasing an index outside the three is ignored. Releasing mesh 1 twice is harmless, and
	// afterwards mesh 1 answers null while mesh 0 stays.
	level->releaseMesh(7);
	level->releaseMesh(1);
	level->releaseMesh(1);
	EXPECT_EQ(nullptr, level->getMesh(1));
	EXPECT_NE(nullptr, level->getMesh(0));
	const scene::CQ3LevelMesh& byIndex = *level;
	// Only the low 16 bits of the index select a shader. 0xFFFF lies past the list and gives null.
	EXPECT_EQ(byIndex.getShader(0u), byIndex.getShader(0x10000u));
	EXPECT_EQ(nullptr, byIndex.getShader(0xFFFFu));
}

TEST_F(SmallLevels, ShaderScriptsLoadAsMeshesWithoutGeometry)
{
	// The script is asked for by a name that also holds ".bsp"; the level header fails first.
	const std::string script = "textures/x/one\r\n{\r\n\tsurfaceparm nolightmap\r\n}\r\n";
	{
		// Written into the fixtures folder before loading, because the scene manager resolves the
		// name there.
		std::ofstream out(fixture("scripts.bsp.shader").c_str(), std::ios::binary);
		out << script;
	}
	scene::IAnimatedMesh* mesh = dev.smgr()->getMesh("scripts.bsp.shader");
	ASSERT_NE(nullptr, mesh);
	EXPECT_EQ(1u, log.count("Could not load .bsp file, unknown header."));
	scene::CQ3LevelMesh* scripts = static_cast<scene::CQ3LevelMesh*>(mesh);
	// The list holds "noshader" plus the one script shader.
	ASSERT_EQ(2u, scripts->getShaderList().size());
	EXPECT_STREQ("textures/x/one", scripts->getShaderList()[1].Name.c_str());
	// A script loaded as a mesh has no geometry: mesh 0 is null and the box is all zero.
	EXPECT_EQ(nullptr, scripts->getMesh(0));
	EXPECT_EQ(core::aabbox3df(0, 0, 0, 0, 0, 0), scripts->getBoundingBox());
	scripts->setBoundingBox(core::aabbox3df(1, 1, 1, 2, 2, 2));
	EXPECT_EQ(scene::Q3_LEVEL_MESH_TYPE, scripts->getMeshType());
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Shader files found by name

class ShaderFiles : public testing::Test
{
protected:
	// Builds a scripts folder in a temporary directory. Names that end up matched by path are then
	// found there through the AppFolder root.
	void SetUp() override
	{
		const std::string scripts = dir.path() + "/scripts";
		ASSERT_EQ(0, zadtest::runCommand("mkdir -p " + scripts));
		// common, models and liquid are loaded ahead of the level's own scripts, as
		// TheListStartsWithTheCommonScriptsThenTheLevels checks by order.
		write("scripts/common.shader", "common/one\n{\n}\n");
		write("scripts/models.shader", "models/one\n{\n}\n");
		write("scripts/liquid.shader", "liquid/one\n{\n}\n");
		write("scripts/test.shader", "textures/test/a\n{\n{\nmap textures/test/a.tga\n}\n}\n"
									 "textures/test/lm\n{\n{\nmap $lightmap\n}\n{\nmap textures/test/b.png\n}\n}\n"
									 "textures/test/upper\n{\n{\nmap textures/test/upper.tga\n}\n}\n");
		// Lies outside the scripts folder: the script looked up for names with one slash or none.
		write("scripts.shader", "flat\n{\n}\n");
		// The script looked up for the four-part name "a/b/c/d".
		write("scripts/c.shader", "a/b/c/d\n{\n}\n");
	}
	void write(const std::string& name, const std::string& text)
	{
		std::ofstream out((dir.path() + "/" + name).c_str(), std::ios::binary);
		out << text;
	}
	void copyFixture(const std::string& name)
	{
		std::ifstream in(fixture(name).c_str(), std::ios::binary);
		write(name, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
	}
	std::vector<std::string> names(const scene::CQ3LevelMesh* mesh) const
	{
		// Names in list order, including "noshader" at index 0.
		std::vector<std::string> out;
		for (u32 i = 0; i < mesh->getShaderList().size(); ++i)
			out.push_back(mesh->getShaderList()[i].Name.c_str());
		return out;
	}

	zadtest::TempDir dir;
	AppFolder root{dir.path()};
	NullDevice dev;
	zadtest::EngineLogCapture log;
};

TEST_F(ShaderFiles, TheListStartsWithTheCommonScriptsThenTheLevels)
{
	std::vector<unsigned char> bytes;
	{
		std::ifstream in(fixture("small.bsp").c_str(), std::ios::binary);
		bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	}
	// The level is copied into the temporary directory so that the scripts written in SetUp are
	// the ones found.
	write("small.bsp", std::string(bytes.begin(), bytes.end()));
	scene::CQ3LevelMesh* level = static_cast<scene::CQ3LevelMesh*>(dev.smgr()->getMesh("small.bsp"));
	ASSERT_NE(nullptr, level);
	EXPECT_EQ(std::vector<std::string>({"noshader", "common/one", "models/one", "liquid/one", "textures/test/a",
										"textures/test/lm", "textures/test/upper"}),
			  names(level));
	// Texture record 0 resolves to shader 4, "textures/test/a" in the list above. Record 1 has no
	// matching shader and keeps -1.
	EXPECT_EQ(4, level->getTexShaders()[0].ShaderID);
	EXPECT_EQ(-1, level->getTexShaders()[1].ShaderID);
	// The face of the shader's texture goes to mesh 1 with the shader index in its material.
	ASSERT_EQ(1u, level->getMesh(1)->getMeshBufferCount());
	const f32 param2 = level->getMesh(1)->getMeshBuffer(0)->getMaterial().MaterialTypeParam2;
	const scene::CQ3LevelMesh& byIndex = *level;
	EXPECT_STREQ("textures/test/a", byIndex.getShader(static_cast<u32>(param2))->Name.c_str());
}

TEST_F(ShaderFiles, ScriptsAreDerivedFromShaderNamesAndTriedOnce)
{
	// A mesh with no level loaded. getShader by name still derives and reads scripts on demand.
	scene::CQ3LevelMesh* mesh = new scene::CQ3LevelMesh(dev.fs(), dev.smgr());
	EXPECT_EQ(&mesh->getShaderList()[0], mesh->getShader("noshader", false));
	// Backslashes are accepted: "textures\\test\\a" is found through scripts/test.shader.
	EXPECT_NE(nullptr, mesh->getShader("textures\\test\\a", false));
	EXPECT_EQ(1u, log.count("Loaded shader: scripts/test.shader for textures\\test\\a"));
	// Four parts: the script of the third.
	EXPECT_NE(nullptr, mesh->getShader("a/b/c/d", false));
	// One slash or none: "scripts.shader" with nothing between.
	EXPECT_NE(nullptr, mesh->getShader("flat", false));
	// A name the derived script does not define: read and logged once, then null at once.
	const size_t before = log.count("Loaded shader");
	// The second lookup of an undefined name neither reads nor logs again. A name whose derived
	// script does not exist logs nothing.
	EXPECT_EQ(nullptr, mesh->getShader("textures/test/missing", false));
	EXPECT_EQ(nullptr, mesh->getShader("textures/test/missing", false));
	EXPECT_EQ(before, log.count("Loaded shader"));
	EXPECT_EQ(nullptr, mesh->getShader("textures/none/x", false));
	EXPECT_EQ(before, log.count("Loaded shader"));
	// Upper case never matches the lower-cased names.
	EXPECT_EQ(nullptr, mesh->getShader("Textures/test/a", false));
	mesh->drop();
}

// ---------------------------------------------------------------------------------------------
// The older single-grid layout

TEST_F(SmallLevels, TheSingleGridBuilderGivesEveryTriangleItsOwnVertices)
{
	// constructMesh rebuilds the loaded level in the single-grid layout, replacing the buffers of
	// mesh 0.
	scene::CQ3LevelMesh* level = load("patches.bsp");
	ASSERT_NE(nullptr, level);
	level->constructMesh();
	scene::IMesh* mesh = level->getMesh(0);
	// One texture, no lightmap: slots (none, none) and (texture 0, none).
	ASSERT_EQ(2u, mesh->getMeshBufferCount());
	const MeshTotals m = totals(mesh);
	// 3 x 3: 1 sub-patch, 5 x 3: 2, 4 x 3: 1; nine cells of four vertices and six indices each.
	EXPECT_EQ(4u * 9u * 4u, m.vertices);
	EXPECT_EQ(4u * 9u * 6u, m.indices);
	EXPECT_EQ(video::EMT_LIGHTMAP_M4, mesh->getMeshBuffer(1)->getMaterial().MaterialType);
	const scene::SMeshBufferLightMap* b = static_cast<const scene::SMeshBufferLightMap*>(mesh->getMeshBuffer(1));
	EXPECT_EQ(core::vector3df(0, 0, 0), b->Vertices[0].Pos);
	EXPECT_EQ(video::SColor(255, 255, 255, 255), b->Vertices[0].Color);
	// Loading textures afterwards finds none and logs once. The textured slot's material then
	// falls back to solid.
	level->loadTextures();
	EXPECT_EQ(1u, log.count("Q3: no texmap for texturename "));
	// Without texture and lightmap every slot is solid.
	EXPECT_EQ(video::EMT_SOLID, mesh->getMeshBuffer(1)->getMaterial().MaterialType);

	scene::SMeshBufferLightMap* flat = new scene::SMeshBufferLightMap();
	level->createCurvedSurface3(flat, 1, 0, 1);
	// 15 vertices form rows of 5, as the first indices show. That gives 4 × 2 = 8 quads, and 8 × 6
	// = 48 indices.
	EXPECT_EQ(15u, flat->Vertices.size());
	EXPECT_EQ(4u * (6u * 3u - 6u), flat->Indices.size());
	const u16 first[6] = {0, 5, 6, 0, 6, 1};
	for (u32 i = 0; i < 6; ++i)
		EXPECT_EQ(first[i], flat->Indices[i]);
	flat->drop();
}

TEST_F(ShaderFiles, TexturesComeFromTheFirstStageTheSecondOrTheirOwnName)
{
	if (!dev.makesTextures())
		GTEST_SKIP() << "no GL ES context: the null driver makes no textures";
	const std::string folder = dir.path() + "/textures/test";
	// ImageMagick convert writes 2 × 2 images. "Upper.tga" keeps its upper-case U to test case
	// handling.
	ASSERT_EQ(0, zadtest::runCommand("mkdir -p " + folder + " && cd " + folder +
									 " && convert -size 2x2 xc:red a.tga && convert -size 2x2 xc:blue b.tga"
									 " && convert -size 2x2 xc:green Upper.tga"));
	copyFixture("textures.bsp");
	scene::CQ3LevelMesh* level = static_cast<scene::CQ3LevelMesh*>(dev.smgr()->getMesh("textures.bsp"));
	ASSERT_NE(nullptr, level);
	const core::array<scene::CQ3LevelMesh::STexShader>& tex = level->getTexShaders();
	// Four texture records plus the trailing empty entry.
	ASSERT_EQ(5u, tex.size());
	// The first stage maps the record's own name, with whatever extension: its ".tga" loads.
	ASSERT_NE(nullptr, tex[0].Texture);
	EXPECT_STREQ("textures/test/a.tga", tex[0].Texture->getName().c_str());
	// A first stage of "$lightmap" takes the second stage's map, cut before its extension.
	ASSERT_NE(nullptr, tex[1].Texture);
	EXPECT_STREQ("textures/test/b.tga", tex[1].Texture->getName().c_str());
	// Upper case finds no shader: the record's own name loads, without a shader id.
	ASSERT_NE(nullptr, tex[2].Texture);
	EXPECT_EQ(-1, tex[2].ShaderID);
	EXPECT_EQ(nullptr, tex[3].Texture);
	// The fourth record finds neither a shader nor a file. It stays null and is logged once by
	// name.
	EXPECT_EQ(1u, log.count("Q3: no texture for: textures/test/none"));
}

TEST_F(ShaderFiles, TextureListsTryJpgThenTgaPerName)
{
	if (!dev.makesTextures())
		GTEST_SKIP() << "no GL ES context: the null driver makes no textures";
	ASSERT_EQ(0, zadtest::runCommand("cd " + dir.path() + " && convert -size 2x2 xc:red one.tga"));
	core::array<video::ITexture*> textures;
	u32 pos = 0;
	// Names are separated by blanks. "one.png" is found as one.tga, and "two" matches nothing,
	// leaving a null entry.
	scene::quake3::getTextures(textures, "one.png two", pos, dev.fs(), dev.driver());
	ASSERT_EQ(2u, textures.size());
	ASSERT_NE(nullptr, textures[0]);
	EXPECT_STREQ("one.tga", textures[0]->getName().c_str());
	EXPECT_EQ(nullptr, textures[1]);
	// pos ends at 12, one past the 11 characters of "one.png two".
	EXPECT_EQ(12u, pos);
	pos = 0;
	scene::quake3::getTextures(textures, "", pos, dev.fs(), dev.driver());
	// The array is refilled on each call: an empty text leaves a single entry, not three.
	EXPECT_EQ(1u, textures.size());
}
