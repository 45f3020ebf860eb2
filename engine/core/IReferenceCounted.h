#pragma once
// Root of every shared engine object. The count starts at 1 for the creator; the drop that
// takes it to 0 runs onDelete while the object is still whole, then deletes it. Interfaces
// inherit this class virtually so an object implementing several of them has one count.
#include "zadTypes.h"

namespace zad
{
class IReferenceCounted
{
public:
	IReferenceCounted() : ReferenceCounter(1) {}
	// A copy is a new object with its own creator reference; assignment keeps each count.
	IReferenceCounted(const IReferenceCounted&) : ReferenceCounter(1) {}
	IReferenceCounted& operator=(const IReferenceCounted&) { return *this; }

	virtual ~IReferenceCounted() {}

	//! Called once by the last drop, before any destructor runs, so overrides may still use
	//! the most derived object's virtual operations.
	virtual void onDelete() {}

	void addReference() const { ++ReferenceCounter; }

	//! Returns true when this drop destroyed the object.
	bool drop() const
	{
		_ZAD_DEBUG_BREAK_IF(ReferenceCounter <= 0);
		if (--ReferenceCounter != 0)
			return false;
		IReferenceCounted* const self = const_cast<IReferenceCounted*>(this);
		self->onDelete();
		delete self;
		return true;
	}

	s32 getReferenceCount() const { return ReferenceCounter; }

private:
	// Counts change through constant pointers too (holders grab const objects).
	mutable s32 ReferenceCounter;
};
} // namespace zad
