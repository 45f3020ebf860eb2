#pragma once
// The text forms of the property kinds. Reading follows the C++ stream extraction rules
// exactly (level files were written against them): blanks skipped before each number, a
// number read as far as its characters go, the rest ignored, the first element that fails
// leaves itself and every later element at zero. A separator between components is the next
// non-blank character, whatever it is. Floats are written as "%g".
#include "Point3D.h"
#include "dimension2d.h"
#include "vector3d.h"

#include <string>

namespace PropertyText
{
//! One reading position in a zero-terminated text.
struct Reader
{
	explicit Reader(const char* t) : p(t ? t : ""), failed(false) {}
	bool readInt(int& out);
	bool readFloat(float& out);
	//! One non-blank character.
	bool readSeparator();
	const char* p;
	bool failed;
};

//! Whether the text starts with what its kind reads (a level file's value is not malformed).
bool StartsWithInt(const char* text);
bool IsBoolText(const char* text);
bool StartsWithFloat(const char* text);

int ToInt(const char* text);
bool ToBool(const char* text);
float ToFloat(const char* text);
Point3D<float> ToPoint3D(const char* text);
zad::core::vector3df ToVector3(const char* text);
zad::core::vector3di ToVector3i(const char* text);
zad::core::dimension2df ToDimension(const char* text);
zad::core::dimension2di ToDimensioni(const char* text);

std::string FromInt(int value);
std::string FromBool(bool value);
std::string FromFloat(float value);
std::string FromPoint3D(const Point3D<float>& value);
std::string FromVector3(const zad::core::vector3df& value);
std::string FromVector3i(const zad::core::vector3di& value);
std::string FromDimension(const zad::core::dimension2df& value);
} // namespace PropertyText
