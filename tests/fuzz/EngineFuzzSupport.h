#pragma once
// The fuzzer's input as an engine read file over its own copy of the bytes.
#include "IReadFile.h"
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
} // namespace fuzz
