/*
 * Holds one texture with a reference on it. The reference is taken through the driver when one was
 * given, and otherwise through the texture references installed when the texture is set.
 * setTexture grabs the new texture before dropping the old one, so setting the same texture again
 * keeps it alive. The name comes from whichever of the two holds the texture.
 */
#include "CTextureAttribute.h"
#include "attributeConversions.h"

namespace zad
{
namespace io
{
CTextureAttribute::CTextureAttribute(const c8* name, video::ITexture* value,
	ITextureProvider* driver, bool readOnly)
	: IAttribute(name, readOnly), Value(nullptr), Driver(driver), References(nullptr)
{
	// The driver stays referenced for the attribute's lifetime, because every grab and drop goes
	// through it.
	if (Driver)
		Driver->addReference();
	setTexture(value);
}

CTextureAttribute::~CTextureAttribute()
{
	// The texture goes back through the driver, so it is released while the driver lives.
	setTexture(nullptr);
	if (Driver)
		Driver->drop();
}

video::ITexture* CTextureAttribute::getTexture() const { return Value; }
bool CTextureAttribute::getBool() const { return Value != nullptr; }

core::stringc CTextureAttribute::getString() const
{
	if (!Value)
		return core::stringc();
	if (Driver)
		return Driver->getTextureName(Value);
	return References ? References->getTextureName(Value) : core::stringc();
}

core::stringw CTextureAttribute::getStringW() const
{
	return core::stringw(getString().c_str());
}

void CTextureAttribute::getString(c8* target, u32 targetSize) const
{
	attributeCopyText(getString().c_str(), target, targetSize);
}

void CTextureAttribute::setTexture(video::ITexture* texture)
{
	// Without a driver, the old texture goes back through what referenced it.
	ITextureReferences* const held = References;
	// Null when there is a driver or when the texture is null; otherwise it is saved in References
	// so the later drop goes to the same object that grabbed.
	ITextureReferences* const next = (Driver || !texture) ? nullptr : ITextureReferences::installed();
	if (texture)
	{
		if (Driver)
			Driver->grabTexture(texture);
		else if (next)
			next->grabTexture(texture);
	}
	if (Value)
	{
		if (Driver)
			Driver->dropTexture(Value);
		else if (held)
			held->dropTexture(Value);
	}
	Value = texture;
	References = next;
}

void CTextureAttribute::setString(const c8* text)
{
	// Without a driver, a name cannot be turned into a texture, so the text is ignored; empty text
	// clears the texture.
	if (!Driver)
		return;
	if (!text || !text[0])
		setTexture(nullptr);
	else
		setTexture(Driver->getTexture(text));
}

E_ATTRIBUTE_VALUE_TYPE CTextureAttribute::getType() const { return EAT_TEXTURE; }
const wchar_t* CTextureAttribute::getTypeString() const { return L"texture"; }
} // namespace io
} // namespace zad
