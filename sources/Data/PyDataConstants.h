#pragma once
// The designers' named integer constants, grouped by name. Nothing in the game loads a
// constants file, so the store stays empty unless a stream is handed to reloadData.
#include "IDataReloader.h"
#include "zadTypes.h"

#include <map>
#include <string>

class DataReloaderManager;

class PyDataConstants : public IDataReloader
{
public:
	explicit PyDataConstants(DataReloaderManager* monitor);
	~PyDataConstants() override;

	//! Completes at once: there is no constants file to read.
	int Load();
	//! Reads one constants stream (groups of named 32-bit values) into the store.
	void reloadData(IStreamBase* stream, const char* fileName) override;
	//! The value of (group, name), 0 when either is absent.
	int getConstant(const char* group, const char* name) const;

	//! Names of 256 bytes or more end the reading.
	static const zad::u32 k_nameBuffer = 256;

private:
	std::map<std::string, std::map<std::string, zad::s32>> m_constants;
	DataReloaderManager* m_monitor;
};
