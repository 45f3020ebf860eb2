/*
 * Empty bodies of the debug-output calls; their arguments are never read.
 */
#include "DebugOutput.h"

void DebugOutputInit()
{
}

void DebugOutput(const char*)
{
}

void DebugOutput(const char*, const char*)
{
}

void DebugOutput(const char*, int)
{
}

void DebugOutput(const char*, float)
{
}
