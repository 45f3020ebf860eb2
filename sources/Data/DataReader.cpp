#include "DataReader.h"

#include "IStreamBase.h"
#include "Memory.h"
#include "os.h"

namespace data
{
namespace
{
// Reads up to want bytes into buffer; a stream that delivers less is taken as far as it goes.
u64 readUpTo(IStreamBase* stream, u8* buffer, u64 want)
{
	u64 size = 0;
	while (size < want)
	{
		const u64 left = want - size;
		const u32 chunk = left > 0x40000000u ? 0x40000000u : static_cast<u32>(left);
		const u32 got = stream->read(buffer + size, chunk);
		size += got;
		if (got < chunk)
			break;
	}
	return size;
}
} // namespace

u8* readWholeStream(IStreamBase* stream, u64& size)
{
	size = 0;
	if (!stream)
		return nullptr;
	// size() is the whole stream and a file stream stands at its start: one read brings it.
	const u64 capacity = stream->size();
	u8* const buffer = static_cast<u8*>(GameAlloc(static_cast<size_t>(capacity)));
	size = readUpTo(stream, buffer, capacity);
	if (size == 0)
	{
		GameFree(buffer);
		return nullptr;
	}
	return buffer;
}

u64 readWholeStreamInto(IStreamBase* stream, u8*& buffer, u64& capacity)
{
	if (!stream)
		return 0;
	const u64 want = stream->size();
	if (want > capacity || !buffer)
	{
		// Only the bytes of this read matter, so the old block is not copied.
		GameFree(buffer);
		buffer = static_cast<u8*>(GameAlloc(static_cast<size_t>(want)));
		capacity = want;
	}
	return readUpTo(stream, buffer, want);
}

void logDataError(const char* text, const char* file)
{
	zad::os::Printer::log(text, file, zad::ELL_WARNING);
}
} // namespace data
