#pragma once
// ActionScript functions: native ones (the built-ins) and the movies' own, defined by
// DefineFunction and DefineFunction2 (registers, preloaded this/arguments/super/_root/_parent/
// _global, parameters in registers or as locals), closing over the scopes they were made in.
#include "gameswf_object.h"

#include <memory>
#include <string>
#include <vector>

namespace gameswf
{
class as_environment;
class character;
class movie_definition_def;

//! What a function receives: its result slot, this, the caller's environment and the
//! arguments (first argument first).
struct fn_call
{
	as_value* result;
	as_object* this_ptr;
	as_environment* env;
	int nargs;
	const as_value* args;

	const as_value& arg(int n) const;
};

typedef void (*as_c_function_ptr)(const fn_call& fn);

class as_function : public as_object
{
public:
	explicit as_function(as_object* proto) : as_object(proto) {}
	as_function* cast_to_function() override { return this; }
	std::string to_string() override { return "[type Function]"; }
	//! "prototype" is made on first read.
	bool get_member(const tu_stringi& name, as_value* val) override;
	virtual void call(const fn_call& fn) = 0;
	//! The "prototype" member that objects made with new get; made on first use.
	as_object* get_prototype_object();
};

class builtin_function : public as_function
{
public:
	builtin_function(as_c_function_ptr func, as_object* proto) : as_function(proto), m_func(func) {}
	void call(const fn_call& fn) override;

private:
	as_c_function_ptr m_func;
};

//! The constant pool of an action block, shared by the functions defined in it.
typedef std::shared_ptr<const std::vector<std::string>> constant_pool;

class script_function : public as_function
{
public:
	struct parameter
	{
		int m_register; // 0: the parameter is a local variable
		std::string m_name;
	};

	script_function(as_object* proto, movie_definition_def* code_owner, const Uint8* body, size_t length);
	~script_function() override;

	void call(const fn_call& fn) override;

	// Filled from the DefineFunction(2) record.
	std::string m_name;
	std::vector<parameter> m_params;
	bool m_is_function2 = false;
	int m_register_count = 0;
	Uint16 m_flags = 0; // DefineFunction2 flags, preload bits in the low byte
	constant_pool m_pool;
	//! Scopes around the definition (activation objects of enclosing functions), outermost
	//! first.
	std::vector<smart_ptr<as_object>> m_scope;
	//! The clip whose timeline defined the function: its variables are the function's.
	smart_ptr<character> m_target;
	int m_version = 8;

	const Uint8* get_body() const { return m_body; }
	size_t get_length() const { return m_length; }

protected:
	void clear_references() override;

private:
	smart_ptr<movie_definition_def> m_code_owner; // keeps the bytes alive
	const Uint8* m_body;
	size_t m_length;
};

// DefineFunction2 flags.
enum function2_flags
{
	PRELOAD_THIS = 0x01,
	SUPPRESS_THIS = 0x02,
	PRELOAD_ARGUMENTS = 0x04,
	SUPPRESS_ARGUMENTS = 0x08,
	PRELOAD_SUPER = 0x10,
	SUPPRESS_SUPER = 0x20,
	PRELOAD_ROOT = 0x40,
	PRELOAD_PARENT = 0x80,
	PRELOAD_GLOBAL = 0x100
};
} // namespace gameswf
