#pragma once
// The GL ES textures the leaf driver makes. The textures themselves live with the texture
// code; the driver reaches them only through these three factories.
#include "dimension2d.h"
#include "zadTypes.h"

namespace zad
{
namespace io
{
class IReadFile;
}
namespace video
{
class COpenGLESDriver;
class IImage;
class ITexture;

//! A texture made from the image; the caller owns it.
ITexture* createOGLES1TextureFromImage(IImage* image, const c8* name, COpenGLESDriver* driver);
//! A texture from a native texture file, or null when the file gave no valid texture.
ITexture* createOGLES1TextureFromFile(io::IReadFile* file, const c8* name, COpenGLESDriver* driver);
//! A texture to draw into.
ITexture* createOGLES1RenderTargetTexture(const core::dimension2d<s32>& size, const c8* name,
										 COpenGLESDriver* driver);

} // namespace video
} // namespace zad
