#include "PropertyText.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace PropertyText
{
namespace
{
// The blanks of the "C" locale that stream extraction skips.
bool isBlank(char c)
{
	return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c)
{
	return c >= '0' && c <= '9';
}

void skipBlanks(const char*& p)
{
	while (isBlank(*p))
		++p;
}
} // namespace

// Decimal integer as num_get reads it: optional sign, then digits; nothing else. A value out
// of range fails and saturates, as the stream does.
bool Reader::readInt(int& out)
{
	out = 0;
	if (failed)
		return false;
	skipBlanks(p);
	const char* s = p;
	if (*s == '+' || *s == '-')
		++s;
	const char* digits = s;
	while (isDigit(*s))
		++s;
	if (s == digits)
	{
		failed = true;
		return false;
	}
	const std::string token(p, s);
	p = s;
	errno = 0;
	const long long v = std::strtoll(token.c_str(), nullptr, 10);
	if (errno == ERANGE || v > INT_MAX || v < INT_MIN)
	{
		out = token[0] == '-' ? INT_MIN : INT_MAX;
		failed = true;
		return false;
	}
	out = static_cast<int>(v);
	return true;
}

// Float as num_get reads it: the characters of [sign] digits [. digits] [e [sign] digits] are
// gathered, then the whole gathered text must convert, else the value is 0 and reading
// fails ("1e" fails, "0x1" reads 0 and stops at 'x', "inf" fails).
bool Reader::readFloat(float& out)
{
	out = 0;
	if (failed)
		return false;
	skipBlanks(p);
	const char* s = p;
	if (*s == '+' || *s == '-')
		++s;
	while (isDigit(*s))
		++s;
	if (*s == '.')
	{
		++s;
		while (isDigit(*s))
			++s;
	}
	if (*s == 'e' || *s == 'E')
	{
		++s;
		if (*s == '+' || *s == '-')
			++s;
		while (isDigit(*s))
			++s;
	}
	const std::string token(p, s);
	p = s;
	if (token.empty())
	{
		failed = true;
		return false;
	}
	char* end = nullptr;
	errno = 0;
	const float v = std::strtof(token.c_str(), &end);
	if (end == token.c_str() || *end != '\0')
	{
		failed = true;
		return false;
	}
	// An overflow saturates and fails, as the stream does; an underflow reads as converted.
	if (std::isinf(v))
	{
		out = v > 0 ? FLT_MAX : -FLT_MAX;
		failed = true;
		return false;
	}
	out = v;
	return true;
}

bool Reader::readSeparator()
{
	if (failed)
		return false;
	skipBlanks(p);
	if (*p == '\0')
	{
		failed = true;
		return false;
	}
	++p;
	return true;
}

namespace
{
bool readValue(Reader& r, int& v)
{
	return r.readInt(v);
}

bool readValue(Reader& r, float& v)
{
	return r.readFloat(v);
}

//! The first value of a text.
template <class T>
bool readFirst(const char* text, T& v)
{
	Reader r(text);
	return readValue(r, v);
}

//! Separated values: the first as it stands, each further one after one separator. Values
//! after a failure keep their zero.
template <class T, int N>
void readSeparated(const char* text, T (&v)[N])
{
	Reader r(text);
	readValue(r, v[0]);
	for (int i = 1; i < N; ++i)
		if (r.readSeparator())
			readValue(r, v[i]);
}
} // namespace

bool StartsWithInt(const char* text)
{
	int v = 0;
	return readFirst(text, v);
}

bool IsBoolText(const char* text)
{
	int v = 0;
	return readFirst(text, v) && (v == 0 || v == 1);
}

bool StartsWithFloat(const char* text)
{
	float v = 0;
	return readFirst(text, v);
}

int ToInt(const char* text)
{
	int v = 0;
	readFirst(text, v);
	return v;
}

// Stream extraction of a bool without boolalpha: a long that must be 0 or 1.
bool ToBool(const char* text)
{
	int v = 0;
	return readFirst(text, v) && v == 1;
}

float ToFloat(const char* text)
{
	float v = 0;
	readFirst(text, v);
	return v;
}

Point3D<float> ToPoint3D(const char* text)
{
	float v[3] = {0, 0, 0};
	readSeparated(text, v);
	return Point3D<float>(v[0], v[1], v[2]);
}

zad::core::vector3df ToVector3(const char* text)
{
	float v[3] = {0, 0, 0};
	readSeparated(text, v);
	return zad::core::vector3df(v[0], v[1], v[2]);
}

zad::core::vector3di ToVector3i(const char* text)
{
	int v[3] = {0, 0, 0};
	readSeparated(text, v);
	return zad::core::vector3di(v[0], v[1], v[2]);
}

zad::core::dimension2df ToDimension(const char* text)
{
	float v[2] = {0, 0};
	readSeparated(text, v);
	return zad::core::dimension2df(v[0], v[1]);
}

zad::core::dimension2di ToDimensioni(const char* text)
{
	int v[2] = {0, 0};
	readSeparated(text, v);
	return zad::core::dimension2di(v[0], v[1]);
}

std::string FromInt(int value)
{
	return std::to_string(value);
}

std::string FromBool(bool value)
{
	return value ? "1" : "0";
}

std::string FromFloat(float value)
{
	char buffer[32];
	std::snprintf(buffer, sizeof(buffer), "%g", static_cast<double>(value));
	return buffer;
}

std::string FromPoint3D(const Point3D<float>& value)
{
	return FromFloat(value.x) + "," + FromFloat(value.y) + "," + FromFloat(value.z);
}

std::string FromVector3(const zad::core::vector3df& value)
{
	return FromFloat(value.X) + "," + FromFloat(value.Y) + "," + FromFloat(value.Z);
}

std::string FromVector3i(const zad::core::vector3di& value)
{
	return FromInt(value.X) + "," + FromInt(value.Y) + "," + FromInt(value.Z);
}

std::string FromDimension(const zad::core::dimension2df& value)
{
	return FromFloat(value.Width) + "," + FromFloat(value.Height);
}
} // namespace PropertyText
