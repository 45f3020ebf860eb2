// Wavefront files through getMesh: the text scanners, faces, groups and material libraries, and
// real files (the Python writer's, `assimp export`'s, glmark2's bunny) against tinyobjloader.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "COBJMeshFileLoader.h"
#include "FormatTestDevice.h"
#include "IAnimatedMesh.h"
#include "IAttributes.h"
#include "TestFiles.h"

using namespace zad;
using namespace zadtest;

namespace
{
// -------------------------------------------------------------------------------------------
// Scanners

class ObjScanners : public testing::Test
{
protected:
	// The scanner tests construct the loader with no scene manager and no file system.
	scene::COBJMeshFileLoader loader{nullptr, nullptr};
};

TEST_F(ObjScanners, WordsAndLines)
{
	const std::string text = "  \r\n word";
	const c8* b = text.data();
	const c8* e = b + text.size();
	// In "  \r\n word", false stops at the '\n' at offset 3, after passing the '\r' as space. True
	// also skips the line end and reaches 'w' at offset 5.
	EXPECT_EQ(b + 3, loader.goFirstWord(b, e, false));
	EXPECT_EQ(b + 5, loader.goFirstWord(b, e, true));

	const std::string lines = "f 1 2 3\r\n\r\n   next line";
	const c8* lb = lines.data();
	// Starting inside "f 1 2 3", goNextLine passes the line end, the blank CRLF line and the
	// indent, and stops at the next word.
	EXPECT_EQ(lb + lines.find("next"), loader.goNextLine(lb + 3, lb + lines.size()));

	c8 out[8];
	const std::string word = "transparent more";
	// With a size of 8, at most 7 characters are copied and a terminator is added. A size of 0
	// copies nothing and writes no terminator, so out keeps its 'x'.
	EXPECT_EQ(7u, loader.copyWord(out, word.data(), 8, word.data() + word.size()));
	EXPECT_STREQ("transpa", out);
	out[0] = 'x';
	EXPECT_EQ(0u, loader.copyWord(out, word.data(), 0, word.data() + word.size()));
	EXPECT_EQ('x', out[0]);
	// The end bounds the word even without a terminator.
	EXPECT_EQ(3u, loader.copyWord(out, word.data(), 8, word.data() + 3));
	EXPECT_STREQ("tra", out);

	const std::string line = "f 1 2\r\nv 1";
	// copyLine stops at '\n' and keeps the '\r' before it. Offset 7 is the 'v' of the second line.
	EXPECT_STREQ("f 1 2\r", loader.copyLine(line.data(), line.data() + line.size()).c_str());
	EXPECT_STREQ("v 1", loader.copyLine(line.data() + 7, line.data() + line.size()).c_str());
}

TEST_F(ObjScanners, VectorsColoursAndFlags)
{
	core::vector3df v;
	std::string text = "v 1 2 3\n";
	// readVec3 negates X, mirroring the model: "v 1 2 3" gives (-1, 2, 3).
	loader.readVec3(text.data(), v, text.data() + text.size());
	EXPECT_EQ(core::vector3df(-1, 2, 3), v);
	text = "v 1 2\nv 9 9 9\n";
	// A missing Z reads as 0. The returned pointer stays on the '\n', so the next line's numbers
	// are not taken.
	const c8* at = loader.readVec3(text.data(), v, text.data() + text.size());
	EXPECT_EQ(core::vector3df(-1, 2, 0), v);
	EXPECT_EQ('\n', *at);

	core::vector2df t;
	text = "vt 0.25 0.75";
	loader.readVec2(text.data(), t, text.data() + text.size());
	// readVec2 negates V, so "vt 0.25 0.75" gives (0.25, -0.75).
	EXPECT_EQ(core::vector2df(0.25f, -0.75f), t);

	struct ColourCase
	{
		const char* text;
		u32 r, g, b;
	} colours[] = {{"Kd 1 0.5 0", 255, 127, 0},
				   // Values outside 0 to 1 are clamped, not wrapped.
				   {"Kd 1.2 -0.5 2", 255, 0, 255},
				   {"Kd", 0, 0, 0}};
	for (const ColourCase& c : colours)
	{
		video::SColor colour(0, 9, 9, 9);
		const std::string s = c.text;
		loader.readColor(s.data(), colour, s.data() + s.size());
		EXPECT_EQ(c.r, colour.getRed()) << c.text;
		EXPECT_EQ(c.g, colour.getGreen()) << c.text;
		EXPECT_EQ(c.b, colour.getBlue()) << c.text;
		EXPECT_EQ(255u, colour.getAlpha()) << c.text;
	}

	// Only the exact word "off" reads as false. "Off" and a missing value both read as true.
	for (const auto& flag : std::vector<std::pair<const char*, bool> >{
			 {"-clamp off", false}, {"-clamp Off", true}, {"-clamp on", true}, {"-clamp", true}})
	{
		bool value = !flag.second;
		const std::string s = flag.first;
		loader.readBool(s.data(), value, s.data() + s.size());
		EXPECT_EQ(flag.second, value) << flag.first;
	}
}

struct CornerCase
{
	const char* corner;
	bool read;
	s32 p, t, n;
};

class ObjCorners : public ObjScanners, public testing::WithParamInterface<CornerCase>
{
};

TEST_P(ObjCorners, DecodeToZeroBasedIndices)
{
	const std::string corner = GetParam().corner;
	s32 idx[3] = {-1, -1, -1};
	// The list sizes are 10 positions, 5 texture coordinates and 8 normals. The end is one past
	// the terminator, so the '\0' lies inside the range.
	const bool read = loader.retrieveVertexIndices(corner.c_str(), idx, corner.c_str() + corner.size() + 1, 10, 5, 8);
	EXPECT_EQ(GetParam().read, read) << corner;
	if (!read)
		return;
	EXPECT_EQ(GetParam().p, idx[0]) << corner;
	EXPECT_EQ(GetParam().t, idx[1]) << corner;
	EXPECT_EQ(GetParam().n, idx[2]) << corner;
}

// One-based indices become zero-based ("7" gives 6), and negative ones count back from each list's
// size: "-1/-1/-1" gives 9, 4, 7, and "-10" gives 0. A part left out stays -1. Numbers too long to
// hold make the call fail.
INSTANTIATE_TEST_SUITE_P(Corners, ObjCorners,
						 testing::Values(CornerCase{"7", true, 6, -1, -1}, CornerCase{"7/3", true, 6, 2, -1},
										 CornerCase{"7//2", true, 6, -1, 1}, CornerCase{"7/3/2", true, 6, 2, 1},
										 CornerCase{"-1/-1/-1", true, 9, 4, 7}, CornerCase{"-10", true, 0, -1, -1},
										 CornerCase{"", true, -1, -1, -1}, CornerCase{"1/2/3/4", true, 3, -1, -1},
										 CornerCase{"1.5", true, 14, -1, -1},
										 // Too long to be an index of any file the loader holds.
										 CornerCase{"1234567890123456789", false, 0, 0, 0},
										 CornerCase{"-99999999999", false, 0, 0, 0}));

// -------------------------------------------------------------------------------------------
// Files

class ObjFiles : public testing::Test
{
protected:
	// Writes the text into the temporary directory and loads it by its bare name through the scene
	// manager. Tests that load a second file use a new name.
	scene::IAnimatedMesh* load(const std::string& name, const std::string& text)
	{
		writeWholeFile(dir.file(name), text);
		return dev.smgr()->getMesh(name.c_str());
	}

	void writeMtl(const std::string& name, const std::string& text) { writeWholeFile(dir.file(name), text); }

	static const scene::SMeshBuffer* buffer(scene::IAnimatedMesh* mesh, u32 i)
	{
		// The cast assumes plain vertices. The bump case in the texture test therefore goes
		// through IMeshBuffer, since its buffer holds tangents.
		return static_cast<const scene::SMeshBuffer*>(mesh->getMesh(0)->getMeshBuffer(i));
	}

	static std::vector<u16> indices(const scene::SMeshBuffer* b)
	{
		return std::vector<u16>(b->Indices.const_pointer(), b->Indices.const_pointer() + b->Indices.size());
	}

	TempDir dir;
	AppFolder folder{dir.path()};
	FormatTestDevice dev;
};

// X is negated and the winding is reversed, so a face 1 2 3 becomes indices 2, 1, 0. Vertices
// without texture coordinates or a material get (0, 0) and grey 204.
TEST_F(ObjFiles, ATriangleIsMirroredAndWoundBack)
{
	scene::IAnimatedMesh* mesh = load("t.obj", "v 1 2 3\nv 4 5 6\nv 7 8 9\nf 1 2 3\n");
	ASSERT_NE(nullptr, mesh);
	EXPECT_EQ(scene::EAMT_OBJ, mesh->getMeshType());
	ASSERT_EQ(1u, mesh->getMesh(0)->getMeshBufferCount());
	const scene::SMeshBuffer* b = buffer(mesh, 0);
	ASSERT_EQ(3u, b->Vertices.size());
	EXPECT_EQ(core::vector3df(-1, 2, 3), b->Vertices[0].Pos);
	EXPECT_EQ(core::vector3df(-7, 8, 9), b->Vertices[2].Pos);
	EXPECT_EQ(std::vector<u16>({2, 1, 0}), indices(b));
	EXPECT_EQ(core::vector2df(0, 0), b->Vertices[0].TCoords);
	EXPECT_EQ(video::SColor(255, 204, 204, 204), b->Vertices[0].Color);
}

struct FaceCase
{
	const char* what;
	const char* text;
	u32 vertices;
	std::vector<u16> indices;
};

class ObjFaces : public ObjFiles, public testing::WithParamInterface<FaceCase>
{
};

// An empty index list means the file must not load at all and getMesh must return null.
TEST_P(ObjFaces, BuildTheirBuffer)
{
	scene::IAnimatedMesh* mesh = load("f.obj", GetParam().text);
	if (GetParam().indices.empty())
	{
		EXPECT_EQ(nullptr, mesh) << GetParam().what;
		return;
	}
	ASSERT_NE(nullptr, mesh) << GetParam().what;
	const scene::SMeshBuffer* b = buffer(mesh, 0);
	EXPECT_EQ(GetParam().vertices, b->Vertices.size()) << GetParam().what;
	EXPECT_EQ(GetParam().indices, indices(b)) << GetParam().what;
}

const char* const kQuad = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n";

INSTANTIATE_TEST_SUITE_P(
	Faces, ObjFaces,
	testing::Values(
		FaceCase{"quad", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n", 4, {2, 1, 0, 3, 2, 0}},
		FaceCase{"a triangle twice shares its vertices", "v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\nf 1 2 3\n", 3,
				 {2, 1, 0, 2, 1, 0}},
		FaceCase{"one position, two texture coordinates", "v 0 0 0\nv 1 0 0\nv 1 1 0\nvt 0 0\nvt 1 1\nf 1/1 2/1 3/1\nf 1/2 2/1 3/1\n",
				 4, {2, 1, 0, 2, 1, 3}},
		FaceCase{"relative indices", "v 9 9 9\nv 0 0 0\nv 1 0 0\nv 1 1 0\nf -3 -2 -1\n", 3, {2, 1, 0}},
		FaceCase{"CR line ends", "v 0 0 0\rv 1 0 0\rv 1 1 0\rf 1 2 3", 3, {2, 1, 0}},
		FaceCase{"an indented first line is passed over", "  v 5 5 5\nv 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\n", 3, {2, 1, 0}},
		FaceCase{"v and a tab is no position", "v\t7 7 7\nv 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\n", 3, {2, 1, 0}},
		FaceCase{"comments, objects, lines, points and smoothing",
				 "# c\no x\nv 0 0 0\nv 1 0 0\nv 1 1 0\nl 1 2\np 1\ns 1\ns off\nf 1 2 3", 3, {2, 1, 0}},
		FaceCase{"only positions", "v 0 0 0\nv 1 0 0\n", 0, {}}, FaceCase{"an empty file", "", 0, {}},
		FaceCase{"a face of two corners", "v 0 0 0\nv 1 0 0\nf 1 2\n", 0, {}},
		// Corners that name nothing read so far are left out; the rest of the face stays.
		FaceCase{"index 0", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 0 1 2 3\n", 3, {2, 1, 0}},
		FaceCase{"an index past the end", "v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3 9\n", 3, {2, 1, 0}},
		FaceCase{"a forward index", "v 0 0 0\nv 1 0 0\nf 1 2 3\nv 1 1 0\n", 0, {}},
		FaceCase{"a relative index before the first", "v 0 0 0\nv 1 0 0\nv 1 1 0\nf -1 -2 -3 -4\n", 3, {2, 1, 0}},
		FaceCase{"a texture index past the end", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nf 1/1 2/1 3/1 4/2\n", 3,
				 {2, 1, 0}},
		FaceCase{"an over-long index", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 00000000000000000004\n", 3,
				 {2, 1, 0}},
		FaceCase{"a lone minus", "v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3 -\n", 3, {2, 1, 0}}));

TEST_F(ObjFiles, TextureCoordinatesFlipVAndIgnoreAThirdValue)
{
	scene::IAnimatedMesh* mesh = load("vt.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nvt 0.2 0.7 0.5\nf 1/1 2/1 3/1\n");
	ASSERT_NE(nullptr, mesh);
	EXPECT_EQ(core::vector2df(0.2f, -0.7f), buffer(mesh, 0)->Vertices[0].TCoords);
}

TEST_F(ObjFiles, NormalsFromTheFileAreKeptUnlessACornerLacksOne)
{
	scene::IAnimatedMesh* mesh = load("n.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nvn 0 0 2\nf 1//1 2//1 3//1\n");
	ASSERT_NE(nullptr, mesh);
	EXPECT_EQ(core::vector3df(0, 0, 2), buffer(mesh, 0)->Vertices[0].Normal);
	mesh = load("m.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nvn 0 0 2\nf 1//1 2//1 3\n");
	ASSERT_NE(nullptr, mesh);
	// When any corner lacks a normal, the file's normals are dropped and computed ones of unit
	// length are used instead, replacing the (0, 0, 2) that the first file kept.
	EXPECT_NEAR(1.0f, buffer(mesh, 0)->Vertices[0].Normal.getLength(), 1e-5);
}

// 16-bit indices: a material's faces go on in a further buffer once 65,536 vertices are reached.
TEST_F(ObjFiles, FullBuffersContinueInANewOne)
{
	std::ostringstream text;
	const int n = 40000;
	// The positions are 40,000 distinct points. The y value i % 7 stops the faces from being
	// degenerate lines.
	for (int i = 0; i < n; ++i)
		text << "v " << i << " " << (i % 7) << " 0\n";
	text << "vt 0 0\nvt 1 1\n";
	// Two sets of distinct vertices: the same positions with two texture coordinates.
	for (int t = 1; t <= 2; ++t)
		for (int i = 1; i + 2 <= n; i += 3)
			text << "f " << i << "/" << t << " " << i + 1 << "/" << t << " " << i + 2 << "/" << t << "\n";
	scene::IAnimatedMesh* mesh = load("big.obj", text.str());
	ASSERT_NE(nullptr, mesh);
	scene::IMesh* m = mesh->getMesh(0);
	ASSERT_EQ(2u, m->getMeshBufferCount());
	u32 triangles = 0;
	for (u32 i = 0; i < m->getMeshBufferCount(); ++i)
	{
		const scene::SMeshBuffer* b = buffer(mesh, i);
		EXPECT_LE(b->Vertices.size(), 65536u);
		for (u32 k = 0; k < b->Indices.size(); ++k)
			ASSERT_LT(b->Indices[k], b->Vertices.size());
		triangles += b->Indices.size() / 3;
		// The overflow buffer must carry the same material as the first buffer.
		EXPECT_EQ(b->getMaterial(), buffer(mesh, 0)->getMaterial());
	}
	EXPECT_EQ(2u * (n / 3), triangles);
	EXPECT_EQ(2u * (n / 3) * 3u, buffer(mesh, 0)->Vertices.size() + buffer(mesh, 1)->Vertices.size());
}

// -------------------------------------------------------------------------------------------
// Groups and materials

const char* const kLibrary = "newmtl A\nKd 1 0 0\nd 0.5\n\nnewmtl B\nd 0.5\nKd 0 1 0\nNs 500\n"
							 "newmtl C\nTf 0.5 0.5 0.5\nKd 1.2 0.5 0\n\nnewmtl D\nTr 0.5\nK\nN";

TEST_F(ObjFiles, MaterialLibrariesSetColoursOpacityAndShininess)
{
	writeMtl("lib.mtl", kLibrary);
	const std::string body = std::string(kQuad) + "mtllib lib.mtl\nusemtl A\nf 1 2 3\nusemtl B\nf 1 2 4\nusemtl C\nf 2 3 4\n"
												   "usemtl D\nf 1 3 4\n";
	scene::IAnimatedMesh* mesh = load("mtl.obj", body);
	ASSERT_NE(nullptr, mesh);
	ASSERT_EQ(4u, mesh->getMesh(0)->getMeshBufferCount());
	const video::SMaterial& a = buffer(mesh, 0)->getMaterial();
	// d 0.5 becomes alpha 127 in both the material and the vertex colours, and switches on
	// vertex-alpha transparency.
	EXPECT_EQ(video::SColor(127, 255, 0, 0), a.DiffuseColor);
	EXPECT_EQ(video::EMT_TRANSPARENT_VERTEX_ALPHA, a.MaterialType);
	EXPECT_EQ(video::SColor(127, 255, 0, 0), buffer(mesh, 0)->Vertices[0].Color);
	const video::SMaterial& b = buffer(mesh, 1)->getMaterial();
	// B sets d before Kd and ends with alpha 255, yet it still gets the transparent material type.
	// Its Ns of 500 gives a shininess of 64.
	EXPECT_EQ(255u, b.DiffuseColor.getAlpha());
	EXPECT_EQ(video::EMT_TRANSPARENT_VERTEX_ALPHA, b.MaterialType);
	EXPECT_FLOAT_EQ(64.0f, b.Shininess);
	const video::SMaterial& c = buffer(mesh, 2)->getMaterial();
	// A transmission filter is a dissolve; colours above 1 are clamped.
	EXPECT_EQ(video::SColor(255, 255, 127, 0), c.DiffuseColor);
	EXPECT_EQ(video::EMT_TRANSPARENT_VERTEX_ALPHA, c.MaterialType);
	const video::SMaterial& d = buffer(mesh, 3)->getMaterial();
	// D's lines change nothing: it keeps the default grey and stays solid.
	EXPECT_EQ(video::SColor(255, 204, 204, 204), d.DiffuseColor);
	EXPECT_EQ(video::EMT_SOLID, d.MaterialType);
}

TEST_F(ObjFiles, GroupsSplitBuffersUnlessIgnored)
{
	writeMtl("lib.mtl", kLibrary);
	const std::string body =
		std::string(kQuad) + "mtllib lib.mtl\nf 1 2 3\ng g1\nusemtl A\nf 1 2 3\ng g2\nusemtl A\nf 2 3 4\nusemtl Nope\nf 1 3 4\n";
	scene::IAnimatedMesh* mesh = load("groups.obj", body);
	ASSERT_NE(nullptr, mesh);
	ASSERT_EQ(3u, mesh->getMesh(0)->getMeshBufferCount());
	// The default material's faces come first; an unknown material keeps the current one.
	EXPECT_EQ(video::SColor(255, 204, 204, 204), buffer(mesh, 0)->getMaterial().DiffuseColor);
	// With groups on, g1 and g2 get separate buffers with equal materials. g2's buffer also takes
	// the face after "usemtl Nope", which gives 6 indices.
	EXPECT_EQ(buffer(mesh, 1)->getMaterial(), buffer(mesh, 2)->getMaterial());
	EXPECT_EQ(6u, buffer(mesh, 2)->Indices.size());

	// With groups ignored, all of A's faces share one buffer, giving 9 indices. The flag is reset
	// so later loads in the same test are grouped again.
	dev.smgr()->getParameters()->setAttribute("OBJ_IgnoreGroups", true);
	mesh = load("groups2.obj", body);
	dev.smgr()->getParameters()->setAttribute("OBJ_IgnoreGroups", false);
	ASSERT_NE(nullptr, mesh);
	ASSERT_EQ(2u, mesh->getMesh(0)->getMeshBufferCount());
	EXPECT_EQ(9u, buffer(mesh, 1)->Indices.size());
}

TEST_F(ObjFiles, TextureStatementsSetLayersAndTypes)
{
	if (!dev.makesTextures())
		GTEST_SKIP() << "no GL ES context: the null driver makes no textures";
	if (!haveProgram("convert"))
		GTEST_SKIP() << "ImageMagick is not installed";
	ASSERT_EQ(0, runCommand("convert -size 4x4 xc:red " + dir.file("red.tga")));
	ASSERT_EQ(0, runCommand("mkdir -p " + dir.file("sub") + " && convert -size 4x4 xc:blue " + dir.file("sub/blue.tga")));
	// The cases are: plain, with a clamped map and an offset; opacity, with a backslash path into
	// sub; bump, with a scale of 3; missing, naming a file that does not exist; and refl, a
	// reflection map.
	writeMtl("tex.mtl", "newmtl plain\nKd 0.5 0.5 0.5\nd 0.5\nmap_Kd -clamp on -o 1 2 red.tga\n"
						"newmtl opacity\nmap_d -o 0.5 -0.5 sub\\blue.tga\n"
						"newmtl bump\nbump -bm 3 2.0 red.tga\n"
						"newmtl missing\nKd 0 0 1\nmap_Kd nothere.tga\n"
						"newmtl refl\nKd 0 0 1\nmap_refl red.tga\n");
	const std::string body = std::string(kQuad) + "mtllib tex.mtl\nusemtl plain\nf 1 2 3\nusemtl opacity\nf 1 2 3\n"
												   "usemtl bump\nf 1 2 3\nusemtl missing\nf 1 2 3\nusemtl refl\nf 1 2 3\n";
	scene::IAnimatedMesh* mesh = load("tex.obj", body);
	ASSERT_NE(nullptr, mesh);
	ASSERT_EQ(5u, mesh->getMesh(0)->getMeshBufferCount());
	const video::SMaterial& plain = mesh->getMesh(0)->getMeshBuffer(0)->getMaterial();
	ASSERT_NE(nullptr, plain.getTexture(0));
	// "-clamp on" makes the texture's U wrap mode 1. The diffuse colour turns white but keeps d's
	// alpha of 127.
	EXPECT_EQ(1u, plain.getTexture(0)->getWrapU());
	EXPECT_EQ(video::SColor(127, 255, 255, 255), plain.DiffuseColor);
	const video::SMaterial& opacity = mesh->getMesh(0)->getMeshBuffer(1)->getMaterial();
	ASSERT_NE(nullptr, opacity.getTexture(0));
	EXPECT_EQ(video::EMT_TRANSPARENT_ADD_COLOR, opacity.MaterialType);
	// The bump buffer comes as a tangent copy.
	const scene::IMeshBuffer* bump = mesh->getMesh(0)->getMeshBuffer(2);
	EXPECT_EQ(video::EVT_TANGENTS, bump->getVertexType());
	// For "bump -bm 3", the buffer becomes a parallax material with parameter 0.035 and the bump
	// map on layer 1.
	EXPECT_EQ(video::EMT_PARALLAX_MAP_SOLID, bump->getMaterial().MaterialType);
	EXPECT_FLOAT_EQ(0.035f, bump->getMaterial().MaterialTypeParam);
	EXPECT_NE(nullptr, bump->getMaterial().getTexture(1));
	const video::SMaterial& missing = mesh->getMesh(0)->getMeshBuffer(3)->getMaterial();
	// A texture file that cannot be found leaves the layer empty, and the material keeps its Kd
	// colour.
	EXPECT_EQ(nullptr, missing.getTexture(0));
	EXPECT_EQ(video::SColor(255, 0, 0, 255), missing.DiffuseColor);
	const video::SMaterial& refl = mesh->getMesh(0)->getMeshBuffer(4)->getMaterial();
	// map_refl puts nothing on layer 0 but still turns the diffuse colour white.
	EXPECT_EQ(nullptr, refl.getTexture(0));
	EXPECT_EQ(video::SColor(255, 255, 255, 255), refl.DiffuseColor);
}

// -------------------------------------------------------------------------------------------
// Real files against tinyobjloader and assimp

struct OracleFile
{
	std::string name;
	// -1 means the oracle gave no count: tinyobjloader's triangles, or assimp's face count. fans
	// is the sum of n - 2 over the file's faces.
	long triangles = -1;
	long fans = 0;
	long assimpFaces = -1;
	std::map<std::tuple<u32, u32, u32>, long> perColour;
};

// Reads oracle.txt line by line. Each "obj" line starts a new entry, and every later key fills
// that entry. Lines before the first "obj" and unknown keys are ignored, and a missing file yields
// an empty list.
std::vector<OracleFile> readOracle()
{
	std::vector<OracleFile> files;
	std::ifstream in((std::string(ZAD_OBJ_FIXTURES) + "/oracle.txt").c_str());
	std::string line;
	while (std::getline(in, line))
	{
		std::istringstream words(line);
		std::string key;
		words >> key;
		if (key == "obj")
		{
			files.push_back(OracleFile());
			words >> files.back().name;
		}
		else if (files.empty())
			continue;
		else if (key == "triangles")
			words >> files.back().triangles;
		else if (key == "fans")
			words >> files.back().fans;
		else if (key == "assimp_faces")
			words >> files.back().assimpFaces;
		else if (key == "material")
		{
			u32 r, g, b;
			long n;
			words >> r >> g >> b >> n;
			files.back().perColour[std::make_tuple(r, g, b)] = n;
		}
	}
	return files;
}

TEST(ObjRealFiles, TrianglesPerMaterialMatchTinyobjloader)
{
	const std::vector<OracleFile> files = readOracle();
	ASSERT_FALSE(files.empty());
	bool sawBunny = false;
	for (const OracleFile& file : files)
	{
		// Only a name containing "glmark2" counts as the bunny. It loads with an empty app folder,
		// while the other names are read from the fixtures directory.
		const bool bunny = file.name.find("glmark2") != std::string::npos;
		sawBunny = sawBunny || bunny;
		AppFolder folder(bunny ? "" : ZAD_OBJ_FIXTURES);
		FormatTestDevice dev;
		scene::IAnimatedMesh* mesh = dev.smgr()->getMesh(file.name.c_str());
		ASSERT_NE(nullptr, mesh) << file.name;
		std::map<std::tuple<u32, u32, u32>, long> perColour;
		long triangles = 0;
		for (u32 i = 0; i < mesh->getMesh(0)->getMeshBufferCount(); ++i)
		{
			const scene::IMeshBuffer* b = mesh->getMesh(0)->getMeshBuffer(i);
			const video::SColor d = b->getMaterial().DiffuseColor;
			// Triangles are grouped by the diffuse RGB with alpha ignored, so two buffers of the
			// same colour add into one entry.
			perColour[std::make_tuple(d.getRed(), d.getGreen(), d.getBlue())] += b->getIndexCount() / 3;
			triangles += b->getIndexCount() / 3;
		}
		// The fan count is checked even when tinyobjloader gave no numbers. Files without them are
		// then reported and their per-colour check is skipped.
		EXPECT_EQ(file.fans, triangles) << file.name << ": the sum of n - 2 over its faces";
		if (file.triangles < 0)
		{
			std::cout << "python3-tinyobjloader is not installed: " << file.name << " checked by its faces only\n";
			continue;
		}
		EXPECT_EQ(file.triangles, triangles) << file.name;
		EXPECT_EQ(file.perColour, perColour) << file.name;
		// The assimp face count is compared only for the bunny, and only when the oracle holds
		// one.
		if (bunny && file.assimpFaces >= 0)
		{
			EXPECT_EQ(file.assimpFaces, triangles) << "assimp info -r on " << file.name;
		}
	}
	if (!sawBunny)
		std::cout << "glmark2-data is not installed: bunny.obj not checked\n";
}

} // namespace
