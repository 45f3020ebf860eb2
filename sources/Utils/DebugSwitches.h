#pragma once
// Named debug switches. This build keeps none: every switch reads false and changes are
// ignored. load() and save() only touch the switch file through the application's file
// system, which lives in a higher layer and defines them there.

class DebugSwitches
{
public:
	static bool GetSwitch(const char* name);
	static void SetSwitch(const char* name, bool value);
	static void DelSwitch(const char* name);

	//! Once per process: opens "DebugSwitches.savegame" for reading and closes it again.
	static void load();
	//! Opens "DebugSwitches.savegame" for writing (creating or emptying it) and closes it.
	static void save();

	static DebugSwitches s_inst;
	static bool s_loaded;
};
