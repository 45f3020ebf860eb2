/*
 * Storage of the switch singleton and its load flag; every switch reads false.
 */
#include "DebugSwitches.h"

DebugSwitches DebugSwitches::s_inst;
bool DebugSwitches::s_loaded = false;

bool DebugSwitches::GetSwitch(const char*)
{
	return false;
}

void DebugSwitches::SetSwitch(const char*, bool)
{
}

void DebugSwitches::DelSwitch(const char*)
{
}
