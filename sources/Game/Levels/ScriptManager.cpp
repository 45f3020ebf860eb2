/*
 * Holds every loaded level script and steps them frame by frame. A script file is parsed whole
 * into command lists, each command a behaviour object paired with its data record, and appended
 * after the scripts already loaded; names files supply names by the same index. Global scripts are
 * counted in m_globalCount, and non-global name lookups search past them. Each script has a
 * context of current command and state (stopped, enter, inside). ExecuteScript runs commands until
 * one holds the script, and while a skip target other than -1 is set, commands execute in skip
 * mode and their blocking is ignored except for one kind.
 */
#include "ScriptManager.h"

#include "DataReader.h"
#include "FileSystemBase.h"
#include "LevelHost.h"
#include "LevelLog.h"
#include "ObjectManager.h"
#include "SaveBytes.h"

#include <cstring>
#include <strings.h>

ScriptManager ScriptManager::s_inst;

namespace
{
//! The smallest command record: its id.
const uint64_t k_minCommandBytes = 4;
//! The smallest script: its command count.
const uint64_t k_minScriptBytes = 4;
//! The smallest name: its length.
const uint64_t k_minNameBytes = 4;

//! The whole file through the shell's file system; empty when it does not open.
bool readFile(const char* path, std::vector<uint8_t>& bytes)
{
	FileSystemBase* const files = GetLevelHost().GetFileSystem();
	IFileStream* stream = (files && path) ? files->openFile(path) : nullptr;
	// False both when no file system exists and when the file does not open.
	if (!stream)
		return false;
	bytes = ReadWholeStream(stream);
	files->closeFile(stream);
	return true;
}
} // namespace

// -1 means no skip is requested.
ScriptManager::ScriptManager() : m_skipTarget(-1), m_runningCount(0), m_globalCount(0) {}

ScriptManager::~ScriptManager()
{
	UnLoadAllScripts();
}

bool ScriptManager::LoadScriptFile(const char* path, bool global)
{
	std::vector<uint8_t> bytes;
	if (!_acceptsGlobal(global) || !readFile(path, bytes))
		return false;
	return LoadScriptBytes(bytes.data(), bytes.size(), global, path);
}

bool ScriptManager::LoadScriptFileNames(const char* path, bool global)
{
	std::vector<uint8_t> bytes;
	if (!_acceptsGlobal(global) || !readFile(path, bytes))
		return false;
	return LoadScriptNameBytes(bytes.data(), bytes.size(), global, path);
}

bool ScriptManager::LoadScriptBytes(const uint8_t* bytes, size_t size, bool global, const char* name)
{
	if (!_acceptsGlobal(global))
		return false;
	const std::string fileName = name ? name : "";
	data::DataReader in(bytes, size, fileName.c_str());
	const uint32_t scriptCount = in.get<uint32_t>();
	// Refuses a count whose scripts of at least 4 bytes each cannot fit in the bytes left, before
	// the vector below is sized by it.
	if (!in.count(scriptCount, k_minScriptBytes))
	{
		LevelLog("script file refused, its script count exceeds its bytes:", fileName);
		return false;
	}
	// The whole file is read before anything is added, so a damaged file adds nothing.
	std::vector<ScriptCmds> scripts(scriptCount);
	for (uint32_t s = 0; s < scriptCount; ++s)
	{
		const uint32_t commandCount = in.get<uint32_t>();
		if (!in.count(commandCount, k_minCommandBytes))
		{
			LevelLog("script file refused, a command count exceeds its bytes:", fileName);
			return false;
		}
		std::vector<std::unique_ptr<ScriptCmdImpl>>& commands = scripts[s].commands;
		commands.reserve(commandCount);
		for (uint32_t c = 0; c < commandCount; ++c)
		{
			// Only the id is read here; the record parser reads it again from the same bytes.
			const uint8_t* const idBytes = in.take(4);
			if (!idBytes)
			{
				LevelLog("script file refused, it ends inside a script:", fileName);
				return false;
			}
			int32_t id = 0;
			std::memcpy(&id, idBytes, 4);
			// Both factories give null for an unknown id, which refuses the whole file.
			std::unique_ptr<ScriptCmdImpl> impl(NewScriptCmdImpl(id));
			std::unique_ptr<Structs::ScriptCmd> record(NewScriptCmdData(id));
			if (!impl || !record)
			{
				LevelLog("script file refused, a command id is outside 0 to 53:", fileName + " " + std::to_string(id));
				return false;
			}
			// The record reads its own id again.
			data::DataReader recordIn(idBytes, in.remaining() + 4, fileName.c_str());
			record->read(recordIn);
			if (recordIn.failed())
			{
				LevelLog("script file refused, a command runs past the end of the file:", fileName);
				return false;
			}
			// Advances the outer reader past the record, less the id it already took; e.g. a
			// record that read 20 bytes in total moves it 16 further.
			in.skip(recordIn.position() - 4);
			impl->SetData(id, std::move(record));
			commands.push_back(std::move(impl));
		}
	}
	if (in.failed())
	{
		LevelLog("script file refused, it ends inside a script:", fileName);
		return false;
	}
	// Counted only once the whole file has parsed, so a refused file leaves the count unchanged.
	if (global)
		m_globalCount += static_cast<int32_t>(scriptCount);
	for (ScriptCmds& script : scripts)
	{
		// Each new script gets a stopped context at command 0, keeping m_contexts index-aligned
		// with m_scripts.
		for (auto& command : script.commands)
			command->Init();
		m_scripts.push_back(std::move(script));
		m_contexts.push_back(ScriptContext{0, k_stopped});
	}
	return true;
}

bool ScriptManager::LoadScriptNameBytes(const uint8_t* bytes, size_t size, bool global, const char* name)
{
	if (!_acceptsGlobal(global))
		return false;
	const std::string fileName = name ? name : "";
	data::DataReader in(bytes, size, fileName.c_str());
	const uint32_t count = in.get<uint32_t>();
	if (!in.count(count, k_minNameBytes))
	{
		LevelLog("names file refused, its name count exceeds its bytes:", fileName);
		return false;
	}
	std::vector<std::string> names(count);
	for (uint32_t i = 0; i < count; ++i)
	{
		const uint32_t length = in.get<uint32_t>();
		const uint8_t* const text = in.take(length);
		if (!text)
		{
			LevelLog("names file refused, a name runs past the end of the file:", fileName);
			return false;
		}
		// Copies exactly length bytes, zeros inside them included.
		names[i].assign(reinterpret_cast<const char*>(text), length);
		// Kept NUL-terminated: a name stops at its first zero byte.
		names[i].resize(std::strlen(names[i].c_str()));
	}
	// Appended, so a name's id is its position across every names file loaded.
	m_names.insert(m_names.end(), names.begin(), names.end());
	return true;
}

void ScriptManager::UnLoadAllScripts()
{
	// finalize is called on every record before the scripts are destroyed; the const_cast reaches
	// records that GetData exposes only as const.
	for (ScriptCmds& script : m_scripts)
		for (auto& command : script.commands)
			if (Structs::ScriptCmd* record = const_cast<Structs::ScriptCmd*>(command->GetData()))
				record->finalize();
	m_scripts.clear();
	m_contexts.clear();
	m_names.clear();
	m_globalCount = 0;
	m_skipTarget = -1;
}

void ScriptManager::InitCommands()
{
	for (ScriptCmds& script : m_scripts)
		for (auto& command : script.commands)
			command->Init();
}

int ScriptManager::GetIDFromName(const char* name, bool global) const
{
	if (!name)
		return -1;
	// Only ids that are scripts: a names file longer than its script file names nothing more.
	const size_t end = m_names.size() < m_scripts.size() ? m_names.size() : m_scripts.size();
	// Non-global lookups start past the global scripts; the first case-insensitive match wins, so
	// a duplicate name resolves to its lower id.
	for (size_t i = global ? 0 : static_cast<size_t>(m_globalCount); i < end; ++i)
		if (strcasecmp(m_names[i].c_str(), name) == 0)
			return static_cast<int>(i);
	return -1;
}

const char* ScriptManager::GetNameFromID(int id) const
{
	// Bounded by the names only, so it can name an id that has no script.
	if (id < 0 || static_cast<size_t>(id) >= m_names.size())
		return nullptr;
	return m_names[static_cast<size_t>(id)].c_str();
}

int ScriptManager::GetNumCommands(int id) const
{
	return _valid(id) ? static_cast<int>(m_scripts[static_cast<size_t>(id)].commands.size()) : 0;
}

const ScriptCmdImpl* ScriptManager::GetCommand(int id, int command) const
{
	// GetNumCommands is 0 for an invalid script id, so this one test rejects both a bad script and
	// a bad command index.
	if (command < 0 || command >= GetNumCommands(id))
		return nullptr;
	return m_scripts[static_cast<size_t>(id)].commands[static_cast<size_t>(command)].get();
}

const ScriptManager::ScriptContext* ScriptManager::GetContext(int id) const
{
	return _valid(id) ? &m_contexts[static_cast<size_t>(id)] : nullptr;
}

void ScriptManager::StartScript(int id)
{
	if (!_valid(id))
	{
		LevelLog("no script to start with id", std::to_string(id));
		return;
	}
	ScriptContext& context = m_contexts[static_cast<size_t>(id)];
	// A script without commands stops at once rather than entering a command it lacks.
	if (m_scripts[static_cast<size_t>(id)].commands.empty())
	{
		context = ScriptContext{0, k_stopped};
		return;
	}
	// Restarting a running script also rewinds it to its first command.
	context = ScriptContext{0, k_enter};
	++m_runningCount;
}

void ScriptManager::StopScript(int id)
{
	if (_valid(id))
		m_contexts[static_cast<size_t>(id)].state = k_stopped;
}

bool ScriptManager::IsScriptRunning(int id) const
{
	return _valid(id) && m_contexts[static_cast<size_t>(id)].state != k_stopped;
}

bool ScriptManager::IsCutSceneRunning() const
{
	// Global scripts count too: any script that is not stopped makes this true.
	for (const ScriptContext& c : m_contexts)
		if (c.state != k_stopped)
			return true;
	return false;
}

bool ScriptManager::ExecuteScript(int id)
{
	if (!_valid(id))
		return false;
	const size_t index = static_cast<size_t>(id);
	const std::vector<std::unique_ptr<ScriptCmdImpl>>& commands = m_scripts[index].commands;
	// A script that restarts itself without a blocking command would otherwise run around
	// for ever within one frame: past the budget it is held until the next frame.
	for (int entered = 0;; ++entered)
	{
		// Returns true as if held, leaving the context as it is for the next frame.
		if (entered > k_maxEntriesPerFrame)
		{
			LevelLog("script restarts itself without waiting, held until the next frame:", std::to_string(id));
			return true;
		}
		ScriptContext& context = m_contexts[index];
		if (context.state == k_stopped)
			return false;
		// A command index that has left the range, for instance through a restart during Execute,
		// stops the script.
		if (context.command < 0 || static_cast<size_t>(context.command) >= commands.size())
		{
			context.state = k_stopped;
			--m_runningCount;
			return false;
		}
		if (context.state == k_enter)
		{
			// Runs once per entry, with skipping true whenever a skip target is set.
			commands[static_cast<size_t>(context.command)]->Execute(m_skipTarget != -1);
			context.state = k_inside;
		}
		// Execute may have restarted this very script: the command is looked up again.
		ScriptCmdImpl& command = *commands[static_cast<size_t>(context.command)];
		// While skipping, only k_setQuestStateKind may still hold, so other commands run back to
		// back in one frame; Update runs only on a frame the command holds.
		if ((m_skipTarget == -1 || command.GetKind() == k_setQuestStateKind) && command.IsBlocking())
		{
			command.Update();
			return true;
		}
		// The next command is entered in the same frame; e.g. three non-blocking commands all
		// execute in one call, and then the script stops.
		++context.command;
		context.state = k_enter;
		if (static_cast<size_t>(context.command) >= commands.size())
		{
			context.state = k_stopped;
			--m_runningCount;
			return false;
		}
	}
}

// Runs each script once, in id order: a script started during the pass runs this frame only if its
// id is higher than the starter's.
bool ScriptManager::ExecuteAllScripts()
{
	bool held = false;
	for (int id = 0; id < GetNumScripts(); ++id)
		if (ExecuteScript(id))
			held = true;
	// The skip ends once nothing runs. It also ends whenever no script held this frame, and the
	// running count is then reset to 0.
	if (m_runningCount == 0)
		m_skipTarget = -1;
	if (!held)
	{
		m_runningCount = 0;
		m_skipTarget = -1;
	}
	return held;
}

void ScriptManager::SkipScript(int value)
{
	// Dialogues are stopped on every call, but only the first target is kept until the skip ends.
	GetLevelHost().StopAllDialogs();
	if (m_skipTarget == -1)
		m_skipTarget = value;
}

void ScriptManager::Script_CharacterState_Callback(const char* name, void (*fn)(ObjectBase*))
{
	ObjectManager* const objects = ObjectManager::GetInstance();
	if (!fn || !name)
		return;
	// "All", in any letter case, visits every non-null object on the update list, characters or
	// not; the callbacks filter for themselves.
	if (strcasecmp(name, "All") == 0)
	{
		if (!objects)
			return;
		// A copy: the callback may change the list.
		const std::vector<ObjectBase*> list = objects->GetUpdateList();
		for (ObjectBase* object : list)
			if (object)
				fn(object);
		return;
	}
	// A name that does not resolve still calls fn, with null, so every callback must accept null.
	fn(objects ? objects->GetObjectByName(name, false).GetObject() : nullptr);
}
