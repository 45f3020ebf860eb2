#pragma once
// A fixed count of numbers, all integers or all floats, converted to and from every compound
// value by position: component i of a value is number i. The compound kinds (colours,
// vectors, positions, rectangles, matrices, quaternions, boxes, planes, triangles, lines)
// derive from it and fix the count, the kind and the type code.
#include "IAttribute.h"

namespace zad
{
namespace io
{
class CNumbersAttribute : public IAttribute
{
public:
	//! A float list of four: r, g, b, a.
	CNumbersAttribute(const c8* name, video::SColorf value, bool readOnly);

	s32 getInt() const override;
	f32 getFloat() const override;
	bool getBool() const override;
	video::SColorf getColorf() const override;
	//! Each channel of getColorf times 255, clamped to 0..255 and truncated.
	video::SColor getColor() const override;
	//! The numbers joined by ", ".
	core::stringc getString() const override;
	core::stringw getStringW() const override;
	core::vector3df getVector() const override;
	core::position2di getPosition() const override;
	core::recti getRect() const override;
	core::quaternion getQuaternion() const override;
	core::matrix4 getMatrix() const override;
	core::triangle3df getTriangle() const override;
	core::line2df getLine2d() const override;
	core::line3df getLine3d() const override;
	core::aabbox3df getBBox() const override;
	core::plane3df getPlane() const override;

	void setInt(s32 intValue) override;
	void setFloat(f32 floatValue) override;
	void setBool(bool boolValue) override;
	using IAttribute::setString;
	//! Reads up to count numbers; every character but a digit and '-' separates them.
	void setString(const c8* text) override;
	void setColor(video::SColorf color) override;
	void setColor(video::SColor color) override;
	void setVector(core::vector3df v) override;
	void setPosition(core::position2di v) override;
	void setRect(core::recti v) override;
	void setQuaternion(core::quaternion v) override;
	void setMatrix(core::matrix4 v) override;
	void setVector2d(core::vector2df v) override;
	void setVector2d(core::vector2di v) override;
	void setLine2d(core::line2df v) override;
	void setLine2d(core::line2d<s32> v) override;
	//! Start then end.
	void setLine3d(core::line3df v) override;
	void setLine3d(core::line3d<s32> v) override;
	void setDimension2d(core::dimension2di v) override;
	void setPlane(core::plane3df v) override;
	//! The same as setBoundingBox, so a box set through an attribute set is stored.
	void setBBox(core::aabbox3df v) override;
	//! The same as setTriangle3d.
	void setTriangle(core::triangle3df v) override;

	E_ATTRIBUTE_VALUE_TYPE getType() const override;
	const wchar_t* getTypeString() const override;

	virtual core::array<f32> getFloatArray();
	virtual core::array<s32> getIntArray();
	virtual void setBoundingBox(core::aabbox3df v);
	virtual void setTriangle3d(core::triangle3df v);
	//! Element i for every i below both the count and the array's size.
	virtual void setFloatArray(core::array<f32>& values);
	virtual void setIntArray(core::array<s32>& values);
	virtual bool isNumberList() { return true; }
	virtual bool isFloat() { return IsFloat; }

protected:
	//! count numbers of the given kind, all 0.
	CNumbersAttribute(const c8* name, u32 count, bool isFloat, bool readOnly);

	//! Number i as a float (0 beyond the count).
	f32 numberF(u32 i) const;
	//! Number i as an integer, floats truncated (0 beyond the count).
	s32 numberI(u32 i) const;
	void storeF(u32 i, f32 value);
	void storeI(u32 i, s32 value);
	void zero();
	//! Zeroes the list, then stores the first min(n, count) components.
	void assignF(const f32* components, u32 n);
	void assignI(const s32* components, u32 n);
	//! Writes values 0 to 3 without zeroing the rest first.
	void storeUnitColor(const video::SColorf& color);

	core::array<s32> ValueI;
	core::array<f32> ValueF;
	u32 Count;
	bool IsFloat;
};

//! Integer form: alpha in bits 24-31, red 16-23, green 8-15, blue 0-7.
class CColorfAttribute : public CNumbersAttribute
{
public:
	CColorfAttribute(const c8* name, video::SColorf value, bool readOnly);

	s32 getInt() const override;
	f32 getFloat() const override;
	void setInt(s32 intValue) override;
	void setFloat(f32 floatValue) override;

	E_ATTRIBUTE_VALUE_TYPE getType() const override;
	const wchar_t* getTypeString() const override;
};

//! Wide text: "%08x" of the integer form (alpha, red, green, blue); the narrow text stays the
//! number list of four floats.
class CColorAttribute : public CNumbersAttribute
{
public:
	CColorAttribute(const c8* name, video::SColor value, bool readOnly);

	s32 getInt() const override;
	f32 getFloat() const override;
	void setInt(s32 intValue) override;
	void setFloat(f32 floatValue) override;
	core::stringw getStringW() const override;
	using CNumbersAttribute::setString;
	//! Up to eight hexadecimal digits, alpha first; a text without any leaves the colour.
	void setString(const c8* text) override;

	E_ATTRIBUTE_VALUE_TYPE getType() const override;
	const wchar_t* getTypeString() const override;
};

class CVector3DAttribute : public CNumbersAttribute
{
public:
	CVector3DAttribute(const c8* name, core::vector3df value, bool readOnly);
	//! The translation matrix of the vector.
	core::matrix4 getMatrix() const override;
	E_ATTRIBUTE_VALUE_TYPE getType() const override;
	const wchar_t* getTypeString() const override;
};

class CPosition2DAttribute : public CNumbersAttribute
{
public:
	CPosition2DAttribute(const c8* name, core::position2di value, bool readOnly);
	E_ATTRIBUTE_VALUE_TYPE getType() const override;
	const wchar_t* getTypeString() const override;
};

class CRectAttribute : public CNumbersAttribute
{
public:
	CRectAttribute(const c8* name, core::recti value, bool readOnly);
	E_ATTRIBUTE_VALUE_TYPE getType() const override;
	const wchar_t* getTypeString() const override;
};

class CMatrixAttribute : public CNumbersAttribute
{
public:
	CMatrixAttribute(const c8* name, const core::matrix4& value, bool readOnly);
	//! The rotation of the held matrix.
	core::quaternion getQuaternion() const override;
	E_ATTRIBUTE_VALUE_TYPE getType() const override;
	const wchar_t* getTypeString() const override;
};

class CQuaternionAttribute : public CNumbersAttribute
{
public:
	CQuaternionAttribute(const c8* name, core::quaternion value, bool readOnly);
	//! The rotation matrix whose quaternion, as CMatrixAttribute reads it, is this one.
	core::matrix4 getMatrix() const override;
	E_ATTRIBUTE_VALUE_TYPE getType() const override;
	const wchar_t* getTypeString() const override;
};

class CBBoxAttribute : public CNumbersAttribute
{
public:
	CBBoxAttribute(const c8* name, core::aabbox3df value, bool readOnly);
	E_ATTRIBUTE_VALUE_TYPE getType() const override;
	const wchar_t* getTypeString() const override;
};

class CPlaneAttribute : public CNumbersAttribute
{
public:
	CPlaneAttribute(const c8* name, core::plane3df value, bool readOnly);
	E_ATTRIBUTE_VALUE_TYPE getType() const override;
	const wchar_t* getTypeString() const override;
};

class CTriangleAttribute : public CNumbersAttribute
{
public:
	CTriangleAttribute(const c8* name, core::triangle3df value, bool readOnly);
	//! The plane through the three points, normal (C - A) x (B - A) made unit length.
	core::plane3df getPlane() const override;
	E_ATTRIBUTE_VALUE_TYPE getType() const override;
	const wchar_t* getTypeString() const override;
};

class CLine2dAttribute : public CNumbersAttribute
{
public:
	CLine2dAttribute(const c8* name, core::line2df value, bool readOnly);
	E_ATTRIBUTE_VALUE_TYPE getType() const override;
	const wchar_t* getTypeString() const override;
};

class CLine3dAttribute : public CNumbersAttribute
{
public:
	CLine3dAttribute(const c8* name, core::line3df value, bool readOnly);
	E_ATTRIBUTE_VALUE_TYPE getType() const override;
	const wchar_t* getTypeString() const override;
};
} // namespace io
} // namespace zad
