/*
 * Connects gameswf's file and font lookups to the game's file system. fs_open_func reads a whole
 * resource into a heap buffer and closes the stream at once. After that, the read, seek, tell and
 * end-of-file functions only move a position inside the buffer, and close frees it. Writes are
 * accepted and discarded. Register installs the whole-file opener and the font-name mapping with
 * gameswf.
 */
#include "SwfCallbacks.h"

#include "FileSystemBase.h"
#include "GameShell.h"
#include "gameswf_freetype.h"
#include "membuf.h"
#include "tu_file.h"

#include <cassert>
#include <cstdlib>
#include <cstring>

namespace SwfCallbacks
{
namespace
{
// When set through SetFileSystem, this takes priority over the shell's file system.
FileSystemBase* g_files = nullptr;

FileSystemBase* files()
{
	if (g_files)
		return g_files;
	IGameShell* const shell = GetGameShell();
	return shell ? shell->GetFileSystem() : nullptr;
}

// The kit's file opener: the file through the callbacks, whole.
bool openWhole(const char* path, gameswf::membuf* out)
{
	FileHandle* handle = fs_open_func(path, "rb");
	if (!handle)
		return false;
	out->resize(static_cast<size_t>(handle->size));
	// An empty file reads nothing, and the buffer is cut to the bytes actually read.
	const int got = handle->size > 0 ? fs_read_func(out->data(), handle->size, handle) : 0;
	out->resize(static_cast<size_t>(got));
	fs_close_func(handle);
	return true;
}

struct FontRow
{
	const char* name;
	const char* files[4]; // plain, italic, bold, bold italic
};

const FontRow g_deviceFonts[] = {
	{"_sans",
	 {"#/System/Library/Fonts/Cache/Helvetica.ttf", "#/System/Library/Fonts/Cache/HelveticaOblique.ttf",
	  "#/System/Library/Fonts/Cache/HelveticaBold.ttf", "#/System/Library/Fonts/Cache/HelveticaBoldOblique.ttf"}},
	{"_serif",
	 {"#/System/Library/Fonts/Cache/TimesNewRoman.ttf", "#/System/Library/Fonts/Cache/TimesNewRomanItalic.ttf",
	  "#/System/Library/Fonts/Cache/TimesNewRomanBold.ttf",
	  "#/System/Library/Fonts/Cache/TimesNewRomanBoldItalic.ttf"}},
	{"_typewriter",
	 {"#/System/Library/Fonts/Cache/Courier.ttf", "#/System/Library/Fonts/Cache/CourierOblique.ttf",
	  "#/System/Library/Fonts/Cache/CourierBold.ttf", "#/System/Library/Fonts/Cache/CourierBoldOblique.ttf"}},
};
} // namespace

FileHandle* fs_open_func(const char* name, const char* mode)
{
	assert(name && mode);
	FileSystemBase* fs = files();
	if (!name || !mode || !fs)
		return nullptr;
	IFileStream* stream = fs->openResource(name);
	if (!stream)
		return nullptr;
	FileHandle* handle = new FileHandle();
	handle->data = nullptr;
	handle->size = 0;
	handle->position = 0;
	const unsigned int size = stream->size();
	// A zero size, or one above the int range, leaves an empty handle that still opens
	// successfully.
	if (size > 0 && size <= 0x7FFFFFFFu)
	{
		handle->data = static_cast<unsigned char*>(std::malloc(size));
		unsigned int got = 0;
		// A stream that stops delivering ends the loop; the handle then holds what arrived.
		while (handle->data && got < size)
		{
			const unsigned int n = stream->read(handle->data + got, size - got);
			if (n == 0)
				break;
			got += n;
		}
		handle->size = handle->data ? static_cast<int>(got) : 0;
	}
	fs->closeFile(stream);
	return handle;
}

int fs_read_func(void* destination, int length, FileHandle* handle)
{
	assert(handle);
	if (!handle || length <= 0)
		return 0;
	if (handle->position < 0 || handle->position > handle->size)
		return 0;
	// With size 100 and position 90, a read of 20 copies 10 bytes and leaves the position at 100.
	if (static_cast<long long>(handle->position) + length >= handle->size)
		length = handle->size - handle->position;
	if (length > 0)
		std::memcpy(destination, handle->data + handle->position, static_cast<size_t>(length));
	const long long next = static_cast<long long>(handle->position) + length;
	if (next >= 0 && next <= handle->size)
		handle->position = static_cast<int>(next);
	return length;
}

int fs_write_func(const void* /*source*/, int length, FileHandle* handle)
{
	assert(handle);
	(void)handle;
	// Nothing is written; the full length is reported as written.
	return length;
}

int fs_seek_func(int position, FileHandle* handle)
{
	assert(handle);
	// An out-of-range position is ignored; the result is 0 either way.
	if (handle && position >= 0 && position <= handle->size)
		handle->position = position;
	return 0;
}

int fs_seek_to_end_func(FileHandle* handle)
{
	assert(handle);
	if (handle && handle->size >= 0)
		handle->position = handle->size;
	return 0;
}

int fs_tell_func(FileHandle* handle)
{
	assert(handle);
	return handle ? handle->position : 0;
}

bool fs_get_eof_func(FileHandle* handle)
{
	assert(handle);
	return !handle || handle->position >= handle->size;
}

int fs_close_func(FileHandle* handle)
{
	assert(handle);
	if (handle)
	{
		std::free(handle->data);
		delete handle;
	}
	return 0;
}

bool get_fontfile(const char* name, bool bold, bool italic, char* output, int /*outputSize*/)
{
	const char* file = "Komatuna P.ttf";
	if (name && std::strcmp(name, "Symbol") == 0)
		file = "menus/SCT_Font_3.fnt";
	else if (name)
		for (const FontRow& row : g_deviceFonts)
			if (std::strcmp(name, row.name) == 0)
				file = row.files[(bold ? 2 : 0) + (italic ? 1 : 0)];
	// Every name written is at most 57 bytes with its terminator; the buffer is 256.
	std::strcpy(output, file);
	return true;
}

void SetFileSystem(FileSystemBase* fileSystem)
{
	g_files = fileSystem;
}

void Register()
{
	// Installs the whole-file opener and the font mapping; the fs_ functions are reached through
	// openWhole.
	gameswf::register_file_opener_callback(openWhole);
	gameswf::register_fontfile_callback(get_fontfile);
}
} // namespace SwfCallbacks
