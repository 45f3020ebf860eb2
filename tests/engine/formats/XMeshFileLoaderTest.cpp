// The DirectX loader: the text and binary tokenizers, the header checks, files from the
// project's writer in all three encodings (which must load alike), and the same files and
// assimp's own exports against assimp's reading of them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>

#include "CXMeshFileLoader.h"
#include "EngineLogCapture.h"
#include "FormatsTestSupport.h"
#include "IReadFile.h"
#include "ISkinnedMesh.h"
#include "SSkinMeshBuffer.h"
#include "TestFiles.h"

using namespace zad;
using namespace formatstest;

namespace
{
// Directory of the Python helpers that the tests run with python3: xfile.py writes the fixture
// files and assimp_summary.py prints assimp's reading of them.
const std::string k_tools = std::string(ZAD_SOURCE_ROOT) + "/tools/directx/";

// The buffer is one byte longer than the data, but that extra byte is never written and the
// reported file size leaves it out. The caller drops the returned file.
io::IReadFile* memoryFile(SceneFixture& scene, const std::string& bytes, const char* name = "test.x")
{
	c8* copy = new c8[bytes.size() + 1];
	std::memcpy(copy, bytes.data(), bytes.size());
	return scene.fileSystem->createMemoryReadFile(copy, static_cast<s32>(bytes.size()), name, true);
}

// Runs the command through the shell with stdout sent to a fresh temporary file and stderr thrown
// away. On a nonzero exit it returns "FAILED: " plus the command, so a comparison against a
// summary fails and names the command.
std::string commandOutput(const std::string& command)
{
	zadtest::TempDir dir;
	const std::string out = dir.file("out.txt");
	if (zadtest::runCommand(command + " > " + out + " 2>/dev/null") != 0)
		return "FAILED: " + command;
	const std::vector<unsigned char> bytes = zadtest::readWholeFile(out);
	return std::string(bytes.begin(), bytes.end());
}

// Prints a vector rounded to four decimals, in the short form the Python script uses. For example,
// (1, -0.00004, 0.33333) becomes "(1.0, 0.0, 0.3333)".
std::string corner(const core::vector3df& v)
{
	char text[96];
	// Adding 0.0 turns a rounded -0.0 into +0.0, so a tiny negative value prints as 0.0 and not
	// -0.0.
	const auto r = [](f32 x) { return std::round(static_cast<double>(x) * 10000.0) / 10000.0 + 0.0; };
	std::snprintf(text, sizeof(text), "(%.1f, %.1f, %.1f)", r(v.X), r(v.Y), r(v.Z));
	// Python prints the shortest form of each rounded number.
	std::string out;
	for (const f32 x : {v.X, v.Y, v.Z})
	{
		char number[32];
		// %.10g drops trailing zeros: 0.25 prints as "0.25" but 1 prints as "1". The check below
		// adds ".0" to such whole numbers unless an exponent is present.
		std::snprintf(number, sizeof(number), "%.10g", r(x));
		std::string s = number;
		if (s.find('.') == std::string::npos && s.find('e') == std::string::npos)
			s += ".0";
		out += (out.empty() ? "(" : ", ") + s;
	}
	return out + ")";
}

//! The skinned mesh in the form tools/directx/assimp_summary.py prints assimp's reading.
std::string summary(scene::ISkinnedMesh* mesh)
{
	// The summary lists the triangle count, then each distinct rounded corner position, then each
	// weighted bone, then each animated joint's keys. Every group is sorted, so buffer order and
	// vertex order do not change the text.
	std::string out;
	u32 triangles = 0;
	std::set<std::string> corners;
	core::array<scene::SSkinMeshBuffer*>& buffers = mesh->getMeshBuffers();
	for (u32 b = 0; b < buffers.size(); ++b)
	{
		triangles += buffers[b]->getIndexCount() / 3;
		// The indices are read as 16-bit values, so this only fits buffers with u16 indices.
		const u16* indices = static_cast<const u16*>(buffers[b]->getIndices());
		for (u32 i = 0; i < buffers[b]->getIndexCount(); ++i)
			corners.insert(corner(buffers[b]->getPosition(indices[i])));
	}
	out += "triangles " + std::to_string(triangles) + "\n";
	for (const std::string& c : corners)
		out += c + "\n";
	std::vector<std::pair<std::string, scene::ISkinnedMesh::SJoint*>> joints;
	for (u32 j = 0; j < mesh->getAllJoints().size(); ++j)
		joints.emplace_back(mesh->getAllJoints()[j]->name.c_str(), mesh->getAllJoints()[j]);
	// Joints are sorted by name. Pairs with equal names fall back to comparing pointers.
	std::sort(joints.begin(), joints.end());
	for (const auto& named : joints)
	{
		// Weights are kept as a set of "position influence" strings. Copies of one vertex that
		// share a position and an influence therefore count once, just as one vertex with that
		// weight would.
		std::set<std::string> weights;
		for (u32 w = 0; w < named.second->weights.size(); ++w)
		{
			const scene::SSkinWeight& weight = named.second->weights[w];
			char number[32];
			std::snprintf(number, sizeof(number), " %.4f", static_cast<double>(weight.influence));
			weights.insert(corner(buffers[weight.bufferIndex]->getPosition(weight.vertexIndex)) + number);
		}
		// Joints with no weights print no bone line, so frames that only carry animation show up
		// under keys alone.
		if (!weights.empty())
		{
			out += "bone " + named.first + " " + std::to_string(weights.size()) + "\n";
			for (const std::string& w : weights)
				out += w + "\n";
		}
	}
	for (const auto& named : joints)
	{
		const scene::ISkinnedMesh::SJoint* joint = named.second;
		// Scale keys are never printed. A joint whose only keys are scale keys is skipped.
		if (joint->positionKeys.empty() && joint->rotationKeys.empty())
			continue;
		out += "keys " + named.first + " " + std::to_string(joint->positionKeys.size()) + " " +
			   std::to_string(joint->rotationKeys.size()) + "\n";
		char line[160];
		for (u32 k = 0; k < joint->positionKeys.size(); ++k)
		{
			std::snprintf(line, sizeof(line), "p %g ", static_cast<double>(joint->positionKeys[k].frame));
			out += line + corner(joint->positionKeys[k].position) + "\n";
		}
		for (u32 k = 0; k < joint->rotationKeys.size(); ++k)
		{
			const core::quaternion& q = joint->rotationKeys[k].rotation;
			// Rotations print as an angle and an axis taken from |W| and from the absolute axis
			// components, so q and -q, and axes that differ only in sign, print alike. For
			// example, W = 0.7071 gives acos 0.7854 and an angle of 90.00; s = 0.7071 then scales
			// the axis back to unit length.
			const double w = std::fabs(static_cast<double>(q.W));
			// Rounding can push |W| just above 1; clamping keeps acos inside its domain.
			const double angle = 2.0 * std::acos(w > 1.0 ? 1.0 : w) * 180.0 / 3.14159265358979;
			const double s = std::sqrt(std::fmax(0.0, 1.0 - w * w));
			// When s is almost zero the rotation is the identity and has no axis, so the zero
			// vector is printed.
			const core::vector3df axis =
				s > 1e-6 ? core::vector3df(static_cast<f32>(std::fabs(q.X) / s), static_cast<f32>(std::fabs(q.Y) / s),
										   static_cast<f32>(std::fabs(q.Z) / s))
						 : core::vector3df(0, 0, 0);
			std::snprintf(line, sizeof(line), "r %g %.2f ", static_cast<double>(joint->rotationKeys[k].frame), angle);
			out += line + corner(axis) + "\n";
		}
	}
	return out;
}

// Opens the file by the bare name it is given. A failed open is recorded as a test failure and
// returns null. The cast assumes the loader built a skinned mesh, and the caller must drop the
// result.
scene::ISkinnedMesh* loadFile(SceneFixture& scene, const std::string& name)
{
	io::IReadFile* file = scene.fileSystem->createAndOpenFile(name.c_str());
	EXPECT_NE(nullptr, file) << name;
	if (!file)
		return nullptr;
	scene::CXMeshFileLoader loader(scene.manager, scene.fileSystem);
	scene::IAnimatedMesh* mesh = loader.createMesh(file);
	file->drop();
	return static_cast<scene::ISkinnedMesh*>(mesh);
}
} // namespace

TEST(XMeshFileLoader, TextTokensAndNumbers)
{
	SceneFixture scene;
	scene::CXMeshFileLoader loader(scene.manager, scene.fileSystem);
	// The extension match is case-sensitive and needs a ".x" suffix: "model.X" and the dotless "x"
	// are refused.
	EXPECT_TRUE(loader.isALoadableFileExtension("a/model.x"));
	EXPECT_FALSE(loader.isALoadableFileExtension("model.X"));
	EXPECT_FALSE(loader.isALoadableFileExtension("model.xof"));
	EXPECT_FALSE(loader.isALoadableFileExtension("x"));

	// The rest of the header line is skipped. "#" and a "//" after whitespace start comments, but
	// "w//x" stays one token. The quoted string is read with getNextTokenAsString and comes back
	// without its quotes.
	io::IReadFile* file = memoryFile(scene, "xof 0302txt 0032 rest of the line\n"
											"Mesh{ 3;; a,b # comment\n w//x \"q\"; // more\n");
	ASSERT_TRUE(loader.readFileIntoMemory(file));
	file->drop();
	const char* tokens[] = {"Mesh", "{", "3", ";", ";", "a", ",", "b", "w//x"};
	for (const char* expected : tokens)
		EXPECT_EQ(expected, std::string(loader.getNextToken().c_str()));
	core::stringc text;
	EXPECT_TRUE(loader.getNextTokenAsString(text));
	EXPECT_EQ("q", std::string(text.c_str()));
	// When the input runs out, the loader returns an empty token.
	EXPECT_EQ("", std::string(loader.getNextToken().c_str()));

	// The expected values show that an exponent is taken only after a decimal point and only as a
	// lowercase e. So "2e2" reads as 2 and then 2, and "2.5E2" reads as 2.5 and then 2.
	file = memoryFile(scene, "xof 0302txt 0032\n-1.5; 2.5e2 2e2 .5 2.5E2 7;\n-3");
	ASSERT_TRUE(loader.readFileIntoMemory(file));
	file->drop();
	const f32 floats[] = {-1.5f, 250.f, 2.f, 2.f, 0.5f, 2.5f, 2.f, 7.f};
	for (const f32 expected : floats)
		EXPECT_FLOAT_EQ(expected, loader.readFloat());
	EXPECT_EQ(0u, loader.readInt()); // a minus sign is no unsigned integer
	EXPECT_EQ(0u, loader.readInt());

	// With true, the result is the path up to and including the last separator, or empty when the
	// name has none. With false, it is the name after the last separator of either kind.
	EXPECT_EQ("maps\\", std::string(loader.stripPathFromString("maps\\wall.bmp", true).c_str()));
	EXPECT_EQ("wall.bmp", std::string(loader.stripPathFromString("a/maps\\wall.bmp", false).c_str()));
	EXPECT_EQ("", std::string(loader.stripPathFromString("wall.bmp", true).c_str()));
}

TEST(XMeshFileLoader, HeadersAreCheckedWhole)
{
	SceneFixture scene;
	// Every header here is refused, and each case gets a fresh loader and log capture. The two
	// short cases have 11 and 15 bytes, and both are reported as too small.
	const struct
	{
		std::string bytes;
		const char* message;
	} cases[] = {{"xof 0302txt", "X File is too small."},
				 {"xof 0302txt 003", "X File is too small."},
				 {"xof 0302tzip0032\n", "Only uncompressed x files currently supported."},
				 {"xof 0302txt 0016\n", "Float size not supported."},
				 {"xyz 0302txt 0032\n", "Not an x file, wrong header."}};
	for (const auto& c : cases)
	{
		zadtest::EngineLogCapture log;
		scene::CXMeshFileLoader loader(scene.manager, scene.fileSystem);
		io::IReadFile* file = memoryFile(scene, c.bytes);
		EXPECT_EQ(nullptr, loader.createMesh(file)) << c.bytes;
		file->drop();
		EXPECT_TRUE(log.contains(c.message)) << c.bytes;
	}
}

TEST(XMeshFileLoader, AllThreeEncodingsLoadAlike)
{
	SceneFixture scene;
	zadtest::TempDir dir;
	// Files are written with dir.file(name) but loaded by their bare name; the scope points that
	// bare name at the temporary directory.
	AppPathScope root(dir.path());
	for (const char* fixture : {"quads", "bar"})
	{
		std::string first;
		// xfile.py writes the same fixture as text, 32-bit binary and 64-bit binary. The first
		// encoding's summary becomes the reference that the other two must equal.
		for (const char* encoding : {"txt", "bin", "bin64"})
		{
			const std::string name = std::string(fixture) + "-" + encoding + ".x";
			ASSERT_EQ(0, zadtest::runCommand("/usr/bin/python3 " + k_tools + "xfile.py " + fixture + " " + dir.file(name) +
											 " " + encoding));
			scene::ISkinnedMesh* mesh = loadFile(scene, name);
			ASSERT_NE(nullptr, mesh) << name;
			EXPECT_EQ(scene::EAMT_SKINNED, mesh->getMeshType());
			const std::string text = summary(mesh);
			// A summary always holds at least its triangles line, so an empty first string only
			// means no reference has been taken yet.
			if (first.empty())
				first = text;
			EXPECT_EQ(first, text) << name;
			mesh->drop();
		}
	}
}

TEST(XMeshFileLoader, QuadsKeepEachCornersNormalAndTheirMaterials)
{
	SceneFixture scene;
	zadtest::TempDir dir;
	AppPathScope root(dir.path());
	ASSERT_EQ(0, zadtest::runCommand("/usr/bin/python3 " + k_tools + "xfile.py quads " + dir.file("q.x") + " txt"));
	scene::ISkinnedMesh* mesh = loadFile(scene, "q.x");
	ASSERT_NE(nullptr, mesh);
	core::array<scene::SSkinMeshBuffer*>& buffers = mesh->getMeshBuffers();
	ASSERT_EQ(2u, buffers.size());
	const struct
	{
		video::SColor diffuse;
		f32 shininess;
		core::vector3df normal;
	} expected[] = {{video::SColor(255, 255, 0, 0), 20.f, core::vector3df(0, 0, -1)},
					{video::SColor(127, 0, 0, 255), 0.f, core::vector3df(0, 0, 1)}};
	for (u32 b = 0; b < 2; ++b)
	{
		scene::SSkinMeshBuffer* buffer = buffers[b];
		EXPECT_EQ(expected[b].diffuse, buffer->getMaterial().DiffuseColor) << b;
		EXPECT_FLOAT_EQ(expected[b].shininess, buffer->getMaterial().Shininess) << b;
		// The two shared corners were split by their normals: four vertices each, and every
		// vertex carries its own face's normal and its material's colour.
		ASSERT_EQ(4u, buffer->getVertexCount()) << b;
		ASSERT_EQ(6u, buffer->getIndexCount()) << b;
		for (u32 v = 0; v < 4; ++v)
		{
			EXPECT_EQ(expected[b].normal, buffer->getNormal(v)) << b << " " << v;
			EXPECT_EQ(expected[b].diffuse, buffer->standardVertices[v].Color) << b << " " << v;
		}
	}
	// A quad a, b, c, d becomes (a, b, c) and (a, c, d).
	EXPECT_EQ(core::vector3df(0, 0, 0), buffers[0]->getPosition(buffers[0]->indices[0]));
	EXPECT_EQ(core::vector3df(1, 0, 0), buffers[0]->getPosition(buffers[0]->indices[1]));
	EXPECT_EQ(core::vector3df(1, 1, 0), buffers[0]->getPosition(buffers[0]->indices[2]));
	EXPECT_EQ(core::vector3df(0, 1, 0), buffers[0]->getPosition(buffers[0]->indices[5]));
	mesh->drop();
}

TEST(XMeshFileLoader, VerticesSharedByTwoMaterialsAreCopiedWithTheirWeightsAndToldOncePerMesh)
{
	SceneFixture scene;
	// Each mesh: a quad of two triangles of two materials sharing corners 0 and 2, and a joint
	// pulling corner 0 (the third mesh has one material: nothing is copied).
	const auto mesh = [](const char* name, const char* materialList) {
		return std::string("Mesh ") + name +
			   " { 4; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;; 2; 3;0,1,2;, 3;0,2,3;; MeshMaterialList { 2; 2; " + materialList +
			   ";; Material { 1;0;0;1;; 0; 0;0;0;; 0;0;0;; } Material { 0;0;1;1;; 0; 0;0;0;; 0;0;0;; } } "
			   "SkinWeights { \"j\"; 1; 0; 0.75; 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; } }\n";
	};
	// Mesh a uses materials (0, 1) and mesh b uses (1, 0), so both split their two shared corners.
	// Mesh c uses (0, 0) and splits nothing.
	const std::string file = "xof 0302txt 0032\nFrame j { }\n" + mesh("a", "0, 1") + mesh("b", "1, 0") + mesh("c", "0, 0");
	zadtest::EngineLogCapture log;
	scene::CXMeshFileLoader loader(scene.manager, scene.fileSystem);
	io::IReadFile* in = memoryFile(scene, file);
	scene::ISkinnedMesh* loaded = static_cast<scene::ISkinnedMesh*>(loader.createMesh(in));
	in->drop();
	ASSERT_NE(nullptr, loaded);
	// The warning is expected once for each mesh that copies vertices, that is twice, and not once
	// per copied vertex.
	EXPECT_EQ(2u, log.count("X loader: Duplicated vertex, animation might be corrupted."));
	// Corner 0 lies in both buffers of the two split meshes and once in the third: five
	// vertices carry the joint's weight, each with the same (the original's) influence.
	scene::ISkinnedMesh::SJoint* joint = nullptr;
	for (u32 j = 0; j < loaded->getAllJoints().size(); ++j)
		if (loaded->getAllJoints()[j]->name == "j")
			joint = loaded->getAllJoints()[j];
	ASSERT_NE(nullptr, joint);
	// The count of 5 comes from 2 copies of corner 0 in mesh a, 2 in mesh b and 1 in mesh c.
	ASSERT_EQ(5u, joint->weights.size());
	for (u32 w = 0; w < joint->weights.size(); ++w)
	{
		const scene::SSkinWeight& weight = joint->weights[w];
		EXPECT_GT(weight.influence, 0.f) << w;
		EXPECT_FLOAT_EQ(joint->weights[0].influence, weight.influence) << w;
		EXPECT_EQ(core::vector3df(0, 0, 0),
				  loaded->getMeshBuffers()[weight.bufferIndex]->getPosition(weight.vertexIndex))
			<< w;
	}
	loaded->drop();
}

TEST(XMeshFileLoader, AgreesWithAssimpOnGeometryWeightsAndKeys)
{
	// This test skips when the assimp command is missing, since it needs assimp both to write
	// cube.x and to read both files.
	if (!zadtest::haveProgram("assimp"))
		GTEST_SKIP() << "assimp missing";
	SceneFixture scene;
	zadtest::TempDir dir;
	AppPathScope root(dir.path());
	// A mesh assimp itself writes as ".x" from a neutral OBJ, and the writer's skinned bar.
	zadtest::writeWholeFile(dir.file("cube.obj"), std::string("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\n"
															   "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 3 4 8 7\n"));
	ASSERT_EQ(0, zadtest::runCommand("cd " + dir.path() + " && assimp export cube.obj cube.x -fx > /dev/null 2>&1"));
	ASSERT_EQ(0, zadtest::runCommand("/usr/bin/python3 " + k_tools + "xfile.py bar " + dir.file("bar.x") + " bin"));
	for (const char* name : {"cube.x", "bar.x"})
	{
		// -tri makes assimp triangulate before writing JSON, so its triangle count matches the
		// loader's split of each face.
		ASSERT_EQ(0, zadtest::runCommand("cd " + dir.path() + " && assimp export " + name + " " + name + ".json -fassjson -tri > /dev/null 2>&1"));
		scene::ISkinnedMesh* mesh = loadFile(scene, name);
		ASSERT_NE(nullptr, mesh) << name;
		EXPECT_EQ(commandOutput("/usr/bin/python3 " + k_tools + "assimp_summary.py " + dir.file(std::string(name) + ".json")),
				  summary(mesh))
			<< name;
		mesh->drop();
	}
}

TEST(XMeshFileLoader, DamagedFilesStopReadingButKeepWhatWasRead)
{
	SceneFixture scene;
	const std::string header = "xof 0302txt 0032\n";
	// Each case gives the log message expected, plus the buffer and triangle counts the loader
	// must still return despite the damage.
	const struct
	{
		std::string body;
		const char* message;
		u32 buffers;
		u32 triangles;
	} cases[] = {
		{"} Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }", "} found in dataObject", 1, 1},
		{"Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,7;; }", "Face index out of range", 1, 0},
		{"Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 2;0,1;; }", "Invalid face count (<3)", 1, 0},
		{"Mesh { 4000000000; 0;0;0;; }", "Vertex count past the end", 1, 0},
		{"Mystery { a { b } } Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }", "Unknown data object in animation of .x file", 1, 1},
		// Skin weights on vertex 9 of 3 are kept without pull.
		{"Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; SkinWeights { \"j\"; 1; 9; 1.0; "
		 "1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; } }",
		 "X loader: Weight id out of range", 1, 1},
		// Material indices past the materials take the first.
		{"Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshMaterialList { 1; 1; 5;; Material { 1;0;0;1;; 0; 0;0;0;; 0;0;0;; } } }",
		 "Material index out of range", 1, 1},
		{"AnimationKey", "Unknown data object in animation of .x file", 0, 0},
	};
	for (const auto& c : cases)
	{
		zadtest::EngineLogCapture log;
		scene::CXMeshFileLoader loader(scene.manager, scene.fileSystem);
		io::IReadFile* file = memoryFile(scene, header + c.body);
		scene::ISkinnedMesh* mesh = static_cast<scene::ISkinnedMesh*>(loader.createMesh(file));
		file->drop();
		ASSERT_NE(nullptr, mesh) << c.body;
		EXPECT_TRUE(log.contains(c.message)) << c.body;
		EXPECT_EQ(c.buffers, mesh->getMeshBuffers().size()) << c.body;
		u32 triangles = 0;
		for (u32 b = 0; b < mesh->getMeshBuffers().size(); ++b)
			triangles += mesh->getMeshBuffers()[b]->getIndexCount() / 3;
		EXPECT_EQ(c.triangles, triangles) << c.body;
		mesh->drop();
	}

	// Every cut of a whole file loads or is refused, within its bytes.
	zadtest::TempDir dir;
	ASSERT_EQ(0, zadtest::runCommand("/usr/bin/python3 " + k_tools + "xfile.py bar " + dir.file("bar.x") + " bin"));
	const std::vector<unsigned char> bytes = zadtest::readWholeFile(dir.file("bar.x"));
	// Prefixes are taken every 5 bytes, starting with the empty file. Only a clean return and a
	// drop are checked, whether createMesh gives a mesh or null.
	for (size_t cut = 0; cut < bytes.size(); cut += 5)
	{
		scene::CXMeshFileLoader loader(scene.manager, scene.fileSystem);
		io::IReadFile* file = memoryFile(scene, std::string(bytes.begin(), bytes.begin() + cut));
		if (scene::IAnimatedMesh* mesh = loader.createMesh(file))
			mesh->drop();
		file->drop();
	}
}
