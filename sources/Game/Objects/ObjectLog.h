#pragma once
// One log line of the object layer: what happened, and the object or text it concerns.
#include <string>

void ObjectLog(const char* what, const std::string& detail);
