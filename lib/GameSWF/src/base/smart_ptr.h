/*
 * A smart_ptr adds a reference when it starts pointing at an object and drops one when it stops,
 * so the object lives as long as its pointers. The count sits in the object itself, so a raw
 * pointer to a live object can be wrapped again and joins the same count.
 */
#pragma once
// Intrusive reference counting of kit objects: a new object starts at count 0 and is deleted
// when the last smart pointer lets it go.
#include <cassert>
#include <utility>

namespace gameswf
{
class ref_counted
{
public:
	ref_counted() = default;
	ref_counted(const ref_counted&) = delete;
	ref_counted& operator=(const ref_counted&) = delete;
	virtual ~ref_counted() = default;

	void add_ref() const { ++m_ref_count; }
	void drop_ref() const
	{
		assert(m_ref_count > 0);
		if (--m_ref_count == 0)
			delete this;
	}
	int get_ref_count() const { return m_ref_count; }

private:
	// Mutable, so objects held through const pointers can still be shared and released.
	mutable int m_ref_count = 0;
};

template <class T>
class smart_ptr
{
public:
	smart_ptr() = default;
	smart_ptr(T* p) : m_ptr(p) { take(); }
	smart_ptr(const smart_ptr& o) : m_ptr(o.m_ptr) { take(); }
	// Moving hands the reference over without touching the count.
	smart_ptr(smart_ptr&& o) noexcept : m_ptr(o.m_ptr) { o.m_ptr = nullptr; }
	template <class U>
	smart_ptr(const smart_ptr<U>& o) : m_ptr(o.get_ptr())
	{
		take();
	}
	~smart_ptr() { release(); }

	// The new object is counted before the old one is dropped, so that dropping the old one cannot
	// delete p when p is kept alive only through it.
	smart_ptr& operator=(T* p)
	{
		if (p != m_ptr)
		{
			if (p)
				p->add_ref();
			release();
			m_ptr = p;
		}
		return *this;
	}
	smart_ptr& operator=(const smart_ptr& o) { return *this = o.m_ptr; }
	smart_ptr& operator=(smart_ptr&& o) noexcept
	{
		if (this != &o)
		{
			release();
			m_ptr = o.m_ptr;
			o.m_ptr = nullptr;
		}
		return *this;
	}

	T* get_ptr() const { return m_ptr; }
	T* operator->() const { return m_ptr; }
	T& operator*() const { return *m_ptr; }
	explicit operator bool() const { return m_ptr != nullptr; }
	bool operator==(const T* p) const { return m_ptr == p; }
	bool operator!=(const T* p) const { return m_ptr != p; }

private:
	void take()
	{
		if (m_ptr)
			m_ptr->add_ref();
	}
	void release()
	{
		if (m_ptr)
			m_ptr->drop_ref();
		m_ptr = nullptr;
	}

	T* m_ptr = nullptr;
};
} // namespace gameswf
