#pragma once
// The SWF player's files and fonts through the game: every file the player opens is read
// whole through the game's file system into a handle served from memory, and SWF font names
// are mapped to the game's font files.
class FileSystemBase;

namespace SwfCallbacks
{
//! An open file: its whole content, its size and the read position.
struct FileHandle
{
	unsigned char* data;
	int size;
	int position;
};

//! Opens the name as a resource of the game's file system and reads it whole; null when it
//! cannot be opened.
FileHandle* fs_open_func(const char* name, const char* mode);
int fs_read_func(void* destination, int length, FileHandle* handle);
int fs_write_func(const void* source, int length, FileHandle* handle);
int fs_seek_func(int position, FileHandle* handle);
int fs_seek_to_end_func(FileHandle* handle);
int fs_tell_func(FileHandle* handle);
bool fs_get_eof_func(FileHandle* handle);
int fs_close_func(FileHandle* handle);

//! Writes the font file that serves an SWF font name into output; always true.
bool get_fontfile(const char* name, bool bold, bool italic, char* output, int outputSize);

//! The file system the callbacks read through; null: the game shell's.
void SetFileSystem(FileSystemBase* files);
//! Wires the kit's file opener and font-file lookup to the callbacks above.
void Register();
} // namespace SwfCallbacks
