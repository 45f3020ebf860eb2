/*
 * Implements the ActionScript object model. Members live in a hash map keyed by the case-folded
 * name. Reads and writes walk the prototype chain for up to 64 links and switch to getter or
 * setter functions when a slot has them. Arrays keep dense elements in front of that. Each object
 * joins one process-wide list when it is built and takes the current owner root, so
 * release_owned_objects can later find and empty a departing root's objects. Destruction gathers
 * everything an object holds and hands it to release_values, which defers frees past a nesting
 * depth of 16 so long chains do not recurse deeply.
 */
#include "gameswf_object.h"

#include "gameswf_action.h"
#include "gameswf_function.h"
#include "utility.h"

#include <cmath>
#include <limits>

namespace gameswf
{
namespace
{
// Read by both constructors to set each new object's owner; owner_scope sets and restores it.
root* s_current_owner = nullptr;
// Every live object, so a departing root can find what its scripts made.
as_object* s_first_object = nullptr;

// Prototype chains longer than this are taken as cycles.
const int MaxProtoDepth = 64;

const tu_stringi k_proto_name("__proto__");
} // namespace

// The object joins the live list at once, so release_owned_objects can reach it for its whole
// life.
as_object::as_object() : m_owner(s_current_owner)
{
	link();
}

as_object::as_object(as_object* proto) : m_proto(proto), m_owner(s_current_owner)
{
	link();
}

// The object unlinks first, so a root's sweep never picks up an object that is being destroyed.
// Values, getter and setter functions and the prototype are moved into one vector and handed to
// release_values, so freeing what they reference goes through its depth limit rather than
// recursing straight from member destructors.
as_object::~as_object()
{
	unlink();
	std::vector<as_value> values;
	values.reserve(m_members.size() + 1);
	for (auto& m : m_members)
	{
		values.push_back(std::move(m.second.m_value));
		if (m.second.m_getter)
			values.push_back(as_value(m.second.m_getter.get_ptr()));
		if (m.second.m_setter)
			values.push_back(as_value(m.second.m_setter.get_ptr()));
	}
	m_members.clear();
	if (m_proto)
		values.push_back(as_value(m_proto.get_ptr()));
	m_proto = nullptr;
	release_values(values);
}

namespace
{
int s_release_nesting = 0;
std::vector<as_value> s_release_pile;
// Releases nested deeper than this wait in the pile.
const int MaxReleaseNesting = 16;
} // namespace

// Each nested call adds one to s_release_nesting. At 16 levels, object values are parked in
// s_release_pile instead of being freed. Only the outermost call (nesting 1) drains the pile, and
// each popped value is freed at the end of its loop turn. Anything that freeing parks again is
// drained by the same loop.
void release_values(std::vector<as_value>& values)
{
	if (s_release_nesting >= MaxReleaseNesting)
	{
		for (auto& v : values)
			if (v.is_object())
				s_release_pile.push_back(std::move(v));
		values.clear();
		return;
	}
	++s_release_nesting;
	values.clear();
	if (s_release_nesting == 1)
		while (!s_release_pile.empty())
		{
			as_value v = std::move(s_release_pile.back());
			s_release_pile.pop_back();
		}
	--s_release_nesting;
}

// Pushes onto the head, so the list runs newest first.
void as_object::link()
{
	m_next = s_first_object;
	if (m_next)
		m_next->m_prev = this;
	s_first_object = this;
}

// An object without a previous link is the head only if s_first_object points to it; this check
// keeps an already unlinked object from overwriting the head.
void as_object::unlink()
{
	if (m_prev)
		m_prev->m_next = m_next;
	else if (s_first_object == this)
		s_first_object = m_next;
	if (m_next)
		m_next->m_prev = m_prev;
	m_prev = m_next = nullptr;
}

root* as_object::get_current_owner()
{
	return s_current_owner;
}

void as_object::set_current_owner(root* r)
{
	s_current_owner = r;
}

void as_object::release_owned_objects(root* r)
{
	if (!r)
		return;
	// Hold every owned object first: clearing one may free others.
	std::vector<smart_ptr<as_object>> owned;
	for (as_object* o = s_first_object; o; o = o->m_next)
		if (o->m_owner == r)
			owned.push_back(o);
	// Objects are only emptied here; each is freed when its last smart_ptr goes away, which may be
	// the one in owned at the end of this function.
	for (auto& o : owned)
	{
		o->m_owner = nullptr;
		o->clear_references();
	}
}

void as_object::clear_references()
{
	// Moved out first: destroying members may come back to this object.
	std::unordered_map<std::string, member> members;
	members.swap(m_members);
	// Both locals are destroyed at the closing brace, after m_members and m_proto are already
	// empty.
	smart_ptr<as_object> proto = std::move(m_proto);
}

as_object::member* as_object::find_slot(const tu_stringi& name)
{
	// Lookup uses the folded name, so "Foo" and "foo" reach the same slot.
	const auto it = m_members.find(name.folded());
	return it == m_members.end() ? nullptr : &it->second;
}

const as_object::member* as_object::find_slot(const tu_stringi& name) const
{
	const auto it = m_members.find(name.folded());
	return it == m_members.end() ? nullptr : &it->second;
}

const as_value* as_object::find_own_member(const tu_stringi& name) const
{
	const member* m = find_slot(name);
	return m ? &m->m_value : nullptr;
}

void as_object::set_own_member(const tu_stringi& name, const as_value& val)
{
	member& m = m_members[name.folded()];
	// The stored name keeps the spelling of the first write: writing "Foo" and then "foo" leaves
	// "Foo".
	if (m.m_name.empty())
		m.m_name = name.str();
	m.m_value = val;
}

void as_object::add_property(const tu_stringi& name, as_function* getter, as_function* setter)
{
	// Any plain value already in the slot stays, but get_member and set_member ignore it once a
	// getter or setter is present.
	member& m = m_members[name.folded()];
	if (m.m_name.empty())
		m.m_name = name.str();
	m.m_getter = getter;
	m.m_setter = setter;
}

bool as_object::get_member(const tu_stringi& name, as_value* val)
{
	// __proto__ is answered from m_proto directly, without searching members, and returns false
	// when there is no prototype.
	if (name == k_proto_name)
	{
		*val = as_value(m_proto.get_ptr());
		return m_proto != nullptr;
	}
	as_object* obj = this;
	for (int depth = 0; obj && depth < MaxProtoDepth; ++depth)
	{
		member* m = obj->find_slot(name);
		if (m)
		{
			// The getter runs with the receiver as this, not the prototype where the property was
			// found; a slot with only a setter reads as undefined.
			if (m->m_getter)
			{
				// Held in a local so the function survives the call even if the getter rewrites or
				// deletes its own slot.
				smart_ptr<as_function> getter = m->m_getter;
				*val = call_function(as_value(getter.get_ptr()), nullptr, this, nullptr, 0);
			}
			else if (m->m_setter)
				val->set_undefined();
			else
				*val = m->m_value;
			return true;
		}
		obj = obj->m_proto.get_ptr();
	}
	return false;
}

void as_object::set_member(const tu_stringi& name, const as_value& val)
{
	// The new chain is walked to its end; setting A.__proto__ = B when B's chain reaches A is
	// ignored.
	if (name == k_proto_name)
	{
		as_object* proto = val.to_object();
		// A prototype that leads back to this object would make lookups circle.
		for (as_object* p = proto; p; p = p->m_proto.get_ptr())
			if (p == this)
				return;
		m_proto = proto;
		return;
	}
	// A setter along the prototype chain takes the write.
	as_object* obj = this;
	for (int depth = 0; obj && depth < MaxProtoDepth; ++depth)
	{
		member* m = obj->find_slot(name);
		if (m && (m->m_getter || m->m_setter))
		{
			if (m->m_setter)
			{
				smart_ptr<as_function> setter = m->m_setter;
				call_function(as_value(setter.get_ptr()), nullptr, this, &val, 1);
			}
			return;
		}
		// An own plain member ends the search and is overwritten. A plain member on a prototype
		// does not end it, so the write lands as a new own member that shadows it. Past 64 links
		// the write also becomes own.
		if (m && obj == this)
			break;
		obj = obj->m_proto.get_ptr();
	}
	set_own_member(name, val);
}

bool as_object::delete_member(const tu_stringi& name)
{
	// Only own members are removed; a member of the same name on a prototype stays visible
	// afterwards.
	return m_members.erase(name.folded()) > 0;
}

std::string as_object::to_string()
{
	return "[object Object]";
}

double as_object::to_number()
{
	return std::numeric_limits<double>::quiet_NaN();
}

// Arrays

bool parse_array_index(const std::string& name, size_t* index)
{
	// Names longer than 10 digits are refused, and a leading zero ("07") makes a plain name,
	// though "0" itself passes. Ten digits keep v far below Uint64 overflow. Values from
	// 4294967295 up are refused, so "4294967294" is the largest index accepted.
	if (name.empty() || name.size() > 10)
		return false;
	if (name.size() > 1 && name[0] == '0')
		return false;
	Uint64 v = 0;
	for (char c : name)
	{
		if (c < '0' || c > '9')
			return false;
		v = v * 10 + static_cast<Uint64>(c - '0');
	}
	if (v >= 0xFFFFFFFFull)
		return false;
	*index = static_cast<size_t>(v);
	return true;
}

bool as_array::get_member(const tu_stringi& name, as_value* val)
{
	size_t index;
	// An index inside the elements is read from them; one past the end falls through to ordinary
	// members and the prototype chain.
	if (parse_array_index(name.str(), &index))
	{
		if (index < m_elements.size())
		{
			*val = m_elements[index];
			return true;
		}
		return as_object::get_member(name, val);
	}
	// Compared folded, so "Length" also reads the count.
	if (name.folded() == "length")
	{
		*val = as_value(static_cast<double>(m_elements.size()));
		return true;
	}
	return as_object::get_member(name, val);
}

void as_array::set_member(const tu_stringi& name, const as_value& val)
{
	size_t index;
	if (parse_array_index(name.str(), &index))
	{
		// Index writes never become ordinary members. Past MaxElements (1048576 elements, indices
		// 0 to 1048575) the write is dropped with a log line.
		if (!set_at(index, val))
			log_error("actions: array index %zu is past the largest array; not set", index);
		return;
	}
	if (name.folded() == "length")
	{
		// NaN and negative lengths are ignored without a log line. The cast truncates fractions,
		// so 2.7 gives length 2.
		const double n = val.to_number();
		if (std::isnan(n) || n < 0)
			return;
		if (n > static_cast<double>(MaxElements) || !resize(static_cast<size_t>(n)))
			log_error("actions: array length %.0f is past the largest array; not set", n);
		return;
	}
	as_object::set_member(name, val);
}

bool as_array::delete_member(const tu_stringi& name)
{
	size_t index;
	if (parse_array_index(name.str(), &index) && index < m_elements.size())
	{
		// The slot becomes undefined, but the length stays the same.
		m_elements[index].set_undefined();
		return true;
	}
	return as_object::delete_member(name);
}

bool as_array::set_at(size_t index, const as_value& val)
{
	if (index >= MaxElements)
		return false;
	// Writing past the end fills the gap with undefined: set_at(5) on a 2-element array leaves
	// indices 2 to 4 undefined and the length at 6.
	if (index >= m_elements.size())
		m_elements.resize(index + 1);
	m_elements[index] = val;
	return true;
}

bool as_array::push(const as_value& val)
{
	return set_at(m_elements.size(), val);
}

bool as_array::resize(size_t size)
{
	if (size > MaxElements)
		return false;
	m_elements.resize(size);
	return true;
}

std::string as_array::join(const std::string& separator)
{
	// An array inside itself, or arrays nested past the limit, print empty there.
	static int s_join_nesting = 0;
	// m_join_depth catches an array met again while it is being joined. The static count caps
	// joins nested through different arrays at 64.
	if (m_join_depth > 0 || s_join_nesting >= MaxProtoDepth)
		return "";
	++m_join_depth;
	++s_join_nesting;
	// Holds a reference so the array outlives the loop even if an element's to_string drops the
	// last other reference.
	smart_ptr<as_array> keep(this);
	std::string out;
	for (size_t i = 0; i < m_elements.size(); ++i)
	{
		if (i)
			out += separator;
		out += m_elements[i].to_string();
		// Checked after each append, so the text stops once it passes 16 MiB but can overrun by
		// one element's text.
		if (out.size() > (1u << 24))
			break;
	}
	--m_join_depth;
	--s_join_nesting;
	return out;
}

std::string as_array::to_string()
{
	return join(",");
}

void as_array::clear_references()
{
	// Elements are swapped out before the base clears members, and are freed when the function
	// returns.
	std::vector<as_value> elements;
	elements.swap(m_elements);
	as_object::clear_references();
}
} // namespace gameswf
