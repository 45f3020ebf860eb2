#pragma once
// What the io layer needs of the video driver: texture attributes look textures up by name
// and keep them alive. The io layer sits below video, so textures are only named here; the
// video driver implements this interface and is the only code that touches an ITexture.
#include "IReferenceCounted.h"
#include "zadString.h"

namespace zad
{
namespace video
{
class ITexture;
} // namespace video

namespace io
{
class ITextureProvider : public virtual IReferenceCounted
{
public:
	//! The texture of that name, loaded when needed; null when there is none. Borrowed.
	virtual video::ITexture* getTexture(const c8* name) = 0;
	//! The name the texture was loaded under.
	virtual core::stringc getTextureName(const video::ITexture* texture) const = 0;
	//! Adds one reference to the texture.
	virtual void grabTexture(video::ITexture* texture) = 0;
	//! Releases one reference to the texture.
	virtual void dropTexture(video::ITexture* texture) = 0;
};
} // namespace io
} // namespace zad
