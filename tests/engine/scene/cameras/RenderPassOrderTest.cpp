// The sorted render-pass lists against a plain reference: each entry is inserted before the first
// entry that the pass rule does not let it pass, walking from the front. Many entries with equal
// and distinct keys arrive in random order; the lists must end in exactly the reference order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "CEmptySceneNode.h"
#include "CSceneManager.h"
#include "sortedarray.h"

using namespace zad;
using Solid = scene::CSceneManager::SDefaultNodeEntry;
using Transparent = scene::CSceneManager::STransparentNodeEntry;
using Light = scene::CSceneManager::SDistanceNodeEntry;

namespace
{
struct CountedNode : public scene::CEmptySceneNode
{
	CountedNode() : CEmptySceneNode(-1), Vertices(-1) {}
	s32 getRenderVertexCount(void*) override { return Vertices; }
	s32 Vertices;
};

//! The rule as written: layers descending; for transparent entries farther first, a distance that
//! does not compare stopping the walk; then materials, vertex counts and addresses.
bool referencePassesOnMaterial(scene::ISceneNode* eNode, void* eValue, const video::SMaterial* eMaterial,
							   scene::ISceneNode* nNode, void* nValue, const video::SMaterial* nMaterial)
{
	if (eMaterial && nMaterial)
	{
		if (*eMaterial == *nMaterial)
			return eNode->getRenderVertexCount(eValue) < nNode->getRenderVertexCount(nValue);
		return *eMaterial < *nMaterial;
	}
	if (!eMaterial && !nMaterial)
		return reinterpret_cast<uintptr_t>(eNode) < reinterpret_cast<uintptr_t>(nNode);
	return reinterpret_cast<uintptr_t>(eMaterial) < reinterpret_cast<uintptr_t>(nMaterial);
}

bool referencePasses(const Solid& e, const Solid& n)
{
	if (e.Layer > n.Layer)
		return true;
	if (e.Layer < n.Layer)
		return false;
	return referencePassesOnMaterial(e.Node, e.Value, e.Material, n.Node, n.Value, n.Material);
}

bool referencePasses(const Transparent& e, const Transparent& n)
{
	if (e.Layer > n.Layer)
		return true;
	if (e.Layer < n.Layer)
		return false;
	if (e.Distance > n.Distance)
		return true;
	if (e.Distance < n.Distance || e.Distance != e.Distance || n.Distance != n.Distance)
		return false;
	return referencePassesOnMaterial(e.Node, e.Value, e.Material, n.Node, n.Value, n.Material);
}

bool referencePasses(const Light& e, const Light& n)
{
	return e.Distance < n.Distance;
}

template <class T>
void referenceInsert(std::vector<T>& list, size_t capacity, const T& entry)
{
	if (list.size() >= capacity)
		return;
	size_t i = 0;
	while (i < list.size() && referencePasses(list[i], entry))
		++i;
	list.insert(list.begin() + static_cast<std::ptrdiff_t>(i), entry);
}

template <class T, class List>
std::vector<intptr_t> valuesOf(const List& list)
{
	std::vector<intptr_t> out;
	for (s32 i = 0; i < list.size(); ++i)
		out.push_back(reinterpret_cast<intptr_t>(list.at(i).Value));
	return out;
}

template <class T>
std::vector<intptr_t> valuesOf(const std::vector<T>& list)
{
	std::vector<intptr_t> out;
	for (const T& entry : list)
		out.push_back(reinterpret_cast<intptr_t>(entry.Value));
	return out;
}

const f32 kNaN = std::numeric_limits<f32>::quiet_NaN();

//! Nodes of a few vertex counts, and materials that are equal in content though distinct
//! objects, share a sort key without being equal, or do not even equal themselves (NaN).
class RenderPassOrder : public ::testing::Test
{
protected:
	static const s32 kNodes = 12;
	static const s32 kMaterials = 14;

	void SetUp() override
	{
		const s32 counts[] = {-1, -1, 4, 4, 4, 10, 10, 36, 36, 100, 0, 7};
		for (s32 i = 0; i < kNodes; ++i)
			Nodes[i].Vertices = counts[i];
		// 0-2: the same content in three objects.
		for (s32 i = 0; i < 3; ++i)
			Materials[i].setShininess(8.0f);
		// 3-4: equal to each other, differing from 0-2 only in their diffuse colour.
		for (s32 i = 3; i < 5; ++i)
		{
			Materials[i].setShininess(8.0f);
			Materials[i].setDiffuseColor(video::SColor(0x80402010));
		}
		Materials[5].setMaterialType(video::EMT_TRANSPARENT_ADD_COLOR);
		Materials[6].setMaterialType(video::EMT_TRANSPARENT_VERTEX_ALPHA);
		Materials[7].setFlag(video::EMF_LIGHTING, false);
		Materials[8].setShininess(kNaN);
		Materials[9].setShininess(kNaN);
		Materials[10].setAmbientColor(video::SColor(0xFF00FF00));
		Materials[11].setZBufferFunc(3);
		Materials[12].setFlag(video::EMF_LIGHTING, false);
		Materials[12].setShininess(2.0f);
		// 13: the default material.
	}

	const video::SMaterial* material(u32 pick)
	{
		// About one entry in eight has no material.
		return pick % 8 == 0 ? nullptr : &Materials[pick % kMaterials];
	}

	CountedNode Nodes[kNodes];
	video::SMaterial Materials[kMaterials];
};

struct SCase
{
	u32 seed;
	s32 capacity;
	s32 entries;
	//! Number of layers drawn from; 1 puts every entry on the same layer.
	s32 layers;
	//! Number of distinct distances; small numbers give many equal distances.
	s32 distances;
	bool withNaN;
};

const SCase kCases[] = {
	{1, 4096, 3000, 1, 4, false},	 // one layer, few distances: long runs of equal keys
	{2, 4096, 3000, 4, 1000, false}, // mostly distinct keys
	{3, 4096, 2000, 3, 3, true},	 // distances that do not compare among them
	{4, 500, 1200, 2, 6, true},		 // overflow: later entries are dropped
	{5, 4096, 4200, 5, 50, false},	 // fills the list exactly and drops the rest
};
} // namespace

TEST_F(RenderPassOrder, SolidListMatchesStableReferenceInsertion)
{
	for (const SCase& c : kCases)
	{
		SCOPED_TRACE(c.seed);
		std::mt19937 random(c.seed);
		core::sortedarray<Solid, scene::SSolidPassOrder> list(c.capacity);
		std::vector<Solid> reference;
		for (s32 i = 0; i < c.entries; ++i)
		{
			const Solid entry = {&Nodes[random() % kNodes], reinterpret_cast<void*>(static_cast<intptr_t>(i)),
								 material(static_cast<u32>(random())), static_cast<s32>(random() % c.layers) - 1};
			list.push_back(entry);
			referenceInsert(reference, static_cast<size_t>(c.capacity), entry);
		}
		EXPECT_EQ(list.size(), static_cast<s32>(reference.size()));
		EXPECT_EQ(valuesOf<Solid>(list), valuesOf(reference));
	}
}

TEST_F(RenderPassOrder, TransparentListMatchesStableReferenceInsertion)
{
	for (const SCase& c : kCases)
	{
		SCOPED_TRACE(c.seed);
		std::mt19937 random(c.seed);
		core::sortedarray<Transparent, scene::STransparentPassOrder> list(c.capacity);
		std::vector<Transparent> reference;
		for (s32 i = 0; i < c.entries; ++i)
		{
			Transparent entry;
			entry.Node = &Nodes[random() % kNodes];
			entry.Value = reinterpret_cast<void*>(static_cast<intptr_t>(i));
			entry.Material = material(static_cast<u32>(random()));
			entry.Layer = static_cast<s32>(random() % c.layers) - 1;
			const u32 d = random() % static_cast<u32>(c.distances);
			// Both zeros, which compare equal, and now and then a NaN.
			entry.Distance = d == 0 ? (random() % 2 ? -0.0f : 0.0f) : static_cast<f32>(d) * 2.5f;
			if (c.withNaN && random() % 97 == 0)
				entry.Distance = kNaN;
			list.push_back(entry);
			referenceInsert(reference, static_cast<size_t>(c.capacity), entry);
		}
		EXPECT_EQ(list.size(), static_cast<s32>(reference.size()));
		EXPECT_EQ(valuesOf<Transparent>(list), valuesOf(reference));
	}
}

TEST_F(RenderPassOrder, LightListMatchesStableReferenceInsertion)
{
	for (const SCase& c : kCases)
	{
		SCOPED_TRACE(c.seed);
		std::mt19937 random(c.seed);
		const s32 capacity = 32;
		core::sortedarray<Light, scene::SLightPassOrder> list(capacity);
		std::vector<Light> reference;
		for (s32 i = 0; i < 40; ++i)
		{
			f64 distance = static_cast<f64>(random() % static_cast<u32>(c.distances)) - 1.5;
			if (c.withNaN && random() % 7 == 0)
				distance = std::numeric_limits<f64>::quiet_NaN();
			const Light entry = {&Nodes[0], reinterpret_cast<void*>(static_cast<intptr_t>(i)), distance};
			list.push_back(entry);
			referenceInsert(reference, static_cast<size_t>(capacity), entry);
		}
		EXPECT_EQ(valuesOf<Light>(list), valuesOf(reference));
	}
}

TEST_F(RenderPassOrder, ResetAndTruncateKeepMatchingTheReference)
{
	std::mt19937 random(7);
	core::sortedarray<Transparent, scene::STransparentPassOrder> list(64);
	std::vector<Transparent> reference;
	intptr_t value = 0;
	for (s32 round = 0; round < 6; ++round)
	{
		for (s32 i = 0; i < 50; ++i)
		{
			Transparent entry;
			entry.Node = &Nodes[random() % kNodes];
			entry.Value = reinterpret_cast<void*>(value++);
			entry.Material = material(static_cast<u32>(random()));
			entry.Layer = static_cast<s32>(random() % 2);
			entry.Distance = random() % 23 == 0 ? kNaN : static_cast<f32>(random() % 5);
			list.push_back(entry);
			referenceInsert(reference, 64, entry);
			if (i == 30)
			{
				// As the light pass does before drawing; later entries insert among those kept.
				list.truncate(12);
				reference.resize(std::min<size_t>(reference.size(), 12));
			}
		}
		SCOPED_TRACE(round);
		EXPECT_EQ(valuesOf<Transparent>(list), valuesOf(reference));
		list.reset();
		reference.clear();
	}
}
