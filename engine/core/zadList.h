/*
 * A doubly linked list in which each node holds a copy of one element, with head and tail pointers
 * and a count that push_back, erase and clear keep in step. Iterators wrap a node pointer, and
 * end() is the null node, so walking forward from begin() stops after the tail. ConstIterator can
 * be built from Iterator but not the other way round. Copying rebuilds the nodes one by one in
 * order, and destruction frees every node.
 */
#pragma once
// The engine's doubly linked list (children and animators of scene nodes). Each node is
// allocated by itself; the list keeps insertion order. Elements are plain pointers in every
// use: the list never drops or deletes what they point to.
#include "zadAllocator.h"
#include "zadTypes.h"

namespace zad
{
namespace core
{
template <typename T>
class list
{
private:
	struct SKListNode
	{
		explicit SKListNode(const T& e) : Next(nullptr), Prev(nullptr), Element(e) {}

		SKListNode* Next;
		SKListNode* Prev;
		T Element;
	};

public:
	class ConstIterator;

	class Iterator
	{
	public:
		Iterator() : Current(nullptr) {}

		// Precondition: the iterator is not end(), because end() holds a null node.
		Iterator& operator++()
		{
			Current = Current->Next;
			return *this;
		}

		Iterator operator++(int)
		{
			Iterator before(*this);
			Current = Current->Next;
			return before;
		}

		bool operator==(const Iterator& other) const { return Current == other.Current; }
		bool operator!=(const Iterator& other) const { return Current != other.Current; }

		T& operator*() { return Current->Element; }
		T* operator->() { return &Current->Element; }

	private:
		// Only the list and ConstIterator can build an iterator from a raw node.
		explicit Iterator(SKListNode* node) : Current(node) {}

		SKListNode* Current;
		friend class list<T>;
		friend class ConstIterator;
	};

	class ConstIterator
	{
	public:
		ConstIterator() : Current(nullptr) {}
		ConstIterator(const Iterator& it) : Current(it.Current) {}

		ConstIterator& operator++()
		{
			Current = Current->Next;
			return *this;
		}

		ConstIterator operator++(int)
		{
			ConstIterator before(*this);
			Current = Current->Next;
			return before;
		}

		bool operator==(const ConstIterator& other) const { return Current == other.Current; }
		bool operator!=(const ConstIterator& other) const { return Current != other.Current; }

		const T& operator*() const { return Current->Element; }
		const T* operator->() const { return &Current->Element; }

	private:
		explicit ConstIterator(const SKListNode* node) : Current(node) {}

		const SKListNode* Current;
		friend class list<T>;
	};

	list() : First(nullptr), Last(nullptr), Size(0) {}

	// The fields are nulled first because operator= starts with clear(), which walks First.
	list(const list& other) : First(nullptr), Last(nullptr), Size(0) { *this = other; }

	~list() { clear(); }

	list& operator=(const list& other)
	{
		// Without this check, clear() would free the source's nodes before they were copied.
		if (this == &other)
			return *this;
		clear();
		for (const SKListNode* node = other.First; node; node = node->Next)
			push_back(node->Element);
		return *this;
	}

	void push_back(const T& element)
	{
		SKListNode* const node = new (EMH_DEFAULT) SKListNode(element);
		node->Prev = Last;
		if (Last)
			Last->Next = node;
		Last = node;
		if (!First)
			First = node;
		++Size;
	}

	//! Unlinks and releases the node; returns the iterator after it.
	Iterator erase(Iterator it)
	{
		SKListNode* const node = it.Current;
		_ZAD_DEBUG_BREAK_IF(!node);
		// The successor is taken before the node is freed, so erasing the tail returns end().
		Iterator next(node->Next);
		if (node == First)
			First = node->Next;
		else
			node->Prev->Next = node->Next;
		if (node == Last)
			Last = node->Prev;
		else
			node->Next->Prev = node->Prev;
		delete node;
		--Size;
		return next;
	}

	void clear()
	{
		SKListNode* node = First;
		while (node)
		{
			// The next pointer is saved before the node is freed.
			SKListNode* const next = node->Next;
			delete node;
			node = next;
		}
		First = nullptr;
		Last = nullptr;
		Size = 0;
	}

	Iterator begin() { return Iterator(First); }
	ConstIterator begin() const { return ConstIterator(First); }
	Iterator end() { return Iterator(nullptr); }
	ConstIterator end() const { return ConstIterator(nullptr); }
	//! The last element's iterator (end() when empty).
	Iterator getLast() { return Iterator(Last); }
	ConstIterator getLast() const { return ConstIterator(Last); }

	u32 size() const { return Size; }
	// This tests First rather than Size; push_back, erase and clear keep the two consistent.
	bool empty() const { return First == nullptr; }

private:
	SKListNode* First;
	SKListNode* Last;
	u32 Size;
};
} // namespace core
} // namespace zad
