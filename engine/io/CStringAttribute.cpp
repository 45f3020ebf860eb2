/*
 * Holds text in one of two forms, chosen at construction and flagged by IsStringW: narrow in Value
 * or wide in ValueW. Setters convert their input into the held form, getters convert out of it,
 * and the number getters parse the narrow form. Binary data is kept in Value as two lower-case
 * hexadecimal digits per byte. CBinaryAttribute is a narrow string filled this way.
 */
#include "CStringAttribute.h"
#include "attributeConversions.h"
#include <cstring>

namespace zad
{
namespace io
{
namespace
{
//! 0 to 15 for a hexadecimal digit of either case, 0 for any other character.
u8 hexDigitValue(c8 c)
{
	if (c >= '0' && c <= '9')
		return static_cast<u8>(c - '0');
	if (c >= 'a' && c <= 'f')
		return static_cast<u8>(c - 'a' + 10);
	if (c >= 'A' && c <= 'F')
		return static_cast<u8>(c - 'A' + 10);
	// Any non-hexadecimal character decodes as 0, so "zz" decodes to byte 0.
	return 0;
}
} // namespace

CStringAttribute::CStringAttribute(const c8* name, const c8* value, bool readOnly)
	: IAttribute(name, readOnly), IsStringW(false)
{
	setString(value);
}

CStringAttribute::CStringAttribute(const c8* name, const wchar_t* value, bool readOnly)
	: IAttribute(name, readOnly), IsStringW(true)
{
	setString(value);
}

s32 CStringAttribute::getInt() const { return attributeParseInt(getString().c_str()); }
f32 CStringAttribute::getFloat() const { return attributeParseFloat(getString().c_str()); }

bool CStringAttribute::getBool() const
{
	// Compared ignoring case, so "TRUE" gives true.
	if (IsStringW)
		return ValueW.equalsIgnoringCase(core::stringw(L"true"));
	return Value.equalsIgnoringCase(core::stringc("true"));
}

core::stringc CStringAttribute::getString() const
{
	return IsStringW ? core::stringc(ValueW.c_str()) : Value;
}

core::stringw CStringAttribute::getStringW() const
{
	return IsStringW ? ValueW : core::stringw(Value.c_str());
}

void CStringAttribute::setInt(s32 intValue)
{
	if (IsStringW)
		ValueW = core::stringw(core::stringc(intValue).c_str());
	else
		Value = core::stringc(intValue);
}

void CStringAttribute::setFloat(f32 floatValue)
{
	const core::stringc text = attributeFloatText(floatValue);
	if (IsStringW)
		ValueW = core::stringw(text.c_str());
	else
		Value = text;
}

void CStringAttribute::setString(const c8* text)
{
	// Null text becomes empty text, so the held value is never unset.
	if (!text)
		text = "";
	if (IsStringW)
		ValueW = core::stringw(text);
	else
		Value = text;
}

void CStringAttribute::setString(const wchar_t* text)
{
	if (!text)
		text = L"";
	if (IsStringW)
		ValueW = text;
	else
		Value = core::stringc(text);
}

void CStringAttribute::setBinary(const void* data, s32 length)
{
	static const c8 digits[] = "0123456789abcdef";
	core::stringc encoded;
	const u8* bytes = static_cast<const u8*>(data);
	// Null data or a length of 0 or less gives empty text. Byte 167 becomes "a7".
	for (s32 i = 0; bytes && i < length; ++i)
	{
		encoded.append(digits[bytes[i] >> 4]);
		encoded.append(digits[bytes[i] & 0xf]);
	}
	Value = encoded;
}

void CStringAttribute::getBinary(void* outData, s32 maxLength) const
{
	if (!outData || maxLength <= 0)
		return;
	u8* out = static_cast<u8*>(outData);
	// Zeroed first, so bytes beyond the decoded text stay 0.
	memset(out, 0, static_cast<size_t>(maxLength));
	const c8* text = Value.c_str();
	const u32 textLength = Value.size();
	// With text "abc" and maxLength 4, the result is bytes ab, c0, 0, 0: the lone "c" fills only
	// the high half.
	for (u32 i = 0; i < static_cast<u32>(maxLength) && 2ull * i < textLength; ++i)
	{
		u8 byte = static_cast<u8>(hexDigitValue(text[2 * i]) << 4);
		// An odd text ends with a lone high digit.
		if (2ull * i + 1 < textLength)
			byte = static_cast<u8>(byte | hexDigitValue(text[2 * i + 1]));
		out[i] = byte;
	}
}

E_ATTRIBUTE_VALUE_TYPE CStringAttribute::getType() const { return EAT_STRING; }
const wchar_t* CStringAttribute::getTypeString() const { return L"string"; }

CBinaryAttribute::CBinaryAttribute(const c8* name, const void* data, s32 length, bool readOnly)
	: CStringAttribute(name, "", readOnly)
{
	setBinary(data, length);
}

E_ATTRIBUTE_VALUE_TYPE CBinaryAttribute::getType() const { return EAT_BINARY; }
const wchar_t* CBinaryAttribute::getTypeString() const { return L"binary"; }
} // namespace io
} // namespace zad
