#pragma once
// What the world's interactive objects need of the application above every game layer: level
// and world-map switches, trophies and their announcement queue, sound effects, and the
// application's update list. The application installs its implementation
// (SetInteractivesHost); without one, sounds and trophies go to the level host and the rest
// does nothing, so the interactives run alone in tests and tools.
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
	//! By default the level host's.
	virtual void UnlockTrophy(int trophy);
	//! An unlocked trophy still waits to be announced (by default: the level scripts' queue
	//! of trophies to announce is not empty).
	virtual bool HasTrophyPending();
	//! A sound-table row as an effect; by default the level host's.
	virtual void PlaySoundFX(int row, bool loop);
	//! The sound manager exists.
	virtual bool HasSoundManager() { return false; }
	virtual void LoadSound(int /*row*/) {}
	virtual void RegisterForUpdate(IUpdatable* /*object*/) {}
	virtual void UnRegisterForUpdate(IUpdatable* /*object*/) {}
	//! The character is using a skill (its state machine is in the skill state) and that skill
	//! is the jump attack.
	virtual bool IsJumpAttacking(const Character* character);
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
