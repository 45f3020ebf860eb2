/*
 * Formats the arguments with vfprintf and writes the result to standard error.
 */
#include "SoundLog.h"

#include <cstdarg>
#include <cstdio>

void SoundLog(const char* format, ...)
{
	va_list args;
	va_start(args, format);
	std::vfprintf(stderr, format, args);
	va_end(args);
}
