#pragma once
// What any texture offers the io layer without a video driver: its name and its reference
// count. The io layer sits below video and cannot see inside a texture, so the video layer
// installs one implementation when it makes its first texture; until a texture exists there
// is nothing to name or reference.
#include "zadString.h"

namespace zad
{
namespace video
{
class ITexture;
} // namespace video

namespace io
{
class ITextureReferences
{
public:
	//! The name the texture was made under.
	virtual core::stringc getTextureName(const video::ITexture* texture) const = 0;
	//! Adds one reference to the texture.
	virtual void grabTexture(video::ITexture* texture) = 0;
	//! Releases one reference to the texture.
	virtual void dropTexture(video::ITexture* texture) = 0;

	//! The installed implementation; null while no texture has been made.
	static ITextureReferences* installed();
	//! Installs the implementation; it must outlive every texture (a static object).
	static void install(ITextureReferences* references);

protected:
	~ITextureReferences() {}
};
} // namespace io
} // namespace zad
