#pragma once
// The game file system served from the fuzzer's input: one in-memory stream for every
// resource or every save file read, as the target chooses; writes and everything else fail.
#include "FileSystemBase.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace fuzz
{
class MemoryStream : public IFileStream
{
public:
	MemoryStream(const uint8_t* data, size_t size) : m_data(data), m_size(static_cast<unsigned int>(size)), m_pos(0) {}
	unsigned int size() const override { return m_size; }
	bool canRead() const override { return true; }
	bool canWrite() const override { return false; }
	unsigned int peek(void* out, unsigned int n) const override
	{
		const unsigned int k = n < m_size - m_pos ? n : m_size - m_pos;
		if (k)
			std::memcpy(out, m_data + m_pos, k);
		return k;
	}
	unsigned int read(void* out, unsigned int n) override
	{
		const unsigned int k = peek(out, n);
		m_pos += k;
		return k;
	}
	unsigned int write(const void*, unsigned int) override { return 0; }
	void seek(unsigned int p) override { m_pos = p < m_size ? p : m_size; }
	unsigned int tell() const override { return m_pos; }

private:
	const uint8_t* m_data;
	unsigned int m_size;
	unsigned int m_pos;
};

class MemoryFiles : public FileSystemBase
{
public:
	//! Which opening call answers with the input; the other answers nothing.
	enum Serves
	{
		Resources,
		SavefilesForReading
	};

	explicit MemoryFiles(Serves serves) : m_serves(serves) {}

	const uint8_t* data = nullptr;
	size_t size = 0;

	const char* getRootPath() const override { return ""; }
	const char* getResourcesPath() const override { return ""; }
	void closeFile(IFileStream*& s) override
	{
		delete s;
		s = nullptr;
	}
	IFileStream* openFile(char const*) override { return nullptr; }
	IFileStream* openResource(char const*) override { return m_serves == Resources ? input() : nullptr; }
	IFileStream* openSavefile(char const*, bool write) override
	{
		return m_serves == SavefilesForReading && !write ? input() : nullptr;
	}
	bool deleteSavefile(char const*) const override { return false; }
	std::vector<std::string> getFiles(char const*) const override { return {}; }
	bool isFileNewerThan(char const*, char const*) const override { return false; }

private:
	IFileStream* input() const { return new MemoryStream(data, size); }

	Serves m_serves;
};
} // namespace fuzz
