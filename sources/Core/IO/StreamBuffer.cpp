/*
 * Keeps a zeroed block from the game's allocator with one position and a high-water mark of used
 * bytes. The capacity is fixed at construction; seeks, skips and writes pass through _moveTo,
 * which clamps to the capacity and raises the used size, while reads move the position directly
 * and leave the used size alone. A failed allocation leaves capacity 0, on which reads return 0
 * and fill their destination with zeros.
 */
#include "StreamBuffer.h"

#include "Memory.h"

#include <cstring>

StreamBuffer::StreamBuffer(int capacity) : m_data(nullptr), m_capacity(0), m_position(0), m_usedSize(0)
{
	_allocate(capacity > 0 ? static_cast<unsigned int>(capacity) : 0);
}

StreamBuffer::StreamBuffer(IStreamBase* source) : m_data(nullptr), m_capacity(0), m_position(0), m_usedSize(0)
{
	if (!source)
		return;
	// The capacity is the source's whole size, but the read starts at the source's current
	// position.
	_allocate(source->size());
	if (m_capacity > 0)
		source->read(m_data, m_capacity);
	// The whole capacity counts as used even when the source delivered fewer bytes.
	m_usedSize = m_capacity;
}

StreamBuffer::~StreamBuffer()
{
	GameFree(m_data);
}

void StreamBuffer::_allocate(unsigned int capacity)
{
	if (capacity == 0)
		return;
	// m_capacity is set only after a successful allocation, so failure leaves capacity 0 and data
	// null.
	m_data = static_cast<unsigned char*>(GameAlloc(capacity));
	if (!m_data)
		return; // no memory: an empty buffer
	std::memset(m_data, 0, capacity);
	m_capacity = capacity;
}

void StreamBuffer::_moveTo(unsigned long long position)
{
	// The sum arrives in 64 bits so it cannot wrap: capacity 100, position 90, skip 30 gives 120,
	// clamped to 100, and the used size becomes 100.
	m_position = position < m_capacity ? static_cast<unsigned int>(position) : m_capacity;
	if (m_usedSize < m_position)
		m_usedSize = m_position;
}

unsigned int StreamBuffer::size() const
{
	return m_capacity;
}

bool StreamBuffer::canRead() const
{
	return true;
}

bool StreamBuffer::canWrite() const
{
	return false;
}

unsigned int StreamBuffer::peek(void* destination, unsigned int count) const
{
	// Never underflows, since every move keeps the position at or below the capacity.
	const unsigned int left = m_capacity - m_position;
	const unsigned int copied = count < left ? count : left;
	unsigned char* out = static_cast<unsigned char*>(destination);
	if (copied > 0)
		std::memcpy(out, m_data + m_position, copied);
	// A field read at the end gets zeros rather than whatever its destination held.
	if (count > copied)
		std::memset(out + copied, 0, count - copied);
	return copied;
}

unsigned int StreamBuffer::read(void* destination, unsigned int count)
{
	const unsigned int copied = peek(destination, count);
	// Reading advances the position without raising the used size.
	m_position += copied;
	return copied;
}

unsigned int StreamBuffer::write(const void* source, unsigned int count)
{
	const unsigned int left = m_capacity - m_position;
	const unsigned int written = count < left ? count : left;
	if (written > 0)
		std::memcpy(m_data + m_position, source, written);
	_moveTo(static_cast<unsigned long long>(m_position) + written);
	return written;
}

void StreamBuffer::skip(unsigned int count)
{
	_moveTo(static_cast<unsigned long long>(m_position) + count);
}

unsigned int StreamBuffer::tell() const
{
	return m_position;
}

void StreamBuffer::seek(unsigned int position)
{
	_moveTo(position);
}

unsigned int StreamBuffer::getUsedSize() const
{
	return m_usedSize;
}

void StreamBuffer::reset()
{
	// The capacity and storage stay; the contents are zeroed so a new writer starts from zeros.
	m_position = 0;
	m_usedSize = 0;
	if (m_capacity > 0)
		std::memset(m_data, 0, m_capacity);
}

unsigned char* StreamBuffer::getBuffer()
{
	return m_data;
}

const unsigned char* StreamBuffer::getBuffer() const
{
	return m_data;
}
