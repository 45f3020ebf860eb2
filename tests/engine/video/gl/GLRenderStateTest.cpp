// Material and render-state setting, the 2D pass's material and matrices, texture matrices and
// the client-array forms of a draw.
#include "GLTestSupport.h"
#include "IMaterialRenderer.h"

#include <cstring>

#include <memory>

using namespace zad;
using namespace gltest;

namespace
{
class GLRenderStates : public BatchingDriverTest
{
protected:
	// Draws through the fixed index list 0, 1, 2, 3 as 16-bit indices, with a vertex count of 4.
	// One triangle reads indices 0–2, while a fan of two primitives reads all four.
	void drawTriangle(const void* vertices, video::E_VERTEX_TYPE type = video::EVT_STANDARD,
					  scene::E_PRIMITIVE_TYPE primitive = scene::EPT_TRIANGLES, u32 primitives = 1)
	{
		static const u16 indices[4] = {0, 1, 2, 3};
		Driver->drawVertexPrimitiveList(vertices, indices, 0, 4, primitives, type, primitive, video::EIT_16BIT);
	}

	// A red quad over the upper-left quarter of clip space, with corners (−1, 1), (−1, 0), (0, 1)
	// and (0, 0). Its texture coordinates run from 0 to 1 across it.
	video::S3DVertex Vertices[4] = {
		{core::vector3df(-1, 1, 0), core::vector3df(0, 0, 1), video::SColor(255, 255, 0, 0), core::vector2df(0, 0)},
		{core::vector3df(-1, 0, 0), core::vector3df(0, 0, 1), video::SColor(255, 255, 0, 0), core::vector2df(0, 1)},
		{core::vector3df(0, 1, 0), core::vector3df(0, 0, 1), video::SColor(255, 255, 0, 0), core::vector2df(1, 0)},
		{core::vector3df(0, 0, 0), core::vector3df(0, 0, 1), video::SColor(255, 255, 0, 0), core::vector2df(1, 1)}};
};
} // namespace

TEST_F(GLRenderStates, TwoDMaterialDropsDepthAndTakesTheAlphaType)
{
	video::SMaterial m;
	m.setFlag(video::EMF_ZBUFFER, true);
	m.setFlag(video::EMF_2D_TEXTURE_ALPHA, true);
	// set2DMaterial changes the material it is given as well as the batch's, which is why m is
	// read back after the call.
	Driver->set2DMaterial(m);
	EXPECT_EQ(m.MaterialType, video::EMT_2D_ALPHA);
	EXPECT_FALSE(m.getFlag(video::EMF_ZBUFFER));
	EXPECT_FALSE(m.getFlag(video::EMF_ZWRITE_ENABLE));
	EXPECT_FALSE(m.getFlag(video::EMF_LIGHTING));
	EXPECT_EQ(Driver->Batch->getMaterial().MaterialType, video::EMT_2D_ALPHA);
}

TEST_F(GLRenderStates, SameTwoDTextureKeepsTheBatch)
{
	TestGLTexture* texture = new TestGLTexture("t", 1, 1, {255, 255, 255, 255});
	Driver->beginScene();
	Driver->beginScene2D();
	// A 10×10 image becomes two triangles, which is six indices held in the batch.
	Driver->draw2DImage(texture, core::rect<s32>(0, 0, 10, 10), core::rect<s32>(0, 0, 1, 1), nullptr, nullptr, false);
	const u32 held = Driver->Batch->getIndexCount();
	EXPECT_EQ(held, 6u);
	// Re-selecting the same texture with the same alpha choice leaves the material as it was, so
	// the held quad is not flushed. The next image appends to it: 6 + 6 = 12.
	Driver->set2DTexture(texture, false);
	EXPECT_EQ(Driver->Batch->getIndexCount(), held);
	Driver->draw2DImage(texture, core::rect<s32>(10, 0, 20, 10), core::rect<s32>(0, 0, 1, 1), nullptr, nullptr, false);
	EXPECT_EQ(Driver->Batch->getIndexCount(), 12u);
	// Another alpha choice is another material: the batch is drawn first.
	Driver->set2DTexture(texture, true);
	EXPECT_EQ(Driver->Batch->getIndexCount(), 0u);
	Driver->endScene2D();
	Driver->endScene();
	texture->drop();
}

TEST_F(GLRenderStates, EndScene2DRestoresMatricesAndBatching)
{
	// Batching starts off here, so that beginScene2D switching it on and endScene2D restoring it
	// can both be seen.
	Driver->setOption(video::EDO_BATCHING, false);
	core::matrix4 view, world, projection;
	view.setTranslation(core::vector3df(1, 2, 3));
	world.setTranslation(core::vector3df(4, 5, 6));
	// Writing element 0 makes the projection differ from identity, so restoring it can be told
	// apart from a reset to identity.
	projection[0] = 0.5f;
	Driver->setTransform(video::ETS_VIEW, view);
	Driver->setTransform(video::ETS_WORLD, world);
	Driver->setTransform(video::ETS_PROJECTION, projection);
	Driver->beginScene();
	Driver->beginScene2D();
	EXPECT_TRUE(Driver->getOption(video::EDO_BATCHING));
	EXPECT_TRUE(Driver->getTransform(video::ETS_VIEW).getDefinitelyIdentityMatrix());
	Driver->endScene2D();
	Driver->endScene();
	EXPECT_FALSE(Driver->getOption(video::EDO_BATCHING));
	EXPECT_EQ(Driver->getTransform(video::ETS_VIEW), view);
	EXPECT_EQ(Driver->getTransform(video::ETS_WORLD), world);
	EXPECT_EQ(Driver->getTransform(video::ETS_PROJECTION), projection);
}

TEST_F(GLRenderStates, WorldMatrixIn2DIsStoredButNotSent)
{
	Driver->beginScene();
	Driver->beginScene2D();
	Driver->draw2DRectangle(video::SColor(255, 1, 2, 3), core::rect<s32>(0, 0, 4, 4));
	Driver->flush();
	// Clears the three low change bits left by the flush, so that only what setTransform sets
	// afterwards is seen.
	Driver->MatrixChanged &= ~0x7;
	core::matrix4 world;
	world.setTranslation(core::vector3df(3, 0, 0));
	Driver->setTransform(video::ETS_WORLD, world);
	// Setting the world matrix during the 2D pass must leave bit 0x2 clear, while getTransform
	// still returns the new matrix.
	EXPECT_EQ(Driver->MatrixChanged & 0x2, 0);
	EXPECT_EQ(Driver->getTransform(video::ETS_WORLD), world);
	Driver->endScene2D();
	Driver->endScene();
}

TEST_F(GLRenderStates, LitMaterialReadsNormalsInsteadOfColours)
{
	video::SMaterial m = flatMaterial();
	m.setFlag(video::EMF_LIGHTING, true);
	m.setFlag(video::EMF_VERTEX_COLOR_DIFFUSE, false);
	m.setDiffuseColor(video::SColor(255, 10, 20, 30));
	m.setAmbientColor(video::SColor(255, 1, 1, 1));
	// Diffuse and ambient differ here, so the batchable bit is clear. setMaterial still derives
	// the batch's component mask from the material.
	ASSERT_FALSE(m.Flags & video::EMF_DIFFUSE_BATCHABLE_BIT);
	Driver->setMaterial(m);
	const u32 mask = Driver->Batch->getComponentMask();
	EXPECT_TRUE(mask & video::EVCM_NORMAL);
	EXPECT_FALSE(mask & video::EVCM_COLOR);
	// No texture in layer 0: its coordinates are not laid out.
	EXPECT_FALSE(mask & video::EVCM_TEXCOORD0);
}

TEST_F(GLRenderStates, LitMaterialWithoutVertexColoursDrawsItsDiffuseColour)
{
	video::SMaterial m = flatMaterial();
	m.setFlag(video::EMF_LIGHTING, true);
	m.setFlag(video::EMF_VERTEX_COLOR_DIFFUSE, false);
	m.setDiffuseColor(video::SColor(255, 10, 20, 30));
	m.setAmbientColor(video::SColor(255, 10, 20, 30)); // equal colours keep the colour bit
	// With batching off, the triangle is drawn at once, so its colour call is recorded.
	Driver->setOption(video::EDO_BATCHING, false);
	Driver->beginScene();
	Driver->setMaterial(m);
	GLRecorder recorder;
	drawTriangle(Vertices);
	const std::vector<GLCall> colours = recorder.named("glColor4ub");
	ASSERT_FALSE(colours.empty());
	// The last colour sent is the diffuse colour 10, 20, 30 with alpha 255, used as one constant
	// colour for the whole draw.
	EXPECT_EQ(colours.back().Args, (std::vector<double>{10, 20, 30, 255}));
	EXPECT_EQ(recorder.count("glColorPointer"), 0u);
	Driver->endScene();
}

TEST_F(GLRenderStates, LeavingColourMaterialResendsAmbientAndDiffuse)
{
	video::SMaterial vertexColours = flatMaterial();
	vertexColours.setFlag(video::EMF_LIGHTING, true); // colour bit set by default: batchable
	ASSERT_TRUE(vertexColours.Flags & video::EMF_DIFFUSE_BATCHABLE_BIT);
	video::SMaterial plain = vertexColours;
	plain.setFlag(video::EMF_VERTEX_COLOR_DIFFUSE, false);
	plain.setDiffuseColor(video::SColor(255, 9, 9, 9));
	ASSERT_FALSE(plain.Flags & video::EMF_DIFFUSE_BATCHABLE_BIT);
	GLRecorder recorder;
	// Passing LastMaterial with reset true forces every state to be sent. A lit material that uses
	// vertex colours turns colour material on.
	Driver->setBasicRenderStates(vertexColours, Driver->LastMaterial, true);
	EXPECT_TRUE(Driver->ShadowState.ColorMaterial);
	recorder.clear();
	// Going to a material without vertex colours disables colour material exactly once.
	Driver->setBasicRenderStates(plain, vertexColours, false);
	EXPECT_FALSE(Driver->ShadowState.ColorMaterial);
	const std::vector<GLCall> disables = recorder.named("glDisable");
	ASSERT_EQ(disables.size(), 1u);
	EXPECT_EQ(disables[0].Args[0], GL_COLOR_MATERIAL);
	const std::vector<GLCall> colours = recorder.named("glMaterialfv");
	ASSERT_EQ(colours.size(), 3u); // the new diffuse, then ambient and diffuse again
	EXPECT_EQ(colours[1].Args[1], GL_AMBIENT);
	EXPECT_EQ(colours[2].Args[1], GL_DIFFUSE);
	// The same state again sends nothing.
	recorder.clear();
	// With new and last material equal and no reset, nothing is sent.
	Driver->setBasicRenderStates(plain, plain, false);
	EXPECT_EQ(recorder.count("glMaterialfv"), 0u);
	EXPECT_EQ(recorder.count("glEnable") + recorder.count("glDisable"), 0u);
}

TEST_F(GLRenderStates, TransparentMaterialWritesDepthOnlyWhenAllowed)
{
	video::SMaterial m = flatMaterial();
	m.setMaterialType(video::EMT_TRANSPARENT_VERTEX_ALPHA);
	ASSERT_TRUE(m.getFlag(video::EMF_ZWRITE_ENABLE));
	ASSERT_TRUE(Driver->getMaterialRenderer(video::EMT_TRANSPARENT_VERTEX_ALPHA)->isTransparent());
	// With reset on and a transparent renderer, depth writes are turned off even though the
	// material's own flag asks for them.
	Driver->setBasicRenderStates(m, Driver->LastMaterial, true);
	EXPECT_FALSE(Driver->ShadowState.DepthMask);
	Driver->setOption(video::EDO_TRANSPARENT_ZWRITE, true);
	// The material is unchanged (m is both new and last, with no reset), so the option alone
	// brings depth writes back.
	Driver->setBasicRenderStates(m, m, false);
	EXPECT_TRUE(Driver->ShadowState.DepthMask);
}

TEST_F(GLRenderStates, ResetResendsTheTextureEnvironmentOfBothUnits)
{
	GLRecorder recorder;
	// Each of the two texture units gets a 16-call block that opens by selecting its unit (calls 0
	// and 16). Two closing calls then select unit 0 again and enable 2D texturing: 2 × 16 + 2 = 34
	// calls, 22 of them glTexEnvi.
	Driver->resetSShadowState();
	const std::vector<std::string> names = recorder.names();
	ASSERT_EQ(names.size(), 2u * 16u + 2u);
	EXPECT_EQ(recorder.calls()[0].Args[0], GL_TEXTURE0);
	EXPECT_EQ(recorder.calls()[16].Args[0], GL_TEXTURE1);
	EXPECT_EQ(recorder.named("glTexEnvi").size(), 22u);
	EXPECT_EQ(recorder.calls()[names.size() - 2].Args[0], GL_TEXTURE0);
	EXPECT_EQ(names.back(), "glEnable");
	EXPECT_EQ(recorder.calls().back().Args[0], GL_TEXTURE_2D);
}

TEST_F(GLRenderStates, RenderTargetTextureIsFlippedEvenWithAnIdentityMatrix)
{
	TestGLTexture* texture = new TestGLTexture("rt", 1, 1, {255, 255, 255, 255});
	texture->setIsRenderTarget(true);
	video::SMaterial m = flatMaterial();
	m.setTexture(0, texture);
	// A render-target texture in layer 0 makes setMaterial install a non-identity texture matrix.
	Driver->setMaterial(m);
	EXPECT_FALSE(Driver->getTransform(video::ETS_TEXTURE_0).getDefinitelyIdentityMatrix());
	// Setting identity while the render target is bound still leaves a non-identity matrix, so the
	// flip is kept.
	Driver->setTransform(video::ETS_TEXTURE_0, core::IdentityMatrix);
	EXPECT_FALSE(Driver->getTransform(video::ETS_TEXTURE_0).getDefinitelyIdentityMatrix());
	video::SMaterial plain = flatMaterial();
	Driver->setMaterial(plain);
	// Once a material without that texture is set, identity stays identity.
	Driver->setTransform(video::ETS_TEXTURE_0, core::IdentityMatrix);
	EXPECT_TRUE(Driver->getTransform(video::ETS_TEXTURE_0).getDefinitelyIdentityMatrix());
	texture->drop();
}

TEST_F(GLRenderStates, ShortPositionsAreScaledThroughTheMatrixStack)
{
	// Positions stored as shorts: (q × 0.5) + (−1, 0, 0) gives the same triangle as the floats.
	const s16 q[9] = {0, 2, 0, 0, 0, 0, 2, 2, 0};
	video::S3DVertexComponentArrays arrays;
	// A stride of 6 is three shorts of two bytes each. Vertex 1, (0, 0, 0), becomes (0 × 0.5 − 1,
	// 0, 0) = (−1, 0, 0); vertex 2, (2, 2, 0), becomes (0, 1, 0).
	arrays.Position = {video::EVCT_SHORT, const_cast<s16*>(q), 6};
	const u8 colours[12] = {0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255};
	// Each vertex is opaque blue (0, 0, 255, 255), with vertices four bytes apart.
	arrays.Color0 = {video::EVCT_UNSIGNED_BYTE, const_cast<u8*>(colours), 4};
	const f32 scale[3] = {0.5f, 0.5f, 0.5f}, offset[3] = {-1, 0, 0};
	std::memcpy(arrays.PositionScale, scale, sizeof(scale));
	std::memcpy(arrays.PositionOffset, offset, sizeof(offset));
	Driver->setOption(video::EDO_BATCHING, false);
	Driver->setClearColor(video::SColor(255, 0, 0, 0));
	Driver->beginScene();
	Driver->clearBuffers(3);
	Driver->setMaterial(flatMaterial());
	GLRecorder recorder;
	static const u16 indices[3] = {0, 1, 2};
	Driver->drawVertexPrimitiveList(&arrays, indices, 0, 3, 1, video::EVT_COMPONENT_ARRAYS, scene::EPT_TRIANGLES,
									video::EIT_16BIT);
	Driver->endScene();
	// The scale and offset cost exactly one matrix push and its matching pop around the draw.
	EXPECT_EQ(recorder.count("glPushMatrix"), recorder.count("glPopMatrix"));
	EXPECT_EQ(recorder.count("glPushMatrix"), 1u);
	// Pixel (5, 5) lies inside the triangle near the top-left corner. Pixel x 300 is in the right
	// half (clip x above 0), which the triangle never reaches, so it keeps the black clear colour.
	EXPECT_EQ(readPixel(5, 5), video::SColor(255, 0, 0, 255));
	EXPECT_EQ(readPixel(300, 5), video::SColor(255, 0, 0, 0));
}

TEST_F(GLRenderStates, WireframeFanDrawsOutlineAndSpokesOnly)
{
	video::SMaterial m = flatMaterial();
	m.setFlag(video::EMF_WIREFRAME, true);
	Driver->setOption(video::EDO_BATCHING, false);
	Driver->beginScene();
	Driver->setMaterial(m);
	GLRecorder recorder;
	// Two fan triangles over vertices 0–3 in wireframe become one line loop and two separate line
	// draws, with no filled triangles.
	drawTriangle(Vertices, video::EVT_STANDARD, scene::EPT_TRIANGLE_FAN, 2);
	const std::vector<GLCall> draws = recorder.named("glDrawElements");
	ASSERT_EQ(draws.size(), 3u);
	EXPECT_EQ(draws[0].Args[0], GL_LINE_LOOP);
	EXPECT_EQ(draws[1].Args[0], GL_LINES);
	EXPECT_EQ(draws[2].Args[0], GL_LINES);
	Driver->endScene();
}

TEST_F(GLRenderStates, PointSpritesWithoutTheExtensionAreSizedPoints)
{
	video::SMaterial m = flatMaterial();
	m.Thickness = 4.0f;
	Driver->beginScene();
	Driver->setMaterial(m);
	GLRecorder recorder;
	// With no indices, the four points are drawn straight from the vertex array by one
	// glDrawArrays.
	Driver->drawVertexPrimitiveList(Vertices, nullptr, 0, 4, 4, video::EVT_STANDARD, scene::EPT_POINT_SPRITES,
									video::EIT_16BIT);
	// The material's Thickness of 4 is sent as the point size.
	EXPECT_EQ(recorder.named("glPointSize").back().Args[0], 4.0);
	EXPECT_EQ(recorder.named("glDrawArrays").size(), 1u);
	// The point-sprite enable must never appear among the enables.
	for (const GLCall& c : recorder.named("glEnable"))
		EXPECT_NE(c.Args[0], GL_POINT_SPRITE_OES);
	Driver->endScene();
}

TEST_F(GLRenderStates, SphereMapFromBufferObjectsIsRefusedWithAWarning)
{
	TestGLTexture* texture = new TestGLTexture("env", 1, 1, {255, 255, 255, 255});
	videotest::FakeMeshBuffer* mb = new videotest::FakeMeshBuffer(scene::EPT_TRIANGLES, 3, {0, 1, 2});
	// The static hint gives the mesh buffer a GL buffer object, which the software generation in
	// mode 2 cannot read from.
	mb->VertexHint = scene::EHM_STATIC;
	video::SMaterial m = flatMaterial();
	m.setTexture(0, texture);
	Driver->setOption(video::EDO_BATCHING, false);
	Driver->beginScene();
	Driver->setMaterial(m);
	Driver->setSoftTexGen(0, 2);
	videotest::RecordingLogger log;
	Driver->drawMeshBuffer(mb);
	EXPECT_TRUE(log.contains("software texgen from VBO not supported"));
	// Switched off again before the frame ends.
	Driver->setSoftTexGen(0, 0);
	Driver->endScene();
	// Buffer links are removed before the mesh buffer is dropped.
	Driver->removeAllHardwareBuffers();
	mb->drop();
	texture->drop();
}

TEST_F(GLRenderStates, VertexAlphaSwitchesTheTwoDType)
{
	Driver->beginScene();
	Driver->beginScene2D();
	Driver->set2DUseVertexAlpha(true);
	EXPECT_EQ(Driver->Batch->getMaterial().MaterialType, video::EMT_2D_ALPHA);
	EXPECT_TRUE(Driver->Batch->getMaterial().getFlag(video::EMF_2D_VERTEX_ALPHA));
	Driver->draw2DRectangle(video::SColor(128, 255, 0, 0), core::rect<s32>(0, 0, 4, 4));
	// Asking again for the same vertex-alpha state keeps the six held indices.
	Driver->set2DUseVertexAlpha(true);
	EXPECT_EQ(Driver->Batch->getIndexCount(), 6u);
	// Switching vertex alpha off flushes the batch and returns the 2D material to EMT_SOLID.
	Driver->set2DUseVertexAlpha(false);
	EXPECT_EQ(Driver->Batch->getIndexCount(), 0u);
	EXPECT_EQ(Driver->Batch->getMaterial().MaterialType, video::EMT_SOLID);
	Driver->endScene2D();
	Driver->endScene();
}

TEST_F(GLRenderStates, TwoDLineIsDrawnAtOnceWithoutFlushingTheQuads)
{
	Driver->beginScene();
	Driver->beginScene2D();
	Driver->draw2DRectangle(video::SColor(255, 255, 0, 0), core::rect<s32>(0, 0, 4, 4));
	GLRecorder recorder;
	// The line is drawn immediately with its own colour and glDrawArrays (GL_LINES, first 0, count
	// 2), while the rectangle's six indices stay in the batch.
	Driver->draw2DLine(core::position2d<s32>(0, 0), core::position2d<s32>(10, 10), video::SColor(255, 1, 2, 3));
	const std::vector<GLCall> lines = recorder.named("glDrawArrays");
	ASSERT_EQ(lines.size(), 1u);
	EXPECT_EQ(lines[0].Args, (std::vector<double>{GL_LINES, 0, 2}));
	EXPECT_EQ(recorder.named("glColor4ub").back().Args, (std::vector<double>{1, 2, 3, 255}));
	EXPECT_EQ(recorder.count("glDrawElements"), 0u);
	EXPECT_EQ(Driver->Batch->getIndexCount(), 6u);
	Driver->endScene2D();
	// Only endScene2D flushes the held rectangle, with a single glDrawElements.
	EXPECT_EQ(recorder.count("glDrawElements"), 1u);
	Driver->endScene();
}
