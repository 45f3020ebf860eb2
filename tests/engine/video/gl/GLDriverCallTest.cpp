// Call sequences of the driver, seen through the recorder wrapped around its GL table: the
// initialisation trace, state the mirror keeps from being sent twice, one GL draw per batched
// material, and the draws that must not be lost, overrun or made with unsupported indices.
#include "GLTestSupport.h"

#include <algorithm>
#include <memory>

using namespace zad;
using namespace gltest;

namespace
{
struct Triangles
{
	explicit Triangles(u32 count)
	{
		for (u32 i = 0; i < count * 3; ++i)
		{
			const f32 x = -1.0f + 0.01f * static_cast<f32>(i % 100);
			Vertices.push_back(video::S3DVertex(core::vector3df(x, (i % 3) * 0.1f, 0), core::vector3df(0, 0, 1),
												video::SColor(255, 255, 0, 0), core::vector2df(0, 0)));
			Indices.push_back(static_cast<u16>(i));
		}
	}
	std::vector<video::S3DVertex> Vertices;
	std::vector<u16> Indices;
};

class GLDriverCalls : public BatchingDriverTest
{
protected:
	// Draws from vertex 0 with every vertex of t in range and the given primitive count; the type
	// defaults to triangles.
	void draw(const Triangles& t, u32 triangles, scene::E_PRIMITIVE_TYPE type = scene::EPT_TRIANGLES)
	{
		Driver->drawVertexPrimitiveList(t.Vertices.data(), t.Indices.data(), 0, static_cast<u32>(t.Vertices.size()),
										triangles, video::EVT_STANDARD, type, video::EIT_16BIT);
	}
};

// True when the calls hold the wanted names in this order, other calls between them allowed.
bool inOrder(const std::vector<std::string>& calls, const std::vector<std::string>& wanted)
{
	// Greedy subsequence match: each wanted name must appear after the previous one. Calls {A, B,
	// A, C} contain {A, C} but not {C, A}, and a name wanted twice needs two occurrences.
	size_t at = 0;
	for (const std::string& name : calls)
		if (at < wanted.size() && name == wanted[at])
			++at;
	return at == wanted.size();
}
} // namespace

TEST(GLDriverInit, SendsTheStartingStateInOrder)
{
	REQUIRE_GL_CONTEXT();
	// Started before the driver exists, so the whole initialisation is recorded.
	GLRecorder recorder;
	DriverPtr driver(createTestDriver());
	ASSERT_TRUE(driver);
	const std::vector<std::string> names = recorder.names();
	// Only the order is checked, and other calls may sit between these names. glGetString and
	// glHint must each appear at least as often as listed.
	EXPECT_TRUE(inOrder(names, {"glGetString", "glGetString", "glGetString", "glViewport", "glLightModelfv", "glHint",
								"glDepthFunc", "glFrontFace", "glDisable", "glBlendFunc", "glAlphaFunc", "glFogf",
								"glHint", "glFogfv", "glEnableClientState", "glMatrixMode", "glClearColor", "glClear"}));
	const std::vector<GLCall> viewport = recorder.named("glViewport");
	ASSERT_FALSE(viewport.empty());
	EXPECT_EQ(viewport[0].Args, (std::vector<double>{0, 0, ScreenWidth, ScreenHeight}));
	const std::vector<GLCall> depth = recorder.named("glDepthFunc");
	ASSERT_FALSE(depth.empty());
	EXPECT_EQ(depth[0].Args[0], GL_LEQUAL);
	const std::vector<GLCall> alpha = recorder.named("glAlphaFunc");
	ASSERT_EQ(alpha.size(), 1u);
	// The alpha test passes above 0.5 and is set exactly once.
	EXPECT_EQ(alpha[0].Args, (std::vector<double>{GL_GREATER, 0.5}));
	const std::vector<GLCall> clear = recorder.named("glClear");
	ASSERT_EQ(clear.size(), 1u);
	// Initialisation clears only the colour buffer, and only once.
	EXPECT_EQ(clear[0].Args[0], GL_COLOR_BUFFER_BIT);
	const std::vector<GLCall> client = recorder.named("glEnableClientState");
	ASSERT_EQ(client.size(), 1u);
	EXPECT_EQ(client[0].Args[0], GL_VERTEX_ARRAY);
}

TEST(GLDriverInit, ReportsTheFixedTargetLimits)
{
	REQUIRE_GL_CONTEXT();
	// Created before the driver, so its log lines are captured.
	videotest::RecordingLogger log;
	DriverPtr driver(createTestDriver());
	ASSERT_TRUE(driver);
	EXPECT_EQ(driver->getDriverType(), video::EDT_OGLES1_IMPL);
	EXPECT_EQ(driver->getColorFormat(), video::ECF_R8G8B8);
	EXPECT_EQ(driver->getMaximalPrimitiveCount(), 65535u);
	EXPECT_EQ(driver->getMaximalDynamicLightAmount(), 1u);
	EXPECT_EQ(driver->getMaterialRendererCount(), 27u);
	EXPECT_EQ(driver->getGPUProgrammingServices(), nullptr);
	EXPECT_TRUE(log.contains("Error: CCommonGLDriver::getGPUProgrammingServices() not supported."));
	for (s32 f = 0; f < 30; ++f)
	{
		// Of feature indices 0–29, exactly these six report true.
		const bool expected = f == 0 || f == 2 || f == 3 || f == 4 || f == 5 || f == 23;
		EXPECT_EQ(driver->queryFeature(static_cast<video::E_VIDEO_DRIVER_FEATURE>(f)), expected) << "feature " << f;
	}
	EXPECT_NE(std::wstring(driver->getName()), L"");
	// Earlier lines are discarded so that only dump() output is counted: 357 lines, each ending in
	// " false", with the point sprite entry at index 34.
	log.Lines.clear();
	driver->dump();
	ASSERT_EQ(log.Lines.size(), 357u);
	EXPECT_TRUE(std::all_of(log.Lines.begin(), log.Lines.end(),
							[](const std::string& l) { return l.size() > 6 && l.substr(l.size() - 6) == " false"; }));
	EXPECT_EQ(log.Lines[34], "GL_ARB_point_sprite:  false");
}

TEST_F(GLDriverCalls, TwoDrawsOfOneMaterialBecomeOneDrawElements)
{
	const Triangles t(2);
	Driver->beginScene();
	Driver->setMaterial(flatMaterial());
	GLRecorder recorder;
	// Two triangles of one material; the second call reads indices 3–5 with vertex start 3.
	// Neither reaches GL before endScene, which draws all six indices in one 16-bit
	// glDrawElements.
	draw(t, 1);
	Driver->drawVertexPrimitiveList(t.Vertices.data(), t.Indices.data() + 3, 3, 6, 1, video::EVT_STANDARD,
									scene::EPT_TRIANGLES, video::EIT_16BIT);
	EXPECT_EQ(recorder.count("glDrawElements"), 0u);
	Driver->endScene();
	const std::vector<GLCall> draws = recorder.named("glDrawElements");
	ASSERT_EQ(draws.size(), 1u);
	EXPECT_EQ(draws[0].Args[0], GL_TRIANGLES);
	EXPECT_EQ(draws[0].Args[1], 6);
	EXPECT_EQ(draws[0].Args[2], GL_UNSIGNED_SHORT);
}

TEST_F(GLDriverCalls, MeshesUnderOwnWorldMatricesAndDiffuseColoursShareOneDraw)
{
	// Static meshes of a scene: each under its own world matrix, materials taking turns that
	// differ only in a diffuse colour the vertices carry. None of that breaks the batch.
	const Triangles t(2);
	std::vector<video::SMaterial> materials;
	// Five materials whose diffuse red runs 0, 40, …, 160 and green 255 down to 95, with blue
	// fixed at 128.
	for (u32 m = 0; m < 5; ++m)
	{
		video::SMaterial material = flatMaterial();
		material.setDiffuseColor(video::SColor(255, 40 * m, 255 - 40 * m, 128));
		ASSERT_TRUE(material.Flags & video::EMF_DIFFUSE_BATCHABLE_BIT);
		materials.push_back(material);
	}
	Driver->beginScene();
	GLRecorder recorder;
	// Twenty draws of two triangles (6 indices each), each under its own translation, cycling
	// through the five materials. The single draw at endScene holds 20 × 6 = 120 indices.
	for (u32 n = 0; n < 20; ++n)
	{
		core::matrix4 world;
		world.setTranslation(core::vector3df(0.05f * static_cast<f32>(n), 0, 0));
		Driver->setTransform(video::ETS_WORLD, world);
		Driver->setMaterial(materials[n % materials.size()]);
		draw(t, 2);
	}
	EXPECT_EQ(recorder.count("glDrawElements"), 0u);
	Driver->endScene();
	const std::vector<GLCall> draws = recorder.named("glDrawElements");
	ASSERT_EQ(draws.size(), 1u);
	EXPECT_EQ(draws[0].Args[1], 20 * 6);
}

TEST_F(GLDriverCalls, AMaterialChangeFlushesTheBatch)
{
	const Triangles t(1);
	Driver->beginScene();
	GLRecorder recorder;
	Driver->setMaterial(flatMaterial());
	draw(t, 1);
	video::SMaterial other = flatMaterial();
	other.setFlag(video::EMF_WIREFRAME, true);
	// Switching to wireframe flushes the one pending solid triangle, so one draw is already
	// recorded.
	Driver->setMaterial(other);
	EXPECT_EQ(recorder.count("glDrawElements"), 1u);
	// An equal material, or only a different texture matrix, keeps the batch.
	draw(t, 1);
	video::SMaterial same = other;
	same.TextureLayer[0].getTextureMatrix().setTranslation(core::vector3df(0.5f, 0, 0));
	// A copy that differs only in texture matrix counts as the same material, so the two wireframe
	// triangles share a batch until endScene.
	Driver->setMaterial(same);
	draw(t, 1);
	EXPECT_EQ(recorder.count("glDrawElements"), 1u);
	Driver->endScene();
	// Wireframe: one line loop per batched triangle.
	EXPECT_EQ(recorder.count("glDrawElements"), 3u);
	const std::vector<GLCall> draws = recorder.named("glDrawElements");
	EXPECT_EQ(draws[0].Args[0], GL_TRIANGLES);
	// Draw 0 is the flushed solid triangle; the rest, one per wireframe triangle, are line loops,
	// giving 1 + 2 = 3 draws.
	for (size_t i = 1; i < draws.size(); ++i)
		EXPECT_EQ(draws[i].Args[0], GL_LINE_LOOP);
}

TEST_F(GLDriverCalls, UnchangedMaterialSendsNoStateAgain)
{
	const Triangles t(1);
	Driver->beginScene();
	Driver->setMaterial(flatMaterial());
	draw(t, 1);
	// flush() sends the batch at once. The first draw and flush set up GL state, and the recorder,
	// begun only afterwards, sees just the second round.
	Driver->flush();
	GLRecorder recorder;
	draw(t, 1);
	Driver->flush();
	// None of these state calls may repeat when the material is unchanged, because the state
	// mirror already matches.
	for (const char* name : {"glEnable", "glDisable", "glMaterialfv", "glMaterialf", "glShadeModel", "glDepthMask",
							 "glDepthFunc", "glCullFace", "glPointSize", "glEnableClientState",
							 "glDisableClientState", "glActiveTexture", "glClientActiveTexture"})
		EXPECT_EQ(recorder.count(name), 0u) << name;
	EXPECT_EQ(recorder.count("glDrawElements"), 1u);
	Driver->endScene();
}

TEST_F(GLDriverCalls, TextureIsBoundOnceAndOnlyOnStageZero)
{
	TestGLTexture* texture = new TestGLTexture("t", 1, 1, {255, 255, 255, 255});
	videotest::RecordingLogger log;
	GLRecorder recorder;
	// Only stage zero is accepted; a stage-1 request fails without binding.
	EXPECT_FALSE(Driver->setTexture(1, texture));
	EXPECT_TRUE(Driver->setTexture(0, texture));
	// Binding the same texture to stage zero a second time still returns true but sends no
	// glBindTexture.
	EXPECT_TRUE(Driver->setTexture(0, texture));
	EXPECT_EQ(recorder.count("glBindTexture"), 1u);
	videotest::FakeTexture foreign("foreign", video::ECF_A8R8G8B8, 1, 1);
	// A texture of another class is refused, with a fatal log line.
	EXPECT_FALSE(Driver->setTexture(0, &foreign));
	EXPECT_TRUE(log.contains("Fatal Error: Tried to set a texture not owned by this driver."));
	// Stage zero is cleared before the test drops its reference.
	Driver->setTexture(0, nullptr);
	texture->drop();
}

TEST_F(GLDriverCalls, DrawTooLargeForTheEmptiedBatchIsDrawnAtOnce)
{
	const Triangles t(4);
	// Room for two triangles' indices only.
	Driver->setDynamicBatchCapatity(0x20000, 12);
	Driver->beginScene();
	Driver->setMaterial(flatMaterial());
	GLRecorder recorder;
	// Four triangles need 12 indices, more than the empty batch holds. They go straight to GL as
	// one glDrawElements of 12 before endScene, and the batch stays empty.
	draw(t, 4);
	const std::vector<GLCall> draws = recorder.named("glDrawElements");
	ASSERT_EQ(draws.size(), 1u);
	EXPECT_EQ(draws[0].Args[1], 12);
	EXPECT_EQ(Driver->Batch->getIndexCount(), 0u);
	Driver->endScene();
}

TEST_F(GLDriverCalls, DrawOutsideAFrameIsDrawnAtOnce)
{
	const Triangles t(1);
	// Without beginScene there is no frame end to wait for, so the draw is sent at once.
	Driver->setMaterial(flatMaterial());
	GLRecorder recorder;
	draw(t, 1);
	EXPECT_EQ(recorder.count("glDrawElements"), 1u);
	EXPECT_EQ(Driver->Batch->getIndexCount(), 0u);
}

TEST_F(GLDriverCalls, BatchFullOfVerticesIsFlushedBeforeTheNextRun)
{
	// 2883540 vertex bytes is 65535 × 44, the cap also seen in the last test. 0x40000 index bytes
	// hold 131072 indices, more than this test uses, so the vertex count alone decides when to
	// flush.
	Driver->setDynamicBatchCapatity(2883540, 0x40000);
	Driver->beginScene();
	Driver->setMaterial(flatMaterial());
	const Triangles t(160); // 480 vertices per run
	GLRecorder recorder;
	u32 appended = 0;
	// 136 runs fit: 136 × 480 = 65280 vertices, and one more would make 65760, past 65535.
	while (appended + 480 <= 65535)
	{
		draw(t, 160);
		appended += 480;
	}
	EXPECT_EQ(recorder.count("glDrawElements"), 0u);
	EXPECT_EQ(Driver->Batch->getVertexCount(), appended);
	// The 137th run does not fit, so the 65280 held vertices are drawn first and the batch
	// restarts holding just this run's 480.
	draw(t, 160);
	EXPECT_EQ(recorder.count("glDrawElements"), 1u);
	EXPECT_EQ(Driver->Batch->getVertexCount(), 480u);
	Driver->endScene();
}

TEST_F(GLDriverCalls, SegmentLimitDecidesWhatIsBatched)
{
	Driver->beginScene();
	Driver->setMaterial(flatMaterial());
	const u32 limit = Driver->BatchSegmentLimit;
	ASSERT_EQ(limit, 512u);
	std::vector<video::S3DVertex> vertices(limit);
	const u16 indices[3] = {0, 1, 2};
	GLRecorder recorder;
	// 511 vertices is under the limit, so the draw waits in the batch.
	Driver->drawVertexPrimitiveList(vertices.data(), indices, 0, limit - 1, 1, video::EVT_STANDARD,
									scene::EPT_TRIANGLES, video::EIT_16BIT);
	EXPECT_EQ(recorder.count("glDrawElements"), 0u);
	Driver->drawVertexPrimitiveList(vertices.data(), indices, 0, limit, 1, video::EVT_STANDARD, scene::EPT_TRIANGLES,
									video::EIT_16BIT);
	// The unbatchable draw flushes the batch first, then draws itself.
	EXPECT_EQ(recorder.count("glDrawElements"), 2u);
	Driver->endScene();
}

TEST_F(GLDriverCalls, PointsUseTheirIndicesOrStartAtVertexStart)
{
	const Triangles t(2);
	Driver->beginScene();
	Driver->setMaterial(flatMaterial());
	GLRecorder recorder;
	// With indices, the points go out as one glDrawElements of four before endScene, so points are
	// not batched.
	Driver->drawVertexPrimitiveList(t.Vertices.data(), t.Indices.data(), 0, 6, 4, video::EVT_STANDARD,
									scene::EPT_POINTS, video::EIT_16BIT);
	// Without indices, the points go out as glDrawArrays starting at vertex start 2, with the
	// primitive count 4 as count.
	Driver->drawVertexPrimitiveList(t.Vertices.data(), nullptr, 2, 6, 4, video::EVT_STANDARD, scene::EPT_POINTS,
									video::EIT_16BIT);
	const std::vector<GLCall> elements = recorder.named("glDrawElements");
	ASSERT_EQ(elements.size(), 1u);
	EXPECT_EQ(elements[0].Args[0], GL_POINTS);
	EXPECT_EQ(elements[0].Args[1], 4);
	const std::vector<GLCall> arrays = recorder.named("glDrawArrays");
	ASSERT_EQ(arrays.size(), 1u);
	EXPECT_EQ(arrays[0].Args, (std::vector<double>{GL_POINTS, 2, 4}));
	Driver->endScene();
}

TEST_F(GLDriverCalls, PrimitivesThatTheBatchCannotHoldAreDrawnAtOnce)
{
	const Triangles t(2);
	Driver->beginScene();
	Driver->setMaterial(flatMaterial());
	struct Case
	{
		scene::E_PRIMITIVE_TYPE Type;
		u32 Primitives;
		GLenum Mode;
		double Count;
	};
	// Index counts per case: a line loop of 6 uses 6, a strip of 2 quads uses 2 × 2 + 2 = 6 as a
	// triangle strip, a 6-sided polygon uses 6 as a fan, 3 lines use 6, and a strip of 5 lines
	// uses 6. Each draw is seen before endScene, so none waits in the batch.
	const Case cases[] = {{scene::EPT_LINE_LOOP, 6, GL_LINE_LOOP, 6},
						  {scene::EPT_QUAD_STRIP, 2, GL_TRIANGLE_STRIP, 6},
						  {scene::EPT_POLYGON, 6, GL_TRIANGLE_FAN, 6},
						  {scene::EPT_LINES, 3, GL_LINES, 6},
						  {scene::EPT_LINE_STRIP, 5, GL_LINE_STRIP, 6}};
	for (const Case& c : cases)
	{
		GLRecorder recorder;
		draw(t, c.Primitives, c.Type);
		const std::vector<GLCall> draws = recorder.named("glDrawElements");
		ASSERT_EQ(draws.size(), 1u) << c.Type;
		EXPECT_EQ(draws[0].Args[0], c.Mode) << c.Type;
		EXPECT_EQ(draws[0].Args[1], c.Count) << c.Type;
	}
	Driver->endScene();
}

TEST_F(GLDriverCalls, MeshBufferPrimitiveCountFollowsItsKind)
{
	// Batching is off, so each mesh buffer reaches GL within drawMeshBuffer.
	Driver->setOption(video::EDO_BATCHING, false);
	struct Case
	{
		scene::E_PRIMITIVE_TYPE Type;
		u32 Indices;
		GLenum Mode;
		double Count;
	};
	// The GL count is the buffer's index count whatever the kind: a 5-index strip is 3 triangles
	// but sends 5.
	const Case cases[] = {{scene::EPT_TRIANGLE_STRIP, 5, GL_TRIANGLE_STRIP, 5},
						  {scene::EPT_TRIANGLE_FAN, 5, GL_TRIANGLE_FAN, 5},
						  {scene::EPT_LINES, 6, GL_LINES, 6},
						  {scene::EPT_LINE_STRIP, 4, GL_LINE_STRIP, 4},
						  {scene::EPT_TRIANGLES, 6, GL_TRIANGLES, 6}};
	Driver->beginScene();
	Driver->setMaterial(flatMaterial());
	for (const Case& c : cases)
	{
		std::vector<u16> indices;
		for (u32 i = 0; i < c.Indices; ++i)
			indices.push_back(static_cast<u16>(i));
		// Given the primitive type, the index count and the indices 0 … n−1; dropped once its draw
		// is recorded.
		videotest::FakeMeshBuffer* mb = new videotest::FakeMeshBuffer(c.Type, c.Indices, indices);
		GLRecorder recorder;
		Driver->drawMeshBuffer(mb);
		const std::vector<GLCall> draws = recorder.named("glDrawElements");
		ASSERT_EQ(draws.size(), 1u) << c.Type;
		EXPECT_EQ(draws[0].Args[0], c.Mode) << c.Type;
		EXPECT_EQ(draws[0].Args[1], c.Count) << c.Type;
		mb->drop();
	}
	Driver->endScene();
}

TEST_F(GLDriverCalls, ReleasingTheDynamicBatchDrawsWhatItHeldFirst)
{
	const Triangles t(1);
	Driver->beginScene();
	Driver->setMaterial(flatMaterial());
	draw(t, 1);
	GLRecorder recorder;
	u32 vertexBytes = 0, indexBytes = 0;
	// Releasing draws the one batched triangle first, then reports the storage it held: 0x20000
	// vertex bytes and 0x4000 index bytes.
	Driver->releaseDynamicBatch(&vertexBytes, &indexBytes);
	EXPECT_EQ(recorder.count("glDrawElements"), 1u);
	EXPECT_EQ(vertexBytes, 0x20000u);
	EXPECT_EQ(indexBytes, 0x4000u);
	EXPECT_EQ(Driver->Batch->getVertexCapacityBytes(), 0u);
	// Reallocating with the reported sizes restores both. Index capacity counts 16-bit indices, so
	// 0x4000 bytes is 8192 indices.
	Driver->allocateDynamicBatch(vertexBytes, indexBytes);
	EXPECT_EQ(Driver->Batch->getVertexCapacityBytes(), vertexBytes);
	EXPECT_EQ(Driver->Batch->getIndexCapacity() * 2, indexBytes);
	Driver->endScene();
}

TEST_F(GLDriverCalls, WideIndicesNeedTheExtension)
{
	const u32 indices[3] = {0, 1, 2};
	const Triangles t(1);
	Driver->beginScene();
	Driver->setMaterial(flatMaterial());
	for (const bool supported : {false, true})
	{
		// The field is set directly so that both outcomes can be tried on one context.
		Driver->IndexUintSupported = supported;
		videotest::RecordingLogger log;
		GLRecorder recorder;
		// Without the flag, nothing is drawn and the log names GL_OES_element_index_uint. With it,
		// one GL_UNSIGNED_INT draw goes out before endScene, so such draws do not wait in the
		// batch.
		Driver->drawVertexPrimitiveList(t.Vertices.data(), indices, 0, 3, 1, video::EVT_STANDARD,
										scene::EPT_TRIANGLES, video::EIT_32BIT);
		if (supported)
		{
			ASSERT_EQ(recorder.count("glDrawElements"), 1u);
			EXPECT_EQ(recorder.named("glDrawElements")[0].Args[2], GL_UNSIGNED_INT);
		}
		else
		{
			EXPECT_EQ(recorder.count("glDrawElements"), 0u);
			EXPECT_TRUE(log.contains("GL_OES_element_index_uint"));
		}
	}
	Driver->endScene();
}

TEST_F(GLDriverCalls, OutOfRangeArgumentsAreRefusedWithALogLine)
{
	const Triangles t(1);
	const u16 badIndices[3] = {0, 1, 7};
	Driver->beginScene();
	Driver->setMaterial(flatMaterial());
	videotest::RecordingLogger log;
	GLRecorder recorder;
	// Index 7 is past the three vertices.
	Driver->drawVertexPrimitiveList(t.Vertices.data(), badIndices, 0, 3, 1, video::EVT_STANDARD, scene::EPT_TRIANGLES,
									video::EIT_16BIT);
	// Vertex start 3 with one vertex leaves indices 0–2 outside the range.
	Driver->drawVertexPrimitiveList(t.Vertices.data(), t.Indices.data(), 3, 1, 1, video::EVT_STANDARD,
									scene::EPT_TRIANGLES, video::EIT_16BIT);
	// 70000 primitives exceeds the 65535 maximum reported by the driver.
	Driver->drawVertexPrimitiveList(t.Vertices.data(), t.Indices.data(), 0, 3, 70000, video::EVT_STANDARD,
									scene::EPT_TRIANGLES, video::EIT_16BIT);
	// Five points without indices need five vertices, but only three are given.
	Driver->drawVertexPrimitiveList(t.Vertices.data(), nullptr, 0, 3, 5, video::EVT_STANDARD, scene::EPT_POINTS,
									video::EIT_16BIT);
	Driver->endScene();
	EXPECT_EQ(recorder.count("glDrawElements"), 0u);
	EXPECT_EQ(recorder.count("glDrawArrays"), 0u);
	// Each refusal writes at least one log line; nothing reaches GL and nothing is left in the
	// batch.
	EXPECT_GE(log.Lines.size(), 4u);
	EXPECT_EQ(Driver->Batch->getIndexCount(), 0u);
}

TEST_F(GLDriverCalls, ScissorFollowsOrientation3D)
{
	struct Case
	{
		video::E_ORTHO_ORIENTATION Orientation;
		std::vector<double> Args;
	};
	// Rect (10,20)-(110,70) is 100 wide and 50 high. Upright on a 320×480 target, GL's bottom-left
	// origin gives y = 480 − 70 = 410. EOO_90 swaps x with y and width with height. EOO_180 gives
	// x = 320 − 110 = 210. EOO_270 gives 320 − 70 = 250 and 480 − 110 = 370.
	const Case cases[] = {{video::EOO_0, {10, ScreenHeight - 70, 100, 50}},
						  {video::EOO_90, {20, 10, 50, 100}},
						  {video::EOO_180, {ScreenWidth - 110, 20, 100, 50}},
						  {video::EOO_270, {ScreenWidth - 70, ScreenHeight - 110, 50, 100}}};
	for (const Case& c : cases)
	{
		Driver->setOrientation3D(c.Orientation);
		GLRecorder recorder;
		Driver->setScissor(core::rect<s32>(10, 20, 110, 70));
		const std::vector<GLCall> scissor = recorder.named("glScissor");
		ASSERT_EQ(scissor.size(), 1u);
		EXPECT_EQ(scissor[0].Args, c.Args) << c.Orientation;
	}
	// Later tests start without a scissor.
	Driver->resetScissor();
}

TEST_F(GLDriverCalls, ViewportOutsideTheTargetIsStoredButNotSent)
{
	GLRecorder recorder;
	// The rectangle lies wholly beyond the 320×480 target. It is clipped to the empty rectangle at
	// (320,480), stored, and not sent.
	Driver->setViewPort(core::rect<s32>(400, 500, 600, 700));
	EXPECT_EQ(recorder.count("glViewport"), 0u);
	EXPECT_EQ(Driver->getViewPort(), core::rect<s32>(320, 480, 320, 480));
	Driver->setViewPort(core::rect<s32>(10, 20, 110, 70));
	const std::vector<GLCall> viewport = recorder.named("glViewport");
	ASSERT_EQ(viewport.size(), 1u);
	// Sent with y flipped to the bottom-left origin: 480 − 70 = 410, size 100 × 50.
	EXPECT_EQ(viewport[0].Args, (std::vector<double>{10, ScreenHeight - 70, 100, 50}));
	// Restores the full viewport for later tests.
	Driver->setViewPort(core::rect<s32>(0, 0, ScreenWidth, ScreenHeight));
}

TEST_F(GLDriverCalls, DepthClearTurnsDepthWritesBackOn)
{
	const Triangles t(1);
	video::SMaterial m = flatMaterial();
	m.setFlag(video::EMF_ZWRITE_ENABLE, false);
	Driver->beginScene();
	Driver->setMaterial(m);
	draw(t, 1);
	Driver->flush();
	// After the flush, the mirror holds depth writes off.
	EXPECT_FALSE(Driver->ShadowState.DepthMask);
	GLRecorder recorder;
	// A depth clear (flag 2) needs writes on. Exactly one glDepthMask(GL_TRUE) goes out,
	// LastMaterial records z-writes on, and then glClear is sent with the depth bit.
	Driver->clearBuffers(2);
	const std::vector<GLCall> mask = recorder.named("glDepthMask");
	ASSERT_EQ(mask.size(), 1u);
	EXPECT_EQ(mask[0].Args[0], GL_TRUE);
	EXPECT_TRUE(Driver->LastMaterial.getFlag(video::EMF_ZWRITE_ENABLE));
	EXPECT_EQ(recorder.named("glClear")[0].Args[0], GL_DEPTH_BUFFER_BIT);
	Driver->endScene();
}

TEST_F(GLDriverCalls, SwapClearsOnlyWhenAsked)
{
	GLRecorder recorder;
	// Flag 0 swaps without clearing; flag 3 clears colour and depth in one call.
	Driver->swapBuffers(0);
	EXPECT_EQ(recorder.count("glClear"), 0u);
	Driver->swapBuffers(3);
	const std::vector<GLCall> clear = recorder.named("glClear");
	ASSERT_EQ(clear.size(), 1u);
	EXPECT_EQ(clear[0].Args[0], GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

TEST_F(GLDriverCalls, OnlyTheFirstLightOfAFrameIsEnabled)
{
	video::SLight light;
	light.Type = video::ELT_DIRECTIONAL;
	GLRecorder recorder;
	// The second light sends no second glEnable: only GL_LIGHT0 is switched on, matching the
	// one-light maximum. A directional light gets a spot cutoff of 180.
	Driver->addDynamicLight(light);
	Driver->addDynamicLight(light);
	std::vector<GLCall> enables = recorder.named("glEnable");
	ASSERT_EQ(enables.size(), 1u);
	EXPECT_EQ(enables[0].Args[0], GL_LIGHT0);
	const std::vector<GLCall> cutoff = recorder.named("glLightf");
	EXPECT_TRUE(std::any_of(cutoff.begin(), cutoff.end(), [](const GLCall& c) {
		return c.Args[1] == GL_SPOT_CUTOFF && c.Args[2] == 180.0;
	}));
	// After all lights are deleted, the next one takes GL_LIGHT0 again and the count restarts at
	// 1.
	Driver->deleteAllDynamicLights();
	recorder.clear();
	Driver->addDynamicLight(light);
	enables = recorder.named("glEnable");
	ASSERT_EQ(enables.size(), 1u);
	EXPECT_EQ(enables[0].Args[0], GL_LIGHT0);
	EXPECT_EQ(Driver->getDynamicLightCount(), 1u);
}

TEST_F(GLDriverCalls, FogSendsTheValuesOfItsMode)
{
	GLRecorder recorder;
	// True as the second argument picks linear fog: mode, start 10 and end 20 in three glFogf
	// calls. False picks exponential fog, with only mode and density 0.5.
	Driver->setFog(video::SColor(255, 0, 0, 0), true, 10.0f, 20.0f, 0.5f, false, false);
	std::vector<GLCall> fog = recorder.named("glFogf");
	ASSERT_EQ(fog.size(), 3u);
	EXPECT_EQ(fog[0].Args, (std::vector<double>{GL_FOG_MODE, GL_LINEAR}));
	EXPECT_EQ(fog[1].Args, (std::vector<double>{GL_FOG_START, 10.0}));
	EXPECT_EQ(fog[2].Args, (std::vector<double>{GL_FOG_END, 20.0}));
	recorder.clear();
	Driver->setFog(video::SColor(255, 0, 0, 0), false, 10.0f, 20.0f, 0.5f, false, false);
	fog = recorder.named("glFogf");
	ASSERT_EQ(fog.size(), 2u);
	EXPECT_EQ(fog[0].Args, (std::vector<double>{GL_FOG_MODE, GL_EXP}));
	EXPECT_EQ(fog[1].Args, (std::vector<double>{GL_FOG_DENSITY, 0.5}));
}

TEST_F(GLDriverCalls, ClipPlanesAreRefused)
{
	GLRecorder recorder;
	// Refused without any GL call at all.
	EXPECT_FALSE(Driver->setClipPlane(0, core::plane3df(), true));
	EXPECT_EQ(recorder.calls().size(), 0u);
}

TEST_F(GLDriverCalls, BatchingCannotBeSwitchedOffWhileCompiling)
{
	// Stub sink returning neutral values; the driver reaches it only through the compile data
	// below.
	struct Sink : video::CCommonGLDriver::ICompileSink
	{
		s32 openSegment() override { return 0; }
		void* addRange(s32, u16, u16, u32, u32) override { return nullptr; }
		bool keepSegment(s32) override { return false; }
		void storeBatch(s32, scene::CBatchBuffer*) override {}
		void meshBufferDrawn(s32, void*, const scene::IMeshBuffer*) override {}
		scene::CBatchBuffer* getBatch(s32) override { return nullptr; }
		void getRange(s32, void*, u16&, u16&) override {}
	} sink;
	// Compile data that offers the sink, 0x1000 vertex bytes and 0x100 index bytes.
	struct Data : video::CCommonGLDriver::ICompileDataEx
	{
		void* Sink = nullptr;
		void* getCompileSink() override { return Sink; }
		u32 getVertexBytes() const override { return 0x1000; }
		u32 getIndexBytes() const override { return 0x100; }
	} data;
	data.Sink = &sink;
	Driver->beginScene();
	Driver->beginCompile(&data);
	// Switching batching off is ignored between beginCompile and endCompile and takes effect only
	// after endCompile.
	Driver->setOption(video::EDO_BATCHING, false);
	EXPECT_TRUE(Driver->getOption(video::EDO_BATCHING));
	Driver->endCompile();
	Driver->setOption(video::EDO_BATCHING, false);
	EXPECT_FALSE(Driver->getOption(video::EDO_BATCHING));
	Driver->endScene();
}

TEST_F(GLDriverCalls, OversizedBatchStorageIsRefusedAndDrawsGoDirect)
{
	const Triangles t(1);
	videotest::RecordingLogger log;
	// With capacities of 0xFFFFFFFF bytes, beginScene refuses the index storage with a log line
	// and caps the vertex storage.
	Driver->setDynamicBatchCapatity(0xFFFFFFFFu, 0xFFFFFFFFu);
	Driver->beginScene();
	EXPECT_TRUE(log.contains("Refused batch index storage"));
	EXPECT_EQ(Driver->Batch->getIndexCapacity(), 0u);
	// The vertex storage is capped at 65535 vertices of the largest layout.
	EXPECT_EQ(Driver->Batch->getVertexCapacityBytes(), 2883540u);
	Driver->setMaterial(flatMaterial());
	GLRecorder recorder;
	// With no index room, the draw goes straight to GL before endScene.
	draw(t, 1);
	EXPECT_EQ(recorder.count("glDrawElements"), 1u);
	// A frame begun twice gives its storage back first (the sanitizer sees no lost block).
	Driver->setDynamicBatchCapatity(0x20000, 0x4000);
	// beginScene again without endScene: the old storage is given back before the new 0x4000 bytes
	// (8192 indices) are taken.
	Driver->beginScene();
	EXPECT_EQ(Driver->Batch->getIndexCapacity() * 2, 0x4000u);
	Driver->endScene();
}
