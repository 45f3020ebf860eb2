/*
 * Reads and writes length-prefixed strings through any IStreamBase, splitting large byte counts
 * into chunks that the 32-bit stream calls accept. Reads zero-fill whatever the stream fails to
 * deliver; writes report how many bytes the stream took.
 */
#include "StreamReader.h"

#include <cstring>

namespace
{
// Stream counts are 32-bit; a wide string's byte count may not be.
const unsigned long long k_maxChunk = 0x80000000ull;

unsigned long long readBytes(IStreamBase* stream, void* destination, unsigned long long count)
{
	unsigned char* out = static_cast<unsigned char*>(destination);
	unsigned long long done = 0;
	while (done < count)
	{
		// A wide string of 2^31 + 10 characters is 8 GiB plus 40 bytes: four chunks of 2 GiB, then
		// 40 bytes.
		const unsigned int chunk = static_cast<unsigned int>(count - done < k_maxChunk ? count - done : k_maxChunk);
		const unsigned int got = stream->read(out + done, chunk);
		done += got;
		// The first short transfer ends the loop, since the stream has nothing more to give.
		if (got < chunk)
			break;
	}
	// A stream that ends early leaves zeros, never stale bytes.
	if (done < count)
		std::memset(out + done, 0, static_cast<size_t>(count - done));
	return done;
}

unsigned long long writeBytes(IStreamBase* stream, const void* source, unsigned long long count)
{
	const unsigned char* in = static_cast<const unsigned char*>(source);
	unsigned long long done = 0;
	while (done < count)
	{
		const unsigned int chunk = static_cast<unsigned int>(count - done < k_maxChunk ? count - done : k_maxChunk);
		const unsigned int put = stream->write(in + done, chunk);
		done += put;
		if (put < chunk)
			break;
	}
	return done;
}

template <typename C>
bool readCountedString(IStreamBase* stream, C* buffer, unsigned int n)
{
	unsigned int length = 0;
	// The length is consumed even with no buffer; if the stream is already exhausted it reads as 0
	// and yields an empty string.
	readBytes(stream, &length, sizeof(length));
	if (!buffer || n == 0)
		return false;
	// Length 10 with n 4 keeps 3 characters, terminates at index 3 and returns false, leaving 7
	// characters unread; length 3 with n 4 fits and returns true.
	const unsigned int kept = length < n - 1 ? length : n - 1;
	readBytes(stream, buffer, static_cast<unsigned long long>(kept) * sizeof(C));
	buffer[kept] = 0;
	return length < n;
}

template <typename C>
bool writeCountedString(IStreamBase* stream, const C* text, unsigned int n)
{
	// In 64 bits, because up to 2^32 - 1 wide characters of 4 bytes exceed a 32-bit count.
	const unsigned long long bytes = static_cast<unsigned long long>(n) * sizeof(C);
	if (writeBytes(stream, &n, sizeof(n)) != sizeof(n))
		return false;
	// An empty string is only its length field, so a null text is accepted here.
	if (n == 0)
		return true;
	if (!text)
		return false;
	return writeBytes(stream, text, bytes) == bytes;
}
} // namespace

bool StreamReader::readString(IStreamBase* stream, char* buffer, unsigned int n)
{
	return readCountedString(stream, buffer, n);
}

bool StreamReader::readString(IStreamBase* stream, wchar_t* buffer, unsigned int n)
{
	// Wide buffers are filled by raw copy, so the build stops wherever wchar_t is not the 4 bytes
	// each stored character takes.
	static_assert(sizeof(wchar_t) == 4, "wide characters in the game's files are 4 bytes");
	return readCountedString(stream, buffer, n);
}

bool StreamReader::readStringEx(IStreamBase* stream, char* buffer, unsigned int n)
{
	// Zero bytes succeed even with a null buffer.
	if (n == 0)
		return true;
	if (!buffer)
		return false;
	// A short read leaves the rest of the buffer zeroed, not stale.
	return readBytes(stream, buffer, n) == n;
}

bool StreamReader::writeString(IStreamBase* stream, char const* text, unsigned int n)
{
	return writeCountedString(stream, text, n);
}

bool StreamReader::writeString(IStreamBase* stream, wchar_t const* text, unsigned int n)
{
	return writeCountedString(stream, text, n);
}

bool StreamReader::writeStringEx(IStreamBase* stream, char const* bytes, unsigned int n)
{
	if (n == 0)
		return true;
	if (!bytes)
		return false;
	return writeBytes(stream, bytes, n) == n;
}
