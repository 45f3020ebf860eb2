// The terrain node on the recording driver, loaded from height maps that ImageMagick and
// Python write: grid and patch sizes, heights against numpy, RAW files at every bit depth,
// smoothing and normals, height queries, distance thresholds and levels, crack-free borders,
// indices per patch, the triangle selector against the drawn buffer, and the full-detail
// buffer checked by admesh through the engine's STL writer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>

#include "CTerrainSceneNode.h"
#include "CTerrainTriangleSelector.h"
#include "EngineLogCapture.h"
#include "FormatStockKinds.h"
#include "IMeshWriter.h"
#include "IReadFile.h"
#include "IWriteFile.h"
#include "NodeTestSupport.h"
#include "TestFiles.h"

using namespace zad;
using namespace nodetest;

namespace
{
// Runs a shell command and returns everything it printed on standard output, read in 4096-byte
// chunks until end of stream; the exit status is not checked, so a failing command just gives
// short or empty text.
std::string commandOutput(const std::string& command)
{
	std::string out;
	FILE* pipe = popen(command.c_str(), "r");
	// If the pipe cannot be opened the result is the empty string, which the callers' parsing then
	// treats as no data.
	if (!pipe)
		return out;
	char buffer[4096];
	size_t n;
	while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
		out.append(buffer, n);
	pclose(pipe);
	return out;
}

class TerrainTest : public testing::Test
{
protected:
	void SetUp() override
	{
		// Every test here builds its height maps with ImageMagick's convert, so the whole fixture
		// is skipped when that program is absent.
		if (!zadtest::haveProgram("convert"))
			GTEST_SKIP() << "ImageMagick missing (tools/setup.sh --tests installs it)";
	}

	//! An image written by ImageMagick from the given arguments; the engine's name for it.
	std::string image(const std::string& name, const std::string& args)
	{
		// The file goes into the temporary directory, but the bare name is returned because the
		// app folder scope makes that directory the place the engine resolves names against.
		EXPECT_EQ(0, zadtest::runCommand("convert " + args + " -type TrueColor " + dir.file(name)));
		return name;
	}

	//! A RAW file written by Python: the expression gives a numpy array for the bytes.
	std::string raw(const std::string& name, const std::string& expression)
	{
		// The expression is pasted inside a Python double-quoted command, so it must avoid double
		// quotes; tobytes writes the array in its own dtype, which is how the tests pick 8, 16 or
		// 32 bit little-endian samples.
		EXPECT_EQ(0, zadtest::runCommand("/usr/bin/python3 -c \"import numpy as np; open('" + dir.file(name) +
										 "', 'wb').write((" + expression + ").tobytes())\""));
		return name;
	}

	// The helper takes position, scale, rotation, but addTerrainSceneNode receives them as
	// position, rotation, scale, so callers must pass the helper's order.
	scene::CTerrainSceneNode* terrain(const std::string& path, s32 maxLOD = 4, s32 patchSize = 17,
									  const core::vector3df& position = core::vector3df(0, 0, 0),
									  const core::vector3df& scale = core::vector3df(1, 1, 1),
									  const core::vector3df& rotation = core::vector3df(0, 0, 0))
	{
		return static_cast<scene::CTerrainSceneNode*>(s.smgr->addTerrainSceneNode(
			path.c_str(), nullptr, -1, position, rotation, scale, video::SColor(255, 255, 255, 255), maxLOD,
			patchSize, 0, false));
	}

	// Builds a node without a file and then loads the RAW data into it, keeping the load result in
	// ok so a test can check failures on a node that still exists.
	scene::CTerrainSceneNode* rawTerrain(const std::string& path, s32 bits, s32 smooth = 0, s32 patchSize = 17)
	{
		scene::CTerrainSceneNode* node = static_cast<scene::CTerrainSceneNode*>(s.smgr->addTerrainSceneNode(
			static_cast<io::IReadFile*>(nullptr), nullptr, -1, core::vector3df(0, 0, 0), core::vector3df(0, 0, 0),
			core::vector3df(1, 1, 1), video::SColor(255, 255, 255, 255), 4, patchSize, 0, true));
		io::IReadFile* file = s.fileSystem->createAndOpenFile(path.c_str());
		EXPECT_NE(nullptr, file);
		// The file may be null when opening failed; the expectation above records that, and the
		// drop below is guarded for the same reason.
		ok = node->loadHeightMapRAW(file, bits, video::SColor(255, 255, 255, 255), smooth);
		if (file)
			file->drop();
		return node;
	}

	static const video::S3DVertex2TCoords* fullVertices(scene::CTerrainSceneNode* node)
	{
		// Mesh buffer 0 holds the untransformed full-detail vertices, laid out with index row *
		// gridSize + column; the render buffer is used instead where world positions are needed.
		return static_cast<const video::S3DVertex2TCoords*>(node->getMesh()->getMeshBuffer(0)->getVertices());
	}

	void placeCamera(const core::vector3df& position, const core::vector3df& target)
	{
		s.camera->setPosition(position);
		s.camera->updateAbsolutePosition(false);
		// Only position and target are set; the absolute position is refreshed here so the next
		// registration pass sees the new camera place.
		s.camera->target = target;
	}

	zadtest::TempDir dir;
	scenetest::AppFolderScope app{dir.path()};
	NodeScene s;
	bool ok = false;
};

// ---------------------------------------------------------------------------------------------
// Loading

TEST_F(TerrainTest, GreyImageGivesFlatHeightsAndTheGrid)
{
	scene::CTerrainSceneNode* node = terrain(image("grey.tga", "-size 129x129 xc:'rgb(100,100,100)'"));
	ASSERT_NE(nullptr, node);
	EXPECT_EQ(129, node->getGridSize());
	// A 129-sample grid with 17-sample patches gives (129 - 1) / (17 - 1) = 8 patches per side, 64
	// in all.
	EXPECT_EQ(8, node->getPatchCount());
	EXPECT_EQ(video::EIT_16BIT, node->getRenderBuffer()->getIndexType());
	// 64 patches, each 16 x 16 quads of two triangles: 64 * 16 * 16 * 6 = 98304 indices reserved
	// in the render buffer.
	EXPECT_EQ(98304u, node->getRenderBuffer()->getIndexCount());
	EXPECT_EQ(1u, node->getMaterialCount());
	const video::S3DVertex2TCoords* v = fullVertices(node);
	// Every vertex of the full grid is checked, 129 * 129 of them.
	for (u32 i = 0; i < 129u * 129u; ++i)
	{
		ASSERT_EQ(100.0f, v[i].Pos.Y) << i;
		// Flat ground faces straight up everywhere, corners and rim included.
		ASSERT_EQ(core::vector3df(0, 1, 0), v[i].Normal) << i;
	}
	// Vertex r * 129 + c sits at X = r, Z = c, so index 128 * 129 + 5 is X 128, Z 5 at the image's
	// grey height 100.
	EXPECT_EQ(core::vector3df(128, 100, 5), v[128 * 129 + 5].Pos);
	EXPECT_EQ(core::vector2df(0.0f, 0.0f), v[128 * 129].TCoords);
	EXPECT_EQ(core::aabbox3df(0, 100, 0, 128, 100, 128), node->getBoundingBox());
	// The centre is the middle of the 0..128 box, at the flat height.
	EXPECT_EQ(core::vector3df(64, 100, 64), node->getTerrainCenter());
}

TEST_F(TerrainTest, IndexWidthFollowsTheGridSize)
{
	struct Case
	{
		s32 width;
		video::E_INDEX_TYPE type;
	};
	// 255 samples still fit 16-bit indices while 256 needs 32-bit; each image is only two rows
	// tall, so its width alone sets the grid size.
	for (const Case& c : {Case{255, video::EIT_16BIT}, Case{256, video::EIT_32BIT}})
	{
		scene::CTerrainSceneNode* node =
			terrain(image("w" + std::to_string(c.width) + ".tga", "-size " + std::to_string(c.width) + "x2 xc:gray"));
		ASSERT_NE(nullptr, node);
		EXPECT_EQ(c.width, node->getGridSize());
		// Both the render buffer and the full-detail buffer must switch index width together.
		EXPECT_EQ(c.type, node->getRenderBuffer()->getIndexType()) << c.width;
		EXPECT_EQ(c.type, node->getMesh()->getMeshBuffer(0)->getIndexType()) << c.width;
		// Pixels past the image's two rows read as height 0.
		EXPECT_EQ(0.0f, fullVertices(node)[5 * c.width + 7].Pos.Y);
	}
}

TEST_F(TerrainTest, GradientImageGivesTheRampNumpyComputes)
{
	// A three-colour gradient makes the grey weights matter: the numpy line below weights red,
	// green and blue by 0.3, 0.59 and 0.11.
	const std::string path = image("ramp.png", "-size 129x129 gradient:'rgb(250,40,10)'-'rgb(0,90,200)' -depth 8");
	// numpy reads ImageMagick's own decoding of the file: vertex (r, c) is pixel column
	// 128 - r of row c.
	const std::string heights = commandOutput(
		"convert " + dir.file(path) +
		" -depth 8 rgb:- | /usr/bin/python3 -c \"import sys, numpy as np; a = np.frombuffer(sys.stdin.buffer.read(), "
		"np.uint8).reshape(129, 129, 3).astype(np.float64); h = 0.3 * a[..., 0] + 0.59 * a[..., 1] + 0.11 * a[..., 2]; "
		"print(' '.join('%.4f' % h[c, 128 - r] for r in range(129) for c in range(129)))\"");
	// The expected heights arrive as one space-separated list in vertex order, r outer and c
	// inner, matching the vertex array.
	std::istringstream in(heights);
	scene::CTerrainSceneNode* node = terrain(path);
	ASSERT_NE(nullptr, node);
	const video::S3DVertex2TCoords* v = fullVertices(node);
	double expected;
	u32 i = 0;
	for (; in >> expected; ++i)
		ASSERT_NEAR(expected, v[i].Pos.Y, 1e-3) << "vertex " << i;
	// Exactly one expected value per vertex proves the Python side produced the whole grid and
	// nothing more.
	EXPECT_EQ(129u * 129u, i);
	// A ramp down the image's rows: heights change along the columns only.
	EXPECT_NE(v[0].Pos.Y, v[128].Pos.Y);
	EXPECT_EQ(v[3].Pos.Y, v[100 * 129 + 3].Pos.Y);
}

TEST_F(TerrainTest, RawFilesAtEveryBitDepth)
{
	struct Case
	{
		const char* name;
		const char* expression;
		s32 bits;
		s32 size;
		f32 height7;
	};
	// 16641 is 129 squared; 16700 bytes still give a 129 grid; the 32-bit case uses 1089 = 33
	// squared floats.
	const Case cases[] = {
		{"a8.raw", "(np.arange(16641) % 251).astype(np.uint8)", 8, 129, 7.0f},
		{"b8.raw", "(np.arange(16700) % 251).astype(np.uint8)", 8, 129, 7.0f},
		{"c16.raw", "(np.arange(16641) * 300).astype('<u2')", 16, 129, 2100.0f},
		{"d32.raw", "(np.arange(1089) * 0.5).astype('<f4')", 32, 33, 3.5f},
	};
	for (const Case& c : cases)
	{
		scene::CTerrainSceneNode* node = rawTerrain(raw(c.name, c.expression), c.bits);
		ASSERT_TRUE(ok) << c.name;
		EXPECT_EQ(c.size, node->getGridSize()) << c.name;
		// Vertex 7 holds sample 7 read at its depth: 7 as a byte, 7 * 300 = 2100 as 16 bits, 7 *
		// 0.5 = 3.5 as a float.
		EXPECT_EQ(c.height7, fullVertices(node)[7].Pos.Y) << c.name;
	}
	scenetest::LogCapture log;
	// Each unsupported depth must fail and log once, so five depths give five matching log lines.
	for (const s32 bits : {0, 4, 12, 24, 64})
	{
		rawTerrain(raw("e.raw", "np.zeros(100, np.uint8)"), bits);
		EXPECT_FALSE(ok) << bits;
	}
	EXPECT_EQ(5u, log.count("8, 16 or 32 bits"));
	// Fewer than four samples make no grid.
	rawTerrain(raw("f.raw", "np.zeros(3, np.uint8)"), 8);
	// Three bytes are below the four samples a 2 x 2 grid needs.
	EXPECT_FALSE(ok);
}

TEST_F(TerrainTest, SmoothingAveragesTheInnerVertices)
{
	// 3 x 3 samples: only the centre changes, to the mean of its four neighbours.
	scene::CTerrainSceneNode* node = rawTerrain(raw("s.raw", "np.array([1, 2, 3, 4, 50, 6, 7, 8, 9], np.uint8)"), 8, 1);
	ASSERT_TRUE(ok);
	const video::S3DVertex2TCoords* v = fullVertices(node);
	// The centre's neighbours 2, 4, 6 and 8 average to 20 / 4 = 5; the border samples keep their
	// values.
	EXPECT_EQ(5.0f, v[4].Pos.Y);
	EXPECT_EQ(1.0f, v[0].Pos.Y);
	EXPECT_EQ(9.0f, v[8].Pos.Y);
	node = rawTerrain(raw("s.raw", "np.array([1, 2, 3, 4, 50, 6, 7, 8, 9], np.uint8)"), 8, 0);
	// Without smoothing the same file keeps its raw centre sample of 50.
	EXPECT_EQ(50.0f, fullVertices(node)[4].Pos.Y);
}

TEST_F(TerrainTest, MaximumLevelIsClampedByThePatchSize)
{
	struct Case
	{
		s32 patchSize;
		s32 maxLOD;
		s32 clamped;
	};
	const std::string path = image("g.tga", "-size 65x65 xc:gray");
	// Cases pair patch size with the clamp: 9 allows 3, 17 allows 4, 33 allows 5, 65 allows 6,
	// since 8, 16, 32 and 64 halve that many times; a request below the limit, as 5 with 33,
	// stays.
	for (const Case& c : {Case{9, 5, 3}, Case{33, 5, 5}, Case{17, 7, 4}, Case{65, 9, 6}})
	{
		scene::CTerrainSceneNode* node = terrain(path, c.maxLOD, c.patchSize);
		ASSERT_NE(nullptr, node);
		EXPECT_EQ(c.clamped, node->getMaxLOD()) << c.patchSize;
	}
}

TEST_F(TerrainTest, MissingImageFailsAndEmptiesTheMesh)
{
	scenetest::LogCapture log;
	// A missing file gives no node at all, while a failed reload below leaves an existing node
	// behind.
	EXPECT_EQ(nullptr, terrain("none.tga"));
	scene::CTerrainSceneNode* node = terrain(image("g.tga", "-size 33x33 xc:gray"));
	ASSERT_NE(nullptr, node);
	zadtest::writeWholeFile(dir.file("junk.tga"), std::string("not an image at all"));
	io::IReadFile* file = s.fileSystem->createAndOpenFile("junk.tga");
	ASSERT_NE(nullptr, file);
	EXPECT_FALSE(node->loadHeightMap(file));
	file->drop();
	EXPECT_TRUE(log.contains("Unable to load heightmap."));
	// After the failed load the node has no mesh buffers, so no materials remain.
	EXPECT_EQ(0u, node->getMaterialCount());
	s.driver->clearNodeRecords();
	s.smgr->drawAll();
	// The emptied node must not reach the driver during a full scene draw.
	EXPECT_TRUE(s.driver->draws.empty());
}

// ---------------------------------------------------------------------------------------------
// Transformation and height queries

TEST_F(TerrainTest, HeightQueryInvertsPositionAndScale)
{
	// Position (10, 5, 10) and scale (2, 1, 2) put grid vertex (r, c) at world X = 10 + 2r, Z = 10
	// + 2c, with height raised by 5.
	scene::CTerrainSceneNode* node =
		terrain(image("ramp.tga", "-size 33x33 gradient:white-black"), 4, 17, core::vector3df(10, 5, 10),
				core::vector3df(2, 1, 2));
	ASSERT_NE(nullptr, node);
	const video::S3DVertex2TCoords* v = fullVertices(node);
	// Rows and columns stop before 32, the far rim, because a query exactly on the far edge is
	// answered as outside below.
	for (s32 r = 0; r < 32; r += 3)
		for (s32 c = 0; c < 32; c += 5)
			EXPECT_NEAR(5.0f + v[r * 33 + c].Pos.Y, node->getHeight(10.0f + 2 * r, 10.0f + 2 * c), 1e-3f) << r << "," << c;
	// Half way along a cell edge the height is the mean of its ends.
	EXPECT_NEAR(5.0f + (v[2 * 33 + 3].Pos.Y + v[2 * 33 + 4].Pos.Y) / 2, node->getHeight(14.0f, 17.0f), 1e-3f);
	// X = 10 + 64 is the far edge of the grid; 9.9 lies just before its near edge; NaN matches no
	// cell; each returns the -999999.9 marker.
	EXPECT_FLOAT_EQ(-999999.9f, node->getHeight(10.0f + 2 * 32, 20.0f));
	EXPECT_FLOAT_EQ(-999999.9f, node->getHeight(9.9f, 20.0f));
	EXPECT_FLOAT_EQ(-999999.9f, node->getHeight(NAN, 20.0f));
}

TEST_F(TerrainTest, HeightQueryIsTheExactInverseOfATurn)
{
	scene::CTerrainSceneNode* node =
		terrain(image("ramp.tga", "-size 33x33 gradient:white-black"), 4, 17, core::vector3df(-7, 3, 4),
				core::vector3df(1.5f, 0.5f, 1.5f), core::vector3df(0, 0.6f, 0));
	ASSERT_NE(nullptr, node);
	// Every drawn vertex lies on the surface the query describes, wherever the pivot is.
	node->setRotationPivot(core::vector3df(30, 0, -20));
	node->setRotation(core::quaternion(0.0f, 1.1f, 0.0f));
	const scene::IMeshBuffer* render = node->getRenderBuffer();
	const video::S3DVertex2TCoords* v = static_cast<const video::S3DVertex2TCoords*>(render->getVertices());
	// The loop steps 37 vertices at a time through rows 1 to 31 and skips the first and last
	// columns, so every sample is inside the grid.
	for (u32 i = 34; i < 33u * 32u; i += 37)
	{
		if (i % 33 == 0 || i % 33 == 32)
			continue;
		// Render buffer positions are in world space here, so each must satisfy the height query
		// at its own X and Z.
		EXPECT_NEAR(v[i].Pos.Y, node->getHeight(v[i].Pos.X, v[i].Pos.Z), 2e-3f) << i;
	}
	EXPECT_EQ(core::vector3df(30, 0, -20), node->getRotationPivot());
}

TEST_F(TerrainTest, TurningTurnsNormalsToo)
{
	scene::CTerrainSceneNode* node = terrain(image("g.tga", "-size 33x33 xc:gray"));
	ASSERT_NE(nullptr, node);
	// A quarter turn about Z tips the up normal (0, 1, 0) to (-1, 0, 0), which the render buffer's
	// normals must show.
	node->setRotation(core::quaternion(0.0f, 0.0f, core::PI / 2));
	const video::S3DVertex2TCoords* v =
		static_cast<const video::S3DVertex2TCoords*>(node->getRenderBuffer()->getVertices());
	for (u32 i = 0; i < 33u * 33u; i += 31)
	{
		EXPECT_NEAR(-1.0f, v[i].Normal.X, 1e-5f) << i;
		EXPECT_NEAR(0.0f, v[i].Normal.Y, 1e-5f) << i;
	}
}

// ---------------------------------------------------------------------------------------------
// Levels of detail

TEST_F(TerrainTest, DistanceThresholdsAndTheirOverride)
{
	scene::CTerrainSceneNode* node = terrain(image("g.tga", "-size 129x129 xc:gray"), 4, 17);
	ASSERT_NE(nullptr, node);
	// The defaults are squared distances: 17 squared is 289, 34 squared 1156, 68 squared 4624, and
	// 85 squared 7225.
	const f64 expected[4] = {289, 1156, 4624, 7225};
	ASSERT_EQ(4u, node->getLODDistanceThresholds().size());
	for (u32 i = 0; i < 4; ++i)
		EXPECT_EQ(expected[i], node->getLODDistanceThresholds()[i]);
	node->setScale(core::vector3df(2, 1, 3));
	// Scaling by 2 and 3 in X and Z multiplies the stored squared thresholds by 6: level 1 becomes
	// 1156 * 6 = 289 * 6 * 4.
	EXPECT_EQ(289.0 * 6 * 4, node->getLODDistanceThresholds()[1]);
	EXPECT_TRUE(node->overrideLODDistance(2, 100));
	// Overrides take a plain distance and store its square, 100 becoming 10000.
	EXPECT_EQ(10000.0, node->getLODDistanceThresholds()[2]);
	// Level 4 equals the level count, so the override is refused.
	EXPECT_FALSE(node->overrideLODDistance(4, 100));
	// The override sticks: a re-transformation keeps the thresholds.
	node->setScale(core::vector3df(1, 1, 1));
	// Going back to unit scale does not recompute the list once an override has been made.
	EXPECT_EQ(289.0 * 6 * 4, node->getLODDistanceThresholds()[1]);

	// Before any load the list gets its defaults first, then the override.
	scene::CTerrainSceneNode* fresh = rawTerrain(raw("z.raw", "np.zeros(4, np.uint8)"), 8);
	// Built directly, without any height map, so its threshold list starts empty.
	scene::CTerrainSceneNode blank(s.fileSystem, -1, 4, scene::ETPS_17, core::vector3df(0, 0, 0),
								   core::quaternion(0, 0, 0, 1), core::vector3df(1, 1, 1));
	EXPECT_TRUE(blank.overrideLODDistance(3, 10));
	ASSERT_EQ(4u, blank.getLODDistanceThresholds().size());
	EXPECT_EQ(100.0, blank.getLODDistanceThresholds()[3]);
	// The untouched level 1 keeps its default of 1156, proving the defaults were filled before the
	// override.
	EXPECT_EQ(1156.0, blank.getLODDistanceThresholds()[1]);
	(void)fresh;
}

TEST_F(TerrainTest, LevelsFollowTheCameraDistance)
{
	scene::CTerrainSceneNode* node = terrain(image("g.tga", "-size 129x129 xc:'rgb(100,100,100)'"), 4, 17);
	ASSERT_NE(nullptr, node);
	struct Case
	{
		f32 height;
		s32 level;
	};
	// Patch (0, 0) has its centre at (8, 100, 8); the camera looks straight down on it.
	for (const Case& c : {Case{110, 0}, Case{150, 1}, Case{300, 3}})
	{
		// The node position is reset before every registration in this loop.
		node->setPosition(core::vector3df(0, 0, 0));
		placeCamera(core::vector3df(8, c.height, 8), core::vector3df(8, 0, 8));
		node->OnRegisterSceneNode();
		core::array<s32> levels;
		// The return value is the number of patches written into the array, here 64.
		ASSERT_EQ(64, node->getCurrentLODOfPatches(levels));
		EXPECT_EQ(c.level, levels[0]) << c.height;
	}

	// Within the movement delta nothing is recomputed; at the delta everything is.
	node->setPosition(core::vector3df(0, 0, 0));
	placeCamera(core::vector3df(8, 135, 8), core::vector3df(8, 0, 8));
	node->OnRegisterSceneNode();
	core::array<s32> levels;
	node->getCurrentLODOfPatches(levels);
	EXPECT_EQ(1, levels[0]);
	// 135 to 125.1 is a move of 9.9, too small to trigger a recompute, so the level stays 1 even
	// though the camera is nearer.
	placeCamera(core::vector3df(8, 125.1f, 8), core::vector3df(8, 0, 8));
	node->OnRegisterSceneNode();
	node->getCurrentLODOfPatches(levels);
	EXPECT_EQ(1, levels[0]);
	// 135 to 125 is exactly 10, which recomputes every patch and drops this one to level 0.
	placeCamera(core::vector3df(8, 125, 8), core::vector3df(8, 0, 8));
	node->OnRegisterSceneNode();
	node->getCurrentLODOfPatches(levels);
	EXPECT_EQ(0, levels[0]);

	// Patches outside the view's box are not drawn and write no indices.
	s.camera->volume.boundingBox = core::aabbox3df(-1, -1000, -1, 10, 1000, 10);
	node->setPosition(core::vector3df(0, 0, 0));
	node->OnRegisterSceneNode();
	node->getCurrentLODOfPatches(levels);
	EXPECT_EQ(0, levels[0]);
	EXPECT_EQ(-1, levels[1]);
	EXPECT_EQ(-1, levels[8]);
	// Only patch 0 writes indices, at level 0: 16 * 16 * 6 = 1536.
	EXPECT_EQ(16u * 16u * 6u, node->getIndexCount());
}

TEST_F(TerrainTest, BordersBetweenLevelsShareTheirVertices)
{
	scene::CTerrainSceneNode* node = terrain(image("g.tga", "-seed 3 -size 129x129 plasma:fractal"), 4, 17);
	ASSERT_NE(nullptr, node);
	struct Case
	{
		s32 fineRow, fineColumn, coarseRow, coarseColumn;
	};
	// Neighbours across a column border and across a row border.
	for (const Case& c : {Case{2, 2, 2, 3}, Case{2, 2, 3, 2}, Case{4, 5, 3, 5}, Case{4, 5, 4, 4}})
	{
		// All 64 patches start at level 1, then one fine and one coarse patch are set beside each
		// other.
		node->setCurrentLODOfPatches(1);
		node->setLODOfPatch(c.fineRow, c.fineColumn, 0);
		node->setLODOfPatch(c.coarseRow, c.coarseColumn, 2);
		core::array<s32> levels;
		node->getCurrentLODOfPatches(levels);
		core::array<u32> fine, coarse;
		// The index pass's own quads: level -1 keeps the mixed levels.
		const s32 nf = node->getIndicesForPatch(fine, c.fineRow, c.fineColumn, -1);
		const s32 nc = node->getIndicesForPatch(coarse, c.coarseRow, c.coarseColumn, -1);
		// The fine patch keeps its full 16 * 16 quad count; only its border triangles change to
		// meet the coarse side.
		ASSERT_EQ(16 * 16 * 6, nf);
		// Level 2 steps four samples at a time: 4 * 4 quads * 6 indices = 96.
		ASSERT_EQ(4 * 4 * 6, nc);
		// The shared border: one grid line, in rows (r) or columns (c).
		const bool rowBorder = c.fineColumn == c.coarseColumn;
		// The shared grid line lies at 16 times the larger patch row or column, since the second
		// patch starts there.
		const s32 line = rowBorder ? 16 * core::max_(c.fineRow, c.coarseRow) : 16 * core::max_(c.fineColumn, c.coarseColumn);
		// Indices are row * 129 + column, so a row border is tested by the quotient and a column
		// border by the remainder.
		auto onBorder = [&](u32 index) { return rowBorder ? s32(index / 129) == line : s32(index % 129) == line; };
		std::set<u32> fineBorder, coarseBorder;
		for (s32 i = 0; i < nf; ++i)
			if (onBorder(fine[u32(i)]))
				fineBorder.insert(fine[u32(i)]);
		for (s32 i = 0; i < nc; ++i)
			if (onBorder(coarse[u32(i)]))
				coarseBorder.insert(coarse[u32(i)]);
		// At level 2 a 16-cell edge has 16 / 4 + 1 = 5 vertices, and the fine side must use
		// exactly those to leave no cracks.
		EXPECT_EQ(5u, coarseBorder.size());
		EXPECT_EQ(coarseBorder, fineBorder);
		// Asking for one patch at a given level leaves the mixed levels as they were.
		core::array<u32> uniform;
		// Level 1 gives 8 * 8 quads, 384 indices, without changing the stored per-patch levels
		// checked next.
		EXPECT_EQ(8 * 8 * 6, node->getIndicesForPatch(uniform, c.fineRow, c.fineColumn, 1));
		core::array<s32> after;
		node->getCurrentLODOfPatches(after);
		for (u32 i = 0; i < 64; ++i)
			ASSERT_EQ(levels[i], after[i]);
	}
}

TEST_F(TerrainTest, PatchArgumentsAreChecked)
{
	scene::CTerrainSceneNode* node = terrain(image("g.tga", "-size 129x129 xc:gray"), 4, 17);
	ASSERT_NE(nullptr, node);
	core::array<u32> indices;
	// Row 8 equals the patch count of 8, so it is out of range; the following lines try a negative
	// column, level 4 at the level count, and level -2.
	EXPECT_EQ(-1, node->getIndicesForPatch(indices, 8, 0, 0));
	EXPECT_EQ(-1, node->getIndicesForPatch(indices, 0, -1, 0));
	EXPECT_EQ(-1, node->getIndicesForPatch(indices, 0, 0, 4));
	EXPECT_EQ(-1, node->getIndicesForPatch(indices, 0, 0, -2));
	node->setLODOfPatch(0, 0, -1);
	// Level -1 asks for the patch's current level, and a hidden patch answers -2 instead of
	// indices.
	EXPECT_EQ(-2, node->getIndicesForPatch(indices, 0, 0, -1));
	EXPECT_EQ(16 * 16 * 6, node->getIndicesForPatch(indices, 0, 0, 0));
	// Out-of-range patches and levels are ignored, out-of-range boxes are the default box.
	node->setLODOfPatch(0, 0, 9);
	node->setLODOfPatch(64, 0, 1);
	node->setLODOfPatch(-1, 3, 1);
	core::array<s32> levels;
	node->getCurrentLODOfPatches(levels);
	EXPECT_EQ(-1, levels[0]);
	// Patch (8, 8) lies outside the 8 x 8 patches, so the default unit box comes back.
	EXPECT_EQ(core::aabbox3df(-1, -1, -1, 1, 1, 1), node->getBoundingBox(8, 8));
	const f32 h = fullVertices(node)[0].Pos.Y;
	// Patch (0, 1) spans X 0..16 and Z 16..32, so the first index runs along X and the second
	// along Z.
	EXPECT_EQ(core::aabbox3df(0, h, 16, 16, h, 32), node->getBoundingBox(0, 1));
	// An empty level array cannot match the 64 patches and is refused.
	EXPECT_FALSE(node->setCurrentLODOfPatches(core::array<s32>()));
	EXPECT_EQ(1u, node->getMaterialCount());
	// Past the mesh buffers the base node's material answers, not memory past the list.
	EXPECT_NE(&node->getMaterial(0), &node->getMaterial(5));
}

TEST_F(TerrainTest, RenderDrawsTheCurrentIndicesOnly)
{
	scene::CTerrainSceneNode* node = terrain(image("g.tga", "-size 129x129 xc:gray"), 4, 17);
	ASSERT_NE(nullptr, node);
	// A camera high above the terrain pushes the near patches to coarser levels.
	placeCamera(core::vector3df(8, 200, 8), core::vector3df(8, 0, 8));
	s.driver->clearNodeRecords();
	s.smgr->drawAll();
	ASSERT_EQ(1u, s.driver->draws.size());
	EXPECT_EQ(node->getRenderBuffer(), s.driver->draws[0].buffer);
	// The drawn count is the current indices, below the 98304 the render buffer reports as its
	// full count.
	EXPECT_LT(node->getIndexCount(), 98304u);
	EXPECT_EQ(98304u, node->getRenderBuffer()->getIndexCount());
	// The render buffer is already in world space, so the node draws with an identity world
	// matrix.
	EXPECT_EQ(core::matrix4(), s.driver->world);
	s.driver->clearNodeRecords();
	// Calling render outside the scene manager's draw pass gives no draw.
	node->render(nullptr);
	EXPECT_TRUE(s.driver->draws.empty());

	// Without a height map the node neither registers nor draws.
	scene::ISceneNode* empty = s.smgr->addSceneNode("terrain");
	ASSERT_NE(nullptr, empty);
	node->remove();
	s.driver->clearNodeRecords();
	// With the terrain removed, only the node made without a height map is left, and it
	// contributes no draws.
	s.smgr->drawAll();
	EXPECT_TRUE(s.driver->draws.empty());
}

// ---------------------------------------------------------------------------------------------
// Triangle selector

TEST_F(TerrainTest, SelectorRecordsPerPatch)
{
	scene::CTerrainSceneNode* node = terrain(image("g.tga", "-size 129x129 xc:'rgb(100,100,100)'"), 4, 17);
	ASSERT_NE(nullptr, node);
	struct Case
	{
		s32 level;
		s32 perPatch;
	};
	for (const Case& c : {Case{0, 512}, Case{2, 32}})
	{
		// Level 0 gives 16 * 16 * 2 = 512 triangles per patch, level 2 gives 4 * 4 * 2 = 32.
		scene::ITriangleSelector* selector = s.smgr->createTerrainTriangleSelector(node, c.level);
		ASSERT_NE(nullptr, selector);
		const scene::CTerrainTriangleSelector::SGeoMipMapTrianglePatches& patches =
			static_cast<scene::CTerrainTriangleSelector*>(selector)->getPatches();
		// One record per patch, 64 in all.
		ASSERT_EQ(64u, patches.TrianglePatchArray.size());
		for (u32 i = 0; i < 64; ++i)
			ASSERT_EQ(c.perPatch, patches.TrianglePatchArray[i].NumTriangles);
		// The total is the sum of the records, 64 times the per-patch count.
		EXPECT_EQ(64 * c.perPatch, selector->getTriangleCount());
		// Taking the data again replaces it rather than adding to it.
		static_cast<scene::CTerrainTriangleSelector*>(selector)->setTriangleData(node, c.level);
		EXPECT_EQ(64 * c.perPatch, selector->getTriangleCount());
		EXPECT_EQ(64u, patches.TrianglePatchArray.size());
		// Whole records only: one and a half records' room receives exactly the first.
		std::vector<core::triangle3df> out(static_cast<size_t>(c.perPatch * 3 / 2));
		s32 count = -1;
		// Room for one triangle less than a record takes no record at all.
		selector->getTriangles(out.data(), c.perPatch - 1, count);
		EXPECT_EQ(0, count);
		selector->getTriangles(out.data(), static_cast<s32>(out.size()), count);
		// The buffer holds one and a half records, so exactly one whole record, perPatch
		// triangles, is copied.
		EXPECT_EQ(c.perPatch, count);
		// One winding: flat ground faces up.
		for (s32 i = 0; i < count; ++i)
		{
			core::vector3df n = out[size_t(i)].getNormal();
			// An upward normal with zero X on flat ground shows each triangle uses the same
			// winding.
			ASSERT_GT(n.Y, 0.0f);
			ASSERT_EQ(0.0f, n.X);
		}
		selector->drop();
	}
	// A node that is not a terrain yields no selector.
	EXPECT_EQ(nullptr, s.smgr->createTerrainTriangleSelector(s.camera, 0));
}

TEST_F(TerrainTest, SelectorQueriesByBoxAndSegment)
{
	scene::CTerrainSceneNode* node = terrain(image("g.tga", "-size 129x129 xc:'rgb(100,100,100)'"), 4, 17);
	ASSERT_NE(nullptr, node);
	scene::ITriangleSelector* selector = s.smgr->createTerrainTriangleSelector(node, 0);
	// 32768 is 64 patches of 512 triangles, room for the whole level-0 terrain.
	std::vector<core::triangle3df> out(32768);
	s32 count = 0;
	// Touching patch (0, 0)'s box on its max-x face only.
	selector->getTriangles(out.data(), 32768, count, core::aabbox3df(16, 0, 1, 16, 200, 2));
	// X = 16 is shared by patch (0, 0)'s box and its neighbour's, and Z 1..2 stays in the first
	// patch column, so two records of 512 are returned.
	EXPECT_EQ(2 * 512, count);
	// This box lies beyond the terrain's 0..128 extent, so no record matches.
	selector->getTriangles(out.data(), 32768, count, core::aabbox3df(200, 0, 200, 300, 10, 300));
	EXPECT_EQ(0, count);
	// A vertical segment down through patch (3, 5).
	selector->getTriangles(out.data(), 32768, count, core::line3df(core::vector3df(56, 300, 88), core::vector3df(56, -10, 88)));
	// X 56 lies in 48..64 and Z 88 in 80..96, so only one patch, 512 triangles, meets the segment.
	EXPECT_EQ(512, count);
	for (s32 i = 0; i < count; ++i)
	{
		ASSERT_GE(out[size_t(i)].pointA.X, 48.0f);
		ASSERT_LE(out[size_t(i)].pointA.X, 64.0f);
	}
	// A transformation carries every corner.
	core::matrix4 shift;
	// Raising every corner by 1000 turns the flat height 100 into 1100.
	shift.setTranslation(core::vector3df(0, 1000, 0));
	selector->getTriangles(out.data(), 32768, count, &shift);
	// Without a box or segment all 32768 triangles come back.
	EXPECT_EQ(32768, count);
	EXPECT_EQ(1100.0f, out[77].pointB.Y);
	selector->drop();
}

TEST_F(TerrainTest, SelectorAtCurrentLevelsMatchesTheDrawnBuffer)
{
	scene::CTerrainSceneNode* node = terrain(image("p.tga", "-seed 5 -size 129x129 plasma:fractal"), 4, 17);
	ASSERT_NE(nullptr, node);
	placeCamera(core::vector3df(10, 180, 10), core::vector3df(60, 0, 60));
	// The view box covers only part of the terrain, so some patches are hidden and the rest mix
	// levels.
	s.camera->volume.boundingBox = core::aabbox3df(-1, -1000, -1, 90, 1000, 90);
	// Level -1 makes the selector follow the patches' current levels; dynamic update refreshes it
	// during drawing.
	scene::ITriangleSelector* selector = s.smgr->createTerrainTriangleSelector(node, -1);
	node->setTriangleSelector(selector);
	node->setDynamicSelectorUpdate(true);
	s.smgr->drawAll();
	core::array<s32> levels;
	node->getCurrentLODOfPatches(levels);
	std::set<s32> distinct(levels.pointer(), levels.pointer() + levels.size());
	EXPECT_GE(distinct.size(), 3u) << "the view should mix levels and hidden patches";

	// The drawn buffer's triangles, as sets of corner positions, equal the selector's.
	const scene::IMeshBuffer* render = node->getRenderBuffer();
	const video::S3DVertex2TCoords* v = static_cast<const video::S3DVertex2TCoords*>(render->getVertices());
	// The grid is 129 wide, so the render buffer uses 16-bit indices and is read as u16.
	const u16* indices = static_cast<const u16*>(render->getIndices());
	typedef std::vector<f32> Key;
	std::multiset<Key> drawn, selected;
	// Only the current index count is walked, not the buffer's full reserved count.
	for (u32 i = 0; i + 2 < node->getIndexCount(); i += 3)
	{
		Key k;
		for (u32 j = 0; j < 3; ++j)
			for (f32 f : {v[indices[i + j]].Pos.X, v[indices[i + j]].Pos.Y, v[indices[i + j]].Pos.Z})
				k.push_back(f);
		drawn.insert(k);
	}
	// The output array is sized from the selector's own count, so every triangle it holds fits.
	std::vector<core::triangle3df> out(static_cast<size_t>(selector->getTriangleCount()));
	s32 count = 0;
	selector->getTriangles(out.data(), static_cast<s32>(out.size()), count);
	for (s32 i = 0; i < count; ++i)
	{
		const core::triangle3df& t = out[size_t(i)];
		selected.insert({t.pointA.X, t.pointA.Y, t.pointA.Z, t.pointB.X, t.pointB.Y, t.pointB.Z, t.pointC.X,
						 t.pointC.Y, t.pointC.Z});
	}
	EXPECT_EQ(node->getIndexCount() / 3, static_cast<u32>(count));
	// Multisets of exact corner coordinates compare the triangles regardless of order, and also
	// catch duplicates.
	EXPECT_TRUE(drawn == selected);
	selector->drop();
}

// ---------------------------------------------------------------------------------------------
// Whole terrain at one level, copies and attributes

TEST_F(TerrainTest, FullDetailBufferIsOneOpenSheetForAdmesh)
{
	// The STL check needs admesh in addition to ImageMagick.
	if (!zadtest::haveProgram("admesh"))
		GTEST_SKIP() << "admesh missing (tools/setup.sh --tests installs it)";
	scene::CTerrainSceneNode* node = terrain(image("p.tga", "-seed 9 -size 129x129 plasma:fractal"), 4, 17);
	ASSERT_NE(nullptr, node);
	scene::CDynamicMeshBuffer* buffer = new scene::CDynamicMeshBuffer(video::EVT_2TCOORDS, video::EIT_16BIT);
	// Level 0 fills the buffer with every vertex and two triangles per grid cell.
	node->getMeshBufferForLOD(*buffer, 0);
	EXPECT_EQ(129u * 129u, buffer->getVertexCount());
	// 128 * 128 cells, two triangles each, three indices per triangle.
	ASSERT_EQ(2u * 128u * 128u * 3u, buffer->getIndexCount());
	buffer->recalculateBoundingBox();
	scene::SMesh* mesh = new scene::SMesh();
	mesh->addMeshBuffer(buffer);
	buffer->drop();
	// The mesh box is taken from the buffer after its box was recalculated above.
	mesh->BoundingBox = buffer->getBoundingBox();

	scene::registerFormatStockKinds();
	scene::IMeshWriter* writer = s.smgr->createMeshWriter(scene::EMWT_STL);
	ASSERT_NE(nullptr, writer);
	const std::string path = dir.file("terrain.stl");
	io::IWriteFile* file = s.fileSystem->createAndWriteFile("terrain.stl");
	ASSERT_NE(nullptr, file);
	ASSERT_TRUE(writer->writeMesh(file, mesh, 2));
	file->drop();
	writer->drop();
	mesh->drop();

	// admesh writes its statistics to the streams merged here, as "key : value" lines.
	const std::string stats = commandOutput("admesh '" + path + "' 2>&1");
	auto number = [&](const std::string& key) {
		const size_t at = stats.find(key);
		if (at == std::string::npos)
			return -1L;
		// The number is read after the first colon that follows the key; a missing key gives -1,
		// which fails the comparison and prints the stats.
		return std::strtol(stats.c_str() + stats.find(':', at) + 1, nullptr, 10);
	};
	// Each of the 2 * 128 * 128 triangles becomes one STL facet.
	EXPECT_EQ(2L * 128 * 128, number("Number of facets")) << stats;
	// The 4 x 128 rim edges are the only open ones: two corner cells have two rim edges each.
	EXPECT_EQ(508L, number("Facets with 1 disconnected edge")) << stats;
	EXPECT_EQ(2L, number("Facets with 2 disconnected edges")) << stats;
	EXPECT_EQ(0L, number("Facets with 3 disconnected edges")) << stats;
	// One connected part shows the sheet has no gaps between cells.
	EXPECT_EQ(1L, number("Number of parts")) << stats;
}

TEST_F(TerrainTest, CloneKeepsPatchSizeAndLevels)
{
	const std::string path = image("g.tga", "-size 65x65 xc:gray");
	// Patch size 9 on a 65 grid gives 64 / 8 = 8 patches per side, and level 3 is that size's
	// limit.
	scene::CTerrainSceneNode* node = terrain(path, 3, 9, core::vector3df(1, 2, 3));
	ASSERT_NE(nullptr, node);
	// Texture scaling and a material change are made first so the copy must carry both.
	node->scaleTexture(4.0f, 2.0f);
	node->getMaterial(0).MaterialType = video::EMT_TRANSPARENT_ADD_COLOR;
	scene::CTerrainSceneNode* copy = static_cast<scene::CTerrainSceneNode*>(node->clone());
	ASSERT_NE(nullptr, copy);
	EXPECT_EQ(9, copy->getPatchSize());
	EXPECT_EQ(3, copy->getMaxLOD());
	EXPECT_EQ(65, copy->getGridSize());
	EXPECT_EQ(8, copy->getPatchCount());
	EXPECT_EQ(core::vector3df(1, 2, 3), copy->getPosition());
	EXPECT_EQ(video::EMT_TRANSPARENT_ADD_COLOR, copy->getMaterial(0).MaterialType);
	const video::S3DVertex2TCoords* a = static_cast<const video::S3DVertex2TCoords*>(node->getRenderBuffer()->getVertices());
	const video::S3DVertex2TCoords* b = static_cast<const video::S3DVertex2TCoords*>(copy->getRenderBuffer()->getVertices());
	// Vertex 70 lies inside the grid, so matching coordinates show the copy kept the scaled
	// texture layout.
	EXPECT_EQ(a[70].TCoords, b[70].TCoords);
	EXPECT_EQ(a[70].TCoords2, b[70].TCoords2);
	EXPECT_EQ(a[70].Pos, b[70].Pos);
	copy->drop();
}

TEST_F(TerrainTest, TextureScaleAttributes)
{
	scene::CTerrainSceneNode* node = terrain(image("g.tga", "-size 33x33 xc:gray"));
	ASSERT_NE(nullptr, node);
	io::IAttributes* attributes = s.fileSystem->createEmptyAttributes(nullptr);
	node->serializeAttributes(attributes);
	// A fresh node reports a first texture scale of 1 and its height map's file name.
	EXPECT_EQ(1.0f, attributes->getAttributeAsFloat("TextureScale1"));
	EXPECT_NE(std::string::npos, std::string(attributes->getAttributeAsString("Heightmap").c_str()).find("g.tga"));
	// Zero scales are written to test whether deserializing recomputes texture coordinates.
	attributes->setAttribute("TextureScale1", 0.0f);
	attributes->setAttribute("TextureScale2", 0.0f);
	// A mark in the texture coordinates shows whether they were recomputed.
	video::S3DVertex2TCoords* v = static_cast<video::S3DVertex2TCoords*>(node->getRenderBuffer()->getVertices());
	// Vertex 32 is the last column of row 0; the marked value reveals whether the coordinates get
	// rewritten.
	v[32].TCoords.Y = 42.0f;
	node->deserializeAttributes(attributes);
	// With both scales 0 the marked coordinate survives, so nothing was recomputed.
	EXPECT_EQ(42.0f, v[32].TCoords.Y);
	attributes->setAttribute("TextureScale1", 8.0f);
	node->deserializeAttributes(attributes);
	// With a first scale of 8 the coordinates are rebuilt and the last column reaches 8.
	EXPECT_FLOAT_EQ(8.0f, v[32].TCoords.Y);
	// The second coordinate set keeps 1 at that vertex.
	EXPECT_FLOAT_EQ(1.0f, v[32].TCoords2.Y);
	attributes->drop();
}
} // namespace
