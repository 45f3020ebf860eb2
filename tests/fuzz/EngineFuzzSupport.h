#pragma once
// The fuzzer's input as an engine read file over its own copy of the bytes, an engine file
// system whose files are in memory, and the engine's log kept in a bounded buffer.
#include "CFileSystem.h"
#include "CLogger.h"
#include "IEventReceiver.h"
#include "IReadFile.h"
#include "os.h"
#include "zadAllocator.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace fuzz
{
//! Null for an input past the 32-bit size a read file can hold.
inline zad::io::IReadFile* memoryReadFile(const uint8_t* data, size_t size, const char* name)
{
	using namespace zad;
	if (size > 0x7fffffff)
		return nullptr;
	c8* copy = new (EMH_DEFAULT) c8[size];
	if (size)
		memcpy(copy, data, size);
	return io::createMemoryReadFile(copy, static_cast<s32>(size), name, true);
}

//! The engine's file system with the disk left out: a name opens only what the target put in
//! memory under that name (the path before it does not matter, the loaders add their own).
class MemoryFileSystem : public zad::io::CFileSystem
{
public:
	//! The bytes stay the caller's until the next put or clear.
	void put(const std::string& name, const uint8_t* data, size_t size) { m_files[name] = Bytes{data, size}; }
	void clear() { m_files.clear(); }

	zad::io::IReadFile* createAndOpenFile(const zad::c8* filename) override
	{
		const Bytes* bytes = find(filename);
		return bytes ? memoryReadFile(bytes->data, bytes->size, filename) : nullptr;
	}
	bool existFile(const zad::c8* filename) override { return find(filename) != nullptr; }
	using zad::io::CFileSystem::existFile;

private:
	struct Bytes
	{
		const uint8_t* data;
		size_t size;
	};
	const Bytes* find(const zad::c8* filename) const
	{
		if (!filename)
			return nullptr;
		const char* slash = std::strrchr(filename, '/');
		const auto it = m_files.find(slash ? slash + 1 : filename);
		return it == m_files.end() ? nullptr : &it->second;
	}

	std::map<std::string, Bytes> m_files;
};

//! Takes every log line into a fixed buffer, the latest overwriting the oldest: the lines are
//! still made (joining texts and hints is part of what readers do on bad input), but nothing
//! reaches the terminal and memory stays bounded however much an input makes a reader say.
class BoundedLog : public zad::IEventReceiver
{
public:
	bool OnEvent(const zad::SEvent& event) override
	{
		if (event.EventType != zad::EET_LOG_TEXT_EVENT || !event.LogEvent.Text)
			return false;
		for (const char* c = event.LogEvent.Text; *c; ++c)
			m_tail[m_next++ % sizeof(m_tail)] = *c;
		m_tail[m_next++ % sizeof(m_tail)] = '\n';
		return true;
	}

private:
	char m_tail[4096] = {};
	size_t m_next = 0;
};

//! The lines the engine prints directly (the kit's lines through the menus) go round a fixed
//! buffer too, for the life of the process.
inline void printToBoundedBuffer()
{
	static char tail[4096];
	static size_t next = 0;
	cookie_io_functions_t io = {};
	io.write = [](void*, const char* bytes, size_t n) -> ssize_t {
		for (size_t i = 0; i < n; ++i)
			tail[next++ % sizeof(tail)] = bytes[i];
		return static_cast<ssize_t>(n);
	};
	static std::FILE* const stream = fopencookie(nullptr, "w", io);
	zad::os::Printer::setOutput(stream);
}

//! Routes the engine's log into one bounded buffer for the life of the process.
inline void logToBoundedBuffer()
{
	static BoundedLog* const buffer = new BoundedLog();
	static zad::CLogger* const logger = new zad::CLogger(buffer);
	logger->setLogLevel(zad::ELL_WARNING);
	zad::os::Printer::Logger = logger;
}
} // namespace fuzz
