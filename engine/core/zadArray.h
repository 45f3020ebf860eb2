#pragma once
// The engine's growable contiguous array. Elements are copy-constructed in and destroyed in
// place, never moved bytewise. A full array grows to 2 * used + 1, rounded up to the
// allocation granularity; a sorted flag lets repeated find_sorted calls sort only once.
#include "heapsort.h"
#include "zadAllocator.h"
#include "zadTypes.h"

#include <cstring>
#include <type_traits>

namespace zad
{
namespace core
{
template <typename T, typename TAlloc = zadAllocator<T> >
class array
{
public:
	array() : data(nullptr), allocated(0), used(0), is_sorted(true), granularity(1) {}

	array(const array& other) : data(nullptr), allocated(0), used(0), is_sorted(true), granularity(1)
	{
		*this = other;
	}

	~array() { releaseAll(); }

	//! Takes its capacity, size, sorted flag and granularity from other. Self-assignment
	//! leaves the array unchanged.
	array& operator=(const array& other)
	{
		if (this == &other)
			return *this;
		releaseAll();
		data = other.allocated ? allocator.allocate(other.allocated) : nullptr;
		allocated = other.allocated;
		used = other.used;
		is_sorted = other.is_sorted;
		granularity = other.granularity;
		for (u32 i = 0; i < used; ++i)
			allocator.construct(&data[i], other.data[i]);
		return *this;
	}

	//! When above 1, every capacity is rounded up to a multiple of it.
	void setAllocationGranularity(s32 step) { granularity = step; }

	//! Appending an element of this same array is safe: it is copied before any growth.
	void push_back(const T& element)
	{
		// Locals, and used written after the element: a store through a T* may alias the
		// 32-bit counts, and this order lets a caller's loop keep data and used in registers.
		// The fast path is a compare, a store and an increment; growth stays out of line.
		T* slots = data;
		const u32 index = used;
		if (__builtin_expect(index < allocated, 1))
		{
			allocator.construct(slots + index, element);
		}
		else
		{
			const T copy(element);
			slots = grow();
			allocator.construct(slots + index, copy);
			// Already stored by grow; restated so the compiler knows it on both paths.
			data = slots;
		}
		used = index + 1;
		is_sorted = false;
	}

	//! Capacity n (rounded up to the granularity); keeps the first min(used, n) elements.
	void reallocate(u32 n)
	{
		if (granularity > 1 && n % static_cast<u32>(granularity) != 0)
			n = (n / static_cast<u32>(granularity) + 1) * static_cast<u32>(granularity);
		if (n == allocated)
			return;

		T* const old = data;
		data = n ? allocator.allocate(n) : nullptr;
		const u32 kept = used < n ? used : n;
		if (std::is_trivially_copyable<T>::value)
		{
			// Copy construction of such elements is a byte copy; do it in one go.
			if (kept)
				std::memcpy(static_cast<void*>(data), static_cast<const void*>(old), kept * sizeof(T));
		}
		else
		{
			for (u32 i = 0; i < kept; ++i)
				allocator.construct(&data[i], old[i]);
			for (u32 i = 0; i < used; ++i)
				allocator.destruct(&old[i]);
		}
		used = kept;
		if (old)
			allocator.deallocate(old);
		allocated = n;
	}

	//! Sets the size without constructing or destroying: for element types that need no
	//! construction (bytes, indices, plain records).
	void set_used(u32 n)
	{
		if (allocated < n)
			reallocate(n);
		used = n;
	}

	void clear()
	{
		releaseAll();
		data = nullptr;
		allocated = 0;
		used = 0;
		is_sorted = true;
	}

	//! Moves later elements down one place; keeps the capacity and the sorted flag.
	void remove_at(u32 index)
	{
		_ZAD_DEBUG_BREAK_IF(index >= used);
		for (u32 i = index + 1; i < used; ++i)
		{
			allocator.destruct(&data[i - 1]);
			allocator.construct(&data[i - 1], data[i]);
		}
		allocator.destruct(&data[used - 1]);
		--used;
	}

	void erase(u32 index) { remove_at(index); }

	//! Heap sort by operator<, skipped while the sorted flag holds.
	void sort()
	{
		if (is_sorted || used < 2)
			return;
		heapsort(data, static_cast<s32>(used));
		is_sorted = true;
	}

	//! Sorts, then searches by halving; the index of an element neither less nor greater than
	//! the given one, or -1.
	s32 find_sorted(const T& element)
	{
		sort();
		if (used == 0)
			return -1;
		s32 left = 0;
		s32 right = static_cast<s32>(used) - 1;
		s32 m;
		do
		{
			m = (left + right) >> 1;
			if (element < data[m])
				right = m - 1;
			else
				left = m + 1;
		} while ((element < data[m] || data[m] < element) && left <= right);

		if (!(element < data[m]) && !(data[m] < element))
			return m;
		return -1;
	}

	T& operator[](u32 index)
	{
		_ZAD_DEBUG_BREAK_IF(index >= used);
		return data[index];
	}

	const T& operator[](u32 index) const
	{
		_ZAD_DEBUG_BREAK_IF(index >= used);
		return data[index];
	}

	T& getLast()
	{
		_ZAD_DEBUG_BREAK_IF(used == 0);
		return data[used - 1];
	}

	const T& getLast() const
	{
		_ZAD_DEBUG_BREAK_IF(used == 0);
		return data[used - 1];
	}

	T* pointer() { return data; }
	const T* const_pointer() const { return data; }

	u32 size() const { return used; }
	bool empty() const { return used == 0; }
	u32 allocated_size() const { return allocated; }
	bool sorted() const { return is_sorted; }

private:
	// Out of line so that push_back stays small enough to inline. Returns the new block.
	__attribute__((noinline)) T* grow()
	{
		ZAD_ASSERT(used < 0x7FFFFFFFu);
		reallocate(2 * used + 1);
		return data;
	}

	void releaseAll()
	{
		for (u32 i = 0; i < used; ++i)
			allocator.destruct(&data[i]);
		if (data)
			allocator.deallocate(data);
	}

	T* data;
	u32 allocated;
	u32 used;
	bool is_sorted;
	s32 granularity;
	TAlloc allocator;
};
} // namespace core
} // namespace zad
