#include "CScalarAttributes.h"
#include "attributeConversions.h"
#include <cinttypes>
#include <cstdio>

namespace zad
{
namespace io
{
// ---- bool

CBoolAttribute::CBoolAttribute(const c8* name, bool value, bool readOnly)
	: IAttribute(name, readOnly), Value(value)
{
}

s32 CBoolAttribute::getInt() const { return Value ? 1 : 0; }
f32 CBoolAttribute::getFloat() const { return Value ? 1.f : 0.f; }
bool CBoolAttribute::getBool() const { return Value; }
core::stringw CBoolAttribute::getStringW() const { return core::stringw(Value ? L"true" : L"false"); }
void CBoolAttribute::setInt(s32 intValue) { Value = intValue != 0; }
// -0.0 compares equal to 0 and gives false; a NaN compares unequal and gives true.
void CBoolAttribute::setFloat(f32 floatValue) { Value = floatValue != 0.f; }
void CBoolAttribute::setBool(bool boolValue) { Value = boolValue; }

void CBoolAttribute::setString(const c8* text)
{
	Value = text && core::stringc(text) == "true";
}

E_ATTRIBUTE_VALUE_TYPE CBoolAttribute::getType() const { return EAT_BOOL; }
const wchar_t* CBoolAttribute::getTypeString() const { return L"bool"; }

// ---- int

CIntAttribute::CIntAttribute(const c8* name, s32 value, bool readOnly)
	: IAttribute(name, readOnly), Value(value)
{
}

s32 CIntAttribute::getInt() const { return Value; }
f32 CIntAttribute::getFloat() const { return static_cast<f32>(Value); }
bool CIntAttribute::getBool() const { return Value != 0; }
core::stringw CIntAttribute::getStringW() const { return core::stringw(core::stringc(Value).c_str()); }
void CIntAttribute::setInt(s32 intValue) { Value = intValue; }
void CIntAttribute::setFloat(f32 floatValue) { Value = attributeFloatToInt(floatValue); }
void CIntAttribute::setString(const c8* text) { Value = attributeParseInt(text); }
E_ATTRIBUTE_VALUE_TYPE CIntAttribute::getType() const { return EAT_INT; }
const wchar_t* CIntAttribute::getTypeString() const { return L"int"; }

// ---- float

CFloatAttribute::CFloatAttribute(const c8* name, f32 value, bool readOnly)
	: IAttribute(name, readOnly), Value(value)
{
}

s32 CFloatAttribute::getInt() const { return attributeFloatToInt(Value); }
f32 CFloatAttribute::getFloat() const { return Value; }
bool CFloatAttribute::getBool() const { return Value != 0.f; }
core::stringw CFloatAttribute::getStringW() const { return core::stringw(attributeFloatText(Value).c_str()); }
void CFloatAttribute::setInt(s32 intValue) { Value = static_cast<f32>(intValue); }
void CFloatAttribute::setFloat(f32 floatValue) { Value = floatValue; }
void CFloatAttribute::setString(const c8* text) { Value = attributeParseFloat(text); }
E_ATTRIBUTE_VALUE_TYPE CFloatAttribute::getType() const { return EAT_FLOAT; }
const wchar_t* CFloatAttribute::getTypeString() const { return L"float"; }

// ---- user pointer

CUserPointerAttribute::CUserPointerAttribute(const c8* name, void* value, bool readOnly)
	: IAttribute(name, readOnly), Value(value)
{
}

s32 CUserPointerAttribute::getInt() const
{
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
	if (sscanf(text, "0x%" SCNxPTR, &address) == 1)
		Value = reinterpret_cast<void*>(address);
}

void CUserPointerAttribute::getString(c8* target, u32 targetSize) const
{
	if (!target || targetSize == 0)
		return;
	snprintf(target, targetSize, "0x%" PRIxPTR, reinterpret_cast<uintptr_t>(Value));
}

E_ATTRIBUTE_VALUE_TYPE CUserPointerAttribute::getType() const { return EAT_USER_POINTER; }
const wchar_t* CUserPointerAttribute::getTypeString() const { return L"userPointer"; }
} // namespace io
} // namespace zad
