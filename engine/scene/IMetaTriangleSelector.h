#pragma once
// A selector made of other selectors, asked one after the other.
#include "ITriangleSelector.h"

namespace zad
{
namespace scene
{

class IMetaTriangleSelector : public ITriangleSelector
{
public:
	~IMetaTriangleSelector() override {}

	//! Grabs the selector; null is ignored. A selector added twice is asked twice.
	virtual void addTriangleSelector(ITriangleSelector* toAdd) = 0;
	//! Drops the first entry that is this selector; false when it is not a member.
	virtual bool removeTriangleSelector(ITriangleSelector* toRemove) = 0;
	virtual void removeAllTriangleSelectors() = 0;
};

} // namespace scene
} // namespace zad
