/*
 * Keeps a fixed number of values in ValueI or ValueF, as IsFloat chooses, and maps every compound
 * getter and setter onto them by index through numberF, numberI, storeF and storeI, which test the
 * index and convert between the kinds. Compound setters go through assignF or assignI, which zero
 * the list first, so no component of an earlier value survives. Both colour kinds hold four float
 * channels in 0..1 and pack them as an alpha-red-green-blue word through argbOf and colorFromArgb.
 * The other subclasses fix count and kind and override single conversions such as matrix to
 * quaternion or triangle to plane.
 */
#include "CNumbersAttribute.h"
#include "attributeConversions.h"
#include "fast_atof.h"
#include <cmath>
#include <cstdio>

namespace zad
{
namespace io
{
namespace
{
// The single-precision value nearest to 1/255 (a correctly rounded division).
const f32 kInv255 = 1.f / 255.f;

// A '+' or '.' does not start a number, so it is skipped as a separator: "+.5" is read as 5.
bool startsNumber(c8 c)
{
	return (c >= '0' && c <= '9') || c == '-';
}

//! 0..255 from a channel of 0..1; out-of-range products saturate rather than wrap.
u32 channelFromUnit(f32 unit)
{
	// E.g. 0.5 scales to 127.5 and truncates to 127; 1.2 saturates at 255.
	const f32 scaled = unit * 255.f;
	if (!(scaled > 0.f))
		return 0; // negative or NaN
	if (scaled >= 255.f)
		return 255;
	return static_cast<u32>(scaled);
}

video::SColorf unitColorf(const video::SColor& color)
{
	u32 r, g, b, a;
	attributeColorChannels(color, r, g, b, a);
	// Scales 0..255 channels by kInv255, so 0 gives 0 and 255 gives a value near 1.
	return attributeMakeColorf(r * kInv255, g * kInv255, b * kInv255, a * kInv255);
}

video::SColor colorFromArgb(u32 argb)
{
	// Each argument is the word shifted so its channel sits in the low eight bits: red from bit
	// 16, green from 8, blue from 0, alpha from 24.
	return attributeMakeColor(argb >> 16, argb >> 8, argb, argb >> 24);
}

//! Alpha in bits 24-31, red 16-23, green 8-15, blue 0-7.
s32 argbOf(const video::SColor& color)
{
	u32 r, g, b, a;
	attributeColorChannels(color, r, g, b, a);
	// With channels in 0..255, opaque red gives 0xFFFF0000; any alpha of 128 or more sets the top
	// bit, so the s32 comes out negative.
	return static_cast<s32>((a << 24) | (r << 16) | (g << 8) | b);
}
} // namespace

// ---- the number list

CNumbersAttribute::CNumbersAttribute(const c8* name, u32 count, bool isFloat, bool readOnly)
	: IAttribute(name, readOnly), Count(count), IsFloat(isFloat)
{
	// Only the array of the chosen kind is filled; every access tests IsFloat first, so the other
	// array stays empty and is never indexed.
	for (u32 i = 0; i < Count; ++i)
	{
		if (IsFloat)
			ValueF.push_back(0.f);
		else
			ValueI.push_back(0);
	}
}

CNumbersAttribute::CNumbersAttribute(const c8* name, video::SColorf value, bool readOnly)
	: CNumbersAttribute(name, 4, true, readOnly)
{
	setColor(value);
}

f32 CNumbersAttribute::numberF(u32 i) const
{
	if (i >= Count)
		return 0.f;
	return IsFloat ? ValueF[i] : static_cast<f32>(ValueI[i]);
}

s32 CNumbersAttribute::numberI(u32 i) const
{
	if (i >= Count)
		return 0;
	return IsFloat ? attributeFloatToInt(ValueF[i]) : ValueI[i];
}

void CNumbersAttribute::storeF(u32 i, f32 value)
{
	if (i >= Count)
		return;
	if (IsFloat)
		ValueF[i] = value;
	else
		ValueI[i] = attributeFloatToInt(value);
}

void CNumbersAttribute::storeI(u32 i, s32 value)
{
	if (i >= Count)
		return;
	if (IsFloat)
		ValueF[i] = static_cast<f32>(value);
	else
		ValueI[i] = value;
}

void CNumbersAttribute::zero()
{
	for (u32 i = 0; i < Count; ++i)
		storeI(i, 0);
}

void CNumbersAttribute::storeUnitColor(const video::SColorf& color)
{
	storeF(0, color.r);
	storeF(1, color.g);
	storeF(2, color.b);
	storeF(3, color.a);
}

void CNumbersAttribute::assignF(const f32* components, u32 n)
{
	// E.g. a 3-vector set on a list of 4 leaves number 3 at 0, not at its earlier value.
	zero();
	for (u32 i = 0; i < n && i < Count; ++i)
		storeF(i, components[i]);
}

void CNumbersAttribute::assignI(const s32* components, u32 n)
{
	zero();
	for (u32 i = 0; i < n && i < Count; ++i)
		storeI(i, components[i]);
}

s32 CNumbersAttribute::getInt() const { return numberI(0); }
f32 CNumbersAttribute::getFloat() const { return numberF(0); }

bool CNumbersAttribute::getBool() const
{
	// True when any number is nonzero; an empty list gives false.
	for (u32 i = 0; i < Count; ++i)
	{
		if (IsFloat ? ValueF[i] != 0.f : ValueI[i] != 0)
			return true;
	}
	return false;
}

video::SColorf CNumbersAttribute::getColorf() const
{
	if (IsFloat)
		return attributeMakeColorf(numberF(0), numberF(1), numberF(2), numberF(3));
	// An int list holds 0..255 channels: 255, 128, 0, 255 gives 1, about 0.502, 0, 1. Numbers past
	// the count read 0, so a list of 3 gives alpha 0.
	return attributeMakeColorf(numberF(0) / 255.f, numberF(1) / 255.f, numberF(2) / 255.f, numberF(3) / 255.f);
}

video::SColor CNumbersAttribute::getColor() const
{
	// Going through getColorf puts both kinds on one scale: a float 1.0 and an int 255 each give
	// channel 255.
	const video::SColorf unit = getColorf();
	return attributeMakeColor(channelFromUnit(unit.r), channelFromUnit(unit.g),
		channelFromUnit(unit.b), channelFromUnit(unit.a));
}

core::stringc CNumbersAttribute::getString() const
{
	// Floats go through attributeFloatText, integers through the stringc number constructor; an
	// int list 1, 2, 3 gives "1, 2, 3", an empty list an empty string.
	core::stringc text;
	for (u32 i = 0; i < Count; ++i)
	{
		if (i > 0)
			text.append(", ");
		if (IsFloat)
			text.append(attributeFloatText(ValueF[i]));
		else
			text.append(core::stringc(ValueI[i]));
	}
	return text;
}

core::stringw CNumbersAttribute::getStringW() const
{
	// The qualified call is not dispatched virtually, so this wide text is the number list
	// whatever getString a subclass has.
	return core::stringw(CNumbersAttribute::getString().c_str());
}

core::vector3df CNumbersAttribute::getVector() const
{
	// Missing numbers read 0: a list of 2 gives Z = 0.
	return core::vector3df(numberF(0), numberF(1), numberF(2));
}

core::position2di CNumbersAttribute::getPosition() const
{
	return core::position2di(numberI(0), numberI(1));
}

core::recti CNumbersAttribute::getRect() const
{
	const s32 left = numberI(0);
	const s32 top = numberI(1);
	// A list too short for the lower-right corner repeats the upper-left one.
	const s32 right = Count > 2 ? numberI(2) : left;
	const s32 bottom = Count > 3 ? numberI(3) : top;
	// E.g. a list of 2 holding 5, 7 gives the zero-size rectangle from 5, 7 to 5, 7.
	return core::recti(left, top, right, bottom);
}

core::quaternion CNumbersAttribute::getQuaternion() const
{
	return core::quaternion(numberF(0), numberF(1), numberF(2), numberF(3));
}

core::matrix4 CNumbersAttribute::getMatrix() const
{
	core::matrix4 m = core::IdentityMatrix;
	// Numbers fill the elements in the matrix's own index order and the rest keeps the identity: a
	// list of 3 holding 1, 2, 3 sets m[0], m[1], m[2] and leaves m[5], m[10], m[15] at 1.
	for (u32 i = 0; i < Count && i < 16; ++i)
		m[i] = numberF(i);
	return m;
}

core::triangle3df CNumbersAttribute::getTriangle() const
{
	return core::triangle3df(core::vector3df(numberF(0), numberF(1), numberF(2)),
		core::vector3df(numberF(3), numberF(4), numberF(5)),
		core::vector3df(numberF(6), numberF(7), numberF(8)));
}

core::line2df CNumbersAttribute::getLine2d() const
{
	return core::line2df(numberF(0), numberF(1), numberF(2), numberF(3));
}

core::line3df CNumbersAttribute::getLine3d() const
{
	return core::line3df(numberF(0), numberF(1), numberF(2), numberF(3), numberF(4), numberF(5));
}

core::aabbox3df CNumbersAttribute::getBBox() const
{
	return core::aabbox3df(numberF(0), numberF(1), numberF(2), numberF(3), numberF(4), numberF(5));
}

core::plane3df CNumbersAttribute::getPlane() const
{
	return core::plane3df(core::vector3df(numberF(0), numberF(1), numberF(2)), numberF(3));
}

core::array<f32> CNumbersAttribute::getFloatArray()
{
	core::array<f32> values;
	for (u32 i = 0; i < Count; ++i)
		values.push_back(numberF(i));
	return values;
}

core::array<s32> CNumbersAttribute::getIntArray()
{
	core::array<s32> values;
	for (u32 i = 0; i < Count; ++i)
		values.push_back(numberI(i));
	return values;
}

void CNumbersAttribute::setInt(s32 intValue)
{
	// Every number gets the value, not only number 0: setInt(3) on a 3-vector gives 3, 3, 3.
	for (u32 i = 0; i < Count; ++i)
		storeI(i, intValue);
}

void CNumbersAttribute::setFloat(f32 floatValue)
{
	for (u32 i = 0; i < Count; ++i)
		storeF(i, floatValue);
}

// True sets every number to 1, so getBool reads it back as true for any non-empty list.
void CNumbersAttribute::setBool(bool boolValue) { setInt(boolValue ? 1 : 0); }

void CNumbersAttribute::setString(const c8* text)
{
	// Numbers the text lacks stay 0: "1 2" on a list of 4 gives 1, 2, 0, 0; a null text leaves all
	// 0.
	zero();
	if (!text)
		return;
	const c8* p = text;
	for (u32 i = 0; i < Count; ++i)
	{
		while (*p && !startsNumber(*p))
			++p;
		if (!*p)
			return;
		f32 value = 0.f;
		// fast_atof_move returns the position after the number, so the next pass starts at the
		// separator; int lists take the value through the conversion in storeF.
		p = core::fast_atof_move(p, value);
		storeF(i, value);
	}
}

void CNumbersAttribute::setColor(video::SColorf color)
{
	// An int list takes channels scaled to 0..255, so 0.5 becomes 127.5 before storeF converts it;
	// a float list takes them as they are.
	const f32 scale = IsFloat ? 1.f : 255.f;
	const f32 components[4] = {color.r * scale, color.g * scale, color.b * scale, color.a * scale};
	assignF(components, 4);
}

void CNumbersAttribute::setColor(video::SColor color)
{
	u32 r, g, b, a;
	attributeColorChannels(color, r, g, b, a);
	// A float list gets channels divided by 255; an int list takes them unchanged, so 200 stays
	// 200.
	if (IsFloat)
	{
		const f32 components[4] = {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
		assignF(components, 4);
	}
	else
	{
		const s32 components[4] = {static_cast<s32>(r), static_cast<s32>(g), static_cast<s32>(b),
			static_cast<s32>(a)};
		assignI(components, 4);
	}
}

void CNumbersAttribute::setVector(core::vector3df v)
{
	const f32 components[3] = {v.X, v.Y, v.Z};
	assignF(components, 3);
}

void CNumbersAttribute::setPosition(core::position2di v)
{
	const s32 components[2] = {v.X, v.Y};
	assignI(components, 2);
}

void CNumbersAttribute::setRect(core::recti v)
{
	const s32 components[4] = {v.UpperLeftCorner.X, v.UpperLeftCorner.Y, v.LowerRightCorner.X,
		v.LowerRightCorner.Y};
	assignI(components, 4);
}

void CNumbersAttribute::setQuaternion(core::quaternion v)
{
	const f32 components[4] = {v.X, v.Y, v.Z, v.W};
	assignF(components, 4);
}

void CNumbersAttribute::setMatrix(core::matrix4 v)
{
	const core::matrix4& m = v;
	f32 components[16];
	for (u32 i = 0; i < 16; ++i)
		components[i] = m[i];
	assignF(components, 16);
}

void CNumbersAttribute::setVector2d(core::vector2df v)
{
	const f32 components[2] = {v.X, v.Y};
	assignF(components, 2);
}

void CNumbersAttribute::setVector2d(core::vector2di v)
{
	const s32 components[2] = {v.X, v.Y};
	assignI(components, 2);
}

void CNumbersAttribute::setLine2d(core::line2df v)
{
	const f32 components[4] = {v.start.X, v.start.Y, v.end.X, v.end.Y};
	assignF(components, 4);
}

void CNumbersAttribute::setLine2d(core::line2d<s32> v)
{
	const s32 components[4] = {v.start.X, v.start.Y, v.end.X, v.end.Y};
	assignI(components, 4);
}

void CNumbersAttribute::setLine3d(core::line3df v)
{
	const f32 components[6] = {v.start.X, v.start.Y, v.start.Z, v.end.X, v.end.Y, v.end.Z};
	assignF(components, 6);
}

void CNumbersAttribute::setLine3d(core::line3d<s32> v)
{
	const s32 components[6] = {v.start.X, v.start.Y, v.start.Z, v.end.X, v.end.Y, v.end.Z};
	assignI(components, 6);
}

void CNumbersAttribute::setDimension2d(core::dimension2di v)
{
	const s32 components[2] = {v.Width, v.Height};
	assignI(components, 2);
}

void CNumbersAttribute::setPlane(core::plane3df v)
{
	const f32 components[4] = {v.Normal.X, v.Normal.Y, v.Normal.Z, v.D};
	assignF(components, 4);
}

void CNumbersAttribute::setBBox(core::aabbox3df v) { setBoundingBox(v); }
void CNumbersAttribute::setTriangle(core::triangle3df v) { setTriangle3d(v); }

void CNumbersAttribute::setBoundingBox(core::aabbox3df v)
{
	const f32 components[6] = {v.MinEdge.X, v.MinEdge.Y, v.MinEdge.Z, v.MaxEdge.X, v.MaxEdge.Y,
		v.MaxEdge.Z};
	assignF(components, 6);
}

void CNumbersAttribute::setTriangle3d(core::triangle3df v)
{
	const f32 components[9] = {v.pointA.X, v.pointA.Y, v.pointA.Z, v.pointB.X, v.pointB.Y,
		v.pointB.Z, v.pointC.X, v.pointC.Y, v.pointC.Z};
	assignF(components, 9);
}

void CNumbersAttribute::setFloatArray(core::array<f32>& values)
{
	// Unlike the assign helpers nothing is zeroed first: a shorter array leaves the later numbers
	// as they were.
	for (u32 i = 0; i < Count && i < values.size(); ++i)
		storeF(i, values[i]);
}

void CNumbersAttribute::setIntArray(core::array<s32>& values)
{
	for (u32 i = 0; i < Count && i < values.size(); ++i)
		storeI(i, values[i]);
}

E_ATTRIBUTE_VALUE_TYPE CNumbersAttribute::getType() const
{
	return IsFloat ? EAT_FLOATARRAY : EAT_INTARRAY;
}

const wchar_t* CNumbersAttribute::getTypeString() const
{
	return IsFloat ? L"floatlist" : L"intlist";
}

// ---- colours

CColorfAttribute::CColorfAttribute(const c8* name, video::SColorf value, bool readOnly)
	: CNumbersAttribute(name, value, readOnly)
{
}

// Packs the 0..255 channels of getColor: a colorf of 1, 0, 0, 1 gives 0xFFFF0000.
s32 CColorfAttribute::getInt() const { return argbOf(getColor()); }
// The packed word is read unsigned, so opaque colours give large positive floats, about 4.29e9 for
// 0xFFFF0000, rather than negative ones.
f32 CColorfAttribute::getFloat() const { return static_cast<f32>(static_cast<u32>(getInt())); }

void CColorfAttribute::setInt(s32 intValue)
{
	// The word is split into four channels and each is scaled by kInv255; storeUnitColor writes
	// numbers 0-3, which are the whole list here.
	storeUnitColor(unitColorf(colorFromArgb(static_cast<u32>(intValue))));
}

// The float is first turned into the packed integer by attributeFloatToInt.
void CColorfAttribute::setFloat(f32 floatValue) { setInt(attributeFloatToInt(floatValue)); }
E_ATTRIBUTE_VALUE_TYPE CColorfAttribute::getType() const { return EAT_COLORF; }
const wchar_t* CColorfAttribute::getTypeString() const { return L"colorf"; }

// The 0..255 colour is held as four float channels in 0..1, the same storage CColorfAttribute
// uses.
CColorAttribute::CColorAttribute(const c8* name, video::SColor value, bool readOnly)
	: CNumbersAttribute(name, unitColorf(value), readOnly)
{
}

s32 CColorAttribute::getInt() const { return argbOf(getColor()); }
f32 CColorAttribute::getFloat() const { return static_cast<f32>(static_cast<u32>(getInt())); }

void CColorAttribute::setInt(s32 intValue)
{
	storeUnitColor(unitColorf(colorFromArgb(static_cast<u32>(intValue))));
}

void CColorAttribute::setFloat(f32 floatValue) { setInt(attributeFloatToInt(floatValue)); }

core::stringw CColorAttribute::getStringW() const
{
	c8 text[16];
	// Eight hex digits, alpha first: opaque red gives "ffff0000"; the 16-byte buffer holds them
	// with the terminator.
	snprintf(text, sizeof(text), "%08x", static_cast<u32>(getInt()));
	return core::stringw(text);
}

void CColorAttribute::setString(const c8* text)
{
	unsigned int argb = 0;
	// Text without a hexadecimal digit leaves the colour as it was.
	if (!text || sscanf(text, "%8x", &argb) != 1)
		return;
	// Only the first eight digits are read, so "ff00ff00aa" gives 0xff00ff00; setColor then
	// divides its channels by 255 for the float list.
	setColor(colorFromArgb(argb));
}

E_ATTRIBUTE_VALUE_TYPE CColorAttribute::getType() const { return EAT_COLOR; }
const wchar_t* CColorAttribute::getTypeString() const { return L"color"; }

// ---- vectors, positions, rectangles

CVector3DAttribute::CVector3DAttribute(const c8* name, core::vector3df value, bool readOnly)
	: CNumbersAttribute(name, 3, true, readOnly)
{
	setVector(value);
}

core::matrix4 CVector3DAttribute::getMatrix() const
{
	core::matrix4 m = core::IdentityMatrix;
	// E.g. the vector 1, 2, 3 leaves the identity with 1, 2, 3 in m[12], m[13], m[14].
	m[12] = numberF(0);
	m[13] = numberF(1);
	m[14] = numberF(2);
	return m;
}

E_ATTRIBUTE_VALUE_TYPE CVector3DAttribute::getType() const { return EAT_VECTOR3D; }
const wchar_t* CVector3DAttribute::getTypeString() const { return L"vector3d"; }

CPosition2DAttribute::CPosition2DAttribute(const c8* name, core::position2di value, bool readOnly)
	: CNumbersAttribute(name, 2, false, readOnly)
{
	setPosition(value);
}

E_ATTRIBUTE_VALUE_TYPE CPosition2DAttribute::getType() const { return EAT_POSITION2D; }
const wchar_t* CPosition2DAttribute::getTypeString() const { return L"position"; }

CRectAttribute::CRectAttribute(const c8* name, core::recti value, bool readOnly)
	: CNumbersAttribute(name, 4, false, readOnly)
{
	setRect(value);
}

E_ATTRIBUTE_VALUE_TYPE CRectAttribute::getType() const { return EAT_RECT; }
const wchar_t* CRectAttribute::getTypeString() const { return L"rect"; }

// ---- matrices and quaternions

CMatrixAttribute::CMatrixAttribute(const c8* name, const core::matrix4& value, bool readOnly)
	: CNumbersAttribute(name, 16, true, readOnly)
{
	setMatrix(value);
}

core::quaternion CMatrixAttribute::getQuaternion() const
{
	const core::matrix4 matrix = getMatrix();
	f32 m[16];
	for (u32 i = 0; i < 16; ++i)
		m[i] = matrix[i];
	// The trace and the largest diagonal element choose which component is taken from the diagonal
	// directly as s / 2; the others are divided by 4 times it (r = 0.5 / s), which keeps the
	// divisor away from zero. E.g. the identity gives trace 3, s 2, r 0.25, and so 0, 0, 0, 1.
	const f32 trace = m[0] + m[5] + m[10];
	f32 x, y, z, w;
	if (trace > 0.f)
	{
		const f32 s = sqrtf(trace + 1.f);
		const f32 r = 0.5f / s;
		x = r * (m[9] - m[6]);
		y = r * (m[2] - m[8]);
		z = r * (m[4] - m[1]);
		w = s / 2.f;
	}
	else if (m[0] > m[5] && m[0] > m[10])
	{
		// Reached only when m[0] is strictly greater than both other diagonal elements; ties fall
		// through to the later branches.
		const f32 s = sqrtf(1.f + m[0] - m[5] - m[10]);
		const f32 r = 0.5f / s;
		x = s / 2.f;
		y = r * (m[1] + m[4]);
		z = r * (m[2] + m[8]);
		w = r * (m[9] - m[6]);
	}
	else if (m[5] > m[10])
	{
		const f32 s = sqrtf(1.f + m[5] - m[0] - m[10]);
		const f32 r = 0.5f / s;
		x = r * (m[1] + m[4]);
		y = s / 2.f;
		z = r * (m[6] + m[9]);
		w = r * (m[2] - m[8]);
	}
	else
	{
		const f32 s = sqrtf(1.f + m[10] - m[0] - m[5]);
		const f32 r = 0.5f / s;
		x = r * (m[2] + m[8]);
		y = r * (m[6] + m[9]);
		z = s / 2.f;
		w = r * (m[4] - m[1]);
	}
	// Scales to unit length unless the squared length is exactly 1; the identity result 0, 0, 0, 1
	// is left as it is.
	const f32 lengthSq = x * x + y * y + z * z + w * w;
	if (lengthSq != 1.f)
	{
		const f32 scale = 1.f / sqrtf(lengthSq);
		x *= scale;
		y *= scale;
		z *= scale;
		w *= scale;
	}
	return core::quaternion(x, y, z, w);
}

E_ATTRIBUTE_VALUE_TYPE CMatrixAttribute::getType() const { return EAT_MATRIX; }
const wchar_t* CMatrixAttribute::getTypeString() const { return L"matrix"; }

CQuaternionAttribute::CQuaternionAttribute(const c8* name, core::quaternion value, bool readOnly)
	: CNumbersAttribute(name, 4, true, readOnly)
{
	setQuaternion(value);
}

core::matrix4 CQuaternionAttribute::getMatrix() const
{
	// The transpose of the engine quaternion's own matrix: the inverse of the conversion
	// in CMatrixAttribute::getQuaternion, so attribute values round-trip.
	core::matrix4 engine;
	getQuaternion().getMatrix(engine);
	core::matrix4 m = core::IdentityMatrix;
	for (u32 row = 0; row < 4; ++row)
	{
		for (u32 column = 0; column < 4; ++column)
			m[row + 4 * column] = engine[column + 4 * row];
	}
	return m;
}

E_ATTRIBUTE_VALUE_TYPE CQuaternionAttribute::getType() const { return EAT_QUATERNION; }
const wchar_t* CQuaternionAttribute::getTypeString() const { return L"quaternion"; }

// ---- boxes, planes, triangles, lines

CBBoxAttribute::CBBoxAttribute(const c8* name, core::aabbox3df value, bool readOnly)
	: CNumbersAttribute(name, 6, true, readOnly)
{
	setBoundingBox(value);
}

E_ATTRIBUTE_VALUE_TYPE CBBoxAttribute::getType() const { return EAT_BBOX; }
const wchar_t* CBBoxAttribute::getTypeString() const { return L"box3d"; }

CPlaneAttribute::CPlaneAttribute(const c8* name, core::plane3df value, bool readOnly)
	: CNumbersAttribute(name, 4, true, readOnly)
{
	setPlane(value);
}

E_ATTRIBUTE_VALUE_TYPE CPlaneAttribute::getType() const { return EAT_PLANE; }
const wchar_t* CPlaneAttribute::getTypeString() const { return L"plane"; }

CTriangleAttribute::CTriangleAttribute(const c8* name, core::triangle3df value, bool readOnly)
	: CNumbersAttribute(name, 9, true, readOnly)
{
	setTriangle3d(value);
}

core::plane3df CTriangleAttribute::getPlane() const
{
	const core::triangle3df t = getTriangle();
	const core::vector3df u(t.pointB.X - t.pointA.X, t.pointB.Y - t.pointA.Y, t.pointB.Z - t.pointA.Z);
	const core::vector3df v(t.pointC.X - t.pointA.X, t.pointC.Y - t.pointA.Y, t.pointC.Z - t.pointA.Z);
	// This is (C - A) x (B - A): A at the origin, B at 1, 0, 0 and C at 0, 1, 0 give the normal 0,
	// 0, -1.
	core::vector3df n(u.Z * v.Y - u.Y * v.Z, u.X * v.Z - u.Z * v.X, u.Y * v.X - u.X * v.Y);
	const f32 lengthSq = n.X * n.X + n.Y * n.Y + n.Z * n.Z;
	// Collinear points give a zero normal, left unscaled to avoid dividing by zero, and the plane
	// then has distance 0.
	if (lengthSq != 0.f)
	{
		const f32 scale = 1.f / sqrtf(lengthSq);
		n = core::vector3df(n.X * scale, n.Y * scale, n.Z * scale);
	}
	// d makes point A satisfy n·p + d = 0: the example triangle moved to z = 2, with normal 0, 0,
	// -1, gives d = 2.
	const f32 d = -(n.X * t.pointA.X + n.Y * t.pointA.Y + n.Z * t.pointA.Z);
	return core::plane3df(n, d);
}

E_ATTRIBUTE_VALUE_TYPE CTriangleAttribute::getType() const { return EAT_TRIANGLE3D; }
const wchar_t* CTriangleAttribute::getTypeString() const { return L"triangle"; }

CLine2dAttribute::CLine2dAttribute(const c8* name, core::line2df value, bool readOnly)
	: CNumbersAttribute(name, 4, true, readOnly)
{
	setLine2d(value);
}

E_ATTRIBUTE_VALUE_TYPE CLine2dAttribute::getType() const { return EAT_LINE2D; }
const wchar_t* CLine2dAttribute::getTypeString() const { return L"line2d"; }

CLine3dAttribute::CLine3dAttribute(const c8* name, core::line3df value, bool readOnly)
	: CNumbersAttribute(name, 6, true, readOnly)
{
	setLine3d(value);
}

E_ATTRIBUTE_VALUE_TYPE CLine3dAttribute::getType() const { return EAT_LINE3D; }
const wchar_t* CLine3dAttribute::getTypeString() const { return L"line3d"; }
} // namespace io
} // namespace zad
