/*
 * Tests the 3ds mesh loader on chunk files built in memory and on files produced by external
 * tools. The helpers nest chunks the way the loader reads them: each chunk is a 16-bit id, a
 * 32-bit length that counts its 6-byte header, then its payload. file wraps the edit chunks in an
 * outer chunk, next to a chunk holding the number 3. Loader3DS feeds the loader through the
 * fixture's load or loadPath. key, ctmTriangles and ourTriangles reduce meshes to counted triangle
 * sets, so ours can be compared with ctmconv's reading and with assimp's face counts.
 */
#include "C3DSMeshFileLoader.h"
#include "MeshLoaderTestSupport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

using namespace meshtest;

namespace
{
//! A chunk: id, length with the header, payload.
Bytes chunk(u16 id, const Bytes& payload)
{
	ByteWriter w;
	// The length counts the 6 header bytes, 2 for the id and 4 for the length, so an empty payload
	// gives 6.
	w.u16v(id).u32v(static_cast<u32>(payload.size() + 6));
	w.bytes.insert(w.bytes.end(), payload.begin(), payload.end());
	return w.bytes;
}

Bytes join(std::initializer_list<Bytes> parts)
{
	Bytes out;
	for (const Bytes& p : parts)
		out.insert(out.end(), p.begin(), p.end());
	return out;
}

Bytes text(const std::string& s)
{
	return ByteWriter().text(s).bytes;
}

Bytes vertexChunk(const std::vector<std::array<f32, 3> >& v)
{
	ByteWriter w;
	// A 16-bit count, then three floats per vertex.
	w.u16v(static_cast<u32>(v.size()));
	for (const auto& p : v)
		w.f32v(p[0]).f32v(p[1]).f32v(p[2]);
	return chunk(0x4110, w.bytes);
}

Bytes faceChunk(const std::vector<std::array<u16, 3> >& faces, const Bytes& nested = Bytes())
{
	ByteWriter w;
	w.u16v(static_cast<u32>(faces.size()));
	for (const auto& f : faces)
		w.u16v(f[0]).u16v(f[1]).u16v(f[2]).u16v(0);
	// Nested chunks, such as material groups, follow the face list inside the same chunk.
	return chunk(0x4120, join({w.bytes, nested}));
}

Bytes groupChunk(const std::string& material, const std::vector<u16>& faces)
{
	ByteWriter w;
	// A group names its material, then lists by index the faces that use it.
	w.text(material).u16v(static_cast<u32>(faces.size()));
	for (u16 f : faces)
		w.u16v(f);
	return chunk(0x4130, w.bytes);
}

Bytes uvChunk(const std::vector<std::array<f32, 2> >& uv)
{
	ByteWriter w;
	w.u16v(static_cast<u32>(uv.size()));
	for (const auto& t : uv)
		w.f32v(t[0]).f32v(t[1]);
	return chunk(0x4140, w.bytes);
}

Bytes object(const std::string& name, const Bytes& meshChunks)
{
	// An object is its name followed by one chunk holding the vertex, texture coordinate and face
	// chunks.
	return chunk(0x4000, join({text(name), chunk(0x4100, meshChunks)}));
}

Bytes percentage(f32 fraction)
{
	return chunk(0x0031, ByteWriter().f32v(fraction).bytes);
}

Bytes material(const std::string& name, const Bytes& more = Bytes())
{
	// Every material gets the byte colour 200, 100, 50 in its diffuse chunk; more adds further
	// chunks after it.
	const Bytes diffuse = chunk(0xA020, chunk(0x0011, {200, 100, 50}));
	return chunk(0xAFFF, join({chunk(0xA000, text(name)), diffuse, more}));
}

Bytes file(const Bytes& editChunks)
{
	return chunk(0x4D4D, join({chunk(0x0002, ByteWriter().u32v(3).bytes), chunk(0x3D3D, editChunks)}));
}

// Corners of the unit cube; the 12 faces below are two triangles per side.
const std::vector<std::array<f32, 3> > kCubeCorners = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
													   {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
const std::vector<std::array<u16, 3> > kCubeFaces = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
													 {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};

// range(n) lists face indices 0 to n - 1, so a group covers every face.
std::vector<u16> range(u32 n)
{
	std::vector<u16> out;
	for (u32 i = 0; i < n; ++i)
		out.push_back(static_cast<u16>(i));
	return out;
}

class Loader3DS : public LoaderFixture
{
protected:
	// Each call builds a fresh loader on the fixture's manager and file system.
	scene::IAnimatedMesh* load3ds(const Bytes& bytes, const char* name = "model.3ds")
	{
		scene::C3DSMeshFileLoader loader(manager, fileSystem);
		return load(&loader, bytes, name);
	}
};
} // namespace

TEST_F(Loader3DS, CubeGivesOneBufferOfReversedFacesWithFaceNormals)
{
	const Bytes bytes = file(join({material("stone"),
								   object("cube", join({vertexChunk(kCubeCorners),
														faceChunk(kCubeFaces, groupChunk("stone", range(12)))}))}));
	MeshHolder mesh(load3ds(bytes));
	ASSERT_TRUE(mesh);
	EXPECT_EQ(5, mesh->getMeshType());
	ASSERT_EQ(1u, mesh->getMeshBufferCount());
	scene::IMeshBuffer* buffer = mesh->getMeshBuffer(0);
	ASSERT_EQ(36u, buffer->getVertexCount());
	ASSERT_EQ(36u, buffer->getIndexCount());
	const video::S3DVertex* v = vertices<video::S3DVertex>(buffer);
	// Each face gets three vertices of its own, 36 in all, and its index triple is stored as f*3,
	// f*3+2, f*3+1, reversing the file's winding.
	for (u32 f = 0; f < 12; ++f)
	{
		EXPECT_EQ(f * 3, indices(buffer)[f * 3]);
		EXPECT_EQ(f * 3 + 2, indices(buffer)[f * 3 + 1]);
		EXPECT_EQ(f * 3 + 1, indices(buffer)[f * 3 + 2]);
		for (u32 k = 0; k < 3; ++k)
		{
			const auto& p = kCubeCorners[kCubeFaces[f][k]];
			// File positions (x, y, z) arrive as (x, z, y).
			EXPECT_EQ(core::vector3df(p[0], p[2], p[1]), v[f * 3 + k].Pos);
			EXPECT_NEAR(1.0f, v[f * 3 + k].Normal.getLength(), 1e-6f);
			// Vertex colour is the material's byte colour 200, 100, 50 with alpha 255.
			EXPECT_EQ(video::SColor(255, 200, 100, 50), v[f * 3 + k].Color);
		}
	}
	EXPECT_EQ(core::aabbox3df(0, 0, 0, 1, 1, 1), mesh->getBoundingBox());
}

TEST_F(Loader3DS, AxesSwapAndTextureRowsFlip)
{
	const Bytes bytes = file(object("tri", join({vertexChunk({{1, 2, 3}, {0, 0, 0}, {1, 0, 0}}),
												 uvChunk({{0.25f, 0.25f}, {0, 0}, {1, 1}}), faceChunk({{0, 1, 2}})})));
	MeshHolder mesh(load3ds(bytes));
	ASSERT_TRUE(mesh);
	ASSERT_EQ(1u, mesh->getMeshBufferCount());
	const video::S3DVertex* v = vertices<video::S3DVertex>(mesh->getMeshBuffer(0));
	// (1, 2, 3) swaps to (1, 3, 2), and texture v becomes 1 - v: 0.25 gives 0.75 and 1 gives 0.
	EXPECT_EQ(core::vector3df(1, 3, 2), v[0].Pos);
	EXPECT_EQ(core::vector2df(0.25f, 0.75f), v[0].TCoords);
	EXPECT_EQ(core::vector2df(1.0f, 0.0f), v[2].TCoords);
}

TEST_F(Loader3DS, GroupsFindTheirMaterialsByName)
{
	const Bytes geometry = join({vertexChunk(kCubeCorners), faceChunk(kCubeFaces)});
	// No groups and no materials: the default material.
	MeshHolder plain(load3ds(file(object("a", geometry))));
	ASSERT_TRUE(plain);
	ASSERT_EQ(1u, plain->getMeshBufferCount());
	EXPECT_EQ(36u, plain->getMeshBuffer(0)->getVertexCount());
	// No groups but named materials: dropped with the warning.
	{
		zadtest::EngineLogCapture log;
		MeshHolder named(load3ds(file(join({material("x"), object("a", geometry)}))));
		ASSERT_TRUE(named);
		EXPECT_EQ(0u, named->getMeshBufferCount());
		EXPECT_TRUE(log.contains("Found no matching material for Group in 3ds file."));
	}
	// Two materials: buffer i belongs to material i; empty buffers go.
	MeshHolder two(load3ds(file(join(
		{material("first"), material("second"), material("unused"),
		 object("a", join({vertexChunk(kCubeCorners),
						   faceChunk(kCubeFaces, join({groupChunk("second", {0, 1, 2}), groupChunk("first", {3})}))}))}))));
	ASSERT_TRUE(two);
	ASSERT_EQ(2u, two->getMeshBufferCount());
	// Group second has faces 0 to 2 (9 vertices) and first has face 3 (3 vertices), yet buffer 0
	// is first's, following the file order of materials; unused gets no buffer.
	EXPECT_EQ(3u, two->getMeshBuffer(0)->getVertexCount());
	EXPECT_EQ(9u, two->getMeshBuffer(1)->getVertexCount());
}

TEST_F(Loader3DS, TransparencyGivesVertexAlpha)
{
	const Bytes bytes = file(join({material("glass", chunk(0xA050, percentage(0.4f))),
								   object("a", join({vertexChunk(kCubeCorners),
													 faceChunk(kCubeFaces, groupChunk("glass", range(12)))}))}));
	MeshHolder mesh(load3ds(bytes));
	ASSERT_TRUE(mesh);
	scene::IMeshBuffer* buffer = mesh->getMeshBuffer(0);
	EXPECT_EQ(video::EMT_TRANSPARENT_VERTEX_ALPHA, buffer->getMaterial().MaterialType);
	// Transparency 0.4 becomes the material parameter and vertex alpha 0.4 × 255 = 102, while red
	// keeps the material's 200.
	EXPECT_FLOAT_EQ(0.4f, buffer->getMaterial().MaterialTypeParam);
	EXPECT_EQ(102u, vertices<video::S3DVertex>(buffer)[0].Color.getAlpha());
	EXPECT_EQ(200u, vertices<video::S3DVertex>(buffer)[0].Color.getRed());
}

TEST_F(Loader3DS, ColourChunksGiveThePureChannel)
{
	// Two colour chunks carry byte triples and two carry float triples; a float of 0.5 gives 0.5 ×
	// 255 = 127.5, kept as 127.
	struct Case
	{
		Bytes colour;
		video::SColor expected;
	} cases[] = {
		{chunk(0x0011, {255, 0, 0}), video::SColor(255, 255, 0, 0)},
		{chunk(0x0012, {0, 255, 0}), video::SColor(255, 0, 255, 0)},
		{chunk(0x0010, ByteWriter().f32v(0).f32v(0).f32v(1).bytes), video::SColor(255, 0, 0, 255)},
		{chunk(0x0013, ByteWriter().f32v(0.5f).f32v(0).f32v(0).bytes), video::SColor(255, 127, 0, 0)},
	};
	for (const Case& c : cases)
	{
		// Only the colour chunk differs per case, and the group takes one face so a single buffer
		// holds the result.
		const Bytes m = chunk(0xAFFF, join({chunk(0xA000, text("m")), chunk(0xA020, c.colour)}));
		MeshHolder mesh(load3ds(file(join(
			{m, object("a", join({vertexChunk(kCubeCorners), faceChunk(kCubeFaces, groupChunk("m", {0}))}))}))));
		ASSERT_TRUE(mesh);
		EXPECT_EQ(c.expected, mesh->getMeshBuffer(0)->getMaterial().DiffuseColor);
		EXPECT_EQ(c.expected, vertices<video::S3DVertex>(mesh->getMeshBuffer(0))[0].Color);
	}
}

TEST_F(Loader3DS, TextureAndReflectionMapsMakeTwoLayers)
{
	// The convert command writes two 4 by 4 PNG files into models, beside where the model will go.
	ASSERT_EQ(0, zadtest::runCommand("cd '" + dir.path() + "' && mkdir -p models && convert -size 4x4 xc:red models/a.png &&"
											 " convert -size 4x4 xc:blue models/b.png"));
	// The first map chunk names a.png with a percentage of 1; the second names b.png under a
	// directory the test does not create.
	const Bytes maps = join({chunk(0xA200, join({percentage(1.0f), chunk(0xA300, text("a.png"))})),
							 chunk(0xA220, chunk(0xA300, text("elsewhere/b.png")))});
	const Bytes bytes = file(join({material("shiny", maps),
								   object("a", join({vertexChunk(kCubeCorners),
													 faceChunk(kCubeFaces, groupChunk("shiny", range(12)))}))}));
	ASSERT_TRUE(writeFile("models/shiny.3ds", bytes));
	zadtest::EngineLogCapture log;
	// The mesh is read through the manager by its path under models, where both images were
	// written.
	scene::IAnimatedMesh* mesh = manager->getMesh("models/shiny.3ds");
	ASSERT_NE(nullptr, mesh);
	const video::SMaterial& m = mesh->getMeshBuffer(0)->getMaterial();
	EXPECT_EQ(video::EMT_REFLECTION_2_LAYER, m.MaterialType);
	ASSERT_NE(nullptr, m.getTexture(0));
	ASSERT_NE(nullptr, m.getTexture(1));
	// b.png must land in layer 0 and a.png in layer 1, with no texture warning logged, although
	// b.png's stored path names a missing directory.
	EXPECT_NE(std::string::npos, std::string(m.getTexture(0)->getName().c_str()).find("b.png"));
	EXPECT_NE(std::string::npos, std::string(m.getTexture(1)->getName().c_str()).find("a.png"));
	EXPECT_FALSE(log.contains("Could not load a texture"));
}

TEST_F(Loader3DS, BumpMapGivesAParallaxBufferWithTangents)
{
	ASSERT_EQ(0, zadtest::runCommand("cd '" + dir.path() + "' && convert -size 4x4 gradient: -depth 8 PNG32:bump.png"));
	// The bump chunk holds a percentage of 0.5 and the image's file name.
	const Bytes bump = chunk(0xA230, join({percentage(0.5f), chunk(0xA300, text("bump.png"))}));
	const Bytes bytes = file(join({material("rough", bump),
								   object("a", join({vertexChunk(kCubeCorners), uvChunk(std::vector<std::array<f32, 2> >(8)),
													 faceChunk(kCubeFaces, groupChunk("rough", range(12)))}))}));
	ASSERT_TRUE(writeFile("rough.3ds", bytes));
	scene::C3DSMeshFileLoader loader(manager, fileSystem);
	MeshHolder mesh(loadPath(&loader, "rough.3ds"));
	ASSERT_TRUE(mesh);
	ASSERT_EQ(1u, mesh->getMeshBufferCount());
	scene::IMeshBuffer* b = mesh->getMeshBuffer(0);
	EXPECT_EQ(video::EVT_TANGENTS, b->getVertexType());
	EXPECT_EQ(video::EMT_PARALLAX_MAP_SOLID, b->getMaterial().MaterialType);
	EXPECT_FLOAT_EQ(0.035f, b->getMaterial().MaterialTypeParam);
	EXPECT_NE(nullptr, b->getMaterial().getTexture(1));
	EXPECT_EQ(36u, b->getIndexCount());
}

TEST_F(Loader3DS, LargeGroupSplitsWithTheNewBufferAtTheMaterialsPlace)
{
	std::vector<std::array<f32, 3> > corners = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
	// 25000 copies of one triangle; group b uses all of them, and group a uses face 0 as well.
	std::vector<std::array<u16, 3> > faces(25000, std::array<u16, 3>{{0, 1, 2}});
	const Bytes bytes = file(join({material("a"), material("b"),
								   object("o", join({vertexChunk(corners),
													 faceChunk(faces, join({groupChunk("a", {0}),
																			groupChunk("b", range(25000))}))}))}));
	MeshHolder mesh(load3ds(bytes));
	ASSERT_TRUE(mesh);
	// 21845 faces make 65535 vertices, the largest 16-bit value, so b's 25000 faces split into
	// 21845 and 3155; the 3155-face buffer sits at b's place, index 1, and the full one goes last.
	ASSERT_EQ(3u, mesh->getMeshBufferCount());
	EXPECT_EQ(3u, mesh->getMeshBuffer(0)->getVertexCount());
	EXPECT_EQ(3155u * 3, mesh->getMeshBuffer(1)->getVertexCount());
	EXPECT_EQ(21845u * 3, mesh->getMeshBuffer(2)->getVertexCount());
}

TEST_F(Loader3DS, BrokenChunksAndFaceNumbersAreRefused)
{
	// Face 40000 is beyond the 12 faces, so only faces 0 and 11 are kept: 2 × 3 = 6 vertices.
	const Bytes geometry = join({vertexChunk(kCubeCorners), faceChunk(kCubeFaces, groupChunk("m", {0, 40000, 11}))});
	MeshHolder skipped(load3ds(file(join({material("m"), object("a", geometry)}))));
	ASSERT_TRUE(skipped);
	EXPECT_EQ(6u, skipped->getMeshBuffer(0)->getVertexCount());

	// A length under the header once walked backwards for ever.
	Bytes shortChunk = file(join({material("m"), object("a", geometry)}));
	// Inside the outer chunk, a header claims a length of 2, less than its own 6 header bytes,
	// followed by 40 zero bytes.
	Bytes bad = chunk(0x4D4D, join({ByteWriter().u16v(0x3D3D).u32v(2).bytes, Bytes(40, 0)}));
	zadtest::EngineLogCapture log;
	MeshHolder refused(load3ds(bad));
	ASSERT_TRUE(refused);
	EXPECT_EQ(0u, refused->getMeshBufferCount());
	EXPECT_TRUE(log.contains("Invalid chunk length in 3ds file."));

	// A child longer than its parent, and a main chunk longer than the file.
	Bytes overlong = file(object("a", geometry));
	// Byte 20 is the third byte of the edit chunk's length field: 6 bytes of outer header, 10 for
	// the first child, 2 for the edit chunk's id, then 2 more into its length. Only a non-null
	// result is required.
	overlong[6 + 12 + 2] = 0xFF;
	MeshHolder partial(load3ds(overlong));
	ASSERT_TRUE(partial);
	Bytes truncated = shortChunk;
	// Cutting 10 bytes off the end leaves the outer chunk claiming more bytes than the file holds.
	truncated.resize(truncated.size() - 10);
	EXPECT_FALSE(MeshHolder(load3ds(truncated)));

	// Vertices of the wrong size are not read.
	Bytes wrongSize = vertexChunk(kCubeCorners);
	// Offset 6 is the first byte of the 16-bit vertex count, right after the chunk header; writing
	// 9 makes the count disagree with the 96 bytes of vertex data.
	wrongSize[6] = 9;
	MeshHolder noVertices(load3ds(file(object("a", join({wrongSize, faceChunk(kCubeFaces)})))));
	ASSERT_TRUE(noVertices);
	// With no vertices read, vertex 5 keeps the default position.
	EXPECT_EQ(video::S3DVertex().Pos, vertices<video::S3DVertex>(noVertices->getMeshBuffer(0))[5].Pos);
}

TEST_F(Loader3DS, ForeignAndEmptyFilesGiveNull)
{
	// Empty input, an outer chunk with another id, 4 bytes that cannot hold a 6-byte header, and
	// plain text must all give null.
	EXPECT_FALSE(MeshHolder(load3ds(Bytes())));
	EXPECT_FALSE(MeshHolder(load3ds(chunk(0x3D3D, Bytes(20, 0)))));
	EXPECT_FALSE(MeshHolder(load3ds(Bytes({'M', 'M', 0, 0}))));
	EXPECT_FALSE(MeshHolder(load3ds(ByteWriter().text("solid cube\nfacet normal", false).bytes)));
}

// ---------------------------------------------------------------------------------------------
// Files written by assimp and glmark2's models, against ctmconv's raw triangles and assimp's
// own reading.

namespace
{
typedef std::array<long, 9> TriangleKey;

//! Positions rounded to 1e-4, corners rotated so the smallest comes first: the same triangle
//! written from any corner compares equal, its winding kept.
TriangleKey key(const float* p)
{
	long r[9];
	// Rounding to whole multiples of 1e-4 makes the key exact integers, so positions that round
	// alike compare equal.
	for (int i = 0; i < 9; ++i)
		r[i] = std::lround(p[i] * 10000.0);
	int first = 0;
	// Picks the corner whose three rounded coordinates are lexicographically smallest; a tie keeps
	// the earlier corner.
	for (int k = 1; k < 3; ++k)
		if (std::lexicographical_compare(r + k * 3, r + k * 3 + 3, r + first * 3, r + first * 3 + 3))
			first = k;
	TriangleKey out;
	for (int k = 0; k < 3; ++k)
		for (int c = 0; c < 3; ++c)
			out[k * 3 + c] = r[((first + k) % 3) * 3 + c];
	return out;
}

//! ctmconv's triangles of the file as written (its OFF output), or empty.
std::map<TriangleKey, int> ctmTriangles(const std::string& dir, const std::string& name, size_t& count)
{
	std::map<TriangleKey, int> out;
	count = 0;
	// ctmconv writes an OFF copy beside the file; if the command fails, count stays 0 and the map
	// stays empty.
	if (zadtest::runCommand("cd '" + dir + "' && ctmconv '" + name + "' '" + name + ".off' >/dev/null 2>&1") != 0)
		return out;
	std::istringstream in(commandOutput("cat '" + dir + "/" + name + ".off'"));
	std::string magic;
	size_t nv, nf, ne;
	in >> magic >> nv >> nf >> ne;
	std::vector<float> v(nv * 3);
	for (float& x : v)
		in >> x;
	for (size_t f = 0; f < nf; ++f)
	{
		size_t n, a, b, c;
		in >> n >> a >> b >> c;
		// A read failure or an index past nv gives an empty map.
		if (!in || a >= nv || b >= nv || c >= nv)
			return std::map<TriangleKey, int>();
		const float p[9] = {v[a * 3], v[a * 3 + 1], v[a * 3 + 2], v[b * 3], v[b * 3 + 1], v[b * 3 + 2],
							v[c * 3], v[c * 3 + 1], v[c * 3 + 2]};
		// The map counts duplicates, so identical triangles must appear equally often on both
		// sides.
		++out[key(p)];
		++count;
	}
	return out;
}

//! Our triangles in the file's axes and winding: vertices come in file order, y and z swapped.
std::map<TriangleKey, int> ourTriangles(scene::IAnimatedMesh* mesh, size_t& count)
{
	std::map<TriangleKey, int> out;
	count = 0;
	for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
	{
		scene::IMeshBuffer* buffer = mesh->getMeshBuffer(b);
		const video::S3DVertex* v = vertices<video::S3DVertex>(buffer);
		// Every three vertices form one triangle, since each face has its own three vertices in
		// file order.
		for (u32 i = 0; i + 2 < buffer->getVertexCount(); i += 3)
		{
			float p[9];
			for (int k = 0; k < 3; ++k)
			{
				p[k * 3] = v[i + k].Pos.X;
				p[k * 3 + 1] = v[i + k].Pos.Z;
				p[k * 3 + 2] = v[i + k].Pos.Y;
			}
			++out[key(p)];
			++count;
		}
	}
	return out;
}

//! Face counts of assimp's meshes ("N (name): [v / b / f | ...]").
std::vector<size_t> assimpMeshFaces(const std::string& path, std::vector<std::string>& materialNames)
{
	std::vector<size_t> faces;
	std::istringstream in(commandOutput("assimp info '" + path + "' -r 2>/dev/null"));
	std::string line;
	bool inMaterials = false;
	while (std::getline(in, line))
	{
		// Lines after the Named Materials heading are material names, not meshes.
		if (line.find("Named Materials") != std::string::npos)
			inMaterials = true;
		size_t v, bones, f;
		const size_t open = line.find('[');
		// Before that heading, a line holding [v / b / f gives the mesh's face count as its third
		// number.
		if (!inMaterials && open != std::string::npos &&
			std::sscanf(line.c_str() + open, "[%zu / %zu / %zu", &v, &bones, &f) == 3)
			faces.push_back(f);
		const size_t quote = line.find("    '");
		// A name line begins with four spaces and a quote, and the name runs to the next quote;
		// names are appended to the caller's vector.
		if (inMaterials && quote == 0)
			materialNames.push_back(line.substr(5, line.find('\'', 5) - 5));
	}
	return faces;
}
} // namespace

TEST_F(Loader3DS, AssimpWrittenFilesMatchCtmconvAndAssimp)
{
	if (!zadtest::haveProgram("assimp") || !zadtest::haveProgram("ctmconv"))
		GTEST_SKIP() << "assimp-utils or openctm-tools missing (tools/setup.sh --tests)";
	// A helper script writes the OBJ sources into the test directory, and assimp exports each one
	// as 3ds before loading.
	ASSERT_EQ(0, zadtest::runCommand(fixtureTool("three_ds_fixtures.py") + " '" + dir.path() + "'"));
	for (const char* name : {"ball.3ds", "scene.3ds"})
	{
		// The OBJ name is the 3ds name with its last three letters replaced, as ball.obj for
		// ball.3ds.
		ASSERT_EQ(0, zadtest::runCommand("cd '" + dir.path() + "' && assimp export " +
										 std::string(name).replace(std::string(name).size() - 3, 3, "obj") + " " +
										 name + " -f3ds >/dev/null 2>&1"))
			<< name;
		scene::C3DSMeshFileLoader loader(manager, fileSystem);
		MeshHolder mesh(loadPath(&loader, name));
		ASSERT_TRUE(mesh) << name;
		size_t ctmCount = 0, ourCount = 0;
		const std::map<TriangleKey, int> theirs = ctmTriangles(dir.path(), name, ctmCount);
		ASSERT_GT(ctmCount, 0u) << name;
		// The triangles and their counts must match, in the file's axes and winding.
		EXPECT_TRUE(theirs == ourTriangles(mesh.mesh, ourCount)) << name;
		EXPECT_EQ(ctmCount, ourCount) << name;

		std::vector<std::string> names;
		std::vector<size_t> faces = assimpMeshFaces(dir.file(name), names);
		// assimp keeps a mesh per object, we a buffer per material: the totals agree, and no
		// buffer holds more than its material's objects.
		size_t theirFaces = 0;
		for (size_t f : faces)
			theirFaces += f;
		EXPECT_EQ(theirFaces, ourCount) << name;
		EXPECT_LE(mesh->getMeshBufferCount(), faces.size()) << name;
		// One buffer per material that faces use: never more than the file names.
		EXPECT_GE(names.size(), mesh->getMeshBufferCount()) << name;
	}
	// The scene's glass: opacity 0.6 is transparency 0.4, vertex alpha 102; red stays opaque.
	scene::C3DSMeshFileLoader loader(manager, fileSystem);
	MeshHolder mesh(loadPath(&loader, "scene.3ds"));
	ASSERT_TRUE(mesh);
	int transparent = 0;
	for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
	{
		scene::IMeshBuffer* buffer = mesh->getMeshBuffer(b);
		const video::SColor c = vertices<video::S3DVertex>(buffer)[0].Color;
		if (buffer->getMaterial().MaterialType == video::EMT_TRANSPARENT_VERTEX_ALPHA)
		{
			++transparent;
			// Alpha within 1 of 102, the 0.4 transparency times 255.
			EXPECT_NEAR(102, static_cast<int>(c.getAlpha()), 1);
			EXPECT_EQ(0u, c.getRed());
		}
		else
			EXPECT_EQ(255u, c.getRed());
	}
	// Exactly one buffer in the scene may be transparent.
	EXPECT_EQ(1, transparent);
}

TEST_F(Loader3DS, GlmarkAsteroidSplitsIntoThreeBuffers)
{
	const std::string path = "/usr/share/glmark2/models/asteroid-high.3ds";
	if (!zadtest::haveProgram("ctmconv") || zadtest::readWholeFile(path).empty())
		GTEST_SKIP() << "glmark2-data or openctm-tools missing (tools/setup.sh --tests)";
	ASSERT_TRUE(writeFile("asteroid-high.3ds", zadtest::readWholeFile(path)));
	scene::C3DSMeshFileLoader loader(manager, fileSystem);
	MeshHolder mesh(loadPath(&loader, "asteroid-high.3ds"));
	ASSERT_TRUE(mesh);
	ASSERT_EQ(3u, mesh->getMeshBufferCount());
	// 4310 + 21845 + 21845 = 48000 faces: the remainder first, then two full buffers of 65535
	// vertices each.
	EXPECT_EQ(4310u * 3, mesh->getMeshBuffer(0)->getVertexCount());
	EXPECT_EQ(21845u * 3, mesh->getMeshBuffer(1)->getVertexCount());
	EXPECT_EQ(21845u * 3, mesh->getMeshBuffer(2)->getVertexCount());
	size_t ctmCount = 0, ourCount = 0;
	const std::map<TriangleKey, int> theirs = ctmTriangles(dir.path(), "asteroid-high.3ds", ctmCount);
	EXPECT_EQ(48000u, ctmCount);
	EXPECT_TRUE(theirs == ourTriangles(mesh.mesh, ourCount));
	EXPECT_EQ(48000u, ourCount);
}

TEST_F(Loader3DS, GlmarkModelsMatchCtmconvTriangleForTriangle)
{
	if (!zadtest::haveProgram("ctmconv") || zadtest::readWholeFile("/usr/share/glmark2/models/cube.3ds").empty())
		GTEST_SKIP() << "glmark2-data or openctm-tools missing (tools/setup.sh --tests)";
	for (const char* name : {"cube.3ds", "horse.3ds", "cat.3ds", "asteroid-low.3ds"})
	{
		ASSERT_TRUE(writeFile(name, zadtest::readWholeFile(std::string("/usr/share/glmark2/models/") + name)));
		scene::C3DSMeshFileLoader loader(manager, fileSystem);
		MeshHolder mesh(loadPath(&loader, name));
		ASSERT_TRUE(mesh) << name;
		size_t ctmCount = 0, ourCount = 0;
		const std::map<TriangleKey, int> theirs = ctmTriangles(dir.path(), name, ctmCount);
		ASSERT_GT(ctmCount, 0u) << name;
		EXPECT_TRUE(theirs == ourTriangles(mesh.mesh, ourCount)) << name;
		EXPECT_EQ(ctmCount, ourCount) << name;
	}
}
