#pragma once
// The AI's warnings on standard error, each naming what it concerns.
void AILog(const char* what, const char* detail);
