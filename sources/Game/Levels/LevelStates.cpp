/*
 * Keeps one state number per level-list row and per world-map location in two lists made from the
 * data tables, and moves them to and from the "LVLS" save section. loadPyData must run before
 * loadSavedData: loading a save only overwrites rows that already exist, so saved states for an
 * empty list are dropped. The registered read callback parses the section's bytes through
 * loadStateBytes, and the write callback serialises the lists through saveStateBytes.
 */
#include "LevelStates.h"

#include "Arrays.h"
#include "DataReader.h"
#include "LevelHost.h"
#include "LevelLog.h"
#include "SaveBytes.h"
#include "Savegame.h"

#include <string>

namespace
{
// Shared by the level and location setters; a negative row or one past the list is ignored instead
// of growing the list.
void setState(std::vector<LevelStates::Entry>& list, int row, int state)
{
	if (row >= 0 && static_cast<size_t>(row) < list.size())
		list[static_cast<size_t>(row)].state = state;
}

// For example, row -1 or a row equal to the list size answers 0, which isLevelLocked then reads as
// locked.
int getState(const std::vector<LevelStates::Entry>& list, int row)
{
	return (row >= 0 && static_cast<size_t>(row) < list.size()) ? list[static_cast<size_t>(row)].state : 0;
}

// Only the low byte of each id and state is written; ids stay below 256 because loadPyData refuses
// larger tables. Two levels and one location save as 4 + (4 + 2*2) + (4 + 2) = 18 bytes.
void writeList(SaveBytesWriter& out, const std::vector<LevelStates::Entry>& list)
{
	out.s32(static_cast<int32_t>(list.size()));
	for (const LevelStates::Entry& e : list)
	{
		out.u8(static_cast<uint8_t>(e.id));
		out.u8(static_cast<uint8_t>(e.state));
	}
}

//! Reads one counted list of pairs; false when the count exceeds the bytes left.
bool readList(data::DataReader& in, std::vector<std::pair<uint8_t, uint8_t>>& pairs)
{
	const int32_t count = in.get<int32_t>();
	if (in.failed())
		return false;
	// A zero or negative count is read as an empty list, not as a failure.
	if (count <= 0)
		return true;
	// Checks that count * 2 bytes remain before reading, so a huge count from a damaged save is
	// refused rather than looping past the data.
	if (!in.count(static_cast<uint32_t>(count), 2))
		return false;
	for (int32_t i = 0; i < count; ++i)
	{
		const uint8_t id = in.get<uint8_t>();
		const uint8_t state = in.get<uint8_t>();
		pairs.emplace_back(id, state);
	}
	return true;
}
} // namespace

bool LevelStates::loadPyData()
{
	// Once made, the lists are kept, so calling load again does not undo states already set or
	// loaded.
	if (m_made)
		return true;
	typedef Arrays::LevelList Levels;
	typedef Arrays::WorldMap Map;
	if (Levels::size > k_maxRows || Map::size > k_maxRows)
	{
		LevelLog("level states refused, more than 256 levels or locations cannot be saved:",
				 std::to_string(Levels::size) + " " + std::to_string(Map::size));
		// m_made stays false here, so a later call tries again and the lists stay empty.
		return false;
	}
	m_made = true;
	m_levels.resize(Levels::size);
	for (zad::u32 i = 0; i < Levels::size; ++i)
		m_levels[i] = Entry{static_cast<int32_t>(i), Levels::members[i].initialState};
	m_locations.resize(Map::size);
	for (zad::u32 i = 0; i < Map::size; ++i)
		m_locations[i] = Entry{static_cast<int32_t>(i), Map::members[i].initialState};
	return true;
}

void LevelStates::loadSavedData(Savegame* slot)
{
	if (slot)
		slot->load("LVLS", &LevelStates::_readSection, &LevelStates::_writeSection, this);
}

void LevelStates::load(Savegame* slot)
{
	loadPyData();
	loadSavedData(slot);
}

void LevelStates::setLevelState(int row, int state)
{
	setState(m_levels, row, state);
}

int LevelStates::getLevelState(int row) const
{
	return getState(m_levels, row);
}

void LevelStates::setMapLocState(int row, int state)
{
	setState(m_locations, row, state);
}

int LevelStates::getMapLocState(int row) const
{
	return getState(m_locations, row);
}

bool LevelStates::isLevelLocked(int row) const
{
	if (GetLevelHost().IsSavedOptionOn("AllLevels"))
		return false;
	return getLevelState(row) == 0;
}

std::vector<uint8_t> LevelStates::saveStateBytes() const
{
	SaveBytesWriter out;
	out.s32(k_saveVersion);
	writeList(out, m_levels);
	writeList(out, m_locations);
	return out.bytes();
}

bool LevelStates::loadStateBytes(const uint8_t* bytes, size_t size)
{
	data::DataReader in(bytes, size, "LVLS");
	const int32_t version = in.get<int32_t>();
	if (in.failed())
	{
		LevelLog("level-state section refused, shorter than its header:", std::to_string(size));
		return false;
	}
	// Older versions are refused without a log line; a newer version is read with this layout.
	if (version < k_saveVersion)
		return false;
	std::vector<std::pair<uint8_t, uint8_t>> levels;
	std::vector<std::pair<uint8_t, uint8_t>> locations;
	// Both lists are parsed into temporaries first, so a failure in the second list leaves every
	// state unchanged.
	if (!readList(in, levels) || !readList(in, locations))
	{
		LevelLog("level-state section refused, a count exceeds its bytes:", std::to_string(size));
		return false;
	}
	// Saved ids past the current tables are skipped; rows the save does not name keep their
	// defaults.
	for (const auto& p : levels)
		if (p.first < m_levels.size())
			m_levels[p.first].state = p.second;
	for (const auto& p : locations)
		if (p.first < m_locations.size())
			m_locations[p.first].state = p.second;
	return true;
}

void LevelStates::_readSection(IStreamBase* stream, void* user)
{
	const std::vector<uint8_t> bytes = ReadWholeStream(stream);
	// The result is dropped: a refused section leaves the table defaults in place.
	static_cast<LevelStates*>(user)->loadStateBytes(bytes.data(), bytes.size());
}

void LevelStates::_writeSection(IStreamBase* stream, void* user)
{
	const std::vector<uint8_t> bytes = static_cast<LevelStates*>(user)->saveStateBytes();
	stream->write(bytes.data(), static_cast<unsigned int>(bytes.size()));
}
