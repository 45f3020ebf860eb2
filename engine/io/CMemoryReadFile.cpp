/*
 * Reads and seeks over a memory block, keeping a position between 0 and Len; getBuffer hands out
 * the block and the position so readers can use the bytes in place. The destructor frees the block
 * only when the ownership flag was given at construction.
 */
#include "CMemoryReadFile.h"

#include <cstring>

namespace zad
{
namespace io
{

CMemoryReadFile::CMemoryReadFile(void* memory, s32 len, const c8* fileName, bool d)
	: Buffer(memory), Len(len), Pos(0), Filename(fileName), deleteMemoryWhenDropped(d)
{
}

CMemoryReadFile::CMemoryReadFile() : Buffer(0), Len(0), Pos(0), deleteMemoryWhenDropped(false)
{
}

CMemoryReadFile::~CMemoryReadFile()
{
	if (deleteMemoryWhenDropped && Buffer)
		delete[] static_cast<c8*>(Buffer);
}

void CMemoryReadFile::set(void* memory, s32 len, const c8* fileName)
{
	Buffer = memory;
	Len = len;
	Pos = 0;
	Filename = fileName;
}

bool CMemoryReadFile::isValid() const
{
	return Buffer != 0 && Len >= 0;
}

s32 CMemoryReadFile::read(void* buffer, u32 count)
{
	if (!Buffer || Pos >= Len)
		return 0;
	// In 64 bits: a count above 2^31 must not turn negative.
	s64 amount = count;
	// E.g. with Len 100, Pos 90 and count 50, amount is cut to 10 and Pos ends at 100.
	if (Pos + amount > Len)
		amount = static_cast<s64>(Len) - Pos;
	if (amount <= 0)
		return 0;
	memcpy(buffer, static_cast<const c8*>(Buffer) + Pos, static_cast<size_t>(amount));
	Pos += static_cast<s32>(amount);
	return static_cast<s32>(amount);
}

bool CMemoryReadFile::seek(s32 position, bool relative)
{
	const s64 target = relative ? static_cast<s64>(Pos) + position : position;
	// A target equal to Len is allowed and puts the position at the end; summing in 64 bits makes
	// Pos 10 with offset -20 fail instead of wrapping.
	if (target > Len || target < 0)
		return false;
	Pos = static_cast<s32>(target);
	return true;
}

s32 CMemoryReadFile::getSize() const
{
	return Len;
}

s32 CMemoryReadFile::getPos() const
{
	return Pos;
}

const c8* CMemoryReadFile::getFileName() const
{
	return Filename.c_str();
}

const void* CMemoryReadFile::getBuffer(s32* position) const
{
	if (position)
		*position = Pos;
	return Buffer;
}

bool CMemoryReadFile::isAllInMemory() const
{
	return true;
}

IReadFile* createMemoryReadFile(void* memory, s32 size, const c8* fileName, bool deleteMemoryWhenDropped)
{
	return new (EMH_DEFAULT) CMemoryReadFile(memory, size, fileName, deleteMemoryWhenDropped);
}

} // namespace io
} // namespace zad
