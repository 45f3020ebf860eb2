#include "ObjectLog.h"

#include "os.h"

// Printed: refused level data must be visible even without an installed engine logger.
void ObjectLog(const char* what, const std::string& detail)
{
	zad::os::Printer::print((std::string("[Objects] ") + what + " \"" + detail + "\"").c_str());
}

void ProgressLog(const char* what, const std::string& detail)
{
	zad::os::Printer::print((std::string("[Progress] ") + what + " \"" + detail + "\"").c_str());
}
