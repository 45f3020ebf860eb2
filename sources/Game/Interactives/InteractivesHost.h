#pragma once
// What the world's interactive objects need of the layers above them: of the running level
// (its player, its file, its quests and its own level scripts) and of the application (level
// and world-map switches, trophies and their announcement queue, sound effects and its update
// list). The levels layer's host answers the level's part (LevelInteractivesHost) and the
// application's host derives from it (SetInteractivesHost); without one, nothing happens and
// every question answers "none", so the interactives run alone in tests and tools.
#include <string>

class Character;
class IUpdatable;

class InteractivesHost
{
public:
	virtual ~InteractivesHost() {}

	//! Asks for a game-state switch to the level, at the entry point.
	virtual void LoadLevel(const char* /*fileName*/, int /*entry*/) {}
	//! Asks for a game-state switch to the world map, at the location.
	virtual void LoadWorldMap(int /*location*/) {}
	virtual void UnlockTrophy(int /*trophy*/) {}
	//! An unlocked trophy still waits to be announced.
	virtual bool HasTrophyPending() { return false; }
	//! A sound-table row as an effect.
	virtual void PlaySoundFX(int /*row*/, bool /*loop*/) {}
	//! The sound manager exists.
	virtual bool HasSoundManager() { return false; }
	virtual void LoadSound(int /*row*/) {}
	virtual void RegisterForUpdate(IUpdatable* /*object*/) {}
	virtual void UnRegisterForUpdate(IUpdatable* /*object*/) {}
	//! The character is using a skill (its state machine is in the skill state) and that skill
	//! is the jump attack.
	virtual bool IsJumpAttacking(const Character* character);

	// The running level.
	//! The id of the level's own script of that name (letter case ignored); -1 when none.
	virtual int GetScriptIdFromName(const char* /*name*/) { return -1; }
	virtual void StartScript(int /*id*/) {}
	virtual bool IsScriptRunning(int /*id*/) { return false; }
	//! The level's player; null without a level or a player.
	virtual Character* GetLevelPlayer() { return nullptr; }
	//! The level's file name; empty without a level.
	virtual std::string GetLevelFileName() { return std::string(); }
	//! The state of a quest row in the level (0 locked to 4 failed); -1 without a level.
	virtual int GetQuestState(int /*quest*/) { return -1; }
	virtual bool IsQuestPrimary(int /*quest*/) { return false; }
};

//! The installed host; a default host when none is installed.
InteractivesHost& GetInteractivesHost();
//! Installs a host (not owned); null restores the default.
void SetInteractivesHost(InteractivesHost* host);

//! One log line of the interactives: what happened, and the object or text it concerns.
void InteractivesLog(const char* what, const std::string& detail);

//! The first row of a design table whose name equals name exactly, in table order; -1 when
//! the table has no names or none matches.
template <class T>
int FindDesignRow(const std::string& name)
{
	if (!T::m_memberNames)
		return -1;
	for (unsigned int i = 0; i < T::size; ++i)
		if (T::m_memberNames[i] && name == T::m_memberNames[i])
			return static_cast<int>(i);
	return -1;
}

//! The design row at index, or null when the index is outside the table.
template <class T>
const typename T::Row* DesignRowAt(int index)
{
	return index >= 0 && static_cast<unsigned int>(index) < T::size ? &T::members[index] : nullptr;
}

//! The file name of a model-dictionary row; empty for -1 or a row outside the table.
std::string ModelFileName(int row);
