/*
 * Implements the OpenGL ES 1.x driver on top of the common GL driver. Construction passes straight
 * through, and buffer swaps go through the platform GL ES context. Texture and material-renderer
 * creation is handed to the GL ES 1 factory functions, with this driver passed along.
 */
#include "COGLES1Driver.h"

#include "COGLES1MaterialRenderers.h"
#include "COGLES1TextureFactory.h"
#include "GLESContext.h"

namespace zad
{
namespace video
{

COpenGLESDriver::COpenGLESDriver(const SDozazeviCreationParameters& params, io::IFileSystem* io)
	: CCommonGLDriver(params, io)
{
}

COpenGLESDriver::~COpenGLESDriver()
{
	// Textures are released here, while the object is still this derived driver.
	deleteAllTextures();
}

bool COpenGLESDriver::swapBuffers(s32 flags)
{
	// Presents first, then clears for the next frame only when flags are nonzero; the result is
	// always false.
	platform::swapGLESBuffers();
	if (flags)
		clearBuffers(flags);
	return false;
}

void COpenGLESDriver::drawStencilShadowVolume(const core::vector3df*, s32 count, bool)
{
	// Both stencil calls return without drawing anything, whether or not a stencil buffer exists.
	if (!StencilBuffer || count == 0)
		return;
}

void COpenGLESDriver::drawStencilShadow(bool, SColor, SColor, SColor, SColor)
{
	if (!StencilBuffer)
		return;
}

ITexture* COpenGLESDriver::createDeviceDependentTexture(IImage* surface, const c8* name)
{
	return createOGLES1TextureFromImage(surface, name, this);
}

ITexture* COpenGLESDriver::createDeviceDependentNativeTextureFromFile(io::IReadFile* file, const c8* name, bool)
{
	return createOGLES1TextureFromFile(file, name, this);
}

ITexture* COpenGLESDriver::createDeviceDependentRTTexture(const core::dimension2d<s32>& size, const c8* name, bool,
														  bool)
{
	return createOGLES1RenderTargetTexture(size, name, this);
}

void COpenGLESDriver::createMaterialRenderers()
{
	createOGLES1MaterialRenderers(this);
}

} // namespace video
} // namespace zad
