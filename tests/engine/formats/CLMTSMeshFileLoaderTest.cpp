/*
 * Checks the LMTS loader against files written by an external script. SetUp runs the script into
 * the fixture folder and keeps scene.lmts as bytes. The tests then load those bytes, patch them at
 * known offsets, or cut them short. Loaded buffers are compared with the script's scene.expect
 * listing, and textures with what ImageMagick reads from the same images. Every test is skipped
 * when convert is missing.
 */
#include "CLMTSMeshFileLoader.h"
#include "MeshLoaderTestSupport.h"

using namespace meshtest;

namespace
{
class LMTSLoader : public LoaderFixture
{
protected:
	void SetUp() override
	{
		// Base set-up runs before the script call below, which writes into dir.
		LoaderFixture::SetUp();
		if (!zadtest::haveProgram("convert"))
			GTEST_SKIP() << "imagemagick missing (tools/setup.sh --tests)";
		// Writes the files that later tests read from dir, including scene.lmts, scene.expect,
		// missing.lmts and the images; a non-zero exit stops the test.
		ASSERT_EQ(0, zadtest::runCommand(fixtureTool("lmts_fixtures.py") + " '" + dir.path() + "'"));
		written = zadtest::readWholeFile(dir.file("scene.lmts"));
	}

	scene::IAnimatedMesh* loadLmts(const Bytes& bytes)
	{
		// The loader gets the manager's parameter set, so attributes set on it before loading,
		// such as LMTS_TexturePath below, reach the loader.
		scene::CLMTSMeshFileLoader loader(fileSystem, driver, manager->getParameters());
		return load(&loader, bytes, "scene.lmts");
	}

	//! The colour ImageMagick reads at a pixel of an image file.
	video::SColor magickPixel(const std::string& name, int x, int y)
	{
		// Crops a 1×1 region at (x, y), prints it in ImageMagick's text format at 8 bits per
		// channel and keeps the last line, whose channel values sit inside the first parentheses.
		const std::string text = commandOutput("convert '" + dir.file(name) + "[1x1+" + std::to_string(x) + "+" +
											   std::to_string(y) + "]' -depth 8 txt:- | tail -1");
		int r = 0, g = 0, b = 0, a = 0;
		// Without a '(' the colour stays all zero, so the comparison fails rather than passing by
		// chance.
		const size_t open = text.find('(');
		if (open != std::string::npos)
			std::sscanf(text.c_str() + open, "(%d,%d,%d,%d", &r, &g, &b, &a);
		// SColor takes alpha first, so the parsed r, g, b, a are reordered here.
		return video::SColor(a, r, g, b);
	}

	void expectTexture(video::ITexture* texture, const std::string& name)
	{
		ASSERT_NE(nullptr, texture) << name;
		// Textures are cast to the support code's PixelTexture to reach the decoded image; only
		// the top-left 3×2 pixels are compared.
		video::IImage* image = static_cast<PixelTexture*>(texture)->Image;
		for (int y = 0; y < 2; ++y)
			for (int x = 0; x < 3; ++x)
				EXPECT_EQ(magickPixel(name, x, y), image->getPixel(x, y)) << name << " " << x << "," << y;
	}

	Bytes written;
};

//! Offsets of the written scene: four texture entries, four subsets.
const size_t kSubsets = 28 + 258 * 4 + 4;
// kSubsets skips the 24-byte header, the texture tag at offset 24, four 258-byte entries and the
// subset tag: 28 + 1032 + 4 = 1064, the first subset. Four 12-byte subsets and the triangle tag
// follow, so kTriangles = 1064 + 48 + 4 = 1116, the first triangle.
const size_t kTriangles = kSubsets + 12 * 4 + 4;
} // namespace

TEST_F(LMTSLoader, SubsetsBecomeLightMappedBuffersOfTheWrittenTriangles)
{
	MeshHolder mesh(loadLmts(written));
	ASSERT_TRUE(mesh);
	EXPECT_EQ(7, mesh->getMeshType());
	std::istringstream expect(commandOutput("cat '" + dir.file("scene.expect") + "'"));
	std::vector<std::array<u32, 4> > subsets;
	std::vector<std::array<f32, 7> > corners;
	// A subset line holds four numbers, the first two being its first triangle and its triangle
	// count; every other line is one corner of seven floats: position, then both texture
	// coordinates.
	for (std::string word; expect >> word;)
	{
		if (word == "subset")
		{
			std::array<u32, 4> s;
			expect >> s[0] >> s[1] >> s[2] >> s[3];
			subsets.push_back(s);
		}
		else
		{
			std::array<f32, 7> c;
			for (f32& x : c)
				expect >> x;
			corners.push_back(c);
		}
	}
	ASSERT_EQ(subsets.size(), mesh->getMeshBufferCount());
	for (size_t i = 0; i < subsets.size(); ++i)
	{
		scene::IMeshBuffer* b = mesh->getMeshBuffer(static_cast<u32>(i));
		// Corners are not shared: a subset of n triangles gives 3n vertices, each indexed by its
		// own position, so a subset starting at triangle 2 reads corners 6, 7, 8 onward.
		ASSERT_EQ(subsets[i][1] * 3, b->getVertexCount()) << i;
		EXPECT_FALSE(b->getMaterial().getFlag(video::EMF_LIGHTING));
		const video::S3DVertex2TCoords* v = vertices<video::S3DVertex2TCoords>(b);
		for (u32 k = 0; k < b->getVertexCount(); ++k)
		{
			const std::array<f32, 7>& c = corners[subsets[i][0] * 3 + k];
			EXPECT_EQ(core::vector3df(c[0], c[1], c[2]), v[k].Pos);
			EXPECT_EQ(core::vector2df(c[3], c[4]), v[k].TCoords);
			EXPECT_EQ(core::vector2df(c[5], c[6]), v[k].TCoords2);
			EXPECT_EQ(k, indices(b)[k]);
			EXPECT_EQ(video::SColor(255, 255, 255, 255), v[k].Color);
		}
		// A subset of zero triangles has no vertices, so the normal check is skipped.
		if (b->getVertexCount())
		{
			// (p2 − p0) × (p1 − p0) of the first triangle.
			const core::vector3df n = (v[2].Pos - v[0].Pos).crossProduct(v[1].Pos - v[0].Pos).normalize();
			// Only the first vertex's normal is checked, within 1e-6.
			EXPECT_TRUE(n.equals(v[0].Normal, 1e-6f));
		}
	}
}

TEST_F(LMTSLoader, EntriesOfTheirOwnKindTextureTheLayers)
{
	MeshHolder mesh(loadLmts(written));
	ASSERT_TRUE(mesh);
	const video::SMaterial& first = mesh->getMeshBuffer(0)->getMaterial();
	EXPECT_EQ(video::EMT_LIGHTMAP, first.MaterialType);
	expectTexture(first.getTexture(0), "wall.png");
	expectTexture(first.getTexture(1), "wall_lm.png");
	const video::SMaterial& second = mesh->getMeshBuffer(1)->getMaterial();
	EXPECT_EQ(video::EMT_LIGHTMAP, second.MaterialType);
	expectTexture(second.getTexture(0), "floor.png");
	// Both subsets name the same light map, and both layers hold one texture object.
	EXPECT_EQ(first.getTexture(1), second.getTexture(1));
	// Light-map entry index T: no light map, solid.
	const video::SMaterial& third = mesh->getMeshBuffer(2)->getMaterial();
	EXPECT_EQ(video::EMT_SOLID, third.MaterialType);
	expectTexture(third.getTexture(0), "trim.png");
	EXPECT_EQ(nullptr, third.getTexture(1));
	// A light map named as texture and a texture named as light map take no layer.
	const video::SMaterial& fourth = mesh->getMeshBuffer(3)->getMaterial();
	EXPECT_EQ(nullptr, fourth.getTexture(0));
	EXPECT_EQ(nullptr, fourth.getTexture(1));
	EXPECT_EQ(video::EMT_SOLID, fourth.MaterialType);
}

TEST_F(LMTSLoader, MissingLightMapWarnsAndGivesSolid)
{
	// Collects engine log output while the capture lives; the warning is matched by its text.
	zadtest::EngineLogCapture log;
	MeshHolder mesh(loadLmts(zadtest::readWholeFile(dir.file("missing.lmts"))));
	ASSERT_TRUE(mesh);
	EXPECT_TRUE(log.contains("LMTS WARNING: Texture does not exist: gone_lm.png"));
	const video::SMaterial& m = mesh->getMeshBuffer(0)->getMaterial();
	EXPECT_EQ(video::EMT_SOLID, m.MaterialType);
	EXPECT_NE(nullptr, m.getTexture(0));
	EXPECT_EQ(nullptr, m.getTexture(1));
}

TEST_F(LMTSLoader, TexturePathGoesBeforeEveryName)
{
	// With both wall images moved into maps/, they load only if the path prefix is applied.
	ASSERT_EQ(0, zadtest::runCommand("cd '" + dir.path() + "' && mkdir -p maps && mv wall.png wall_lm.png maps/"));
	// Set on the manager's parameters, which loadLmts hands to the loader.
	manager->getParameters()->setAttribute("LMTS_TexturePath", "maps/");
	MeshHolder mesh(loadLmts(written));
	ASSERT_TRUE(mesh);
	EXPECT_NE(nullptr, mesh->getMeshBuffer(0)->getMaterial().getTexture(0));
	EXPECT_NE(nullptr, mesh->getMeshBuffer(0)->getMaterial().getTexture(1));
}

TEST_F(LMTSLoader, BrokenFilesAreRefusedWithTheirMessage)
{
	struct Case
	{
		const char* what;
		Bytes bytes;
		const char* message;
	};
	std::vector<Case> cases;
	// Each case is empty bytes, foreign bytes, or a copy of written with a byte changed or the
	// tail cut, and must give a null mesh and log its message.
	cases.push_back({"empty", Bytes(), "LMTS ERROR: wrong header magic id!"});
	cases.push_back({"3ds bytes", {0x4D, 0x4D, 6, 0, 0, 0}, "LMTS ERROR: wrong header magic id!"});
	Bytes b = written;
	// Offset 24 is the texture tag, right after the 24-byte header.
	b[24] = 'X';
	cases.push_back({"texture tag", b, "LMTS ERROR: wrong texture magic id!"});
	b = written;
	b[kSubsets - 4] = 'X';
	cases.push_back({"subset tag", b, "LMTS ERROR: wrong subset magic id!"});
	b = written;
	b[kTriangles - 4] = 'X';
	cases.push_back({"triangle tag", b, "LMTS ERROR: wrong triangle magic id!"});
	b = written;
	b.resize(b.size() - 1);
	cases.push_back({"truncated triangles", b, "LMTS ERROR: file ends inside a section!"});
	b = written;
	// 300 bytes ends inside the second texture entry, which spans offsets 286 to 543.
	b.resize(300);
	cases.push_back({"truncated entries", b, "LMTS ERROR: file ends inside a section!"});
	b = written;
	b[kSubsets + 4] = 9; // the first subset's count runs past the four triangles
	cases.push_back({"subset range", b, "LMTS ERROR: a subset names triangles"});
	b = written;
	// Bytes kSubsets to kSubsets + 3 are the first subset's first-triangle number, little-endian;
	// these set its lowest and highest bytes.
	b[kSubsets] = 0xFF;
	b[kSubsets + 3] = 0xFF; // first triangle near 2^32: the sum must not wrap
	cases.push_back({"subset offset", b, "LMTS ERROR: a subset names triangles"});
	b = written;
	// Bytes 16 to 18 are the low three bytes of the header's triangle count.
	b[16] = 0xFF;
	b[17] = 0xFF;
	b[18] = 0xFF; // a triangle count of millions in a small file
	cases.push_back({"triangle count", b, "LMTS ERROR: file ends inside a section!"});
	for (const Case& c : cases)
	{
		// A fresh capture per case keeps one case's messages from satisfying another case's check.
		zadtest::EngineLogCapture log;
		EXPECT_FALSE(MeshHolder(loadLmts(c.bytes))) << c.what;
		EXPECT_TRUE(log.contains(c.message)) << c.what;
	}
}

TEST_F(LMTSLoader, UnterminatedNamesAndNoSubsetsStayInBounds)
{
	Bytes b = written;
	// Fills the first entry's 256-byte name with no terminating zero; the load still succeeds, and
	// that name finds no texture.
	std::fill(b.begin() + 28, b.begin() + 28 + 256, 'a');
	MeshHolder mesh(loadLmts(b));
	ASSERT_TRUE(mesh);
	EXPECT_EQ(nullptr, mesh->getMeshBuffer(0)->getMaterial().getTexture(0));

	ByteWriter none;
	// A header whose counts are zero, followed by the three tags with nothing between them.
	none.text("LMTS", false).u32v(4).u32v(24).u16v(0).u16v(0).u32v(0).u16v(12).u16v(28);
	none.text("TEXT", false).text("SUBS", false).text("TRIS", false);
	MeshHolder empty(loadLmts(none.bytes));
	ASSERT_TRUE(empty);
	EXPECT_EQ(0u, empty->getMeshBufferCount());
	EXPECT_EQ(core::aabbox3df(0, 0, 0, 0, 0, 0), empty->getBoundingBox());
}

TEST_F(LMTSLoader, SceneManagerLoadsThroughItsSlot)
{
	// Loads by name through the manager, which chooses the loader itself; the four buffers match
	// the four written subsets.
	scene::IAnimatedMesh* mesh = manager->getMesh("scene.lmts");
	ASSERT_NE(nullptr, mesh);
	EXPECT_EQ(4u, mesh->getMeshBufferCount());
}
