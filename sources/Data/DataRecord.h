#pragma once
// Building blocks of the design records: owned strings and lists, and the visitors that read,
// release and measure a record from its field list. A record class lists its fields once,
// in file order and with their names, in visit(); reading, finalising and the minimum packed
// size follow from it.
#include "DataReader.h"
#include "Memory.h"

#include <new>
#include <type_traits>

namespace data
{
//! Storage shared by the strings and lists of one table: blocks of the game family handed out
//! in order and released together when the table's rows go. A table of thousands of rows
//! costs a few allocations instead of one per string and list.
class Pool
{
public:
	Pool() = default;
	Pool(const Pool&) = delete;
	Pool& operator=(const Pool&) = delete;
	~Pool() { release(); }

	//! n bytes aligned for any field type.
	void* alloc(u64 n)
	{
		n = (n + 7) & ~static_cast<u64>(7);
		if (!m_block || n > m_left)
			_grow(n);
		u8* const p = m_next;
		m_next += n;
		m_left -= n;
		return p;
	}
	void release()
	{
		while (m_block)
		{
			Block* const next = m_block->next;
			GameFree(m_block);
			m_block = next;
		}
		m_next = nullptr;
		m_left = 0;
	}

private:
	struct Block
	{
		Block* next;
		u64 padding;
	};
	// Blocks double from small to large, so that the many small tables stay small.
	static const u64 k_firstBlockBytes = 512;
	static const u64 k_largestBlockBytes = 64 * 1024;

	void _grow(u64 n)
	{
		const u64 bytes = n > m_blockBytes ? n : m_blockBytes;
		if (m_blockBytes < k_largestBlockBytes)
			m_blockBytes *= 2;
		Block* const block = static_cast<Block*>(GameAlloc(static_cast<size_t>(sizeof(Block) + bytes)));
		block->next = m_block;
		m_block = block;
		m_next = reinterpret_cast<u8*>(block + 1);
		m_left = bytes;
	}

	Block* m_block = nullptr;
	u8* m_next = nullptr;
	u64 m_left = 0;
	u64 m_blockBytes = k_firstBlockBytes;
};

//! A string field: byte length and NUL-terminated bytes, null when empty. The bytes belong to
//! the game family, or to the pool of the field's table (pooled), which frees them itself.
struct DataString
{
	u32 length = 0;
	c8* text = nullptr;
	bool pooled = false;

	DataString() = default;
	DataString(const DataString&) = delete;
	DataString& operator=(const DataString&) = delete;
	~DataString() { clear(); }

	void clear()
	{
		if (!pooled)
			GameFree(text);
		text = nullptr;
		length = 0;
		pooled = false;
	}
	//! The text, or "" when the field holds none.
	const c8* c_str() const { return text ? text : ""; }
};

//! A list field: count and an array of elements, of the game family or of the table's pool.
template <class T>
struct DataList
{
	u32 count = 0;
	T* items = nullptr;
	bool pooled = false;

	DataList() = default;
	DataList(const DataList&) = delete;
	DataList& operator=(const DataList&) = delete;
	~DataList() { clear(); }

	T& operator[](u32 i) { return items[i]; }
	const T& operator[](u32 i) const { return items[i]; }

	void clear()
	{
		// Elements that own memory are destroyed last to first before the array goes.
		for (u32 i = count; i > 0; --i)
			items[i - 1].~T();
		if (!pooled)
			GameFree(items);
		items = nullptr;
		count = 0;
		pooled = false;
	}
	//! Makes room for n elements, each constructed empty, in the pool when one is given.
	void allocate(u32 n, Pool* pool = nullptr)
	{
		clear();
		if (n == 0)
			return;
		const u64 bytes = static_cast<u64>(n) * sizeof(T);
		items = static_cast<T*>(pool ? pool->alloc(bytes) : GameAlloc(static_cast<size_t>(bytes)));
		pooled = pool != nullptr;
		for (u32 i = 0; i < n; ++i)
			new (&items[i]) T();
		count = n;
	}
};

template <class T>
struct IsScalar : std::integral_constant<bool, std::is_arithmetic<T>::value>
{
};

//! Packed size of the smallest possible row: scalars at their width, 4 bytes per string or
//! list (an empty one). A row count times this may not exceed the bytes left.
struct SizeVisitor
{
	u64 bytes = 0;

	template <class T>
	void operator()(const char*, T&)
	{
		static_assert(IsScalar<T>::value, "field kind");
		bytes += sizeof(T);
	}
	template <class T, size_t N>
	void operator()(const char*, T (&)[N])
	{
		bytes += sizeof(T) * N;
	}
	void operator()(const char*, DataString&) { bytes += 4; }
	template <class T>
	void operator()(const char*, DataList<T>&)
	{
		bytes += 4;
	}
};

template <class R>
u64 minPackedSize()
{
	static const u64 s_bytes = [] {
		R row;
		SizeVisitor v;
		row.visit(v);
		return v.bytes;
	}();
	return s_bytes;
}

//! Reads fields in file order; strings and lists go to the pool when one is given.
struct ReadVisitor
{
	DataReader& in;
	Pool* pool = nullptr;

	template <class T>
	void operator()(const char*, T& field)
	{
		static_assert(IsScalar<T>::value, "field kind");
		field = in.get<T>();
	}
	template <class T, size_t N>
	void operator()(const char*, T (&field)[N])
	{
		in.bytes(field, sizeof(T) * N);
	}
	void operator()(const char*, DataString& field)
	{
		field.clear();
		const u32 length = in.u32le();
		const u8* const bytes = in.take(length);
		if (!bytes)
			return;
		const u64 size = static_cast<u64>(length) + 1;
		field.text = static_cast<c8*>(pool ? pool->alloc(size) : GameAlloc(static_cast<size_t>(size)));
		field.pooled = pool != nullptr;
		std::memcpy(field.text, bytes, length);
		field.text[length] = 0;
		field.length = length;
	}
	template <class T>
	void operator()(const char*, DataList<T>& field)
	{
		field.clear();
		const u32 n = in.u32le();
		if (!in.count(n, elementSize<T>()))
			return;
		field.allocate(n, pool);
		for (u32 i = 0; i < n && !in.failed(); ++i)
			readElement(field.items[i]);
	}

private:
	template <class T>
	static u64 elementSize()
	{
		return elementSize<T>(IsScalar<T>());
	}
	template <class T>
	static u64 elementSize(std::true_type)
	{
		return sizeof(T);
	}
	template <class T>
	static u64 elementSize(std::false_type)
	{
		return minPackedSize<T>();
	}
	template <class T>
	void readElement(T& e)
	{
		readElement(e, IsScalar<T>());
	}
	template <class T>
	void readElement(T& e, std::true_type)
	{
		(*this)("", e);
	}
	template <class T>
	void readElement(T& e, std::false_type)
	{
		e.visit(*this);
	}
};

struct FinalizeVisitor
{
	template <class T>
	void operator()(const char*, T&)
	{
	}
	void operator()(const char*, DataString& field) { field.clear(); }
	template <class T>
	void operator()(const char*, DataList<T>& field)
	{
		field.clear();
	}
};

//! Base of every record class: finalize and read come from the record's field list.
template <class D>
struct Record
{
	virtual ~Record() {}
	//! Frees every string and list the record owns; lengths and counts become 0.
	virtual void finalize()
	{
		FinalizeVisitor v;
		static_cast<D*>(this)->visit(v);
	}
	//! Reads the fields in file order.
	virtual void read(DataReader& in)
	{
		ReadVisitor v{in, nullptr};
		static_cast<D*>(this)->visit(v);
	}
};
} // namespace data
