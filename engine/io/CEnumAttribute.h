#pragma once
// One literal out of a list of literals; converts between the literal and its position.
#include "IAttribute.h"

namespace zad
{
namespace io
{
class CEnumAttribute : public IAttribute
{
public:
	//! enumerationLiterals: texts ended by a null entry, or null for an empty list.
	CEnumAttribute(const c8* name, const c8* enumValue, const c8* const* enumerationLiterals,
		bool readOnly);

	//! Position of the first literal equal to the current one ignoring ASCII case; -1 when
	//! none is.
	s32 getInt() const override;
	f32 getFloat() const override;
	bool getBool() const override;
	core::stringc getString() const override;
	core::stringw getStringW() const override;
	//! Valid until the current literal next changes.
	const c8* getEnum() const override;

	//! Literal i, or the empty text when i is outside the list.
	void setInt(s32 intValue) override;
	void setFloat(f32 floatValue) override;
	using IAttribute::setString;
	//! The text becomes the current literal without being compared with the list.
	void setString(const c8* text) override;
	//! A non-null list replaces the literals; then the text becomes the current literal.
	void setEnum(const c8* enumValue, const c8* const* enumerationLiterals) override;

	E_ATTRIBUTE_VALUE_TYPE getType() const override;
	const wchar_t* getTypeString() const override;

	const core::array<core::stringc>& getLiterals() const { return EnumLiterals; }

private:
	core::stringc Value;
	core::array<core::stringc> EnumLiterals;
};
} // namespace io
} // namespace zad
