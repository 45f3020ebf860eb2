#pragma once
// What the common GL driver needs of the textures it binds, beyond ITexture: the GL name,
// sending the sampler settings still pending, and drawing into the texture. The GL textures
// implement it next to ITexture; the driver reaches it only after the texture's driver type
// has shown that the texture is one of its own.
#include "ITexture.h"

namespace zad
{
namespace video
{

class ICommonGLTexture
{
public:
	virtual ~ICommonGLTexture() {}
	virtual u32 getOpenGLTextureName() const = 0;
	//! Sends the sampler settings whose bits are set in the low byte of the state word.
	virtual void updateParameters() = 0;
	//! Makes the texture the target of drawing, and gives the screen back.
	virtual void bindRTT() = 0;
	virtual void unbindRTT() = 0;
	//! Sets or clears the render-target bit of the state word (such textures are stored upside down).
	virtual void setIsRenderTarget(bool value) = 0;
};

//! The GL side of a texture of this driver, or null for any other texture.
inline ICommonGLTexture* getCommonGLTexture(const ITexture* texture)
{
	return dynamic_cast<ICommonGLTexture*>(const_cast<ITexture*>(texture));
}

inline bool isRenderTargetTexture(const ITexture* texture)
{
	return texture && (texture->getState() & ETS_RENDER_TARGET) != 0;
}

} // namespace video
} // namespace zad
