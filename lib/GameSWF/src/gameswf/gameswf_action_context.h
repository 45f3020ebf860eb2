#pragma once
// One running action block: its stack, registers, scope chain, target and constant pool.
// Internal to the interpreter (gameswf_action.cpp and gameswf_action_ops.cpp).
#include "gameswf_action.h"
#include "gameswf_character.h"

#include <cstdarg>
#include <string>
#include <vector>

namespace gameswf
{
class as_environment;
class movie_definition_def;
class sprite_instance;

class action_context
{
public:
	action_context(as_vm* vm, character* base, movie_definition_def* code_owner, int version);

	//! Runs the actions in data[start, end).
	void run(const Uint8* data, size_t start, size_t end);

	//! Stops the script (this block and the calls around it) with one log line; false.
	bool fault(const char* format, ...) __attribute__((format(printf, 2, 3)));

	as_vm* vm;
	//! The clip the block belongs to (functions: the timeline that defined them).
	smart_ptr<character> base;
	//! The clip the actions act on (SetTarget changes it).
	smart_ptr<character> target;
	movie_definition_def* code_owner;
	int version;
	constant_pool pool;
	//! Where the ConstantPool record that made the pool starts: a loop passing it again keeps it.
	const Uint8* pool_record = nullptr;
	std::vector<as_value> stack;
	as_value* registers = nullptr; // DefineFunction2 registers, else the 4 global ones
	int register_count = 0;
	smart_ptr<as_object> this_ptr;
	//! Activation objects, outermost first.
	std::vector<smart_ptr<as_object>> scope;
	as_value result;
	bool returned = false;

	bool pop(as_value* out);
	bool push(const as_value& v);
	bool push(as_value&& v);
	sprite_instance* target_sprite() const;
	as_environment* env() const;
	character* root_movie() const;
	bool get_register(int n, as_value* out);
	bool set_register(int n, const as_value& v);
	character* find_target(const std::string& path) const;
	as_value get_variable(const std::string& name);
	void set_variable(const std::string& name, const as_value& val);
	void set_local(const std::string& name, const as_value& val);
	void do_fscommand(const std::string& url, const std::string& arg);
	void do_trace(const std::string& text);

private:
	bool find_special(const std::string& name, as_value* out) const;
	bool get_plain_variable(const std::string& name, as_value* v);
	//! The value of the dotted path up to end ("a.b.c"); false when a part is missing.
	bool resolve_dotted(const std::string& path, size_t end, as_value* out);
	character* target_for_functions() const;

	// Opcode groups, kept out of run() so a deep chain of calls stays light on the stack.
	bool op_push(const Uint8* p, const Uint8* end) __attribute__((noinline));
	bool op_swf4_arith(int code) __attribute__((noinline));
	bool op_simple(int code) __attribute__((noinline));
	bool op_object(int code) __attribute__((noinline));
	bool op_with_payload(int code, const Uint8* p, const Uint8* end) __attribute__((noinline));
	bool op_define_function(int code, const Uint8* data, const Uint8* p, const Uint8* end, size_t block_end,
							size_t* body_length) __attribute__((noinline));
	bool op_call(int code) __attribute__((noinline));
	bool op_goto_frame2(const Uint8* p, const Uint8* end);
	bool op_call_frame();
	bool get_property(character* ch, int index, as_value* out);
	//! Reads a member of a value (strings have length and the String methods).
	bool get_value_member(const as_value& obj, const std::string& name, as_value* out);
	bool new_object(const as_value& ctor, const as_value* args, int nargs, as_value* out);
	//! Pops a count and that many values (first popped first); false on a bad count.
	bool pop_args(std::vector<as_value>* args);
};
} // namespace gameswf
