/*
 * Default behaviour for every attribute kind: each getter returns a fixed neutral value of its
 * form and each setter ignores its argument. A kind overrides only the conversions it answers. The
 * string forms are chained through virtual calls, so a kind that overrides getStringW and the
 * narrow setString also answers the narrow getter and the wide setter.
 */
#include "IAttribute.h"
#include "attributeConversions.h"

namespace zad
{
namespace io
{
IAttribute::IAttribute(const c8* name, bool readOnly)
	: Name(name), IsReadOnly(readOnly)
{
}

IAttribute::~IAttribute() {}

s32 IAttribute::getInt() const { return 0; }
f32 IAttribute::getFloat() const { return 0.f; }

video::SColorf IAttribute::getColorf() const
{
	// Default colours are all components at full value: 1 for the float form and 255 for the byte
	// form.
	return attributeMakeColorf(1.f, 1.f, 1.f, 1.f);
}

video::SColor IAttribute::getColor() const { return attributeMakeColor(255, 255, 255, 255); }
// Goes through the virtual getStringW, so a kind that overrides only the wide getter also answers
// this narrow one.
core::stringc IAttribute::getString() const { return core::stringc(getStringW().c_str()); }
core::stringw IAttribute::getStringW() const { return core::stringw(); }
core::array<core::stringw> IAttribute::getArray() const { return core::array<core::stringw>(); }
bool IAttribute::getBool() const { return false; }
// Writes nothing, so the caller's buffer keeps whatever it held before the call.
void IAttribute::getBinary(void*, s32) const {}
core::vector3df IAttribute::getVector() const { return core::vector3df(0.f, 0.f, 0.f); }
core::position2di IAttribute::getPosition() const { return core::position2di(0, 0); }
core::recti IAttribute::getRect() const { return core::recti(0, 0, 0, 0); }
core::quaternion IAttribute::getQuaternion() const { return core::quaternion(0.f, 0.f, 0.f, 1.f); }
core::matrix4 IAttribute::getMatrix() const { return core::IdentityMatrix; }

core::triangle3df IAttribute::getTriangle() const
{
	const core::vector3df zero(0.f, 0.f, 0.f);
	return core::triangle3df(zero, zero, zero);
}

core::vector2df IAttribute::getVector2d() const { return core::vector2df(0.f, 0.f); }
core::vector2di IAttribute::getVector2di() const { return core::vector2di(0, 0); }
// Unlike the other defaults, the default lines are not zero-length: they run from the origin to 1
// on every axis.
core::line2df IAttribute::getLine2d() const { return core::line2df(0.f, 0.f, 1.f, 1.f); }
core::line2d<s32> IAttribute::getLine2di() const { return core::line2d<s32>(0, 0, 1, 1); }
core::line3df IAttribute::getLine3d() const { return core::line3df(0.f, 0.f, 0.f, 1.f, 1.f, 1.f); }
core::line3d<s32> IAttribute::getLine3di() const { return core::line3d<s32>(0, 0, 0, 1, 1, 1); }
core::dimension2di IAttribute::getDimension2d() const { return core::dimension2di(0, 0); }

core::aabbox3df IAttribute::getBBox() const
{
	// A cube of edge 2 centred on the origin.
	return core::aabbox3df(-1.f, -1.f, -1.f, 1.f, 1.f, 1.f);
}

core::plane3df IAttribute::getPlane() const
{
	// Normal along +y with distance zero.
	return core::plane3df(core::vector3df(0.f, 1.f, 0.f), -0.f);
}

// These three defaults are null, so callers must check the result before using it.
video::ITexture* IAttribute::getTexture() const { return nullptr; }
const c8* IAttribute::getEnum() const { return nullptr; }
void* IAttribute::getUserPointer() const { return nullptr; }

void IAttribute::setInt(s32) {}
void IAttribute::setFloat(f32) {}
void IAttribute::setString(const c8*) {}

void IAttribute::setString(const wchar_t* text)
{
	// The narrowed copy lives only until this call returns, so an override that keeps the text
	// must copy it.
	const core::stringc narrow(text);
	setString(narrow.c_str());
}

void IAttribute::setArray(core::array<core::stringw>) {}
void IAttribute::setColor(video::SColorf) {}
void IAttribute::setColor(video::SColor) {}
void IAttribute::setBool(bool) {}
void IAttribute::setBinary(const void*, s32) {}
void IAttribute::setVector(core::vector3df) {}
void IAttribute::setPosition(core::position2di) {}
void IAttribute::setRect(core::recti) {}
void IAttribute::setQuaternion(core::quaternion) {}
void IAttribute::setMatrix(core::matrix4) {}
void IAttribute::setTriangle(core::triangle3df) {}
void IAttribute::setVector2d(core::vector2df) {}
void IAttribute::setVector2d(core::vector2di) {}
void IAttribute::setLine2d(core::line2df) {}
void IAttribute::setLine2d(core::line2d<s32>) {}
void IAttribute::setLine3d(core::line3df) {}
void IAttribute::setLine3d(core::line3d<s32>) {}
void IAttribute::setDimension2d(core::dimension2di) {}
void IAttribute::setBBox(core::aabbox3df) {}
void IAttribute::setPlane(core::plane3df) {}
void IAttribute::setUserPointer(void*) {}
// The literal list is ignored along with the value.
void IAttribute::setEnum(const c8*, const c8* const*) {}
void IAttribute::setTexture(video::ITexture*) {}
} // namespace io
} // namespace zad
