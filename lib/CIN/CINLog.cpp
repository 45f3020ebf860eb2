/*
 * Formats one printf-style message and writes it to stderr as a single prefixed line.
 */
#include "CINLog.h"

#include <cstdarg>
#include <cstdio>

namespace cin
{
void log(const char* format, ...)
{
	char line[512];
	va_list arguments;
	va_start(arguments, format);
	// Text beyond 511 characters is cut off.
	std::vsnprintf(line, sizeof(line), format, arguments);
	va_end(arguments);
	std::fprintf(stderr, "CIN: %s\n", line);
}
} // namespace cin
