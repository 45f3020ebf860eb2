#pragma once
// ActionScript objects: members found by case-insensitive name, a prototype chain, members
// with getter and setter hooks, and arrays. Objects a movie's scripts create belong to that
// movie's root; when the root goes, their members are cleared so cycles of references
// (a clip holding a function that holds the clip) cannot keep them alive.
#include "gameswf_value.h"
#include "smart_ptr.h"
#include "tu_stringi.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace gameswf
{
class root;
class as_function;
class as_environment;

//! Empties the values; releases nested past a small depth wait in a pile the outermost
//! release empties, so long chains of objects are freed without deep recursion.
void release_values(std::vector<as_value>& values);

class as_object : public ref_counted
{
public:
	as_object();
	explicit as_object(as_object* proto);
	~as_object() override;

	//! Reads a member (own, hooked, then the prototype chain); false when there is none.
	virtual bool get_member(const tu_stringi& name, as_value* val);
	//! Writes a member (a setter hook takes it when one is found along the chain).
	virtual void set_member(const tu_stringi& name, const as_value& val);
	//! Removes an own member; false when there was none.
	virtual bool delete_member(const tu_stringi& name);
	//! The text form of the object (ToString without calling scripts).
	virtual std::string to_string();
	//! The number form of the object.
	virtual double to_number();
	//! The character this object is, or null.
	virtual character* cast_to_character() { return nullptr; }
	virtual as_function* cast_to_function() { return nullptr; }
	virtual bool is_array() const { return false; }

	//! An own member, without hooks or prototypes; null when missing.
	const as_value* find_own_member(const tu_stringi& name) const;
	void set_own_member(const tu_stringi& name, const as_value& val);
	//! A member read through getter and setter functions (either may be null).
	void add_property(const tu_stringi& name, as_function* getter, as_function* setter);

	as_object* get_proto() const { return m_proto.get_ptr(); }
	void set_proto(as_object* proto) { m_proto = proto; }

	//! The root whose scripts made the object; null for objects made by the game.
	root* get_owner_root() const { return m_owner; }
	void set_owner_root(root* r) { m_owner = r; }

	//! Root of the objects being made now (set while a root constructs, plays or calls).
	static root* get_current_owner();
	static void set_current_owner(root* r);
	//! Clears the members and prototypes of every object of the root and disowns them.
	static void release_owned_objects(root* r);

protected:
	struct member
	{
		std::string m_name; // as first written
		as_value m_value;
		smart_ptr<as_function> m_getter, m_setter;
	};
	//! The own member slot (folded name), or null.
	member* find_slot(const tu_stringi& name);
	const member* find_slot(const tu_stringi& name) const;
	//! Clears everything the object holds (members, prototype); used to break cycles.
	virtual void clear_references();

	std::unordered_map<std::string, member> m_members;
	smart_ptr<as_object> m_proto;

private:
	void link();
	void unlink();

	root* m_owner = nullptr;
	as_object* m_prev = nullptr;
	as_object* m_next = nullptr;
};

//! Sets the current owner root for a scope.
class owner_scope
{
public:
	explicit owner_scope(root* r) : m_previous(as_object::get_current_owner()) { as_object::set_current_owner(r); }
	~owner_scope() { as_object::set_current_owner(m_previous); }
	owner_scope(const owner_scope&) = delete;
	owner_scope& operator=(const owner_scope&) = delete;

private:
	root* m_previous;
};

//! Arrays: dense elements behind index names, a "length" member and the Array methods
//! (through the prototype).
class as_array : public as_object
{
public:
	explicit as_array(as_object* proto = nullptr) : as_object(proto) {}
	~as_array() override { release_values(m_elements); }

	bool get_member(const tu_stringi& name, as_value* val) override;
	void set_member(const tu_stringi& name, const as_value& val) override;
	bool delete_member(const tu_stringi& name) override;
	std::string to_string() override;
	bool is_array() const override { return true; }

	size_t size() const { return m_elements.size(); }
	//! The element, or undefined past the end.
	as_value at(size_t index) const { return index < m_elements.size() ? m_elements[index] : as_value(); }
	//! Sets an element, growing the array; false (nothing changed) past the size limit.
	bool set_at(size_t index, const as_value& val);
	//! Appends; false past the size limit.
	bool push(const as_value& val);
	//! Changes the length, dropping or adding undefined elements; false past the size limit.
	bool resize(size_t size);
	//! The elements as texts joined by the separator.
	std::string join(const std::string& separator);

	//! Arrays hold at most this many elements; bigger lengths are refused.
	static const size_t MaxElements = 1u << 20;

protected:
	void clear_references() override;

private:
	std::vector<as_value> m_elements;
	int m_join_depth = 0;
};

//! Reads an array index from a member name ("0", "12"); false for other names.
bool parse_array_index(const std::string& name, size_t* index);
} // namespace gameswf
