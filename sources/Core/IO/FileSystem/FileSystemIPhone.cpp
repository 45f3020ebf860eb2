/*
 * Opens, removes and renames files through the C library under one of three roots set at
 * construction. Each name is joined to its root by makeFullPath ('#' drops the root), normalised
 * by makestringfile255 and prefixed with g_appPath by _absolutePath; a refused or oversized name
 * gives no path and the operation fails. _open hands out a _FileHandle only when fopen succeeded,
 * and the caller releases it with closeFile.
 */
#include "FileSystemIPhone.h"

#include "AppPath.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace
{
// One per opening layer; opening is therefore not re-entrant.
char absolutePath[512];

// Largest position a 32-bit stream can report.
unsigned int clampPosition(long position)
{
	// ftell reports -1 when it fails, so a failed query reads as position 0.
	if (position < 0)
		return 0;
	// Positions past the 32-bit range, possible only where long is 64 bits, stop at the largest
	// value instead of wrapping.
	return static_cast<unsigned long>(position) > 0xFFFFFFFFul ? 0xFFFFFFFFu : static_cast<unsigned int>(position);
}
} // namespace

// ---- FileSystemIPhone ---------------------------------------------------------------------

FileSystemIPhone::FileSystemIPhone()
{
	_resetPaths();
}

void FileSystemIPhone::_resetPaths()
{
	// Each root is cleared before its default is copied, so the bytes after the terminator are
	// zero; resources and save files share one default root.
	std::memset(m_rootPath, 0, sizeof(m_rootPath));
	std::memset(m_resourcesPath, 0, sizeof(m_resourcesPath));
	std::memset(m_savefilePath, 0, sizeof(m_savefilePath));
	std::strcpy(m_rootPath, ".\\");
	std::strcpy(m_resourcesPath, "./data/");
	std::strcpy(m_savefilePath, "./data/");
}

const char* FileSystemIPhone::getRootPath() const
{
	return m_rootPath;
}

const char* FileSystemIPhone::getResourcesPath() const
{
	return m_resourcesPath;
}

void FileSystemIPhone::closeFile(IFileStream*& stream)
{
	// Deleting the handle closes its FILE; the caller's pointer is nulled, so a second closeFile
	// on it deletes nothing.
	delete stream;
	stream = nullptr;
}

IFileStream* FileSystemIPhone::_open(char const* root, char const* name, bool write)
{
	// The handle always exists after construction; only isOpen tells whether fopen succeeded, so a
	// failed handle is deleted here and the caller gets null.
	_FileHandle* handle = new _FileHandle(root, name, write);
	if (handle->isOpen())
		return handle;
	delete handle;
	return nullptr;
}

IFileStream* FileSystemIPhone::openFile(char const* name)
{
	return _open(m_rootPath, name, false);
}

IFileStream* FileSystemIPhone::openResource(char const* name)
{
	return _open(m_resourcesPath, name, false);
}

IFileStream* FileSystemIPhone::openSavefile(char const* name, bool write)
{
	return _open(m_savefilePath, name, write);
}

bool FileSystemIPhone::deleteSavefile(char const* name) const
{
	char path[sizeof(absolutePath)];
	// The path is built in a local buffer rather than the shared one that opening uses; remove
	// answers 0 on success.
	if (!_absolutePath(m_savefilePath, name, path, sizeof(path)))
		return false;
	return std::remove(path) == 0;
}

bool FileSystemIPhone::renameSavefile(char const* from, char const* to)
{
	char source[sizeof(absolutePath)];
	char target[sizeof(absolutePath)];
	if (!_absolutePath(m_savefilePath, from, source, sizeof(source)) ||
		!_absolutePath(m_savefilePath, to, target, sizeof(target)))
		return false;
	// rename replaces the target in one step: a reader sees the old file or the new one.
	return std::rename(source, target) == 0;
}

bool FileSystemIPhone::_absolutePath(char const* root, char const* name, char* output, size_t outputSize)
{
	if (!output || outputSize == 0)
		return false;
	output[0] = 0;
	char joined[k_rootSize];
	makeFullPath(root, name, joined, sizeof(joined));
	char normalised[256];
	makestringfile255(joined, normalised);
	// A refused or empty name would name the executable's directory itself.
	if (normalised[0] == 0)
		return false;
	// strnlen stops one byte short of g_appPath's array size, so the copy never reads past it.
	const size_t appLength = strnlen(g_appPath, sizeof(g_appPath) - 1);
	const size_t nameLength = std::strlen(normalised);
	// The extra byte is the terminator, copied with the name: an application path of 9 characters
	// and a name of 20 need at least 30 bytes.
	if (appLength + nameLength + 1 > outputSize)
		return false;
	std::memcpy(output, g_appPath, appLength);
	std::memcpy(output + appLength, normalised, nameLength + 1);
	return true;
}

std::vector<std::string> FileSystemIPhone::getFiles(char const* /*pattern*/) const
{
	return std::vector<std::string>();
}

bool FileSystemIPhone::isFileNewerThan(char const* /*name*/, char const* /*other*/) const
{
	return true;
}

void FileSystemIPhone::makeFullPath(char const* root, char const* name, char* output, int outputSize)
{
	if (!output || outputSize <= 0)
		return;
	// Zeroing the whole output both supplies the terminator and leaves it empty on every early
	// return.
	std::memset(output, 0, static_cast<size_t>(outputSize));
	if (!name)
		return;
	// A leading '#' uses the name as given: "#cfg.txt" with root "./data/" becomes "cfg.txt".
	if (name[0] == '#')
	{
		++name;
		root = "";
	}
	if (!root)
		root = "";
	const size_t rootLength = std::strlen(root);
	const size_t nameLength = std::strlen(name);
	// The joined text needs room for its terminator: root 7 and name 8 characters fit an output of
	// 16 but not of 15.
	if (rootLength + nameLength >= static_cast<size_t>(outputSize))
		return;
	std::memcpy(output, root, rootLength);
	std::memcpy(output + rootLength, name, nameLength);
}

// ---- FileSystemIPhone::_FileHandle ---------------------------------------------------------

FileSystemIPhone::_FileHandle::_FileHandle(char const* root, char const* name, bool write)
	: m_file(nullptr), m_canRead(!write), m_canWrite(write)
{
	// The path goes into the shared buffer; when the name is refused, m_file stays null and isOpen
	// reports failure.
	if (!_absolutePath(root, name, absolutePath, sizeof(absolutePath)))
		return;
	// The read and write flags follow the requested mode even when opening fails; "wb" truncates
	// an existing file.
	m_file = std::fopen(absolutePath, write ? "wb" : "rb");
}

FileSystemIPhone::_FileHandle::~_FileHandle()
{
	if (m_file)
		std::fclose(m_file);
}

bool FileSystemIPhone::_FileHandle::isOpen() const
{
	return m_file != nullptr;
}

unsigned int FileSystemIPhone::_FileHandle::size() const
{
	// The current position is saved, the end measured, then the position restored, so size leaves
	// reading where it was.
	const long position = std::ftell(m_file);
	std::fseek(m_file, 0, SEEK_END);
	const long end = std::ftell(m_file);
	std::fseek(m_file, position, SEEK_SET);
	return clampPosition(end);
}

bool FileSystemIPhone::_FileHandle::canRead() const
{
	return m_canRead;
}

bool FileSystemIPhone::_FileHandle::canWrite() const
{
	return m_canWrite;
}

unsigned int FileSystemIPhone::_FileHandle::peek(void* destination, unsigned int count) const
{
	if (!m_canRead || count == 0)
		return 0;
	const size_t got = std::fread(destination, 1, count, m_file);
	// Stepping back by the bytes actually read restores the position even after a short read at
	// the end of the file.
	std::fseek(m_file, -static_cast<long>(got), SEEK_CUR);
	return static_cast<unsigned int>(got);
}

unsigned int FileSystemIPhone::_FileHandle::read(void* destination, unsigned int count)
{
	if (!m_canRead || count == 0)
		return 0;
	return static_cast<unsigned int>(std::fread(destination, 1, count, m_file));
}

unsigned int FileSystemIPhone::_FileHandle::write(const void* source, unsigned int count)
{
	if (!m_canWrite || count == 0)
		return 0;
	return static_cast<unsigned int>(std::fwrite(source, 1, count, m_file));
}

void FileSystemIPhone::_FileHandle::seek(unsigned int position)
{
	std::fseek(m_file, static_cast<long>(position), SEEK_SET);
}

bool FileSystemIPhone::_FileHandle::flush()
{
	if (!m_file)
		return false;
	if (std::fflush(m_file) != 0)
		return false;
	// fsync runs only for written files; a read-only handle counts as flushed once fflush
	// succeeds.
	return !m_canWrite || fsync(fileno(m_file)) == 0;
}

unsigned int FileSystemIPhone::_FileHandle::tell() const
{
	return clampPosition(std::ftell(m_file));
}
