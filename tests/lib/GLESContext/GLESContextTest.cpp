#include "GLESContext.h"

#include <GLES/gl.h>
#include <cstring>
#include <gtest/gtest.h>

using namespace zad::platform;

namespace
{
struct ContextFixture : ::testing::Test
{
	void TearDown() override { destroyGLESContext(); }
};
} // namespace

TEST_F(ContextFixture, OffscreenContextIsGLES11OfTheRequestedSize)
{
	SGLESContextParams params;
	ASSERT_TRUE(createGLESContext(params));
	EXPECT_TRUE(hasGLESContext());
	EXPECT_TRUE(isGLESContextOffscreen());

	const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
	ASSERT_NE(version, nullptr);
	EXPECT_EQ(std::strncmp(version, "OpenGL ES-CM 1.", 15), 0) << version;

	GLint viewport[4] = {};
	glGetIntegerv(GL_VIEWPORT, viewport);
	EXPECT_EQ(viewport[2], 320);
	EXPECT_EQ(viewport[3], 480);
}

TEST_F(ContextFixture, ClearedColourReadsBackExactly)
{
	ASSERT_TRUE(createGLESContext(SGLESContextParams()));
	const struct
	{
		float r, g, b;
		unsigned char expected[3];
	} cases[] = {{1, 0, 0, {255, 0, 0}}, {0, 1, 0, {0, 255, 0}}, {0, 0, 1, {0, 0, 255}}, {1, 1, 1, {255, 255, 255}}};
	for (const auto& c : cases)
	{
		glClearColor(c.r, c.g, c.b, 1.f);
		glClear(GL_COLOR_BUFFER_BIT);
		unsigned char pixel[4] = {};
		glPixelStorei(GL_PACK_ALIGNMENT, 1);
		glReadPixels(160, 240, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
		EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
		EXPECT_EQ(pixel[0], c.expected[0]);
		EXPECT_EQ(pixel[1], c.expected[1]);
		EXPECT_EQ(pixel[2], c.expected[2]);
	}
	swapGLESBuffers();
}

TEST_F(ContextFixture, DestroyReleasesAndRecreateWorks)
{
	ASSERT_TRUE(createGLESContext(SGLESContextParams()));
	destroyGLESContext();
	EXPECT_FALSE(hasGLESContext());
	swapGLESBuffers(); // harmless without a context
	SGLESContextParams params;
	params.width = 64;
	params.height = 32;
	ASSERT_TRUE(createGLESContext(params));
	GLint viewport[4] = {};
	glGetIntegerv(GL_VIEWPORT, viewport);
	EXPECT_EQ(viewport[2], 64);
	EXPECT_EQ(viewport[3], 32);
}
