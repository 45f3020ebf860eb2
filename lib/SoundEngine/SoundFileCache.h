#pragma once
// The in-memory copies of the frequent effect files (rows whose path contains "sfx"), read
// once at start-up by the sound manager so that playing them opens no file. Process-wide,
// one entry per sound row; a row without an entry is read from its file.
#include "zadTypes.h"

//! Creates rowCount empty entries (any previous ones are freed first).
void cacheCreate(int rowCount);
//! Frees every entry.
void cacheDestroy();
//! Reads the whole file at path into the row's entry. The buffer is the file size rounded up
//! to a multiple of 4; reads stop at the file's real end. False (entry left empty) when the
//! file cannot be read.
bool cacheLoad(int row, const char* path);
bool cacheIsCached(int row);
//! Size of the row's buffer (the file size rounded up to 4), 0 without an entry.
zad::u32 cacheSize(int row);

//! Back to the first byte.
void cacheOpen(int row);
//! Copies up to length bytes from the read position and advances it; returns the bytes
//! copied, fewer than asked at the file's end.
zad::u32 cacheRead(void* destination, zad::u32 length, int row);
//! Advances the read position, at most to the file's end; returns the bytes skipped.
zad::u32 cacheSkip(zad::u32 length, int row);
//! Moves the read position to offset (at most the file's end); false when it had to stop short.
bool cacheSeek(zad::u32 offset, int row);
