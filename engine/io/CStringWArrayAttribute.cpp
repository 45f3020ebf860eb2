/*
 * Keeps its own copy of a wide string array: getArray returns a copy, setArray replaces the whole
 * array, and its type reports string array.
 */
#include "CStringWArrayAttribute.h"

namespace zad
{
namespace io
{
CStringWArrayAttribute::CStringWArrayAttribute(const c8* name,
	const core::array<core::stringw>& value, bool readOnly)
	: IAttribute(name, readOnly), Value(value)
{
}

core::array<core::stringw> CStringWArrayAttribute::getArray() const { return Value; }
void CStringWArrayAttribute::setArray(core::array<core::stringw> arr) { Value = arr; }
E_ATTRIBUTE_VALUE_TYPE CStringWArrayAttribute::getType() const { return EAT_STRINGWARRAY; }
const wchar_t* CStringWArrayAttribute::getTypeString() const { return L"stringwarray"; }
} // namespace io
} // namespace zad
