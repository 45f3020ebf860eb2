/*
 * Tests the engine's ordered map by inspecting its tree directly as well as through its interface.
 * checkSubtree and isRedBlackTree verify parent links, key order and red-black colouring,
 * isSearchTree checks only links and order, and walk collects keys through the map's Iterator. The
 * tests drive operator[], insert, remove by key and by node, find and clear with fixed, shuffled
 * and random key orders, several of them against a std::set kept in step.
 */
#include "zadMap.h"
#include "zadString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

using zad::s32;
using zad::u32;
using zad::core::map;
using zad::core::stringc;

namespace
{
typedef map<int, int> IntMap;

//! Checks parent links, search order and the red-black properties below node; returns the
//! black height, or -1 when a property fails.
int checkSubtree(const IntMap::Node* node, const IntMap::Node* parent, int low, int high)
{
	// A null child counts as one black leaf, so an empty tree has black height 1 and any valid
	// tree returns at least 1.
	if (!node)
		return 1;
	if (node->getParent() != parent || node->getKey() < low || node->getKey() > high)
		return -1;
	// A red node with a red child breaks the rule that red nodes have only black children.
	if (node->isRed() && ((node->getLeftChild() && node->getLeftChild()->isRed()) ||
						  (node->getRightChild() && node->getRightChild()->isRed())))
		return -1;
	// Keys are unique ints, so the bounds shrink to one below or above the node's key; under key 5
	// the left side allows up to 4 and the right side starts at 6.
	const int left = checkSubtree(node->getLeftChild(), node, low, node->getKey() - 1);
	const int right = checkSubtree(node->getRightChild(), node, node->getKey() + 1, high);
	if (left < 0 || right < 0 || left != right)
		return -1;
	// Both sides already agree, so either height plus this node's own black count gives the
	// subtree's height.
	return left + (node->isBlack() ? 1 : 0);
}

bool isRedBlackTree(const IntMap& m)
{
	// checkSubtree never looks at the root's colour on its own, so a red root is refused here.
	if (m.getRoot() && m.getRoot()->isRed())
		return false;
	// Every failed check returns -1, so only a valid tree gives a positive height.
	return checkSubtree(m.getRoot(), nullptr, INT32_MIN, INT32_MAX) > 0;
}

bool isSearchTree(const IntMap::Node* node, const IntMap::Node* parent, long low, long high)
{
	if (!node)
		return true;
	return node->getParent() == parent && node->getKey() >= low && node->getKey() <= high &&
		   isSearchTree(node->getLeftChild(), node, low, node->getKey() - 1L) &&
		   isSearchTree(node->getRightChild(), node, node->getKey() + 1L, high);
}

template <typename K, typename V>
std::vector<K> walk(const map<K, V>& m)
{
	std::vector<K> keys;
	for (typename map<K, V>::Iterator it = m.getIterator(); !it.atEnd(); ++it)
		keys.push_back(it->getKey());
	return keys;
}
} // namespace

TEST(Map, AccessObjectInsertsOrReplaces)
{
	map<stringc, int> m;
	m[stringc("speed")] = 5;
	EXPECT_EQ(m.size(), 1u);
	m[stringc("speed")] = 7;
	EXPECT_EQ(m.size(), 1u);
	ASSERT_NE(m.find(stringc("speed")), nullptr);
	EXPECT_EQ(m.find(stringc("speed"))->getValue(), 7);
	m[stringc("power")] = 1;
	EXPECT_EQ(m.size(), 2u);
	// Reading back through operator[] gives the stored value, not a fresh default.
	const int read = m[stringc("speed")];
	EXPECT_EQ(read, 7);
}

TEST(Map, ReadingAbsentKeyGivesDefaultWithoutInserting)
{
	map<stringc, int> m;
	m[stringc("a")] = 3;
	// Reading an absent key must yield int's default 0 without adding it, so size stays 1 and find
	// still fails.
	const int absent = m[stringc("missing")];
	EXPECT_EQ(absent, 0);
	EXPECT_EQ(m.size(), 1u);
	EXPECT_EQ(m.find(stringc("missing")), nullptr);
}

TEST(Map, WalkVisitsKeysInAscendingOrder)
{
	map<stringc, int> m;
	for (const char* key : {"c", "a", "b"})
		m[stringc(key)] = 0;
	const std::vector<stringc> keys = walk(m);
	ASSERT_EQ(keys.size(), 3u);
	EXPECT_STREQ(keys[0].c_str(), "a");
	EXPECT_STREQ(keys[1].c_str(), "b");
	EXPECT_STREQ(keys[2].c_str(), "c");

	// Engine string order: signed bytes sort before ASCII, prefixes first.
	map<stringc, int> paths;
	// \xC0 is a byte above 0x7F, negative as a signed char, so it leads; 'D' (68) comes before 'd'
	// (100), and data, a prefix of data/b, comes before it.
	for (const char* key : {"data/b", "data", "\xC0x", "Data"})
		paths[stringc(key)] = 1;
	const std::vector<stringc> pathKeys = walk(paths);
	const char* const expected[] = {"\xC0x", "Data", "data", "data/b"};
	ASSERT_EQ(pathKeys.size(), 4u);
	for (u32 i = 0; i < 4; ++i)
		EXPECT_STREQ(pathKeys[i].c_str(), expected[i]);
}

TEST(Map, InsertRefusesExistingKey)
{
	IntMap m;
	EXPECT_TRUE(m.insert(4, 40));
	// A second insert of the same key returns false and keeps the first value 40, unlike
	// operator[], which replaces.
	EXPECT_FALSE(m.insert(4, 41));
	EXPECT_EQ(m.size(), 1u);
	EXPECT_EQ(m.find(4)->getValue(), 40);
}

TEST(Map, InsertionsKeepRedBlackBalance)
{
	// Ascending and descending runs keep adding on one side, the shuffled keys i * 7 - 5000 span
	// -5000 to 8993 with no repeats, and the zigzag order alternates low and high keys.
	const struct
	{
		const char* name;
		std::vector<int> keys;
	} orders[] = {
		{"ascending", [] { std::vector<int> v(1000); for (int i = 0; i < 1000; ++i) v[i] = i; return v; }()},
		{"descending", [] { std::vector<int> v(1000); for (int i = 0; i < 1000; ++i) v[i] = 1000 - i; return v; }()},
		{"shuffled", [] {
			 std::vector<int> v(2000);
			 for (int i = 0; i < 2000; ++i) v[i] = i * 7 - 5000;
			 std::shuffle(v.begin(), v.end(), std::mt19937(7));
			 return v;
		 }()},
		{"zigzag", {5, 1, 9, 3, 7, 2, 8, 4, 6, 0, 10}},
	};
	for (const auto& order : orders)
	{
		SCOPED_TRACE(order.name);
		IntMap m;
		for (u32 i = 0; i < order.keys.size(); ++i)
		{
			m[order.keys[i]] = order.keys[i] * 2;
			// Each check walks the whole tree, so it runs after each of the first 64 insertions
			// and then only at indices divisible by 97.
			if (i < 64 || i % 97 == 0)
			{
				ASSERT_TRUE(isRedBlackTree(m)) << "after " << i + 1 << " insertions";
			}
		}
		EXPECT_TRUE(isRedBlackTree(m));
		EXPECT_EQ(m.size(), order.keys.size());
		// Values were stored as key * 2, so find must return the value that belongs to each key.
		std::vector<int> sorted = order.keys;
		std::sort(sorted.begin(), sorted.end());
		EXPECT_EQ(walk(m), sorted);
		for (int key : order.keys)
		{
			const IntMap::Node* node = m.find(key);
			ASSERT_NE(node, nullptr);
			EXPECT_EQ(node->getValue(), key * 2);
		}
	}
}

TEST(Map, RemovalKeepsCorrectSearchTree)
{
	std::mt19937 random(11);
	std::vector<int> keys(500);
	for (int i = 0; i < 500; ++i)
		keys[i] = i;
	std::shuffle(keys.begin(), keys.end(), random);

	IntMap m;
	std::set<int> reference;
	for (int k : keys)
	{
		m[k] = -k;
		reference.insert(k);
	}
	// A second shuffle makes the removal order differ from the insertion order; every third index
	// is removed, 167 of the 500 keys.
	std::shuffle(keys.begin(), keys.end(), random);
	for (u32 i = 0; i < keys.size(); ++i)
	{
		if (i % 3 == 0)
		{
			EXPECT_TRUE(m.remove(keys[i]));
			reference.erase(keys[i]);
		}
	}
	// keys[0] fell in the first pass, since index 0 is a multiple of 3, so removing it again must
	// return false.
	EXPECT_FALSE(m.remove(keys[0]));
	EXPECT_EQ(m.size(), reference.size());
	// Only the search-tree property is checked here, not the colours.
	EXPECT_TRUE(isSearchTree(m.getRoot(), nullptr, INT32_MIN, INT32_MAX));
	EXPECT_EQ(walk(m), std::vector<int>(reference.begin(), reference.end()));
	for (int k = 0; k < 500; ++k)
	{
		const IntMap::Node* node = m.find(k);
		EXPECT_EQ(node != nullptr, reference.count(k) == 1) << k;
		if (node)
		{
			EXPECT_EQ(node->getValue(), -k);
		}
	}
	// New insertions still land in order after unbalanced removals.
	m[1000] = 1;
	m[-1] = 1;
	EXPECT_TRUE(isSearchTree(m.getRoot(), nullptr, INT32_MIN, INT32_MAX));
	// -1 and 1000 lie outside 0 to 499, so they must become the first and last keys of the walk.
	EXPECT_EQ(walk(m).front(), -1);
	EXPECT_EQ(walk(m).back(), 1000);
}

TEST(Map, RemovingEveryNodeLeavesEmptyMap)
{
	const struct
	{
		const char* name;
		std::vector<int> removal;
	} cases[] = {{"root first", {}}, {"ascending", {0, 1, 2, 3, 4, 5, 6, 7}}, {"descending", {7, 6, 5, 4, 3, 2, 1, 0}}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.name);
		IntMap m;
		for (int k : {3, 1, 5, 0, 2, 4, 6, 7})
			m[k] = k;
		if (c.removal.empty())
		{
			while (m.getRoot())
				m.remove(m.getRoot());
		}
		else
		{
			for (int k : c.removal)
				ASSERT_TRUE(m.remove(k));
		}
		EXPECT_EQ(m.size(), 0u);
		EXPECT_EQ(m.getRoot(), nullptr);
		// After the last removal the iterator must start at its end.
		EXPECT_TRUE(m.getIterator().atEnd());
		m[42] = 1;
		EXPECT_EQ(walk(m), std::vector<int>{42});
	}
}

TEST(Map, ClearReleasesEveryNode)
{
	// Heap-held keys and values: the leak checker reports any node the clear walk misses.
	map<stringc, stringc> m;
	// stringc(i) appends the loop number, so all 300 keys differ and size reaches 300.
	for (int i = 0; i < 300; ++i)
		m[stringc("a key long enough for the heap #") + stringc(i).c_str()] =
			stringc("a value long enough for the heap");
	EXPECT_EQ(m.size(), 300u);
	m.clear();
	EXPECT_EQ(m.size(), 0u);
	EXPECT_EQ(m.getRoot(), nullptr);
	m[stringc("again")] = stringc("x");
	EXPECT_EQ(m.size(), 1u);
}

TEST(Map, InsertAfterRemovingUnderRootKeepsBalance)
{
	// Removing the root's only left child once left a red root behind; the next insertion
	// under it then looked for a grandparent that does not exist.
	IntMap m;
	m[1] = 10;
	m[2] = 20;
	m.remove(1);
	EXPECT_TRUE(isRedBlackTree(m));
	m[3] = 30;
	EXPECT_TRUE(isRedBlackTree(m));
	EXPECT_EQ(walk(m), (std::vector<int>{2, 3}));
	EXPECT_EQ(m.find(3)->getValue(), 30);
}

TEST(Map, RandomInsertRemoveSequencesStayRedBlack)
{
	// Checked after every single step against std::set, with key ranges small enough that
	// removals often hit present keys and insertions often refill removed ones.
	const struct
	{
		// Per run: seed, key range, step count and insert chance out of 100; run 4 inserts only 35
		// percent of the time, so its tree keeps running low.
		unsigned seed;
		int keyRange;
		int steps;
		int insertPercent;
	} runs[] = {{1, 16, 3000, 50}, {2, 64, 4000, 60}, {3, 512, 6000, 55}, {4, 40, 4000, 35}};
	for (const auto& run : runs)
	{
		SCOPED_TRACE(run.seed);
		std::mt19937 random(run.seed);
		IntMap m;
		std::set<int> reference;
		for (int step = 0; step < run.steps; ++step)
		{
			const int key = static_cast<int>(random() % static_cast<unsigned>(run.keyRange));
			if (static_cast<int>(random() % 100) < run.insertPercent)
			{
				// insert must report a new key exactly when std::set does, so duplicates give
				// false on both sides.
				EXPECT_EQ(m.insert(key, key + 1), reference.insert(key).second);
			}
			else if (step % 7 == 0 && m.getRoot())
			{
				// Removal through the node, starting at the root.
				reference.erase(m.getRoot()->getKey());
				m.remove(m.getRoot());
			}
			else
			{
				// Removing an absent key must return false, matching std::set::erase returning 0.
				EXPECT_EQ(m.remove(key), reference.erase(key) == 1);
			}
			// Checking after every step reports the first step that breaks colouring or order.
			ASSERT_TRUE(isRedBlackTree(m)) << "after step " << step;
			ASSERT_EQ(m.size(), reference.size());
		}
		EXPECT_EQ(walk(m), std::vector<int>(reference.begin(), reference.end()));
		for (int key : reference)
		{
			ASSERT_NE(m.find(key), nullptr);
			EXPECT_EQ(m.find(key)->getValue(), key + 1);
		}
	}
}
