/*
 * Exercises the engine list template through its iterators, push_back, erase, clear and copy
 * construction, comparing contents as std::vector through the forward and makeList helpers. Erase
 * is tested on the only, first, middle and last node. getLast and a later push_back confirm that
 * the tail is relinked each time. The walking test relies on erase returning the iterator of the
 * following node.
 */
#include "zadList.h"

#include <gtest/gtest.h>

#include <vector>

using zad::core::list;

namespace
{
std::vector<int> forward(const list<int>& l)
{
	std::vector<int> out;
	for (list<int>::ConstIterator it = l.begin(); it != l.end(); ++it)
		out.push_back(*it);
	return out;
}

list<int> makeList(std::initializer_list<int> items)
{
	list<int> l;
	for (int v : items)
		l.push_back(v);
	return l;
}
} // namespace

TEST(List, KeepsInsertionOrder)
{
	const list<int> l = makeList({4, 1, 3});
	EXPECT_EQ(forward(l), (std::vector<int>{4, 1, 3}));
	EXPECT_EQ(l.size(), 3u);
	EXPECT_EQ(*l.getLast(), 3);
}

TEST(List, ErasingOnlyNodeLeavesEmptyList)
{
	list<int> l = makeList({7});
	const list<int>::Iterator next = l.erase(l.begin());
	EXPECT_TRUE(next == l.end());
	EXPECT_EQ(l.size(), 0u);
	EXPECT_TRUE(l.empty());
	EXPECT_TRUE(l.begin() == l.end());
	EXPECT_TRUE(l.getLast() == l.end());
	l.push_back(8);
	EXPECT_EQ(forward(l), (std::vector<int>{8}));
}

TEST(List, ErasingRelinksNeighbours)
{
	const struct
	{
		int victim;
		std::vector<int> expected;
		int last;
	} cases[] = {{1, {2, 3, 4}, 4}, {2, {1, 3, 4}, 4}, {4, {1, 2, 3}, 3}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.victim);
		list<int> l = makeList({1, 2, 3, 4});
		list<int>::Iterator it = l.begin();
		while (*it != c.victim)
			++it;
		l.erase(it);
		EXPECT_EQ(forward(l), c.expected);
		EXPECT_EQ(l.size(), 3u);
		EXPECT_EQ(*l.getLast(), c.last);
		// Appending after the erase links behind the right last node.
		l.push_back(9);
		std::vector<int> withNine = c.expected;
		withNine.push_back(9);
		EXPECT_EQ(forward(l), withNine);
	}
}

TEST(List, EraseWhileWalkingVisitsEveryNode)
{
	list<int> l = makeList({1, 2, 3, 4, 5, 6});
	for (list<int>::Iterator it = l.begin(); it != l.end();)
	{
		// erase hands back the next node, so the loop must not also advance; 2, 4 and 6 go while
		// 1, 3 and 5 stay.
		if (*it % 2 == 0)
			it = l.erase(it);
		else
			++it;
	}
	EXPECT_EQ(forward(l), (std::vector<int>{1, 3, 5}));
}

TEST(List, ClearReleasesNodesButNotPointees)
{
	int a = 1;
	int b = 2;
	list<int*> l;
	l.push_back(&a);
	l.push_back(&b);
	l.clear();
	EXPECT_EQ(l.size(), 0u);
	EXPECT_TRUE(l.begin() == l.end());
	// The pointed-to ints are unchanged, so clear drops only the list's own nodes.
	EXPECT_EQ(a + b, 3);
}

TEST(List, CopyIsIndependent)
{
	list<int> original = makeList({1, 2});
	list<int> copy(original);
	copy.push_back(3);
	original.erase(original.begin());
	EXPECT_EQ(forward(original), (std::vector<int>{2}));
	EXPECT_EQ(forward(copy), (std::vector<int>{1, 2, 3}));
}
