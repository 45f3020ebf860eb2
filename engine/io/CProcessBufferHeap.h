#pragma once
// Per-frame scratch memory: a stack of blocks taken and given back in nested, almost always
// last-in-first-out order. Requests that do not fit fall back to the general engine heap.
#include "ILogger.h"
#include "zadTypes.h"

namespace zad
{
//! Blocks lie back to back from begin to top, each a multiple of 4 words (16 bytes) with a
//! size tag at both ends: +words while in use, -words while free. A guard word 0 sits below
//! the first block. No free block lies directly below top and no two free blocks touch.
class CProcessBufferHeap
{
public:
	//! The size alloc gives the heap when it finds none.
	explicit CProcessBufferHeap(s32 defaultSize);
	~CProcessBufferHeap();
	CProcessBufferHeap(const CProcessBufferHeap&) = delete;
	CProcessBufferHeap& operator=(const CProcessBufferHeap&) = delete;

	//! 0 done (or the size is already current), 1 refused because blocks are in use,
	//! 2 no memory for the storage. A size of 0 leaves no heap.
	s32 setSize(u32 bytes);
	//! At least bytes of payload, from the heap or, when it does not fit, the general heap.
	void* alloc(u32 bytes);
	//! Each block exactly once; null is ignored.
	void release(void* buffer);
	//! Bytes above top less the two tags of a block; -8 without a heap.
	s32 getAvailableMemory() const;
	//! Lists nothing; kept for callers that report leftover blocks.
	s32 dump(ILogger* logger, ELOG_LEVEL ll) const;

private:
	bool contains(const void* p) const;

	s32* Begin;
	s32* End;
	s32* Top;
	s32 DefaultSize;
};

//! The process-wide heap: sized by the first device, released by the last.
s32 setProcessBufferHeapSize(u32 bytes);
void* allocProcessBuffer(u32 bytes);
void releaseProcessBuffer(void* buffer);
s32 getProcessBufferHeapAvailableMemory();
s32 dumpProcessBufferAllocations(ILogger* logger, ELOG_LEVEL ll);
} // namespace zad
