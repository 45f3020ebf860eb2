#pragma once
// Files of the executable's directory through the C library: every name is joined to its
// root, normalised and put under g_appPath before it is opened.
#include "FileSystemBase.h"

#include <cstdio>

class FileSystemIPhone : public FileSystemBase
{
public:
	FileSystemIPhone();

	const char* getRootPath() const override;
	const char* getResourcesPath() const override;
	void closeFile(IFileStream*& stream) override;
	IFileStream* openFile(char const* name) override;
	IFileStream* openResource(char const* name) override;
	IFileStream* openSavefile(char const* name, bool write) override;
	bool deleteSavefile(char const* name) const override;
	bool renameSavefile(char const* from, char const* to) override;
	//! Always empty: the phone lists no folders.
	std::vector<std::string> getFiles(char const* pattern) const override;
	//! Always true.
	bool isFileNewerThan(char const* name, char const* other) const override;

	//! Clears output and writes root + name into it, or name without its '#' and without a
	//! root. Not normalised. Left empty when the joined path does not fit.
	static void makeFullPath(char const* root, char const* name, char* output, int outputSize);

	class _FileHandle : public IFileStream
	{
	public:
		//! Opens root + name ("wb" when writing, else "rb"); see isOpen.
		_FileHandle(char const* root, char const* name, bool write);
		~_FileHandle() override;
		_FileHandle(const _FileHandle&) = delete;
		_FileHandle& operator=(const _FileHandle&) = delete;

		bool isOpen() const;

		unsigned int size() const override;
		bool canRead() const override;
		bool canWrite() const override;
		unsigned int peek(void* destination, unsigned int count) const override;
		unsigned int read(void* destination, unsigned int count) override;
		unsigned int write(const void* source, unsigned int count) override;
		void seek(unsigned int position) override;
		unsigned int tell() const override;
		bool flush() override;

	private:
		FILE* m_file;
		bool m_canRead;
		bool m_canWrite;
	};

	//! g_appPath + the normalised root + name; false (output empty) when the name is refused.
	static bool _absolutePath(char const* root, char const* name, char* output, size_t outputSize);

private:
	IFileStream* _open(char const* root, char const* name, bool write);
	void _resetPaths();

	static const int k_rootSize = 4096;
	char m_rootPath[k_rootSize];
	char m_resourcesPath[k_rootSize];
	char m_savefilePath[k_rootSize];
};
