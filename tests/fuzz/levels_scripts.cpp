// Compiled level-script files and script names files of any content: the first byte picks
// the reader, the rest are its bytes. What loads is started and run for a few frames without
// a level, then unloaded.
#include "ScriptManager.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size == 0)
		return 0;
	ScriptManager& scripts = ScriptManager::s_inst;
	const uint8_t* const bytes = data + 1;
	const size_t n = size - 1;
	if (data[0] % 2 == 0)
	{
		scripts.LoadScriptBytes(bytes, n, data[0] % 4 == 0, "fuzz");
		for (int id = 0; id < scripts.GetNumScripts(); ++id)
			scripts.StartScript(id);
		for (int frame = 0; frame < 4; ++frame)
			scripts.ExecuteAllScripts();
		scripts.SkipScript(-2);
		scripts.ExecuteAllScripts();
	}
	else
	{
		scripts.LoadScriptNameBytes(bytes, n, true, "fuzz");
		for (int id = -1; id <= scripts.GetNumScripts(); ++id)
			scripts.GetNameFromID(id);
		scripts.GetIDFromName("ShowUnlockedTrophies", true);
	}
	scripts.UnLoadAllScripts();
	scripts.m_trophiesToAnnounce.clear();
	while (scripts.GetRunningCount() != 0)
		scripts.ExecuteAllScripts();
	return 0;
}
