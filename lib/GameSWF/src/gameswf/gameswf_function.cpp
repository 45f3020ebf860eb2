/*
 * Implements argument access for native calls, the lazily made "prototype" object of every
 * function, dispatch of built-in functions, and how script functions give up the scopes and clip
 * they captured. A script function keeps its movie definition alive so that its body bytes stay
 * valid.
 */
#include "gameswf_function.h"

#include "gameswf_action.h"
#include "gameswf_character.h"
#include "gameswf_movie_def.h"

namespace gameswf
{
namespace
{
const as_value s_undefined;
}

const as_value& fn_call::arg(int n) const
{
	// Negative or out-of-range indices, or a null argument array, all give the shared undefined
	// value.
	return n >= 0 && n < nargs && args ? args[n] : s_undefined;
}

as_object* as_function::get_prototype_object()
{
	const as_value* own = find_own_member("prototype");
	if (own && own->to_object())
		return own->to_object();
	// Functions inherit from Function.prototype, whose prototype is Object.prototype: the
	// objects the function makes inherit from that.
	as_object* function_proto = get_proto();
	// Objects made by the function inherit from Function.prototype's own prototype, or from
	// nothing when the function has no prototype.
	smart_ptr<as_object> proto = new as_object(function_proto ? function_proto->get_proto() : nullptr);
	set_own_member("prototype", as_value(proto.get_ptr()));
	return proto.get_ptr();
}

bool as_function::get_member(const tu_stringi& name, as_value* val)
{
	// Names are compared case-folded, so "Prototype" also reaches the lazily made object.
	if (name.folded() == "prototype")
	{
		*val = as_value(get_prototype_object());
		return true;
	}
	return as_object::get_member(name, val);
}

void builtin_function::call(const fn_call& fn)
{
	m_func(fn);
}

script_function::script_function(as_object* proto, movie_definition_def* code_owner, const Uint8* body, size_t length)
	: as_function(proto), m_code_owner(code_owner), m_body(body), m_length(length)
{
}

script_function::~script_function()
{
	std::vector<as_value> values;
	for (auto& s : m_scope)
		values.push_back(as_value(s.get_ptr()));
	m_scope.clear();
	release_values(values);
}

void script_function::clear_references()
{
	std::vector<smart_ptr<as_object>> scope;
	// The scope and target move into locals, so their references are dropped only when this method
	// returns, after the base class has cleared its own.
	scope.swap(m_scope);
	smart_ptr<character> target = std::move(m_target);
	as_function::clear_references();
}
} // namespace gameswf
