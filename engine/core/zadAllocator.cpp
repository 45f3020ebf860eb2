/*
 * Defines the hinted new and delete operators and two C entry points, each forwarding straight to
 * ZadAlloc or ZadFree.
 */
#include "zadAllocator.h"

void* operator new(std::size_t size, zad::MemHint hint)
{
	return ZadAlloc(size, hint);
}

void* operator new[](std::size_t size, zad::MemHint hint)
{
	return ZadAlloc(size, hint);
}

// flags, file and line are passed through to ZadAlloc unchanged.
void* operator new(std::size_t size, zad::MemHint hint, int flags, const char* file, int line)
{
	return ZadAlloc(size, hint, flags, file, line);
}

void* operator new[](std::size_t size, zad::MemHint hint, int flags, const char* file, int line)
{
	return ZadAlloc(size, hint, flags, file, line);
}

// The hint and debug arguments are ignored; every hinted delete calls ZadFree alike.
void operator delete(void* block, zad::MemHint) noexcept
{
	ZadFree(block);
}

void operator delete[](void* block, zad::MemHint) noexcept
{
	ZadFree(block);
}

void operator delete(void* block, zad::MemHint, int, const char*, int) noexcept
{
	ZadFree(block);
}

void operator delete[](void* block, zad::MemHint, int, const char*, int) noexcept
{
	ZadFree(block);
}

extern "C" void* zad_malloc(std::size_t size)
{
	return ZadAlloc(size, zad::EMH_DEFAULT);
}

extern "C" int zad_free(void* block)
{
	ZadFree(block);
	// Returns 0 whatever ZadFree did.
	return 0;
}
