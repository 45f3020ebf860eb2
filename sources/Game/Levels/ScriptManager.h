#pragma once
// The level scripts: the game's global scripts and the current level's, loaded from compiled
// script files (with a names file beside each), started by id or name, and advanced a little
// every frame. A script is a flat list of commands; a command may hold its script for several
// frames, and a skipped cutscene runs its commands through without waiting (only SetQuestState
// still waits, for the dialogues that quest changes raise).
//
// Script file (little-endian): script count S, then per script a command count C and C
// command records, each its 32-bit id (0 to 53) and its fields. Names file: count N, then N
// strings (32-bit length and bytes). Ids are positions: the global scripts first, then the
// level's.
#include "ScriptCmdImpl.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

class ObjectBase;

class ScriptManager
{
public:
	enum
	{
		k_enter = 0,
		k_inside = 1,
		k_stopped = 2
	};
	//! The command kind that can hold a script while skipping.
	static const int k_setQuestStateKind = 44;
	//! Commands one script may pass through in one frame.
	static const int k_maxEntriesPerFrame = 4096;

	struct ScriptContext
	{
		int32_t command;
		int32_t state;
	};

	struct ScriptCmds
	{
		std::vector<std::unique_ptr<ScriptCmdImpl>> commands;
	};

	ScriptManager();
	~ScriptManager();
	ScriptManager(const ScriptManager&) = delete;
	ScriptManager& operator=(const ScriptManager&) = delete;

	//! Appends a file's scripts; global files load only while no level scripts are loaded.
	//! A file that does not open adds nothing; a damaged one (a bad command id, a count or
	//! length beyond its bytes) adds nothing, with a log line. False when nothing was added.
	bool LoadScriptFile(const char* path, bool global);
	bool LoadScriptFileNames(const char* path, bool global);
	//! The same from bytes in memory; name is used in log lines.
	bool LoadScriptBytes(const uint8_t* bytes, size_t size, bool global, const char* name);
	bool LoadScriptNameBytes(const uint8_t* bytes, size_t size, bool global, const char* name);
	void UnLoadAllScripts();
	void InitCommands();

	//! Case-insensitive; global false searches only the level's scripts. -1 when none.
	int GetIDFromName(const char* name, bool global) const;
	//! Null for an id without a name.
	const char* GetNameFromID(int id) const;
	int GetNumScripts() const { return static_cast<int>(m_scripts.size()); }
	int GetGlobalCount() const { return m_globalCount; }
	int GetNumCommands(int id) const;
	const ScriptCmdImpl* GetCommand(int id, int command) const;

	//! Ids outside the scripts are ignored (with a log line when started).
	void StartScript(int id);
	void StopScript(int id);
	bool IsScriptRunning(int id) const;
	bool IsCutSceneRunning() const;
	//! One frame of every script; true when some script is held.
	bool ExecuteAllScripts();
	bool ExecuteScript(int id);
	void SkipScript(int value);
	void StopSkipping() { m_skipTarget = -1; }
	bool IsSkipping() const { return m_skipTarget != -1; }
	int GetRunningCount() const { return m_runningCount; }
	const ScriptContext* GetContext(int id) const;

	//! fn for every object of the update list ("All", any letter case), else once with the
	//! object of exactly that name or null.
	static void Script_CharacterState_Callback(const char* name, void (*fn)(ObjectBase*));

	std::list<int> m_trophiesToAnnounce;

	static ScriptManager s_inst;

private:
	bool _acceptsGlobal(bool global) const { return !global || GetNumScripts() <= m_globalCount; }
	bool _valid(int id) const { return id >= 0 && static_cast<size_t>(id) < m_scripts.size(); }

	int32_t m_skipTarget;
	int32_t m_runningCount;
	int32_t m_globalCount;
	std::vector<ScriptContext> m_contexts;
	std::vector<ScriptCmds> m_scripts;
	std::vector<std::string> m_names;
};
