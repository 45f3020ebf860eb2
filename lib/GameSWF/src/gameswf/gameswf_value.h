#pragma once
// ActionScript values: undefined, null, boolean, number, string and object references (plain
// objects, arrays, functions and clips), with the conversions of movies of version 7 and later:
// undefined reads as the text "undefined" and as the number NaN.
#include "smart_ptr.h"
#include "tu_types.h"

#include <string>

namespace gameswf
{
class as_object;
class as_function;
class character;

class as_value
{
public:
	enum type
	{
		UNDEFINED,
		NULLTYPE,
		BOOLEAN,
		NUMBER,
		STRING,
		OBJECT
	};

	as_value() = default;
	as_value(bool b) : m_type(BOOLEAN), m_bool(b) {}
	as_value(int n) : m_type(NUMBER), m_number(n) {}
	as_value(double n) : m_type(NUMBER), m_number(n) {}
	as_value(float n) : m_type(NUMBER), m_number(n) {}
	as_value(const char* s) : m_type(STRING), m_string(s ? s : "") {}
	as_value(const std::string& s) : m_type(STRING), m_string(s) {}
	as_value(std::string&& s) : m_type(STRING), m_string(std::move(s)) {}
	as_value(as_object* obj);
	static as_value null_value()
	{
		as_value v;
		v.m_type = NULLTYPE;
		return v;
	}

	type get_type() const { return m_type; }
	bool is_undefined() const { return m_type == UNDEFINED; }
	bool is_null() const { return m_type == NULLTYPE; }
	bool is_bool() const { return m_type == BOOLEAN; }
	bool is_number() const { return m_type == NUMBER; }
	bool is_string() const { return m_type == STRING; }
	bool is_object() const { return m_type == OBJECT; }
	bool is_function() const { return to_function() != nullptr; }

	//! Number conversion: undefined and null give NaN, "" gives NaN, texts are read whole
	//! (decimal with exponent, or hexadecimal after 0x), objects give NaN unless they are
	//! clips or arrays that read as numbers.
	double to_number() const;
	//! The text form: numbers with 15 significant digits, "undefined", "null", "true",
	//! "[object Object]", arrays joined with commas, clips as their dotted target path.
	std::string to_string() const;
	bool to_bool() const;
	//! The number truncated to a signed 32-bit integer (modulo 2^32; NaN and infinities 0).
	Sint32 to_int() const;
	as_object* to_object() const { return m_type == OBJECT ? m_object.get_ptr() : nullptr; }
	as_function* to_function() const;
	character* to_character() const;
	//! The raw text of a string value (empty for other types).
	const std::string& get_string() const { return m_string; }

	void set_undefined() { *this = as_value(); }
	void set_null() { *this = null_value(); }

	//! Strict equality (===): same type and value; objects by identity.
	bool strictly_equals(const as_value& o) const;
	//! Abstract equality (==) of movies of version 6 and later.
	bool equals(const as_value& o) const;
	//! The name of the type as typeof gives it.
	const char* type_of() const;

private:
	type m_type = UNDEFINED;
	bool m_bool = false;
	double m_number = 0;
	std::string m_string;
	smart_ptr<as_object> m_object;
};

//! Formats a number as movies print it (15 significant digits, "NaN", "Infinity").
std::string number_to_string(double n);
//! Reads a whole text as a number; NaN when it is not one.
double string_to_number(const std::string& s);
//! ECMAScript ToInt32.
Sint32 double_to_int32(double n);

//! Outcome of the relational comparison a < b: true, false, or undefined (a NaN was met).
enum compare_result
{
	COMPARE_FALSE,
	COMPARE_TRUE,
	COMPARE_UNDEFINED
};
compare_result as_less_than(const as_value& a, const as_value& b);
} // namespace gameswf
