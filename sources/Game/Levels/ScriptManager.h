#pragma once
// Placeholder until the level scripts land: no scripts, and the queue of trophies to announce
// (the levels issue completes this class).
#include <list>

class ScriptManager
{
public:
	bool IsCutSceneRunning() const { return false; }
	int GetNumScripts() const { return 0; }
	const char* GetNameFromID(int /*id*/) const { return ""; }
	bool IsScriptRunning(int /*id*/) const { return false; }

	std::list<int> m_trophiesToAnnounce;

	static ScriptManager s_inst;
};
