// Save files of any content, served from memory as every save file the game reads: the
// settings and slot sections are read, and a file is rebuilt in memory with its unknown
// sections carried over (writing is refused, so the save fails cleanly).
#include "FuzzSupport.h"
#include "Savegame.h"
#include "SavegameManager.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
void readAll(IStreamBase* s, void* user)
{
	std::vector<uint8_t>& out = *static_cast<std::vector<uint8_t>*>(user);
	out.resize(s->size());
	if (!out.empty())
		s->read(out.data(), static_cast<unsigned int>(out.size()));
}

void writeAll(IStreamBase* s, void* user)
{
	const std::vector<uint8_t>& in = *static_cast<std::vector<uint8_t>*>(user);
	if (!in.empty())
		s->write(in.data(), static_cast<unsigned int>(in.size()));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	fuzz::MemoryFiles files(fuzz::MemoryFiles::SavefilesForReading);
	files.data = data;
	files.size = size;

	SavegameManager manager(&files);
	manager.loadSettings();
	manager.loadSavegame(1u);

	Savegame file("any.savegame", &files);
	std::vector<uint8_t> payload;
	file.load("PINV", readAll, writeAll, &payload);
	file.load("QUST", readAll, writeAll, &payload);
	file.saveAll();
	return 0;
}
