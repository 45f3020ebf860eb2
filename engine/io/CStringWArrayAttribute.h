#pragma once
// An array of wide strings. It has no text of its own: an attribute set writes and reads its
// strings as separate XML attributes.
#include "IAttribute.h"

namespace zad
{
namespace io
{
class CStringWArrayAttribute : public IAttribute
{
public:
	CStringWArrayAttribute(const c8* name, const core::array<core::stringw>& value, bool readOnly);

	core::array<core::stringw> getArray() const override;
	void setArray(core::array<core::stringw> arr) override;

	E_ATTRIBUTE_VALUE_TYPE getType() const override;
	const wchar_t* getTypeString() const override;

private:
	core::array<core::stringw> Value;
};
} // namespace io
} // namespace zad
