// The level save sections "QUST" and "LVLS" of any content: the first byte picks the reader,
// the rest are its bytes. Each is read into a level with small tables, written again and read
// back.
#include "Arrays.h"
#include "Level.h"
#include "Memory.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace
{
template <class T>
void makeRows(zad::u32 n)
{
	typedef typename std::remove_reference<decltype(*T::members)>::type R;
	R* rows = static_cast<R*>(GameAlloc(static_cast<size_t>(n) * sizeof(R)));
	for (zad::u32 i = 0; i < n; ++i)
		new (&rows[i]) R();
	T::members = rows;
	T::size = n;
}

void setUpTables()
{
	makeRows<Arrays::QuestTable>(8);
	makeRows<Arrays::LevelList>(42);
	makeRows<Arrays::WorldMap>(3);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static const bool ready = (setUpTables(), true);
	(void)ready;
	if (size == 0)
		return 0;
	Level level("fuzz.xml", 0);
	level.LevelQuests::loadPyData();
	level.LevelStates::loadPyData();
	if (data[0] % 2 == 0)
	{
		level.loadQuestBytes(data + 1, size - 1);
		const std::vector<uint8_t> again = level.saveQuestBytes();
		level.loadQuestBytes(again.data(), again.size());
		for (int id = -1; id < 10; ++id)
			level.getQuestState(id);
	}
	else
	{
		level.loadStateBytes(data + 1, size - 1);
		const std::vector<uint8_t> again = level.saveStateBytes();
		level.loadStateBytes(again.data(), again.size());
		for (int row = -1; row < 45; ++row)
			level.isLevelLocked(row);
	}
	return 0;
}
