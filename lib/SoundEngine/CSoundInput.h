#pragma once
// Where a decoder's bytes come from: an open file, or the in-memory copy of a sound row
// (SoundFileCache.h). Every read says how many bytes it really delivered, so that a short
// or missing file ends the sound instead of playing stale bytes.
#include "zadTypes.h"

#include <cstdio>

class CSoundInput
{
public:
	CSoundInput() = default;
	~CSoundInput();
	CSoundInput(const CSoundInput&) = delete;
	CSoundInput& operator=(const CSoundInput&) = delete;

	//! Opens path ("rb"); false (and a log line) when it cannot be opened.
	bool openFile(const char* path);
	//! Takes an already open file; it is closed with this input.
	void adoptFile(FILE* file);
	//! Reads the cached copy of row from its first byte; false when the row has none.
	bool openCache(int row);
	void close();

	bool isOpen() const { return m_file || m_cacheRow >= 0; }
	bool isCached() const { return m_cacheRow >= 0; }

	//! Bytes delivered (fewer than length at the end, 0 when closed).
	zad::u32 read(void* destination, zad::u32 length);
	//! Skips length bytes; false when the end came first.
	bool skip(zad::u32 length);
	//! Moves to offset from the first byte; false when that is beyond the end.
	bool seek(zad::u32 offset);

private:
	FILE* m_file = nullptr;
	int m_cacheRow = -1;
};
