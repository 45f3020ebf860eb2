/*
 * Declares the composite selector. It holds a reference to each member, answers the triangle count
 * and all three query forms by delegating to them, and lets members be added and removed.
 */
#pragma once
// Selectors asked one after the other; each applies its own node, all share the caller's
// transform.
#include "IMetaTriangleSelector.h"
#include "zadArray.h"

namespace zad
{
namespace scene
{

class CMetaTriangleSelector : public IMetaTriangleSelector
{
public:
	CMetaTriangleSelector() {}
	~CMetaTriangleSelector() override;

	s32 getTriangleCount() const override;
	void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
					  const core::matrix4* transform = nullptr) const override;
	void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount, const core::aabbox3df& box,
					  const core::matrix4* transform = nullptr) const override;
	void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount, const core::line3df& line,
					  const core::matrix4* transform = nullptr) const override;

	void addTriangleSelector(ITriangleSelector* toAdd) override;
	bool removeTriangleSelector(ITriangleSelector* toRemove) override;
	void removeAllTriangleSelectors() override;

private:
	// Runs one forwarding call per member and packs the results.
	template <class Query>
	void collect(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount, const Query& query) const;

	// Members in query order; each pointer carries one reference, taken when it is added and
	// dropped on removal or in the destructor.
	core::array<ITriangleSelector*> Members;
};

} // namespace scene
} // namespace zad
