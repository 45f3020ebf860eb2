#include "Memory.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace
{
[[noreturn]] void outOfMemory(const char* family, std::size_t size)
{
	std::fprintf(stderr, "Out of memory: %s could not allocate %zu bytes\n", family, size);
	std::abort();
}

// malloc(0) may answer null; every family hands out a distinct block even for 0 bytes.
void* heapBlock(std::size_t size, const char* family)
{
	void* const block = std::malloc(size != 0 ? size : 1);
	if (!block)
		outOfMemory(family, size);
	return block;
}

void* alignedHeapBlockOrNull(std::size_t size, std::size_t alignment)
{
	void* block = nullptr;
	if (alignment < sizeof(void*))
		alignment = sizeof(void*);
	if (posix_memalign(&block, alignment, size != 0 ? size : 1) != 0)
		return nullptr;
	return block;
}

void* alignedHeapBlock(std::size_t size, std::size_t alignment)
{
	void* const block = alignedHeapBlockOrNull(size, alignment);
	if (!block)
		outOfMemory("operator new", size);
	return block;
}
} // namespace

void* GameAlloc(std::size_t size)
{
	return heapBlock(size, "GameAlloc");
}

void GameFree(void* block)
{
	std::free(block);
}

void* ZadAlloc(std::size_t size, zad::MemHint)
{
	return heapBlock(size, "ZadAlloc");
}

void* ZadAlloc(std::size_t size, zad::MemHint, int, const char*, int)
{
	return heapBlock(size, "ZadAlloc");
}

void ZadFree(void* block)
{
	std::free(block);
}

void* SwfAlloc(std::size_t size, swf::MemHint)
{
	return heapBlock(size, "SwfAlloc");
}

void* SwfAlloc(std::size_t size, swf::MemHint, const char*, int)
{
	return heapBlock(size, "SwfAlloc");
}

void SwfFree(void* block)
{
	std::free(block);
}

void* CustomAlloc(std::size_t size)
{
	return heapBlock(size, "CustomAlloc");
}

void CustomFree(void* block)
{
	std::free(block);
}

void InitMemory()
{
}

unsigned int GetSystemFreeMemory()
{
	return 0;
}

// The process-wide operators. Plain new takes game blocks and every plain delete releases
// through GameFree, which is why all families share the C heap. Each form is replaced, sized
// and nothrow ones included, so that no pairing of this new with a library delete (or the
// reverse) can occur; the address sanitizer then sees malloc and free on both sides. The
// nothrow forms keep their contract and answer null: their callers test for it.
void* operator new(std::size_t size)
{
	return GameAlloc(size);
}

void* operator new[](std::size_t size)
{
	return GameAlloc(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
	return std::malloc(size != 0 ? size : 1);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
	return std::malloc(size != 0 ? size : 1);
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
	return alignedHeapBlock(size, static_cast<std::size_t>(alignment));
}

void* operator new[](std::size_t size, std::align_val_t alignment)
{
	return alignedHeapBlock(size, static_cast<std::size_t>(alignment));
}

void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
	return alignedHeapBlockOrNull(size, static_cast<std::size_t>(alignment));
}

void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
	return alignedHeapBlockOrNull(size, static_cast<std::size_t>(alignment));
}

void operator delete(void* block) noexcept
{
	GameFree(block);
}

void operator delete[](void* block) noexcept
{
	GameFree(block);
}

void operator delete(void* block, std::size_t) noexcept
{
	GameFree(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
	GameFree(block);
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
	GameFree(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept
{
	GameFree(block);
}

void operator delete(void* block, std::align_val_t) noexcept
{
	GameFree(block);
}

void operator delete[](void* block, std::align_val_t) noexcept
{
	GameFree(block);
}

void operator delete(void* block, std::size_t, std::align_val_t) noexcept
{
	GameFree(block);
}

void operator delete[](void* block, std::size_t, std::align_val_t) noexcept
{
	GameFree(block);
}

void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept
{
	GameFree(block);
}

void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept
{
	GameFree(block);
}
