/*
 * Tests core::array: capacity growth with allocation granularity, element lifetimes, reallocate
 * and set_used, assignment, removal, the sorted flag, sort and find_sorted. The sort and search
 * are also checked against a Python model run as a subprocess. Probe counts live elements so each
 * construction and destruction can be checked. Tagged compares by key only, so its tag shows where
 * equal keys ended up. Helpers copy array contents into std::vector for easy comparison.
 */
#include "zadArray.h"
#include "zadString.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using zad::s32;
using zad::u32;
using zad::core::array;
using zad::core::stringc;

namespace
{
//! Counts live objects so that growth, removal and assignment can be checked to construct and
//! destroy each element exactly once.
struct Probe
{
	static int s_live;

	explicit Probe(int v = 0) : value(v) { ++s_live; }
	Probe(const Probe& other) : value(other.value) { ++s_live; }
	// Assignment copies the value and leaves the live count unchanged.
	Probe& operator=(const Probe& other) = default;
	~Probe() { --s_live; }
	bool operator<(const Probe& other) const { return value < other.value; }

	int value;
};
int Probe::s_live = 0;

//! Orders by key only, so that equal keys show which place the sort gave them.
struct Tagged
{
	int key;
	int tag;
	bool operator<(const Tagged& other) const { return key < other.key; }
};

std::vector<int> values(const array<Probe>& a)
{
	std::vector<int> out;
	for (u32 i = 0; i < a.size(); ++i)
		out.push_back(a[i].value);
	return out;
}

array<int> makeInts(std::initializer_list<int> items)
{
	array<int> a;
	for (int v : items)
		a.push_back(v);
	return a;
}

std::vector<int> toVector(const array<int>& a)
{
	return std::vector<int>(a.const_pointer(), a.const_pointer() + a.size());
}
} // namespace

TEST(Array, NewArrayIsEmptyAndSorted)
{
	const array<int> a;
	EXPECT_EQ(a.size(), 0u);
	EXPECT_EQ(a.allocated_size(), 0u);
	EXPECT_EQ(a.const_pointer(), nullptr);
	EXPECT_TRUE(a.sorted());
	EXPECT_TRUE(a.empty());
}

TEST(Array, GrowthFollowsDoublingAndGranularity)
{
	// Growth is to 2 × capacity + 1, rounded up to the granularity: with 4, the fifth push gives 9
	// → 12 and the thirteenth gives 25 → 28. Granularity 0 acts like 1.
	const struct
	{
		s32 granularity;
		std::vector<u32> capacities;
	} cases[] = {
		{1, {1, 3, 3, 7, 7, 7, 7, 15}},
		{4, {4, 4, 4, 4, 12, 12, 12, 12, 12, 12, 12, 12, 28}},
		{3, {3, 3, 3, 9, 9, 9, 9, 9, 9, 21}},
		{0, {1, 3, 3, 7}},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.granularity);
		array<int> a;
		a.setAllocationGranularity(c.granularity);
		for (u32 i = 0; i < c.capacities.size(); ++i)
		{
			a.push_back(static_cast<int>(i));
			EXPECT_EQ(a.allocated_size(), c.capacities[i]) << "after push " << i + 1;
		}
		for (u32 i = 0; i < a.size(); ++i)
			EXPECT_EQ(a[i], static_cast<int>(i));
	}
}

TEST(Array, PushingOwnElementWhenFullAppendsCopy)
{
	// Texts longer than 14 characters live on the heap: a copy made from the released block
	// would be caught by the address sanitizer.
	array<stringc> a;
	a.push_back(stringc("the first element, stored on the heap"));
	ASSERT_EQ(a.size(), a.allocated_size());
	// The array is full here, so the push reallocates while its argument still refers into the old
	// block.
	a.push_back(a[0]);
	ASSERT_EQ(a.size(), 2u);
	EXPECT_STREQ(a[1].c_str(), "the first element, stored on the heap");
	a.push_back(a[1]);
	ASSERT_EQ(a.size(), a.allocated_size());
	a.push_back(a[2]);
	EXPECT_STREQ(a[3].c_str(), "the first element, stored on the heap");
}

TEST(Array, ElementsAreConstructedAndDestroyedOnce)
{
	Probe::s_live = 0;
	{
		array<Probe> a;
		for (int i = 0; i < 50; ++i)
			a.push_back(Probe(i));
		EXPECT_EQ(Probe::s_live, 50);
		// Removing one element destroys exactly one.
		a.remove_at(10);
		EXPECT_EQ(Probe::s_live, 49);
		array<Probe> b;
		b = a;
		// The copy makes 49 more, for 98 in all.
		EXPECT_EQ(Probe::s_live, 98);
		b.reallocate(5);
		// Shrinking b to 5 destroys its other 44, leaving 49 + 5 = 54.
		EXPECT_EQ(Probe::s_live, 54);
		a.clear();
		// Clearing a leaves only b's 5; they are destroyed when b leaves scope.
		EXPECT_EQ(Probe::s_live, 5);
	}
	EXPECT_EQ(Probe::s_live, 0);
}

TEST(Array, ReallocateToCurrentCapacityDoesNothing)
{
	array<int> a = makeInts({1, 2, 3});
	const int* const before = a.const_pointer();
	a.reallocate(a.allocated_size());
	// Asking for the current capacity keeps the same block.
	EXPECT_EQ(a.const_pointer(), before);
	EXPECT_EQ(toVector(a), (std::vector<int>{1, 2, 3}));
}

TEST(Array, ReallocateBelowSizeKeepsFirstElements)
{
	array<Probe> a;
	for (int i = 0; i < 6; ++i)
		a.push_back(Probe(i * 10));
	a.reallocate(2);
	EXPECT_EQ(a.size(), 2u);
	EXPECT_EQ(a.allocated_size(), 2u);
	EXPECT_EQ(values(a), (std::vector<int>{0, 10}));

	a.reallocate(0);
	EXPECT_EQ(a.size(), 0u);
	// A capacity of zero releases the block altogether.
	EXPECT_EQ(a.const_pointer(), nullptr);
}

TEST(Array, ReallocateRoundsUpToGranularity)
{
	array<int> a;
	a.setAllocationGranularity(8);
	a.reallocate(9);
	// 9 is rounded up to 16; set_used(17) then rounds up to the next multiple, 24.
	EXPECT_EQ(a.allocated_size(), 16u);
	a.reallocate(16);
	EXPECT_EQ(a.allocated_size(), 16u);
	a.set_used(17);
	EXPECT_EQ(a.allocated_size(), 24u);
	EXPECT_EQ(a.size(), 17u);
}

TEST(Array, SetUsedGrowsExactlyAndNeverShrinks)
{
	array<unsigned char> a;
	a.set_used(5);
	// With the default granularity, set_used grows to exactly the requested size.
	EXPECT_EQ(a.allocated_size(), 5u);
	EXPECT_EQ(a.size(), 5u);
	for (u32 i = 0; i < 5; ++i)
		a[i] = static_cast<unsigned char>(i);
	const unsigned char* const block = a.const_pointer();
	a.set_used(0);
	EXPECT_EQ(a.size(), 0u);
	EXPECT_EQ(a.allocated_size(), 5u);
	// Shrinking the used count keeps the block.
	EXPECT_EQ(a.const_pointer(), block);
	a.set_used(3);
	// The old contents are still there after growing back within capacity.
	EXPECT_EQ(a[2], 2);
}

TEST(Array, AssignmentCopiesCapacityFlagsAndGranularity)
{
	array<stringc> source;
	source.setAllocationGranularity(4);
	source.push_back(stringc("b"));
	source.push_back(stringc("a text on the heap, longer than fourteen"));
	source.sort();
	ASSERT_TRUE(source.sorted());

	array<stringc> copy;
	copy.push_back(stringc("old"));
	copy = source;
	// The copy takes the source's capacity of 4, not the capacity it had before.
	EXPECT_EQ(copy.allocated_size(), 4u);
	EXPECT_EQ(copy.size(), 2u);
	EXPECT_TRUE(copy.sorted());
	// Different text pointers with equal contents show a deep copy.
	EXPECT_NE(copy[0].c_str(), source[0].c_str());
	EXPECT_EQ(copy[0], source[0]);
	// Growth of the copy still rounds to the copied granularity: 2 * 4 + 1 becomes 12.
	for (int i = 0; i < 3; ++i)
		copy.push_back(stringc("x"));
	EXPECT_EQ(copy.allocated_size(), 12u);

	const array<stringc>& alias = copy;
	// Self-assignment through a reference keeps every element.
	copy = alias;
	EXPECT_EQ(copy.size(), 5u);
	EXPECT_STREQ(copy[0].c_str(), "a text on the heap, longer than fourteen");

	array<int> empty;
	array<int> target = makeInts({1});
	target = empty;
	EXPECT_EQ(target.allocated_size(), 0u);
	// Assigning an empty array releases the target's block.
	EXPECT_EQ(target.const_pointer(), nullptr);
}

TEST(Array, ClearReleasesAndMarksSorted)
{
	array<int> a = makeInts({3, 1});
	EXPECT_FALSE(a.sorted());
	a.clear();
	EXPECT_EQ(a.size(), 0u);
	EXPECT_EQ(a.allocated_size(), 0u);
	EXPECT_EQ(a.const_pointer(), nullptr);
	EXPECT_TRUE(a.sorted());
}

TEST(Array, RemoveAtMovesLaterElementsDown)
{
	const struct
	{
		u32 index;
		std::vector<int> expected;
	} cases[] = {{0, {2, 3, 4}}, {1, {1, 3, 4}}, {3, {1, 2, 3}}};
	for (const auto& c : cases)
	{
		array<int> a = makeInts({1, 2, 3, 4});
		const u32 capacity = a.allocated_size();
		a.remove_at(c.index);
		EXPECT_EQ(toVector(a), c.expected);
		// Removal never reduces the capacity.
		EXPECT_EQ(a.allocated_size(), capacity);
	}
	array<int> sortedArray = makeInts({1, 2, 3});
	// push_back clears the flag even for ordered input, so sort() sets it here; remove_at keeps
	// it.
	sortedArray.sort();
	sortedArray.remove_at(1);
	EXPECT_TRUE(sortedArray.sorted());
}

TEST(Array, SortRunsOnlyWhenFlagIsClear)
{
	array<int> a = makeInts({3, 1, 2});
	a.sort();
	EXPECT_EQ(toVector(a), (std::vector<int>{1, 2, 3}));
	EXPECT_TRUE(a.sorted());
	// Writing through the index operator does not clear the flag: the next sort is skipped.
	a[0] = 9;
	a.sort();
	EXPECT_EQ(toVector(a), (std::vector<int>{9, 2, 3}));
	a.push_back(0);
	EXPECT_FALSE(a.sorted());
	a.sort();
	EXPECT_EQ(toVector(a), (std::vector<int>{0, 2, 3, 9}));
}

TEST(Array, FindSortedOnEmptyArrayIsMinusOne)
{
	array<int> a;
	// An empty array reports −1 rather than indexing into a missing block.
	EXPECT_EQ(a.find_sorted(5), -1);
}

TEST(Array, FindSortedSortsThenFinds)
{
	// find_sorted sorts first, so the indices refer to the sorted order 10, 20, 30, 40, 50.
	array<int> a = makeInts({50, 10, 40, 20, 30});
	const struct
	{
		int value;
		s32 index;
	} cases[] = {{10, 0}, {20, 1}, {30, 2}, {40, 3}, {50, 4}, {5, -1}, {25, -1}, {55, -1}};
	for (const auto& c : cases)
		EXPECT_EQ(a.find_sorted(c.value), c.index) << c.value;
	EXPECT_TRUE(a.sorted());

	array<stringc> names;
	const char* const words[] = {"texture.png", "Mesh.bdae", "data/a.xml", "\xC0name", "zeta"};
	for (const char* w : words)
		names.push_back(stringc(w));
	// The text with the 0xC0 first byte sorts first here, before every plain ASCII name.
	EXPECT_EQ(names.find_sorted(stringc("\xC0name")), 0);
	EXPECT_EQ(names.find_sorted(stringc("zeta")), 4);
	EXPECT_EQ(names.find_sorted(stringc("absent")), -1);
}

TEST(Array, SortAndSearchMatchIndependentModel)
{
	// A Python model of the heap sort and the search by halving: with many equal keys it
	// fixes which of the equal elements ends where and which one a search finds.
	if (!zadtest::haveProgram("python3"))
		GTEST_SKIP() << "python3 not available";
	zadtest::TempDir dir;
	const std::string script = dir.file("model.py");
	const std::string output = dir.file("model.txt");
	// The model uses 1-based sink indices and the same halving loop; its fixed seed gives 300
	// cases, each printed as the keys, the tags in sorted order and the search results for −1 to
	// 10.
	ASSERT_TRUE(zadtest::writeWholeFile(script, R"PY(import random
random.seed(1234)
def sink(a, e, m):
    while 2 * e < m:
        j = 2 * e
        if j + 1 < m and a[j - 1][0] < a[j][0]:
            j += 1
        if a[e - 1][0] < a[j - 1][0]:
            a[e - 1], a[j - 1] = a[j - 1], a[e - 1]
            e = j
        else:
            break
def heapsort(a):
    n = len(a)
    for i in range((n - 1) // 2, -1, -1):
        sink(a, i + 1, n + 1)
    for i in range(n - 1, -1, -1):
        a[0], a[i] = a[i], a[0]
        sink(a, 1, i + 1)
def search(a, k):
    if not a:
        return -1
    left, right = 0, len(a) - 1
    while True:
        m = (left + right) >> 1
        if k < a[m][0]:
            right = m - 1
        else:
            left = m + 1
        if not ((k < a[m][0] or a[m][0] < k) and left <= right):
            break
    return m if not (k < a[m][0]) and not (a[m][0] < k) else -1
for case in range(300):
    n = random.randint(0, 40)
    keys = [random.randint(0, random.choice((2, 9, 1000))) for _ in range(n)]
    a = [(k, i) for i, k in enumerate(keys)]
    heapsort(a)
    print(' '.join(str(k) for k in keys))
    print(' '.join(str(t) for _, t in a))
    print(' '.join(str(search(a, q)) for q in range(-1, 11)))
)PY"));
	// runCommand must report exit status 0, or no output is read.
	ASSERT_EQ(zadtest::runCommand("python3 " + script + " > " + output), 0);

	std::ifstream in(output);
	std::string keysLine, tagsLine, searchLine;
	int cases = 0;
	while (std::getline(in, keysLine) && std::getline(in, tagsLine) && std::getline(in, searchLine))
	{
		SCOPED_TRACE(keysLine);
		array<Tagged> a;
		std::istringstream keys(keysLine);
		int key;
		// Tags are the input positions, matching the model's enumerate.
		int tag = 0;
		while (keys >> key)
			a.push_back(Tagged{key, tag++});

		std::vector<int> expectedTags;
		std::istringstream tags(tagsLine);
		while (tags >> tag)
			expectedTags.push_back(tag);

		std::vector<int> expectedFinds;
		std::istringstream finds(searchLine);
		int found;
		while (finds >> found)
			expectedFinds.push_back(found);
		// Twelve queries, one for each value from −1 to 10.
		ASSERT_EQ(expectedFinds.size(), 12u);

		std::vector<int> foundFinds;
		for (int q = -1; q <= 10; ++q)
			foundFinds.push_back(a.find_sorted(Tagged{q, -1}));
		std::vector<int> sortedTags;
		for (u32 i = 0; i < a.size(); ++i)
			sortedTags.push_back(a[i].tag);
		ASSERT_EQ(sortedTags, expectedTags);
		ASSERT_EQ(foundFinds, expectedFinds);
		++cases;
	}
	// All 300 cases must have been read and checked.
	EXPECT_EQ(cases, 300);
}
