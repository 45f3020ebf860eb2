#pragma once
// Debug output of the development builds. This build has no debug channel: every call is
// accepted and does nothing, so callers need no conditional code.

void DebugOutputInit();
void DebugOutput(const char* text);
void DebugOutput(const char* text, const char* value);
void DebugOutput(const char* text, int value);
void DebugOutput(const char* text, float value);
