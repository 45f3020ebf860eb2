#pragma once
// A texture, looked up by name through the video driver.
#include "IAttribute.h"
#include "ITextureProvider.h"
#include "ITextureReferences.h"

namespace zad
{
namespace io
{
class CTextureAttribute : public IAttribute
{
public:
	//! Holds a reference to the driver (when given) and to the texture. Without a driver the
	//! texture is referenced and named through what the video layer installed for textures.
	CTextureAttribute(const c8* name, video::ITexture* value, ITextureProvider* driver,
		bool readOnly);
	~CTextureAttribute() override;

	video::ITexture* getTexture() const override;
	bool getBool() const override;
	//! The texture's name; empty without a texture.
	core::stringc getString() const override;
	core::stringw getStringW() const override;

	//! The new texture is referenced before the old one is released, so setting the held
	//! texture again never destroys it.
	void setTexture(video::ITexture* texture) override;
	using IAttribute::setString;
	//! With a driver: the driver's texture of that name (none for an empty text). Without
	//! one: nothing.
	void setString(const c8* text) override;

	E_ATTRIBUTE_VALUE_TYPE getType() const override;
	const wchar_t* getTypeString() const override;

	using IAttribute::getString;
	//! The texture's name cut to fit targetSize characters with the terminator.
	virtual void getString(c8* target, u32 targetSize) const;

private:
	video::ITexture* Value;
	ITextureProvider* Driver;
	//! Without a driver: what referenced the held texture (null when nothing could).
	ITextureReferences* References;
};
} // namespace io
} // namespace zad
