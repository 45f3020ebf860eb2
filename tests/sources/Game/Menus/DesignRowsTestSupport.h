#pragma once
// Design tables made of empty rows for the menu tests.
#include "Memory.h"
#include "zadTypes.h"

#include <new>
#include <type_traits>

//! A design table made of n empty rows for the test's lifetime.
template <class T>
class DesignRows
{
public:
	typedef typename std::remove_reference<decltype(*T::members)>::type R;
	explicit DesignRows(zad::u32 n)
	{
		T::finalizeNames();
		T::finalize();
		R* rows = static_cast<R*>(GameAlloc(static_cast<size_t>(n ? n : 1) * sizeof(R)));
		for (zad::u32 i = 0; i < n; ++i)
			new (&rows[i]) R();
		T::members = rows;
		T::size = n;
	}
	~DesignRows()
	{
		T::m_memberNames = nullptr;
		T::finalize();
		T::size = 0;
	}
	R& operator[](zad::u32 i) { return T::members[i]; }
};
