/*
 * Forwards each call to the wrapped file and clears AllWritten on any write that fails or stores
 * fewer bytes than given; once false, the flag never turns back to true.
 */
#include "CCheckedWriteFile.h"

namespace zad
{
namespace io
{

CCheckedWriteFile::CCheckedWriteFile(IWriteFile* target) : Target(target), AllWritten(true)
{
	Target->addReference();
}

CCheckedWriteFile::~CCheckedWriteFile()
{
	Target->drop();
}

s32 CCheckedWriteFile::write(const void* buffer, u32 count)
{
	const s32 written = Target->write(buffer, count);
	// The sign is tested before the cast, since a negative result cast to u32 could otherwise
	// compare in odd ways.
	if (written < 0 || static_cast<u32>(written) != count)
		AllWritten = false;
	return written;
}

bool CCheckedWriteFile::seek(s32 position, bool relative)
{
	return Target->seek(position, relative);
}

s32 CCheckedWriteFile::getPos() const
{
	return Target->getPos();
}

const c8* CCheckedWriteFile::getFileName() const
{
	return Target->getFileName();
}

} // namespace io
} // namespace zad
