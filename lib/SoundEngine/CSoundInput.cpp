/*
 * Reads sound bytes either from the in-memory cache row or from a stdio file. m_cacheRow at zero
 * or above selects the cache. Every opener calls close first, so at most one source is active and
 * an adopted or opened file is never leaked.
 */
#include "CSoundInput.h"

#include "SoundFileCache.h"
#include "SoundLog.h"

using namespace zad;

CSoundInput::~CSoundInput()
{
	close();
}

bool CSoundInput::openFile(const char* path)
{
	close();
	// A null path fails without calling fopen.
	m_file = path ? std::fopen(path, "rb") : nullptr;
	if (!m_file)
		SoundLog("Sound file not found: %s\n", path ? path : "(none)");
	return m_file != nullptr;
}

void CSoundInput::adoptFile(FILE* file)
{
	close();
	m_file = file;
}

bool CSoundInput::openCache(int row)
{
	close();
	if (!cacheIsCached(row))
		return false;
	m_cacheRow = row;
	// The row was checked as cached just above.
	cacheOpen(row);
	return true;
}

void CSoundInput::close()
{
	if (m_file)
		std::fclose(m_file);
	m_file = nullptr;
	m_cacheRow = -1;
}

u32 CSoundInput::read(void* destination, u32 length)
{
	if (length == 0)
		return 0;
	// The cache is checked before the file, matching the order in which the openers set things up.
	if (m_cacheRow >= 0)
		return cacheRead(destination, length, m_cacheRow);
	if (!m_file)
		return 0;
	return static_cast<u32>(std::fread(destination, 1, length, m_file));
}

bool CSoundInput::skip(u32 length)
{
	if (m_cacheRow >= 0)
		return cacheSkip(length, m_cacheRow) == length;
	if (!m_file)
		return false;
	// Read rather than seek: a seek past the end of a file succeeds and would hide the end.
	u8 scratch[512];
	while (length > 0)
	{
		const u32 piece = length < sizeof(scratch) ? length : static_cast<u32>(sizeof(scratch));
		// read may return fewer bytes than asked; those are subtracted before the early return.
		const u32 got = read(scratch, piece);
		length -= got;
		if (got < piece)
			return false;
	}
	return true;
}

bool CSoundInput::seek(u32 offset)
{
	if (m_cacheRow >= 0)
		return cacheSeek(offset, m_cacheRow);
	if (!m_file)
		return false;
	// The u32 offset is cast to long for fseek.
	return std::fseek(m_file, static_cast<long>(offset), SEEK_SET) == 0;
}
