/*
 * Combines several triangle selectors into one: each query is passed to every member in insertion
 * order, and their outputs are packed one after another into the caller's array. The shared
 * collect template holds the packing loop. The three getTriangles overloads differ only in the
 * lambda that forwards their box, line or nothing. Members hold a reference from
 * addTriangleSelector until removal or destruction.
 */
#include "CMetaTriangleSelector.h"

namespace zad
{
namespace scene
{

CMetaTriangleSelector::~CMetaTriangleSelector() { removeAllTriangleSelectors(); }

s32 CMetaTriangleSelector::getTriangleCount() const
{
	// Summed in 64 bits and clamped: two members of 0x60000000 triangles give 0xC0000000, which is
	// reported as 0x7fffffff.
	s64 count = 0;
	for (u32 i = 0; i < Members.size(); ++i)
		count += Members[i]->getTriangleCount();
	return count > 0x7fffffff ? 0x7fffffff : static_cast<s32>(count);
}

template <class Query>
void CMetaTriangleSelector::collect(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
									const Query& query) const
{
	s32 written = 0;
	// Every member is asked, also once the array is full (it then writes nothing).
	for (u32 i = 0; i < Members.size(); ++i)
	{
		s32 t = 0;
		query(Members[i], triangles ? triangles + written : nullptr, arraySize - written, t);
		// A member's count is taken only when it fits the room it was offered, so written never
		// passes arraySize.
		if (t > 0 && t <= arraySize - written)
			written += t;
	}
	outTriangleCount = written;
}

void CMetaTriangleSelector::getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
										 const core::matrix4* transform) const
{
	collect(triangles, arraySize, outTriangleCount,
			[transform](const ITriangleSelector* s, core::triangle3df* out, s32 size, s32& count)
			{ s->getTriangles(out, size, count, transform); });
}

void CMetaTriangleSelector::getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
										 const core::aabbox3df& box, const core::matrix4* transform) const
{
	collect(triangles, arraySize, outTriangleCount,
			[&box, transform](const ITriangleSelector* s, core::triangle3df* out, s32 size, s32& count)
			{ s->getTriangles(out, size, count, box, transform); });
}

void CMetaTriangleSelector::getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
										 const core::line3df& line, const core::matrix4* transform) const
{
	collect(triangles, arraySize, outTriangleCount,
			[&line, transform](const ITriangleSelector* s, core::triangle3df* out, s32 size, s32& count)
			{ s->getTriangles(out, size, count, line, transform); });
}

void CMetaTriangleSelector::addTriangleSelector(ITriangleSelector* toAdd)
{
	if (!toAdd)
		return;
	// There is no duplicate check: adding the same selector twice stores and references it twice,
	// and each removeTriangleSelector call releases only one entry.
	toAdd->addReference();
	Members.push_back(toAdd);
}

bool CMetaTriangleSelector::removeTriangleSelector(ITriangleSelector* toRemove)
{
	for (u32 i = 0; i < Members.size(); ++i)
	{
		if (Members[i] != toRemove)
			continue;
		Members[i]->drop();
		Members.erase(i);
		return true;
	}
	return false;
}

void CMetaTriangleSelector::removeAllTriangleSelectors()
{
	for (u32 i = 0; i < Members.size(); ++i)
		Members[i]->drop();
	Members.clear();
}

} // namespace scene
} // namespace zad
