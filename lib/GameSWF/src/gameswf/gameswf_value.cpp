/*
 * Converts ActionScript values between types and compares them. to_number and to_string dispatch
 * on the type tag. They use string_to_number and number_to_string for texts and numbers and ask
 * the object itself otherwise. to_int wraps the number into 32 bits. equals settles undefined and
 * null first, then hands same-type pairs to strictly_equals and converts mixed pairs to string or
 * number. as_less_than returns three outcomes, so a caller can tell a comparison that met NaN from
 * a plain false.
 */
#include "gameswf_value.h"

#include "gameswf_character.h"
#include "gameswf_function.h"
#include "gameswf_object.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace gameswf
{
as_value::as_value(as_object* obj)
{
	// A null pointer becomes the null value rather than an OBJECT holding null, which the OBJECT
	// branches below rely on when they dereference m_object without a check.
	if (obj)
	{
		m_type = OBJECT;
		m_object = obj;
	}
	else
		m_type = NULLTYPE;
}

std::string number_to_string(double n)
{
	if (std::isnan(n))
		return "NaN";
	if (std::isinf(n))
		return n > 0 ? "Infinity" : "-Infinity";
	if (n == 0)
		return "0"; // -0 prints as 0
	// Fifteen significant digits, halves rounded up, from the 17 digits that hold the double.
	char buffer[64];
	// "%.16e" gives one digit, a point, sixteen digits and the exponent: 17 significant digits,
	// collected without the point.
	std::snprintf(buffer, sizeof(buffer), "%.16e", std::fabs(n));
	std::string digits;
	digits += buffer[0];
	digits.append(buffer + 2, 16);
	int exponent = std::atoi(std::strchr(buffer, 'e') + 1);
	// Only the 16th digit decides the rounding. For 0.1 the text is 1.0000000000000001e-01; digit
	// 16 is '0', fifteen digits remain, trimming leaves "1" and exponent -1 prints "0.1".
	const bool up = digits[15] >= '5';
	digits.resize(15);
	if (up)
	{
		// Trailing nines turn to zeros and the first other digit goes up; when all fifteen are
		// nines the digits roll over to 1 and the exponent grows, so fifteen nines at exponent 0
		// print "10".
		int i = 14;
		for (; i >= 0 && digits[static_cast<size_t>(i)] == '9'; --i)
			digits[static_cast<size_t>(i)] = '0';
		if (i < 0)
		{
			digits.insert(digits.begin(), '1');
			digits.resize(15);
			++exponent;
		}
		else
			++digits[static_cast<size_t>(i)];
	}
	while (digits.size() > 1 && digits.back() == '0')
		digits.pop_back();
	std::string out = n < 0 ? "-" : "";
	// Exponent form is used from 1e15 upward and below 1e-5; between them plain form is used, and
	// small values get leading zeros: 0.00123 has exponent -3 and prints "0.00123".
	if (exponent >= 15 || exponent < -5)
	{
		out += digits[0];
		if (digits.size() > 1)
			out += "." + digits.substr(1);
		out += exponent > 0 ? "e+" : "e-";
		out += std::to_string(exponent < 0 ? -exponent : exponent);
	}
	else if (exponent >= 0)
	{
		// There are exponent + 1 whole digits, padded with zeros when too few: 1200 has digits
		// "12" and exponent 3, giving "1200"; 3.25 gives "3" + "." + "25".
		const size_t whole = static_cast<size_t>(exponent) + 1;
		if (digits.size() <= whole)
			out += digits + std::string(whole - digits.size(), '0');
		else
			out += digits.substr(0, whole) + "." + digits.substr(whole);
	}
	else
		out += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
	return out;
}

namespace
{
bool is_space(char c)
{
	return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool is_digit(char c)
{
	return c >= '0' && c <= '9';
}

int hex_digit(char c)
{
	if (c >= '0' && c <= '9')
		return c - '0';
	if (c >= 'a' && c <= 'f')
		return c - 'a' + 10;
	if (c >= 'A' && c <= 'F')
		return c - 'A' + 10;
	return -1;
}
} // namespace

double string_to_number(const std::string& s)
{
	const double nan = std::numeric_limits<double>::quiet_NaN();
	size_t i = 0;
	// Leading whitespace is skipped, but trailing whitespace makes the text fail the whole-text
	// check below; a text of only whitespace is NaN.
	while (i < s.size() && is_space(s[i]))
		++i;
	if (i == s.size())
		return nan;
	// Hexadecimal after 0x, with an optional sign.
	{
		size_t h = i;
		bool negative = false;
		if (h < s.size() && (s[h] == '-' || s[h] == '+'))
			negative = s[h++] == '-';
		// At least one hex digit must follow 0x and every later character must be one: "0x" is
		// NaN, "-0x1F" gives -31.
		if (h + 1 < s.size() && s[h] == '0' && (s[h + 1] == 'x' || s[h + 1] == 'X'))
		{
			h += 2;
			if (h == s.size())
				return nan;
			double v = 0;
			for (; h < s.size(); ++h)
			{
				const int d = hex_digit(s[h]);
				if (d < 0)
					return nan;
				v = v * 16 + d;
			}
			return negative ? -v : v;
		}
	}
	// Decimal: sign, digits, fraction, exponent; the whole rest of the text.
	size_t j = i;
	if (j < s.size() && (s[j] == '-' || s[j] == '+'))
		++j;
	// Integer and fraction digits count together, so "-" and "." give NaN while ".5" and "5."
	// pass.
	size_t digits = 0;
	while (j < s.size() && is_digit(s[j]))
		++j, ++digits;
	if (j < s.size() && s[j] == '.')
	{
		++j;
		while (j < s.size() && is_digit(s[j]))
			++j, ++digits;
	}
	if (digits == 0)
		return nan;
	// The exponent is only taken when a digit follows; otherwise j stays on the 'e' and "1e" fails
	// the end check.
	if (j < s.size() && (s[j] == 'e' || s[j] == 'E'))
	{
		size_t k = j + 1;
		if (k < s.size() && (s[k] == '-' || s[k] == '+'))
			++k;
		if (k < s.size() && is_digit(s[k]))
		{
			while (k < s.size() && is_digit(s[k]))
				++k;
			j = k;
		}
	}
	if (j != s.size())
		return nan;
	// The text is a whole valid decimal by now, so strtod's stop position is not needed.
	return std::strtod(s.c_str() + i, nullptr);
}

Sint32 double_to_int32(double n)
{
	if (!std::isfinite(n))
		return 0;
	// Truncates, reduces into 0..2^32-1 and reinterprets: 3e9 gives -1294967296, and -1.5 becomes
	// -1, then 4294967295, then -1.
	double t = std::trunc(n);
	t = std::fmod(t, 4294967296.0);
	if (t < 0)
		t += 4294967296.0;
	return static_cast<Sint32>(static_cast<Uint32>(t));
}

double as_value::to_number() const
{
	switch (m_type)
	{
	case BOOLEAN:
		return m_bool ? 1 : 0;
	case NUMBER:
		return m_number;
	case STRING:
		return string_to_number(m_string);
	case OBJECT:
		return m_object->to_number();
	default:
		return std::numeric_limits<double>::quiet_NaN();
	}
}

std::string as_value::to_string() const
{
	switch (m_type)
	{
	case UNDEFINED:
		return "undefined";
	case NULLTYPE:
		return "null";
	case BOOLEAN:
		return m_bool ? "true" : "false";
	case NUMBER:
		return number_to_string(m_number);
	case STRING:
		return m_string;
	case OBJECT:
		return m_object->to_string();
	}
	return "";
}

bool as_value::to_bool() const
{
	switch (m_type)
	{
	case BOOLEAN:
		return m_bool;
	case NUMBER:
		// Both zeros and NaN are false.
		return m_number != 0 && !std::isnan(m_number);
	case STRING:
		// Only the empty text is false; "0" and "false" are true.
		return !m_string.empty();
	case OBJECT:
		return true;
	default:
		return false;
	}
}

Sint32 as_value::to_int() const
{
	return double_to_int32(to_number());
}

as_function* as_value::to_function() const
{
	return m_type == OBJECT ? m_object->cast_to_function() : nullptr;
}

character* as_value::to_character() const
{
	return m_type == OBJECT ? m_object->cast_to_character() : nullptr;
}

const char* as_value::type_of() const
{
	switch (m_type)
	{
	case UNDEFINED:
		return "undefined";
	case NULLTYPE:
		return "null";
	case BOOLEAN:
		return "boolean";
	case NUMBER:
		return "number";
	case STRING:
		return "string";
	case OBJECT:
		// The function test comes before the character test, so a function never reports
		// "movieclip".
		if (m_object->cast_to_function())
			return "function";
		if (m_object->cast_to_character())
			return m_object->cast_to_character()->is(2) ? "movieclip" : "object";
		return "object";
	}
	return "undefined";
}

bool as_value::strictly_equals(const as_value& o) const
{
	// Values of different types never match strictly, so 1 and "1" differ.
	if (m_type != o.m_type)
		return false;
	switch (m_type)
	{
	case UNDEFINED:
	case NULLTYPE:
		return true;
	case BOOLEAN:
		return m_bool == o.m_bool;
	case NUMBER:
		// NaN equals NaN in movies.
		return m_number == o.m_number || (std::isnan(m_number) && std::isnan(o.m_number));
	case STRING:
		return m_string == o.m_string;
	case OBJECT:
		// Objects match only when both refer to the same object.
		return m_object == o.m_object.get_ptr();
	}
	return false;
}

bool as_value::equals(const as_value& o) const
{
	// Undefined and null equal each other and nothing else, so null == 0 is false.
	const bool this_nullish = m_type == UNDEFINED || m_type == NULLTYPE;
	const bool other_nullish = o.m_type == UNDEFINED || o.m_type == NULLTYPE;
	if (this_nullish || other_nullish)
		return this_nullish && other_nullish;
	// Mixed primitive pairs fall to the last line and meet as numbers, where "" reads as NaN: ""
	// == 0 is false and "1" == true holds.
	if (m_type == o.m_type)
		return strictly_equals(o);
	// Objects meet primitives through their primitive form; clips and functions only equal
	// themselves.
	if (m_type == OBJECT || o.m_type == OBJECT)
	{
		const as_value& obj = m_type == OBJECT ? *this : o;
		const as_value& prim = m_type == OBJECT ? o : *this;
		if (obj.m_object->cast_to_character() || obj.m_object->cast_to_function())
			return false;
		if (prim.m_type == STRING)
			return obj.to_string() == prim.m_string;
		// An object meeting a string compares texts; meeting a number or boolean it compares
		// numbers, the boolean giving 1 or 0.
		return obj.to_number() == prim.to_number();
	}
	// Number, string and boolean meet as numbers.
	return to_number() == o.to_number();
}

compare_result as_less_than(const as_value& a, const as_value& b)
{
	// Plain objects and arrays have no primitive order: every comparison with one is false.
	// Clips compare as NaN.
	for (const as_value* v : {&a, &b})
		if (v->is_object() && !v->to_character())
			return COMPARE_FALSE;
	// Strings compare by byte order, so "10" < "9" and "B" < "a" are true.
	if (a.is_string() && b.is_string())
		return a.get_string() < b.get_string() ? COMPARE_TRUE : COMPARE_FALSE;
	const double x = a.to_number(), y = b.to_number();
	// Undefined reads as NaN here, so undefined < 1 gives COMPARE_UNDEFINED.
	if (std::isnan(x) || std::isnan(y))
		return COMPARE_UNDEFINED;
	return x < y ? COMPARE_TRUE : COMPARE_FALSE;
}
} // namespace gameswf
