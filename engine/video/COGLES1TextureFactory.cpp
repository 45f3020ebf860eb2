#include "COGLES1TextureFactory.h"

#include "COGLES1Driver.h"
#include "COGLES1Texture.h"

namespace zad
{
namespace video
{

namespace
{
//! A texture that holds no GL texture is destroyed; the caller gets null.
ITexture* validOrNull(COpenGLESTexture* texture)
{
	if (texture->isValid())
		return texture;
	texture->drop();
	return nullptr;
}
} // namespace

ITexture* createOGLES1TextureFromImage(IImage* image, const c8* name, COpenGLESDriver* driver)
{
	return validOrNull(new (EMH_DEFAULT) COpenGLESTexture(image, name, driver));
}

ITexture* createOGLES1TextureFromFile(io::IReadFile* file, const c8* name, COpenGLESDriver* driver)
{
	return validOrNull(new (EMH_DEFAULT) COpenGLESTexture(file, name, driver));
}

ITexture* createOGLES1RenderTargetTexture(const core::dimension2d<s32>& size, const c8* name,
										  COpenGLESDriver* driver)
{
	return new (EMH_DEFAULT) COpenGLESTexture(size, name, driver, false);
}

} // namespace video
} // namespace zad
