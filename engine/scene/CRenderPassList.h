#pragma once
// Fixed-capacity render-pass list: entries stay in the slot where they arrived and are chained in
// draw order by next links. Least ordering the passes need until the shared sorted entry list
// of the core layer lands.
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
		: Entries(new T[capacity]()), Next(new s32[capacity]), Count(0), Length(0), Capacity(capacity), Head(-1), Tail(-1),
		  CursorPosition(-1), CursorSlot(-1)
	{
	}
	~CRenderPassList()
	{
		delete[] Entries;
		delete[] Next;
	}
	CRenderPassList(const CRenderPassList&) = delete;
	CRenderPassList& operator=(const CRenderPassList&) = delete;

	//! Entries in the chain.
	s32 size() const { return Length; }
	s32 capacity() const { return Capacity; }
	bool full() const { return Count >= Capacity; }

	//! Appends at the end of the chain; dropped when full.
	void append(const T& entry)
	{
		if (full())
			return;
		CursorPosition = -1;
		const s32 slot = Count;
		Entries[slot] = entry;
		Next[slot] = -1;
		if (Head < 0)
			Head = slot;
		else
			Next[Tail] = slot;
		Tail = slot;
		++Count;
		++Length;
	}

	//! Links the entry before the first existing one that does not sort before it
	//! (passes(existing, added) true: the existing entry stays in front). Dropped when full.
	template <class Passes>
	void insert(const T& entry, const Passes& passes)
	{
		if (full())
			return;
		CursorPosition = -1;
		const s32 slot = Count;
		Entries[slot] = entry;
		s32 previous = -1;
		s32 current = Head;
		while (current >= 0 && passes(Entries[current], Entries[slot]))
		{
			previous = current;
			current = Next[current];
		}
		Next[slot] = current;
		if (previous < 0)
			Head = slot;
		else
			Next[previous] = slot;
		if (current < 0)
			Tail = slot;
		++Count;
		++Length;
	}

	//! The entry at a list position (clamped to the last); sequential reads cost one step each.
	const T& at(s32 position)
	{
		if (position > Length - 1)
			position = Length - 1;
		s32 slot;
		s32 steps;
		if (CursorPosition >= 0 && position >= CursorPosition)
		{
			slot = CursorSlot;
			steps = position - CursorPosition;
		}
		else
		{
			slot = Head;
			steps = position;
		}
		while (steps-- > 0)
			slot = Next[slot];
		CursorPosition = position;
		CursorSlot = slot;
		return Entries[slot];
	}

	//! Keeps only the first n entries of the chain. The cut entries keep their slots until the
	//! reset, so an entry appended later still gets a free slot.
	void truncate(s32 n)
	{
		if (n >= Length)
			return;
		if (n <= 0)
		{
			Head = -1;
			Tail = -1;
			Length = 0;
			CursorPosition = -1;
			return;
		}
		s32 slot = Head;
		for (s32 i = 1; i < n; ++i)
			slot = Next[slot];
		Next[slot] = -1;
		Tail = slot;
		Length = n;
		CursorPosition = -1;
	}

	void reset()
	{
		Count = 0;
		Length = 0;
		Head = -1;
		Tail = -1;
		CursorPosition = -1;
	}

private:
	T* Entries;
	s32* Next;
	//! Slots used since the last reset (the next free slot).
	s32 Count;
	s32 Length;
	s32 Capacity;
	s32 Head;
	s32 Tail;
	s32 CursorPosition;
	s32 CursorSlot;
};

} // namespace scene
} // namespace zad
