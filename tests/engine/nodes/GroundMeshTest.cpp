// The hill plane and the block terrain of the geometry creator: vertices, indices, upward
// normals, guards against bad sizes, block textures against ImageMagick's crops of the same
// colour image, and the meshes written through the engine's STL writer and read by admesh.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "CGeometryCreator.h"
#include "IAnimatedMesh.h"
#include "CImage.h"
#include "CMeshBuffer.h"
#include "CSkyDomeSceneNode.h"
#include "FormatStockKinds.h"
#include "IMeshWriter.h"
#include "IWriteFile.h"
#include "ShapeTestSupport.h"
#include "TestFiles.h"

using namespace zad;
using namespace nodetest;

namespace
{
// Like the holder above, but it tolerates null and cannot be copied, so each mesh is dropped
// exactly once.
struct MeshHolder
{
	explicit MeshHolder(scene::IMesh* m) : mesh(m) {}
	~MeshHolder()
	{
		if (mesh)
			mesh->drop();
	}
	MeshHolder(const MeshHolder&) = delete;
	MeshHolder& operator=(const MeshHolder&) = delete;
	scene::SMeshBuffer* buffer(u32 i) const { return static_cast<scene::SMeshBuffer*>(mesh->getMeshBuffer(i)); }
	scene::IMesh* mesh;
};

void expectVec(const core::vector3df& expected, const core::vector3df& actual, f32 tolerance = 1e-4f)
{
	EXPECT_NEAR(expected.X, actual.X, tolerance);
	EXPECT_NEAR(expected.Y, actual.Y, tolerance);
	EXPECT_NEAR(expected.Z, actual.Z, tolerance);
}

std::vector<u16> indicesOf(const scene::SMeshBuffer* mb)
{
	return std::vector<u16>(mb->Indices.const_pointer(), mb->Indices.const_pointer() + mb->Indices.size());
}

// Reorders the creator's arguments so that the material comes last and defaults to null.
scene::IMesh* hillPlane(core::dimension2df tileSize, core::dimension2du tileCount, f32 hillHeight,
						core::dimension2df hills, core::dimension2df repeat, video::SMaterial* material = nullptr)
{
	return scene::CGeometryCreator::createHillPlaneMesh(tileSize, tileCount, material, hillHeight, hills, repeat);
}

// ---------------------------------------------------------------------------------------------
// Hill plane

TEST(HillPlaneMesh, SmallPlaneHasItsGridCoordinatesIndicesAndUpwardNormals)
{
	MeshHolder m(hillPlane({10, 20}, {2, 3}, 5, {1, 1}, {2, 3}));
	EXPECT_EQ(1, m.mesh->getReferenceCount());
	ASSERT_EQ(1u, m.mesh->getMeshBufferCount());
	const scene::SMeshBuffer* mb = m.buffer(0);
	// Two by three tiles give 3 * 4 = 12 vertices and 6 quads = 36 indices. The plane is centred,
	// so x runs over +/-10 (2 * 10 / 2) and z over +/-30 (3 * 20 / 2).
	ASSERT_EQ(12u, mb->getVertexCount());
	ASSERT_EQ(36u, mb->getIndexCount());
	expectVec(core::vector3df(-10, 0, -30), mb->Vertices[0].Pos);
	expectVec(core::vector3df(10, 0, 30), mb->Vertices[11].Pos);
	// Vertex i * 4 + j is column i along X and row j along Z. u = i * 2 / 2 and v = 1 - j * 3 / 3,
	// so the repeat (2, 3) over the count (2, 3) steps by 1 each way. Every height here is 0
	// despite a hill height of 5.
	const f32 u[3] = {0, 1, 2};
	const f32 v[4] = {1, 0, -1, -2};
	for (u32 i = 0; i < 3; ++i)
		for (u32 j = 0; j < 4; ++j)
		{
			const video::S3DVertex& vx = mb->Vertices[i * 4 + j];
			expectVec(core::vector3df(i * 10.0f - 10, 0, j * 20.0f - 30), vx.Pos);
			EXPECT_NEAR(u[i], vx.TCoords.X, 1e-5f);
			EXPECT_NEAR(v[j], vx.TCoords.Y, 1e-5f);
			// Up, so flat ground lit from above is bright.
			expectVec(core::vector3df(0, 1, 0), vx.Normal);
			EXPECT_EQ(0xFFFFFFFFu, vx.Color.getWord());
		}
	const std::vector<u16> all = indicesOf(mb);
	// The first quad gives (0, 1, 4) and (1, 5, 4), and the next quad, starting 1, 2, 5, shows
	// that quads advance along Z first.
	EXPECT_EQ((std::vector<u16>{0, 1, 4, 1, 5, 4, 1, 2, 5}), std::vector<u16>(all.begin(), all.begin() + 9));
	expectVec(core::vector3df(-10, 0, -30), m.mesh->getBoundingBox().MinEdge, 1e-3f);
	expectVec(core::vector3df(10, 0, 30), m.mesh->getBoundingBox().MaxEdge, 1e-3f);
}

TEST(HillPlaneMesh, HillsFollowTheSineAndCosinePattern)
{
	// Five by three tiles give 6 * 4 = 24 vertices with a column stride of 4.
	MeshHolder m(hillPlane({1.5f, 0.7f}, {5, 3}, 3, {2, 0.5f}, {1, 1}));
	const scene::SMeshBuffer* mb = m.buffer(0);
	// Column 1, row 1: (-2.25, y, -0.35).
	const video::S3DVertex& v = mb->Vertices[1 * 4 + 1];
	expectVec(core::vector3df(-2.25f, 1.5271f, -0.35f), v.Pos, 1e-3f);
	// The X and Z extents are 5 * 1.5 / 2 = 3.75 and 3 * 0.7 / 2 = 1.05, and the heights stay
	// within the hill height of 3.
	expectVec(core::vector3df(-3.75f, -2.4709f, -1.05f), m.mesh->getBoundingBox().MinEdge, 1e-3f);
	expectVec(core::vector3df(3.75f, 2.4709f, 1.05f), m.mesh->getBoundingBox().MaxEdge, 1e-3f);
	// Every normal faces up on this gentle ground and has unit length.
	for (u32 i = 0; i < mb->getVertexCount(); ++i)
	{
		EXPECT_GT(mb->Vertices[i].Normal.Y, 0.0f) << i;
		EXPECT_NEAR(1.0f, mb->Vertices[i].Normal.getLength(), 1e-4f) << i;
	}
	// A hill count of (0, 0) behaves as (1, 1).
	MeshHolder zero(hillPlane({1.5f, 0.7f}, {5, 3}, 3, {0, 0}, {1, 1}));
	MeshHolder one(hillPlane({1.5f, 0.7f}, {5, 3}, 3, {1, 1}, {1, 1}));
	for (u32 i = 0; i < 24; ++i)
		EXPECT_EQ(zero.buffer(0)->Vertices[i].Pos, one.buffer(0)->Vertices[i].Pos);
}

TEST(HillPlaneMesh, ZeroExtentsAndHugeCountsStayFiniteAndIndexable)
{
	// No tiles in one direction: one line of vertices at height 0, no triangles, no NaN.
	MeshHolder line(hillPlane({10, 10}, {4, 0}, 5, {1, 1}, {1, 1}));
	// A count of (4, 0) gives (4 + 1) * (0 + 1) = 5 vertices, and the finite v shows that the zero
	// count in that direction does not divide v into NaN or infinity.
	ASSERT_EQ(5u, line.buffer(0)->getVertexCount());
	EXPECT_EQ(0u, line.buffer(0)->getIndexCount());
	for (u32 i = 0; i < 5; ++i)
	{
		EXPECT_EQ(0.0f, line.buffer(0)->Vertices[i].Pos.Y);
		EXPECT_TRUE(std::isfinite(line.buffer(0)->Vertices[i].TCoords.Y));
	}
	MeshHolder flat(hillPlane({0, 0}, {3, 3}, 5, {1, 1}, {1, 1}));
	for (u32 i = 0; i < flat.buffer(0)->getVertexCount(); ++i)
		EXPECT_EQ(0.0f, flat.buffer(0)->Vertices[i].Pos.Y);
	// A grid past 65536 vertices is cut down to fit 16-bit indices.
	MeshHolder huge(hillPlane({1, 1}, {1000, 1000}, 1, {1, 1}, {1, 1}));
	const scene::SMeshBuffer* mb = huge.buffer(0);
	EXPECT_LE(mb->getVertexCount(), 65536u);
	EXPECT_GT(mb->getIndexCount(), 0u);
	for (u32 i = 0; i < mb->getIndexCount(); ++i)
		ASSERT_LT(mb->Indices[i], mb->getVertexCount());
}

TEST(HillPlaneMesh, MaterialIsCopied)
{
	video::SMaterial material;
	material.setFlag(video::EMF_WIREFRAME, true);
	material.Shininess = 7.0f;
	MeshHolder m(hillPlane({1, 1}, {1, 1}, 0, {1, 1}, {1, 1}, &material));
	// The flag and the shininess come out in the buffer's material, and with no material the
	// buffer has a default one.
	EXPECT_TRUE(m.buffer(0)->Material.getFlag(video::EMF_WIREFRAME));
	EXPECT_EQ(7.0f, m.buffer(0)->Material.Shininess);
	MeshHolder plain(hillPlane({1, 1}, {1, 1}, 0, {1, 1}, {1, 1}));
	EXPECT_TRUE(plain.buffer(0)->Material == video::SMaterial());
}

// ---------------------------------------------------------------------------------------------
// Terrain

//! An 8-bit binary PPM as an ARGB image, or null.
video::IImage* readPpm(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	std::string magic;
	s32 w = 0, h = 0, most = 0;
	in >> magic >> w >> h >> most;
	in.get();
	// Only P6 with a maximum of 255 is accepted, so each channel is exactly one byte.
	if (magic != "P6" || w <= 0 || h <= 0 || most != 255)
		return nullptr;
	video::CImage* image = new video::CImage(video::ECF_A8R8G8B8, core::dimension2d<s32>(w, h));
	for (s32 y = 0; y < h; ++y)
		for (s32 x = 0; x < w; ++x)
		{
			unsigned char rgb[3];
			in.read(reinterpret_cast<char*>(rgb), 3);
			// Pixels are stored row by row in three bytes each and given full alpha.
			image->setPixel(static_cast<u32>(x), static_cast<u32>(y), video::SColor(255, rgb[0], rgb[1], rgb[2]));
		}
	// A short file leaves the stream failed after the loop, and the partly filled image is
	// dropped. On success the caller owns the one reference.
	if (!in)
	{
		image->drop();
		return nullptr;
	}
	return image;
}

struct ImageHolder
{
	explicit ImageHolder(video::IImage* i) : image(i) {}
	~ImageHolder()
	{
		if (image)
			image->drop();
	}
	ImageHolder(const ImageHolder&) = delete;
	ImageHolder& operator=(const ImageHolder&) = delete;
	video::IImage* image;
};

//! A scene whose driver keeps the pixels of the textures it is given.
struct TerrainScene
{
	// Both registries are filled before the scene manager is built. The ShapeDriver records each
	// texture it creates and can be set to refuse them.
	TerrainScene()
	{
		scene::registerNodeStockKinds();
		scene::registerFormatStockKinds();
		driver = new ShapeDriver();
		fileSystem = io::createFileSystem();
		smgr = new scene::CSceneManager(driver, fileSystem, nullptr);
	}
	~TerrainScene()
	{
		// The scene manager is released before the driver and the file system it was built on.
		smgr->drop();
		driver->drop();
		fileSystem->drop();
	}
	TerrainScene(const TerrainScene&) = delete;
	TerrainScene& operator=(const TerrainScene&) = delete;

	ShapeDriver* driver;
	io::IFileSystem* fileSystem;
	scene::ISceneManager* smgr;
};

class TerrainMesh : public testing::Test
{
protected:
	void SetUp() override
	{
		if (!zadtest::haveProgram("convert"))
			GTEST_SKIP() << "ImageMagick is not installed (tools/setup.sh --tests installs it)";
		// A 6 x 6 colour image whose every pixel differs, and a 3 x 3 height map.
		ASSERT_EQ(0, zadtest::runCommand("convert -size 6x6 xc:black -channel R -fx 'i/w' -channel G -fx 'j/h' "
										 "-channel B -fx '(i+2*j)/18' -depth 8 '" +
										 dir.file("colour.ppm") + "'"));
		// The grey of height cell (i, j) is (i + 3j) * 25, so the nine cells run from 0 to 200 in
		// steps of 25; cell (2, 2), for example, gives 200.
		ASSERT_EQ(0, zadtest::runCommand("convert -size 3x3 xc:black -channel RGB -fx '(i+3*j)*25/255' -depth 8 '" +
										 dir.file("height.ppm") + "'"));
		colour.image = readPpm(dir.file("colour.ppm"));
		height.image = readPpm(dir.file("height.ppm"));
		ASSERT_NE(nullptr, colour.image);
		ASSERT_NE(nullptr, height.image);
	}

	scene::IMesh* terrain(const core::dimension2d<s32>& block, bool borders = false, f32 maxHeight = 255.0f)
	{
		// A stretch of (2, 3) places vertex (x, y) at (2x, height, 3y). With the default maximum
		// of 255 the tests expect the height to equal the grey.
		return scene::CGeometryCreator::createTerrainMesh(colour.image, height.image, core::dimension2df(2, 3),
														  maxHeight, s.driver, block, borders);
	}

	// Members are destroyed in reverse order: the scene first, then the images, and the temporary
	// folder last.
	zadtest::TempDir dir;
	ImageHolder colour{nullptr};
	ImageHolder height{nullptr};
	TerrainScene s;
};

TEST_F(TerrainMesh, BlocksOfTwoGiveNineBuffersWithNamedTexturesAndLogLines)
{
	scenetest::LogCapture log;
	// Blocks of 2 over a 3 x 3 map start at 0, 1 and 2 in each direction, sharing an edge, so
	// there are nine buffers, numbered row by row.
	MeshHolder m(terrain({2, 2}));
	ASSERT_EQ(9u, m.mesh->getMeshBufferCount());
	ASSERT_EQ(9u, s.driver->textures.size());
	std::string prefix;
	for (u32 b = 0; b < 9; ++b)
	{
		const scene::SMeshBuffer* mb = m.buffer(b);
		const u32 bx = b % 3, by = b / 3;
		// The blocks at origin 2 are one vertex wide at the far edge and so have no triangles,
		// while a 2 x 2 block has one quad, or 6 indices.
		const u32 w = bx < 2 ? 2 : 1, h = by < 2 ? 2 : 1;
		EXPECT_EQ(w * h, mb->getVertexCount()) << b;
		EXPECT_EQ(w > 1 && h > 1 ? 6u : 0u, mb->getIndexCount()) << b;
		EXPECT_EQ(scene::EHM_STATIC, mb->getHardwareMappingHint_Vertex());
		EXPECT_EQ(scene::EHM_STATIC, mb->getHardwareMappingHint_Index());
		// Every texture name starts with "terrain", ends in "_" and its buffer number, and shares
		// one prefix, and the name is logged once after "): ".
		const std::string name = s.driver->textures[b]->getName().c_str();
		const std::string suffix = "_" + std::to_string(b);
		ASSERT_GT(name.size(), suffix.size());
		EXPECT_EQ(suffix, name.substr(name.size() - suffix.size()));
		EXPECT_EQ(0u, name.find("terrain"));
		if (b == 0)
			prefix = name.substr(0, name.size() - suffix.size());
		EXPECT_EQ(prefix, name.substr(0, name.size() - suffix.size()));
		EXPECT_EQ(s.driver->textures[b], mb->Material.getTexture(0));
		EXPECT_EQ(1u, log.count(std::string("): ") + name));
		// Heights from the height map's grey, positions from the stretch.
		for (u32 j = 0; j < h; ++j)
			for (u32 i = 0; i < w; ++i)
			{
				const u32 x = bx + i, y = by + j;
				const video::SColor p = height.image->getPixel(x, y);
				// The grey is the integer average of the three channels, and texture coordinates
				// fall on block pixel centres at (i + 0.5) / w.
				const f32 grey = static_cast<f32>((p.getRed() + p.getGreen() + p.getBlue()) / 3);
				expectVec(core::vector3df(x * 2.0f, grey, y * 3.0f), mb->Vertices[j * w + i].Pos, 1e-3f);
				EXPECT_NEAR((i + 0.5f) / w, mb->Vertices[j * w + i].TCoords.X, 1e-6f);
				EXPECT_NEAR((j + 0.5f) / h, mb->Vertices[j * w + i].TCoords.Y, 1e-6f);
			}
	}
	EXPECT_EQ(9u, log.count("Generated terrain texture ("));
	// The single quad of a 2 x 2 block has vertices numbered row by row: (0, 2, 1) and (1, 2, 3).
	EXPECT_EQ((std::vector<u16>{0, 2, 1, 1, 2, 3}), indicesOf(m.buffer(0)));
}

TEST_F(TerrainMesh, BlockTexturesMatchImageMagickCrops)
{
	MeshHolder m(terrain({2, 2}));
	ASSERT_EQ(9u, s.driver->textures.size());
	for (u32 b = 0; b < 9; ++b)
	{
		// The colour image is twice the height map: blocks start every 2 pixels, 4 (or 2 at the
		// far edge) pixels wide.
		const u32 bx = b % 3, by = b / 3;
		const u32 w = bx < 2 ? 4 : 2, h = by < 2 ? 4 : 2;
		const std::string crop = dir.file("crop" + std::to_string(b) + ".ppm");
		std::ostringstream command;
		// +repage resets the crop's offset, so the cropped PPM starts at (0, 0) like the texture.
		command << "convert '" << dir.file("colour.ppm") << "' -crop " << w << "x" << h << "+" << bx * 2 << "+"
				<< by * 2 << " +repage -depth 8 '" << crop << "'";
		ASSERT_EQ(0, zadtest::runCommand(command.str()));
		ImageHolder expected(readPpm(crop));
		ASSERT_NE(nullptr, expected.image);
		const PixelTexture* t = s.driver->textures[b];
		ASSERT_EQ(expected.image->getDimension(), t->Size) << b;
		for (u32 y = 0; y < h; ++y)
			for (u32 x = 0; x < w; ++x)
			{
				const video::SColor e = expected.image->getPixel(x, y);
				// Texture pixels are stored row by row with a stride of the block width. Alpha is
				// not compared.
				const video::SColor a = t->Pixels[y * w + x];
				EXPECT_EQ(e.getRed(), a.getRed()) << b << " " << x << "," << y;
				EXPECT_EQ(e.getGreen(), a.getGreen()) << b << " " << x << "," << y;
				EXPECT_EQ(e.getBlue(), a.getBlue()) << b << " " << x << "," << y;
			}
	}
}

TEST_F(TerrainMesh, BordersLargerBlocksAndBadBlockSizes)
{
	MeshHolder borders(terrain({2, 2}, true));
	// With borders on, the same blocks of 2 give four buffers.
	EXPECT_EQ(4u, borders.mesh->getMeshBufferCount());
	MeshHolder whole(terrain({3, 3}));
	ASSERT_EQ(4u, whole.mesh->getMeshBufferCount());
	// Blocks of 3 start at 0 and 2. The first block holds 3 * 3 vertices and 2 * 2 quads = 24
	// indices, and its u values are (i + 0.5) / 3 = 1/6, 1/2 and 5/6.
	EXPECT_EQ(9u, whole.buffer(0)->getVertexCount());
	EXPECT_EQ(24u, whole.buffer(0)->getIndexCount());
	EXPECT_NEAR(1.0f / 6, whole.buffer(0)->Vertices[0].TCoords.X, 1e-6f);
	EXPECT_NEAR(0.5f, whole.buffer(0)->Vertices[1].TCoords.X, 1e-6f);
	EXPECT_NEAR(5.0f / 6, whole.buffer(0)->Vertices[2].TCoords.X, 1e-6f);
	// Blocks under 2 would never advance; they are raised to 2 (nine buffers again). Blocks
	// past 256 are cut to 256 and a 3 x 3 map fits one block.
	MeshHolder tiny(terrain({1, 0}));
	EXPECT_EQ(9u, tiny.mesh->getMeshBufferCount());
	MeshHolder negative(terrain({-5, -5}));
	EXPECT_EQ(9u, negative.mesh->getMeshBufferCount());
	MeshHolder huge(terrain({100000, 100000}));
	EXPECT_EQ(1u, huge.mesh->getMeshBufferCount());
	// Flat grids face up.
	for (u32 i = 0; i < whole.buffer(0)->getVertexCount(); ++i)
		EXPECT_GT(whole.buffer(0)->Vertices[i].Normal.Y, 0.0f);
	// Without an image there is no mesh.
	EXPECT_EQ(nullptr, scene::CGeometryCreator::createTerrainMesh(nullptr, height.image, core::dimension2df(1, 1), 1,
																  s.driver, core::dimension2d<s32>(2, 2)));
	EXPECT_EQ(nullptr, scene::CGeometryCreator::createTerrainMesh(colour.image, nullptr, core::dimension2df(1, 1), 1,
																  s.driver, core::dimension2d<s32>(2, 2)));
}

TEST_F(TerrainMesh, RefusedTexturesAreReportedAndTheMeshIsComplete)
{
	scenetest::LogCapture log;
	s.driver->refuseTextures = true;
	MeshHolder m(terrain({2, 2}));
	EXPECT_EQ(9u, m.mesh->getMeshBufferCount());
	// Each of the nine refused textures logs its own error, yet every buffer is still built, with
	// no texture.
	EXPECT_EQ(9u, log.count("Could not create terrain texture."));
	for (u32 b = 0; b < 9; ++b)
		EXPECT_EQ(nullptr, m.buffer(b)->Material.getTexture(0));
}

TEST_F(TerrainMesh, SceneManagerCachesTheTerrainMeshByName)
{
	scene::IAnimatedMesh* first = s.smgr->addTerrainMesh("ground", colour.image, height.image,
														 core::dimension2df(1, 1), 100, core::dimension2du(2, 2));
	ASSERT_NE(nullptr, first);
	EXPECT_EQ(9u, first->getMesh(0)->getMeshBufferCount());
	// A second call under the same name returns the cached mesh, even with a different block size.
	EXPECT_EQ(first, s.smgr->addTerrainMesh("ground", colour.image, height.image, core::dimension2df(1, 1), 100,
											core::dimension2du(0, 0)));
	scene::IAnimatedMesh* hills = s.smgr->addHillPlaneMesh("hills", core::dimension2df(1, 1), core::dimension2du(4, 4));
	ASSERT_NE(nullptr, hills);
	// Four by four tiles give 5 * 5 = 25 vertices. These meshes stay with the scene manager, so
	// the test does not drop them.
	EXPECT_EQ(25u, hills->getMesh(0)->getMeshBuffer(0)->getVertexCount());
}

// ---------------------------------------------------------------------------------------------
// Through the STL writer and admesh

struct AdmeshReport
{
	long facets = -1;
	long disconnected = -1;
	//! Edges without a neighbour facet as read, before admesh mends anything.
	long openEdges = 0;
	long edgesFixed = -1;
	long parts = -1;
};

AdmeshReport runAdmesh(const std::string& stl, const std::string& report)
{
	AdmeshReport r;
	if (zadtest::runCommand("admesh '" + stl + "' > '" + report + "' 2>&1") != 0)
		return r;
	std::ifstream in(report);
	std::string line;
	while (std::getline(in, line))
	{
		long original = 0, final = 0;
		double volume = 0;
		if (std::sscanf(line.c_str(), "Number of facets : %ld %ld", &original, &final) == 2)
			r.facets = original;
		else if (std::sscanf(line.c_str(), "Total disconnected facets : %ld %ld", &original, &final) == 2)
			r.disconnected = original;
		else if (std::sscanf(line.c_str(), "Facets with 1 disconnected edge : %ld", &original) == 1)
			r.openEdges += original;
		else if (std::sscanf(line.c_str(), "Facets with 2 disconnected edges : %ld", &original) == 1)
			r.openEdges += 2 * original;
		else if (std::sscanf(line.c_str(), "Facets with 3 disconnected edges : %ld", &original) == 1)
			r.openEdges += 3 * original;
		else if (std::sscanf(line.c_str(), "Edges fixed : %ld", &original) == 1)
			r.edgesFixed = original;
		else if (std::sscanf(line.c_str(), "Number of parts : %ld Volume : %lf", &r.parts, &volume) == 2)
			continue;
	}
	return r;
}

class GroundSolids : public testing::Test
{
protected:
	void SetUp() override
	{
		if (!zadtest::haveProgram("admesh"))
			GTEST_SKIP() << "admesh is not installed (tools/setup.sh --tests installs it)";
	}

	//! Writes the mesh with the engine's binary STL writer and reads it with admesh.
	AdmeshReport check(scene::IMesh* mesh, const std::string& name)
	{
		scene::IMeshWriter* writer = s.smgr->createMeshWriter(scene::EMWT_STL);
		EXPECT_NE(nullptr, writer);
		if (!writer)
			return AdmeshReport();
		const std::string path = dir.file(name + ".stl");
		// Engine file names are relative to the application folder.
		scenetest::AppFolderScope folder(dir.path());
		io::IWriteFile* file = s.fileSystem->createAndWriteFile((name + ".stl").c_str());
		EXPECT_NE(nullptr, file);
		const bool written = file && writer->writeMesh(file, mesh, 2);
		// The file is released before admesh reads the path. A missing writer or file adds a
		// failure but still returns a report.
		if (file)
			file->drop();
		writer->drop();
		EXPECT_TRUE(written);
		return runAdmesh(path, dir.file(name + ".txt"));
	}

	zadtest::TempDir dir;
	TerrainScene s;
};

TEST_F(GroundSolids, HillPlaneIsOneConnectedSheet)
{
	MeshHolder m(hillPlane({1, 1}, {8, 6}, 2, {1, 1}, {1, 1}));
	const AdmeshReport r = check(m.mesh, "hills");
	// Eight by six tiles give 96 facets, and no edge needs mending because neighbouring quads
	// share exact vertices.
	EXPECT_EQ(2 * 8 * 6, r.facets);
	// An open sheet in one part: only the border's 2 x (8 + 6) edges lack a neighbour.
	EXPECT_EQ(2 * (8 + 6), r.openEdges);
	EXPECT_EQ(0, r.edgesFixed);
	EXPECT_EQ(1, r.parts);
}

TEST_F(GroundSolids, SkyDomeIsOneConnectedCap)
{
	scene::CSkyDomeSceneNode dome(nullptr, 16, 8, 1.0, 1.0, -1);
	scene::SMesh mesh;
	// The dome's own buffer is wrapped in a plain mesh so that the writer can take it.
	mesh.addMeshBuffer(const_cast<scene::SMeshBuffer*>(dome.getBuffer()));
	const AdmeshReport r = check(&mesh, "dome");
	// Sixteen columns by 2 * 8 - 1 = 15 give 240 facets.
	EXPECT_EQ(16 * (2 * 8 - 1), r.facets);
	// The pole and the seam meet only up to rounding (admesh joins them within its
	// tolerance); what stays open is the rim, one edge per column.
	EXPECT_EQ(16, r.openEdges - r.edgesFixed);
	EXPECT_EQ(1, r.parts);
}

TEST_F(GroundSolids, TerrainBlocksShareTheirEdges)
{
	if (!zadtest::haveProgram("convert"))
		GTEST_SKIP() << "ImageMagick is not installed";
	ASSERT_EQ(0, zadtest::runCommand("convert -size 9x9 xc:black -channel RGB -fx '(i*j)/64' -depth 8 '" +
									 dir.file("h.ppm") + "'"));
	ImageHolder h(readPpm(dir.file("h.ppm")));
	ASSERT_NE(nullptr, h.image);
	// The same 9 x 9 image serves as both colour and height, with a height maximum of 20 and
	// blocks of 4.
	MeshHolder m(scene::CGeometryCreator::createTerrainMesh(h.image, h.image, core::dimension2df(1, 1), 20, s.driver,
															core::dimension2d<s32>(4, 4)));
	// Blocks of 4 step by 3: origins 0, 3, 6 (and 8 at the far edge, without triangles).
	const AdmeshReport r = check(m.mesh, "terrain");
	// Blocks tile the 8 x 8 quad grid with no overlap: exactly 2 * 64 = 128 facets, and 4 * 8 = 32
	// open border edges.
	EXPECT_EQ(2 * 8 * 8, r.facets);
	// Neighbouring blocks share their edge vertices exactly: only the border is open.
	EXPECT_EQ(4 * 8, r.openEdges);
	EXPECT_EQ(0, r.edgesFixed);
	EXPECT_EQ(1, r.parts);
}

} // namespace
