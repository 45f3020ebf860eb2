#include "LevelLog.h"

#include "os.h"

// Printed: refused level data must be visible even without an installed engine logger.
void LevelLog(const char* what, const std::string& detail)
{
	zad::os::Printer::print((std::string("[Levels] ") + what + " \"" + detail + "\"").c_str());
}
