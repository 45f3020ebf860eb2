/*
 * Both printers format through one helper into a stack buffer and differ only in the trailing
 * newline.
 */
#include "Sys.h"

#include <cstdarg>
#include <cstdio>

namespace
{
const int k_printBufferSize = 1024;

void printFormatted(const char* format, va_list args, bool newLine)
{
	char buffer[k_printBufferSize];
	// vsnprintf stops at 1023 characters and always terminates the text, so longer output is cut
	// rather than overrunning the buffer.
	std::vsnprintf(buffer, sizeof(buffer), format, args);
	std::fputs(buffer, stdout);
	if (newLine)
		std::fputs("\n", stdout);
}
} // namespace

namespace sys
{
void print(const char* format, ...)
{
	va_list args;
	va_start(args, format);
	printFormatted(format, args, false);
	va_end(args);
}

void println(const char* format, ...)
{
	va_list args;
	va_start(args, format);
	printFormatted(format, args, true);
	va_end(args);
}
} // namespace sys
