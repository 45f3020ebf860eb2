#include "MenuLog.h"

#include "os.h"

// Printed: the SWF player's own log is silenced, so refusals of the menus must not go there.
void MenuLog(const char* what, const std::string& detail)
{
	zad::os::Printer::print((std::string("[Menus] ") + what + " \"" + detail + "\"").c_str());
}
