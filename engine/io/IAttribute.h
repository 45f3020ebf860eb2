#pragma once
// One named value of a fixed kind. Every typed get and set of an attribute set reaches the
// attribute it finds, whatever that attribute's own kind, so each kind converts itself to and
// from every value form; an operation a kind does not answer keeps the behaviour below
// (getters give a default, setters change nothing).
#include "EAttributes.h"
#include "IReferenceCounted.h"
#include "SColor.h"
#include "aabbox3d.h"
#include "dimension2d.h"
#include "line2d.h"
#include "line3d.h"
#include "matrix4.h"
#include "plane3d.h"
#include "position2d.h"
#include "quaternion.h"
#include "rect.h"
#include "triangle3d.h"
#include "vector2d.h"
#include "vector3d.h"
#include "zadArray.h"
#include "zadString.h"

namespace zad
{
namespace video
{
class ITexture;
} // namespace video

namespace io
{
class IAttribute : public virtual IReferenceCounted
{
public:
	//! A null name gives the empty name. The read-only flag is stored for callers; no
	//! attribute operation consults it.
	IAttribute(const c8* name, bool readOnly);
	virtual ~IAttribute();

	virtual s32 getInt() const;
	virtual f32 getFloat() const;
	virtual video::SColorf getColorf() const;
	virtual video::SColor getColor() const;
	//! Narrow form of getStringW (each wide character cut to its low 8 bits).
	virtual core::stringc getString() const;
	virtual core::stringw getStringW() const;
	virtual core::array<core::stringw> getArray() const;
	virtual bool getBool() const;
	//! Fills at most maxLength bytes of outData.
	virtual void getBinary(void* outData, s32 maxLength) const;
	virtual core::vector3df getVector() const;
	virtual core::position2di getPosition() const;
	virtual core::recti getRect() const;
	virtual core::quaternion getQuaternion() const;
	virtual core::matrix4 getMatrix() const;
	virtual core::triangle3df getTriangle() const;
	virtual core::vector2df getVector2d() const;
	virtual core::vector2di getVector2di() const;
	virtual core::line2df getLine2d() const;
	virtual core::line2d<s32> getLine2di() const;
	virtual core::line3df getLine3d() const;
	virtual core::line3d<s32> getLine3di() const;
	virtual core::dimension2di getDimension2d() const;
	virtual core::aabbox3df getBBox() const;
	virtual core::plane3df getPlane() const;
	virtual video::ITexture* getTexture() const;
	virtual const c8* getEnum() const;
	virtual void* getUserPointer() const;

	virtual void setInt(s32 intValue);
	virtual void setFloat(f32 floatValue);
	virtual void setString(const c8* text);
	//! Narrows the text (a null text gives "") and hands it to setString(const c8*).
	virtual void setString(const wchar_t* text);
	virtual void setArray(core::array<core::stringw> arr);
	virtual void setColor(video::SColorf color);
	virtual void setColor(video::SColor color);
	virtual void setBool(bool boolValue);
	virtual void setBinary(const void* data, s32 length);
	virtual void setVector(core::vector3df v);
	virtual void setPosition(core::position2di v);
	virtual void setRect(core::recti v);
	virtual void setQuaternion(core::quaternion v);
	virtual void setMatrix(core::matrix4 v);
	virtual void setTriangle(core::triangle3df v);
	virtual void setVector2d(core::vector2df v);
	virtual void setVector2d(core::vector2di v);
	virtual void setLine2d(core::line2df v);
	virtual void setLine2d(core::line2d<s32> v);
	virtual void setLine3d(core::line3df v);
	virtual void setLine3d(core::line3d<s32> v);
	virtual void setDimension2d(core::dimension2di v);
	virtual void setBBox(core::aabbox3df v);
	virtual void setPlane(core::plane3df v);
	virtual void setUserPointer(void* v);
	//! enumerationLiterals: texts ended by a null entry, or null.
	virtual void setEnum(const c8* enumValue, const c8* const* enumerationLiterals);
	virtual void setTexture(video::ITexture* texture);

	virtual E_ATTRIBUTE_VALUE_TYPE getType() const = 0;
	virtual const wchar_t* getTypeString() const = 0;

	const core::stringc& getName() const { return Name; }
	bool isReadOnly() const { return IsReadOnly; }

protected:
	core::stringc Name;
	bool IsReadOnly;
};
} // namespace io
} // namespace zad
