#include "CMY3DMeshFileLoader.h"
#include "IAttributes.h"
#include "MeshLoaderTestSupport.h"

#include <cctype>
#include <map>

using namespace meshtest;

namespace
{
class MY3DLoader : public LoaderFixture
{
protected:
	void SetUp() override
	{
		LoaderFixture::SetUp();
		if (!zadtest::haveProgram("convert"))
			GTEST_SKIP() << "imagemagick missing (tools/setup.sh --tests)";
		ASSERT_EQ(0, zadtest::runCommand(fixtureTool("my3d_fixtures.py") + " '" + dir.path() + "'"));
		written = zadtest::readWholeFile(dir.file("scene.my3d"));
	}

	scene::IAnimatedMesh* loadMy3d(const Bytes& bytes)
	{
		scene::CMY3DMeshFileLoader loader(manager, fileSystem);
		return load(&loader, bytes, "scene.my3d");
	}

	//! Buffers by the material index their vertices came from, in creation order.
	const video::SMaterial& materialOf(scene::IAnimatedMesh* mesh, u32 buffer)
	{
		return mesh->getMeshBuffer(buffer)->getMaterial();
	}

	Bytes written;
};

std::string lower(std::string text)
{
	for (char& c : text)
		c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
	return text;
}

//! Offset of the first byte of a text in the file.
size_t find(const Bytes& bytes, const std::string& text)
{
	return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) - bytes.begin();
}
} // namespace

TEST_F(MY3DLoader, MeshesBecomeBuffersWithTheWrittenCornersInReverseOrder)
{
	MeshHolder mesh(loadMy3d(written));
	ASSERT_TRUE(mesh);
	EXPECT_EQ(0, mesh->getMeshType());
	std::istringstream expect(commandOutput("cat '" + dir.file("scene.expect") + "'"));
	struct Mesh
	{
		u32 material;
		std::vector<std::array<f32, 10> > corners;
	};
	std::vector<Mesh> meshes;
	for (std::string word; expect >> word;)
	{
		if (word == "material")
			expect >> word >> word;
		else if (word == "mesh")
		{
			Mesh m;
			u32 channels;
			expect >> m.material >> channels;
			meshes.push_back(m);
		}
		else
		{
			std::array<f32, 10> c;
			for (f32& x : c)
				expect >> x;
			meshes.back().corners.push_back(c);
		}
	}
	ASSERT_EQ(9u, meshes.size());
	// One buffer per material; the last mesh joins material 0's buffer.
	ASSERT_EQ(8u, mesh->getMeshBufferCount());
	std::map<u32, u32> filled;
	for (const Mesh& m : meshes)
	{
		scene::IMeshBuffer* b = mesh->getMeshBuffer(m.material);
		const bool twoSided = m.material == 2;
		const video::S3DVertex2TCoords* v = vertices<video::S3DVertex2TCoords>(b);
		u32& at = filled[m.material];
		for (size_t f = 0; f < m.corners.size() / 3; ++f)
		{
			for (u32 k = 0; k < 3; ++k)
			{
				const std::array<f32, 10>& c = m.corners[f * 3 + 2 - k]; // corners c, b, a
				const video::S3DVertex2TCoords& x = v[at + k];
				EXPECT_EQ(core::vector3df(c[0], c[1], c[2]), x.Pos) << m.material;
				EXPECT_EQ(core::vector3df(c[3], c[4], c[5]), x.Normal) << m.material;
				EXPECT_EQ(core::vector2df(c[6], c[7]), x.TCoords) << m.material;
				EXPECT_EQ(core::vector2df(c[8], c[9]), x.TCoords2) << m.material;
				EXPECT_EQ(at + k, indices(b)[at + k]);
			}
			if (twoSided)
				for (u32 k = 0; k < 3; ++k)
				{
					const std::array<f32, 10>& c = m.corners[f * 3 + k]; // then a, b, c turned round
					EXPECT_EQ(core::vector3df(c[0], c[1], c[2]), v[at + 3 + k].Pos);
					EXPECT_EQ(-core::vector3df(c[3], c[4], c[5]), v[at + 3 + k].Normal);
				}
			at += twoSided ? 6 : 3;
		}
	}
	for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
		EXPECT_EQ(filled[b], mesh->getMeshBuffer(b)->getVertexCount()) << b;
}

TEST_F(MY3DLoader, MaterialsFollowTheirNamesTexturesAndTransparency)
{
	MeshHolder mesh(loadMy3d(written));
	ASSERT_TRUE(mesh);
	ASSERT_EQ(8u, mesh->getMeshBufferCount());
	const video::SMaterial& wall = materialOf(mesh.mesh, 0);
	EXPECT_EQ(video::EMT_LIGHTMAP_M2, wall.MaterialType);
	ASSERT_NE(nullptr, wall.getTexture(0));
	ASSERT_NE(nullptr, wall.getTexture(1));
	EXPECT_NE(std::string::npos, std::string(wall.getTexture(1)->getName().c_str()).find("lightmaps/wall_lm.png"));
	EXPECT_FALSE(wall.getFlag(video::EMF_LIGHTING));

	const video::SMaterial& shiny = materialOf(mesh.mesh, 1);
	EXPECT_EQ(video::EMT_REFLECTION_2_LAYER, shiny.MaterialType);
	EXPECT_NE(std::string::npos, std::string(shiny.getTexture(0)->getName().c_str()).find("detail.png"));
	EXPECT_NE(std::string::npos, std::string(shiny.getTexture(1)->getName().c_str()).find("wall.png"));
	EXPECT_TRUE(shiny.getFlag(video::EMF_LIGHTING));

	const video::SMaterial& leaves = materialOf(mesh.mesh, 2);
	EXPECT_EQ(video::EMT_TRANSPARENT_ALPHA_CHANNEL, leaves.MaterialType);
	EXPECT_TRUE(leaves.getFlag(video::EMF_BACK_FACE_CULLING));
	EXPECT_EQ(12u, mesh->getMeshBuffer(2)->getVertexCount());

	// Transparency 0.25 over diffuse (a 255, r 200, g 100, b 0): each channel × 0.75.
	const video::SMaterial& glass = materialOf(mesh.mesh, 3);
	EXPECT_EQ(video::EMT_TRANSPARENT_VERTEX_ALPHA, glass.MaterialType);
	EXPECT_EQ(video::SColor(191, 150, 75, 0), vertices<video::S3DVertex2TCoords>(mesh->getMeshBuffer(3))[0].Color);
	// The file writes blue first: the pure channels land where they belong.
	EXPECT_EQ(video::SColor(255, 200, 100, 0), glass.DiffuseColor);
	EXPECT_EQ(video::SColor(255, 10, 10, 10), glass.SpecularColor);

	const video::SMaterial& plain = materialOf(mesh.mesh, 6);
	EXPECT_EQ(video::EMT_SOLID, plain.MaterialType);
	EXPECT_TRUE(plain.getFlag(video::EMF_LIGHTING));
	EXPECT_EQ(video::SColor(255, 200, 100, 0), vertices<video::S3DVertex2TCoords>(mesh->getMeshBuffer(6))[0].Color);
	EXPECT_EQ(video::EMT_SPHERE_MAP, materialOf(mesh.mesh, 7).MaterialType);
}

TEST_F(MY3DLoader, EmbeddedLightMapsDecodeAsImageMagickReadsTheRuns)
{
	const u32 before = scene::CMY3DMeshFileLoader::LightMapIndex;
	MeshHolder mesh(loadMy3d(written));
	ASSERT_TRUE(mesh);
	EXPECT_EQ(before + 3, scene::CMY3DMeshFileLoader::LightMapIndex);
	const std::string name = "My3D.Lightmap." + std::to_string(before + 1);
	video::ITexture* baked = materialOf(mesh.mesh, 4).getTexture(1);
	ASSERT_NE(nullptr, baked);
	// The texture cache keeps names lower-cased.
	EXPECT_EQ(lower(name), baked->getName().c_str());
	// The TGA's grey bytes in file order are the 24-bit pixels' bytes.
	ASSERT_EQ(0, zadtest::runCommand("convert '" + dir.file("runs.tga") + "' -depth 8 gray:'" + dir.file("runs.gray") +
									 "'"));
	const Bytes stream = zadtest::readWholeFile(dir.file("runs.gray"));
	ASSERT_EQ(48u, stream.size());
	video::IImage* image = static_cast<PixelTexture*>(baked)->Image;
	ASSERT_EQ(core::dimension2d<s32>(4, 4), image->getDimension());
	for (u32 p = 0; p < 16; ++p)
	{
		const video::SColor c = image->getPixel(p % 4, p / 4);
		EXPECT_EQ(stream[p * 3], c.getRed()) << p;
		EXPECT_EQ(stream[p * 3 + 1], c.getGreen()) << p;
		EXPECT_EQ(stream[p * 3 + 2], c.getBlue()) << p;
	}
	// The second texture of a material is its last: the uncompressed one, bytes as written.
	video::ITexture* raw = materialOf(mesh.mesh, 5).getTexture(1);
	ASSERT_NE(nullptr, raw);
	EXPECT_EQ(lower("My3D.Lightmap." + std::to_string(before + 3)), raw->getName().c_str());
	video::IImage* rawImage = static_cast<PixelTexture*>(raw)->Image;
	ASSERT_EQ(core::dimension2d<s32>(3, 2), rawImage->getDimension());
	const u8* rawBytes = static_cast<const u8*>(rawImage->lock());
	for (u32 i = 0; i < 12; ++i)
		EXPECT_EQ(i, rawBytes[i]);
	rawImage->unlock();

	// Runs of 16-bit pixels: three of 0x7C1F (red and blue at full, alpha bit clear), a run of
	// none, one of 0x83E0 (opaque green).
	video::ITexture* runs = driver->findTexture(lower("My3D.Lightmap." + std::to_string(before + 2)).c_str());
	ASSERT_NE(nullptr, runs);
	video::IImage* runImage = static_cast<PixelTexture*>(runs)->Image;
	EXPECT_EQ(video::ECF_A1R5G5B5, runImage->getColorFormat());
	ASSERT_EQ(core::dimension2d<s32>(2, 2), runImage->getDimension());
	for (u32 p = 0; p < 3; ++p)
	{
		const video::SColor c = runImage->getPixel(p % 2, p / 2);
		EXPECT_EQ(255u, c.getRed()) << p;
		EXPECT_EQ(0u, c.getGreen()) << p;
		EXPECT_EQ(255u, c.getBlue()) << p;
		EXPECT_EQ(0u, c.getAlpha()) << p;
	}
	EXPECT_EQ(video::SColor(255, 0, 255, 0), runImage->getPixel(1, 1));

	// A second file goes on counting.
	MeshHolder again(loadMy3d(written));
	ASSERT_TRUE(again);
	EXPECT_EQ(lower("My3D.Lightmap." + std::to_string(before + 4)),
			  std::string(materialOf(again.mesh, 4).getTexture(1)->getName().c_str()));
}

TEST_F(MY3DLoader, BrokenChunksEndTheLoadWithTheirMessage)
{
	struct Case
	{
		const char* what;
		Bytes bytes;
		const char* message;
	};
	std::vector<Case> cases;
	cases.push_back({"empty", Bytes(), "Bad MY3D file header, loading failed!"});
	cases.push_back({"3ds bytes", {0x4D, 0x4D, 6, 0, 0, 0, 2, 0}, "Bad MY3D file header, loading failed!"});
	Bytes b = written;
	b[7] = 0;
	cases.push_back({"scene id", b, "Cannot find MY3D_SCENE_HEADER_ID, loading failed!"});
	const size_t rle = find(written, "ELR ");
	b = written;
	b[rle + 12 + 4 + 4 + 4] ^= 1; // the decoded size no longer matches width × height × 3
	cases.push_back({"rle size", b, "Error extracting data from RLE compression, loading failed!"});
	const size_t runs = find(written, "PMIS");
	b = written;
	b[runs + 16] = 9; // the first run covers more than the four pixels
	cases.push_back({"runs past the pixels", b, "Image data seems to be corrupted, loading failed!"});
	b = written;
	b[runs + 4] = 'X'; // pixel format
	cases.push_back({"pixel format", b, "Unknown format of image data (My3D.Lightmap."});
	b = written;
	b[runs] = 'X';
	cases.push_back({"compression", b, "Unknown method of compression image data, loading failed!"});
	// Runs that end with the file: the loop ends there. The material announces one texture
	// only, so the file may end inside it.
	b = Bytes(written.begin(), written.begin() + runs + 16 + 6 + 4);
	b[find(written, std::string("runs\0", 5)) + 332] = 1;
	cases.push_back({"runs to the end", b, "Image data seems to be corrupted, loading failed!"});
	b = Bytes(written.begin(), written.begin() + written.size() / 2);
	cases.push_back({"truncated", b, "loading failed!"});
	for (const Case& c : cases)
	{
		zadtest::EngineLogCapture log;
		EXPECT_FALSE(MeshHolder(loadMy3d(c.bytes))) << c.what;
		EXPECT_TRUE(log.contains(c.message)) << c.what;
	}
}

TEST_F(MY3DLoader, FaceIndicesPastTheVerticesAreDropped)
{
	// The first face of the first mesh names vertex 7 of four.
	const size_t meshes = find(written, "mesh_wall");
	const size_t faces = meshes + 256 + 8 + 2 + 4 + 4 * 40 + 2 + 4;
	Bytes b = written;
	b[faces] = 7;
	MeshHolder mesh(loadMy3d(b));
	ASSERT_TRUE(mesh);
	// Material 0's buffer: one face of the first mesh and two of the last.
	EXPECT_EQ(9u, mesh->getMeshBuffer(0)->getVertexCount());
	// A texture face naming texture vertex 9 reads zero coordinates.
	b = written;
	const size_t tfaces = faces + 24 + 2 + 4 + 4 * 8 + 2 + 4;
	b[tfaces] = 9;
	MeshHolder coords(loadMy3d(b));
	ASSERT_TRUE(coords);
	EXPECT_EQ(core::vector2df(0, 0), vertices<video::S3DVertex2TCoords>(coords->getMeshBuffer(0))[2].TCoords);
}

TEST_F(MY3DLoader, MissingEndTokenOnlyWarns)
{
	zadtest::EngineLogCapture log;
	MeshHolder mesh(loadMy3d(Bytes(written.begin(), written.end() - 2)));
	ASSERT_TRUE(mesh);
	EXPECT_TRUE(log.contains("Loading finished, but can not find MY3D_FILE_END_ID token."));
}

TEST_F(MY3DLoader, SceneManagerLoadsThroughItsSlot)
{
	scene::IAnimatedMesh* mesh = manager->getMesh("scene.my3d");
	ASSERT_NE(nullptr, mesh);
	EXPECT_EQ(8u, mesh->getMeshBufferCount());
}
