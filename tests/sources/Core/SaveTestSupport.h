#pragma once
// A temporary save folder ("<tmp>/data/" under a temporary g_appPath), byte helpers and a
// file system whose writes can be made to fail.
#include "AppPath.h"
#include "FileSystemIPhone.h"
#include "TestFiles.h"

#include <cstring>
#include <string>
#include <vector>

typedef std::vector<unsigned char> Bytes;

class SaveFolder
{
public:
	SaveFolder()
	{
		std::memcpy(m_saved, g_appPath, sizeof(m_saved));
		const std::string root = m_dir.path() + "/";
		std::strncpy(g_appPath, root.c_str(), sizeof(g_appPath) - 1);
		g_appPath[sizeof(g_appPath) - 1] = 0;
		zadtest::runCommand("mkdir -p '" + m_dir.path() + "/data'");
	}
	~SaveFolder() { std::memcpy(g_appPath, m_saved, sizeof(m_saved)); }
	SaveFolder(const SaveFolder&) = delete;
	SaveFolder& operator=(const SaveFolder&) = delete;

	std::string path(const std::string& name) const { return m_dir.path() + "/data/" + name; }
	Bytes read(const std::string& name) const { return zadtest::readWholeFile(path(name)); }
	void write(const std::string& name, const Bytes& bytes) const { zadtest::writeWholeFile(path(name), bytes); }
	bool exists(const std::string& name) const;
	void remove(const std::string& name) const { std::remove(path(name).c_str()); }

private:
	zadtest::TempDir m_dir;
	char m_saved[sizeof(g_appPath)];
};

inline void appendU32(Bytes& b, unsigned int v)
{
	for (int i = 0; i < 4; ++i)
		b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

//! A section: payload size, tag, payload.
inline void appendSection(Bytes& b, const char* tag, const Bytes& payload)
{
	appendU32(b, static_cast<unsigned int>(payload.size()));
	b.insert(b.end(), tag, tag + 4);
	b.insert(b.end(), payload.begin(), payload.end());
}

inline Bytes u32Bytes(unsigned int v)
{
	Bytes b;
	appendU32(b, v);
	return b;
}

//! The platform file system, but writes stop after a byte budget, flushes or renames fail
//! on request.
class FailingFiles : public FileSystemIPhone
{
public:
	IFileStream* openSavefile(char const* name, bool write) override;
	bool renameSavefile(char const* from, char const* to) override
	{
		if (failRenames)
			return false;
		return FileSystemIPhone::renameSavefile(from, to);
	}

	//! Bytes that may still be written, over all files; negative: no limit.
	long long writeBudget = -1;
	bool failFlush = false;
	bool failRenames = false;
};
