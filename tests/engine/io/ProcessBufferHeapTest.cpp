/*
 * Checks a heap that carves process buffers out of one block sized by setSize, with requests
 * falling back to other memory when that block is absent or too small. Blocks are stacked upward
 * to a top, and getAvailableMemory reports the room left above top, so the tests measure each
 * block by the change in that room. A released block below top becomes a free hole that merges
 * with neighbouring holes and is popped together with top once top is released. Resizing is only
 * accepted while no block is in use; destruction logging and the free functions on the
 * process-wide heap are checked as well.
 */
#include "CLogger.h"
#include "CProcessBufferHeap.h"
#include "IEventReceiver.h"
#include "os.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace zad;

namespace
{
// A heap of 0x40000 bytes, that is 256 KiB.
const u32 k_heapBytes = 0x40000;
// A fresh heap reports its size less 8 bytes, the two 4-byte tags.
const s32 k_freshAvailable = static_cast<s32>(k_heapBytes) - 8;

// Words a block takes, seen through the room left above top.
s32 wordsTaken(const CProcessBufferHeap& heap, s32 availableBefore)
{
	// The byte difference is divided by 4 to give words; 16 fewer available bytes mean a 4-word
	// block.
	return (availableBefore - heap.getAvailableMemory()) / 4;
}

class ProcessBufferHeap : public testing::Test
{
protected:
	void SetUp() override { ASSERT_EQ(0, heap.setSize(k_heapBytes)); }

	bool inHeap(const void* p) const
	{
		const uintptr_t a = reinterpret_cast<uintptr_t>(p);
		// The range starts 16 bytes below the first payload and spans the heap size plus 16, so
		// every pointer into the heap block counts and a fallback pointer does not.
		return a >= m_low && a < m_low + k_heapBytes + 16;
	}

	// Must be given the first block taken from a fresh heap; the 16 bytes below it are treated as
	// the start of the heap.
	void rememberBase(const void* first) { m_low = reinterpret_cast<uintptr_t>(first) - 16; }

	s32 available() const { return heap.getAvailableMemory(); }

	// Created with size 0, so no heap block exists until SetUp calls setSize.
	CProcessBufferHeap heap{0};

private:
	uintptr_t m_low = 0;
};

class RecordingReceiver : public IEventReceiver
{
public:
	bool OnEvent(const SEvent& event) override
	{
		if (event.EventType == EET_LOG_TEXT_EVENT)
		{
			texts.push_back(event.LogEvent.Text);
			levels.push_back(event.LogEvent.Level);
		}
		// Only log text events are recorded; returning true reports each event as handled.
		return true;
	}
	std::vector<std::string> texts;
	std::vector<ELOG_LEVEL> levels;
};
} // namespace

TEST_F(ProcessBufferHeap, FreshHeapOffersItsSizeLessTwoTags)
{
	EXPECT_EQ(k_freshAvailable, available());
}

TEST_F(ProcessBufferHeap, BlocksAreRoundedToFourWordsWithTwoTags)
{
	const struct
	{
		u32 bytes;
		s32 words;
	} cases[] = {{0, 4}, {1, 4}, {8, 4}, {9, 8}, {24, 8}, {25, 12}, {40, 12}, {41, 16}, {1000, 252}};
	for (const auto& c : cases)
	{
		const s32 before = available();
		u8* block = static_cast<u8*>(heap.alloc(c.bytes));
		ASSERT_NE(nullptr, block);
		EXPECT_EQ(c.words, wordsTaken(heap, before)) << c.bytes << " bytes";
		// The whole payload (at least the request, 8 bytes for an empty one) is usable.
		std::memset(block, 0xA5, c.bytes < 8 ? 8 : c.bytes);
		heap.release(block);
		// Releasing the only block restores the room of a fresh heap.
		EXPECT_EQ(k_freshAvailable, available());
	}
}

TEST_F(ProcessBufferHeap, BlocksFollowEachOtherOnSixteenByteSteps)
{
	u8* a = static_cast<u8*>(heap.alloc(8));
	u8* b = static_cast<u8*>(heap.alloc(20));
	u8* c = static_cast<u8*>(heap.alloc(1));
	// a takes 16 bytes, while b's 20 bytes plus 8 tag bytes round up to 32, so the payloads sit 16
	// and 32 bytes apart.
	EXPECT_EQ(16, b - a);
	EXPECT_EQ(32, c - b);
	heap.release(c);
	heap.release(b);
	heap.release(a);
}

TEST_F(ProcessBufferHeap, HoldsExactly16384SmallBlocksThenFallsBack)
{
	std::vector<void*> blocks;
	// 16384 blocks of 16 bytes fill exactly the 0x40000 bytes.
	for (int i = 0; i < 16384; ++i)
		blocks.push_back(heap.alloc(8));
	rememberBase(blocks[0]);
	for (void* p : blocks)
		ASSERT_TRUE(inHeap(p));
	// With every byte used the room reads -8, the same value a heap without a block reports.
	EXPECT_EQ(-8, available());

	// The heap is full, so this request is served from outside it; it must still be writable and
	// releasable without changing the room.
	void* extra = heap.alloc(8);
	ASSERT_NE(nullptr, extra);
	EXPECT_FALSE(inHeap(extra));
	std::memset(extra, 1, 8);
	heap.release(extra);
	EXPECT_EQ(-8, available());

	// Releasing from the top down pops each block in turn.
	for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
		heap.release(*it);
	EXPECT_EQ(k_freshAvailable, available());
}

TEST_F(ProcessBufferHeap, ReleasingTopPopsFreeHoleBelowIt)
{
	void* a = heap.alloc(8);
	void* b = heap.alloc(8);
	void* c = heap.alloc(8);
	// The room left when only a remains, one block of 16 bytes.
	const s32 afterA = k_freshAvailable - 16;
	const s32 full = available();

	// b lies below the used block c, so it becomes a hole and top stays in place.
	heap.release(b);
	EXPECT_EQ(full, available()) << "a hole below a used block leaves top in place";
	heap.release(c);
	// Releasing c pops it together with the hole b below it, leaving only a.
	EXPECT_EQ(afterA, available()) << "C and the hole B are popped";
	heap.release(a);
	EXPECT_EQ(k_freshAvailable, available());
}

TEST(ProcessBufferHeapOrder, ReleaseOrdersAllEmptyTheHeap)
{
	// Every release order of four blocks of different sizes ends with an empty heap, and
	// blocks taken afterwards start again at the first block's place.
	int order[4] = {0, 1, 2, 3};
	const u32 sizes[4] = {8, 40, 100, 3};
	do
	{
		CProcessBufferHeap heap(0);
		ASSERT_EQ(0, heap.setSize(k_heapBytes));
		void* blocks[4];
		for (int i = 0; i < 4; ++i)
		{
			blocks[i] = heap.alloc(sizes[i]);
			// Writing every requested byte checks that each block holds its full size.
			std::memset(blocks[i], 0x5A, sizes[i]);
		}
		for (int i : order)
			heap.release(blocks[i]);
		EXPECT_EQ(k_freshAvailable, heap.getAvailableMemory())
			<< "order " << order[0] << order[1] << order[2] << order[3];
		void* again = heap.alloc(8);
		// Once the heap is empty, the next block lands where the first one did.
		EXPECT_EQ(blocks[0], again);
		heap.release(again);
	} while (std::next_permutation(order, order + 4));
}

TEST_F(ProcessBufferHeap, FreeHolesMergeDownAndUp)
{
	void* a = heap.alloc(8);   // 4 words
	void* b = heap.alloc(24);  // 8 words
	void* c = heap.alloc(40);  // 12 words
	void* d = heap.alloc(8);   // 4 words
	void* e = heap.alloc(8);   // 4 words
	heap.release(b);
	heap.release(d);
	// b and d are now holes separated by the used c, and e keeps top in place.
	const s32 withHoles = available();
	heap.release(c); // joins B below and D above into one free block
	EXPECT_EQ(withHoles, available());
	heap.release(e); // pops E and the one merged block B..D
	// Only a remains, a single 16-byte block.
	EXPECT_EQ(k_freshAvailable - 16, available());
	// The merged block is gone: the next block starts right above A.
	void* next = heap.alloc(8);
	EXPECT_EQ(static_cast<u8*>(a) + 16, next);
	heap.release(next);
	heap.release(a);
	EXPECT_EQ(k_freshAvailable, available());
}

TEST_F(ProcessBufferHeap, ResizeIsRefusedWhileBlocksAreInUse)
{
	void* a = heap.alloc(100);
	// A size that rounds to the current heap's size returns 0 even with a block in use; any other
	// size returns 1 and leaves the heap as it was.
	EXPECT_EQ(0, heap.setSize(k_heapBytes));
	EXPECT_EQ(0, heap.setSize(k_heapBytes - 15)) << "rounds to the same word count";
	EXPECT_EQ(1, heap.setSize(2 * k_heapBytes));
	EXPECT_EQ(1, heap.setSize(0));
	const s32 left = available();
	// The 100-byte block takes 112 bytes (100 plus 8 tag bytes is 108, rounded up to 16), and the
	// refused resizes changed nothing.
	EXPECT_EQ(k_freshAvailable - 112, left);
	heap.release(a);
	EXPECT_EQ(k_freshAvailable, available());
}

TEST_F(ProcessBufferHeap, SizeZeroFreesTheHeapAndEverythingFallsBack)
{
	// setSize(0) removes the heap; the room then reads -8 and every request falls back.
	EXPECT_EQ(0, heap.setSize(0));
	EXPECT_EQ(-8, available());
	void* p = heap.alloc(16);
	ASSERT_NE(nullptr, p);
	std::memset(p, 0x11, 16);
	EXPECT_EQ(-8, available());
	heap.release(p);
}

TEST_F(ProcessBufferHeap, ResizeOfEmptyHeapTakesNewSize)
{
	EXPECT_EQ(0, heap.setSize(1000));
	// 1000 bytes become a 1008-byte heap, leaving 1000 after the tags; setSize(1) gives a 16-byte
	// heap with 8 bytes of room.
	EXPECT_EQ(1008 - 8, available()) << "1000 bytes round up to 252 words";
	EXPECT_EQ(0, heap.setSize(1));
	EXPECT_EQ(16 - 8, available());
}

TEST_F(ProcessBufferHeap, RequestsLargerThanTheRoomFallBack)
{
	void* small = heap.alloc(8);
	rememberBase(small);
	const s32 before = available();
	const struct
	{
		u32 bytes;
	} cases[] = {{static_cast<u32>(before) + 1}, {k_heapBytes}, {k_heapBytes * 4}};
	for (const auto& c : cases)
	{
		u8* p = static_cast<u8*>(heap.alloc(c.bytes));
		ASSERT_NE(nullptr, p);
		EXPECT_FALSE(inHeap(p)) << c.bytes;
		p[0] = 1;
		// Touching the first and the last byte checks that the fallback block has the full size.
		p[c.bytes - 1] = 2;
		EXPECT_EQ(before, available());
		heap.release(p);
	}
	// Exactly the room left still fits in the heap.
	void* exact = heap.alloc(static_cast<u32>(before));
	EXPECT_TRUE(inHeap(exact));
	// With before at 262120, the request plus 8 tag bytes is 262128, already a multiple of 16, so
	// the room drops by 262128 to -8.
	EXPECT_EQ(-8, available());
	heap.release(exact);
	heap.release(small);
	EXPECT_EQ(k_freshAvailable, available());
}

TEST_F(ProcessBufferHeap, RequestNearFourGigabytesNeverGetsASmallBlock)
{
	// The smallest size whose rounding wraps in 32 bits to a 4-word block. One request only:
	// the fallback really reserves 4 GiB (untouched), which is slow under the sanitizers.
	void* anchor = heap.alloc(8);
	rememberBase(anchor);
	const s32 before = available();
	u8* p = static_cast<u8*>(heap.alloc(0xFFFFFFFDu));
	ASSERT_NE(nullptr, p);
	EXPECT_FALSE(inHeap(p));
	// The room is unchanged, so the block did not come from the heap.
	EXPECT_EQ(before, available());
	heap.release(p);
	heap.release(anchor);
	EXPECT_EQ(k_freshAvailable, available());
}

TEST_F(ProcessBufferHeap, NullReleaseDoesNothing)
{
	void* a = heap.alloc(8);
	const s32 before = available();
	// Releasing null leaves the room unchanged.
	heap.release(nullptr);
	EXPECT_EQ(before, available());
	heap.release(a);
}

TEST(ProcessBufferHeapDefault, NoHeapWithoutSizeAndDefaultSizeCreatesOne)
{
	CProcessBufferHeap none(0);
	// Size 0 means no heap: the room reads -8, and the block comes from the fallback without
	// changing it.
	EXPECT_EQ(-8, none.getAvailableMemory());
	void* p = none.alloc(8);
	EXPECT_EQ(-8, none.getAvailableMemory());
	none.release(p);

	CProcessBufferHeap sized(4096);
	void* q = sized.alloc(8);
	// A 4096-byte heap offers 4088 bytes, and the 8-byte block takes 16 of them.
	EXPECT_EQ(4096 - 8 - 16, sized.getAvailableMemory());
	sized.release(q);
	// dump returns 0 once every block has been released.
	EXPECT_EQ(0, sized.dump(nullptr, ELL_ERROR));
}

TEST(ProcessBufferHeapDestruction, LogsWhenBlocksAreStillInUse)
{
	RecordingReceiver receiver;
	CLogger logger(&receiver);
	// The logger is installed in the process-wide printer only for this test and cleared before
	// the assertions, so later tests are unaffected.
	os::Printer::Logger = &logger;
	{
		CProcessBufferHeap clean(0);
		clean.setSize(1024);
		clean.release(clean.alloc(8));
	}
	EXPECT_TRUE(receiver.texts.empty());
	{
		CProcessBufferHeap leaky(0);
		leaky.setSize(1024);
		// The block is left allocated so the destructor finds a block still in use.
		leaky.alloc(8);
	}
	os::Printer::Logger = nullptr;
	// Only the leaky heap logs: one line at error level.
	ASSERT_EQ(1u, receiver.texts.size());
	EXPECT_EQ("Destroying process buffer heap with allocated blocks:", receiver.texts[0]);
	EXPECT_EQ(ELL_ERROR, receiver.levels[0]);
}

TEST(ProcessBufferHeapGlobal, FreeFunctionsWorkOnTheProcessHeap)
{
	// The process-wide heap starts without a block, so the room reads -8.
	EXPECT_EQ(-8, getProcessBufferHeapAvailableMemory());
	ASSERT_EQ(0, setProcessBufferHeapSize(k_heapBytes));
	EXPECT_EQ(k_freshAvailable, getProcessBufferHeapAvailableMemory());
	void* a = allocProcessBuffer(100);
	void* b = allocProcessBuffer(8);
	// 112 bytes for the 100-byte block plus 16 for the 8-byte one.
	EXPECT_EQ(k_freshAvailable - 128, getProcessBufferHeapAvailableMemory());
	// Removing the heap is refused while blocks are in use.
	EXPECT_EQ(1, setProcessBufferHeapSize(0));
	EXPECT_EQ(0, dumpProcessBufferAllocations(nullptr, ELL_ERROR));
	releaseProcessBuffer(nullptr);
	releaseProcessBuffer(a);
	releaseProcessBuffer(b);
	EXPECT_EQ(k_freshAvailable, getProcessBufferHeapAvailableMemory());
	// Once the heap is empty, size 0 is accepted and the heap is gone again, leaving the process
	// heap as this test found it.
	EXPECT_EQ(0, setProcessBufferHeapSize(0));
	EXPECT_EQ(-8, getProcessBufferHeapAvailableMemory());
}
