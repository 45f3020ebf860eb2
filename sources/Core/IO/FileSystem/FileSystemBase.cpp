/*
 * Answers whether a file exists under a root by opening it for reading and closing it at once.
 */
#include "FileSystemBase.h"

bool FileSystemBase::_openAndClose(IFileStream* stream)
{
	if (!stream)
		return false;
	closeFile(stream);
	return true;
}

bool FileSystemBase::doesFileExists(char const* name)
{
	return _openAndClose(openFile(name));
}

bool FileSystemBase::doesResourceExists(char const* name)
{
	return _openAndClose(openResource(name));
}

// Opened for reading, so checking a save file never creates or truncates it.
bool FileSystemBase::doesSavefileExists(char const* name)
{
	return _openAndClose(openSavefile(name, false));
}
