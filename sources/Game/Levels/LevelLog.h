#pragma once
// One log line of the level layer: what happened, and the file, script or value it concerns.
#include <string>

void LevelLog(const char* what, const std::string& detail);
