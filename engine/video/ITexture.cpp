#include "ITexture.h"

#include "ITextureReferences.h"

namespace zad
{
namespace video
{
namespace
{
//! Textures as the io layer sees them: a name and a reference count.
class CTextureReferences : public io::ITextureReferences
{
public:
	core::stringc getTextureName(const ITexture* texture) const override
	{
		return texture ? texture->getName() : core::stringc();
	}
	void grabTexture(ITexture* texture) override
	{
		if (texture)
			texture->addReference();
	}
	void dropTexture(ITexture* texture) override
	{
		if (texture)
			texture->drop();
	}
};

CTextureReferences g_textureReferences;
} // namespace

ITexture::ITexture(const c8* name)
	: Name(name ? name : ""), MinFilter(0), MagFilter(1), WrapU(0), WrapV(0), State(0xFF)
{
	Name.lowerCaseAscii();
	// Before any texture exists nothing can ask; installing at every construction keeps this
	// free of start-up order.
	io::ITextureReferences::install(&g_textureReferences);
}
} // namespace video
} // namespace zad
