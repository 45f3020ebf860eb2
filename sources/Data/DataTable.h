#pragma once
// The generic design table: every table class of namespace Arrays derives from Table with
// its record class and itself, and so gets its own statics members, size and m_memberNames
// and the read, finalize, readNames, skipNames and finalizeNames functions.
#include "DataRecord.h"

#include <cstdio>
#include <cstring>

namespace Arrays
{
using namespace data;

namespace detail
{
//! Skips the given number of names of a names block; false on a shortage.
bool skipNameEntries(DataReader& in, u32 names);
//! Logs a refused block as one line, "[PyData Arrays] : <what> <table>: <file>"; what ends in
//! a word that leads to the table's name ("of", "in").
void logTable(const char* what, const char* table, const char* file);
//! A draw of the game-wide generator below n (n > 0; sums beyond 31 bits draw below 2^31 - 1).
s64 drawBelow(s64 n);
} // namespace detail

template <class R, class D>
class Table
{
public:
	typedef R Row;

	static R* members;
	static u32 size;
	static c8** m_memberNames;

	//! Reads the table's block: row count, then the rows. A count that the bytes left cannot
	//! hold, or a row that runs past the end of the file, leaves the table empty. After an
	//! earlier table of the same file was cut, the table is left empty without a line of its
	//! own: the cut was logged once.
	static void read(DataReader& in)
	{
		const bool cutBefore = in.failed();
		const u32 n = in.u32le();
		_freeRows();
		// Names are counted by size: they cannot outlive a change of the row count, nor a
		// table left empty.
		if (in.failed() || n != size)
			finalizeNames();
		if (in.failed() || !in.count(n, minPackedSize<R>()))
		{
			finalizeNames();
			size = 0;
			if (!cutBefore)
				detail::logTable("table left empty, corrupt row count of", D::k_name, in.name());
			return;
		}
		size = n;
		if (n != 0)
		{
			members = static_cast<R*>(GameAlloc(static_cast<size_t>(n) * sizeof(R)));
			for (u32 i = 0; i < n; ++i)
				new (&members[i]) R();
			s_pool = new Pool();
			ReadVisitor v{in, s_pool};
			for (u32 i = 0; i < n && !in.failed(); ++i)
				members[i].visit(v);
		}
		if (in.failed())
		{
			detail::logTable("table left empty, rows run past the end of the file in", D::k_name, in.name());
			finalizeNames();
			_freeRows();
			size = 0;
			return;
		}
		D::checkLimits(in.name());
	}

	//! Frees the rows; size keeps its value for finalizeNames.
	//! Frees the rows; the table is then empty, so no reader walks rows that are gone.
	static void finalize()
	{
		_freeRows();
		size = 0;
	}

	//! Reads the names block; the names are kept only when their count equals size. A block
	//! of another count is skipped whole so that the next table's block stays aligned.
	static void readNames(DataReader& in)
	{
		finalizeNames();
		const bool cutBefore = in.failed();
		const u32 n = in.u32le();
		if (in.failed())
		{
			if (!cutBefore)
				detail::logTable("missing names block of", D::k_name, in.name());
			return;
		}
		if (n != size)
		{
			// One line: a block that also runs past the end says so instead.
			if (!detail::skipNameEntries(in, n))
				detail::logTable("names skipped, the block runs past the end of the file in", D::k_name, in.name());
			else
				detail::logTable("names skipped, name count differs from the row count of", D::k_name, in.name());
			return;
		}
		if (!in.count(n, 4))
		{
			detail::logTable("corrupt names block of", D::k_name, in.name());
			return;
		}
		if (n == 0)
			return;
		// The pointer array and the names share one pool, released by finalizeNames.
		Pool* const pool = new Pool();
		c8** const names = static_cast<c8**>(pool->alloc(static_cast<u64>(n) * sizeof(c8*)));
		for (u32 i = 0; i < n; ++i)
		{
			const u32 length = in.u32le();
			const u8* const bytes = in.take(length);
			if (!bytes)
				break;
			names[i] = static_cast<c8*>(pool->alloc(static_cast<u64>(length) + 1));
			std::memcpy(names[i], bytes, length);
			names[i][length] = 0;
		}
		if (in.failed())
		{
			detail::logTable("names run past the end of the file in", D::k_name, in.name());
			delete pool;
			return;
		}
		m_memberNames = names;
		s_namesPool = pool;
	}

	static void skipNames(DataReader& in)
	{
		const bool cutBefore = in.failed();
		const u32 n = in.u32le();
		if ((in.failed() || !detail::skipNameEntries(in, n)) && !cutBefore)
			detail::logTable("corrupt names block of", D::k_name, in.name());
	}

	static void finalizeNames()
	{
		if (!m_memberNames)
			return;
		delete s_namesPool;
		s_namesPool = nullptr;
		m_memberNames = nullptr;
	}

	//! Row i, or null outside the table.
	static const R* row(s32 i) { return (i >= 0 && static_cast<u32>(i) < size && members) ? &members[i] : nullptr; }

	//! Limits that consumers of a table rely on; the tables that have some log them.
	static void checkLimits(const char* file) { (void)file; }

private:
	static void _freeRows()
	{
		if (!members)
			return;
		for (u32 i = 0; i < size; ++i)
			members[i].finalize();
		for (u32 i = size; i > 0; --i)
			members[i - 1].~R();
		GameFree(members);
		members = nullptr;
		delete s_pool;
		s_pool = nullptr;
	}

	// Strings and lists of the rows, and the row names.
	static Pool* s_pool;
	static Pool* s_namesPool;
};

template <class R, class D>
R* Table<R, D>::members = nullptr;
template <class R, class D>
u32 Table<R, D>::size = 0;
template <class R, class D>
c8** Table<R, D>::m_memberNames = nullptr;
template <class R, class D>
Pool* Table<R, D>::s_pool = nullptr;
template <class R, class D>
Pool* Table<R, D>::s_namesPool = nullptr;

//! Row index of the first row named exactly `name`, or -1 (also without rows or names).
template <class T>
int GetMemberIDByString(const char* name)
{
	if (!name || T::size == 0 || !T::m_memberNames)
		return -1;
	for (u32 i = 0; i < T::size; ++i)
		if (T::m_memberNames[i] && std::strcmp(T::m_memberNames[i], name) == 0)
			return static_cast<int>(i);
	return -1;
}
} // namespace Arrays
