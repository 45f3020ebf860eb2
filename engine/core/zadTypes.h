#pragma once
// The engine's fixed-width types and its assertion. The engine's char is signed on every
// target (the build passes -fsigned-char); wide text is 32-bit wchar_t.
#include <cstddef>
#include <cstdint>

namespace zad
{
typedef uint8_t u8;
typedef int8_t s8;
typedef char c8;
typedef uint16_t u16;
typedef int16_t s16;
typedef uint32_t u32;
typedef int32_t s32;
typedef uint64_t u64;
typedef int64_t s64;
typedef float f32;
typedef double f64;

static_assert(sizeof(wchar_t) == 4, "the engine's wide text is 32-bit wchar_t");
static_assert(static_cast<char>(-1) < 0, "the engine's char is signed: build with -fsigned-char");

//! Reports a failed assertion (source path, line, expression) on standard error and aborts.
[[noreturn]] void assertionFailed(const char* file, int line, const char* expression);
} // namespace zad

//! Programming errors only, never bad data.
#define _ZAD_DEBUG_BREAK_IF(condition)                                   \
	do                                                                   \
	{                                                                    \
		if (condition)                                                   \
			::zad::assertionFailed(__FILE__, __LINE__, #condition);      \
	} while (0)

#define ZAD_ASSERT(condition)                                            \
	do                                                                   \
	{                                                                    \
		if (!(condition))                                                \
			::zad::assertionFailed(__FILE__, __LINE__, #condition);      \
	} while (0)
