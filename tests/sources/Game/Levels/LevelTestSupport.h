/*
 * Supplies the in-memory pieces the level tests share, each tying a global effect to one object's
 * lifetime. Rows points a design table's static members and size at freshly built default rows and
 * releases the table again on destruction. RecordingHost installs itself as the process-wide level
 * host, answers from its public fields and logs calls as strings. ScriptsReset empties the
 * ScriptManager singleton. Fixture and LoadFixturePair read files under LEVELS_FIXTURE_DIR. Tests
 * declare the tables and host before any Level that loads from them.
 */
#pragma once
// Shared pieces of the level tests: design tables made in memory, a host that records what
// levels and scripts ask of the game, and the fixture files written by tools/levelscripts.
#include "Arrays.h"
#include "Level.h"
#include "LevelHost.h"
#include "Memory.h"
#include "ScriptCmdData.h"
#include "ScriptManager.h"

#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

namespace leveltest
{
//! n default rows in table T for the life of the object.
template <class T>
class Rows
{
public:
	// The row type, found by dereferencing T::members and stripping the reference.
	typedef typename std::remove_reference<decltype(*T::members)>::type R;
	explicit Rows(zad::u32 n)
	{
		// Runs on whatever the table held before the new rows take its place, as the destructor
		// does.
		T::finalize();
		// A zero count still allocates one row's worth of space, so members is never a zero-byte
		// block; no row is constructed then. For n = 300 the block holds 300 rows.
		R* rows = static_cast<R*>(GameAlloc(static_cast<size_t>(n ? n : 1) * sizeof(R)));
		// Each row is placement-constructed to its default values in the allocated block.
		for (zad::u32 i = 0; i < n; ++i)
			new (&rows[i]) R();
		T::members = rows;
		T::size = n;
	}
	~Rows()
	{
		T::m_memberNames = nullptr;
		T::finalize();
		// A zero size makes later loaders see an empty table.
		T::size = 0;
	}
	// Not bounds-checked: i must be below the n given to the constructor.
	R& operator[](zad::u32 i) { return T::members[i]; }
};

//! The bytes of a fixture written by tools/levelscripts at build time.
inline std::vector<uint8_t> Fixture(const std::string& name)
{
	// A missing or unreadable file gives an empty vector, which is why several tests first assert
	// that the bytes are not empty.
	std::ifstream in(std::string(LEVELS_FIXTURE_DIR) + "/" + name, std::ios::binary);
	return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

//! Records the host calls the tests look at; answers come from its public fields.
class RecordingHost : public LevelHost
{
public:
	// Registration is not stacked: the destructor sets the host to null rather than back to any
	// earlier host.
	RecordingHost() { SetLevelHost(this); }
	~RecordingHost() override { SetLevelHost(nullptr); }

	Level* GetCurrentLevel() override { return level; }
	int GetTimeMs() override { return timeMs; }
	int GetDtMs() override { return dtMs; }
	// Also queues the trophy in ScriptManager's announce list, which the trophy display script in
	// ScriptManagerTest works through.
	void UnlockTrophy(int t) override
	{
		trophies.push_back(t);
		ScriptManager::s_inst.m_trophiesToAnnounce.push_back(t);
	}
	std::string GetTrophyName(int t) override { return "trophy" + std::to_string(t); }
	int GetSavedCharacterClass() override { return savedClass; }
	int GetPlayerDeathCount() override { return deathCount; }
	// Records "save(blocked)" while the last SetNoSave call passed true.
	void SaveSavegame() override { calls.push_back(noSave ? "save(blocked)" : "save"); }
	void SetNoSave(bool b) override { noSave = b; }
	// True only for the exact name "AllLevels" and only while allLevels is set.
	bool IsSavedOptionOn(const char* o) override { return allLevels && std::string(o) == "AllLevels"; }
	bool IsLevelStateOnTop() override { return levelOnTop; }
	bool HasDialogQueued() override { return dialogOpen; }
	void StartDialog(int row) override { calls.push_back("dialog row " + std::to_string(row)); }
	// Sets dialogOpen, so HasDialogQueued holds any waiting script until a test clears it. Each
	// entry is logged as text|title|style|avatar.
	void StartCustomDialog(const std::string& text, const std::string& title, int style, int avatar) override
	{
		dialogOpen = true;
		dialogs.push_back(text + "|" + title + "|" + std::to_string(style) + "|" + std::to_string(avatar));
	}
	void StopAllDialogs() override
	{
		dialogOpen = false;
		calls.push_back("stop dialogs");
	}
	std::string GetString(int id) override { return "s" + std::to_string(id); }
	bool HasCamera() override { return true; }
	void CameraPlayAnim(const char* a) override
	{
		calls.push_back(std::string("camera ") + a);
		cameraPlaying = true;
	}
	bool IsCameraPlaying() override { return cameraPlaying; }
	// Distances are truncated to int in the log, so 900.5 would appear as "far 900".
	void CameraSetNear(float d) override { calls.push_back("near " + std::to_string(static_cast<int>(d))); }
	void CameraSetFar(float d) override { calls.push_back("far " + std::to_string(static_cast<int>(d))); }
	float GetLevelCameraFar() override { return 900.0f; }
	void CameraSetTarget(const char* n, int blend) override
	{
		calls.push_back(std::string("target '") + n + "' " + std::to_string(blend));
	}
	void PlayMusic(int row, bool loop) override
	{
		calls.push_back("music " + std::to_string(row) + (loop ? " loop" : ""));
	}
	// Logs the command id and returns an empty handle, so no object takes part.
	ObjectHandle RunActorCommand(const Structs::ScriptCmd& d, bool skipping) override
	{
		calls.push_back("actor " + std::to_string(d.commandId) + (skipping ? " skipping" : ""));
		return ObjectHandle();
	}
	bool IsActorCommandBlocking(const Structs::ScriptCmd&, ObjectHandle&) override { return actorBlocking; }

	Level* level = nullptr;
	int timeMs = 0;
	// Frame time that scripts read through GetDtMs.
	int dtMs = 40;
	int savedClass = -1;
	int deathCount = -1;
	bool noSave = false;
	bool allLevels = false;
	bool levelOnTop = true;
	bool dialogOpen = false;
	bool cameraPlaying = false;
	bool actorBlocking = false;
	std::vector<int> trophies;
	std::vector<std::string> dialogs;
	std::vector<std::string> calls;
};

//! Unloads every script and forgets the pending trophies around a test.
struct ScriptsReset
{
	ScriptsReset() { clear(); }
	~ScriptsReset() { clear(); }
	// After unloading, frames are run until the running count reaches zero, so no script left from
	// one test carries over into the next.
	static void clear()
	{
		ScriptManager::s_inst.UnLoadAllScripts();
		ScriptManager::s_inst.m_trophiesToAnnounce.clear();
		while (ScriptManager::s_inst.GetRunningCount() != 0)
			ScriptManager::s_inst.ExecuteAllScripts();
	}
};

// Loads the name file before the script file and always attempts both, labelling each with the
// stem. Returns true only when both loads succeed.
inline bool LoadFixturePair(const std::string& stem, bool global)
{
	const std::vector<uint8_t> scripts = Fixture(stem + "_pyscripts.bin");
	const std::vector<uint8_t> names = Fixture(stem + "_pyscriptnames.bin");
	ScriptManager& m = ScriptManager::s_inst;
	const bool a = m.LoadScriptNameBytes(names.data(), names.size(), global, stem.c_str());
	const bool b = m.LoadScriptBytes(scripts.data(), scripts.size(), global, stem.c_str());
	return a && b;
}
} // namespace leveltest
