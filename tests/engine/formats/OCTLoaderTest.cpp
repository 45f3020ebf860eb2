// The OCT loader on files from the project's independent writer (tools/oct), with textures
// and the lightmap's pixels checked against ImageMagick.
#include <gtest/gtest.h>

#include "COCTLoader.h"
#include "EngineLogCapture.h"
#include "FormatsTestSupport.h"
#include "IImage.h"
#include "ILightSceneNode.h"
#include "IReadFile.h"
#include "ITexture.h"
#include "SLight.h"
#include "TestFiles.h"

using namespace zad;
using namespace formatstest;

namespace
{
// The fixture writer, run with the system python3 and given a fixture name and an output path.
const std::string k_writer = std::string(ZAD_SOURCE_ROOT) + "/tools/oct/oct.py";

// Only ImageMagick's convert gates the file tests; it makes wall.png and decodes the expected
// lightmap texels.
bool haveTools()
{
	return zadtest::haveProgram("convert");
}

//! Writes the fixture into the folder, with the 4 x 4 texture "wall.png" beside it, and gives
//! its engine name (the folder is the tests' application folder).
std::string fixture(const zadtest::TempDir& dir, const std::string& name)
{
	// EXPECT rather than ASSERT: a failed write still returns the name, and the failure shows
	// again when Loaded opens the file.
	EXPECT_EQ(0, zadtest::runCommand("/usr/bin/python3 " + k_writer + " " + name + " " + dir.file(name + ".oct")));
	EXPECT_EQ(0, zadtest::runCommand("convert -size 4x4 xc:blue " + dir.file("wall.png")));
	// The bare name resolves against the application folder, which AppPathScope points at the
	// temporary folder.
	return name + ".oct";
}

// Holds one loaded mesh for a test's scope: the file is dropped as soon as createMesh returns and
// the mesh in the destructor, so tests never drop it themselves.
struct Loaded
{
	Loaded(DeviceFixture& scene, const std::string& path)
	{
		io::IReadFile* file = scene.fileSystem->createAndOpenFile(path.c_str());
		EXPECT_NE(nullptr, file) << path;
		scene::COCTLoader loader(scene.manager, scene.fileSystem);
		// A missing file leaves mesh null; tests then stop at their ASSERT_NE on mesh.
		mesh = file ? loader.createMesh(file) : nullptr;
		if (file)
			file->drop();
	}
	~Loaded()
	{
		if (mesh)
			mesh->drop();
	}
	// Frame 0 is the only frame these tests look at; null when loading failed.
	scene::IMesh* frame() const { return mesh ? mesh->getMesh(0) : nullptr; }

	scene::IAnimatedMesh* mesh = nullptr;
};

// Reads vertex i as S3DVertex2TCoords, so callers use it only on buffers whose vertices have that
// type.
const video::S3DVertex2TCoords& vertexOf(scene::IMeshBuffer* buffer, u32 i)
{
	return static_cast<const video::S3DVertex2TCoords*>(buffer->getVertices())[i];
}
//! A device for the loader (its driver makes textures) and a private folder as the
//! application folder; skipped without ImageMagick or a GL ES context.
class OCTLoaderFiles : public testing::Test
{
protected:
	// ImageMagick is checked before the device, so a machine lacking both reports the missing
	// tool.
	void SetUp() override
	{
		if (!haveTools())
			GTEST_SKIP() << "ImageMagick missing";
		if (!scene.device)
			GTEST_SKIP() << "no GL ES 1.1 context on this machine";
	}

	// Members are built in this order: the device, the temporary folder, then the scope pointing
	// the application folder at it; destruction runs in reverse, so the scope ends before the
	// folder goes.
	DeviceFixture scene;
	zadtest::TempDir dir;
	AppPathScope root{dir.path()};
};
} // namespace

// The extension test is a case-sensitive substring match: "a.oct.gz" and "a.octx" pass,
// "level.OCT" does not, and a null file gives no mesh.
TEST(OCTLoader, AcceptsNamesContainingTheExtension)
{
	SceneFixture scene;
	scene::COCTLoader loader(scene.manager, scene.fileSystem);
	const struct
	{
		const char* name;
		bool accepted;
	} cases[] = {{"level.oct", true}, {"a.oct.gz", true}, {"a.octx", true}, {"level.OCT", false}, {"level.bsp", false}};
	for (const auto& c : cases)
		EXPECT_EQ(c.accepted, loader.isALoadableFileExtension(c.name)) << c.name;
	EXPECT_EQ(nullptr, loader.createMesh(nullptr));
}

TEST_F(OCTLoaderFiles, EmptyFileGivesOneEmptyFrameOfTheOctType)
{
	Loaded loaded(scene, fixture(dir, "empty"));
	ASSERT_NE(nullptr, loaded.mesh);
	EXPECT_EQ(scene::EAMT_OCT, loaded.mesh->getMeshType());
	// Pins the enum's numeric value as well as its name, so reordering the mesh types breaks this
	// test.
	EXPECT_EQ(9, static_cast<int>(scene::EAMT_OCT));
	// An empty file still yields one frame, with no buffers and a zero box.
	ASSERT_EQ(1u, loaded.mesh->getFrameCount());
	EXPECT_EQ(0u, loaded.frame()->getMeshBufferCount());
	EXPECT_EQ(core::vector3df(0, 0, 0), loaded.frame()->getBoundingBox().MinEdge);
	EXPECT_EQ(core::vector3df(0, 0, 0), loaded.frame()->getBoundingBox().MaxEdge);
}

TEST_F(OCTLoaderFiles, TexturedTriangleKeepsItsLightmapExactly)
{
	const std::string path = fixture(dir, "triangle");
	// Mip-maps are switched on before loading and checked after it, so the load must leave the
	// driver's option on.
	scene.driver->setOption(video::EDO_CREATE_MIP_MAPS, true);
	Loaded loaded(scene, path);
	EXPECT_TRUE(scene.driver->getOption(video::EDO_CREATE_MIP_MAPS));
	ASSERT_NE(nullptr, loaded.mesh);
	ASSERT_EQ(1u, loaded.frame()->getMeshBufferCount());
	scene::IMeshBuffer* buffer = loaded.frame()->getMeshBuffer(0);
	const video::SMaterial& material = buffer->getMaterial();
	// With a wall texture and a lightmap the face gets the lightmap material with lighting off:
	// layer 0 is wall.png, layer 1 the lightmap.
	EXPECT_EQ(video::EMT_LIGHTMAP, material.MaterialType);
	EXPECT_FALSE(material.getFlag(video::EMF_LIGHTING));
	ASSERT_NE(nullptr, material.getTexture(0));
	ASSERT_NE(nullptr, material.getTexture(1));
	video::ITexture* lightmap = material.getTexture(1);
	// The lightmap's texture name holds the fixture's file name and a lightmap number, here 1.
	EXPECT_NE(std::string::npos, std::string(lightmap->getName().c_str()).find("triangle.oct.lightmap.1"));
	ASSERT_EQ(3u, buffer->getVertexCount());
	// Vertex 1 keeps texture coordinates (1,0) and lightmap coordinates (0.3,0.4) exactly; vertex
	// colour is white with alpha 0.
	EXPECT_EQ(core::vector2df(1, 0), vertexOf(buffer, 1).TCoords);
	EXPECT_EQ(core::vector2df(0.3f, 0.4f), vertexOf(buffer, 1).TCoords2);
	EXPECT_EQ(video::SColor(0, 255, 255, 255), vertexOf(buffer, 0).Color);
	// (V2 - V0) x (V1 - V0) of (0,0,0), (10,0,0), (0,10,0).
	EXPECT_EQ(core::vector3df(0, 0, -1), vertexOf(buffer, 0).Normal);
	const u16* indices = static_cast<const u16*>(buffer->getIndices());
	// The triangle's indices start from its last vertex: 2, 0, 1.
	EXPECT_EQ((std::vector<u16>{2, 0, 1}), std::vector<u16>(indices, indices + buffer->getIndexCount()));

	// The record's texels read by ImageMagick as blue-green-red rows, then transposed, since the
	// file stores each column's texels together.
	std::vector<unsigned char> bytes = zadtest::readWholeFile(dir.file(path));
	// Byte offset of the lightmap texels in this fixture: 20 + 84 + 32 + 68 + 4 = 208, the bytes
	// the writer puts before them.
	const size_t texels = 20 + 3 * 28 + 32 + 68 + 4;
	// 128 x 128 texels of 3 bytes each: 49152 bytes.
	bytes = std::vector<unsigned char>(bytes.begin() + texels, bytes.begin() + texels + 128 * 128 * 3);
	ASSERT_TRUE(zadtest::writeWholeFile(dir.file("texels.bgr"), bytes));
	ASSERT_EQ(0, zadtest::runCommand("convert -size 128x128 -depth 8 bgr:" + dir.file("texels.bgr") +
									 " -transpose -depth 8 rgb:" + dir.file("expected.rgb")));
	const std::vector<unsigned char> expected = zadtest::readWholeFile(dir.file("expected.rgb"));
	ASSERT_EQ(128u * 128u * 3u, expected.size());
	ASSERT_EQ(128, lightmap->getSize().Width);
	const u8* pixels = static_cast<const u8*>(lightmap->lock(true));
	ASSERT_NE(nullptr, pixels);
	const u32 pitch = lightmap->getPitch();
	// Bytes per pixel derived from the row pitch, e.g. 512 / 128 = 4 for a 32-bit format; this
	// assumes rows carry no padding.
	const u32 bytesPerPixel = pitch / 128;
	int mismatches = 0;
	for (u32 y = 0; y < 128; ++y)
		for (u32 x = 0; x < 128; ++x)
		{
			video::SColor c;
			// A 24-bit lightmap is read as R, G, B bytes; any other format as a 32-bit word with
			// alpha, red, green and blue from high to low bits.
			if (lightmap->getColorFormat() == video::ECF_R8G8B8)
				c = video::SColor(255, pixels[y * pitch + x * 3], pixels[y * pitch + x * 3 + 1], pixels[y * pitch + x * 3 + 2]);
			else
			{
				u32 word;
				// memcpy reads the word without needing the pixel address to be aligned for u32.
				std::memcpy(&word, pixels + y * pitch + x * bytesPerPixel, 4);
				c = video::SColor((word >> 24) & 255, (word >> 16) & 255, (word >> 8) & 255, word & 255);
			}
			const unsigned char* e = &expected[(y * 128 + x) * 3];
			// Counts every differing pixel instead of stopping at the first, so one assertion
			// reports the whole lightmap together with its colour format.
			mismatches += (c.getRed() != e[0] || c.getGreen() != e[1] || c.getBlue() != e[2]) ? 1 : 0;
		}
	lightmap->unlock();
	EXPECT_EQ(0, mismatches) << "format " << lightmap->getColorFormat();
}

TEST_F(OCTLoaderFiles, UntexturedFaceShowsItsLightmapLit)
{
	Loaded loaded(scene, fixture(dir, "untextured-triangle"));
	ASSERT_NE(nullptr, loaded.mesh);
	ASSERT_EQ(1u, loaded.frame()->getMeshBufferCount());
	scene::IMeshBuffer* buffer = loaded.frame()->getMeshBuffer(0);
	const video::SMaterial& material = buffer->getMaterial();
	// Without a wall texture the lightmap moves to layer 0 under a lit solid material, its
	// coordinates, here (0.5,0.6) on vertex 2, move into TCoords, and TCoords2 stays zero.
	EXPECT_EQ(video::EMT_SOLID, material.MaterialType);
	EXPECT_TRUE(material.getFlag(video::EMF_LIGHTING));
	ASSERT_NE(nullptr, material.getTexture(0));
	EXPECT_NE(std::string::npos, std::string(material.getTexture(0)->getName().c_str()).find(".lightmap.1"));
	EXPECT_EQ(nullptr, material.getTexture(1));
	EXPECT_EQ(core::vector2df(0.5f, 0.6f), vertexOf(buffer, 2).TCoords);
	EXPECT_EQ(core::vector2df(0, 0), vertexOf(buffer, 2).TCoords2);
}

TEST_F(OCTLoaderFiles, PolygonsBecomeStripsBetweenTheirEnds)
{
	Loaded loaded(scene, fixture(dir, "polygons"));
	ASSERT_NE(nullptr, loaded.mesh);
	ASSERT_EQ(1u, loaded.frame()->getMeshBufferCount());
	scene::IMeshBuffer* buffer = loaded.frame()->getMeshBuffer(0);
	// The two-vertex face adds nothing; then a triangle, a quad and a pentagon.
	EXPECT_EQ(12u, buffer->getVertexCount());
	const u16* i = static_cast<const u16*>(buffer->getIndices());
	// A polygon of n vertices gives n - 2 triangles zig-zagging from both ends toward the middle:
	// the pentagon 7..11 gives (11,7,8), (11,8,10), (10,8,9).
	EXPECT_EQ((std::vector<u16>{2, 0, 1, 6, 3, 4, 6, 4, 5, 11, 7, 8, 11, 8, 10, 10, 8, 9}),
			  std::vector<u16>(i, i + buffer->getIndexCount()));
	// All faces share one buffer whose material is solid with no second texture layer.
	EXPECT_EQ(video::EMT_SOLID, buffer->getMaterial().MaterialType);
	EXPECT_EQ(nullptr, buffer->getMaterial().getTexture(1));
}

TEST_F(OCTLoaderFiles, DamagedFilesAreRefusedOrReadWithinTheirTables)
{
	{
		// Each block has its own log capture, so a message is checked only against its own
		// fixture's load.
		zadtest::EngineLogCapture log;
		Loaded loaded(scene, fixture(dir, "short"));
		EXPECT_EQ(nullptr, loaded.mesh);
		// A header announcing more data than the file holds makes the loader refuse the file
		// outright.
		EXPECT_TRUE(log.contains("OCT file is shorter than its header announces"));
	}
	{
		// Slots past the tables are ignored: the texture slot stays empty, so the face's
		// buffer has nothing to show and is dropped.
		zadtest::EngineLogCapture log;
		Loaded loaded(scene, fixture(dir, "bad-slots"));
		ASSERT_NE(nullptr, loaded.mesh);
		EXPECT_EQ(0u, loaded.frame()->getMeshBufferCount());
		EXPECT_TRUE(log.contains("names a slot past its table"));
	}
	{
		// Faces past the vertices are skipped; an id below -1 means none.
		zadtest::EngineLogCapture log;
		Loaded loaded(scene, fixture(dir, "bad-faces"));
		ASSERT_NE(nullptr, loaded.mesh);
		EXPECT_TRUE(log.contains("OCT face runs past the vertices"));
		EXPECT_EQ(0u, loaded.frame()->getMeshBufferCount());
	}
}

TEST_F(OCTLoaderFiles, LightsSwapYAndZAndScaleTheirColour)
{
	const std::string path = fixture(dir, "light");
	scene::COCTLoader loader(scene.manager, scene.fileSystem);
	// Each pass opens the file afresh, so both rewind settings start reading at the file's
	// beginning and must give the same light.
	for (const bool rewind : {true, false})
	{
		io::IReadFile* file = scene.fileSystem->createAndOpenFile(path.c_str());
		ASSERT_NE(nullptr, file);
		scene::ISceneNode* parent = scene.manager->addEmptySceneNode();
		// 42 is the radius given to every light and 0.5 the factor applied to its colour; the
		// lights are added as children of parent.
		loader.OCTLoadLights(file, parent, 42.f, 0.5f, rewind);
		file->drop();
		ASSERT_EQ(1u, parent->getChildren().size());
		scene::ILightSceneNode* light = static_cast<scene::ILightSceneNode*>(*parent->getChildren().begin());
		// The light's Y and Z come out swapped, giving (1,3,2).
		EXPECT_EQ(core::vector3df(1, 3, 2), light->getPosition());
		const video::SLight& data = light->getLightData();
		EXPECT_FLOAT_EQ(0.5f, data.DiffuseColor.r);
		EXPECT_FLOAT_EQ(0.25f, data.DiffuseColor.g);
		EXPECT_FLOAT_EQ(1.f, data.DiffuseColor.b);
		EXPECT_FLOAT_EQ(1.f, data.DiffuseColor.a);
		EXPECT_FLOAT_EQ(42.f, data.Radius);
		// Removing the parent removes its light too, so the next pass again expects exactly one
		// child.
		parent->remove();
	}
}

TEST_F(OCTLoaderFiles, LoadsThroughTheSceneManager)
{
	// Loading by name through the scene manager checks that it hands .oct files to this loader.
	scene::IAnimatedMesh* mesh = scene.manager->getMesh(fixture(dir, "triangle").c_str());
	ASSERT_NE(nullptr, mesh);
	EXPECT_EQ(scene::EAMT_OCT, mesh->getMeshType());
	EXPECT_EQ(1u, mesh->getMeshBufferCount());
}
