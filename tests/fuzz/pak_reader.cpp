// Fuzzes the PAK reader: the header and directory scan, then every entry read through its
// window, two windows interleaved.
#include "CPakReader.h"
#include "EngineFuzzSupport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	using namespace zad;
	using namespace zad::io;
	IReadFile* archive = fuzz::memoryReadFile(data, size, "fuzz.pak");
	if (!archive)
		return 0;
	// Two passes over the same archive: the reader is built once with both flags false, then once
	// with both true.
	for (int flags = 0; flags < 2; ++flags)
	{
		CPakReader* reader = new (EMH_DEFAULT) CPakReader(archive, flags != 0, flags != 0);
		// The last entry opened, kept open so that its reads interleave with the next entry's, and
		// dropped once it is replaced.
		IReadFile* previous = 0;
		for (u32 i = 0; i < reader->getFileCount(); ++i)
		{
			IReadFile* entry = reader->openFile(static_cast<s32>(i));
			if (!entry)
				continue;
			c8 sink[64];
			// Reading starts halfway through: a 100-byte entry is read from byte 50, and entries
			// of 0 or 1 bytes from the start.
			entry->seek(entry->getSize() / 2);
			while (entry->read(sink, sizeof(sink)) > 0)
			{
				if (previous)
					previous->read(sink, 7);
			}
			// Looks entry i up again by its own name.
			reader->findFile(reader->getFileInfo(static_cast<s32>(i))->pakFileName.c_str());
			if (previous)
				previous->drop();
			previous = entry;
		}
		if (previous)
			previous->drop();
		reader->drop();
	}
	archive->drop();
	return 0;
}
