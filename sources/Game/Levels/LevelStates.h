#pragma once
// A small state number for every level of the level list and every world-map location:
// level state 0 means locked. Saved as the section "LVLS" (little-endian): version 65536,
// level count L, L pairs of a one-byte id and a one-byte state, location count M, M pairs.
// Ids are single bytes, so tables of more than 256 rows are refused when the states load.
#include "IStreamBase.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Level;
class Savegame;

class LevelStates
{
public:
	static const int k_saveVersion = 0x10000;
	static const unsigned int k_maxRows = 256;

	struct Entry
	{
		int32_t id;
		int32_t state;
	};

	LevelStates() : m_statesLevel(nullptr), m_made(false) {}
	virtual ~LevelStates() {}

	void setLevel(Level* level) { m_statesLevel = level; }
	//! Makes both lists from the tables once; false (lists empty) for a table of more than
	//! 256 rows, whose ids a save could not hold.
	bool loadPyData();
	//! Registers "LVLS" with the open slot file, whose states then replace the defaults.
	void loadSavedData(Savegame* slot);
	void load(Savegame* slot);

	//! Rows outside the lists are ignored (set) or read as 0 (get).
	void setLevelState(int row, int state);
	int getLevelState(int row) const;
	void setMapLocState(int row, int state);
	int getMapLocState(int row) const;
	//! False with the saved option "AllLevels" on; else whether the level's state is 0.
	bool isLevelLocked(int row) const;

	size_t getLevelCount() const { return m_levels.size(); }
	size_t getMapLocCount() const { return m_locations.size(); }

	std::vector<uint8_t> saveStateBytes() const;
	//! Reads an "LVLS" payload; false (states unchanged) for a short payload, an old version
	//! or a count that exceeds its bytes.
	bool loadStateBytes(const uint8_t* bytes, size_t size);

private:
	static void _readSection(IStreamBase* stream, void* user);
	static void _writeSection(IStreamBase* stream, void* user);

	Level* m_statesLevel;
	std::vector<Entry> m_levels;
	std::vector<Entry> m_locations;
	bool m_made;
};
