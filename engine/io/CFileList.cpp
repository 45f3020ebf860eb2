/*
 * Builds, once, a list of the current directory's entries, starting with a ".." entry, with the
 * size and directory flag of each entry taken from stat. The entries are sorted so that
 * directories come before files and names compare without regard to ASCII case. A full path is
 * joined the first time it is asked for and is then kept in the entry.
 */
#include "CFileList.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace zad
{
namespace io
{

namespace
{
c8 foldCase(c8 c)
{
	return (c >= 'A' && c <= 'Z') ? static_cast<c8>(c - 'A' + 'a') : c;
}

//! The current directory written into path; false when even the largest buffer does not hold
//! it, and then path is left as it was.
bool currentDirectory(core::stringc& path)
{
	core::array<c8> buffer;
	// Tries 8 buffer sizes, from 256 to 32768 bytes, doubling each time, and retries after any
	// getcwd failure, not only when the buffer is too short.
	for (u32 size = 256; size <= 32768; size *= 2)
	{
		buffer.set_used(size);
		if (getcwd(buffer.pointer(), size))
		{
			path = buffer.pointer();
			return true;
		}
	}
	return false;
}
} // namespace

bool CFileList::FileEntry::operator<(const FileEntry& other) const
{
	if (isDirectory != other.isDirectory)
		return isDirectory;
	const c8* a = Name.c_str();
	const c8* b = other.Name.c_str();
	for (; *a && *b; ++a, ++b)
	{
		const c8 ca = foldCase(*a);
		const c8 cb = foldCase(*b);
		if (ca != cb)
			return ca < cb;
	}
	// When one name is a prefix of the other, the shorter one sorts first, so "ab" comes before
	// "abc".
	return *a == 0 && *b != 0;
}

CFileList::CFileList()
{
	FileEntry parent;
	parent.Name = "..";
	parent.Size = 0;
	parent.isDirectory = true;
	Files.push_back(parent);

	// If the directory cannot be found or opened, the list holds only "..".
	if (!currentDirectory(Path))
		return;

	DIR* dir = opendir(Path.c_str());
	if (!dir)
		return;

	while (const dirent* found = readdir(dir))
	{
		if (strcmp(found->d_name, ".") == 0 || strcmp(found->d_name, "..") == 0)
			continue;
		FileEntry entry;
		entry.Name = found->d_name;
		entry.Size = 0;
		entry.isDirectory = false;
		struct stat info;
		// d_name is relative, so this stat works because the directory opened is the current
		// directory itself.
		if (stat(found->d_name, &info) == 0)
		{
			// Sizes beyond the s32 range are clamped to its maximum.
			entry.Size = info.st_size > 0x7fffffff ? 0x7fffffff : static_cast<s32>(info.st_size);
			entry.isDirectory = S_ISDIR(info.st_mode);
		}
		else
			entry.isDirectory = found->d_type == DT_DIR;
		Files.push_back(entry);
	}
	closedir(dir);
	Files.sort();
}

u32 CFileList::getFileCount() const
{
	return Files.size();
}

const c8* CFileList::getFileName(u32 index) const
{
	if (index >= Files.size())
		return 0;
	return Files[index].Name.c_str();
}

const c8* CFileList::getFullFileName(u32 index)
{
	if (index >= Files.size())
		return 0;
	FileEntry& entry = Files[index];
	// A full name built earlier is never shorter than the entry's name, so a shorter one means the
	// full name has not been built yet.
	if (entry.FullName.size() < entry.Name.size())
	{
		entry.FullName = Path;
		// No second separator after the root or any path that already ends in one.
		const u32 len = Path.size();
		if (len > 0 && Path.c_str()[len - 1] != '/')
			entry.FullName.append('/');
		entry.FullName.append(entry.Name);
	}
	return entry.FullName.c_str();
}

bool CFileList::isDirectory(u32 index) const
{
	if (index >= Files.size())
		return false;
	return Files[index].isDirectory;
}

} // namespace io
} // namespace zad
