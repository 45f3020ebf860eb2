#pragma once
// Bounds-checked access to the records of a loaded resource image. The container keeps its
// 32-bit pointer fields as offsets from the start of the image and resolves them on access, so
// the records are read through these handles, never cast to native structures. Every read that
// would leave the image answers zero (or an empty handle); a pointer to text answers null unless
// the text ends inside the image.
#include <cstring>

#include "quaternion.h"
#include "vector3d.h"
#include "zadTypes.h"

namespace zad
{
namespace res
{

//! A position inside one image. An empty handle (no image) stands for a null pointer.
class Record
{
public:
	Record() : Base(nullptr), ImageSize(0), Offset(0) {}
	Record(u8* base, u32 imageSize, u32 offset) : Base(base), ImageSize(imageSize), Offset(offset) {}

	bool isNull() const { return Base == nullptr; }
	explicit operator bool() const { return Base != nullptr; }
	u32 offset() const { return Offset; }
	u8* base() const { return Base; }
	u32 imageSize() const { return ImageSize; }

	//! True when size bytes at field lie inside the image.
	bool has(u32 field, u32 size) const
	{
		return Base && static_cast<u64>(Offset) + field + size <= ImageSize;
	}
	//! Address of a field of size bytes, or null when it leaves the image.
	u8* at(u32 field, u32 size) const { return has(field, size) ? Base + Offset + field : nullptr; }

	u32 readU32(u32 field) const { return read<u32>(field); }
	s32 readS32(u32 field) const { return read<s32>(field); }
	f32 readF32(u32 field) const { return read<f32>(field); }
	s16 readS16(u32 field) const { return read<s16>(field); }
	u8 readU8(u32 field) const { return read<u8>(field); }
	s8 readS8(u32 field) const { return read<s8>(field); }
	core::vector3df readVector(u32 field) const
	{
		return core::vector3df(readF32(field), readF32(field + 4), readF32(field + 8));
	}
	core::quaternion readQuaternion(u32 field) const
	{
		return core::quaternion(readF32(field), readF32(field + 4), readF32(field + 8), readF32(field + 12));
	}

	//! The record a pointer field designates; empty for 0 or a target outside the image.
	Record pointer(u32 field) const
	{
		const u32 target = readU32(field);
		if (!target || target >= ImageSize)
			return Record();
		return Record(Base, ImageSize, target);
	}

	//! The NUL-terminated text a pointer field designates; null when the pointer is 0 or the
	//! text does not end inside the image.
	const c8* text(u32 field) const
	{
		const Record r = pointer(field);
		if (!r)
			return nullptr;
		const void* end = std::memchr(Base + r.Offset, 0, ImageSize - r.Offset);
		return end ? reinterpret_cast<const c8*>(Base + r.Offset) : nullptr;
	}

	//! The record size bytes further on (an element of an array).
	Record advanced(u64 bytes) const
	{
		if (!Base || Offset + bytes >= ImageSize)
			return Record();
		return Record(Base, ImageSize, static_cast<u32>(Offset + bytes));
	}

	bool operator==(const Record& other) const { return Base == other.Base && Offset == other.Offset; }
	bool operator!=(const Record& other) const { return !(*this == other); }

	template <class T>
	T read(u32 field) const
	{
		T value = T();
		if (has(field, sizeof(T)))
			std::memcpy(&value, Base + Offset + field, sizeof(T));
		return value;
	}

	template <class T>
	bool write(u32 field, T value) const
	{
		if (!has(field, sizeof(T)))
			return false;
		std::memcpy(Base + Offset + field, &value, sizeof(T));
		return true;
	}

protected:
	u8* Base;
	u32 ImageSize;
	u32 Offset;
};

//! Elements of the scalar arrays that vectors hold.
struct Word : Record
{
	enum { Size = 4 };
	using Record::Record;
	Word(const Record& r) : Record(r) {}
	u32 u() const { return readU32(0); }
	s32 s() const { return readS32(0); }
	f32 f() const { return readF32(0); }
};

//! An element that is a text pointer (`zad::res::String`).
struct String : Record
{
	enum { Size = 4 };
	using Record::Record;
	String(const Record& r) : Record(r) {}
	const c8* c_str() const { return text(0); }
};

//! A vector head: count (i32) and a pointer to count records of T::Size bytes. A count that is
//! negative, or elements that would leave the image, make an empty vector.
template <class T>
class vector
{
public:
	vector() : Count(0) {}
	explicit vector(const Record& head) : Count(0)
	{
		const s32 n = head.readS32(0);
		const Record first = head.pointer(4);
		if (n <= 0 || !first)
			return;
		if (static_cast<u64>(first.offset()) + static_cast<u64>(n) * T::Size > first.imageSize())
			return;
		Count = n;
		First = first;
	}

	//! True when the head's count and pointer describe elements inside the image (an empty
	//! vector with a null pointer included).
	static bool isConsistent(const Record& head)
	{
		if (!head.has(0, 8))
			return false;
		const s32 n = head.readS32(0);
		if (n == 0)
			return true;
		const Record first = head.pointer(4);
		return n > 0 && first && static_cast<u64>(first.offset()) + static_cast<u64>(n) * T::Size <= first.imageSize();
	}

	s32 size() const { return Count; }
	bool empty() const { return Count == 0; }
	//! The element, or an empty handle for an index out of range.
	T operator[](s32 i) const
	{
		if (i < 0 || i >= Count)
			return T();
		return T(First.advanced(static_cast<u64>(i) * T::Size));
	}
	Record data() const { return First; }
	//! Index of an element handle of this vector, or -1.
	s32 indexOf(const Record& element) const
	{
		if (!element || element.base() != First.base() || element.offset() < First.offset())
			return -1;
		const u32 delta = element.offset() - First.offset();
		if (delta % T::Size || delta / T::Size >= static_cast<u32>(Count))
			return -1;
		return static_cast<s32>(delta / T::Size);
	}

private:
	s32 Count;
	Record First;
};

} // namespace res
} // namespace zad
