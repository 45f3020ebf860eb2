#pragma once
// Fixed-capacity render-pass list. Entries stay in the slot where they arrived; a second array
// holds the slots in draw order, so reading a list position is one index and a sorted insertion
// can find its place by halving (core::sortedarray). Both arrays, and the per-slot sort keys of
// the sorted lists, are allocated once by the constructor: a frame takes no memory.
#include <cstring>

#include "zadTypes.h"

namespace zad
{
namespace scene
{

template <class T>
class CRenderPassList
{
public:
	explicit CRenderPassList(s32 capacity)
		: Entries(new T[capacity]()), Sequence(new s32[capacity]), Keys(new u32[capacity]), Count(0), Length(0),
		  Capacity(capacity), Unordered(0)
	{
	}
	~CRenderPassList()
	{
		delete[] Entries;
		delete[] Sequence;
		delete[] Keys;
	}
	CRenderPassList(const CRenderPassList&) = delete;
	CRenderPassList& operator=(const CRenderPassList&) = delete;

	//! Entries in draw order.
	s32 size() const { return Length; }
	s32 capacity() const { return Capacity; }
	bool full() const { return Count >= Capacity; }

	//! Appends at the end of the draw order; dropped when full.
	void append(const T& entry)
	{
		if (full())
			return;
		Entries[Count] = entry;
		Sequence[Length] = Count;
		++Count;
		++Length;
	}

	//! The entry at a list position, clamped to the last; slot 0 when the list is empty.
	const T& at(s32 position) const
	{
		if (position > Length - 1)
			position = Length - 1;
		if (position < 0)
			return Entries[0];
		return Entries[Sequence[position]];
	}

	//! Keeps only the first n entries of the draw order. The cut entries keep their slots until
	//! the reset, so an entry appended later still gets a free slot.
	void truncate(s32 n)
	{
		if (n >= Length)
			return;
		Length = n > 0 ? n : 0;
	}

	void reset()
	{
		Count = 0;
		Length = 0;
		Unordered = 0;
	}

protected:
	//! Stores the entry in the next free slot and puts that slot at the list position.
	void insertAt(const T& entry, u32 key, s32 position)
	{
		const s32 slot = Count;
		Entries[slot] = entry;
		Keys[slot] = key;
		std::memmove(Sequence + position + 1, Sequence + position, static_cast<size_t>(Length - position) * sizeof(s32));
		Sequence[position] = slot;
		++Count;
		++Length;
	}

	T* Entries;
	//! Slots in draw order; the first Length are in use.
	s32* Sequence;
	//! Per slot, the sort key the order computed when the entry arrived.
	u32* Keys;
	//! Slots used since the last reset (the next free slot).
	s32 Count;
	s32 Length;
	s32 Capacity;
	//! Entries since the last reset whose distance does not compare (NaN).
	s32 Unordered;
};

} // namespace scene
} // namespace zad
