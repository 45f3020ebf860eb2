#include "DataReader.h"

#include "IStreamBase.h"
#include "Memory.h"
#include "os.h"

namespace data
{
u8* readWholeStream(IStreamBase* stream, u64& size)
{
	size = 0;
	if (!stream)
		return nullptr;
	// size() is the whole stream and a file stream stands at its start: one read brings it.
	// A stream that delivers less is taken as far as it goes.
	const u64 capacity = stream->size();
	u8* const buffer = static_cast<u8*>(GameAlloc(static_cast<size_t>(capacity)));
	while (size < capacity)
	{
		const u64 want = capacity - size;
		const u32 chunk = want > 0x40000000u ? 0x40000000u : static_cast<u32>(want);
		const u32 got = stream->read(buffer + size, chunk);
		size += got;
		if (got < chunk)
			break;
	}
	if (size == 0)
	{
		GameFree(buffer);
		return nullptr;
	}
	return buffer;
}

void logDataError(const char* text, const char* file)
{
	zad::os::Printer::log(text, file, zad::ELL_WARNING);
}
} // namespace data
