/*
 * Runs AVM1 byte code for the clips of a root. execute_action_block and call_method start a script
 * from the timeline or the game; when no script is running they clear the VM's abort flag and
 * refill its block budget, then hand the bytes to action_context::run, which decodes one action at
 * a time and dispatches to the op_ handlers. Any handler that meets a bad script calls fault,
 * which logs once, sets vm->m_aborted and returns false, so every nested run loop and call
 * unwinds. A function defined in a block becomes a script_function holding the block's constant
 * pool, scope chain and clip; calling it builds a fresh action_context with an activation object
 * on top of that scope and, for DefineFunction2, a register array. Variable reads walk the scope
 * chain innermost first, then the special names, the target clip and the global object; writes
 * stop at the target clip.
 */
#include "gameswf_action.h"

#include "gameswf_action_context.h"
#include "gameswf_character.h"
#include "gameswf_environment.h"
#include "gameswf_root.h"
#include "gameswf_sprite.h"
#include "gameswf_string_util.h"
#include "utility.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace gameswf
{
namespace
{
// Process-wide hooks shared by every root: while null, fscommands are dropped and trace text goes
// to the log.
fscommand_callback s_fscommand = nullptr;
trace_callback s_trace = nullptr;

// Values a block may leave on its stack; a script pushing without end is stopped.
const size_t MaxStackSize = 1u << 16;

// Names an activation object gets for this and arguments when a DefineFunction2 neither preloads
// nor suppresses them, and for arguments in every plain function.
const tu_stringi k_this("this");
const tu_stringi k_arguments("arguments");

// Little-endian: the bytes 0x34 0x12 give 0x1234.
Uint16 read_u16(const Uint8* p)
{
	return static_cast<Uint16>(p[0] | (p[1] << 8));
}

Uint32 read_u32(const Uint8* p)
{
	return static_cast<Uint32>(p[0]) | (static_cast<Uint32>(p[1]) << 8) | (static_cast<Uint32>(p[2]) << 16) |
		   (static_cast<Uint32>(p[3]) << 24);
}

// A NUL-ended string inside [p, end); false when the NUL is missing.
bool read_cstring(const Uint8*& p, const Uint8* end, std::string* out)
{
	// memchr is bounded by end, so a string missing its terminator is never read past the payload;
	// an empty range (p == end) also gives false.
	const Uint8* nul = static_cast<const Uint8*>(std::memchr(p, 0, static_cast<size_t>(end - p)));
	if (!nul)
		return false;
	out->assign(reinterpret_cast<const char*>(p), static_cast<size_t>(nul - p));
	// Moves the caller's cursor past the NUL, onto the next field.
	p = nul + 1;
	return true;
}

} // namespace

void register_fscommand_callback(fscommand_callback callback)
{
	s_fscommand = callback;
}

void register_trace_callback(trace_callback callback)
{
	s_trace = callback;
}

// Execution context

action_context::action_context(as_vm* vm_, character* base_, movie_definition_def* code_owner_, int version_)
	: vm(vm_), base(base_), target(base_), code_owner(code_owner_), version(version_)
{
}

// Only the first fault of a run logs; the faults met while nested calls unwind find m_aborted
// already set. It always returns false, so handlers can write return fault(...).
bool action_context::fault(const char* format, ...)
{
	if (!vm->m_aborted)
	{
		vm->m_aborted = true;
		char line[512];
		va_list args;
		va_start(args, format);
		vsnprintf(line, sizeof(line), format, args);
		va_end(args);
		// The nearest named clip up from the script's own says where the faulty script lies.
		const character* named = base.get_ptr();
		// Clips without an instance name are skipped; with none named up to the top, the line says
		// _root.
		while (named && named->get_name().empty())
			named = named->get_parent();
		log_error("actions of '%.64s': %s; the script is stopped", named ? named->get_name().c_str() : "_root", line);
	}
	return false;
}

// Moves the top value out; an empty stack stops the script instead of giving undefined.
bool action_context::pop(as_value* out)
{
	if (stack.empty())
		return fault("stack underflow");
	*out = std::move(stack.back());
	stack.pop_back();
	return true;
}

bool action_context::push(const as_value& v)
{
	// MaxStackSize is 65536 values: the push that would make 65537 faults and adds nothing.
	if (stack.size() >= MaxStackSize)
		return fault("more than %zu values on the stack", MaxStackSize);
	stack.push_back(v);
	return true;
}

bool action_context::push(as_value&& v)
{
	if (stack.size() >= MaxStackSize)
		return fault("more than %zu values on the stack", MaxStackSize);
	stack.push_back(std::move(v));
	return true;
}

// Null when the target is no sprite, so callers fall back or skip.
sprite_instance* action_context::target_sprite() const
{
	character* ch = target.get_ptr();
	return ch && ch->is(character::SPRITE) ? static_cast<sprite_instance*>(ch) : nullptr;
}

// Variables and the global registers live in a sprite's environment; when the target is no sprite,
// the environment of the block's own clip is used, and null when neither is a sprite.
as_environment* action_context::env() const
{
	sprite_instance* s = target_sprite();
	if (s)
		return s->get_environment();
	character* b = base.get_ptr();
	return b && b->is(character::SPRITE) ? static_cast<sprite_instance*>(b)->get_environment() : nullptr;
}

character* action_context::root_movie() const
{
	root* r = vm->get_root();
	return r ? r->get_root_movie() : nullptr;
}

// Inside a DefineFunction2 call, registers points at that call's array of register_count values;
// elsewhere only the four global registers 0 to 3 exist, so register 4 faults in frame code.
bool action_context::get_register(int n, as_value* out)
{
	if (registers)
	{
		if (n < 0 || n >= register_count)
			return fault("register %d is past the function's %d registers", n, register_count);
		*out = registers[n];
		return true;
	}
	as_environment* e = env();
	if (n < 0 || n > 3 || !e)
		return fault("register %d is past the 4 global registers", n);
	*out = e->global_register(n);
	return true;
}

// The same two cases and limits as get_register.
bool action_context::set_register(int n, const as_value& v)
{
	if (registers)
	{
		if (n < 0 || n >= register_count)
			return fault("register %d is past the function's %d registers", n, register_count);
		registers[n] = v;
		return true;
	}
	as_environment* e = env();
	if (n < 0 || n > 3 || !e)
		return fault("register %d is past the 4 global registers", n);
	e->global_register(n) = v;
	return true;
}

// Names are compared case-insensitively; this is the method's this object, or the current target
// in frame code. Any other name returns false so the caller keeps looking.
bool action_context::find_special(const std::string& name, as_value* out) const
{
	if (tu_stringi::equal(name, "this"))
	{
		*out = this_ptr ? as_value(this_ptr.get_ptr()) : as_value(target.get_ptr());
		return true;
	}
	if (tu_stringi::equal(name, "_root") || tu_stringi::equal(name, "_level0"))
	{
		*out = as_value(root_movie());
		return true;
	}
	if (tu_stringi::equal(name, "_global"))
	{
		*out = as_value(vm->get_global());
		return true;
	}
	if (tu_stringi::equal(name, "_parent"))
	{
		character* t = target.get_ptr();
		*out = t && t->get_parent() ? as_value(t->get_parent()) : as_value();
		return true;
	}
	return false;
}

// Example: with a local menu holding a clip, "menu/btn" passes "btn" to find_target_from starting
// at that clip; a local holding no clip gives null without trying the target. A path starting with
// a separator (cut == 0) always starts at the current target.
character* action_context::find_target(const std::string& path) const
{
	if (path.empty())
		return target.get_ptr();
	// Paths start at a variable of the scope ("menu.btn" where menu is a local) or at the
	// current target.
	const size_t cut = path.find_first_of("./:");
	if (cut != 0 && !scope.empty())
	{
		const std::string first = path.substr(0, cut);
		// Innermost scope first, so a function's locals hide the outer ones.
		for (size_t i = scope.size(); i-- > 0;)
		{
			const as_value* v = scope[i]->find_own_member(first);
			if (v)
			{
				character* ch = v->to_character();
				if (!ch)
					return nullptr;
				return cut == std::string::npos ? ch : find_target_from(ch, path.substr(cut + 1));
			}
		}
	}
	// Without a matching local, the whole path is resolved from the current target.
	return find_target_from(target.get_ptr(), path);
}

// Four forms: a dotted path without slash or colon, a clip path with a variable, a slash path
// naming a clip, or a plain name. An unresolved name gives undefined.
as_value action_context::get_variable(const std::string& name)
{
	as_value v;
	// A dotted path walks members from its first name (a local, a clip, _root, ...): objects
	// and clips alike.
	if (name.find_first_of("/:") == std::string::npos && name.find('.') != std::string::npos)
	{
		resolve_dotted(name, name.size(), &v);
		return v;
	}
	std::string path, var;
	// When the name splits into a clip path and a variable, the variable is read from that clip; a
	// missing clip gives undefined.
	if (parse_variable_path(name, &path, &var))
	{
		character* ch = find_target(path);
		if (ch)
			ch->get_member(tu_stringi(var), &v);
		return v;
	}
	// A slash path with no variable names a clip and gives the clip itself.
	if (name.find('/') != std::string::npos)
	{
		character* ch = find_target(name);
		return ch ? as_value(ch) : v;
	}
	get_plain_variable(name, &v);
	return v;
}

// end bounds the path so set_variable can resolve only the owner: for "a.b.c" with end 3, only
// "a.b" is walked. The first part goes through the full variable lookup; each later part is a
// member of the value so far.
bool action_context::resolve_dotted(const std::string& path, size_t end, as_value* out)
{
	size_t dot = path.find('.');
	if (dot == std::string::npos || dot > end)
		dot = end;
	as_value v;
	if (!get_plain_variable(path.substr(0, dot), &v))
		return false;
	int parts = 0;
	while (dot < end)
	{
		// A name of more than 256 parts is not resolved.
		if (++parts > 256)
			return false;
		size_t next = path.find('.', dot + 1);
		if (next == std::string::npos || next > end)
			next = end;
		const std::string part = path.substr(dot + 1, next - dot - 1);
		as_value member;
		// _parent of a clip is its parent clip, or undefined at the top.
		if (part == "_parent" && v.to_character())
			member = v.to_character()->get_parent() ? as_value(v.to_character()->get_parent()) : as_value();
		else if (!get_value_member(v, part, &member))
			return false;
		v = member;
		dot = next;
	}
	*out = v;
	return true;
}

// Lookup order: the scope chain innermost first, the special names, the target clip's members,
// then the global object; false when none has the name.
bool action_context::get_plain_variable(const std::string& name, as_value* v)
{
	const tu_stringi key(name);
	for (size_t i = scope.size(); i-- > 0;)
	{
		const as_value* local = scope[i]->find_own_member(key);
		if (local)
		{
			*v = *local;
			return true;
		}
	}
	if (find_special(name, v))
		return true;
	if (target && target->get_member(key, v))
		return true;
	return vm->get_global()->get_member(key, v);
}

// A dotted write sets the last part on the owner the rest resolves to. Nothing is written when the
// name starts or ends with a dot, or when the owner is no object.
void action_context::set_variable(const std::string& name, const as_value& val)
{
	if (name.find_first_of("/:") == std::string::npos && name.find('.') != std::string::npos)
	{
		const size_t last = name.rfind('.');
		as_value owner;
		if (last > 0 && last + 1 < name.size() && resolve_dotted(name, last, &owner) && owner.to_object())
		{
			// Holds the owner while set_member runs.
			smart_ptr<as_object> keep(owner.to_object());
			owner.to_object()->set_member(tu_stringi(name.substr(last + 1)), val);
		}
		return;
	}
	std::string path, var;
	if (parse_variable_path(name, &path, &var))
	{
		character* ch = find_target(path);
		if (ch)
			ch->set_member(tu_stringi(var), val);
		return;
	}
	// A plain name is written to the innermost scope that already has it, else to the target clip.
	// It never creates a local and never writes the global object.
	const tu_stringi key(name);
	for (size_t i = scope.size(); i-- > 0;)
		if (scope[i]->find_own_member(key))
		{
			scope[i]->set_own_member(key, val);
			return;
		}
	if (target)
		target->set_member(key, val);
}

// Creates or overwrites the name in the innermost scope (a function's activation object); frame
// code, which has no scope, writes the target clip.
void action_context::set_local(const std::string& name, const as_value& val)
{
	if (!scope.empty())
		scope.back()->set_own_member(name, val);
	else if (target)
		target->set_member(name, val);
}

// Only URLs starting with "FSCommand:" reach the game, so "FSCommand:quit" gives the command
// "quit". The first other URL is logged once per process; later ones are ignored without a line.
void action_context::do_fscommand(const std::string& url, const std::string& arg)
{
	static const char prefix[] = "FSCommand:";
	if (url.compare(0, sizeof(prefix) - 1, prefix) != 0)
	{
		static bool s_logged = false;
		if (!s_logged)
		{
			s_logged = true;
			log_msg("actions: GetURL '%s' ignored: only FSCommand is handled", url.c_str());
		}
		return;
	}
	if (!s_fscommand)
		return;
	const std::string command = url.substr(sizeof(prefix) - 1);
	// The game answers synchronously and may push, pop or unload menus meanwhile: hold the clip.
	smart_ptr<character> clip = base;
	s_fscommand(clip.get_ptr(), command.c_str(), arg.c_str());
}

void action_context::do_trace(const std::string& text)
{
	if (s_trace)
		s_trace(text.c_str());
	else
		log_msg("%s", text.c_str());
}

// Calls

as_value call_function(const as_value& func, as_environment* env, as_object* this_ptr, const as_value* args,
					   int nargs)
{
	// A value that is no function gives undefined. The function and this are held for the call,
	// and the result stays undefined when the function sets none.
	as_function* f = func.to_function();
	if (!f)
		return as_value();
	smart_ptr<as_function> keep(f);
	smart_ptr<as_object> keep_this(this_ptr);
	as_value result;
	fn_call call{&result, this_ptr, env, nargs, args};
	f->call(call);
	return result;
}

as_value call_method(as_environment* env, as_object* this_ptr, const char* method_name, const as_value* args,
					 int nargs)
{
	if (!this_ptr || !method_name)
		return as_value();
	smart_ptr<as_object> keep(this_ptr);
	character* ch = this_ptr->cast_to_character();
	// The root comes from this when it is a clip, else from the environment's target.
	root* r = ch ? ch->get_root() : (env && env->get_target() ? env->get_target()->get_root() : nullptr);
	smart_ptr<root> keep_root(r);
	as_vm* vm = r ? r->get_vm() : nullptr;
	owner_scope owners(r ? r : as_object::get_current_owner());
	// Only the outermost entry clears m_aborted and refills the block budget; a call from inside a
	// running script shares that script's budget and abort state.
	const bool outermost = vm && vm->m_call_depth == 0;
	if (outermost)
	{
		vm->m_aborted = false;
		vm->begin_block();
	}
	// The game calls without an environment: a sprite uses its own, and any other clip uses its
	// parent sprite's.
	if (ch && !env)
	{
		character* holder = ch->is(character::SPRITE) ? ch : ch->get_parent();
		if (holder && holder->is(character::SPRITE))
			env = static_cast<sprite_instance*>(holder)->get_environment();
	}
	if (ch)
		ch->on_script_event(method_name);
	as_value method;
	as_value result;
	if (this_ptr->get_member(tu_stringi(method_name), &method) && method.to_function())
		result = call_function(method, env, this_ptr, args, nargs);
	// Gotos the method made run their frames' actions now, as after a frame's scripts.
	if (outermost && r && vm->m_call_depth == 0)
		r->do_actions();
	return result;
}

void execute_action_block(sprite_instance* target, const Uint8* data, size_t size, movie_definition_def* code_owner)
{
	// Nothing runs for a null clip, an empty block or a root without a VM.
	if (!target || !data || size == 0)
		return;
	root* r = target->get_root();
	as_vm* vm = r ? r->get_vm() : nullptr;
	if (!vm)
		return;
	smart_ptr<root> keep_root(r);
	smart_ptr<as_vm> keep_vm(vm);
	owner_scope owners(r);
	// The same outermost-only reset as in call_method.
	if (vm->m_call_depth == 0)
	{
		vm->m_aborted = false;
		vm->begin_block();
	}
	movie_definition_def* movie = target->get_movie_definition();
	// Version 8 when the clip has no definition.
	action_context ctx(vm, target, code_owner, movie ? movie->get_version() : 8);
	// m_call_depth counts the running blocks and calls; 0 again marks the end of the outermost
	// script.
	++vm->m_call_depth;
	ctx.run(data, 0, size);
	--vm->m_call_depth;
}

void script_function::call(const fn_call& fn)
{
	// The root comes from the function's owner, then its clip, then the caller's target. Without a
	// root, or with the script already aborted, the call does nothing and leaves the result
	// untouched.
	root* r = get_owner_root();
	if (!r && m_target)
		r = m_target->get_root();
	if (!r && fn.env && fn.env->get_target())
		r = fn.env->get_target()->get_root();
	as_vm* vm = r ? r->get_vm() : nullptr;
	if (!vm || vm->m_aborted)
		return;
	smart_ptr<root> keep_root(r);
	smart_ptr<script_function> keep(this);
	// With the default limit of 100, a call made while 100 blocks and calls are already running
	// faults; a context without a clip is made only to log the line and abort.
	if (vm->m_call_depth >= as_vm::get_max_call_depth())
	{
		action_context probe(vm, nullptr, nullptr, m_version);
		probe.fault("calls nested deeper than %d", as_vm::get_max_call_depth());
		return;
	}
	character* base = m_target.get_ptr();
	if (!base && fn.env)
		base = fn.env->get_target();
	action_context ctx(vm, base, m_code_owner.get_ptr(), m_version);
	ctx.pool = m_pool;
	ctx.code_owner = m_code_owner.get_ptr();
	ctx.this_ptr = fn.this_ptr;
	// The scope chain captured at definition, plus a fresh activation object on top that holds
	// this call's locals.
	ctx.scope = m_scope;
	smart_ptr<as_object> activation = new as_object();
	ctx.scope.push_back(activation);

	// Arguments as an array, for "arguments" and the preload.
	smart_ptr<as_array> arguments;
	// Built at most once, and only when the flags or a plain function ask for it.
	auto make_arguments = [&]() {
		if (!arguments)
		{
			arguments = vm->new_array();
			for (int i = 0; i < fn.nargs; ++i)
				arguments->push(fn.arg(i));
		}
		return arguments.get_ptr();
	};

	std::vector<as_value> registers;
	if (m_is_function2)
	{
		// A count of 0 still gives one register, so register 0 exists. ctx.registers points into
		// this vector, which lives until the call returns.
		registers.resize(static_cast<size_t>(m_register_count > 0 ? m_register_count : 1));
		ctx.registers = registers.data();
		ctx.register_count = static_cast<int>(registers.size());
		// Preloads fill registers from 1 upward in a fixed order. Each preload takes the next
		// number even past register_count, where its value is dropped. Example: PRELOAD_THIS and
		// PRELOAD_ARGUMENTS with 4 registers put this in r1 and the arguments array in r2.
		int next = 1;
		auto preload = [&](const as_value& v) {
			if (next < ctx.register_count)
				registers[static_cast<size_t>(next)] = v;
			++next;
		};
		const as_value this_value = fn.this_ptr ? as_value(fn.this_ptr) : as_value();
		if (m_flags & PRELOAD_THIS)
			preload(this_value);
		else if (!(m_flags & SUPPRESS_THIS))
			activation->set_own_member(k_this, this_value);
		if (m_flags & PRELOAD_ARGUMENTS)
			preload(as_value(make_arguments()));
		else if (!(m_flags & SUPPRESS_ARGUMENTS))
			activation->set_own_member(k_arguments, as_value(make_arguments()));
		if (m_flags & PRELOAD_SUPER)
		{
			// super is the prototype of this object's prototype, and undefined when either is
			// missing.
			as_object* proto = fn.this_ptr ? fn.this_ptr->get_proto() : nullptr;
			preload(proto && proto->get_proto() ? as_value(proto->get_proto()) : as_value());
		}
		// _global before _parent: the order movies' registers are filled in by the players.
		if (m_flags & PRELOAD_ROOT)
			preload(as_value(ctx.root_movie()));
		if (m_flags & PRELOAD_GLOBAL)
			preload(as_value(vm->get_global()));
		if (m_flags & PRELOAD_PARENT)
			preload(base && base->get_parent() ? as_value(base->get_parent()) : as_value());
		// A parameter with register 0 becomes a named local; one naming a register past the count
		// is stored nowhere.
		for (size_t i = 0; i < m_params.size(); ++i)
		{
			const parameter& p = m_params[i];
			const as_value& v = fn.arg(static_cast<int>(i));
			if (p.m_register > 0 && p.m_register < ctx.register_count)
				registers[static_cast<size_t>(p.m_register)] = v;
			else if (p.m_register == 0)
				activation->set_own_member(p.m_name, v);
		}
	}
	else
	{
		activation->set_own_member(k_arguments, as_value(make_arguments()));
		for (size_t i = 0; i < m_params.size(); ++i)
			activation->set_own_member(m_params[i].m_name, fn.arg(static_cast<int>(i)));
	}

	++vm->m_call_depth;
	ctx.run(m_body, 0, m_length);
	--vm->m_call_depth;
	*fn.result = ctx.result;
}

// The interpreter

void action_context::run(const Uint8* data, size_t start, size_t end)
{
	// pc is an offset into data. start and end bound the block or function body, so branches
	// cannot leave it.
	size_t pc = start;
	while (pc < end && !vm->m_aborted)
	{
		// When take_instruction fails with frame budget left, this script's own budget is spent. A
		// spent frame budget logs once per frame, and later scripts of that frame stop without a
		// line. Defaults are 10,000,000 instructions per block and 40,000,000 per frame.
		if (!vm->take_instruction())
		{
			if (!vm->frame_budget_spent())
				fault("the script's instruction budget is spent (a loop without end?)");
			else if (vm->first_frame_budget_fault())
				fault("the frame's instruction budget is spent; its other scripts are skipped");
			else
				vm->m_aborted = true;
			return;
		}
		const Uint8 code = data[pc];
		// Action code 0 ends the block.
		if (code == 0)
			return;
		size_t length = 0;
		size_t payload = pc + 1;
		// Codes 0x80 and up carry a two-byte little-endian length and then a payload; lower codes
		// are one byte. Example: 0x96 at pc with length 5 has its payload at pc+3, and the next
		// action is at pc+8.
		if (code >= 0x80)
		{
			if (pc + 3 > end)
			{
				fault("action 0x%02X is cut short by the end of its block", code);
				return;
			}
			length = read_u16(data + pc + 1);
			payload = pc + 3;
			if (payload + length > end)
			{
				fault("action 0x%02X runs past the end of its block", code);
				return;
			}
		}
		size_t next = payload + length;
		const Uint8* p = data + payload;
		const Uint8* p_end = p + length;
		bool ok = true;
		if (code < 0x80)
		{
			if (code >= 0x0A && code <= 0x15)
				ok = op_swf4_arith(code);
			else if (code >= 0x40 && code <= 0x53 && code != 0x46)
				ok = op_object(code);
			else
				ok = op_simple(code);
		}
		else
		{
			switch (code)
			{
			case 0x96:
				ok = op_push(p, p_end);
				break;
			case 0x99: // Jump
			case 0x9D: // If
			{
				if (length < 2)
				{
					ok = fault("branch without its offset");
					break;
				}
				bool take = true;
				if (code == 0x9D)
				{
					as_value cond;
					// An If with an empty stack returns: pop has already faulted.
					if (!pop(&cond))
						return;
					take = cond.to_bool();
				}
				if (take)
				{
					// The signed 16-bit offset counts from the end of the branch action: the
					// offset bytes F6 FF (-10) in an action ending at 50 jump to 40. A destination
					// equal to end just ends the loop.
					const Sint64 dest = static_cast<Sint64>(next) + static_cast<Sint16>(read_u16(p));
					if (dest < static_cast<Sint64>(start) || dest > static_cast<Sint64>(end))
					{
						ok = fault("branch to offset %lld outside its block", static_cast<long long>(dest));
						break;
					}
					next = static_cast<size_t>(dest);
				}
				break;
			}
			// Both define forms keep the function body inline after the record; the body length is
			// added so that execution skips the body.
			case 0x9B:
			case 0x8E:
			{
				size_t body_length = 0;
				ok = op_define_function(code, data, p, p_end, end, &body_length);
				next += body_length;
				break;
			}
			default:
				ok = op_with_payload(code, p, p_end);
				break;
			}
		}
		// A return sets returned, which ends this run as well.
		if (!ok || vm->m_aborted || returned)
			return;
		pc = next;
	}
}

bool action_context::op_push(const Uint8* p, const Uint8* end)
{
	// One push action may carry several typed values, pushed in order. The first bad value stops
	// the script, and the values before it stay on the stack.
	while (p < end)
	{
		const Uint8 type = *p++;
		as_value v;
		switch (type)
		{
		case 0:
		{
			std::string s;
			if (!read_cstring(p, end, &s))
				return fault("pushed string without its end");
			v = as_value(std::move(s));
			break;
		}
		case 1:
		{
			if (end - p < 4)
				return fault("pushed float cut short");
			const Uint32 bits = read_u32(p);
			// The four bytes are reinterpreted as a float, relying on the sizes tu_types_validate
			// checks.
			float f;
			std::memcpy(&f, &bits, 4);
			v = as_value(static_cast<double>(f));
			p += 4;
			break;
		}
		case 2:
			v = as_value::null_value();
			break;
		// Type 3 pushes the default value, undefined.
		case 3:
			break;
		case 4:
			if (end - p < 1)
				return fault("pushed register cut short");
			if (!get_register(*p++, &v))
				return false;
			break;
		case 5:
			if (end - p < 1)
				return fault("pushed boolean cut short");
			v = as_value(*p++ != 0);
			break;
		case 6:
		{
			if (end - p < 8)
				return fault("pushed double cut short");
			// Two little-endian halves, the high half first.
			const Uint64 bits = (static_cast<Uint64>(read_u32(p)) << 32) | read_u32(p + 4);
			double d;
			std::memcpy(&d, &bits, 8);
			v = as_value(d);
			p += 8;
			break;
		}
		case 7:
			if (end - p < 4)
				return fault("pushed integer cut short");
			v = as_value(static_cast<double>(static_cast<Sint32>(read_u32(p))));
			p += 4;
			break;
		case 8:
		case 9:
		{
			// Type 8 has a one-byte index and type 9 a two-byte little-endian index into the
			// constant pool of this context.
			const size_t need = type == 8 ? 1 : 2;
			if (static_cast<size_t>(end - p) < need)
				return fault("pushed constant cut short");
			const size_t index = type == 8 ? *p : read_u16(p);
			p += need;
			if (!pool || index >= pool->size())
				return fault("constant %zu is past the pool of %zu", index, pool ? pool->size() : size_t(0));
			v = as_value((*pool)[index]);
			break;
		}
		default:
			return fault("push of unknown type %d", type);
		}
		if (!push(std::move(v)))
			return false;
	}
	return true;
}

bool action_context::op_define_function(int code, const Uint8* data, const Uint8* p, const Uint8* end, size_t block_end,
										size_t* body_length)
{
	std::string name;
	// Record layout: the name; the parameter count; for 0x8E a register-count byte and two flag
	// bytes; then, for each parameter, a register byte (0x8E only) and a name; then the body
	// length.
	if (!read_cstring(p, end, &name) || end - p < 2)
		return fault("DefineFunction record cut short");
	const int count = read_u16(p);
	p += 2;
	int register_count = 0;
	Uint16 flags = 0;
	if (code == 0x8E)
	{
		if (end - p < 3)
			return fault("DefineFunction2 record cut short");
		register_count = p[0];
		flags = static_cast<Uint16>(p[1] | (p[2] << 8));
		p += 3;
	}
	std::vector<script_function::parameter> params;
	for (int i = 0; i < count; ++i)
	{
		script_function::parameter param{0, ""};
		if (code == 0x8E)
		{
			if (end - p < 1)
				return fault("DefineFunction2 parameters cut short");
			param.m_register = *p++;
		}
		if (!read_cstring(p, end, &param.m_name))
			return fault("DefineFunction parameters cut short");
		params.push_back(param);
	}
	if (end - p < 2)
		return fault("DefineFunction record cut short");
	const size_t length = read_u16(p);
	p += 2;
	// The body starts right after the record, at offset end - data within the block, and it must
	// fit before block_end.
	const size_t body = static_cast<size_t>(end - data);
	if (body + length > block_end)
		return fault("function body of %zu bytes runs past its block", length);
	*body_length = length;

	smart_ptr<script_function> f = new script_function(vm->get_function_proto(), code_owner, data + body, length);
	f->m_name = name;
	f->m_params = std::move(params);
	f->m_is_function2 = code == 0x8E;
	f->m_register_count = register_count;
	f->m_flags = flags;
	// The function shares the constant pool in force now and copies the scope chain and clip, so
	// later calls see the surroundings of the definition.
	f->m_pool = pool;
	f->m_scope = scope;
	f->m_target = target_for_functions();
	f->m_version = version;
	const as_value fv(f.get_ptr());
	// An anonymous function is pushed as a value; a named one becomes a local, or a member of the
	// target in frame code.
	if (name.empty())
		return push(fv);
	set_local(name, fv);
	return true;
}

character* action_context::target_for_functions() const
{
	// A function keeps the timeline it was defined on (the block's own clip).
	return base.get_ptr() ? base.get_ptr() : target.get_ptr();
}
} // namespace gameswf
