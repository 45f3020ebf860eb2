// Mesh buffers drawn from GL buffer objects: one upload per change, the usage of each hint, and
// the fall-back to client memory when an upload fails.
#include "GLTestSupport.h"

#include <memory>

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
