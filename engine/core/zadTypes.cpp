/*
 * Prints the failed assertion's file, line and expression to standard error, then aborts the
 * process.
 */
#include "zadTypes.h"

#include <cstdio>
#include <cstdlib>

namespace zad
{
void assertionFailed(const char* file, int line, const char* expression)
{
	std::fprintf(stderr, "Assertion failed: %s:%d: %s\n", file, line, expression);
	std::abort();
}
} // namespace zad
