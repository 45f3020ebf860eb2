#include "Savegame.h"

#include "FileSystemBase.h"
#include "GameShell.h"
#include "StreamBuffer.h"
#include "os.h"

#include <cstring>

namespace
{
const char* const k_backupSuffix = ".bak";
const char* const k_tempSuffix = ".tmp";

//! A section's payload as a read-only stream: its reader cannot run into the next section.
class SectionWindow : public IStreamBase
{
public:
	SectionWindow(const unsigned char* bytes, unsigned int size) : m_bytes(bytes), m_size(size), m_position(0) {}
	unsigned int size() const override { return m_size; }
	bool canRead() const override { return true; }
	bool canWrite() const override { return false; }
	unsigned int peek(void* destination, unsigned int count) const override
	{
		const unsigned int left = m_size - m_position;
		const unsigned int n = count < left ? count : left;
		if (n > 0)
			std::memcpy(destination, m_bytes + m_position, n);
		return n;
	}
	unsigned int read(void* destination, unsigned int count) override
	{
		const unsigned int n = peek(destination, count);
		m_position += n;
		return n;
	}
	unsigned int write(const void*, unsigned int) override { return 0; }
	void skip(unsigned int count) override
	{
		const unsigned int left = m_size - m_position;
		m_position += count < left ? count : left;
	}

private:
	const unsigned char* m_bytes;
	unsigned int m_size;
	unsigned int m_position;
};

//! The file being built, as the save callbacks see it: grows with what is written, up to the
//! capacity of the write buffer; bytes skipped over are zero. Records a write that did not fit.
class SaveSink : public IStreamBase
{
public:
	SaveSink(std::vector<unsigned char>& bytes, unsigned int capacity)
		: m_bytes(bytes), m_capacity(capacity), m_position(0), m_overflow(false)
	{
		m_bytes.clear();
	}
	unsigned int size() const override { return m_capacity; }
	bool canRead() const override { return false; }
	bool canWrite() const override { return true; }
	unsigned int peek(void*, unsigned int) const override { return 0; }
	unsigned int read(void*, unsigned int) override { return 0; }
	unsigned int write(const void* source, unsigned int count) override
	{
		const unsigned int left = m_capacity - m_position;
		const unsigned int written = count < left ? count : left;
		if (written != count)
			m_overflow = true;
		_reach(m_position + written);
		if (written > 0)
			std::memcpy(m_bytes.data() + m_position, source, written);
		m_position += written;
		return written;
	}
	void skip(unsigned int count) override
	{
		const unsigned long long target = static_cast<unsigned long long>(m_position) + count;
		if (target > m_capacity)
			m_overflow = true;
		seek(target < m_capacity ? static_cast<unsigned int>(target) : m_capacity);
	}
	unsigned int tell() const { return m_position; }
	void seek(unsigned int position)
	{
		m_position = position < m_capacity ? position : m_capacity;
		_reach(m_position);
	}
	bool overflowed() const { return m_overflow; }

private:
	//! The file's size is the highest position any write, skip or seek reached.
	void _reach(unsigned int position)
	{
		if (m_bytes.size() < position)
			m_bytes.resize(position, 0);
	}

	std::vector<unsigned char>& m_bytes;
	unsigned int m_capacity;
	unsigned int m_position;
	bool m_overflow;
};

void writeU32(IStreamBase* stream, unsigned int value)
{
	const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
									static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
	stream->write(bytes, 4);
}

//! The empty container a reset leaves: a section count of zero and nothing else.
bool isEmptied(const StreamBuffer* bytes)
{
	static const unsigned char k_empty[4] = {0, 0, 0, 0};
	return bytes && bytes->size() == 4 && std::memcmp(bytes->getBuffer(), k_empty, 4) == 0;
}

// Printed: no engine logger is installed, and a lost save must not go unreported.
void logSave(const char* what, const std::string& name)
{
	zad::os::Printer::print((std::string(what) + " " + name).c_str());
}
} // namespace

Savegame::Savegame(const char* fileName, FileSystemBase* files)
	: m_fileName(fileName ? fileName : ""), m_files(files), m_cached(nullptr), m_intact(true)
{
	if (!m_files && GetGameShell())
		m_files = GetGameShell()->GetFileSystem();
	_cacheFile();
}

Savegame::~Savegame()
{
	delete m_cached;
}

std::string Savegame::_tag(const char* tag)
{
	return tag ? std::string(tag, strnlen(tag, 4)) : std::string();
}

bool Savegame::hasSection(const char* tag) const
{
	return m_sections.find(_tag(tag)) != m_sections.end();
}

StreamBuffer* Savegame::_readFile(const std::string& name) const
{
	if (!m_files)
		return nullptr;
	IFileStream* stream = m_files->openSavefile(name.c_str(), false);
	if (!stream)
		return nullptr;
	StreamBuffer* bytes = new StreamBuffer(stream);
	m_files->closeFile(stream);
	return bytes;
}

bool Savegame::_isGood(const std::string& name) const
{
	StreamBuffer* bytes = _readFile(name);
	const bool good = bytes && ScanSaveSections(bytes->getBuffer(), bytes->size(),
												[](const std::string&, unsigned long long, unsigned long long) {});
	delete bytes;
	return good;
}

void Savegame::_cacheFile()
{
	delete m_cached;
	m_cached = _readFile(m_fileName);

	const auto ignore = [](const std::string&, unsigned long long, unsigned long long) {};
	m_intact = true;
	if (!m_cached || !ScanSaveSections(m_cached->getBuffer(), m_cached->size(), ignore))
	{
		// Missing, cut short, emptied or with sections that run off its end: a save that
		// did not finish. The backup is the last complete file.
		StreamBuffer* backup = _readFile(m_fileName + k_backupSuffix);
		if (backup && ScanSaveSections(backup->getBuffer(), backup->size(), ignore))
		{
			if (m_cached)
				logSave("Save file damaged, reading its backup:", m_fileName);
			delete m_cached;
			m_cached = backup;
		}
		else
		{
			// A main file of four zero bytes is an emptied save (a reset empties the backup as
			// well), not a damaged one; without a main file, only a backup holding more than
			// the empty container says that something was lost.
			const bool damaged = m_cached ? !isEmptied(m_cached) : backup && !isEmptied(backup);
			if (damaged)
			{
				m_intact = false;
				logSave("Save file damaged and no usable backup, reading what is left:", m_fileName);
			}
			delete backup;
		}
	}
	// Offsets into the previous cache mean nothing in this one.
	for (auto& entry : m_sections)
		entry.second.offset = entry.second.size = 0;
	if (!m_cached || m_cached->size() < 4)
		return;

	ScanSaveSections(m_cached->getBuffer(), m_cached->size(),
					 [this](const std::string& tag, unsigned long long offset, unsigned long long size) {
						 Section& section = m_sections.emplace(tag, Section{0, 0, nullptr, nullptr, nullptr}).first->second;
						 section.offset = static_cast<unsigned int>(offset);
						 section.size = static_cast<unsigned int>(size);
					 });
}

void Savegame::load(const char* tag, Callback load, Callback save, void* user)
{
	const std::string key = _tag(tag);
	auto found = m_sections.find(key);
	if (found == m_sections.end())
	{
		m_sections.emplace(key, Section{0, 0, load, save, user});
		return;
	}
	Section& section = found->second;
	section.load = load;
	section.save = save;
	section.user = user;
	if (section.size == 0 || !m_cached || !load)
		return;
	// Offsets come from the scan of this very buffer; checked again all the same.
	const unsigned long long end = static_cast<unsigned long long>(section.offset) + section.size;
	if (end > m_cached->size())
		return;
	SectionWindow window(m_cached->getBuffer() + section.offset, section.size);
	load(&window, user);
}

void Savegame::unload(const char* tag, void* user)
{
	if (!user)
		return;
	auto found = m_sections.find(_tag(tag));
	if (found == m_sections.end() || found->second.user != user)
		return;
	found->second.load = nullptr;
	found->second.save = nullptr;
	found->second.user = nullptr;
}

bool Savegame::_build(unsigned int& usedSize)
{
	SaveSink sink(m_written, k_writeBufferSize);
	writeU32(&sink, 0);
	for (auto& entry : m_sections)
	{
		const Section& section = entry.second;
		const unsigned int header = sink.tell();
		writeU32(&sink, 0);
		char tag[4] = {0, 0, 0, 0};
		std::memcpy(tag, entry.first.data(), entry.first.size() < 4 ? entry.first.size() : 4);
		sink.write(tag, 4);
		const unsigned int start = sink.tell();
		if (section.save)
		{
			section.save(&sink, section.user);
		}
		else if (m_cached && section.size > 0)
		{
			const unsigned long long end = static_cast<unsigned long long>(section.offset) + section.size;
			if (end <= m_cached->size())
				sink.write(m_cached->getBuffer() + section.offset, section.size);
		}
		if (sink.overflowed())
			break;
		const unsigned int now = sink.tell();
		sink.seek(header);
		writeU32(&sink, now - start);
		sink.seek(now);
	}
	if (sink.overflowed())
	{
		logSave("Save file larger than the 1 MB write buffer, not saved:", m_fileName);
		return false;
	}
	const unsigned int end = sink.tell();
	sink.seek(0);
	writeU32(&sink, static_cast<unsigned int>(m_sections.size()));
	sink.seek(end);
	usedSize = static_cast<unsigned int>(m_written.size());
	return true;
}

bool Savegame::_writeFile(const std::string& name, const unsigned char* bytes, unsigned int size)
{
	IFileStream* stream = m_files->openSavefile(name.c_str(), true);
	if (!stream)
	{
		logSave("Cannot open save file for writing:", name);
		return false;
	}
	const bool written = stream->write(bytes, size) == size;
	const bool flushed = written && stream->flush();
	m_files->closeFile(stream);
	if (!written || !flushed)
	{
		logSave("Cannot write save file:", name);
		m_files->deleteSavefile(name.c_str());
		return false;
	}
	return true;
}

bool Savegame::_replace(const std::string& target, const unsigned char* bytes, unsigned int size)
{
	const std::string temp = target + k_tempSuffix;
	if (!_writeFile(temp, bytes, size))
		return false;
	if (!m_files->renameSavefile(temp.c_str(), target.c_str()))
	{
		logSave("Cannot rename save file into place:", target);
		m_files->deleteSavefile(temp.c_str());
		return false;
	}
	return true;
}

bool Savegame::saveAll()
{
	if (!m_files)
	{
		logSave("No file system to save:", m_fileName);
		return false;
	}
	unsigned int size = 0;
	if (!_build(size))
		return false;
	const unsigned char* bytes = m_written.data();
	const std::string backup = m_fileName + k_backupSuffix;

	bool saved;
	if (m_sections.empty())
	{
		// An empty file is a deliberate state (a reset): the backup must not bring the old
		// sections back, so both become empty.
		saved = _replace(m_fileName, bytes, size) && _replace(backup, bytes, size);
	}
	else
	{
		const std::string temp = m_fileName + k_tempSuffix;
		const bool previousGood = _isGood(m_fileName);
		saved = _writeFile(temp, bytes, size);
		// The last good file becomes the backup before the new one takes its name, so a
		// crash between the two renames leaves a complete backup and no main file.
		if (saved && previousGood && !m_files->renameSavefile(m_fileName.c_str(), backup.c_str()))
			logSave("Cannot keep the previous save file as backup:", m_fileName);
		if (saved && !m_files->renameSavefile(temp.c_str(), m_fileName.c_str()))
		{
			logSave("Cannot rename save file into place:", m_fileName);
			m_files->deleteSavefile(temp.c_str());
			saved = false;
		}
		// Without a good previous file the backup would be stale or missing.
		if (saved && !previousGood)
			_replace(backup, bytes, size);
	}
	_cacheFile();
	return saved;
}

bool Savegame::reset()
{
	m_sections.clear();
	return saveAll();
}
