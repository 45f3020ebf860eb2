/*
 * Tests the GameAlloc, ZadAlloc, SwfAlloc and CustomAlloc families with their release functions,
 * along with the global operator new and delete. Blocks must be writable and aligned, releases may
 * mix across families, and null releases do nothing. A failed allocation stops the program with a
 * message naming the family, except for nothrow new, which answers null.
 */
#include "Memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>

// Under the address sanitizer an impossible allocation would otherwise stop in the sanitizer
// itself; this lets it fail back to the family, as the C heap does without the sanitizer.
extern "C" const char* __asan_default_options()
{
	return "allocator_may_return_null=1";
}

namespace
{
// Far beyond any heap, but not so large that size arithmetic inside malloc wraps.
const std::size_t k_impossibleSize = SIZE_MAX / 4;

struct FamilyCase
{
	const char* name;
	void* (*allocate)(std::size_t);
	void (*release)(void*);
};

// The overloads taking a file and line must report under the same family name as the plain ones,
// since the death test builds its expected message from the name.
const FamilyCase k_families[] = {
	{"GameAlloc", [](std::size_t n) { return GameAlloc(n); }, GameFree},
	{"ZadAlloc", [](std::size_t n) { return ZadAlloc(n, zad::EMH_DEFAULT); }, ZadFree},
	{"ZadAlloc", [](std::size_t n) { return ZadAlloc(n, zad::EMH_DEFAULT, 0, __FILE__, __LINE__); }, ZadFree},
	{"SwfAlloc", [](std::size_t n) { return SwfAlloc(n, swf::SMH_DEFAULT); }, SwfFree},
	{"SwfAlloc", [](std::size_t n) { return SwfAlloc(n, swf::SMH_DEFAULT, __FILE__, __LINE__); }, SwfFree},
	{"CustomAlloc", [](std::size_t n) { return CustomAlloc(n); }, CustomFree},
};
} // namespace

TEST(Memory, EveryFamilyGivesWritableAlignedBlocks)
{
	for (const FamilyCase& family : k_families)
	{
		SCOPED_TRACE(family.name);
		// Each block is written over its whole size and must start on a max_align_t boundary; size
		// 0 must still give a non-null pointer.
		for (const std::size_t size : {std::size_t(0), std::size_t(1), std::size_t(24), std::size_t(4096)})
		{
			unsigned char* const block = static_cast<unsigned char*>(family.allocate(size));
			ASSERT_NE(block, nullptr);
			EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u);
			std::memset(block, 0xA5, size);
			family.release(block);
		}
	}
}

TEST(Memory, ZeroSizedBlocksAreDistinct)
{
	void* const a = GameAlloc(0);
	void* const b = GameAlloc(0);
	EXPECT_NE(a, b);
	GameFree(a);
	GameFree(b);
}

TEST(Memory, ReleaseFunctionsAreInterchangeable)
{
	// Every family draws on one heap: engine blocks are released by the game's delete.
	GameFree(ZadAlloc(32));
	ZadFree(GameAlloc(32));
	SwfFree(CustomAlloc(32));
	CustomFree(SwfAlloc(32));
	::operator delete(ZadAlloc(16));
	ZadFree(::operator new(16));
}

TEST(Memory, NullBlocksAreIgnored)
{
	GameFree(nullptr);
	ZadFree(nullptr);
	SwfFree(nullptr);
	CustomFree(nullptr);
	::operator delete(nullptr);
}

TEST(Memory, PlainNewAndDeleteWorkForObjectsAndArrays)
{
	struct alignas(64) Wide
	{
		double values[8];
	};
	int* const one = new int(7);
	EXPECT_EQ(*one, 7);
	delete one;
	// The () value-initialises the array, so the last element reads 0.
	int* const many = new int[100]();
	EXPECT_EQ(many[99], 0);
	delete[] many;
	// alignas(64) sends this allocation through the aligned operator new, and the address must
	// honour that alignment.
	Wide* const wide = new Wide();
	EXPECT_EQ(reinterpret_cast<std::uintptr_t>(wide) % 64, 0u);
	delete wide;
	int* const quiet = new (std::nothrow) int(3);
	ASSERT_NE(quiet, nullptr);
	delete quiet;
}

TEST(MemoryDeathTest, FailedAllocationStopsWithMessage)
{
	for (const FamilyCase& family : k_families)
	{
		SCOPED_TRACE(family.name);
		const std::string expected = std::string("Out of memory: ") + family.name + " could not allocate";
		// EXPECT_DEATH matches expected as a regular expression against the dying process's
		// standard error.
		EXPECT_DEATH(family.allocate(k_impossibleSize), expected);
	}
}

TEST(MemoryDeathTest, FailedOperatorNewStopsWithMessage)
{
	EXPECT_DEATH(static_cast<void>(::operator new(k_impossibleSize)), "Out of memory: GameAlloc could not allocate");
	// The plain form reports itself as GameAlloc, while the aligned form reports operator new.
	EXPECT_DEATH(static_cast<void>(::operator new(k_impossibleSize, std::align_val_t(64))), "Out of memory: operator new could not allocate");
}

TEST(Memory, NothrowNewAnswersNullOnFailure)
{
	EXPECT_EQ(::operator new(k_impossibleSize, std::nothrow), nullptr);
	EXPECT_EQ(::operator new[](k_impossibleSize, std::nothrow), nullptr);
	EXPECT_EQ(::operator new(k_impossibleSize, std::align_val_t(64), std::nothrow), nullptr);
}

TEST(Memory, SystemReportsNoFreeMemoryFigure)
{
	InitMemory();
	EXPECT_EQ(GetSystemFreeMemory(), 0u);
}
