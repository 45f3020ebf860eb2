#pragma once
// The sorted render-pass lists: a fixed-capacity list whose push_back links each new entry in at
// its place in draw order as it arrives, so drawing reads the list from the front. Entries stay
// in the slot where they arrived; insertion rewrites at most two links and takes no memory.
#include <cstdint>

#include "CRenderPassList.h"

namespace zad
{
namespace core
{

template <class T, class Order>
class sortedarray : public scene::CRenderPassList<T>
{
public:
	explicit sortedarray(s32 capacity) : scene::CRenderPassList<T>(capacity) {}

	//! Inserts before the first entry that the order does not pass; a full list drops the entry
	//! silently. An entry equal to existing ones in every key goes before them.
	void push_back(const T& entry) { this->insert(entry, Order()); }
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
};

//! Light pass: nearest first; equal or unordered distances put the new light first.
struct SLightPassOrder
{
	template <class T>
	bool operator()(const T& existing, const T& added) const
	{
		return existing.Distance < added.Distance;
	}
};

} // namespace scene
} // namespace zad
