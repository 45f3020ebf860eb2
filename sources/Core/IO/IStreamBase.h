#pragma once
// The game's byte streams. Streams carry raw bytes: numbers are copied as they lie in
// memory, so every integer in the game's files is little-endian.

class IStreamBase
{
public:
	virtual ~IStreamBase() {}

	virtual unsigned int size() const = 0;
	virtual bool canRead() const = 0;
	virtual bool canWrite() const = 0;
	//! Copies up to count bytes without moving the position; returns the number copied.
	virtual unsigned int peek(void* destination, unsigned int count) const = 0;
	//! Copies up to count bytes and moves past them; returns the number copied.
	virtual unsigned int read(void* destination, unsigned int count) = 0;
	//! Returns the number of bytes written.
	virtual unsigned int write(const void* source, unsigned int count) = 0;
	virtual void skip(unsigned int count) = 0;
};
