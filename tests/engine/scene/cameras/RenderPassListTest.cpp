/*
 * Checks core::sortedarray as used for the solid, transparent and light pass lists, each kept
 * ordered by its pass-order rule. The solid and transparent helpers store an integer tag in Value,
 * and values reads the tags back in list order, so each test compares one expected sequence.
 * CountedNode lets a test choose what getRenderVertexCount returns, which feeds the vertex-count
 * key. Each list is made with a fixed capacity: pushes beyond it are ignored, and reset empties
 * the list for reuse.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "CEmptySceneNode.h"
#include "CSceneManager.h"
#include "sortedarray.h"

using namespace zad;
using Solid = scene::CSceneManager::SDefaultNodeEntry;
using Transparent = scene::CSceneManager::STransparentNodeEntry;
using Light = scene::CSceneManager::SDistanceNodeEntry;
using SolidList = core::sortedarray<Solid, scene::SSolidPassOrder>;
using TransparentList = core::sortedarray<Transparent, scene::STransparentPassOrder>;
using LightList = core::sortedarray<Light, scene::SLightPassOrder>;

namespace
{
struct CountedNode : public scene::CEmptySceneNode
{
	explicit CountedNode(s32 vertices = -1) : CEmptySceneNode(-1), Vertices(vertices) {}
	s32 getRenderVertexCount(void*) override { return Vertices; }
	s32 Vertices;
};

// Value carries only an integer tag cast to a pointer, which is read back as a tag.
Solid solid(scene::ISceneNode* node, const video::SMaterial* material, s32 layer, intptr_t value = 0)
{
	return Solid{node, reinterpret_cast<void*>(value), material, layer};
}

Transparent transparent(scene::ISceneNode* node, s32 layer, f32 distance, intptr_t value = 0)
{
	Transparent t;
	t.Node = node;
	t.Value = reinterpret_cast<void*>(value);
	t.Material = nullptr;
	t.Layer = layer;
	t.Distance = distance;
	return t;
}

template <class List>
std::vector<intptr_t> values(List& list)
{
	std::vector<intptr_t> out;
	for (s32 i = 0; i < list.size(); ++i)
		out.push_back(reinterpret_cast<intptr_t>(list.at(i).Value));
	return out;
}
} // namespace

TEST(SortedArray, FullListIgnoresFurtherEntries)
{
	CountedNode node;
	SolidList list(4096);
	// 4097 pushes go into 4096 slots, and the last one, tagged 4096, is the one left out.
	for (intptr_t i = 0; i < 4097; ++i)
		list.push_back(solid(&node, nullptr, static_cast<s32>(i % 3), i));
	EXPECT_EQ(list.size(), 4096);
	for (s32 i = 0; i < list.size(); ++i)
		EXPECT_NE(reinterpret_cast<intptr_t>(list.at(i).Value), 4096);

	LightList lights(32);
	for (intptr_t i = 0; i < 33; ++i)
		lights.push_back(Light{&node, reinterpret_cast<void*>(i), static_cast<f64>(100 - i)});
	EXPECT_EQ(lights.size(), 32);
	// Nearest first.
	EXPECT_EQ(reinterpret_cast<intptr_t>(lights.at(0).Value), 31);
}

TEST(SortedArray, SolidOrderIsPriorityThenMaterialThenVertexCount)
{
	CountedNode small(10);
	CountedNode large(500);
	video::SMaterial a;
	video::SMaterial b;
	b.MaterialType = video::EMT_TRANSPARENT_ADD_COLOR;
	// Which of a and b sorts first depends on SMaterial's operator<, so both resulting orders are
	// written out.
	const bool aFirst = a < b;

	SolidList list(16);
	list.push_back(solid(&large, &a, 0, 1));
	list.push_back(solid(&small, &a, 0, 2));
	list.push_back(solid(&small, &b, 0, 3));
	list.push_back(solid(&small, &b, 5, 4));
	list.push_back(solid(&small, &a, 0, 5)); // equal to entry 2 in every key: goes before it
	const std::vector<intptr_t> order = values(list);
	ASSERT_EQ(order.size(), 5u);
	EXPECT_EQ(order[0], 4); // higher priority whatever its material
	if (aFirst)
		EXPECT_EQ(order, (std::vector<intptr_t>{4, 5, 2, 1, 3}));
	else
		EXPECT_EQ(order, (std::vector<intptr_t>{4, 3, 5, 2, 1}));
}

TEST(SortedArray, EntriesWithoutMaterialComeFirstByNodeAddress)
{
	CountedNode nodes[2];
	CountedNode* low = &nodes[0];
	CountedNode* high = &nodes[1];
	video::SMaterial m;
	SolidList list(8);
	list.push_back(solid(low, &m, 0, 1));
	// Entries without a material come first, ordered among themselves by node address. nodes[0]
	// lies below nodes[1] in memory, so tag 3 comes before tag 2.
	list.push_back(solid(high, nullptr, 0, 2));
	list.push_back(solid(low, nullptr, 0, 3));
	EXPECT_EQ(values(list), (std::vector<intptr_t>{3, 2, 1}));
}

TEST(SortedArray, TransparentOrderIsPriorityThenBackToFront)
{
	CountedNode node;
	TransparentList list(8);
	list.push_back(transparent(&node, 0, 100.0f, 1));
	list.push_back(transparent(&node, 5, 1.0f, 2));
	list.push_back(transparent(&node, 0, 1.0f, 3));
	list.push_back(transparent(&node, 0, 50.0f, 4));
	// Layer 5 comes first. Within layer 0 the larger distance comes first: 100, then 50, then 1.
	EXPECT_EQ(values(list), (std::vector<intptr_t>{2, 1, 4, 3}));
	// A distance that does not compare goes before the first entry of its own priority.
	list.push_back(transparent(&node, 0, std::numeric_limits<f32>::quiet_NaN(), 5));
	EXPECT_EQ(values(list), (std::vector<intptr_t>{2, 5, 1, 4, 3}));
}

TEST(SortedArray, ResetStartsAgainAndReadsPastTheEndGiveTheLast)
{
	CountedNode node;
	SolidList list(8);
	for (intptr_t i = 1; i <= 3; ++i)
		list.push_back(solid(&node, nullptr, static_cast<s32>(i), i));
	// Higher layers come first, so the tags sit in the order 3, 2, 1.
	EXPECT_EQ(reinterpret_cast<intptr_t>(list.at(1).Value), 2);
	// Index 10 is past the end and gives the last entry, tag 1.
	EXPECT_EQ(reinterpret_cast<intptr_t>(list.at(10).Value), 1);
	EXPECT_EQ(reinterpret_cast<intptr_t>(list.at(0).Value), 3);
	list.reset();
	EXPECT_EQ(list.size(), 0);
	list.push_back(solid(&node, nullptr, 0, 9));
	EXPECT_EQ(list.size(), 1);
	EXPECT_EQ(reinterpret_cast<intptr_t>(list.at(0).Value), 9);
	// After the reset, index 3 is past the single entry and again gives the last one, tag 9.
	EXPECT_EQ(reinterpret_cast<intptr_t>(list.at(3).Value), 9);
}
