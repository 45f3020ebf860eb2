/*
 * Defines the bool, int and float attributes through one template. Each of its members calls an
 * overloaded helper, and overload resolution on the stored value's type picks the conversion. The
 * three explicit instantiations emit the code that the header's extern declarations point other
 * files to. The user pointer attribute turns its address into a truncated int, a bool and
 * hexadecimal text.
 */
#include "CScalarAttributes.h"
#include "attributeConversions.h"
#include <cinttypes>
#include <cstdio>

namespace zad
{
namespace io
{
// ---- bool, int and float: each operation is one conversion, chosen by the value's type

namespace
{
s32 scalarToInt(bool value) { return value ? 1 : 0; }
s32 scalarToInt(s32 value) { return value; }
s32 scalarToInt(f32 value) { return attributeFloatToInt(value); }

f32 scalarToFloat(bool value) { return value ? 1.f : 0.f; }
f32 scalarToFloat(s32 value) { return static_cast<f32>(value); }
f32 scalarToFloat(f32 value) { return value; }

// The bool's text is what its setString reads back, but only exactly "true" sets true.
core::stringw scalarText(bool value) { return core::stringw(value ? L"true" : L"false"); }
// Formatted as narrow decimal text first, then widened.
core::stringw scalarText(s32 value) { return core::stringw(core::stringc(value).c_str()); }
core::stringw scalarText(f32 value) { return core::stringw(attributeFloatText(value).c_str()); }

// Any nonzero int gives true; 5 gives true, 0 gives false.
void scalarFromInt(s32 intValue, bool& value) { value = intValue != 0; }
void scalarFromInt(s32 intValue, s32& value) { value = intValue; }
// Ints beyond 2^24 may round: 16777217 becomes 16777216.
void scalarFromInt(s32 intValue, f32& value) { value = static_cast<f32>(intValue); }

// -0.0 compares equal to 0 and gives false; a NaN compares unequal and gives true.
void scalarFromFloat(f32 floatValue, bool& value) { value = floatValue != 0.f; }
void scalarFromFloat(f32 floatValue, s32& value) { value = attributeFloatToInt(floatValue); }
void scalarFromFloat(f32 floatValue, f32& value) { value = floatValue; }

// Null text, or any text other than exactly "true", gives false; "True" gives false.
void scalarFromText(const c8* text, bool& value) { value = text && core::stringc(text) == "true"; }
void scalarFromText(const c8* text, s32& value) { value = attributeParseInt(text); }
void scalarFromText(const c8* text, f32& value) { value = attributeParseFloat(text); }

E_ATTRIBUTE_VALUE_TYPE scalarType(bool) { return EAT_BOOL; }
E_ATTRIBUTE_VALUE_TYPE scalarType(s32) { return EAT_INT; }
E_ATTRIBUTE_VALUE_TYPE scalarType(f32) { return EAT_FLOAT; }

const wchar_t* scalarTypeString(bool) { return L"bool"; }
const wchar_t* scalarTypeString(s32) { return L"int"; }
const wchar_t* scalarTypeString(f32) { return L"float"; }
} // namespace

template <class T>
s32 CScalarAttribute<T>::getInt() const { return scalarToInt(Value); }
template <class T>
f32 CScalarAttribute<T>::getFloat() const { return scalarToFloat(Value); }
// One test serves all three types: for a float, -0.0 gives false and a NaN gives true.
template <class T>
bool CScalarAttribute<T>::getBool() const { return Value != 0; }
template <class T>
core::stringw CScalarAttribute<T>::getStringW() const { return scalarText(Value); }
template <class T>
void CScalarAttribute<T>::setInt(s32 intValue) { scalarFromInt(intValue, Value); }
template <class T>
void CScalarAttribute<T>::setFloat(f32 floatValue) { scalarFromFloat(floatValue, Value); }
template <class T>
void CScalarAttribute<T>::setString(const c8* text) { scalarFromText(text, Value); }
template <class T>
E_ATTRIBUTE_VALUE_TYPE CScalarAttribute<T>::getType() const { return scalarType(Value); }
template <class T>
const wchar_t* CScalarAttribute<T>::getTypeString() const { return scalarTypeString(Value); }

template class CScalarAttribute<bool>;
template class CScalarAttribute<s32>;
template class CScalarAttribute<f32>;

void CBoolAttribute::setBool(bool boolValue) { Value = boolValue; }

// ---- user pointer

CUserPointerAttribute::CUserPointerAttribute(const c8* name, void* value, bool readOnly)
	: IAttribute(name, readOnly), Value(value)
{
}

s32 CUserPointerAttribute::getInt() const
{
	// Truncated through u32: an address of 0x100000010 gives 16.
	return static_cast<s32>(static_cast<u32>(reinterpret_cast<uintptr_t>(Value)));
}

bool CUserPointerAttribute::getBool() const { return Value != nullptr; }
void* CUserPointerAttribute::getUserPointer() const { return Value; }
void CUserPointerAttribute::setUserPointer(void* v) { Value = v; }

void CUserPointerAttribute::setString(const c8* text)
{
	if (!text)
		return;
	uintptr_t address = 0;
	// Only a literal lower-case "0x" prefix matches; text that does not parse leaves the pointer
	// unchanged.
	if (sscanf(text, "0x%" SCNxPTR, &address) == 1)
		Value = reinterpret_cast<void*>(address);
}

void CUserPointerAttribute::getString(c8* target, u32 targetSize) const
{
	if (!target || targetSize == 0)
		return;
	// snprintf truncates and always terminates: with targetSize 4, address 0x1234 gives "0x1".
	snprintf(target, targetSize, "0x%" PRIxPTR, reinterpret_cast<uintptr_t>(Value));
}

E_ATTRIBUTE_VALUE_TYPE CUserPointerAttribute::getType() const { return EAT_USER_POINTER; }
const wchar_t* CUserPointerAttribute::getTypeString() const { return L"userPointer"; }
} // namespace io
} // namespace zad
