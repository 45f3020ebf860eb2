/*
 * Keeps a named, ordered list of typed attribute objects and converts it to and from XML. Every
 * value kind offers add, set and get by name, and get and set by index. The by-name forms all go
 * through indexOf, so when a name repeats, only its first attribute is ever read, set or removed.
 * The set owns every attribute it appends and drops each one when it is removed or cleared. It
 * also holds a reference to the texture provider and hands it to each texture attribute. write
 * emits one element per attribute, named by its type string and carrying its name and text value;
 * read rebuilds them by adding an attribute of the kind the element names and handing it the
 * stored text, or, for string arrays, by collecting the numbered values.
 */
#include "CAttributes.h"
#include "CEnumAttribute.h"
#include "CNumbersAttribute.h"
#include "CScalarAttributes.h"
#include "CStringAttribute.h"
#include "CStringWArrayAttribute.h"
#include "CTextureAttribute.h"
#include "attributeConversions.h"
#include "os.h"
#include "zadAllocator.h"
#include <cstring>
#include <cwchar>
#include <type_traits>
#include <utility>

namespace zad
{
namespace io
{
namespace
{
// Serves both as the fallback for a missing triangle and as the placeholder a "triangle" element
// starts from in read.
core::triangle3df zeroTriangle()
{
	const core::vector3df zero(0.f, 0.f, 0.f);
	return core::triangle3df(zero, zero, zero);
}

//! k for an XML attribute named "value" followed by the decimal text of k (no sign, no
//! leading zero), -1 for any other name.
s32 stringArrayIndexOf(const wchar_t* xmlName)
{
	static const wchar_t prefix[] = L"value";
	if (!xmlName || wcsncmp(xmlName, prefix, 5) != 0)
		return -1;
	const wchar_t* digits = xmlName + 5;
	// A bare "value" and any index with a leading zero are refused, so each index has exactly one
	// spelling: "value0" gives 0 and "value12" gives 12, while "value012" and "value" give -1.
	if (!digits[0] || (digits[0] == L'0' && digits[1]))
		return -1;
	s64 index = 0;
	for (const wchar_t* p = digits; *p; ++p)
	{
		// Any non-digit, including a sign or a trailing space, makes the whole name a non-index.
		if (*p < L'0' || *p > L'9')
			return -1;
		index = index * 10 + (*p - L'0');
		// The value is accumulated in 64 bits, so this check trips before anything can wrap. The
		// largest value ever reached is 2147483647 * 10 + 9, far inside s64, and "value2147483648"
		// gives -1.
		if (index > 0x7fffffff)
			return -1;
	}
	return static_cast<s32>(index);
}

// The operations every value kind repeats, written once over the kind.

template <class TAttribute, class... Args>
void append(core::array<IAttribute*>& attributes, Args&&... args)
{
	// From here on the set owns the new attribute; removeAttribute or clear drops it once.
	attributes.push_back(new (EMH_DEFAULT) TAttribute(std::forward<Args>(args)...));
}

//! The value of the attribute, or fallback when there is none.
template <class T>
T valueOf(const IAttribute* attribute, T (IAttribute::*get)() const,
	const std::common_type_t<T>& fallback)
{
	// The fallback is typed std::common_type_t<T>, which takes no part in deduction. T therefore
	// comes from the getter alone, and fallbacks such as 0, nullptr or L"unknown" convert to it
	// instead of clashing with it.
	return attribute ? (attribute->*get)() : fallback;
}

//! Sets the value of the attribute; nothing when there is none.
template <class T>
void assign(IAttribute* attribute, void (IAttribute::*set)(T), const T& value)
{
	// A missing attribute is ignored and nothing is added; this covers an out-of-range index and
	// the -1 from a failed lookup.
	if (attribute)
		(attribute->*set)(value);
}

//! Sets the first attribute of the name, or appends a new one when none has it.
template <class AddArg, class T>
void setOrAdd(CAttributes* set, const c8* attributeName, const T& value,
	void (CAttributes::*add)(const c8*, AddArg, bool))
{
	// Only the first attribute with this name is updated; a missing one is appended as writable.
	// The value goes to the setAttribute overload for its own type. The add member's parameter
	// type is deduced, unless the caller names it, as is done for the overloaded addString.
	const s32 index = set->findAttribute(attributeName);
	if (index >= 0)
		set->setAttribute(index, value);
	else
		(set->*add)(attributeName, value, false);
}
} // namespace

// The provider stays referenced for the life of the set because texture attributes are built with
// it. A null provider is allowed and is simply passed on.
CAttributes::CAttributes(ITextureProvider* driver)
	: Driver(driver)
{
	if (Driver)
		Driver->addReference();
}

CAttributes::~CAttributes()
{
	// Attributes are dropped first, while the set still holds its reference to the provider they
	// were built with.
	clear();
	if (Driver)
		Driver->drop();
}

// ---- general operations

s32 CAttributes::indexOf(const c8* attributeName) const
{
	// A linear scan in insertion order: the first attribute whose name equals the text wins, and a
	// null name finds nothing.
	if (!attributeName)
		return -1;
	for (u32 i = 0; i < Attributes.size(); ++i)
	{
		if (Attributes[i]->getName() == attributeName)
			return static_cast<s32>(i);
	}
	return -1;
}

IAttribute* CAttributes::getAttributeP(const c8* attributeName) const
{
	return getAttributeAt(indexOf(attributeName));
}

IAttribute* CAttributes::getAttributeAt(s32 index) const
{
	// Negative indexes, including the -1 from a failed lookup, and indexes past the end give null.
	// Every by-index accessor treats null as "no attribute".
	if (index < 0 || static_cast<u32>(index) >= Attributes.size())
		return nullptr;
	return Attributes[static_cast<u32>(index)];
}

IAttribute* CAttributes::lastAttribute() const
{
	// There is no bounds check here: this is callable only on a non-empty list, which holds where
	// it is used, right after an append.
	return Attributes[Attributes.size() - 1];
}

u32 CAttributes::getAttributeCount() const { return Attributes.size(); }

const c8* CAttributes::getAttributeName(s32 index)
{
	const IAttribute* attribute = getAttributeAt(index);
	// The pointer is into the attribute's own name and stays valid only while that attribute
	// remains in the set.
	return attribute ? attribute->getName().c_str() : nullptr;
}

E_ATTRIBUTE_VALUE_TYPE CAttributes::getAttributeType(const c8* attributeName)
{
	return getAttributeType(indexOf(attributeName));
}

E_ATTRIBUTE_VALUE_TYPE CAttributes::getAttributeType(s32 index)
{
	return valueOf(getAttributeAt(index), &IAttribute::getType, EAT_UNKNOWN);
}

const wchar_t* CAttributes::getAttributeTypeString(const c8* attributeName)
{
	return getAttributeTypeString(indexOf(attributeName));
}

const wchar_t* CAttributes::getAttributeTypeString(s32 index)
{
	// A missing attribute reports the type text "unknown"; read adds nothing for an element of
	// that name.
	return valueOf(getAttributeAt(index), &IAttribute::getTypeString, L"unknown");
}

bool CAttributes::existsAttribute(const c8* attributeName)
{
	return indexOf(attributeName) >= 0;
}

s32 CAttributes::findAttribute(const c8* attributeName)
{
	return indexOf(attributeName);
}

void CAttributes::removeAttribute(const c8* attributeName)
{
	const s32 index = indexOf(attributeName);
	if (index < 0)
		return;
	// The attribute is dropped while the pointer is still in the array, then its slot is removed.
	// Only the first attribute of a repeated name goes; the rest stay.
	Attributes[static_cast<u32>(index)]->drop();
	Attributes.remove_at(static_cast<u32>(index));
}

void CAttributes::clear()
{
	// Each attribute is dropped once, then the array is emptied so that no dropped pointer stays
	// in it.
	for (u32 i = 0; i < Attributes.size(); ++i)
		Attributes[i]->drop();
	Attributes.clear();
}

// ---- strings; a null text set by name removes the attribute instead

void CAttributes::addString(const c8* attributeName, const c8* value, bool readOnly)
{
	append<CStringAttribute>(Attributes, attributeName, value, readOnly);
}

void CAttributes::setAttribute(const c8* attributeName, const c8* value)
{
	// A null text removes the attribute instead of storing a null, so null for a name that does
	// not exist does nothing.
	if (value)
		setOrAdd<const c8*>(this, attributeName, value, &CAttributes::addString);
	else
		removeAttribute(attributeName);
}

core::stringc CAttributes::getAttributeAsString(const c8* attributeName)
{
	return getAttributeAsString(indexOf(attributeName));
}

void CAttributes::getAttributeAsString(const c8* attributeName, c8* target, u32 targetSize)
{
	// The temporary string lives to the end of the full expression, so its c_str stays valid while
	// attributeCopyText reads it. A missing attribute gives the empty text.
	attributeCopyText(getAttributeAsString(attributeName).c_str(), target, targetSize);
}

core::stringc CAttributes::getAttributeAsString(s32 index)
{
	return valueOf(getAttributeAt(index), &IAttribute::getString, core::stringc());
}

void CAttributes::setAttribute(s32 index, const c8* value)
{
	// assign takes T from the value, const c8*, which selects the narrow overload of setString.
	assign(getAttributeAt(index), &IAttribute::setString, value);
}

void CAttributes::addString(const c8* attributeName, const wchar_t* value, bool readOnly)
{
	append<CStringAttribute>(Attributes, attributeName, value, readOnly);
}

void CAttributes::setAttribute(const c8* attributeName, const wchar_t* value)
{
	// As with narrow text, null removes the attribute; the wchar_t AddArg picks the wide
	// addString.
	if (value)
		setOrAdd<const wchar_t*>(this, attributeName, value, &CAttributes::addString);
	else
		removeAttribute(attributeName);
}

core::stringw CAttributes::getAttributeAsStringW(const c8* attributeName)
{
	return getAttributeAsStringW(indexOf(attributeName));
}

void CAttributes::getAttributeAsStringW(const c8* attributeName, wchar_t* target, u32 targetSize)
{
	attributeCopyText(getAttributeAsStringW(attributeName).c_str(), target, targetSize);
}

core::stringw CAttributes::getAttributeAsStringW(s32 index)
{
	return valueOf(getAttributeAt(index), &IAttribute::getStringW, core::stringw());
}

void CAttributes::setAttribute(s32 index, const wchar_t* value)
{
	assign(getAttributeAt(index), &IAttribute::setString, value);
}

// ---- binary data

void CAttributes::addBinary(const c8* attributeName, const void* data, s32 dataSizeInBytes,
	bool readOnly)
{
	append<CBinaryAttribute>(Attributes, attributeName, data, dataSizeInBytes, readOnly);
}

void CAttributes::setAttribute(const c8* attributeName, const void* data, s32 dataSizeInBytes)
{
	// This is written out rather than going through setOrAdd, whose add member takes a single
	// value, because binary data comes as a pointer and a byte count.
	const s32 index = indexOf(attributeName);
	if (index >= 0)
		setAttribute(index, data, dataSizeInBytes);
	else
		addBinary(attributeName, data, dataSizeInBytes, false);
}

void CAttributes::getAttributeAsBinaryData(const c8* attributeName, void* outData,
	s32 maxSizeInBytes)
{
	getAttributeAsBinaryData(indexOf(attributeName), outData, maxSizeInBytes);
}

void CAttributes::getAttributeAsBinaryData(s32 index, void* outData, s32 maxSizeInBytes)
{
	// With no attribute, outData is left as it was. How many bytes land in it is up to the
	// attribute's getBinary.
	if (const IAttribute* attribute = getAttributeAt(index))
		attribute->getBinary(outData, maxSizeInBytes);
}

void CAttributes::setAttribute(s32 index, const void* data, s32 dataSizeInBytes)
{
	if (IAttribute* attribute = getAttributeAt(index))
		attribute->setBinary(data, dataSizeInBytes);
}

// ---- enumerations

void CAttributes::addEnum(const c8* attributeName, const c8* enumValue,
	const c8* const* enumerationLiterals, bool readOnly)
{
	append<CEnumAttribute>(Attributes, attributeName, enumValue, enumerationLiterals, readOnly);
}

void CAttributes::addEnum(const c8* attributeName, s32 enumValue,
	const c8* const* enumerationLiterals, bool readOnly)
{
	// The enum is created with empty text, then set by number through setInt. The attribute that
	// receives setInt is the one just made, because append always pushes to the end.
	addEnum(attributeName, "", enumerationLiterals, readOnly);
	lastAttribute()->setInt(enumValue);
}

void CAttributes::setAttribute(const c8* attributeName, const c8* enumValue,
	const c8* const* enumerationLiterals)
{
	// This is spelled out for the same reason as the binary setter: an enum needs both its text
	// and its literal list.
	const s32 index = indexOf(attributeName);
	if (index >= 0)
		setAttribute(index, enumValue, enumerationLiterals);
	else
		addEnum(attributeName, enumValue, enumerationLiterals, false);
}

namespace
{
s32 positionOfLiteral(const IAttribute* attribute, const c8* const* literals)
{
	// Returns the position of the current enum text in a null-terminated literal list, compared
	// exactly with strcmp. With {"low", "high", null} and the text "high" it gives 1. A text not
	// in the list, a null text, a null list or no attribute gives -1.
	if (!attribute || !literals)
		return -1;
	const c8* current = attribute->getEnum();
	if (!current)
		return -1;
	for (s32 i = 0; literals[i]; ++i)
	{
		if (strcmp(literals[i], current) == 0)
			return i;
	}
	return -1;
}
} // namespace

const c8* CAttributes::getAttributeAsEnumeration(const c8* attributeName)
{
	return getAttributeAsEnumeration(indexOf(attributeName));
}

s32 CAttributes::getAttributeAsEnumeration(const c8* attributeName,
	const c8* const* enumerationLiteralsToUse)
{
	return getAttributeAsEnumeration(indexOf(attributeName), enumerationLiteralsToUse);
}

s32 CAttributes::getAttributeAsEnumeration(s32 index, const c8* const* enumerationLiteralsToUse)
{
	return positionOfLiteral(getAttributeAt(index), enumerationLiteralsToUse);
}

const c8* CAttributes::getAttributeAsEnumeration(s32 index)
{
	// The fallback for a missing attribute is a null text, so callers must check it before use.
	return valueOf(getAttributeAt(index), &IAttribute::getEnum, nullptr);
}

void CAttributes::getAttributeEnumerationLiteralsOfEnumeration(const c8* attributeName,
	core::array<core::stringc>& outLiterals)
{
	getAttributeEnumerationLiteralsOfEnumeration(indexOf(attributeName), outLiterals);
}

void CAttributes::getAttributeEnumerationLiteralsOfEnumeration(s32 index,
	core::array<core::stringc>& outLiterals)
{
	const IAttribute* attribute = getAttributeAt(index);
	// The type check guards the static_cast. For any other kind, or with no attribute, outLiterals
	// keeps whatever it held.
	if (attribute && attribute->getType() == EAT_ENUM)
		outLiterals = static_cast<const CEnumAttribute*>(attribute)->getLiterals();
}

void CAttributes::setAttribute(s32 index, const c8* enumValue, const c8* const* enumerationLiterals)
{
	if (IAttribute* attribute = getAttributeAt(index))
		attribute->setEnum(enumValue, enumerationLiterals);
}

// ---- the other kinds: add, set by name, get by name, get by index, set by index

void CAttributes::addInt(const c8* attributeName, s32 value, bool readOnly)
{
	append<CIntAttribute>(Attributes, attributeName, value, readOnly);
}

void CAttributes::setAttribute(const c8* attributeName, s32 value)
{
	// AddArg is deduced as s32 from addInt's parameter; the same pattern serves every kind below.
	setOrAdd(this, attributeName, value, &CAttributes::addInt);
}

s32 CAttributes::getAttributeAsInt(const c8* attributeName)
{
	return getAttributeAsInt(indexOf(attributeName));
}

s32 CAttributes::getAttributeAsInt(s32 index)
{
	// A missing attribute reads as 0, the same as a stored 0, so existsAttribute is the way to
	// tell the two apart.
	return valueOf(getAttributeAt(index), &IAttribute::getInt, 0);
}

void CAttributes::setAttribute(s32 index, s32 value)
{
	assign(getAttributeAt(index), &IAttribute::setInt, value);
}

void CAttributes::addFloat(const c8* attributeName, f32 value, bool readOnly)
{
	append<CFloatAttribute>(Attributes, attributeName, value, readOnly);
}

void CAttributes::setAttribute(const c8* attributeName, f32 value)
{
	setOrAdd(this, attributeName, value, &CAttributes::addFloat);
}

f32 CAttributes::getAttributeAsFloat(const c8* attributeName)
{
	return getAttributeAsFloat(indexOf(attributeName));
}

f32 CAttributes::getAttributeAsFloat(s32 index)
{
	return valueOf(getAttributeAt(index), &IAttribute::getFloat, 0.f);
}

void CAttributes::setAttribute(s32 index, f32 value)
{
	assign(getAttributeAt(index), &IAttribute::setFloat, value);
}
void CAttributes::addBool(const c8* attributeName, bool value, bool readOnly)
{
	append<CBoolAttribute>(Attributes, attributeName, value, readOnly);
}

void CAttributes::setAttribute(const c8* attributeName, bool value)
{
	setOrAdd(this, attributeName, value, &CAttributes::addBool);
}

bool CAttributes::getAttributeAsBool(const c8* attributeName)
{
	return getAttributeAsBool(indexOf(attributeName));
}

bool CAttributes::getAttributeAsBool(s32 index)
{
	// As with ints, false for a missing attribute cannot be told from a stored false.
	return valueOf(getAttributeAt(index), &IAttribute::getBool, false);
}

void CAttributes::setAttribute(s32 index, bool value)
{
	assign(getAttributeAt(index), &IAttribute::setBool, value);
}
void CAttributes::addColor(const c8* attributeName, video::SColor value, bool readOnly)
{
	append<CColorAttribute>(Attributes, attributeName, value, readOnly);
}

void CAttributes::setAttribute(const c8* attributeName, video::SColor value)
{
	setOrAdd(this, attributeName, value, &CAttributes::addColor);
}

video::SColor CAttributes::getAttributeAsColor(const c8* attributeName)
{
	return getAttributeAsColor(indexOf(attributeName));
}

video::SColor CAttributes::getAttributeAsColor(s32 index)
{
	// A missing color reads as all four channels 0, the same as the "color" placeholder in read.
	return valueOf(getAttributeAt(index), &IAttribute::getColor, attributeMakeColor(0, 0, 0, 0));
}

void CAttributes::setAttribute(s32 index, video::SColor value)
{
	assign(getAttributeAt(index), &IAttribute::setColor, value);
}
void CAttributes::addColorf(const c8* attributeName, video::SColorf value, bool readOnly)
{
	append<CColorfAttribute>(Attributes, attributeName, value, readOnly);
}

void CAttributes::setAttribute(const c8* attributeName, video::SColorf value)
{
	setOrAdd(this, attributeName, value, &CAttributes::addColorf);
}

video::SColorf CAttributes::getAttributeAsColorf(const c8* attributeName)
{
	return getAttributeAsColorf(indexOf(attributeName));
}

video::SColorf CAttributes::getAttributeAsColorf(s32 index)
{
	// A missing float color reads as 0, 0, 0 with alpha 1, the same as the placeholder read starts
	// a "colorf" element from.
	return valueOf(getAttributeAt(index), &IAttribute::getColorf, attributeMakeColorf(0.f, 0.f, 0.f, 1.f));
}

void CAttributes::setAttribute(s32 index, video::SColorf value)
{
	// setColor is overloaded; assign takes T from the SColorf value, and that selects the
	// float-color overload.
	assign(getAttributeAt(index), &IAttribute::setColor, value);
}
void CAttributes::addVector3d(const c8* attributeName, core::vector3df value, bool readOnly)
{
	append<CVector3DAttribute>(Attributes, attributeName, value, readOnly);
}

void CAttributes::setAttribute(const c8* attributeName, core::vector3df value)
{
	setOrAdd(this, attributeName, value, &CAttributes::addVector3d);
}

core::vector3df CAttributes::getAttributeAsVector3d(const c8* attributeName)
{
	return getAttributeAsVector3d(indexOf(attributeName));
}

core::vector3df CAttributes::getAttributeAsVector3d(s32 index)
{
	return valueOf(getAttributeAt(index), &IAttribute::getVector, core::vector3df(0.f, 0.f, 0.f));
}

void CAttributes::setAttribute(s32 index, core::vector3df value)
{
	assign(getAttributeAt(index), &IAttribute::setVector, value);
}
void CAttributes::addPosition2d(const c8* attributeName, core::position2di value, bool readOnly)
{
	append<CPosition2DAttribute>(Attributes, attributeName, value, readOnly);
}

void CAttributes::setAttribute(const c8* attributeName, core::position2di value)
{
	setOrAdd(this, attributeName, value, &CAttributes::addPosition2d);
}

core::position2di CAttributes::getAttributeAsPosition2d(const c8* attributeName)
{
	return getAttributeAsPosition2d(indexOf(attributeName));
}

core::position2di CAttributes::getAttributeAsPosition2d(s32 index)
{
	return valueOf(getAttributeAt(index), &IAttribute::getPosition, core::position2di(0, 0));
}

void CAttributes::setAttribute(s32 index, core::position2di value)
{
	assign(getAttributeAt(index), &IAttribute::setPosition, value);
}
void CAttributes::addRect(const c8* attributeName, core::recti value, bool readOnly)
{
	append<CRectAttribute>(Attributes, attributeName, value, readOnly);
}

void CAttributes::setAttribute(const c8* attributeName, core::recti value)
{
	setOrAdd(this, attributeName, value, &CAttributes::addRect);
}

core::recti CAttributes::getAttributeAsRect(const c8* attributeName)
{
	return getAttributeAsRect(indexOf(attributeName));
}

core::recti CAttributes::getAttributeAsRect(s32 index)
{
	return valueOf(getAttributeAt(index), &IAttribute::getRect, core::recti(0, 0, 0, 0));
}

void CAttributes::setAttribute(s32 index, core::recti value)
{
	assign(getAttributeAt(index), &IAttribute::setRect, value);
}
void CAttributes::addMatrix(const c8* attributeName, const core::matrix4& value, bool readOnly)
{
	append<CMatrixAttribute>(Attributes, attributeName, value, readOnly);
}

void CAttributes::setAttribute(const c8* attributeName, const core::matrix4& value)
{
	setOrAdd(this, attributeName, value, &CAttributes::addMatrix);
}

core::matrix4 CAttributes::getAttributeAsMatrix(const c8* attributeName)
{
	return getAttributeAsMatrix(indexOf(attributeName));
}

core::matrix4 CAttributes::getAttributeAsMatrix(s32 index)
{
	// A missing matrix reads as the identity, which is also the value a "matrix" element starts
	// from before its text is applied.
	return valueOf(getAttributeAt(index), &IAttribute::getMatrix, core::IdentityMatrix);
}

void CAttributes::setAttribute(s32 index, const core::matrix4& value)
{
	assign(getAttributeAt(index), &IAttribute::setMatrix, value);
}
void CAttributes::addQuaternion(const c8* attributeName, core::quaternion value, bool readOnly)
{
	append<CQuaternionAttribute>(Attributes, attributeName, value, readOnly);
}

void CAttributes::setAttribute(const c8* attributeName, core::quaternion value)
{
	setOrAdd(this, attributeName, value, &CAttributes::addQuaternion);
}

core::quaternion CAttributes::getAttributeAsQuaternion(const c8* attributeName)
{
	return getAttributeAsQuaternion(indexOf(attributeName));
}

core::quaternion CAttributes::getAttributeAsQuaternion(s32 index)
{
	return valueOf(getAttributeAt(index), &IAttribute::getQuaternion, core::quaternion(0.f, 1.f, 0.f, 0.f));
}

void CAttributes::setAttribute(s32 index, core::quaternion value)
{
	assign(getAttributeAt(index), &IAttribute::setQuaternion, value);
}
void CAttributes::addBox3d(const c8* attributeName, core::aabbox3df value, bool readOnly)
{
	append<CBBoxAttribute>(Attributes, attributeName, value, readOnly);
}

void CAttributes::setAttribute(const c8* attributeName, core::aabbox3df value)
{
	setOrAdd(this, attributeName, value, &CAttributes::addBox3d);
}

core::aabbox3df CAttributes::getAttributeAsBox3d(const c8* attributeName)
{
	return getAttributeAsBox3d(indexOf(attributeName));
}

core::aabbox3df CAttributes::getAttributeAsBox3d(s32 index)
{
	return valueOf(getAttributeAt(index), &IAttribute::getBBox, core::aabbox3df(0.f, 0.f, 0.f, 0.f, 0.f, 0.f));
}

void CAttributes::setAttribute(s32 index, core::aabbox3df value)
{
	assign(getAttributeAt(index), &IAttribute::setBBox, value);
}
void CAttributes::addPlane3d(const c8* attributeName, core::plane3df value, bool readOnly)
{
	append<CPlaneAttribute>(Attributes, attributeName, value, readOnly);
}

void CAttributes::setAttribute(const c8* attributeName, core::plane3df value)
{
	setOrAdd(this, attributeName, value, &CAttributes::addPlane3d);
}

core::plane3df CAttributes::getAttributeAsPlane3d(const c8* attributeName)
{
	return getAttributeAsPlane3d(indexOf(attributeName));
}

core::plane3df CAttributes::getAttributeAsPlane3d(s32 index)
{
	// A missing plane reads as normal (0, 1, 0) with distance -0, the same as the "plane"
	// placeholder in read.
	return valueOf(getAttributeAt(index), &IAttribute::getPlane, core::plane3df(core::vector3df(0.f, 1.f, 0.f), -0.f));
}

void CAttributes::setAttribute(s32 index, core::plane3df value)
{
	assign(getAttributeAt(index), &IAttribute::setPlane, value);
}
void CAttributes::addTriangle3d(const c8* attributeName, core::triangle3df value, bool readOnly)
{
	append<CTriangleAttribute>(Attributes, attributeName, value, readOnly);
}

void CAttributes::setAttribute(const c8* attributeName, core::triangle3df value)
{
	setOrAdd(this, attributeName, value, &CAttributes::addTriangle3d);
}

core::triangle3df CAttributes::getAttributeAsTriangle3d(const c8* attributeName)
{
	return getAttributeAsTriangle3d(indexOf(attributeName));
}

core::triangle3df CAttributes::getAttributeAsTriangle3d(s32 index)
{
	return valueOf(getAttributeAt(index), &IAttribute::getTriangle, zeroTriangle());
}

void CAttributes::setAttribute(s32 index, core::triangle3df value)
{
	assign(getAttributeAt(index), &IAttribute::setTriangle, value);
}
void CAttributes::addLine2d(const c8* attributeName, core::line2df value, bool readOnly)
{
	append<CLine2dAttribute>(Attributes, attributeName, value, readOnly);
}

void CAttributes::setAttribute(const c8* attributeName, core::line2df value)
{
	setOrAdd(this, attributeName, value, &CAttributes::addLine2d);
}

core::line2df CAttributes::getAttributeAsLine2d(const c8* attributeName)
{
	return getAttributeAsLine2d(indexOf(attributeName));
}

core::line2df CAttributes::getAttributeAsLine2d(s32 index)
{
	return valueOf(getAttributeAt(index), &IAttribute::getLine2d, core::line2df(0.f, 0.f, 0.f, 0.f));
}

void CAttributes::setAttribute(s32 index, core::line2df value)
{
	assign(getAttributeAt(index), &IAttribute::setLine2d, value);
}
void CAttributes::addLine3d(const c8* attributeName, core::line3df value, bool readOnly)
{
	append<CLine3dAttribute>(Attributes, attributeName, value, readOnly);
}

void CAttributes::setAttribute(const c8* attributeName, core::line3df value)
{
	setOrAdd(this, attributeName, value, &CAttributes::addLine3d);
}

core::line3df CAttributes::getAttributeAsLine3d(const c8* attributeName)
{
	return getAttributeAsLine3d(indexOf(attributeName));
}

core::line3df CAttributes::getAttributeAsLine3d(s32 index)
{
	return valueOf(getAttributeAt(index), &IAttribute::getLine3d, core::line3df(0.f, 0.f, 0.f, 0.f, 0.f, 0.f));
}

void CAttributes::setAttribute(s32 index, core::line3df value)
{
	assign(getAttributeAt(index), &IAttribute::setLine3d, value);
}
void CAttributes::addTexture(const c8* attributeName, video::ITexture* value, bool readOnly)
{
	// Unlike the other kinds, texture attributes also get the provider held by the set, which may
	// be null.
	append<CTextureAttribute>(Attributes, attributeName, value, Driver, readOnly);
}

void CAttributes::setAttribute(const c8* attributeName, video::ITexture* value)
{
	setOrAdd(this, attributeName, value, &CAttributes::addTexture);
}

video::ITexture* CAttributes::getAttributeAsTexture(const c8* attributeName)
{
	return getAttributeAsTexture(indexOf(attributeName));
}

video::ITexture* CAttributes::getAttributeAsTexture(s32 index)
{
	return valueOf(getAttributeAt(index), &IAttribute::getTexture, nullptr);
}

void CAttributes::setAttribute(s32 index, video::ITexture* value)
{
	assign(getAttributeAt(index), &IAttribute::setTexture, value);
}
void CAttributes::addUserPointer(const c8* attributeName, void* value, bool readOnly)
{
	append<CUserPointerAttribute>(Attributes, attributeName, value, readOnly);
}

void CAttributes::setAttribute(const c8* attributeName, void* value)
{
	setOrAdd(this, attributeName, value, &CAttributes::addUserPointer);
}

void* CAttributes::getAttributeAsUserPointer(const c8* attributeName)
{
	return getAttributeAsUserPointer(indexOf(attributeName));
}

void* CAttributes::getAttributeAsUserPointer(s32 index)
{
	// Pointers can be set and read here, but read adds nothing for an element named userPointer,
	// so a stored pointer is not restored from XML.
	return valueOf(getAttributeAt(index), &IAttribute::getUserPointer, nullptr);
}

void CAttributes::setAttribute(s32 index, void* value)
{
	assign(getAttributeAt(index), &IAttribute::setUserPointer, value);
}
void CAttributes::addArray(const c8* attributeName, const core::array<core::stringw>& value, bool readOnly)
{
	append<CStringWArrayAttribute>(Attributes, attributeName, value, readOnly);
}

void CAttributes::setAttribute(const c8* attributeName, const core::array<core::stringw>& value)
{
	setOrAdd(this, attributeName, value, &CAttributes::addArray);
}

core::array<core::stringw> CAttributes::getAttributeAsArray(const c8* attributeName)
{
	return getAttributeAsArray(indexOf(attributeName));
}

core::array<core::stringw> CAttributes::getAttributeAsArray(s32 index)
{
	// A missing attribute gives an empty array.
	return valueOf(getAttributeAt(index), &IAttribute::getArray, core::array<core::stringw>());
}

void CAttributes::setAttribute(s32 index, const core::array<core::stringw>& value)
{
	assign(getAttributeAt(index), &IAttribute::setArray, value);
}

// ---- XML

bool CAttributes::write(IXMLWriter* writer, bool writeXMLHeader, const wchar_t* elementName)
{
	// Without a writer, nothing is written and the result is false.
	if (!writer)
		return false;
	if (writeXMLHeader)
		writer->writeXMLHeader();
	// This default is the same as in read, so a set written and read back with null element names
	// finds its own closing tag.
	const wchar_t* element = elementName ? elementName : L"attributes";
	writer->writeElement(element, false);
	writer->writeLineBreak();

	for (u32 i = 0; i < Attributes.size(); ++i)
	{
		const IAttribute* attribute = Attributes[i];
		const core::stringw name(attribute->getName().c_str());
		// A string array does not fit one value attribute, so it gets a name, a count and numbered
		// value attributes. For example, "a" and "b" under the name "tags" give name="tags"
		// count="2" value0="a" value1="b".
		if (attribute->getType() == EAT_STRINGWARRAY)
		{
			const core::array<core::stringw> strings = attribute->getArray();
			core::array<core::stringw> names;
			core::array<core::stringw> values;
			names.push_back(core::stringw(L"name"));
			values.push_back(name);
			names.push_back(core::stringw(L"count"));
			values.push_back(core::stringw(core::stringc(strings.size()).c_str()));
			for (u32 k = 0; k < strings.size(); ++k)
			{
				// The value names follow the form stringArrayIndexOf accepts, so read recognises
				// every index written here.
				core::stringc valueName("value");
				valueName.append(core::stringc(k));
				names.push_back(core::stringw(valueName.c_str()));
				values.push_back(strings[k]);
			}
			writer->writeElement(attribute->getTypeString(), true, names, values);
		}
		else
		{
			// Every other kind writes its value as the wide text from getStringW; read later hands
			// this same text back to setString.
			writer->writeElement(attribute->getTypeString(), true, L"name", name.c_str(), L"value",
				attribute->getStringW().c_str());
		}
		writer->writeLineBreak();
	}

	writer->writeClosingTag(element);
	writer->writeLineBreak();
	return true;
}

bool CAttributes::read(IXMLReader* reader, bool readCurrentElementOnly, const wchar_t* elementName)
{
	if (!reader)
		return false;
	// The set is cleared before the element check, so even a false return leaves it empty.
	clear();
	const core::stringw element(elementName ? elementName : L"attributes");
	// With readCurrentElementOnly the reader must already stand on the set's element. Otherwise
	// reading starts wherever the reader is and takes every element up to the closing tag.
	if (readCurrentElementOnly)
	{
		const wchar_t* current = reader->getNodeName();
		if (!current || !(element == current))
			return false;
	}
	// Each child element becomes an attribute. The loop ends at the first end tag carrying the
	// set's element name; if the reader runs out without one, the result is still true.
	while (reader->read())
	{
		switch (reader->getNodeType())
		{
		case EXN_ELEMENT:
			readAttributeFromXML(reader);
			break;
		case EXN_ELEMENT_END:
			// End tags with other names, such as those closing attribute elements, are passed
			// over.
			if (element == reader->getNodeName())
				return true;
			break;
		default:
			break;
		}
	}
	return true;
}

void CAttributes::readAttributeFromXML(IXMLReader* reader)
{
	const core::stringw element(reader->getNodeName());
	const core::stringc name(reader->getAttributeValue(L"name"));
	const c8* n = name.c_str();

	// String arrays carry many values, so they are built separately rather than through the
	// single-value path below.
	if (element == L"stringwarray")
	{
		readStringArrayFromXML(reader, n);
		return;
	}

	// Each known element name appends a writable attribute of its kind holding a placeholder
	// value, which the stored text then goes to through setString. Because these always add, a
	// name repeated in the XML gives two attributes, and lookups by name see only the first. An
	// element name not listed returns before anything is added.
	if (element == L"enum")
		addEnum(n, static_cast<const c8*>(nullptr), nullptr, false);
	else if (element == L"color")
		addColor(n, attributeMakeColor(0, 0, 0, 0), false);
	else if (element == L"colorf")
		addColorf(n, attributeMakeColorf(0.f, 0.f, 0.f, 1.f), false);
	else if (element == L"float")
		addFloat(n, 0.f, false);
	else if (element == L"int")
		addInt(n, 0, false);
	else if (element == L"bool")
		addBool(n, false, false);
	else if (element == L"string")
		addString(n, "", false);
	else if (element == L"texture")
		addTexture(n, nullptr, false);
	else if (element == L"vector3d")
		addVector3d(n, core::vector3df(0.f, 0.f, 0.f), false);
	else if (element == L"position")
		addPosition2d(n, core::position2di(0, 0), false);
	else if (element == L"rect")
		addRect(n, core::recti(0, 0, 0, 0), false);
	else if (element == L"matrix")
		addMatrix(n, core::IdentityMatrix, false);
	else if (element == L"quaternion")
		addQuaternion(n, core::quaternion(0.f, 0.f, 0.f, 1.f), false);
	else if (element == L"box3d")
		addBox3d(n, core::aabbox3df(-1.f, -1.f, -1.f, 1.f, 1.f, 1.f), false);
	else if (element == L"plane")
		addPlane3d(n, core::plane3df(core::vector3df(0.f, 1.f, 0.f), -0.f), false);
	else if (element == L"triangle")
		addTriangle3d(n, zeroTriangle(), false);
	else if (element == L"line2d")
		addLine2d(n, core::line2df(0.f, 0.f, 1.f, 1.f), false);
	else if (element == L"line3d")
		addLine3d(n, core::line3df(0.f, 0.f, 0.f, 1.f, 1.f, 1.f), false);
	else if (element == L"binary")
		addBinary(n, nullptr, 0, false);
	else
		return; // floatlist, intlist, userPointer and unknown elements add nothing

	// This is reached only after one of the branches above appended, so lastAttribute is the new
	// attribute. A missing value attribute hands it empty text.
	const wchar_t* value = reader->getAttributeValue(L"value");
	lastAttribute()->setString(value ? value : L"");
}

void CAttributes::readStringArrayFromXML(IXMLReader* reader, const c8* attributeName)
{
	// The count and the element's own attribute count together bound the array. A zero or negative
	// count keeps every value out, leaving the array empty.
	const s32 count = reader->getAttributeValueAsInt(L"count");
	const s32 xmlAttributeCount = reader->getAttributeCount();

	// The count comes from the file: only as many strings as the element carries values
	// for (up to the highest "value" index present) are made. A written array numbers its
	// values densely, so an index past the element's own attribute count is a gap no writer
	// makes: it is ignored, or one short element could ask for millions of empty strings.
	u32 present = 0;
	bool farIndex = false;
	// The first pass only sizes the array: present becomes one past the highest usable index. Take
	// name, count="3", value0 and value2, four XML attributes in all: indexes 0 and 2 are below
	// both 3 and 4, so present is 3 and value1 stays empty.
	for (s32 i = 0; i < xmlAttributeCount; ++i)
	{
		const s32 k = stringArrayIndexOf(reader->getAttributeName(i));
		if (k < 0 || k >= count)
			continue;
		// With count="1000000", a lone value999999 on an element of three attributes lands here,
		// since 999999 is not below 3.
		if (k >= xmlAttributeCount)
		{
			farIndex = true;
			continue;
		}
		if (static_cast<u32>(k) + 1 > present)
			present = static_cast<u32>(k) + 1;
	}
	// One warning is logged per element, however many far indexes it held.
	if (farIndex)
		os::Printer::log("String array value numbered past the values its element holds, ignored", attributeName,
						 ELL_WARNING);

	core::array<core::stringw> strings;
	// Room for present strings is reserved once, then filled with empty strings so each index
	// below present can be assigned directly.
	strings.reallocate(present);
	for (u32 k = 0; k < present; ++k)
		strings.push_back(core::stringw());
	// Walked backwards so that, as with a lookup by name, the first of repeated names wins.
	for (s32 i = xmlAttributeCount - 1; i >= 0; --i)
	{
		// Only indexes below present are taken, and those are already below both the count and the
		// attribute count, because present never exceeds either.
		const s32 k = stringArrayIndexOf(reader->getAttributeName(i));
		if (k >= 0 && static_cast<u32>(k) < present)
			strings[static_cast<u32>(k)] = reader->getAttributeValue(i);
	}
	// The array is added, not set, so it is appended like every other attribute read builds.
	addArray(attributeName, strings, false);
}
} // namespace io
} // namespace zad
