#pragma once
// The fuzzer's input as an engine read file over its own copy of the bytes, and the engine's
// log kept in a bounded buffer.
#include "CLogger.h"
#include "IEventReceiver.h"
#include "IReadFile.h"
#include "os.h"
#include "zadAllocator.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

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

//! Routes the engine's log into one bounded buffer for the life of the process.
inline void logToBoundedBuffer()
{
	static BoundedLog* const buffer = new BoundedLog();
	static zad::CLogger* const logger = new zad::CLogger(buffer);
	logger->setLogLevel(zad::ELL_WARNING);
	zad::os::Printer::Logger = logger;
}
} // namespace fuzz
