#pragma once
// A free list of same-sized blocks for the small objects that loot rolls make and free by the
// dozen (item stacks and inventory entries): a freed block waits for the next object of its
// class instead of going back to the heap. Items are made and freed on the game thread only.
// Under the address sanitizer every block goes straight to the heap, so that a use after free
// stays visible to it.
#include <cstddef>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define ZAD_ITEM_BLOCKS_CACHED 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZAD_ITEM_BLOCKS_CACHED 0
#endif
#endif
#ifndef ZAD_ITEM_BLOCKS_CACHED
#define ZAD_ITEM_BLOCKS_CACHED 1
#endif

template <class T>
class ItemBlockCache
{
public:
	//! A block for one object of size bytes: a cached one when size is T's own.
	static void* take(std::size_t size)
	{
		if (k_cached && size == sizeof(T) && s_free)
		{
			Node* const node = s_free;
			s_free = node->next;
			--s_kept;
			return node;
		}
		return ::operator new(size);
	}
	//! Keeps a block of T's size for the next object, up to a bound; the heap takes the rest.
	static void give(void* block, std::size_t size)
	{
		if (!block)
			return;
		if (k_cached && size == sizeof(T) && s_kept < k_maxKept)
		{
			Node* const node = static_cast<Node*>(block);
			node->next = s_free;
			s_free = node;
			++s_kept;
			return;
		}
		::operator delete(block);
	}

private:
	struct Node
	{
		Node* next;
	};
	static_assert(sizeof(T) >= sizeof(Node), "a cached block holds the link");
	static constexpr bool k_cached = ZAD_ITEM_BLOCKS_CACHED != 0;
	//! About two full inventories' worth; a bound so that a burst of frees returns to the heap.
	static constexpr std::size_t k_maxKept = 256;
	static Node* s_free;
	static std::size_t s_kept;
};

template <class T>
typename ItemBlockCache<T>::Node* ItemBlockCache<T>::s_free = nullptr;
template <class T>
std::size_t ItemBlockCache<T>::s_kept = 0;
