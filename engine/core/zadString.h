#pragma once
// The engine's text type over char (bytes) and 32-bit wchar_t (UTF-32 units). Texts of up to
// 14 characters stay in a buffer inside the object, so most names never touch the heap.
// Widths convert character by character: a byte widens as a signed 8-bit value, a wide
// character narrows to its low 8 bits; nothing is decoded.
#include "zadAllocator.h"
#include "zadTypes.h"

#include <cstdio>
#include <string>
#include <type_traits>

namespace zad
{
namespace core
{
template <typename T, typename TAlloc = zadAllocator<T> >
class string
{
public:
	//! Capacities up to this many elements use the in-object buffer (its last element is spare).
	static constexpr u32 InternalCapacity = 15;

	string() : array(buffer), allocated(1), used(1) { buffer[0] = 0; }

	string(const string& other) : array(buffer), allocated(0), used(0)
	{
		copyFrom(other);
	}

	//! A null text gives the empty string.
	template <typename B>
	string(const B* text) : array(buffer), allocated(1), used(1)
	{
		buffer[0] = 0;
		*this = text;
	}

	//! The first length characters, embedded zeros included, then a terminator.
	string(const T* text, u32 length) : array(buffer), allocated(1), used(1)
	{
		buffer[0] = 0;
		if (!text)
			return;
		ZAD_ASSERT(length < 0xFFFFFFFFu);
		prepareStorage(length + 1);
		Traits::copy(array, text, length);
		array[length] = 0;
	}

	//! Decimal text: "-" before negative values, no leading zeros.
	explicit string(s32 number) : array(buffer), allocated(1), used(1)
	{
		buffer[0] = 0;
		assignNumber(number < 0, number < 0 ? 0u - static_cast<u32>(number) : static_cast<u32>(number));
	}

	explicit string(u32 number) : array(buffer), allocated(1), used(1)
	{
		buffer[0] = 0;
		assignNumber(false, number);
	}

	~string() { releaseHeap(); }

	string& operator=(const string& other)
	{
		if (this == &other)
			return *this;
		releaseHeap();
		array = buffer;
		copyFrom(other);
		return *this;
	}

	//! The source may lie inside this string's own storage: the old block is released only
	//! after the copy.
	template <typename B>
	string& operator=(const B* text)
	{
		if (!text)
		{
			array[0] = 0;
			used = 1;
			return *this;
		}
		if (static_cast<const void*>(text) == static_cast<const void*>(array))
			return *this;

		const u32 length = textLength(text);
		T* const old = array;
		array = Alloc(length + 1);
		copyText(array, text, length + 1);
		allocated = length + 1;
		used = length + 1;
		if (old != buffer && old != array)
			allocator.deallocate(old);
		return *this;
	}

	string operator+(const string& other) const
	{
		string result(*this);
		result.append(other);
		return result;
	}

	string operator+(const c8* text) const
	{
		string result(*this);
		result.append(string(text));
		return result;
	}

	string& operator+=(T character)
	{
		append(character);
		return *this;
	}

	string& operator+=(const T* text)
	{
		append(text);
		return *this;
	}

	string& operator+=(const string& other)
	{
		append(other);
		return *this;
	}

	string& operator+=(s32 number)
	{
		append(string(number));
		return *this;
	}

	//! Appends the value as "%0.6f" prints it.
	string& operator+=(f32 number)
	{
		c8 text[255];
		std::snprintf(text, sizeof(text), "%0.6f", static_cast<f64>(number));
		append(string(text));
		return *this;
	}

	T& operator[](u32 index)
	{
		_ZAD_DEBUG_BREAK_IF(index >= used);
		return array[index];
	}

	const T& operator[](u32 index) const
	{
		_ZAD_DEBUG_BREAK_IF(index >= used);
		return array[index];
	}

	//! False for a null text.
	bool operator==(const T* text) const
	{
		if (!text)
			return false;
		u32 i = 0;
		for (; array[i] && text[i]; ++i)
			if (array[i] != text[i])
				return false;
		return !array[i] && !text[i];
	}

	bool operator!=(const T* text) const { return !(*this == text); }

	//! Characters up to the first end, then the used counts.
	bool operator==(const string& other) const
	{
		for (u32 i = 0; array[i] && other.array[i]; ++i)
			if (array[i] != other.array[i])
				return false;
		return used == other.used;
	}

	bool operator!=(const string& other) const { return !(*this == other); }

	//! The first differing character decides (chars compare signed, so bytes 0x80-0xFF sort
	//! before ASCII); a prefix is less than the longer text.
	bool operator<(const string& other) const
	{
		for (u32 i = 0; array[i] && other.array[i]; ++i)
			if (array[i] != other.array[i])
				return array[i] < other.array[i];
		return used < other.used;
	}

	//! Only 'A'-'Z' fold onto 'a'-'z'.
	bool equalsIgnoringCase(const string& other) const
	{
		for (u32 i = 0; array[i] && other.array[i]; ++i)
			if (lowerAscii(array[i]) != lowerAscii(other.array[i]))
				return false;
		return used == other.used;
	}

	void lowerCaseAscii()
	{
		for (u32 i = 0; i + 1 < used; ++i)
			array[i] = lowerAscii(array[i]);
	}

	void append(T character)
	{
		const u32 oldUsed = used;
		if (oldUsed + 1 > allocated)
			reallocate(oldUsed + 1);
		// Locals, because a character store may alias any member.
		T* const text = array;
		text[oldUsed - 1] = character;
		text[oldUsed] = 0;
		used = oldUsed + 1;
	}

	//! A null text appends nothing.
	void append(const T* text)
	{
		if (!text)
			return;
		const u32 length = textLength(text);

		// A text from this string's own storage is read back from its new place after growth.
		const bool inside = text >= array && text < array + used;
		const u32 offset = inside ? static_cast<u32>(text - array) : 0;
		if (used + length > allocated)
			reallocate(used + length);
		if (inside)
			text = array + offset;

		// The source ends before the old terminator, so the ranges never overlap.
		Traits::copy(array + used - 1, text, length);
		used += length;
		array[used - 1] = 0;
	}

	//! Copies all of other's used elements, embedded zeros included.
	void append(const string& other)
	{
		if (this == &other)
		{
			const string copy(other);
			append(copy);
			return;
		}
		const u32 needed = (used - 1) + other.used;
		if (needed > allocated)
			reallocate(needed);
		Traits::copy(array + used - 1, other.array, other.used);
		used = needed;
	}

	//! Empty when length <= 0 or start is at or past the end; length is cut at the end.
	string subString(u32 start, s32 length) const
	{
		const u32 textLength = size();
		if (length <= 0 || start >= textLength)
			return string();
		u32 count = static_cast<u32>(length);
		if (count > textLength - start)
			count = textLength - start;
		return string(array + start, count);
	}

	//! Removes leading and trailing ' ', '\t', '\n' and '\r'.
	string& trim()
	{
		const u32 textLength = size();
		u32 first = 0;
		while (first < textLength && isWhitespace(array[first]))
			++first;
		if (first == textLength)
		{
			*this = string();
			return *this;
		}
		u32 last = textLength - 1;
		while (isWhitespace(array[last]))
			--last;
		*this = subString(first, static_cast<s32>(last - first + 1));
		return *this;
	}

	//! Index of the last occurrence of the character, or -1.
	s32 findLast(T character) const
	{
		for (s32 i = static_cast<s32>(size()) - 1; i >= 0; --i)
			if (array[i] == character)
				return i;
		return -1;
	}

	//! Empties the text, keeping the storage.
	void clear()
	{
		array[0] = 0;
		used = 1;
	}

	//! Sets the capacity to exactly n elements (in-object when n <= 15). Capacity grows exactly,
	//! without doubling. A capacity below the text cuts it and keeps it terminated.
	void reallocate(u32 n)
	{
		if (n == 0)
			n = 1;
		T* const old = array;
		T* const target = n <= InternalCapacity ? buffer : allocator.allocate(n);
		const u32 kept = used < n ? used : n;
		if (target != old)
			Traits::copy(target, old, kept);
		array = target;
		allocated = n;
		if (used > n)
		{
			used = n;
			array[used - 1] = 0;
		}
		if (old != buffer && old != target)
			allocator.deallocate(old);
	}

	const T* c_str() const { return array; }

	//! Characters without the terminator.
	u32 size() const { return used - 1; }

	bool empty() const { return used <= 1; }

	//! Logical capacity in characters, terminator included.
	u32 allocated_size() const { return allocated; }

private:
	typedef std::char_traits<T> Traits;

	template <typename B>
	static u32 textLength(const B* text)
	{
		return static_cast<u32>(std::char_traits<B>::length(text));
	}

	//! Same width: one block move (the source may lie in this string's own buffer). Other
	//! width: character by character, a byte widening as a signed value.
	template <typename B>
	static void copyText(T* target, const B* source, u32 count)
	{
		static_assert(std::is_same<B, c8>::value || std::is_same<B, wchar_t>::value,
			"engine strings convert only from char and wchar_t texts");
		if (std::is_same<B, T>::value)
		{
			Traits::move(target, reinterpret_cast<const T*>(source), count);
			return;
		}
		for (u32 i = 0; i < count; ++i)
			target[i] = static_cast<T>(source[i]);
	}

	//! The in-object buffer for up to 15 elements, else a new heap block; no field changes.
	T* Alloc(u32 count) { return count <= InternalCapacity ? buffer : allocator.allocate(count); }

	static T lowerAscii(T c) { return (c >= 'A' && c <= 'Z') ? static_cast<T>(c + ('a' - 'A')) : c; }

	static bool isWhitespace(T c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

	void releaseHeap()
	{
		if (array != buffer)
			allocator.deallocate(array);
	}

	//! Storage for a fresh text of count elements, terminator included; the old text is gone.
	void prepareStorage(u32 count)
	{
		releaseHeap();
		array = Alloc(count);
		allocated = count;
		used = count;
	}

	//! Expects array to be free (the in-object buffer or a released block).
	void copyFrom(const string& other)
	{
		array = Alloc(other.used);
		allocated = other.used;
		used = other.used;
		Traits::copy(array, other.array, used);
	}

	void assignNumber(bool negative, u32 magnitude)
	{
		// Digits from the least significant end; 10 digits, a sign and the terminator fit.
		c8 scratch[16];
		u32 index = 15;
		scratch[index] = 0;
		do
		{
			scratch[--index] = static_cast<c8>('0' + magnitude % 10);
			magnitude /= 10;
		} while (magnitude != 0);
		if (negative)
			scratch[--index] = '-';
		*this = scratch + index;
	}

	T* array;
	u32 allocated;
	u32 used;
	TAlloc allocator;
	T buffer[InternalCapacity + 1];
};

typedef string<c8> stringc;
typedef string<wchar_t> stringw;
} // namespace core
} // namespace zad
