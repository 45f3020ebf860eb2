/*
 * Checks the XML mesh loader. Helper functions build buffer, vertices and indices elements as
 * strings, and loadXml feeds them to a fresh loader as file bytes. The tests check vertices,
 * colours, counts and materials, and which documents or buffers are refused; a refused buffer is
 * dropped while the rest of the mesh still loads. The last test loads externally written UTF-8 and
 * UTF-16 documents, plus iconv copies of each. It compares them with what xmllint reads from the
 * UTF-8 reference.
 */
#include "CZadMeshFileLoader.h"
#include "MeshLoaderTestSupport.h"

#include <cmath>

using namespace meshtest;

namespace
{
class XmlMeshLoader : public LoaderFixture
{
protected:
	// The name defaults to mesh.xml; one test passes scene.xml instead.
	scene::IAnimatedMesh* loadXml(const std::string& text, const char* name = "mesh.xml")
	{
		scene::CZadMeshFileLoader loader(manager, fileSystem);
		return load(&loader, Bytes(text.begin(), text.end()), name);
	}
};

std::string buffer(const std::string& vertices, const std::string& indices, const std::string& before = "")
{
	// The optional before text goes ahead of the vertices, which is where a material takes effect.
	return "<buffer>" + before + vertices + indices + "</buffer>";
}

std::string standard(const std::string& text, int count)
{
	// The count attribute is written as given, so tests can make it negative, huge or lower than
	// the number of listed vertices.
	return "<vertices type=\"standard\" vertexCount=\"" + std::to_string(count) + "\">" + text + "</vertices>";
}

std::string indexList(const std::string& text, int count)
{
	return "<indices indexCount=\"" + std::to_string(count) + "\">" + text + "</indices>";
}

// Three vertices of position, normal, ARGB hex colour and one texture coordinate: ff0000ff reads
// as alpha 255 with blue 255, and 80ffffff as white with alpha 128.
const std::string kThree = "0 0 0 0 1 0 ff0000ff 0 0\n 1 0 0 0 1 0 ff00ff00 1 0\n 0 1 0 0 1 0 80ffffff 0 1\n";
} // namespace

TEST_F(XmlMeshLoader, StandardBufferReadsVerticesColoursAndIndices)
{
	MeshHolder mesh(loadXml("<?xml version=\"1.0\"?><mesh>" + buffer(standard(kThree, 3), indexList("0 1 2", 3)) +
							"</mesh>"));
	ASSERT_TRUE(mesh);
	EXPECT_EQ(0, mesh->getMeshType());
	ASSERT_EQ(1u, mesh->getMeshBufferCount());
	scene::IMeshBuffer* b = mesh->getMeshBuffer(0);
	ASSERT_EQ(3u, b->getVertexCount());
	const video::S3DVertex* v = vertices<video::S3DVertex>(b);
	EXPECT_EQ(core::vector3df(0, 0, 0), v[0].Pos);
	EXPECT_EQ(core::vector3df(0, 1, 0), v[0].Normal);
	EXPECT_EQ(video::SColor(255, 0, 0, 255), v[0].Color);
	EXPECT_EQ(video::SColor(255, 0, 255, 0), v[1].Color);
	EXPECT_EQ(video::SColor(128, 255, 255, 255), v[2].Color);
	EXPECT_EQ(core::vector2df(0, 1), v[2].TCoords);
	ASSERT_EQ(3u, b->getIndexCount());
	EXPECT_EQ(2, indices(b)[2]);
	// The box spans the three positions: x and y from 0 to 1, z at 0.
	EXPECT_EQ(core::aabbox3df(0, 0, 0, 1, 1, 0), mesh->getBoundingBox());
}

TEST_F(XmlMeshLoader, NumbersFollowTheFormatsOwnReader)
{
	struct Case
	{
		const char* text;
		f32 value;
		size_t used;
	} cases[] = {
		{"2.5", 2.5f, 3}, {"-0.125", -0.125f, 6}, {"3", 3.0f, 1}, {"1.5e2", 150.0f, 5}, {"1e2", 1.0f, 1},
		{".5", 0.5f, 2},  {"+4", 0.0f, 0},		  {"x", 0.0f, 0}, {"1.5e-1", 0.15f, 6}, {"7abc", 7.0f, 1},
	};
	// readFloat advances the cursor past what it used. Per the table, an exponent is read only
	// after a fraction (1e2 stops after the 1), and a leading plus or other non-digit consumes
	// nothing and gives 0. Trailing letters end the read.
	for (const Case& c : cases)
	{
		const c8* cursor = c.text;
		EXPECT_FLOAT_EQ(c.value, scene::CZadMeshFileLoader::readFloat(&cursor)) << c.text;
		EXPECT_EQ(c.used, static_cast<size_t>(cursor - c.text)) << c.text;
	}
}

TEST_F(XmlMeshLoader, CountsBoundWhatIsRead)
{
	// Two vertices followed by trailing whitespace, under a count that asks for three.
	const std::string two = "0 0 0 0 1 0 ff0000ff 0 0  1 0 0 0 1 0 ff00ff00 1 0  \n  ";
	struct Case
	{
		std::string body;
		u32 vertices, indices;
	} cases[] = {
		{buffer(standard(two, 3), indexList("0 1 \n ", 3)), 2, 2},
		{buffer(standard(kThree, 2), indexList("0 1 1 0", 2)), 2, 2},
		{buffer(standard(kThree, -5), indexList("0", -1)), 0, 0},
		{buffer(standard(kThree, 2000000000), indexList("0 1 2", 2000000000)), 3, 3},
		{buffer("<vertices type=\"standard\">" + kThree + "</vertices>", ""), 0, 0},
		{buffer(standard(kThree, 3), indexList("0.9 65537 2", 3)), 3, 3},
	};
	// Each case expects the smaller of the count attribute and the entries present: count 3 over
	// two entries reads 2, count 2 over three reads 2, negative counts read none, and 2000000000
	// reads the 3 that exist.
	for (const Case& c : cases)
	{
		MeshHolder mesh(loadXml("<mesh>" + c.body + "</mesh>"));
		ASSERT_TRUE(mesh) << c.body;
		// Zero-vertex cases still need exactly one buffer, but their index count is not checked.
		if (c.vertices == 0 && mesh->getMeshBufferCount() == 1)
		{
			EXPECT_EQ(0u, mesh->getMeshBuffer(0)->getVertexCount()) << c.body;
			continue;
		}
		ASSERT_EQ(1u, mesh->getMeshBufferCount()) << c.body;
		EXPECT_EQ(c.vertices, mesh->getMeshBuffer(0)->getVertexCount()) << c.body;
		EXPECT_EQ(c.indices, mesh->getMeshBuffer(0)->getIndexCount()) << c.body;
	}
	// 4.9 is cut to 4, which names no vertex of three: refused. 65537 keeps its low 16 bits.
	MeshHolder cut(loadXml("<mesh>" + buffer(standard(kThree, 3), indexList("2 65537 0", 3)) + "</mesh>"));
	ASSERT_TRUE(cut);
	ASSERT_EQ(1u, cut->getMeshBufferCount());
	// 65537 is 65536 + 1, so keeping the low 16 bits gives index 1.
	EXPECT_EQ(1, indices(cut->getMeshBuffer(0))[1]);
}

TEST_F(XmlMeshLoader, BadIndicesAndTypesRefuseTheBuffer)
{
	const std::string good = buffer(standard(kThree, 3), indexList("0 1 2", 3));
	struct Case
	{
		std::string body;
		u32 buffers;
	} cases[] = {
		{good + buffer(standard(kThree, 3), indexList("0 1 4.9", 3)), 1},
		{good + buffer(standard(kThree, 3), indexList("0 -1 2", 3)), 1},
		{good + buffer(standard(kThree, 3), indexList("0 1,2", 3)), 1},
		{good + buffer("<vertices type=\"lines\" vertexCount=\"3\">" + kThree + "</vertices>", indexList("0 1 2", 3)), 1},
		{good + buffer(standard(kThree, 3) + standard(kThree, 3), indexList("0 1 2", 3)), 1},
		{good + "<buffer/>" + good, 2},
		{good + buffer(indexList("0 1 2", 3) + standard(kThree, 3), ""), 2},
	};
	// Each case puts a good buffer first, so a count of 1 means the following buffer was dropped
	// without losing the mesh. An empty buffer between two good ones adds nothing. Indices written
	// ahead of the vertices still give a second buffer.
	for (const Case& c : cases)
	{
		MeshHolder mesh(loadXml("<mesh>" + c.body + "</mesh>"));
		ASSERT_TRUE(mesh) << c.body;
		EXPECT_EQ(c.buffers, mesh->getMeshBufferCount()) << c.body;
	}
}

TEST_F(XmlMeshLoader, MaterialCountsOnlyBeforeTheVertices)
{
	const std::string material = "<material><color name=\"Diffuse\" value=\"ff00ff00\" />"
								 "<float name=\"Shininess\" value=\"12.5\" /></material>";
	// Here the material sits ahead of the vertices, so its colour and shininess apply; below it
	// sits between vertices and indices, and the defaults stay.
	MeshHolder before(loadXml("<mesh>" + buffer(standard(kThree, 3), indexList("0 1 2", 3), material) + "</mesh>"));
	ASSERT_TRUE(before);
	EXPECT_EQ(video::SColor(255, 0, 255, 0), before->getMeshBuffer(0)->getMaterial().DiffuseColor);
	EXPECT_FLOAT_EQ(12.5f, before->getMeshBuffer(0)->getMaterial().Shininess);
	MeshHolder after(
		loadXml("<mesh>" + buffer(standard(kThree, 3), material + indexList("0 1 2", 3)) + "</mesh>"));
	ASSERT_TRUE(after);
	EXPECT_EQ(video::SMaterial().DiffuseColor, after->getMeshBuffer(0)->getMaterial().DiffuseColor);
}

TEST_F(XmlMeshLoader, DocumentsWithoutAMeshGiveNull)
{
	// Null for the level document, for empty text and for text that starts as another format.
	// Whitespace before the element is accepted, and the last document loads with no buffers and a
	// zero box.
	EXPECT_FALSE(MeshHolder(loadXml("<?xml version=\"1.0\"?><level><mesh_ref/></level>", "scene.xml")));
	EXPECT_FALSE(MeshHolder(loadXml("")));
	EXPECT_FALSE(MeshHolder(loadXml("solid ascii\nfacet normal 0 0 1 <mesh/>")));
	EXPECT_FALSE(MeshHolder(loadXml(std::string("\x89PNG\r\n\x1a\n<mesh/>", 14))));
	MeshHolder spaced(loadXml(" \r\n\t<mesh/>"));
	EXPECT_TRUE(spaced);
	MeshHolder empty(loadXml("<other><mesh/></other><mesh/>"));
	ASSERT_TRUE(empty);
	EXPECT_EQ(0u, empty->getMeshBufferCount());
	EXPECT_EQ(core::aabbox3df(0, 0, 0, 0, 0, 0), empty->getBoundingBox());
}

// ---------------------------------------------------------------------------------------------
// Documents from an independent writer in two encodings, against xmllint's reading.

namespace
{
std::string xpath(const std::string& path, const std::string& expression)
{
	// stderr is discarded, so a failing query yields empty text; trailing line ends are stripped
	// so results compare with plain numbers.
	std::string out = commandOutput("xmllint --xpath '" + expression + "' '" + path + "' 2>/dev/null");
	while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
		out.pop_back();
	return out;
}

std::string bufferPath(int i)
{
	// local-name() matches elements in any namespace. XPath positions count from 1, and the caller
	// appends the child's name and the closing quote and bracket.
	return "//*[local-name()=\"buffer\"][" + std::to_string(i) + "]/*[local-name()=\"";
}

core::vector3df vectorOf(const std::string& text)
{
	core::vector3df v;
	// Missing numbers leave those components default-constructed.
	std::istringstream(text) >> v.X >> v.Y >> v.Z;
	return v;
}
} // namespace

TEST_F(XmlMeshLoader, IndependentDocumentsMatchXmllintInEveryEncoding)
{
	if (!zadtest::haveProgram("xmllint") || !zadtest::haveProgram("iconv"))
		GTEST_SKIP() << "libxml2-utils or iconv missing (tools/setup.sh --tests)";
	ASSERT_EQ(0, zadtest::runCommand(fixtureTool("xml_mesh_fixtures.py") + " '" + dir.path() + "'"));
	// iconv converts each encoding into the other, so each encoding is loaded both from the
	// fixture writer and from iconv.
	ASSERT_EQ(0, zadtest::runCommand("cd '" + dir.path() +
									 "' && iconv -f UTF-16 -t UTF-8 mesh_utf16.xml > copy_utf8.xml"
									 " && iconv -f UTF-8 -t UTF-16 mesh_utf8.xml > copy_utf16.xml"));
	const std::string reference = dir.file("mesh_utf8.xml");
	const int bufferCount = std::atoi(xpath(reference, "count(//*[local-name()=\"buffer\"])").c_str());
	ASSERT_EQ(3, bufferCount);
	// The UTF-16 document must have as many buffers as the UTF-8 reference, which all four files
	// are measured against.
	EXPECT_EQ(std::to_string(bufferCount), xpath(dir.file("mesh_utf16.xml"), "count(//*[local-name()=\"buffer\"])"));

	for (const char* name : {"mesh_utf8.xml", "mesh_utf16.xml", "copy_utf8.xml", "copy_utf16.xml"})
	{
		scene::CZadMeshFileLoader loader(manager, fileSystem);
		MeshHolder mesh(loadPath(&loader, name));
		ASSERT_TRUE(mesh) << name;
		ASSERT_EQ(static_cast<u32>(bufferCount), mesh->getMeshBufferCount()) << name;
		// The fixtures write one buffer of each vertex type, in this order.
		const video::E_VERTEX_TYPE types[3] = {video::EVT_STANDARD, video::EVT_2TCOORDS, video::EVT_TANGENTS};
		for (int i = 1; i <= bufferCount; ++i)
		{
			scene::IMeshBuffer* b = mesh->getMeshBuffer(i - 1);
			EXPECT_EQ(types[i - 1], b->getVertexType()) << name;
			const std::string at = bufferPath(i);
			EXPECT_EQ(xpath(reference, "string(" + at + "vertices\"]/@vertexCount)"), std::to_string(b->getVertexCount()))
				<< name << " buffer " << i;
			EXPECT_EQ(xpath(reference, "string(" + at + "indices\"]/@indexCount)"), std::to_string(b->getIndexCount()))
				<< name << " buffer " << i;
			// Index lists are compared by their sums, e.g. 0 1 2 and 2 1 0 both give 3, so order
			// is not checked.
			long theirSum = 0, ourSum = 0;
			std::istringstream list(xpath(reference, "string(" + at + "indices\"])"));
			for (long index; list >> index;)
				theirSum += index;
			for (u32 k = 0; k < b->getIndexCount(); ++k)
				ourSum += indices(b)[k];
			EXPECT_EQ(theirSum, ourSum) << name << " buffer " << i;
			const core::vector3df lo = vectorOf(xpath(reference, "string(" + at + "boundingBox\"]/@minEdge)"));
			const core::vector3df hi = vectorOf(xpath(reference, "string(" + at + "boundingBox\"]/@maxEdge)"));
			// Bounds are compared within 1e-5 of the attribute values xmllint returns.
			EXPECT_TRUE(lo.equals(b->getBoundingBox().MinEdge, 1e-5f)) << name << " buffer " << i;
			EXPECT_TRUE(hi.equals(b->getBoundingBox().MaxEdge, 1e-5f)) << name << " buffer " << i;
		}
		// Buffer 0's diffuse is opaque green and buffer 1's has alpha 128 in every file.
		EXPECT_EQ(video::SColor(255, 0, 255, 0), mesh->getMeshBuffer(0)->getMaterial().DiffuseColor) << name;
		EXPECT_EQ(128u, mesh->getMeshBuffer(1)->getMaterial().DiffuseColor.getAlpha()) << name;
	}
	scene::CZadMeshFileLoader loader(manager, fileSystem);
	// The level document gives no mesh when read from a file as well.
	EXPECT_FALSE(MeshHolder(loadPath(&loader, "level.xml")));
}
