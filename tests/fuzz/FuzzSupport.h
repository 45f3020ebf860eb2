#pragma once
// The game file system served from the fuzzer's input: one in-memory stream for every
// resource or every save file read, as the target chooses; writes and everything else fail.
// Or save files kept in memory, so that a target that saves touches no disk.
#include "FileSystemBase.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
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

//! A save file in memory, read or written in place; writing past the end grows it up to a
//! bound, so a runaway writer cannot take the fuzzer's memory.
class SaveStream : public IFileStream
{
public:
	static const size_t k_maxBytes = 1u << 20;

	SaveStream(std::string& bytes, bool write) : m_bytes(bytes), m_write(write), m_pos(0) {}
	unsigned int size() const override { return static_cast<unsigned int>(m_bytes.size()); }
	bool canRead() const override { return !m_write; }
	bool canWrite() const override { return m_write; }
	unsigned int peek(void* out, unsigned int n) const override
	{
		if (m_write || m_pos >= m_bytes.size())
			return 0;
		const size_t k = n < m_bytes.size() - m_pos ? n : m_bytes.size() - m_pos;
		std::memcpy(out, m_bytes.data() + m_pos, k);
		return static_cast<unsigned int>(k);
	}
	unsigned int read(void* out, unsigned int n) override
	{
		const unsigned int k = peek(out, n);
		m_pos += k;
		return k;
	}
	unsigned int write(const void* in, unsigned int n) override
	{
		if (!m_write || m_pos > k_maxBytes)
			return 0;
		const size_t k = n < k_maxBytes - m_pos ? n : k_maxBytes - m_pos;
		if (m_bytes.size() < m_pos + k)
			m_bytes.resize(m_pos + k);
		m_bytes.replace(m_pos, k, static_cast<const char*>(in), k);
		m_pos += k;
		return static_cast<unsigned int>(k);
	}
	void seek(unsigned int p) override { m_pos = p; }
	unsigned int tell() const override { return static_cast<unsigned int>(m_pos); }

private:
	std::string& m_bytes;
	bool m_write;
	size_t m_pos;
};

//! Save files and settings in memory; resources from the input under one name. clear()
//! forgets every save, so each input starts from the same empty storage.
class MemorySaves : public FileSystemBase
{
public:
	explicit MemorySaves(const char* inputName) : m_inputName(inputName) {}

	const uint8_t* data = nullptr;
	size_t size = 0;

	void clear() { m_saves.clear(); }
	size_t saveCount() const { return m_saves.size(); }

	const char* getRootPath() const override { return ""; }
	const char* getResourcesPath() const override { return ""; }
	void closeFile(IFileStream*& s) override
	{
		delete s;
		s = nullptr;
	}
	IFileStream* openFile(char const*) override { return nullptr; }
	IFileStream* openResource(char const* name) override
	{
		return name && m_inputName == name ? new MemoryStream(data, size) : nullptr;
	}
	IFileStream* openSavefile(char const* name, bool write) override
	{
		if (!name)
			return nullptr;
		if (write)
		{
			std::string& bytes = m_saves[name];
			bytes.clear();
			return new SaveStream(bytes, true);
		}
		const auto it = m_saves.find(name);
		return it == m_saves.end() ? nullptr : new SaveStream(it->second, false);
	}
	bool deleteSavefile(char const* name) const override { return name && m_saves.erase(name) > 0; }
	bool renameSavefile(char const* from, char const* to) override
	{
		const auto it = from && to ? m_saves.find(from) : m_saves.end();
		if (it == m_saves.end())
			return false;
		std::string bytes = it->second;
		m_saves.erase(it);
		m_saves[to] = bytes;
		return true;
	}
	std::vector<std::string> getFiles(char const*) const override { return {}; }
	bool isFileNewerThan(char const*, char const*) const override { return false; }

private:
	std::string m_inputName;
	mutable std::map<std::string, std::string> m_saves;
};
} // namespace fuzz
