/*
 * Stores the current literal as text, next to the list of allowed literals. The numeric getters
 * work out the literal's position in that list, and the numeric setters choose a literal by its
 * position.
 */
#include "CEnumAttribute.h"
#include "attributeConversions.h"

namespace zad
{
namespace io
{
CEnumAttribute::CEnumAttribute(const c8* name, const c8* enumValue,
	const c8* const* enumerationLiterals, bool readOnly)
	: IAttribute(name, readOnly)
{
	setEnum(enumValue, enumerationLiterals);
}

s32 CEnumAttribute::getInt() const
{
	for (u32 i = 0; i < EnumLiterals.size(); ++i)
	{
		if (EnumLiterals[i].equalsIgnoringCase(Value))
			return static_cast<s32>(i);
	}
	return -1;
}

f32 CEnumAttribute::getFloat() const { return static_cast<f32>(getInt()); }
// A literal that is not in the list gives -1 and so reads as true. Only the literal at position 0
// reads as false.
bool CEnumAttribute::getBool() const { return getInt() != 0; }
core::stringc CEnumAttribute::getString() const { return Value; }
core::stringw CEnumAttribute::getStringW() const { return core::stringw(Value.c_str()); }
const c8* CEnumAttribute::getEnum() const { return Value.c_str(); }

void CEnumAttribute::setInt(s32 intValue)
{
	if (intValue >= 0 && static_cast<u32>(intValue) < EnumLiterals.size())
		Value = EnumLiterals[static_cast<u32>(intValue)];
	else
		Value = "";
}

void CEnumAttribute::setFloat(f32 floatValue) { setInt(attributeFloatToInt(floatValue)); }

void CEnumAttribute::setString(const c8* text) { Value = text ? text : ""; }

void CEnumAttribute::setEnum(const c8* enumValue, const c8* const* enumerationLiterals)
{
	// With a null list the earlier literals are kept, so setEnum(text, nullptr) changes only the
	// current literal.
	if (enumerationLiterals)
	{
		u32 count = 0;
		// Counts entries up to the terminating null; a list of two texts followed by a null entry
		// gives a count of 2.
		while (enumerationLiterals[count])
			++count;
		EnumLiterals.clear();
		EnumLiterals.reallocate(count);
		for (u32 i = 0; i < count; ++i)
			EnumLiterals.push_back(core::stringc(enumerationLiterals[i]));
	}
	// A null text becomes the empty literal.
	setString(enumValue);
}

E_ATTRIBUTE_VALUE_TYPE CEnumAttribute::getType() const { return EAT_ENUM; }
const wchar_t* CEnumAttribute::getTypeString() const { return L"enum"; }
} // namespace io
} // namespace zad
