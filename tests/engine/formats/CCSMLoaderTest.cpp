/*
 * Tests the CSM level loader against levels that a Python script writes into the fixture's
 * temporary directory, and against byte strings built by hand. The fixture loads either a path or
 * raw bytes through a new CCSMLoader. It checks light-map textures pixel by pixel against
 * ImageMagick's decoding of the same PNG files. Expected geometry comes from a text file written
 * next to the level and is parsed into one record per surface. Every buffer of both level files
 * must match it, and further tests pin texture lookup, light-map naming and how short or
 * inconsistent input is cut off.
 */
#include "CCSMLoader.h"
#include "IAttributes.h"
#include "MeshLoaderTestSupport.h"

using namespace meshtest;

namespace
{
class CSMLoader : public LoaderFixture
{
protected:
	// Tests are skipped, not failed, when ImageMagick's convert is absent, since the pixel
	// references need it; the fixture script must succeed before any test body runs.
	void SetUp() override
	{
		LoaderFixture::SetUp();
		if (!zadtest::haveProgram("convert"))
			GTEST_SKIP() << "imagemagick missing (tools/setup.sh --tests)";
		ASSERT_EQ(0, zadtest::runCommand(fixtureTool("csm_fixtures.py") + " '" + dir.path() + "'"));
	}

	scene::IAnimatedMesh* loadCsm(const std::string& name)
	{
		scene::CCSMLoader loader(manager, fileSystem);
		return loadPath(&loader, name);
	}

	scene::IAnimatedMesh* loadBytes(const Bytes& bytes)
	{
		scene::CCSMLoader loader(manager, fileSystem);
		return load(&loader, bytes, "bytes.csm");
	}

	// Returns an empty buffer when convert fails, so expectPixels then fails its size check
	// instead of indexing into nothing.
	Bytes magickRGBA(const std::string& name)
	{
		const std::string out = dir.file(name + ".rgba");
		if (zadtest::runCommand("convert '" + dir.file(name) + "' -depth 8 rgba:'" + out + "'") != 0)
			return Bytes();
		return zadtest::readWholeFile(out);
	}

	void expectPixels(video::ITexture* texture, const std::string& name)
	{
		ASSERT_NE(nullptr, texture) << name;
		const Bytes rgba = magickRGBA(name);
		// The cast relies on the test driver creating PixelTexture objects whose Image holds the
		// decoded pixels.
		video::IImage* image = static_cast<PixelTexture*>(texture)->Image;
		const s32 w = image->getDimension().Width, h = image->getDimension().Height;
		ASSERT_EQ(static_cast<size_t>(w * h * 4), rgba.size()) << name;
		for (s32 y = 0; y < h; ++y)
			for (s32 x = 0; x < w; ++x)
			{
				const unsigned char* e = &rgba[(y * w + x) * 4];
				// ImageMagick writes R, G, B, A in that order, so the bytes are reordered into
				// SColor's alpha-first constructor.
				EXPECT_EQ(video::SColor(e[3], e[0], e[1], e[2]), image->getPixel(x, y)) << name << " " << x << "," << y;
			}
	}
};

// One surface of the expectation file: its light-map number, one row of 13 numbers per vertex
// (position, normal, colour, first and second texture coordinates) and triangles as three vertex
// indices.
struct ExpectedSurface
{
	s32 lightMap;
	std::vector<std::array<f32, 13> > vertices;
	std::vector<std::array<s32, 3> > triangles;
};

std::vector<ExpectedSurface> readExpectation(const std::string& path)
{
	std::vector<ExpectedSurface> out;
	std::istringstream in(commandOutput("cat '" + path + "'"));
	// The word "surface" starts a new record and "vertex" adds 13 numbers; any other word is taken
	// as a triangle followed by three indices. Vertex and triangle rows are appended to the most
	// recent surface.
	for (std::string word; in >> word;)
	{
		if (word == "surface")
		{
			ExpectedSurface s;
			size_t nv, nt;
			in >> s.lightMap >> nv >> nt;
			out.push_back(s);
		}
		else if (word == "vertex")
		{
			std::array<f32, 13> v;
			for (f32& x : v)
				in >> x;
			out.back().vertices.push_back(v);
		}
		else
		{
			std::array<s32, 3> t;
			in >> t[0] >> t[1] >> t[2];
			out.back().triangles.push_back(t);
		}
	}
	return out;
}
} // namespace

TEST_F(CSMLoader, SurfacesBecomeLightMappedBuffersOfTheWrittenRecords)
{
	const std::vector<ExpectedSurface> expected = readExpectation(dir.file("a.expect"));
	ASSERT_EQ(3u, expected.size());
	// Both level files are checked against the one expectation, so they must decode to identical
	// buffers.
	for (const char* name : {"maps/a.csm", "maps/v4.csm"})
	{
		MeshHolder mesh(loadCsm(name));
		ASSERT_TRUE(mesh) << name;
		EXPECT_EQ(8, mesh->getMeshType());
		ASSERT_EQ(expected.size(), mesh->getMeshBufferCount()) << name;
		for (u32 s = 0; s < expected.size(); ++s)
		{
			scene::IMeshBuffer* b = mesh->getMeshBuffer(s);
			const ExpectedSurface& e = expected[s];
			EXPECT_EQ(video::EMT_LIGHTMAP_M4, b->getMaterial().MaterialType);
			EXPECT_FALSE(b->getMaterial().getFlag(video::EMF_LIGHTING));
			ASSERT_EQ(e.vertices.size(), b->getVertexCount()) << name;
			const video::S3DVertex2TCoords* v = vertices<video::S3DVertex2TCoords>(b);
			for (u32 k = 0; k < e.vertices.size(); ++k)
			{
				const std::array<f32, 13>& x = e.vertices[k];
				EXPECT_EQ(core::vector3df(x[0], x[1], x[2]), v[k].Pos);
				EXPECT_EQ(core::vector3df(x[3], x[4], x[5]), v[k].Normal);
				// Colour rows are read as floats, truncated to integers and masked to one byte per
				// channel, e.g. 300 & 255 = 44.
				EXPECT_EQ(video::SColor(255, static_cast<u32>(x[6]) & 255, static_cast<u32>(x[7]) & 255,
										static_cast<u32>(x[8]) & 255),
						  v[k].Color);
				EXPECT_EQ(core::vector2df(x[9], x[10]), v[k].TCoords);
				// Only the second texture coordinate set has its V negated; the first passes
				// through unchanged.
				EXPECT_EQ(core::vector2df(x[11], -x[12]), v[k].TCoords2);
			}
			ASSERT_EQ(e.triangles.size() * 3, b->getIndexCount()) << name;
			for (u32 t = 0; t < e.triangles.size(); ++t)
			{
				// The second and third indices come out swapped, which reverses each triangle's
				// winding: a written (0, 1, 2) is stored as 0, 2, 1.
				EXPECT_EQ(e.triangles[t][0], indices(b)[t * 3]);
				EXPECT_EQ(e.triangles[t][2], indices(b)[t * 3 + 1]);
				EXPECT_EQ(e.triangles[t][1], indices(b)[t * 3 + 2]);
			}
		}
		// Pinned from the list: (10, 20, 300) keeps 300's low byte; (0.25, 0.75) gives (0.25, −0.75).
		const video::S3DVertex2TCoords& first = vertices<video::S3DVertex2TCoords>(mesh->getMeshBuffer(0))[0];
		EXPECT_EQ(video::SColor(255, 10, 20, 44), first.Color);
		EXPECT_EQ(core::vector2df(0.25f, -0.75f), first.TCoords2);
		EXPECT_EQ(core::vector2df(0.25f, 0.75f), first.TCoords);
	}
}

TEST_F(CSMLoader, LightMapsAreTexturesNamedAfterTheFile)
{
	zadtest::EngineLogCapture log;
	MeshHolder mesh(loadCsm("maps/a.csm"));
	ASSERT_TRUE(mesh);
	// Light-map textures are named after the loaded path followed by LMAP_ and a number starting
	// at 1.
	video::ITexture* first = driver->findTexture("maps/a.csmLMAP_1");
	video::ITexture* second = driver->findTexture("maps/a.csmLMAP_2");
	expectPixels(first, "lm1.png");
	expectPixels(second, "lm2.png");
	// Each light map is loaded and logged once, even though surfaces refer to them by number.
	EXPECT_EQ(2u, log.count("CCSMLoader loading light map"));
	// Surface numbers 2, 0 and 1: the second map, none, the first.
	EXPECT_EQ(second, mesh->getMeshBuffer(0)->getMaterial().getTexture(1));
	EXPECT_EQ(nullptr, mesh->getMeshBuffer(1)->getMaterial().getTexture(1));
	EXPECT_EQ(first, mesh->getMeshBuffer(2)->getMaterial().getTexture(1));
	// Without "CSM_TexturePath" the texture is looked up as "/wall.png".
	expectPixels(mesh->getMeshBuffer(0)->getMaterial().getTexture(0), "wall.png");
	EXPECT_EQ(nullptr, mesh->getMeshBuffer(2)->getMaterial().getTexture(0));
}

TEST_F(CSMLoader, TexturePathGoesBeforeTheSlash)
{
	// Moving wall.png into tex makes the default lookup miss, so the parameter alone decides
	// whether the texture is found.
	ASSERT_EQ(0, zadtest::runCommand("cd '" + dir.path() + "' && mkdir tex && mv wall.png tex/"));
	MeshHolder unset(loadCsm("maps/a.csm"));
	ASSERT_TRUE(unset);
	EXPECT_EQ(nullptr, unset->getMeshBuffer(0)->getMaterial().getTexture(0));
	// The parameter is set on the shared scene-manager parameters, so it affects the second load
	// only.
	manager->getParameters()->setAttribute("CSM_TexturePath", "tex");
	MeshHolder set(loadCsm("maps/a.csm"));
	ASSERT_TRUE(set);
	EXPECT_NE(nullptr, set->getMeshBuffer(0)->getMaterial().getTexture(0));
}

TEST_F(CSMLoader, TruncatedFilesStopAtTheirEndAndBadIndicesAreDropped)
{
	const Bytes whole = zadtest::readWholeFile(dir.file("maps/a.csm"));
	// Every prefix that can hold an empty level loads without reading past the end.
	for (size_t size = 40; size < whole.size(); size += 7)
	{
		MeshHolder mesh(loadBytes(Bytes(whole.begin(), whole.begin() + size)));
		ASSERT_TRUE(mesh) << size;
		for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
			for (u32 i = 0; i < mesh->getMeshBuffer(b)->getIndexCount(); ++i)
				ASSERT_LT(indices(mesh->getMeshBuffer(b))[i], mesh->getMeshBuffer(b)->getVertexCount()) << size;
	}
	// A light map larger than the bytes left ends the reading there.
	ByteWriter huge;
	// The two 0x7FFFFFFF values give the light map's size, far beyond the 64 zero bytes that
	// follow. The load still returns a mesh, with no surfaces.
	huge.u32v(4).u32v(0).u32v(1).u32v(0x7FFFFFFF).u32v(0x7FFFFFFF).zeros(64);
	MeshHolder cut(loadBytes(huge.bytes));
	ASSERT_TRUE(cut);
	EXPECT_EQ(0u, cut->getMeshBufferCount());
	// Counts in the billions in a small file read what is there.
	ByteWriter counts;
	// Only 60 zero bytes follow the huge count, so the loader must build a mesh from what is
	// there.
	counts.u32v(4).u32v(0x7FFFFFFF).zeros(60);
	EXPECT_TRUE(MeshHolder(loadBytes(counts.bytes)));

	// A triangle naming vertex 9 of a surface of three is dropped, the others kept.
	ByteWriter surface;
	// A level built by hand with one surface of three vertices, each 60 bytes starting with its x
	// coordinate, followed by two triangles.
	surface.u32v(4).u32v(0).u32v(0).u32v(1);
	surface.u32v(0).u32v(0).text("").zeros(12).zeros(12).u32v(1);
	surface.u32v(0).text("t.png").u32v(0).zeros(20).u32v(3).u32v(2).u32v(0);
	for (int v = 0; v < 3; ++v)
		surface.f32v(static_cast<f32>(v)).zeros(56);
	// Triangle (0, 9, 1) names a vertex that does not exist. Triangle (0, 1, 2) survives and, with
	// its winding reversed, is stored as 0, 2, 1.
	surface.u32v(0).u32v(9).u32v(1).u32v(0).u32v(1).u32v(2);
	surface.u32v(0).zeros(20);
	MeshHolder dropped(loadBytes(surface.bytes));
	ASSERT_TRUE(dropped);
	ASSERT_EQ(1u, dropped->getMeshBufferCount());
	ASSERT_EQ(3u, dropped->getMeshBuffer(0)->getIndexCount());
	EXPECT_EQ(0, indices(dropped->getMeshBuffer(0))[0]);
	EXPECT_EQ(2, indices(dropped->getMeshBuffer(0))[1]);
}

TEST_F(CSMLoader, EmptyLevelGivesAMeshWithoutBuffersAndShorterFilesNull)
{
	// Fewer than 40 bytes gives no mesh. Exactly 40 zero bytes is the smallest input that yields
	// one, empty and with a zero bounding box.
	EXPECT_FALSE(MeshHolder(loadBytes(Bytes())));
	EXPECT_FALSE(MeshHolder(loadBytes(Bytes(39, 0))));
	MeshHolder mesh(loadBytes(Bytes(40, 0)));
	ASSERT_TRUE(mesh);
	EXPECT_EQ(0u, mesh->getMeshBufferCount());
	EXPECT_EQ(core::aabbox3df(0, 0, 0, 0, 0, 0), mesh->getBoundingBox());
}

TEST_F(CSMLoader, SceneManagerLoadsThroughItsSlot)
{
	// getMesh picks the CSM loader by the file name, so the map loads without a loader made by the
	// test.
	scene::IAnimatedMesh* mesh = manager->getMesh("maps/a.csm");
	ASSERT_NE(nullptr, mesh);
	EXPECT_EQ(3u, mesh->getMeshBufferCount());
}
