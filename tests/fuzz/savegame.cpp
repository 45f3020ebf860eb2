// Save files of any content, served from memory as every save file the game reads: the
// settings and slot sections are read, and a file is rebuilt in memory with its unknown
// sections carried over (writing is refused, so the save fails cleanly).
#include "FileSystemBase.h"
#include "Savegame.h"
#include "SavegameManager.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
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
	IFileStream* openResource(char const*) override { return nullptr; }
	IFileStream* openSavefile(char const*, bool write) override
	{
		return write ? nullptr : new MemoryStream(data, size);
	}
	bool deleteSavefile(char const*) const override { return false; }
	std::vector<std::string> getFiles(char const*) const override { return {}; }
	bool isFileNewerThan(char const*, char const*) const override { return false; }
};

void readAll(IStreamBase* s, void* user)
{
	std::vector<uint8_t>& out = *static_cast<std::vector<uint8_t>*>(user);
	out.resize(s->size());
	if (!out.empty())
		s->read(out.data(), static_cast<unsigned int>(out.size()));
}

void writeAll(IStreamBase* s, void* user)
{
	const std::vector<uint8_t>& in = *static_cast<std::vector<uint8_t>*>(user);
	if (!in.empty())
		s->write(in.data(), static_cast<unsigned int>(in.size()));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	MemoryFiles files;
	files.data = data;
	files.size = size;

	SavegameManager manager(&files);
	manager.loadSettings();
	manager.loadSavegame(1u);

	Savegame file("any.savegame", &files);
	std::vector<uint8_t> payload;
	file.load("PINV", readAll, writeAll, &payload);
	file.load("QUST", readAll, writeAll, &payload);
	file.saveAll();
	return 0;
}
