#pragma once
// Loader of the design tables: 32 data files, then their 32 names files, one per frame.
#include "DataReader.h"
#include "IDataReloader.h"

#include <map>
#include <string>
#include <vector>

class DataReloaderManager;
class FileSystemBase;

class PyDataArrays : public IDataReloader
{
public:
	//! Readers take the file's bytes through a bounded reader: every count and length a file
	//! gives is checked against the bytes left in it.
	typedef void (*ReadFunc)(data::DataReader&);
	typedef void (*FinalizeFunc)();

	struct _Funcs
	{
		ReadFunc readFunc;
		FinalizeFunc finalizeFunc;
	};

	//! Files are opened as resources of files (the data folder); the monitor is kept, unused.
	PyDataArrays(DataReloaderManager* monitor, FileSystemBase* files);
	~PyDataArrays() override;
	PyDataArrays(const PyDataArrays&) = delete;
	PyDataArrays& operator=(const PyDataArrays&) = delete;

	void addFuncsForFile(const char* fileName, ReadFunc readFunc, FinalizeFunc finalizeFunc);

	//! One load step: 0 while files remain, 1 once all 64 have been tried.
	int Load();

	//! Runs the readers registered under fileName on the whole rest of the stream.
	void reloadData(IStreamBase* stream, const char* fileName) override;

	//! Runs the readers registered under fileName on bytes held in memory. True when every
	//! block read cleanly and the blocks ended exactly at the end of the bytes; otherwise a
	//! log line names the file.
	bool readFile(const data::u8* bytes, data::u64 size, const char* fileName);

	//! Number of data and names files: 32 stems, each with two files.
	static const data::u32 k_fileCount = 32;
	static const char* const k_fileStems[k_fileCount];

private:
	std::map<std::string, std::vector<_Funcs>> m_funcs;
	DataReloaderManager* m_monitor;
	FileSystemBase* m_files;
	data::u32 m_step;
	// One read block for every file, grown to the largest; the tables copy what they keep.
	data::u8* m_buffer;
	data::u64 m_bufferCapacity;
};
