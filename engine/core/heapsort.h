#pragma once
// In-place heap sort by operator< only. Not stable: equal elements end in the order these
// exact steps give, and the archive readers depend on which of two equal entries a search
// finds, so the steps must not be replaced by another sort.
#include "zadTypes.h"

namespace zad
{
namespace core
{
//! Sinks heap element e within the heap places below bound. Heap places are 1-based:
//! place k is array[k - 1].
template <typename T>
inline void heapsink(T* array, s32 e, s32 bound)
{
	while (2 * e < bound)
	{
		s32 j = 2 * e;
		if (j + 1 < bound && array[j - 1] < array[j])
			j = j + 1;
		if (!(array[e - 1] < array[j - 1]))
			return;
		const T t = array[j - 1];
		array[j - 1] = array[e - 1];
		array[e - 1] = t;
		e = j;
	}
}

template <typename T>
inline void heapsort(T* array, s32 size)
{
	if (size < 2)
		return;
	for (s32 i = (size - 1) / 2; i >= 0; --i)
		heapsink(array, i + 1, size + 1);
	for (s32 i = size - 1; i >= 0; --i)
	{
		const T t = array[0];
		array[0] = array[i];
		array[i] = t;
		heapsink(array, 1, i + 1);
	}
}
} // namespace core
} // namespace zad
