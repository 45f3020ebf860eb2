#pragma once
// Bounded reading of a design file held in memory. Every count and length that a file
// gives is checked against the bytes that are left before anything is allocated or read;
// the first shortage marks the reader failed, and from then on every read yields zero, so
// a table that sees a failed reader can throw its rows away and stay empty.
#include "zadTypes.h"

#include <cstring>

class IStreamBase;

namespace data
{
using zad::c8;
using zad::f32;
using zad::s16;
using zad::s32;
using zad::s64;
using zad::s8;
using zad::u16;
using zad::u32;
using zad::u64;
using zad::u8;

class DataReader
{
public:
	//! name is the file name used in log lines; it is not copied.
	DataReader(const u8* data, u64 size, const char* name)
		: m_data(data), m_size(size), m_pos(0), m_name(name ? name : ""), m_failed(false)
	{
	}

	u64 remaining() const { return m_failed ? 0 : m_size - m_pos; }
	u64 position() const { return m_pos; }
	bool failed() const { return m_failed; }
	bool atEnd() const { return !m_failed && m_pos == m_size; }
	const char* name() const { return m_name; }
	void fail() { m_failed = true; }

	//! Copies n bytes, or fails and zeroes the destination when fewer are left.
	void bytes(void* out, u64 n)
	{
		if (n > remaining())
		{
			m_failed = true;
			std::memset(out, 0, static_cast<size_t>(n));
			return;
		}
		std::memcpy(out, m_data + m_pos, static_cast<size_t>(n));
		m_pos += n;
	}
	//! Pointer to the next n bytes (and moves past them), or null after failing.
	const u8* take(u64 n)
	{
		if (n > remaining())
		{
			m_failed = true;
			return nullptr;
		}
		const u8* const p = m_data + m_pos;
		m_pos += n;
		return p;
	}
	void skip(u64 n) { take(n); }

	//! Little-endian scalars (the platforms are little-endian, as the files are).
	template <class T>
	T get()
	{
		// Fixed-size copy: compiles to a single load on the hot path of every field.
		T value;
		if (sizeof(T) > m_size - m_pos || m_failed)
		{
			m_failed = true;
			return T();
		}
		std::memcpy(&value, m_data + m_pos, sizeof(T));
		m_pos += sizeof(T);
		return value;
	}
	u32 u32le() { return get<u32>(); }

	//! A count of elements each at least minBytes long: checked against the bytes left
	//! (computed in 64 bits) so that a corrupt count cannot cause a huge allocation.
	bool count(u32 n, u64 minBytes)
	{
		if (m_failed || static_cast<u64>(n) * minBytes > remaining())
		{
			m_failed = true;
			return false;
		}
		return true;
	}

private:
	const u8* m_data;
	u64 m_size;
	u64 m_pos;
	const char* m_name;
	bool m_failed;
};

//! Reads a stream of size() bytes from its current position into a block of the game family
//! (GameFree releases it); size receives the bytes delivered. Null with size 0 when none.
u8* readWholeStream(IStreamBase* stream, u64& size);

//! As readWholeStream, into a block of the game family that the caller keeps across reads:
//! buffer (capacity bytes, null when 0) is replaced by a larger one only when the stream does
//! not fit. Returns the bytes delivered.
u64 readWholeStreamInto(IStreamBase* stream, u8*& buffer, u64& capacity);

//! One line of the design-data log: text, then the file name.
void logDataError(const char* text, const char* file);
} // namespace data
