// Fuzzes the ZIP reader: the directory scan (with the central directory for streamed entries)
// and opening every entry found, stored or inflated.
#include "CZipReader.h"
#include "EngineFuzzSupport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	using namespace zad;
	using namespace zad::io;
	IReadFile* archive = fuzz::memoryReadFile(data, size, "fuzz.zip");
	if (!archive)
		return 0;
	for (int flags = 0; flags < 2; ++flags)
	{
		CZipReader* reader = new (EMH_DEFAULT) CZipReader(archive, flags != 0, flags != 0);
		for (u32 i = 0; i < reader->getFileCount(); ++i)
		{
			IReadFile* entry = reader->openFile(static_cast<s32>(i));
			if (!entry)
				continue;
			c8 sink[256];
			while (entry->read(sink, sizeof(sink)) > 0)
			{
			}
			entry->drop();
			reader->findFile(reader->getFileInfo(static_cast<s32>(i))->zipFileName.c_str());
		}
		reader->drop();
	}
	archive->drop();
	return 0;
}
