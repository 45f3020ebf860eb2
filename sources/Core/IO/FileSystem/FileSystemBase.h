#pragma once
// The game's file system: a main root, a resources root and a save-file root.
#include "IFileStream.h"

#include <string>
#include <vector>

class FileSystemBase
{
public:
	virtual ~FileSystemBase() {}

	virtual const char* getRootPath() const = 0;
	virtual const char* getResourcesPath() const = 0;
	//! Closes and deletes the stream and nulls the caller's pointer; null does nothing.
	virtual void closeFile(IFileStream*& stream) = 0;
	//! For reading under the main root; null when the file cannot be opened.
	virtual IFileStream* openFile(char const* name) = 0;
	//! For reading under the resources root; a name beginning with '#' gets no root.
	virtual IFileStream* openResource(char const* name) = 0;
	//! Under the save-file root; writing creates or truncates the file.
	virtual IFileStream* openSavefile(char const* name, bool write) = 0;
	//! Removes the file; true when it was removed.
	virtual bool deleteSavefile(char const* name) const = 0;
	//! Renames a save file, replacing the target at once; false when that fails.
	virtual bool renameSavefile(char const* /*from*/, char const* /*to*/) { return false; }
	//! Names matching a pattern such as "data/scene/*.xml".
	virtual std::vector<std::string> getFiles(char const* pattern) const = 0;
	virtual bool doesFileExists(char const* name);
	virtual bool doesResourceExists(char const* name);
	virtual bool doesSavefileExists(char const* name);
	virtual bool isFileNewerThan(char const* name, char const* other) const = 0;

private:
	bool _openAndClose(IFileStream* stream);
};
