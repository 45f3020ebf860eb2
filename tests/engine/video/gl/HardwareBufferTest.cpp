// Mesh buffers drawn from GL buffer objects: one upload per change, the usage of each hint, and
// the fall-back to client memory when an upload fails. Mesh buffers whose owner rewrites some
// components before every draw (a skinned character's positions) have their other components
// and their indices drawn from buffer objects, uploaded once and again only when a change
// counter, the layout or the range moves; the rewritten ones are read by every draw.
#include "GLTestSupport.h"

#include <memory>
#include <vector>

using namespace zad;
using namespace gltest;

namespace
{
decltype(&::glBufferData) g_realBufferData = nullptr;

// Uploads with an invalid usage, so that GL raises an error as a full memory would.
void GL_APIENTRY failingBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum)
{
	g_realBufferData(target, size, data, 0);
}

videotest::FakeMeshBuffer* redTriangle()
{
	videotest::FakeMeshBuffer* mb = new videotest::FakeMeshBuffer(scene::EPT_TRIANGLES, 3, {0, 1, 2});
	const core::vector3df corners[3] = {{-1, 1, 0}, {-1, 0, 0}, {0, 1, 0}};
	for (u32 i = 0; i < 3; ++i)
		mb->Vertices[i] = video::S3DVertex(corners[i], core::vector3df(0, 0, 1), video::SColor(255, 255, 0, 0),
										   core::vector2df(0, 0));
	return mb;
}

class HardwareBuffers : public DriverTest
{
protected:
	void SetUp() override
	{
		DriverTest::SetUp();
		if (!Driver)
			return;
		Material = flatMaterial();
		Driver->setClearColor(video::SColor(255, 0, 0, 0));
	}

	void drawFrame(scene::IMeshBuffer* mb)
	{
		Driver->beginScene();
		Driver->clearBuffers(3);
		Driver->setMaterial(Material);
		Driver->drawMeshBuffer(mb);
		Driver->endScene();
	}

	video::SMaterial Material;
};
} // namespace

TEST_F(HardwareBuffers, StaticBufferIsUploadedOnceAndDrawn)
{
	videotest::FakeMeshBuffer* mb = redTriangle();
	mb->VertexHint = mb->IndexHint = scene::EHM_STATIC;
	GLRecorder recorder;
	drawFrame(mb);
	const std::vector<GLCall> uploads = recorder.named("glBufferData");
	ASSERT_EQ(uploads.size(), 2u);
	EXPECT_EQ(uploads[0].Args[0], GL_ARRAY_BUFFER);
	EXPECT_EQ(uploads[0].Args[1], 3 * sizeof(video::S3DVertex));
	EXPECT_EQ(uploads[0].Args[3], GL_STATIC_DRAW);
	EXPECT_EQ(uploads[1].Args[0], GL_ELEMENT_ARRAY_BUFFER);
	EXPECT_EQ(uploads[1].Args[1], 6);
	EXPECT_TRUE(Driver->hasHardwareBuffer(mb));
	EXPECT_EQ(readPixel(10, 10), video::SColor(255, 255, 0, 0));
	recorder.clear();
	drawFrame(mb);
	EXPECT_EQ(recorder.count("glBufferData"), 0u);
	EXPECT_EQ(recorder.count("glBufferSubData"), 0u);
	EXPECT_EQ(readPixel(10, 10), video::SColor(255, 255, 0, 0));
	// Buffers are unbound after the draw, and the mirror knows it.
	EXPECT_EQ(Driver->ShadowState.ArrayBuffer, 0u);
	EXPECT_EQ(Driver->ShadowState.ElementArrayBuffer, 0u);
	Driver->removeAllHardwareBuffers();
	mb->drop();
}

TEST_F(HardwareBuffers, StreamHintUploadsAsDynamic)
{
	videotest::FakeMeshBuffer* mb = redTriangle();
	mb->VertexHint = scene::EHM_STREAM;
	GLRecorder recorder;
	drawFrame(mb);
	const std::vector<GLCall> uploads = recorder.named("glBufferData");
	ASSERT_EQ(uploads.size(), 1u);
	EXPECT_EQ(uploads[0].Args[3], GL_DYNAMIC_DRAW);
	EXPECT_TRUE(Driver->hasHardwareBuffer(mb));
	EXPECT_EQ(readPixel(10, 10), video::SColor(255, 255, 0, 0));
	Driver->removeAllHardwareBuffers();
	mb->drop();
}

TEST_F(HardwareBuffers, NeverHintGetsNoLink)
{
	videotest::FakeMeshBuffer* mb = redTriangle();
	GLRecorder recorder;
	drawFrame(mb);
	EXPECT_EQ(recorder.count("glGenBuffers"), 0u);
	EXPECT_FALSE(Driver->hasHardwareBuffer(mb));
	mb->drop();
}

TEST_F(HardwareBuffers, FailedUploadDrawsFromClientMemory)
{
	videotest::FakeMeshBuffer* mb = redTriangle();
	mb->VertexHint = scene::EHM_STATIC;
	GLRecorder recorder;
	g_realBufferData = video::getCommonGLFunctions().glBufferData;
	video::getCommonGLFunctions().glBufferData = &failingBufferData;
	drawFrame(mb);
	video::getCommonGLFunctions().glBufferData = g_realBufferData;
	EXPECT_FALSE(Driver->hasHardwareBuffer(mb));
	EXPECT_EQ(recorder.count("glDeleteBuffers"), 1u);
	EXPECT_EQ(readPixel(10, 10), video::SColor(255, 255, 0, 0));
	mb->drop();
}

TEST_F(HardwareBuffers, BatchKeepsItsVerticesWhenNoBufferCouldBeMade)
{
	scene::CBatchBuffer* batch = new scene::CBatchBuffer(Driver.get());
	batch->getMaterial() = Material;
	batch->commitMaterialChanges(video::EVCM_POSITION | video::EVCM_COLOR);
	batch->setVertexBuffer(nullptr, 3 * 16, true, false);
	batch->setIndexBuffer(nullptr, 6, true, false);
	videotest::FakeMeshBuffer* source = redTriangle();
	video::S3DVertexComponentArrays arrays;
	arrays = source->Vertices.data();
	const u16 indices[3] = {0, 1, 2};
	batch->append(indices, 0, 1, scene::EPT_TRIANGLES);
	batch->append(arrays, 0, 3);

	g_realBufferData = video::getCommonGLFunctions().glBufferData;
	video::getCommonGLFunctions().glBufferData = &failingBufferData;
	Driver->beginScene();
	batch->transferToHardwareBuffer(scene::EHM_STATIC);
	Driver->endScene();
	video::getCommonGLFunctions().glBufferData = g_realBufferData;
	EXPECT_NE(batch->getBuffers().VertexBegin, nullptr);
	EXPECT_EQ(batch->getVertexCount(), 3u);

	batch->setHardwareMappingHint(scene::EHM_NEVER, scene::EBT_VERTEX);
	batch->setDirty(scene::EBT_VERTEX);
	Driver->beginScene();
	batch->transferToHardwareBuffer(scene::EHM_STATIC);
	Driver->endScene();
	// Now the buffer object holds them: the CPU copy goes, the components become offsets.
	EXPECT_EQ(batch->getBuffers().VertexBegin, nullptr);
	EXPECT_EQ(batch->getVertexCount(), 3u);
	EXPECT_TRUE(Driver->hasHardwareBuffer(batch));
	Driver->beginScene();
	Driver->clearBuffers(3);
	Driver->setMaterial(Material);
	Driver->drawMeshBuffer(batch);
	Driver->endScene();
	EXPECT_EQ(readPixel(10, 10), video::SColor(255, 255, 0, 0));
	Driver->removeAllHardwareBuffers();
	batch->drop();
	source->drop();
}

namespace
{
//! A mesh buffer whose positions and colours lie in two separate arrays.
class SplitMeshBuffer : public videotest::FakeMeshBuffer
{
public:
	SplitMeshBuffer() : FakeMeshBuffer(scene::EPT_TRIANGLES, 3, {0, 1, 2})
	{
		Arrays.Position = {video::EVCT_FLOAT, Positions, 12};
		Arrays.Color0 = {video::EVCT_UNSIGNED_BYTE, Colours, 4};
	}
	video::E_VERTEX_TYPE getVertexType() const override { return video::EVT_COMPONENT_ARRAYS; }
	const void* getVertices() const override { return &Arrays; }
	void* getVertices() override { return &Arrays; }

	f32 Positions[9] = {-1, 1, 0, -1, 0, 0, 0, 1, 0};
	u8 Colours[12] = {0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
	video::S3DVertexComponentArrays Arrays;
};
} // namespace

TEST_F(HardwareBuffers, SeparateArraysAreNotPutInOneBufferButStillDrawn)
{
	SplitMeshBuffer* mb = new SplitMeshBuffer();
	mb->VertexHint = scene::EHM_STATIC;
	GLRecorder recorder;
	drawFrame(mb);
	EXPECT_EQ(recorder.count("glBufferData"), 0u);
	EXPECT_FALSE(Driver->hasHardwareBuffer(mb));
	EXPECT_EQ(readPixel(10, 10), video::SColor(255, 0, 255, 0));
	mb->drop();
}

TEST_F(HardwareBuffers, DriverDeletesItsBufferObjectsWhenItGoes)
{
	videotest::FakeMeshBuffer* mb = redTriangle();
	mb->VertexHint = mb->IndexHint = scene::EHM_STATIC;
	drawFrame(mb);
	ASSERT_TRUE(Driver->hasHardwareBuffer(mb));
	GLRecorder recorder;
	Driver.reset();
	EXPECT_EQ(recorder.count("glDeleteBuffers"), 2u);
	// The link held a reference: the mesh buffer is ours alone again.
	EXPECT_EQ(mb->getReferenceCount(), 1);
	mb->drop();
}

namespace
{
const video::SColor Black(255, 0, 0, 0), Green(255, 0, 255, 0), Red(255, 255, 0, 0), Blue(255, 0, 0, 255);

//! Separate position, colour and texture-coordinate arrays; the positions are streamed. Every
//! vertex of a quad has one colour, so a pixel inside the quad shows it.
class StreamedMeshBuffer : public videotest::FakeMeshBuffer
{
public:
	explicit StreamedMeshBuffer(u32 vertexCount, std::vector<u16> indices)
		: FakeMeshBuffer(scene::EPT_TRIANGLES, vertexCount, std::move(indices)), Positions(3 * vertexCount),
		  Colours(4 * vertexCount), TexCoords(2 * vertexCount)
	{
		Arrays.Position = {video::EVCT_FLOAT, Positions.data(), 12};
		Arrays.Color0 = {video::EVCT_UNSIGNED_BYTE, Colours.data(), 4};
	}
	video::E_VERTEX_TYPE getVertexType() const override { return video::EVT_COMPONENT_ARRAYS; }
	const void* getVertices() const override { return &Arrays; }
	void* getVertices() override { return &Arrays; }
	u32 getStreamedComponents() const override { return Streamed; }
	void setDirty(scene::E_BUFFER_TYPE buffer) override
	{
		if (buffer == scene::EBT_VERTEX || buffer == scene::EBT_VERTEX_AND_INDEX)
			++VertexChanges;
		if (buffer == scene::EBT_INDEX || buffer == scene::EBT_VERTEX_AND_INDEX)
			++IndexChanges;
	}
	u32 getChangedID_Vertex() const override { return VertexChanges; }
	u32 getChangedID_Index() const override { return IndexChanges; }

	//! Vertices first to first + 3 become the quad (left, top)-(right, bottom) in clip space.
	void placeQuad(u32 first, f32 left, f32 top, f32 right, f32 bottom)
	{
		const f32 corners[4][2] = {{left, top}, {left, bottom}, {right, top}, {right, bottom}};
		for (u32 v = 0; v < 4; ++v)
		{
			Positions[3 * (first + v)] = corners[v][0];
			Positions[3 * (first + v) + 1] = corners[v][1];
			Positions[3 * (first + v) + 2] = 0.0f;
			TexCoords[2 * (first + v)] = v < 2 ? 0.0f : 1.0f;
			TexCoords[2 * (first + v) + 1] = 0.5f;
		}
	}
	void paint(u32 first, u32 count, video::SColor c)
	{
		for (u32 v = first; v < first + count; ++v)
		{
			Colours[4 * v] = static_cast<u8>(c.getRed());
			Colours[4 * v + 1] = static_cast<u8>(c.getGreen());
			Colours[4 * v + 2] = static_cast<u8>(c.getBlue());
			Colours[4 * v + 3] = 255;
		}
	}

	std::vector<f32> Positions;
	std::vector<u8> Colours;
	std::vector<f32> TexCoords;
	video::S3DVertexComponentArrays Arrays;
	u32 Streamed = video::EVCM_POSITION;
	u32 VertexChanges = 1;
	u32 IndexChanges = 1;
};

//! A green quad over the upper left quarter of the screen.
StreamedMeshBuffer* greenQuad()
{
	StreamedMeshBuffer* mb = new StreamedMeshBuffer(4, {0, 1, 2, 2, 1, 3});
	mb->placeQuad(0, -1.0f, 1.0f, 0.0f, 0.0f);
	mb->paint(0, 4, Green);
	return mb;
}

decltype(&::glGenBuffers) g_realGenBuffers = nullptr;

// A GL without buffer objects gives no names.
void GL_APIENTRY noBufferNames(GLsizei n, GLuint* names)
{
	for (GLsizei i = 0; i < n; ++i)
		names[i] = 0;
}

bool near(video::SColor a, video::SColor b)
{
	auto close = [](u32 x, u32 y) { return (x > y ? x - y : y - x) <= 24; };
	return close(a.getRed(), b.getRed()) && close(a.getGreen(), b.getGreen()) && close(a.getBlue(), b.getBlue());
}

} // namespace

TEST_F(HardwareBuffers, UnchangingComponentsOfAStreamedBufferAreUploadedOnceAndTheStreamedOnesReadByEveryDraw)
{
	StreamedMeshBuffer* mb = greenQuad();
	GLRecorder recorder;
	drawFrame(mb);
	const std::vector<GLCall> uploads = recorder.named("glBufferData");
	ASSERT_EQ(uploads.size(), 2u);
	EXPECT_EQ(uploads[0].Args[0], GL_ELEMENT_ARRAY_BUFFER);
	EXPECT_EQ(uploads[0].Args[1], 12);
	EXPECT_EQ(uploads[1].Args[0], GL_ARRAY_BUFFER);
	EXPECT_EQ(uploads[1].Args[1], 16);
	EXPECT_EQ(readPixel(10, 10), Green);
	EXPECT_EQ(readPixel(170, 10), Black);

	// The positions move without any change being counted: the draw follows them, and nothing
	// is uploaded again.
	recorder.clear();
	mb->placeQuad(0, 0.0f, 1.0f, 1.0f, 0.0f);
	drawFrame(mb);
	EXPECT_EQ(recorder.count("glBufferData"), 0u);
	EXPECT_EQ(recorder.count("glBufferSubData"), 0u);
	EXPECT_EQ(readPixel(10, 10), Black);
	EXPECT_EQ(readPixel(170, 10), Green);
	// The buffer objects are unbound after the draw, and the mirror knows it.
	EXPECT_EQ(Driver->ShadowState.ArrayBuffer, 0u);
	EXPECT_EQ(Driver->ShadowState.ElementArrayBuffer, 0u);

	// New colours with their change counted are uploaded and drawn.
	recorder.clear();
	mb->paint(0, 4, Red);
	mb->setDirty(scene::EBT_VERTEX);
	drawFrame(mb);
	EXPECT_EQ(recorder.count("glBufferSubData"), 2u);
	EXPECT_EQ(readPixel(170, 10), Red);
	mb->drop();
}

TEST_F(HardwareBuffers, StreamedBufferWithChangedLayoutOrIndicesIsUploadedAgain)
{
	StreamedMeshBuffer* mb = new StreamedMeshBuffer(8, {0, 1, 2, 2, 1, 3});
	mb->placeQuad(0, -1.0f, 1.0f, 0.0f, 0.0f);
	mb->placeQuad(4, 0.0f, 1.0f, 1.0f, 0.0f);
	mb->paint(0, 4, Green);
	mb->paint(4, 4, Blue);
	drawFrame(mb);
	EXPECT_EQ(readPixel(10, 10), Green);
	EXPECT_EQ(readPixel(170, 10), Black);

	// The same indices pointed at the second quad, a change counted on the indices.
	mb->Indices = {4, 5, 6, 6, 5, 7};
	mb->setDirty(scene::EBT_INDEX);
	drawFrame(mb);
	EXPECT_EQ(readPixel(10, 10), Black);
	EXPECT_EQ(readPixel(170, 10), Blue);

	// Only the first triangle of the first quad: fewer indices need no counter to be noticed.
	mb->Indices = {0, 1, 2};
	drawFrame(mb);
	EXPECT_EQ(readPixel(10, 10), Green);
	EXPECT_EQ(readPixel(150, 230), Black);

	// The colours now taken from another array: a new layout is uploaded without a counter.
	std::vector<u8> red(4 * 8, 255);
	for (u32 v = 0; v < 8; ++v)
		red[4 * v + 1] = red[4 * v + 2] = 0;
	mb->Arrays.Color0.Pointer = red.data();
	drawFrame(mb);
	EXPECT_EQ(readPixel(10, 10), Red);
	mb->drop();
}

TEST_F(HardwareBuffers, StreamedBufferWhoseRangeStartsPastTheFirstVertexIsDrawnFromItsOwnVertices)
{
	StreamedMeshBuffer* mb = new StreamedMeshBuffer(8, {4, 5, 6, 6, 5, 7});
	mb->placeQuad(0, -1.0f, 1.0f, 1.0f, -1.0f);
	mb->placeQuad(4, -1.0f, 1.0f, 0.0f, 0.0f);
	mb->paint(0, 4, Red);
	mb->paint(4, 4, Green);
	mb->Start = 4;
	drawFrame(mb);
	EXPECT_EQ(readPixel(10, 10), Green);
	EXPECT_EQ(readPixel(170, 300), Black);
	mb->drop();
}

TEST_F(HardwareBuffers, HeldTextureCoordinatesOfAStreamedBufferSampleTheTexture)
{
	// 2x1 texture: red on the left, blue on the right; the quad spans it from u 0 to 1.
	const std::vector<u8> pixels = {255, 0, 0, 255, 0, 0, 255, 255};
	TestGLTexture* texture = new TestGLTexture("halves", 2, 1, pixels);
	StreamedMeshBuffer* mb = greenQuad();
	mb->paint(0, 4, video::SColor(255, 255, 255, 255));
	mb->Arrays.TexCoord[0].Type = video::EVCT_FLOAT;
	mb->Arrays.TexCoord[0].Pointer = mb->TexCoords.data();
	mb->Arrays.TexCoord[0].Stride = 8;
	Material.setTexture(0, texture);
	GLRecorder recorder;
	drawFrame(mb);
	ASSERT_EQ(recorder.named("glBufferData").size(), 2u);
	// Colours and coordinates of 4 vertices in one buffer object.
	EXPECT_EQ(recorder.named("glBufferData")[1].Args[1], 16 + 32);
	// At the texel centres (a quarter and three quarters across) filtering gives the texels.
	EXPECT_TRUE(near(readPixel(40, 10), Red)) << readPixel(40, 10).getWord();
	EXPECT_TRUE(near(readPixel(120, 10), Blue)) << readPixel(120, 10).getWord();
	Material.setTexture(0, nullptr);
	Driver->setMaterial(Material);
	mb->drop();
	texture->drop();
}

TEST_F(HardwareBuffers, LongStreamedListIsDrawnWhole)
{
	// 2000 triangles: the quad's two come last, after 1998 that cover no pixel.
	std::vector<u16> indices(3 * 1998, 0);
	const u16 quad[6] = {0, 1, 2, 2, 1, 3};
	indices.insert(indices.end(), quad, quad + 6);
	StreamedMeshBuffer* mb = new StreamedMeshBuffer(4, indices);
	mb->placeQuad(0, -1.0f, 1.0f, 0.0f, 0.0f);
	mb->paint(0, 4, Green);
	GLRecorder recorder;
	drawFrame(mb);
	u64 drawn = 0;
	for (const GLCall& call : recorder.named("glDrawElements"))
		drawn += call.Args[1];
	EXPECT_EQ(drawn, 6000u);
	EXPECT_EQ(readPixel(10, 10), Green);
	mb->drop();
}

TEST_F(HardwareBuffers, StreamedBufferWithoutBufferObjectsGetsTheSamePictureFromClientMemory)
{
	// No names (a GL without buffer objects), or an upload GL refuses; the names made are
	// given back.
	struct SCase
	{
		const char* Name;
		bool NoNames;
		size_t Deleted;
	};
	for (const SCase& c : {SCase{"no names", true, 0}, SCase{"failed upload", false, 2}})
	{
		SCOPED_TRACE(c.Name);
		StreamedMeshBuffer* mb = greenQuad();
		GLRecorder recorder;
		video::SCommonGLFunctions& gl = video::getCommonGLFunctions();
		g_realGenBuffers = gl.glGenBuffers;
		g_realBufferData = gl.glBufferData;
		if (c.NoNames)
			gl.glGenBuffers = &noBufferNames;
		else
			gl.glBufferData = &failingBufferData;
		drawFrame(mb);
		mb->placeQuad(0, 0.0f, 1.0f, 1.0f, 0.0f);
		drawFrame(mb);
		gl.glGenBuffers = g_realGenBuffers;
		gl.glBufferData = g_realBufferData;
		EXPECT_EQ(recorder.count("glDeleteBuffers"), c.Deleted);
		EXPECT_EQ(readPixel(10, 10), Black);
		EXPECT_EQ(readPixel(170, 10), Green);
		mb->drop();
	}
}

TEST_F(HardwareBuffers, BuffersWithEverythingStreamedOrIndicesOutOfRangeUseNoBufferObjects)
{
	StreamedMeshBuffer* mb = greenQuad();
	mb->Streamed = ~0u;
	GLRecorder recorder;
	drawFrame(mb);
	EXPECT_EQ(recorder.count("glGenBuffers"), 0u);
	EXPECT_EQ(readPixel(10, 10), Green);

	videotest::RecordingLogger log;
	mb->Streamed = video::EVCM_POSITION;
	mb->Indices = {0, 1, 4};
	drawFrame(mb);
	EXPECT_EQ(recorder.count("glGenBuffers"), 0u);
	EXPECT_EQ(readPixel(10, 10), Black);
	EXPECT_TRUE(log.contains("index 4 lies outside"));
	mb->drop();
}

TEST_F(HardwareBuffers, StreamedBufferThatOutlivesTheDriverLetsItsBuffersGoWithTheDriver)
{
	StreamedMeshBuffer* mb = greenQuad();
	drawFrame(mb);
	GLRecorder recorder;
	Driver.reset();
	EXPECT_EQ(recorder.count("glDeleteBuffers"), 2u);
	recorder.clear();
	mb->drop();
	EXPECT_EQ(recorder.count("glDeleteBuffers"), 0u);
}

TEST_F(HardwareBuffers, StreamedBufferThatGoesFirstTakesItsBuffersWithIt)
{
	StreamedMeshBuffer* mb = greenQuad();
	drawFrame(mb);
	GLRecorder recorder;
	mb->drop();
	EXPECT_EQ(recorder.count("glDeleteBuffers"), 2u);
}

TEST_F(HardwareBuffers, StreamedBufferIsDrawnAfterWhatTheBatchHeldBeforeIt)
{
	// A small red triangle goes into the batch; the streamed quad (too large for the batch)
	// comes after it over the same pixels and must cover it.
	Driver->setOption(video::EDO_BATCHING, true);
	Driver->setMaxBatchSegmentSize(4);
	videotest::FakeMeshBuffer* red = redTriangle();
	StreamedMeshBuffer* mb = greenQuad();
	GLRecorder recorder;
	Driver->beginScene();
	Driver->clearBuffers(3);
	Driver->setMaterial(Material);
	ASSERT_EQ(Driver->BatchSegmentLimit, 4u);
	Driver->drawMeshBuffer(red);
	Driver->drawMeshBuffer(mb);
	Driver->endScene();
	EXPECT_EQ(recorder.count("glBufferData"), 2u);
	EXPECT_EQ(readPixel(10, 10), Green);
	red->drop();
	mb->drop();
}
