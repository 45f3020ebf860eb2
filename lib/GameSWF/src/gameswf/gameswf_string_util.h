#pragma once
// UTF-8 helpers of the script string actions: character counts, substrings by character and
// code points, all bounded by the text's bytes.
#include "tu_types.h"

#include <string>

namespace gameswf
{
//! Number of characters of a UTF-8 text (a stray byte counts as one).
size_t utf8_length(const std::string& s);
//! The code point at byte offset *pos, moving *pos past it; 0 at the end.
Uint32 utf8_decode_next(const std::string& s, size_t* pos);
//! Appends the UTF-8 form of the code point.
void utf8_append(std::string* out, Uint32 code);
//! count characters from character start (both clamped to the text).
std::string utf8_substr(const std::string& s, size_t start, size_t count);
} // namespace gameswf
