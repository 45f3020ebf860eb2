#pragma once
// Formatted printing to standard output, and a text-difference predicate.
#include <cstring>

namespace sys
{
//! Formats into a 1024-byte buffer (longer output is cut) and writes it to standard output.
void print(const char* format, ...) __attribute__((format(printf, 1, 2)));
//! As print, followed by "\n".
void println(const char* format, ...) __attribute__((format(printf, 1, 2)));
} // namespace sys

//! True when the two texts differ.
struct lstr
{
	bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) != 0; }
};
