/*
 * Checks the engine's hinted operator new and delete overloads, the C allocation entry points and
 * core::zadAllocator. Probe counts its live instances and holds a long string so that each
 * instance needs its own heap block.
 */
#include "zadAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{
struct Probe
{
	static int s_live;
	// The long text needs heap storage of its own, so a mismatched release shows up under a memory
	// checker.
	Probe() : text("a text long enough to need its own heap block") { ++s_live; }
	Probe(const Probe& other) : text(other.text) { ++s_live; }
	~Probe() { --s_live; }
	std::string text;
};
int Probe::s_live = 0;
} // namespace

TEST(EngineAllocation, HintedNewIsReleasedByPlainDelete)
{
	Probe* const one = new (zad::EMH_DEFAULT) Probe();
	EXPECT_EQ(Probe::s_live, 1);
	// Memory from the hinted new is released here by plain delete, and the destructor still runs.
	delete one;
	EXPECT_EQ(Probe::s_live, 0);

	double* const many = new (zad::EMH_DEFAULT) double[64];
	EXPECT_EQ(reinterpret_cast<std::uintptr_t>(many) % alignof(double), 0u);
	many[63] = 1.0;
	delete[] many;

	// The traced form also takes the extra number and the source file and line.
	int* const traced = new (zad::EMH_DEFAULT, 0, __FILE__, __LINE__) int(5);
	EXPECT_EQ(*traced, 5);
	delete traced;
	char* const tracedArray = new (zad::EMH_DEFAULT, 0, __FILE__, __LINE__) char[3];
	delete[] tracedArray;
}

TEST(EngineAllocation, HintedDeletesReleaseThroughEngineFamily)
{
	// Each hinted new is paired with the delete that takes the same extra arguments, called
	// explicitly.
	void* const block = ::operator new(32, zad::EMH_DEFAULT);
	::operator delete(block, zad::EMH_DEFAULT);
	void* const arrayBlock = ::operator new[](32, zad::EMH_DEFAULT);
	::operator delete[](arrayBlock, zad::EMH_DEFAULT);
	void* const traced = ::operator new(8, zad::EMH_DEFAULT, 1, "file", 2);
	::operator delete(traced, zad::EMH_DEFAULT, 1, "file", 2);
	void* const tracedArray = ::operator new[](8, zad::EMH_DEFAULT, 1, "file", 2);
	::operator delete[](tracedArray, zad::EMH_DEFAULT, 1, "file", 2);
}

TEST(EngineAllocation, CEntryPointsForwardToEngineFamily)
{
	void* const block = zad_malloc(100);
	ASSERT_NE(block, nullptr);
	EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u);
	EXPECT_EQ(zad_free(block), 0);
	// Freeing null also returns 0.
	EXPECT_EQ(zad_free(nullptr), 0);
}

TEST(EngineAllocation, ElementAllocatorSeparatesStorageFromLifetime)
{
	zad::core::zadAllocator<Probe> allocator;
	// allocate gives raw storage only: no constructor runs, so the count stays at 0.
	Probe* const block = allocator.allocate(3);
	EXPECT_EQ(Probe::s_live, 0);
	const Probe model;
	for (int i = 0; i < 3; ++i)
		allocator.construct(block + i, model);
	// Four live instances: the three copies plus the model.
	EXPECT_EQ(Probe::s_live, 4);
	EXPECT_EQ(block[2].text, model.text);
	for (int i = 0; i < 3; ++i)
		allocator.destruct(block + i);
	// Only the model is left; deallocate then frees the storage without running any destructors.
	EXPECT_EQ(Probe::s_live, 1);
	allocator.deallocate(block);
}
