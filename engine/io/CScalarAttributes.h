#pragma once
// Attributes holding one scalar: a bool, an int, a float or a user pointer.
#include "IAttribute.h"

namespace zad
{
namespace io
{
//! A bool, an int or a float: the three answer the same operations and differ only in how
//! their value converts, so they share one declaration.
template <class T>
class CScalarAttribute : public IAttribute
{
public:
	CScalarAttribute(const c8* name, T value, bool readOnly)
		: IAttribute(name, readOnly), Value(value)
	{
	}

	s32 getInt() const override;
	f32 getFloat() const override;
	bool getBool() const override;
	core::stringw getStringW() const override;

	void setInt(s32 intValue) override;
	void setFloat(f32 floatValue) override;
	using IAttribute::setString;
	void setString(const c8* text) override;

	E_ATTRIBUTE_VALUE_TYPE getType() const override;
	const wchar_t* getTypeString() const override;

protected:
	T Value;
};

extern template class CScalarAttribute<bool>;
extern template class CScalarAttribute<s32>;
extern template class CScalarAttribute<f32>;

//! Its text is exactly "true" or "false"; only exactly "true" sets true.
class CBoolAttribute : public CScalarAttribute<bool>
{
public:
	using CScalarAttribute::CScalarAttribute;

	void setBool(bool boolValue) override;
};

class CIntAttribute : public CScalarAttribute<s32>
{
public:
	using CScalarAttribute::CScalarAttribute;
};

class CFloatAttribute : public CScalarAttribute<f32>
{
public:
	using CScalarAttribute::CScalarAttribute;
};

//! Its text through the interface is empty; only its own getString(target) writes the
//! address, so a pointer never reaches a saved file.
class CUserPointerAttribute : public IAttribute
{
public:
	CUserPointerAttribute(const c8* name, void* value, bool readOnly);

	//! The low 32 bits of the address.
	s32 getInt() const override;
	bool getBool() const override;
	void* getUserPointer() const override;

	void setUserPointer(void* v) override;
	using IAttribute::setString;
	//! "0x" and hexadecimal digits set the address (the full width of a pointer); any other
	//! text leaves the pointer as it was.
	void setString(const c8* text) override;

	E_ATTRIBUTE_VALUE_TYPE getType() const override;
	const wchar_t* getTypeString() const override;

	using IAttribute::getString;
	//! "0x" and the address in lower-case hexadecimal, cut to fit targetSize characters
	//! with the terminator.
	virtual void getString(c8* target, u32 targetSize) const;

private:
	void* Value;
};
} // namespace io
} // namespace zad
