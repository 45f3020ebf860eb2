#pragma once
// The engine's allocation entry points and its element allocator. Every engine allocation
// takes a zad::MemHint and goes to the application's engine family (ZadAlloc); releases go
// through the plain delete operators, which end in GameFree on the same heap. Only the
// hinted deletes, the partners called when a constructor run by a hinted new fails, reach
// ZadFree.
#include "Memory.h"
#include "zadTypes.h"

#include <cstddef>
#include <new>

void* operator new(std::size_t size, zad::MemHint hint);
void* operator new[](std::size_t size, zad::MemHint hint);
void* operator new(std::size_t size, zad::MemHint hint, int flags, const char* file, int line);
void* operator new[](std::size_t size, zad::MemHint hint, int flags, const char* file, int line);
void operator delete(void* block, zad::MemHint hint) noexcept;
void operator delete[](void* block, zad::MemHint hint) noexcept;
void operator delete(void* block, zad::MemHint hint, int flags, const char* file, int line) noexcept;
void operator delete[](void* block, zad::MemHint hint, int flags, const char* file, int line) noexcept;

extern "C"
{
	//! For code that cannot use the operators: ZadAlloc with the general hint.
	void* zad_malloc(std::size_t size);
	//! ZadFree; always returns 0.
	int zad_free(void* block);
}

namespace zad
{
namespace core
{
//! Element allocator of the engine containers and strings: raw storage from the engine
//! family, construction and destruction kept apart so containers control element lifetimes.
template <typename T>
class zadAllocator
{
public:
	//! Storage for count elements, unconstructed.
	T* allocate(size_t count)
	{
		return static_cast<T*>(::operator new(count * sizeof(T), EMH_DEFAULT));
	}

	void deallocate(T* block) { ::operator delete(static_cast<void*>(block)); }

	void construct(T* where, const T& value) { new (static_cast<void*>(where)) T(value); }

	void destruct(T* where) { where->~T(); }
};
} // namespace core
} // namespace zad
