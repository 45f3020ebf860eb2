#pragma once
// The concrete OpenGL ES 1.x driver the device creates: a thin leaf over the common GL driver
// that registers the material renderers, makes the GL ES textures, swaps through the platform
// context and answers driver type 10 (like every texture it makes).
#include "CCommonGLDriver.h"

namespace zad
{
namespace video
{

class COpenGLESDriver : public CCommonGLDriver
{
public:
	COpenGLESDriver(const SDozazeviCreationParameters& params, io::IFileSystem* io);
	~COpenGLESDriver() override;

	bool swapBuffers(s32 flags) override;
	//! Draw nothing: the target has no stencil buffer.
	void drawStencilShadowVolume(const core::vector3df* triangles, s32 count, bool zfail) override;
	void drawStencilShadow(bool clearStencilBuffer, SColor leftUpEdge, SColor rightUpEdge, SColor leftDownEdge,
						   SColor rightDownEdge) override;
	E_DRIVER_TYPE getDriverType() const override { return EDT_OGLES1_IMPL; }

	ITexture* createDeviceDependentTexture(IImage* surface, const c8* name) override;
	ITexture* createDeviceDependentNativeTextureFromFile(io::IReadFile* file, const c8* name, bool flag) override;
	ITexture* createDeviceDependentRTTexture(const core::dimension2d<s32>& size, const c8* name, bool flag1,
											 bool flag2) override;
	void createMaterialRenderers() override;
};

} // namespace video
} // namespace zad
