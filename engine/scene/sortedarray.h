#pragma once
// The sorted render-pass lists: a fixed-capacity list whose push_back puts each new entry at its
// place in draw order as it arrives, so drawing reads the list from the front. Entries stay in
// the slot where they arrived; insertion takes no memory.
#include <cstdint>

#include "CRenderPassList.h"

namespace zad
{
namespace core
{

//! Order is a policy with four members:
//! - operator()(existing, added): the existing entry stays in front of the added one;
//! - key(entry): a number computed once on arrival for compare (0 when unused);
//! - ordered(entry): false when the entry's distance does not compare (NaN);
//! - compare(existing, existingKey, added, addedKey): below 0 when operator() surely passes the
//!   existing entry, above 0 when it surely stops there, 0 when only operator() can tell.
//! The list is always sorted by compare, so the first entry that compare does not pass is found
//! by halving, and operator() then walks only among the entries compare cannot tell apart. That
//! gives the same place as walking the whole list with operator(). An entry that does not
//! compare breaks the sorting, so while the list holds one every insertion walks from the front.
//! Keys are taken on arrival: a material must not change between its registration and the draw.
template <class T, class Order>
class sortedarray : public scene::CRenderPassList<T>
{
public:
	explicit sortedarray(s32 capacity) : scene::CRenderPassList<T>(capacity) {}

	//! Inserts before the first entry that the order does not pass; a full list drops the entry
	//! silently. An entry equal to existing ones in every key goes before them.
	void push_back(const T& entry)
	{
		if (this->full())
			return;
		const Order order;
		const u32 key = order.key(entry);
		const bool ordered = order.ordered(entry);
		s32 position = 0;
		if (ordered && this->Unordered == 0)
		{
			s32 count = this->Length;
			while (count > 0)
			{
				const s32 half = count / 2;
				const s32 slot = this->Sequence[position + half];
				if (order.compare(this->Entries[slot], this->Keys[slot], entry, key) < 0)
				{
					position += half + 1;
					count -= half + 1;
				}
				else
					count = half;
			}
		}
		while (position < this->Length && order(this->Entries[this->Sequence[position]], entry))
			++position;
		if (!ordered)
			++this->Unordered;
		this->insertAt(entry, key, position);
	}
};

} // namespace core

namespace scene
{

//! The tie-break of the solid and transparent passes: equal materials by the nodes' vertex
//! counts, different materials by material order, and without both materials by address (so
//! entries without a material come first, and among them the lower node address).
template <class T>
bool passesOnMaterial(const T& existing, const T& added)
{
	if (existing.Material && added.Material)
	{
		if (*existing.Material == *added.Material)
			return existing.Node->getRenderVertexCount(existing.Value) < added.Node->getRenderVertexCount(added.Value);
		return *existing.Material < *added.Material;
	}
	if (existing.Material == added.Material)
		return reinterpret_cast<uintptr_t>(existing.Node) < reinterpret_cast<uintptr_t>(added.Node);
	return reinterpret_cast<uintptr_t>(existing.Material) < reinterpret_cast<uintptr_t>(added.Material);
}

//! The part of the material tie-break that a number decides: entries without a material first,
//! among them by node address; then by the material's sort key, which operator< and operator==
//! of the material look at first. Equal sort keys leave it to passesOnMaterial.
template <class T>
s32 compareOnMaterial(const T& existing, u32 existingKey, const T& added, u32 addedKey)
{
	if (!existing.Material || !added.Material)
	{
		if (existing.Material)
			return 1;
		if (added.Material)
			return -1;
		const uintptr_t e = reinterpret_cast<uintptr_t>(existing.Node);
		const uintptr_t a = reinterpret_cast<uintptr_t>(added.Node);
		return e < a ? -1 : (e > a ? 1 : 0);
	}
	return existingKey < addedKey ? -1 : (existingKey > addedKey ? 1 : 0);
}

//! The material's sort key, brought up to date as the material comparisons would.
template <class T>
u32 materialKey(const T& entry)
{
	if (!entry.Material)
		return 0;
	entry.Material->refreshSortKey();
	return entry.Material->SortKey;
}

//! Solid pass: priority descending, then material, then vertex count.
struct SSolidPassOrder
{
	template <class T>
	bool operator()(const T& existing, const T& added) const
	{
		if (existing.Layer != added.Layer)
			return existing.Layer > added.Layer;
		return passesOnMaterial(existing, added);
	}
	template <class T>
	u32 key(const T& entry) const
	{
		return materialKey(entry);
	}
	template <class T>
	bool ordered(const T&) const
	{
		return true;
	}
	template <class T>
	s32 compare(const T& existing, u32 existingKey, const T& added, u32 addedKey) const
	{
		if (existing.Layer != added.Layer)
			return existing.Layer > added.Layer ? -1 : 1;
		return compareOnMaterial(existing, existingKey, added, addedKey);
	}
};

//! Transparent pass: priority descending, then back to front, then as the solid pass.
struct STransparentPassOrder
{
	template <class T>
	bool operator()(const T& existing, const T& added) const
	{
		if (existing.Layer != added.Layer)
			return existing.Layer > added.Layer;
		// Farther first; a distance that does not compare (NaN) stops the walk.
		if (existing.Distance > added.Distance)
			return true;
		if (!(existing.Distance == added.Distance))
			return false;
		return passesOnMaterial(existing, added);
	}
	template <class T>
	u32 key(const T& entry) const
	{
		return materialKey(entry);
	}
	template <class T>
	bool ordered(const T& entry) const
	{
		return entry.Distance == entry.Distance;
	}
	template <class T>
	s32 compare(const T& existing, u32 existingKey, const T& added, u32 addedKey) const
	{
		if (existing.Layer != added.Layer)
			return existing.Layer > added.Layer ? -1 : 1;
		if (existing.Distance != added.Distance)
			return existing.Distance > added.Distance ? -1 : 1;
		return compareOnMaterial(existing, existingKey, added, addedKey);
	}
};

//! Light pass: nearest first; equal or unordered distances put the new light first.
struct SLightPassOrder
{
	template <class T>
	bool operator()(const T& existing, const T& added) const
	{
		return existing.Distance < added.Distance;
	}
	template <class T>
	u32 key(const T&) const
	{
		return 0;
	}
	template <class T>
	bool ordered(const T& entry) const
	{
		return entry.Distance == entry.Distance;
	}
	template <class T>
	s32 compare(const T& existing, u32, const T& added, u32) const
	{
		return existing.Distance < added.Distance ? -1 : 1;
	}
};

} // namespace scene
} // namespace zad
