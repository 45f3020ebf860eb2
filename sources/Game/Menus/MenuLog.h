#pragma once
// One log line of the menu layer: what happened, and the menu, clip or text it concerns.
#include <string>

void MenuLog(const char* what, const std::string& detail);
