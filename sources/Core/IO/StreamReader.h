#pragma once
// The game's string encoding in binary files: a 32-bit length L (characters), then the L
// characters (1 byte each, or 4 bytes for wide text), no terminator, no padding.
#include "IStreamBase.h"

class StreamReader
{
public:
	//! Reads a string into a buffer of n bytes, always zero-terminated when n > 0. True when
	//! the whole string fitted (L < n); otherwise the buffer holds the first n - 1 characters
	//! and the rest of the string stays unread in the stream.
	static bool readString(IStreamBase* stream, char* buffer, unsigned int n);
	//! The same for wide text; n counts 4-byte characters.
	static bool readString(IStreamBase* stream, wchar_t* buffer, unsigned int n);
	//! Exactly n raw bytes, no length and no terminator; true when all n arrived.
	static bool readStringEx(IStreamBase* stream, char* buffer, unsigned int n);

	//! Writes n as the length, then the first n bytes of text; true when the stream took all.
	static bool writeString(IStreamBase* stream, char const* text, unsigned int n);
	//! Writes n, then 4 n bytes.
	static bool writeString(IStreamBase* stream, wchar_t const* text, unsigned int n);
	//! n raw bytes.
	static bool writeStringEx(IStreamBase* stream, char const* bytes, unsigned int n);
};
