#pragma once
// Text attributes: narrow or wide text, and binary data held as hexadecimal text.
#include "IAttribute.h"

namespace zad
{
namespace io
{
class CStringAttribute : public IAttribute
{
public:
	//! Narrow text; a null value gives the empty text.
	CStringAttribute(const c8* name, const c8* value, bool readOnly);
	//! Wide text; a null value gives the empty text.
	CStringAttribute(const c8* name, const wchar_t* value, bool readOnly);

	s32 getInt() const override;
	f32 getFloat() const override;
	//! "true" in any case of its ASCII letters.
	bool getBool() const override;
	core::stringc getString() const override;
	core::stringw getStringW() const override;
	//! Decodes the hexadecimal narrow text into at most maxLength bytes; the rest of the
	//! buffer is zeroed.
	void getBinary(void* outData, s32 maxLength) const override;

	void setInt(s32 intValue) override;
	void setFloat(f32 floatValue) override;
	void setString(const c8* text) override;
	void setString(const wchar_t* text) override;
	//! The narrow text becomes two lower-case hexadecimal digits per byte.
	void setBinary(const void* data, s32 length) override;

	E_ATTRIBUTE_VALUE_TYPE getType() const override;
	const wchar_t* getTypeString() const override;

protected:
	bool IsStringW;
	core::stringc Value;
	core::stringw ValueW;
};

class CBinaryAttribute : public CStringAttribute
{
public:
	//! length bytes at data, held as hexadecimal text.
	CBinaryAttribute(const c8* name, const void* data, s32 length, bool readOnly);

	E_ATTRIBUTE_VALUE_TYPE getType() const override;
	const wchar_t* getTypeString() const override;
};
} // namespace io
} // namespace zad
