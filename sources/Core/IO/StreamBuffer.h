#pragma once
#include "IStreamBase.h"

//! A block of memory of fixed capacity: either filled from another stream in one read, or
//! written into and then handed on (the used bytes) to a file. Reads, writes, skips and
//! seeks all stop at the capacity.
class StreamBuffer : public IStreamBase
{
public:
	//! Zeroed storage of capacity bytes; a negative capacity counts as 0.
	explicit StreamBuffer(int capacity);
	//! Capacity is the source's size, read from its current position in one read; bytes the
	//! source does not deliver stay zero. The source is neither owned nor closed.
	explicit StreamBuffer(IStreamBase* source);
	~StreamBuffer() override;
	StreamBuffer(const StreamBuffer&) = delete;
	StreamBuffer& operator=(const StreamBuffer&) = delete;

	//! The capacity, not the used size.
	unsigned int size() const override;
	bool canRead() const override;
	//! False, although write works: kept as the game has always answered it.
	bool canWrite() const override;
	//! Destination bytes past the end of the buffer are set to 0.
	unsigned int peek(void* destination, unsigned int count) const override;
	unsigned int read(void* destination, unsigned int count) override;
	//! Writes what fits below the capacity.
	unsigned int write(const void* source, unsigned int count) override;
	void skip(unsigned int count) override;

	unsigned int tell() const;
	void seek(unsigned int position);
	//! The highest position reached by a write, seek or skip: what a writer hands on.
	unsigned int getUsedSize() const;
	void reset();

	unsigned char* getBuffer();
	const unsigned char* getBuffer() const;

private:
	void _allocate(unsigned int capacity);
	void _moveTo(unsigned long long position);

	unsigned char* m_data;
	unsigned int m_capacity;
	unsigned int m_position;
	unsigned int m_usedSize;
};
