#include "CProcessBufferHeap.h"

#include "os.h"
#include "zadAllocator.h"

#include <cstdint>

namespace zad
{
namespace
{
const MemHint k_generalHint = static_cast<MemHint>(0);

// Heap size in words: the byte count in whole words, rounded up to a multiple of 4 words.
// 64-bit so that sizes near 4 GiB cannot wrap to a small heap. At most 2^30 words, so every
// tag fits its signed 32 bits.
u64 heapWords(u32 bytes)
{
	return ((static_cast<u64>(bytes) + 3) / 4 + 3) & ~static_cast<u64>(3);
}

// Block size in words: payload words plus the two tags, rounded up to a multiple of 4 words.
u64 blockWords(u32 bytes)
{
	return ((static_cast<u64>(bytes) + 3) / 4 + 5) & ~static_cast<u64>(3);
}

CProcessBufferHeap ProcessBufferHeap(0);
} // namespace

CProcessBufferHeap::CProcessBufferHeap(s32 defaultSize)
	: Begin(nullptr), End(nullptr), Top(nullptr), DefaultSize(defaultSize)
{
}

CProcessBufferHeap::~CProcessBufferHeap()
{
	if (!Begin || End == Begin)
		return;
	if (Top > Begin)
		os::Printer::log("Destroying process buffer heap with allocated blocks:", ELL_ERROR);
	delete[] (Begin - 1);
	Begin = End = Top = nullptr;
}

s32 CProcessBufferHeap::setSize(u32 bytes)
{
	const u64 words = heapWords(bytes);
	if (Begin)
	{
		if (words == static_cast<u64>(End - Begin))
			return 0;
		if (Top > Begin)
			return 1;
		delete[] (Begin - 1);
		Begin = End = Top = nullptr;
	}
	if (words == 0)
		return 0;

	s32* storage = new (k_generalHint) s32[static_cast<size_t>(words) + 1];
	if (!storage)
		return 2;
	storage[0] = 0; // guard: neither used nor free, stops every merge below the first block
	Begin = storage + 1;
	Top = Begin;
	End = Begin + words;
	return 0;
}

void* CProcessBufferHeap::alloc(u32 bytes)
{
	const u64 words = blockWords(bytes);
	// Without a heap all three pointers are null and the room is 0.
	if (__builtin_expect(words > static_cast<u64>(End - Top), 0))
	{
		if (Begin || DefaultSize <= 0 || setSize(static_cast<u32>(DefaultSize)) != 0 ||
			words > static_cast<u64>(End - Top))
			return new (k_generalHint) u8[bytes];
	}

	const s32 tag = static_cast<s32>(words);
	s32* head = Top;
	head[0] = tag;
	Top += words;
	Top[-1] = tag;
	return head + 1;
}

bool CProcessBufferHeap::contains(const void* p) const
{
	// Compared as integers: p may belong to an unrelated allocation. Without a heap the
	// range is empty.
	const uintptr_t begin = reinterpret_cast<uintptr_t>(Begin);
	return reinterpret_cast<uintptr_t>(p) - begin < reinterpret_cast<uintptr_t>(End) - begin;
}

void CProcessBufferHeap::release(void* buffer)
{
	if (__builtin_expect(!contains(buffer), 0))
	{
		delete[] static_cast<u8*>(buffer); // a fallback block, or null
		return;
	}

	s32* head = static_cast<s32*>(buffer) - 1;
	s32 words = head[0];
	if (head + words == Top)
	{
		// The top block, the common case: pop it, and the free block below it if there is
		// one. Its tags lie above top from now on, so they are not rewritten.
		Top = head;
		if (Top[-1] < 0)
			Top += Top[-1];
		return;
	}
	head[0] = -words;
	head[words - 1] = -words;

	if (head[-1] < 0)
	{
		// Merge with the free block below.
		const s32 lowerWords = -head[-1];
		s32* lower = head - lowerWords;
		const s32 merged = lowerWords + words;
		lower[0] = -merged;
		head[words - 1] = -merged;
		head = lower;
		words = merged;
	}

	s32* upper = head + words;
	if (upper < Top && upper[0] < 0)
	{
		// Merge with the free block above.
		const s32 upperWords = -upper[0];
		const s32 merged = words + upperWords;
		head[0] = -merged;
		upper[upperWords - 1] = -merged;
	}
}

s32 CProcessBufferHeap::getAvailableMemory() const
{
	if (!Begin)
		return -8;
	const s64 bytes = static_cast<s64>(End - Top) * 4 - 8;
	return bytes > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<s32>(bytes);
}

s32 CProcessBufferHeap::dump(ILogger* /*logger*/, ELOG_LEVEL /*ll*/) const
{
	return 0;
}

s32 setProcessBufferHeapSize(u32 bytes)
{
	return ProcessBufferHeap.setSize(bytes);
}

void* allocProcessBuffer(u32 bytes)
{
	return ProcessBufferHeap.alloc(bytes);
}

void releaseProcessBuffer(void* buffer)
{
	ProcessBufferHeap.release(buffer);
}

s32 getProcessBufferHeapAvailableMemory()
{
	return ProcessBufferHeap.getAvailableMemory();
}

s32 dumpProcessBufferAllocations(ILogger* logger, ELOG_LEVEL ll)
{
	return ProcessBufferHeap.dump(logger, ll);
}
} // namespace zad
