/*
 * Describes one loadable field of a class of objects by its byte distance from the object's start,
 * so a single Property reads and writes that field in every object of the class. The abstract
 * Property gives the text round trip, default handling and cloning. SimpleTypeProperty implements
 * it for one field type and hands text form, parsing and default comparison to a PropertyTraits
 * specialisation. The default lives in the property, not in the objects, so a cloned property
 * gives a template a default it can change alone.
 */
#pragma once
// A typed field of a class of level objects: its key in the level file, its place inside the
// object (one property serves every object of the class), its text form and its default.
#include "Point3D.h"
#include "PropertyText.h"
#include "dimension2d.h"
#include "vector3d.h"

#include <cmath>
#include <string>

class Property
{
public:
	// A null name becomes the empty string, so GetName always returns a usable string.
	Property(int offset, const char* name) : m_offset(offset), m_name(name ? name : "") {}
	virtual ~Property() {}

	// Each of these takes the object's start as PropertyMap sees it; the offset is added to that
	// address.
	virtual std::string ToString(const void* object) const = 0;
	virtual void FromString(void* object, const char* text) const = 0;
	virtual bool IsDefaultValue(const void* object) const = 0;
	virtual void SetToDefaultValue(void* object) const = 0;
	// Changes the default for every object that uses this property, not for one object.
	virtual void SetDefaultValueFromString(const char* text) = 0;
	// The copy keeps the offset, name and current default; later default changes on either copy
	// leave the other alone.
	virtual Property* Clone() const = 0;
	//! False when the text is malformed for the kind (it still reads, to the zero forms).
	virtual bool Accepts(const char* /*text*/) const { return true; }

	// Byte distance from the object's start to the field, the same for every object of the class.
	int GetOffset() const { return m_offset; }
	const std::string& GetName() const { return m_name; }

protected:
	int m_offset;
	std::string m_name;
};

//! Text form, parsing and default comparison of one field type.
template <class T>
struct PropertyTraits;

// Each specialisation supplies four static functions: Accepts, Write, Read and Same.
// SimpleTypeProperty only compiles for the types listed here.
template <>
struct PropertyTraits<int>
{
	static bool Accepts(const char* t) { return PropertyText::StartsWithInt(t); }
	static std::string Write(const int& v) { return PropertyText::FromInt(v); }
	static int Read(const char* t) { return PropertyText::ToInt(t); }
	// A bool field is written as "1" or "0"; on reading, text that gives no whole number, or one
	// other than 1, reads false.
	static bool Same(const int& a, const int& b) { return a == b; }
};

template <>
struct PropertyTraits<bool>
{
	static bool Accepts(const char* t) { return PropertyText::IsBoolText(t); }
	static std::string Write(const bool& v) { return PropertyText::FromBool(v); }
	static bool Read(const char* t) { return PropertyText::ToBool(t); }
	static bool Same(const bool& a, const bool& b) { return a == b; }
};

template <>
struct PropertyTraits<float>
{
	static bool Accepts(const char* t) { return PropertyText::StartsWithFloat(t); }
	static std::string Write(const float& v) { return PropertyText::FromFloat(v); }
	static float Read(const char* t) { return PropertyText::ToFloat(t); }
	static bool Same(const float& a, const float& b) { return a == b; }
};

template <>
struct PropertyTraits<std::string>
{
	static bool Accepts(const char*) { return true; }
	static std::string Write(const std::string& v) { return v; }
	// Null text reads as the empty string, so a missing value never reaches std::string as a null
	// pointer.
	static std::string Read(const char* t) { return t ? t : ""; }
	static bool Same(const std::string& a, const std::string& b) { return a == b; }
};

template <>
struct PropertyTraits<zad::core::vector3df>
{
	static bool Accepts(const char* t) { return PropertyText::StartsWithFloat(t); }
	static std::string Write(const zad::core::vector3df& v) { return PropertyText::FromVector3(v); }
	static zad::core::vector3df Read(const char* t) { return PropertyText::ToVector3(t); }
	// Inclusive tolerance of 0.000001 per component, so values that lost a little in the "%g" text
	// round trip still count as default.
	static bool near(float a, float b) { return a <= b + 0.000001f && a >= b - 0.000001f; }
	static bool Same(const zad::core::vector3df& a, const zad::core::vector3df& b)
	{
		return near(a.X, b.X) && near(a.Y, b.Y) && near(a.Z, b.Z);
	}
};

template <>
struct PropertyTraits<Point3D<float>>
{
	static bool Accepts(const char* t) { return PropertyText::StartsWithFloat(t); }
	static std::string Write(const Point3D<float>& v) { return PropertyText::FromPoint3D(v); }
	static Point3D<float> Read(const char* t) { return PropertyText::ToPoint3D(t); }
	// Uses Point3D's own equality: each component must differ by strictly less than 0.0001.
	static bool Same(const Point3D<float>& a, const Point3D<float>& b) { return a == b; }
};

template <>
struct PropertyTraits<zad::core::dimension2df>
{
	static bool Accepts(const char* t) { return PropertyText::StartsWithFloat(t); }
	static std::string Write(const zad::core::dimension2df& v) { return PropertyText::FromDimension(v); }
	static zad::core::dimension2df Read(const char* t) { return PropertyText::ToDimension(t); }
	static bool Same(const zad::core::dimension2df& a, const zad::core::dimension2df& b)
	{
		// Exact comparison: a default of 1.5 matched against a read 1.5000001 counts as changed.
		return a.Width == b.Width && a.Height == b.Height;
	}
};

template <class T>
class SimpleTypeProperty : public Property
{
public:
	// The default is copied in and then owned by this property.
	SimpleTypeProperty(int offset, const char* name, const T& defaultValue = T())
		: Property(offset, name), m_default(defaultValue)
	{
	}

	std::string ToString(const void* object) const override { return PropertyTraits<T>::Write(_field(object)); }
	// The whole field is replaced; text that only half reads leaves the later components at zero,
	// not at their old values.
	void FromString(void* object, const char* text) const override { _field(object) = PropertyTraits<T>::Read(text); }
	// True when the field matches this property's default, by the rule of PropertyTraits<T>::Same.
	bool IsDefaultValue(const void* object) const override { return PropertyTraits<T>::Same(_field(object), m_default); }
	void SetToDefaultValue(void* object) const override { _field(object) = m_default; }
	void SetDefaultValueFromString(const char* text) override { m_default = PropertyTraits<T>::Read(text); }
	// Built from m_name.c_str(); the new property stores its own copy of the name.
	Property* Clone() const override { return new SimpleTypeProperty<T>(m_offset, m_name.c_str(), m_default); }
	bool Accepts(const char* text) const override { return PropertyTraits<T>::Accepts(text); }

	const T& GetDefault() const { return m_default; }

private:
	// The object pointer must be the same start that was used when the offset was taken, else this
	// reads the wrong bytes.
	T& _field(void* object) const { return *reinterpret_cast<T*>(static_cast<char*>(object) + m_offset); }
	const T& _field(const void* object) const
	{
		return *reinterpret_cast<const T*>(static_cast<const char*>(object) + m_offset);
	}

	// Default written by SetToDefaultValue and compared by IsDefaultValue.
	T m_default;
};
