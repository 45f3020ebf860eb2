// The OGRE loader on meshes that OGRE's own converters write (both serializer versions, both
// byte orders) compared with the converters' XML of the same files, on edge-case files from
// the project's chunk writer, and on material scripts.
#include <gtest/gtest.h>

#include <cstdio>

#include "COgreMeshFileLoader.h"
#include "EngineLogCapture.h"
#include "FormatsTestSupport.h"
#include "IReadFile.h"
#include "TestFiles.h"

using namespace zad;
using namespace formatstest;

namespace
{
// Folder of the project's Python tools: ogre_xml.py writes mesh XML and prints summaries,
// ogre_mesh.py writes edge-case binary meshes.
const std::string k_tools = std::string(ZAD_SOURCE_ROOT) + "/tools/ogre/";

// The version test needs both tools: OgreXMLConverter turns XML into binary meshes and back,
// OgreMeshUpgrader rewrites a mesh at a chosen serializer version and byte order.
bool haveConverters()
{
	return zadtest::haveProgram("OgreXMLConverter") && zadtest::haveProgram("OgreMeshUpgrader");
}

std::string commandOutput(const std::string& command)
{
	zadtest::TempDir dir;
	const std::string out = dir.file("out.txt");
	// Standard output goes to a file in a private temporary folder and standard error is
	// discarded; a failing command yields a "FAILED:" line naming it, which never equals a
	// summary, so the comparison fails and shows the command.
	if (zadtest::runCommand(command + " > " + out + " 2>/dev/null") != 0)
		return "FAILED: " + command;
	const std::vector<unsigned char> bytes = zadtest::readWholeFile(out);
	return std::string(bytes.begin(), bytes.end());
}

//! The loader's mesh in the form tools/ogre/ogre_xml.py prints a mesh XML.
std::string summary(scene::IMesh* mesh)
{
	std::string out;
	char number[64];
	// Per buffer: a line "vertexCount indexCount", one line per vertex, then one line of indices;
	// the layout has to match the Python summary character for character.
	for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
	{
		scene::IMeshBuffer* buffer = mesh->getMeshBuffer(b);
		std::snprintf(number, sizeof(number), "%u %u\n", buffer->getVertexCount(), buffer->getIndexCount());
		out += number;
		// The second coordinate set is printed only for two-coordinate buffers, giving 10 values
		// per vertex instead of 8.
		const bool two = buffer->getVertexType() == video::EVT_2TCOORDS;
		for (u32 i = 0; i < buffer->getVertexCount(); ++i)
		{
			const core::vector3df& p = buffer->getPosition(i);
			const core::vector3df& n = buffer->getNormal(i);
			const core::vector2df& t = buffer->getTCoords(i, 0);
			std::vector<f32> values = {p.X, p.Y, p.Z, n.X, n.Y, n.Z, t.X, t.Y};
			if (two)
			{
				const core::vector2df& t2 = static_cast<const video::S3DVertex2TCoords*>(buffer->getVertices())[i].TCoords2;
				values.push_back(t2.X);
				values.push_back(t2.Y);
			}
			for (size_t k = 0; k < values.size(); ++k)
			{
				// Four decimals, separated by single spaces with none before the first value, so
				// both sides round to the same text.
				std::snprintf(number, sizeof(number), k ? " %.4f" : "%.4f", static_cast<double>(values[k]));
				out += number;
			}
			out += "\n";
		}
		const u16* indices = static_cast<const u16*>(buffer->getIndices());
		for (u32 i = 0; i < buffer->getIndexCount(); ++i)
		{
			std::snprintf(number, sizeof(number), i ? " %u" : "%u", indices[i]);
			out += number;
		}
		out += "\n";
	}
	return out;
}

// Returns the loader's mesh with the caller owning it (the tests drop it); the file is dropped
// right away, and a missing file fails the test and gives null.
scene::IAnimatedMesh* load(SceneFixture& scene, const std::string& name)
{
	io::IReadFile* file = scene.fileSystem->createAndOpenFile(name.c_str());
	EXPECT_NE(nullptr, file) << name;
	if (!file)
		return nullptr;
	scene::COgreMeshFileLoader loader(scene.fileSystem, scene.driver);
	scene::IAnimatedMesh* mesh = loader.createMesh(file);
	file->drop();
	return mesh;
}
} // namespace

TEST(OgreMeshFileLoader, AcceptsNamesContainingTheExtension)
{
	SceneFixture scene;
	scene::COgreMeshFileLoader loader(scene.fileSystem, scene.driver);
	const struct
	{
		const char* name;
		bool accepted;
	} cases[] = {{"ship.mesh", true}, {"ship.mesh.bak", true}, {"ship.MESH", false}, {"ship.obj", false}};
	// The extension check is case-sensitive and finds ".mesh" anywhere in the name, so
	// "ship.mesh.bak" passes and "ship.MESH" fails.
	for (const auto& c : cases)
		EXPECT_EQ(c.accepted, loader.isALoadableFileExtension(c.name)) << c.name;
	EXPECT_EQ(nullptr, loader.createMesh(nullptr));
	// The texture is placed in the mesh's folder: "wall.png" beside "data/models/ship.mesh"
	// becomes "data/models/wall.png", while a mesh path with no folder gives an empty string.
	EXPECT_EQ("data/models/wall.png", std::string(loader.getTextureFileName("wall.png", "data/models/ship.mesh").c_str()));
	EXPECT_EQ("", std::string(loader.getTextureFileName("wall.png", "ship.mesh").c_str()));
}

TEST(OgreMeshFileLoader, ConvertersFilesOfBothVersionsAndByteOrdersMatchTheirXml)
{
	if (!haveConverters())
		GTEST_SKIP() << "ogre-1.12-tools missing (tools/setup.sh --tests installs them)";
	SceneFixture scene;
	zadtest::TempDir dir;
	AppPathScope root(dir.path());
	// ogre_xml.py writes the ship as XML, and OgreXMLConverter turns it into the binary ship.mesh
	// that every case starts from.
	ASSERT_EQ(0, zadtest::runCommand("/usr/bin/python3 " + k_tools + "ogre_xml.py ship " + dir.file("ship.mesh.xml")));
	ASSERT_EQ(0, zadtest::runCommand("cd " + dir.path() + " && OgreXMLConverter -q ship.mesh.xml ship.mesh > /dev/null 2>&1"));
	// Written beside v.mesh under the same base name; it defines the sail material checked on the
	// second submesh.
	zadtest::writeWholeFile(dir.file("v.material"), std::string("material sail\n{\n technique\n {\n  pass\n  {\n"
																 "   diffuse 0 0.5 1\n   scene_blend add\n  }\n }\n}\n"));
	const struct
	{
		const char* version;
		const char* endian;
		const char* line;
	} cases[] = {{"1.0", "little", "[MeshSerializer_v1.30]"},
				 {"1.0", "big", "[MeshSerializer_v1.30]"},
				 {"1.4", "little", "[MeshSerializer_v1.40]"},
				 {"1.4", "big", "[MeshSerializer_v1.40]"}};
	// Each case rewrites ship.mesh at one serializer version and byte order as v.mesh, then
	// converts v.mesh back to XML, whose summary is the expected output.
	for (const auto& c : cases)
	{
		ASSERT_EQ(0, zadtest::runCommand(std::string("cd ") + dir.path() + " && OgreMeshUpgrader -e -V " + c.version +
										 " -E " + c.endian + " ship.mesh v.mesh > /dev/null 2>&1 && OgreXMLConverter -q v.mesh v.mesh.xml > /dev/null 2>&1"));
		const std::vector<unsigned char> bytes = zadtest::readWholeFile(dir.file("v.mesh"));
		ASSERT_GT(bytes.size(), 30u);
		// Bytes 2 to 23 hold the 22-character serializer line, showing the upgrader wrote the
		// version asked for: 1.0 is written as v1.30 and 1.4 as v1.40.
		EXPECT_EQ(c.line, std::string(bytes.begin() + 2, bytes.begin() + 24));
		scene::IAnimatedMesh* mesh = load(scene, "v.mesh");
		ASSERT_NE(nullptr, mesh) << c.version << " " << c.endian;
		// The loader reports its meshes with the EAMT_3DS type.
		EXPECT_EQ(scene::EAMT_3DS, mesh->getMeshType());
		EXPECT_EQ(commandOutput("/usr/bin/python3 " + k_tools + "ogre_xml.py summary " + dir.file("v.mesh.xml")),
				  summary(mesh->getMesh(0)))
			<< c.version << " " << c.endian;
		// The second submesh has two coordinate sets and its material from the script.
		ASSERT_EQ(2u, mesh->getMeshBufferCount());
		EXPECT_EQ(video::EVT_STANDARD, mesh->getMeshBuffer(0)->getVertexType());
		EXPECT_EQ(video::EVT_2TCOORDS, mesh->getMeshBuffer(1)->getVertexType());
		// "scene_blend add" gives the additive transparent type, and "diffuse 0 0.5 1" gives green
		// 127, since 0.5 x 255 = 127.5 is cut to 127, with alpha 255 when no fourth number is
		// given.
		EXPECT_EQ(video::EMT_TRANSPARENT_ADD_COLOR, mesh->getMeshBuffer(1)->getMaterial().MaterialType);
		EXPECT_EQ(video::SColor(255, 0, 127, 255), mesh->getMeshBuffer(1)->getMaterial().DiffuseColor);
		// The box spans both submeshes together: (0,0,0) to (5,2,3).
		EXPECT_EQ(core::vector3df(0, 0, 0), mesh->getBoundingBox().MinEdge);
		EXPECT_EQ(core::vector3df(5, 2, 3), mesh->getBoundingBox().MaxEdge);
		mesh->drop();
	}
}

TEST(OgreMeshFileLoader, EdgeCaseFilesLoadWithinTheirBytes)
{
	SceneFixture scene;
	zadtest::TempDir dir;
	AppPathScope root(dir.path());
	// Per fixture: whether it loads, how many buffers it gives and the first buffer's index count;
	// header-only files in either byte order give an empty mesh, while bad-id and old-version are
	// refused.
	const struct
	{
		const char* fixture;
		bool loads;
		u32 buffers;
		u32 indicesOfFirst;
	} cases[] = {{"header-only", true, 0, 0},  {"header-only-big", true, 0, 0}, {"bad-id", false, 0, 0},
				 {"old-version", false, 0, 0}, {"triangle", true, 1, 3},        {"triangle-big", true, 1, 3},
				 // The stray chunk ends the stream after the first submesh.
				 {"unknown-in-submesh", true, 1, 3},
				 // 0xFFFF names vertex 65535 of three: that triangle is left out.
				 {"wide-index", true, 1, 3},
				 // Counts and lengths past the file or the chunk read nothing past them.
				 {"huge-count", true, 0, 0},  {"zero-length", true, 0, 0}, {"truncated", true, 0, 0}};
	for (const auto& c : cases)
	{
		const std::string name = std::string(c.fixture) + ".mesh";
		// ogre_mesh.py writes the named fixture into the temporary folder.
		ASSERT_EQ(0, zadtest::runCommand("/usr/bin/python3 " + k_tools + "ogre_mesh.py " + c.fixture + " " + dir.file(name)));
		scene::IAnimatedMesh* mesh = load(scene, name);
		EXPECT_EQ(c.loads, mesh != nullptr) << c.fixture;
		if (!mesh)
			continue;
		// Every mesh that loads has exactly one frame.
		ASSERT_EQ(1u, mesh->getFrameCount());
		EXPECT_EQ(c.buffers, mesh->getMeshBufferCount()) << c.fixture;
		if (c.buffers)
		{
			EXPECT_EQ(c.indicesOfFirst, mesh->getMeshBuffer(0)->getIndexCount()) << c.fixture;
			// In each fixture with geometry, vertex 1 of the first buffer must come out opaque
			// white.
			EXPECT_EQ(video::SColor(255, 255, 255, 255),
					  static_cast<const video::S3DVertex*>(mesh->getMeshBuffer(0)->getVertices())[1].Color);
		}
		else
			EXPECT_EQ(core::vector3df(0, 0, 0), mesh->getBoundingBox().MaxEdge) << c.fixture;
		mesh->drop();
	}
}

namespace
{
//! The materials the loader reads from a script beside an empty mesh.
std::vector<scene::COgreMeshFileLoader::OgreMaterial> readScript(const std::string& script)
{
	// A fresh device, folder and header-only m.mesh for each call, so every script is read alone;
	// the script goes beside the mesh as m.material.
	SceneFixture scene;
	zadtest::TempDir dir;
	AppPathScope root(dir.path());
	zadtest::runCommand("/usr/bin/python3 " + k_tools + "ogre_mesh.py header-only " + dir.file("m.mesh"));
	zadtest::writeWholeFile(dir.file("m.material"), script);
	io::IReadFile* file = scene.fileSystem->createAndOpenFile("m.mesh");
	scene::COgreMeshFileLoader loader(scene.fileSystem, scene.driver);
	// Loading the empty mesh is what makes the loader read the script; the mesh itself is
	// discarded.
	scene::IAnimatedMesh* mesh = file ? loader.createMesh(file) : nullptr;
	if (file)
		file->drop();
	if (mesh)
		mesh->drop();
	// The parsed materials stay in the loader, so they are still there after the mesh is dropped.
	return loader.materials();
}

const video::SMaterial& firstPass(const std::vector<scene::COgreMeshFileLoader::OgreMaterial>& materials)
{
	// A shared default material returned when the script produced no material, technique or pass,
	// so callers always get a reference to compare against.
	static const video::SMaterial none;
	if (materials.empty() || materials[0].Techniques.empty() || materials[0].Techniques[0].Passes.empty())
		return none;
	return materials[0].Techniques[0].Passes[0].Material;
}
} // namespace

TEST(OgreMaterialScripts, TheElevenLineHull)
{
	// One material "hull" with an unnamed technique, which is named "1", and one pass; ambient 0.5
	// becomes 127 per channel and diffuse 1 0 0 1 opaque red.
	const auto materials = readScript("material hull\n{\ntechnique\n{\npass\n{\nambient 0.5 0.5 0.5 1\ndiffuse 1 0 0 1\n}\n}\n}\n");
	ASSERT_EQ(1u, materials.size());
	EXPECT_EQ("hull", std::string(materials[0].Name.c_str()));
	ASSERT_EQ(1u, materials[0].Techniques.size());
	EXPECT_EQ("1", std::string(materials[0].Techniques[0].Name.c_str()));
	EXPECT_EQ(video::SColor(255, 127, 127, 127), firstPass(materials).AmbientColor);
	EXPECT_EQ(video::SColor(255, 255, 0, 0), firstPass(materials).DiffuseColor);
}

TEST(OgreMaterialScripts, PassEntries)
{
	// Wraps the entries in one material, technique and pass, so each case tests only its own
	// entries.
	const auto wrap = [](const std::string& entries) {
		return "material m\n{\n technique\n {\n  pass\n  {\n" + entries + "\n  }\n }\n}\n";
	};
	const struct
	{
		const char* entries;
		video::SColor diffuse;
		// Expected MaterialType as a raw number; the cases with no scene_blend line expect 0.
		s32 type;
		f32 shininess;
	} cases[] = {
		// Black stays black; out-of-range channels are clamped; the alpha is the colour's own
		// line's fourth number only.
		{"diffuse 0 0 0 1", video::SColor(255, 0, 0, 0), 0, 0.f},
		{"diffuse 1 0 0 0.5", video::SColor(127, 255, 0, 0), 0, 0.f},
		{"diffuse 2 0 0 1", video::SColor(255, 255, 0, 0), 0, 0.f},
		{"diffuse -1 1 1 1", video::SColor(255, 0, 255, 255), 0, 0.f},
		{"diffuse 1 1 0\nscene_blend add", video::SColor(255, 255, 255, 0), 13, 0.f},
		{"diffuse 0 1 0 // green\nscene_blend alpha_blend", video::SColor(255, 0, 255, 0), 14, 0.f},
		{"specular 1 1 1 1 20", video::SColor(255, 255, 255, 255), 0, 20.f},
		{"scene_blend one zero\nscene_blend colour_blend", video::SColor(255, 255, 255, 255), 16, 0.f},
	};
	for (const auto& c : cases)
	{
		const auto materials = readScript(wrap(c.entries));
		ASSERT_FALSE(materials.empty()) << c.entries;
		const video::SMaterial& m = firstPass(materials);
		// Cases starting with "specular" check the specular colour and the rest the diffuse
		// colour; rfind(..., 0) == 0 is a starts-with test.
		const video::SColor& colour =
			std::string(c.entries).rfind("specular", 0) == 0 ? m.SpecularColor : m.DiffuseColor;
		EXPECT_EQ(c.diffuse, colour) << c.entries;
		EXPECT_EQ(c.type, m.MaterialType) << c.entries;
		EXPECT_FLOAT_EQ(c.shininess, m.Shininess) << c.entries;
	}

	// Each "off", "flat", "wireframe" and "none" clears or sets the matching flag or count, and
	// the texture line splits into a file name and options, the second option staying empty when
	// the line has only one.
	const auto flags = readScript(wrap("depth_check off\nlighting off\nshading flat\npolygon_mode wireframe\nmax_lights none\n"
									   "texture_unit\n{\ntexture wall.png 2d\n}"));
	const auto& pass = flags[0].Techniques[0].Passes[0];
	EXPECT_FALSE(pass.Material.getFlag(video::EMF_ZBUFFER));
	EXPECT_FALSE(pass.Material.getFlag(video::EMF_LIGHTING));
	EXPECT_FALSE(pass.Material.getFlag(video::EMF_GOURAUD_SHADING));
	EXPECT_TRUE(pass.Material.getFlag(video::EMF_WIREFRAME));
	EXPECT_EQ(0, pass.MaxLights);
	EXPECT_EQ("wall.png", std::string(pass.TextureFilename.c_str()));
	EXPECT_EQ("2d", std::string(pass.TextureOption1.c_str()));
	EXPECT_EQ("", std::string(pass.TextureOption2.c_str()));
}

TEST(OgreMaterialScripts, StructureAndUnendedScripts)
{
	// Two unnamed techniques are numbered; an empty pass ends at its own brace.
	auto materials = readScript("material a\n{\n technique\n {\n  pass\n  {\n  }\n }\n technique\n {\n }\n}\n"
								"material b\n{\n}\n");
	// Material a keeps both techniques, the second unnamed one numbered "2", and b follows as its
	// own material.
	ASSERT_EQ(2u, materials.size());
	ASSERT_EQ(2u, materials[0].Techniques.size());
	EXPECT_EQ("2", std::string(materials[0].Techniques[1].Name.c_str()));
	EXPECT_EQ("b", std::string(materials[1].Name.c_str()));

	// A first word other than "material" adds one empty record and stops.
	materials = readScript("shader x\n{\n}\n");
	ASSERT_EQ(1u, materials.size());
	EXPECT_TRUE(materials[0].Techniques.empty());

	// Scripts cut anywhere end with the file.
	const std::string whole = "material a\n{\n technique t\n {\n  pass p\n  {\n   diffuse 1 0 0 1\n   texture_unit\n   {\n"
							  "    texture x.png\n   }\n  }\n }\n}\n";
	// Cuts every 7 characters from 0 upward; these loads assert nothing, so the test checks only
	// that a script ending anywhere, inside a name, a brace or an entry, is read to its end
	// without a crash or a hang.
	for (size_t cut = 0; cut < whole.size(); cut += 7)
		readScript(whole.substr(0, cut));

	// A missing script is named in the log and the mesh still loads.
	SceneFixture scene;
	zadtest::TempDir dir;
	AppPathScope root(dir.path());
	// No material script is written beside ship.mesh.
	zadtest::runCommand("/usr/bin/python3 " + k_tools + "ogre_mesh.py triangle " + dir.file("ship.mesh"));
	zadtest::EngineLogCapture log;
	// Going through the scene manager also checks that it hands .mesh files to this loader.
	scene::IAnimatedMesh* mesh = scene.manager->getMesh("ship.mesh");
	ASSERT_NE(nullptr, mesh);
	EXPECT_TRUE(log.contains("Could not load OGRE material"));
	EXPECT_EQ(1u, mesh->getMeshBufferCount());
}
