/*
 * Prints one AI warning line, using an empty detail when detail is null.
 */
#include "AILog.h"

#include <cstdio>

void AILog(const char* what, const char* detail)
{
	std::fprintf(stderr, "AI: %s %s\n", what, detail ? detail : "");
}
