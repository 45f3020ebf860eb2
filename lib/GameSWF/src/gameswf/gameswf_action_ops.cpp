// The opcodes of the interpreter, by group.
#include "gameswf_action_context.h"
#include "gameswf_clip_script.h"
#include "gameswf_environment.h"
#include "gameswf_root.h"
#include "gameswf_sprite.h"
#include "gameswf_string_util.h"
#include "Random.h"
#include "utility.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace gameswf
{
namespace
{
// Arguments of one call, elements of one array literal.
const double MaxArgs = 65535;

Uint16 read_u16(const Uint8* p)
{
	// Reads two bytes as a little-endian value, so bytes 0x34 then 0x12 give 0x1234 (4660); the
	// caller must already have checked that two bytes remain.
	return static_cast<Uint16>(p[0] | (p[1] << 8));
}

bool read_cstring(const Uint8*& p, const Uint8* end, std::string* out)
{
	// The search stays inside [p, end), so a string without its NUL before the record's end is
	// never read past; a zero-length range finds nothing and fails.
	const Uint8* nul = static_cast<const Uint8*>(std::memchr(p, 0, static_cast<size_t>(end - p)));
	if (!nul)
		return false;
	out->assign(reinterpret_cast<const char*>(p), static_cast<size_t>(nul - p));
	// On success p moves past the NUL, ready for the next field; on failure both p and out are
	// left as they were. A lone NUL gives an empty string and advances p by one.
	p = nul + 1;
	return true;
}

void log_skipped(int code)
{
	// One flag per low byte of the code, shared by every context for the life of the process, so
	// each unsupported code is logged at most once however often scripts hit it.
	static bool s_logged[256] = {};
	if (!s_logged[code & 0xFF])
	{
		s_logged[code & 0xFF] = true;
		log_msg("actions: action 0x%02X is not supported; skipped", code);
	}
}

// Character counts of scripts of version 6 and later; bytes before.
size_t text_length(const std::string& s, int version)
{
	return version >= 6 ? utf8_length(s) : s.size();
}

// The 1-based extract of the old string actions: a start below 1 counts as 1, a negative
// count takes the rest.
std::string extract(const std::string& s, double index, double count, bool characters)
{
	const size_t length = characters ? utf8_length(s) : s.size();
	// The index is 1-based and truncated: index 2.7 gives start 1, while index 0 or -3 give start
	// -1, which is clamped to 0. A NaN index also starts at 0.
	double start = std::isnan(index) ? 0 : std::trunc(index) - 1;
	if (start < 0)
		start = 0;
	// A start at or past the end gives empty text; for "hello", index 6 gives start 5, which
	// equals the length.
	if (start >= static_cast<double>(length))
		return "";
	// A NaN count takes nothing; a negative count or one running past the end takes the rest. For
	// "hello", index 2 and count 3 give "ell", and index 2 with count -1 gives "ello".
	double n = std::isnan(count) ? 0 : std::trunc(count);
	if (n < 0 || n > static_cast<double>(length) - start)
		n = static_cast<double>(length) - start;
	const size_t from = static_cast<size_t>(start), take = static_cast<size_t>(n);
	return characters ? utf8_substr(s, from, take) : s.substr(from, take);
}
} // namespace

bool action_context::pop_args(std::vector<as_value>* args)
{
	as_value count;
	// The count is popped first, and it stays popped even when the count is then refused.
	if (!pop(&count))
		return false;
	const double n = count.to_number();
	// A NaN or negative count means no arguments: args is left as the caller passed it and no more
	// values are popped.
	if (std::isnan(n) || n < 0)
		return true;
	// The count must fit both the fixed cap and the values actually on the stack, so a forged
	// count can neither allocate a huge vector nor pop past the bottom.
	if (n > MaxArgs || n > static_cast<double>(stack.size()))
		return fault("%.0f arguments asked with %zu values on the stack", n, stack.size());
	// A fractional count is truncated, so 2.9 takes two values.
	const size_t k = static_cast<size_t>(n);
	args->resize(k);
	// The first value popped (the top of the stack) becomes args[0].
	for (size_t i = 0; i < k; ++i)
	{
		(*args)[i] = std::move(stack.back());
		stack.pop_back();
	}
	return true;
}

bool action_context::op_swf4_arith(int code)
{
	as_value b, a;
	if (code == 0x12 || code == 0x14) // Not, StringLength: one operand
	{
		if (!pop(&a))
			return false;
		if (code == 0x12)
			return push(as_value(!a.to_bool()));
		return push(as_value(static_cast<double>(text_length(a.to_string(), version))));
	}
	if (code == 0x15) // StringExtract
	{
		as_value count, index, s;
		if (!pop(&count) || !pop(&index) || !pop(&s))
			return false;
		return push(as_value(extract(s.to_string(), index.to_number(), count.to_number(), version >= 6)));
	}
	// b is popped first, so a is the deeper operand: with 7 pushed and then 2, code 0x0B pushes 7
	// - 2 = 5.
	if (!pop(&b) || !pop(&a))
		return false;
	// Both numbers are computed before the switch; the logical codes ignore them and test the
	// original values with to_bool.
	const double x = a.to_number(), y = b.to_number();
	switch (code)
	{
	case 0x0A:
		return push(as_value(x + y));
	case 0x0B:
		return push(as_value(x - y));
	case 0x0C:
		return push(as_value(x * y));
	case 0x0D:
		return push(as_value(x / y));
	case 0x0E:
		// This is a numeric comparison, so a NaN on either side gives false.
		return push(as_value(x == y));
	case 0x0F:
		return push(as_value(x < y));
	case 0x10:
		return push(as_value(a.to_bool() && b.to_bool()));
	case 0x11:
		return push(as_value(a.to_bool() || b.to_bool()));
	case 0x13:
		// Here both values are compared as text, so the number 1 and the text "1" are equal.
		return push(as_value(a.to_string() == b.to_string()));
	}
	// A code that matches no case here has still consumed two values and pushes nothing.
	return true;
}

bool action_context::op_simple(int code)
{
	// This is null when the target is not a sprite; the frame and play-state cases then do nothing
	// and still succeed.
	sprite_instance* sprite = target_sprite();
	as_value a, b, c;
	switch (code)
	{
	case 0x04: // NextFrame
	case 0x05: // PreviousFrame
		if (sprite)
		{
			// The move is one frame relative to the current frame, and the clip is then stopped.
			sprite->goto_frame(sprite->get_current_frame() + (code == 0x04 ? 1 : -1));
			sprite->set_play_state(sprite_instance::STOP);
		}
		return true;
	case 0x06:
		if (sprite)
			sprite->set_play_state(sprite_instance::PLAY);
		return true;
	case 0x07:
		if (sprite)
			sprite->set_play_state(sprite_instance::STOP);
		return true;
	case 0x17:
		return pop(&a);
	case 0x18: // ToInteger
		if (!pop(&a))
			return false;
		// The value passes through to_int, so the result is whole.
		return push(as_value(static_cast<double>(a.to_int())));
	case 0x1C:
		if (!pop(&a))
			return false;
		return push(get_variable(a.to_string()));
	case 0x1D:
		// The value is on top and the name below it, so they are popped in that order.
		if (!pop(&b) || !pop(&a))
			return false;
		set_variable(a.to_string(), b);
		return true;
	case 0x20: // SetTarget2
	{
		if (!pop(&a))
			return false;
		// A value that already is a clip is used as it is; only other values are read as a path.
		character* ch = a.to_character();
		if (!ch)
		{
			const std::string path = a.to_string();
			// Paths are resolved from base, not from the current target, and empty text means base
			// itself.
			ch = path.empty() ? base.get_ptr() : find_target_from(base.get_ptr(), path);
		}
		// A path that finds nothing sets the target back to base rather than leaving it where it
		// was.
		target = ch ? ch : base.get_ptr();
		return true;
	}
	case 0x21: // StringAdd
	{
		if (!pop(&b) || !pop(&a))
			return false;
		std::string s = a.to_string();
		const std::string t = b.to_string();
		// The size is checked before concatenating, so text over the limit is never built; fault
		// stops the script.
		if (s.size() + t.size() > as_vm::get_max_text_bytes())
			return fault("a text of more than %zu bytes", as_vm::get_max_text_bytes());
		s += t;
		return push(as_value(std::move(s)));
	}
	case 0x22: // GetProperty
	{
		if (!pop(&b) || !pop(&a))
			return false;
		character* ch = a.to_character();
		// Unlike SetTarget2, a path here is resolved with find_target, from this context.
		if (!ch)
			ch = find_target(a.to_string());
		as_value v;
		// When no clip is found, undefined is still pushed, so the stack stays balanced.
		if (ch)
			get_clip_property(ch, b.to_int(), &v);
		return push(v);
	}
	case 0x23: // SetProperty
	{
		// The stack holds target, index, value from bottom to top, so they pop in reverse.
		if (!pop(&c) || !pop(&b) || !pop(&a))
			return false;
		character* ch = a.to_character();
		if (!ch)
			ch = find_target(a.to_string());
		if (ch)
			set_clip_property(ch, b.to_int(), c);
		return true;
	}
	case 0x26:
		if (!pop(&a))
			return false;
		do_trace(a.to_string());
		return true;
	case 0x29: // StringLess
	case 0x68: // StringGreater
		if (!pop(&b) || !pop(&a))
			return false;
		// These are std::string comparisons, so the ordering is by bytes, not by decoded
		// characters.
		return push(as_value(code == 0x29 ? a.to_string() < b.to_string() : a.to_string() > b.to_string()));
	case 0x30: // RandomNumber
	{
		if (!pop(&a))
			return false;
		const Sint32 n = a.to_int();
		// A count of 0 or below pushes 0 without asking the random source.
		return push(as_value(n > 0 ? Random::GetRandom(n) : 0));
	}
	case 0x31: // MBStringLength
		if (!pop(&a))
			return false;
		return push(as_value(static_cast<double>(utf8_length(a.to_string()))));
	case 0x35: // MBStringExtract
	{
		as_value count, index, s;
		if (!pop(&count) || !pop(&index) || !pop(&s))
			return false;
		return push(as_value(extract(s.to_string(), index.to_number(), count.to_number(), true)));
	}
	case 0x32: // CharToAscii
	case 0x36: // MBCharToAscii
	{
		if (!pop(&a))
			return false;
		const std::string s = a.to_string();
		// Empty text gives code 0.
		if (s.empty())
			return push(as_value(0));
		size_t pos = 0;
		// Scripts of version 6 and later, and the multibyte variant, decode the first UTF-8
		// character; older 0x32 takes the first byte as an unsigned value from 0 to 255.
		const Uint32 ch = (version >= 6 || code == 0x36) ? utf8_decode_next(s, &pos) : static_cast<Uint8>(s[0]);
		return push(as_value(static_cast<double>(ch)));
	}
	case 0x33: // AsciiToChar
	case 0x37: // MBAsciiToChar
	{
		if (!pop(&a))
			return false;
		// Only the low 16 bits are kept, so 65601 gives code 65; code 0 gives empty text instead
		// of a NUL character.
		const Uint32 n = static_cast<Uint32>(a.to_int()) & 0xFFFF;
		std::string s;
		if (n != 0)
			utf8_append(&s, n);
		return push(as_value(std::move(s)));
	}
	case 0x34: // GetTime
		// The timer is floored, so the result is a whole number.
		return push(as_value(std::floor(vm->get_timer())));
	case 0x3A: // Delete
	{
		if (!pop(&b) || !pop(&a))
			return false;
		as_object* obj = a.to_object();
		// Deleting from a value that is not an object pushes false.
		return push(as_value(obj ? obj->delete_member(b.to_string()) : false));
	}
	case 0x3B: // Delete2
	{
		if (!pop(&a))
			return false;
		const tu_stringi name(a.to_string());
		// The scope runs outermost first, so walking from the back tries the innermost activation
		// first; the first successful delete ends the search before the target is tried.
		for (size_t i = scope.size(); i-- > 0;)
			if (scope[i]->delete_member(name))
				return push(as_value(true));
		return push(as_value(target ? target->delete_member(name) : false));
	}
	case 0x3C: // DefineLocal
		if (!pop(&b) || !pop(&a))
			return false;
		set_local(a.to_string(), b);
		return true;
	case 0x3D: // CallFunction
	case 0x3E: // Return
		return op_call(code);
	case 0x3F: // Modulo
		if (!pop(&b) || !pop(&a))
			return false;
		// fmod keeps the sign of the dividend: -7 modulo 3 gives -1, and a zero divisor gives NaN.
		return push(as_value(std::fmod(a.to_number(), b.to_number())));
	case 0x60: // BitAnd
	case 0x61:
	case 0x62:
	case 0x63:
	case 0x64:
	case 0x65:
	{
		if (!pop(&b) || !pop(&a))
			return false;
		const Sint32 x = a.to_int(), y = b.to_int();
		// The shift count uses only its low five bits, so a shift of 33 acts as a shift of 1.
		const int shift = y & 31;
		switch (code)
		{
		case 0x60:
			return push(as_value(static_cast<double>(x & y)));
		case 0x61:
			return push(as_value(static_cast<double>(x | y)));
		case 0x62:
			return push(as_value(static_cast<double>(x ^ y)));
		case 0x63:
			// The left shift is done on the unsigned value and then read back as signed: 1 shifted
			// by 31 gives -2147483648.
			return push(as_value(static_cast<double>(static_cast<Sint32>(static_cast<Uint32>(x) << shift))));
		case 0x64:
			return push(as_value(static_cast<double>(x >> shift)));
		default:
			// This unsigned right shift fills with zeros: -1 shifted by 28 gives 15.
			return push(as_value(static_cast<double>(static_cast<Uint32>(x) >> shift)));
		}
	}
	case 0x66: // StrictEquals
		if (!pop(&b) || !pop(&a))
			return false;
		return push(as_value(a.strictly_equals(b)));
	case 0x67: // Greater
	{
		if (!pop(&b) || !pop(&a))
			return false;
		// Greater is computed as "b less than a". An undefined comparison, such as one involving
		// NaN, pushes undefined instead of a boolean.
		const compare_result r = as_less_than(b, a);
		return push(r == COMPARE_UNDEFINED ? as_value() : as_value(r == COMPARE_TRUE));
	}
	default:
		log_skipped(code);
		return true;
	}
}

bool action_context::get_value_member(const as_value& obj, const std::string& name, as_value* out)
{
	// Clearing out first means every failed lookup leaves undefined, which GetMember and
	// CallMethod rely on.
	out->set_undefined();
	if (as_object* o = obj.to_object())
		return o->get_member(tu_stringi(name), out);
	if (obj.is_string())
	{
		// Strings answer length themselves, counted the same way as StringLength; every other name
		// comes from the String prototype when the VM has one.
		if (tu_stringi::equal(name, "length"))
		{
			*out = as_value(static_cast<double>(text_length(obj.get_string(), version)));
			return true;
		}
		as_object* proto = vm->get_string_proto();
		return proto && proto->get_member(tu_stringi(name), out);
	}
	return false;
}

bool action_context::new_object(const as_value& ctor, const as_value* args, int nargs, as_value* out)
{
	// A constructor that is not a function still yields a new plain object; this never fails, so
	// it returns true on every path.
	as_function* f = ctor.to_function();
	if (!f)
	{
		*out = as_value(vm->new_object());
		return true;
	}
	if (dynamic_cast<builtin_function*>(f))
	{
		// Native constructors make their own object.
		const as_value made = call_function(ctor, env(), nullptr, args, nargs);
		*out = made.is_object() ? made : as_value(vm->new_object());
		return true;
	}
	// Script constructors run on a new object whose prototype is the function's prototype object;
	// whatever they return is ignored and that object is pushed.
	smart_ptr<as_object> obj = new as_object(f->get_prototype_object());
	call_function(ctor, env(), obj.get_ptr(), args, nargs);
	*out = as_value(obj.get_ptr());
	return true;
}

bool action_context::op_call(int code)
{
	if (code == 0x3E) // Return
	{
		// The return value is kept in result and the returned flag is set for the caller to act
		// on.
		if (!pop(&result))
			return false;
		returned = true;
		return true;
	}
	// The depth check comes before anything is popped, so a refused call leaves its operands on
	// the stack.
	if (vm->m_call_depth >= as_vm::get_max_call_depth())
		return fault("calls nested deeper than %d", as_vm::get_max_call_depth());
	as_value name;
	if (!pop(&name))
		return false;
	std::vector<as_value> args;
	if (!pop_args(&args))
		return false;
	// A function value on the stack is called directly; any other value is read as a variable
	// name.
	const as_value func = name.to_function() ? name : get_variable(name.to_string());
	// The callee's this is the current target.
	as_object* self = target.get_ptr();
	const as_value r = call_function(func, env(), self, args.data(), static_cast<int>(args.size()));
	return push(r);
}

bool action_context::op_object(int code)
{
	as_value a, b, c;
	switch (code)
	{
	case 0x40: // NewObject
	{
		if (!pop(&a))
			return false;
		std::vector<as_value> args;
		if (!pop_args(&args))
			return false;
		as_value made;
		// The constructor is looked up by name as a variable.
		new_object(get_variable(a.to_string()), args.data(), static_cast<int>(args.size()), &made);
		return push(made);
	}
	case 0x41: // DefineLocal2
		if (!pop(&a))
			return false;
		if (!scope.empty())
		{
			// The name is declared only when it is missing, so an existing value is kept; inside a
			// function it goes on the innermost activation, otherwise on the target.
			if (!scope.back()->find_own_member(a.to_string()))
				scope.back()->set_own_member(a.to_string(), as_value());
		}
		else if (target && !target->find_own_member(a.to_string()))
			target->set_member(a.to_string(), as_value());
		return true;
	case 0x42: // InitArray
	{
		std::vector<as_value> elements;
		// The first element popped becomes index 0, so the top of the stack is the first element.
		if (!pop_args(&elements))
			return false;
		smart_ptr<as_array> array = vm->new_array();
		for (auto& e : elements)
			array->push(e);
		return push(as_value(array.get_ptr()));
	}
	case 0x43: // InitObject
	{
		if (!pop(&a))
			return false;
		const double n = a.to_number();
		if (std::isnan(n) || n < 0)
			return push(as_value(vm->new_object()));
		// Each member takes two values, so the stack must hold at least twice the count.
		if (n > MaxArgs || n * 2 > static_cast<double>(stack.size()))
			return fault("%.0f members asked with %zu values on the stack", n, stack.size());
		smart_ptr<as_object> obj = vm->new_object();
		// A fractional count is truncated by the cast. Each pair is popped value first and then
		// key, so a key sits below its value on the stack; a repeated key keeps the value popped
		// last.
		for (int i = 0; i < static_cast<int>(n); ++i)
		{
			as_value value, key;
			pop(&value);
			pop(&key);
			obj->set_member(key.to_string(), value);
		}
		return push(as_value(obj.get_ptr()));
	}
	case 0x44: // TypeOf
		if (!pop(&a))
			return false;
		return push(as_value(a.type_of()));
	case 0x45: // TargetPath
	{
		if (!pop(&a))
			return false;
		character* ch = a.to_character();
		// A value that is not a clip pushes undefined.
		return push(ch ? as_value(ch->get_target_path()) : as_value());
	}
	case 0x47: // Add2
	{
		if (!pop(&b) || !pop(&a))
			return false;
		// Objects stay objects (their valueOf): only a text on either side makes a text.
		const as_value& x = a;
		const as_value& y = b;
		if (x.is_string() || y.is_string())
		{
			std::string s = x.to_string();
			const std::string t = y.to_string();
			if (s.size() + t.size() > as_vm::get_max_text_bytes())
				return fault("a text of more than %zu bytes", as_vm::get_max_text_bytes());
			s += t;
			return push(as_value(std::move(s)));
		}
		return push(as_value(x.to_number() + y.to_number()));
	}
	case 0x48: // Less2
	{
		if (!pop(&b) || !pop(&a))
			return false;
		const compare_result r = as_less_than(a, b);
		return push(r == COMPARE_UNDEFINED ? as_value() : as_value(r == COMPARE_TRUE));
	}
	case 0x49: // Equals2
		if (!pop(&b) || !pop(&a))
			return false;
		return push(as_value(a.equals(b)));
	case 0x4A: // ToNumber
		if (!pop(&a))
			return false;
		return push(as_value(a.to_number()));
	case 0x4B: // ToString
		if (!pop(&a))
			return false;
		return push(as_value(a.to_string()));
	case 0x4C: // PushDuplicate
		if (stack.empty())
			return fault("stack underflow");
		// The pushed value is a copy of the top, not a second reference to the same slot.
		return push(as_value(stack.back()));
	case 0x4D: // StackSwap
		if (stack.size() < 2)
			return fault("stack underflow");
		std::swap(stack[stack.size() - 1], stack[stack.size() - 2]);
		return true;
	case 0x4E: // GetMember
	{
		if (!pop(&b) || !pop(&a))
			return false;
		as_value v;
		// The found flag is ignored; a missing member pushes undefined because get_value_member
		// has cleared v.
		get_value_member(a, b.to_string(), &v);
		return push(v);
	}
	case 0x4F: // SetMember
	{
		if (!pop(&c) || !pop(&b) || !pop(&a))
			return false;
		if (as_object* obj = a.to_object())
		{
			// This holds a reference for the length of set_member, so the object stays alive even
			// if setting the member drops its other references.
			smart_ptr<as_object> keep(obj);
			obj->set_member(tu_stringi(b.to_string()), c);
		}
		return true;
	}
	case 0x50: // Increment
	case 0x51: // Decrement
		if (!pop(&a))
			return false;
		// The value is converted to a number first, so the text "5" increments to 6.
		return push(as_value(a.to_number() + (code == 0x50 ? 1 : -1)));
	case 0x52: // CallMethod
	{
		if (vm->m_call_depth >= as_vm::get_max_call_depth())
			return fault("calls nested deeper than %d", as_vm::get_max_call_depth());
		if (!pop(&b) || !pop(&a))
			return false;
		std::vector<as_value> args;
		if (!pop_args(&args))
			return false;
		as_value func;
		as_object* self = a.to_object();
		// An undefined or empty method name means the object value itself is called as the
		// function.
		const std::string name = b.is_undefined() ? std::string() : b.to_string();
		if (name.empty())
			func = a;
		else
			get_value_member(a, name, &func);
		smart_ptr<as_object> boxed;
		// Only a string receiver whose member resolved to a function is boxed; any other value
		// that is not an object is called with a null this.
		if (!self && a.is_string() && func.to_function())
		{
			// String methods get the text as a boxed this.
			boxed = vm->new_object();
			// The boxed object carries the original string as its own member __text.
			boxed->set_own_member("__text", a);
			self = boxed.get_ptr();
		}
		const as_value r = call_function(func, env(), self, args.data(), static_cast<int>(args.size()));
		return push(r);
	}
	default:
		log_skipped(code);
		return true;
	}
}

bool action_context::op_with_payload(int code, const Uint8* p, const Uint8* end)
{
	sprite_instance* sprite = target_sprite();
	switch (code)
	{
	case 0x81: // GotoFrame
		// Each case checks the payload length before reading it, and faults on a record that is
		// too short.
		if (end - p < 2)
			return fault("GotoFrame record cut short");
		if (sprite)
			sprite->goto_frame(read_u16(p));
		return true;
	case 0x83: // GetURL
	{
		std::string url, target_name;
		if (!read_cstring(p, end, &url) || !read_cstring(p, end, &target_name))
			return fault("GetURL record cut short");
		do_fscommand(url, target_name);
		return true;
	}
	case 0x87: // StoreRegister
		if (end - p < 1)
			return fault("StoreRegister record cut short");
		if (stack.empty())
			return fault("stack underflow");
		// The value is copied into the register without being popped; the register number is one
		// byte, and set_register decides whether it is in range.
		return set_register(*p, stack.back());
	case 0x88: // ConstantPool
	{
		if (end - p < 2)
			return fault("ConstantPool record cut short");
		// The same record again (a loop around it) makes the same strings.
		if (pool && pool_record == p)
			return true;
		// The payload start is remembered before p advances, because that is the pointer the check
		// above compares on the next pass.
		const Uint8* const record = p;
		const int count = read_u16(p);
		p += 2;
		auto strings = std::make_shared<std::vector<std::string>>();
		// The count is not trusted for a reservation: a loop over a pool claiming 65,535 strings
		// would map and clear megabytes on every pass. The list grows with what the record holds.
		for (int i = 0; i < count; ++i)
		{
			std::string s;
			if (!read_cstring(p, end, &s))
				return fault("ConstantPool holds %d of its %d strings", i, count);
			strings->push_back(std::move(s));
		}
		pool = strings;
		pool_record = record;
		return true;
	}
	case 0x8B: // SetTarget
	{
		std::string path;
		if (!read_cstring(p, end, &path))
			return fault("SetTarget record cut short");
		// Like SetTarget2: the path is resolved from base, and both an empty path and a failed
		// lookup fall back to base.
		character* ch = path.empty() ? base.get_ptr() : find_target_from(base.get_ptr(), path);
		target = ch ? ch : base.get_ptr();
		return true;
	}
	case 0x8C: // GoToLabel
	{
		std::string label;
		if (!read_cstring(p, end, &label))
			return fault("GoToLabel record cut short");
		if (sprite)
			sprite->goto_labeled_frame(label);
		return true;
	}
	case 0x9A: // GetURL2
	{
		as_value target_value, url;
		if (!pop(&target_value) || !pop(&url))
			return false;
		// The target is on top and the URL below it.
		do_fscommand(url.to_string(), target_value.to_string());
		return true;
	}
	case 0x9E:
		return op_call_frame();
	case 0x9F:
		return op_goto_frame2(p, end);
	default:
		log_skipped(code);
		return true;
	}
}

namespace
{
// Splits "path:frame" (the frame a label or number); without a colon the whole is the frame.
void split_frame_spec(const std::string& spec, std::string* path, std::string* frame)
{
	// The last colon splits the text: "a:b:3" gives path "a:b" and frame "3", and "lbl" with no
	// colon gives an empty path and frame "lbl".
	const size_t colon = spec.rfind(':');
	if (colon == std::string::npos)
	{
		path->clear();
		*frame = spec;
		return;
	}
	*path = spec.substr(0, colon);
	*frame = spec.substr(colon + 1);
}

// The frame (from 0) a label or a 1-based number names; -1 when none.
int resolve_frame(sprite_instance* sprite, const std::string& frame)
{
	// Numeric text is a 1-based frame: "3" gives 2, while "0" or "70000" give -1; text that is not
	// a number is looked up as a label.
	const double n = string_to_number(frame);
	if (!std::isnan(n))
		return n >= 1 && n <= 65535 ? static_cast<int>(n) - 1 : -1;
	return sprite->get_timeline()->get_labeled_frame(frame);
}
} // namespace

bool action_context::op_goto_frame2(const Uint8* p, const Uint8* end)
{
	if (end - p < 1)
		return fault("GotoFrame2 record cut short");
	// Bit 0 of the flags byte chooses play or stop afterwards; bit 1 says a two-byte bias follows
	// the flags byte.
	const bool play = (p[0] & 1) != 0;
	int bias = 0;
	if (p[0] & 2)
	{
		if (end - p < 3)
			return fault("GotoFrame2 record cut short");
		bias = read_u16(p + 1);
	}
	as_value frame;
	if (!pop(&frame))
		return false;
	sprite_instance* sprite = target_sprite();
	int index = -1;
	// Text can name a clip as well as a frame; a number always applies to the target sprite.
	if (frame.is_string())
	{
		std::string path, spec;
		split_frame_spec(frame.get_string(), &path, &spec);
		character* ch = path.empty() ? target.get_ptr() : find_target(path);
		sprite = ch && ch->is(character::SPRITE) ? static_cast<sprite_instance*>(ch) : nullptr;
		if (sprite)
			index = resolve_frame(sprite, spec);
	}
	else
	{
		const double n = frame.to_number();
		// A number outside 1 to 65535, or one that is not finite, leaves index at -1, and nothing
		// happens.
		if (std::isfinite(n) && n >= 1 && n <= 65535)
			index = static_cast<int>(n) - 1;
	}
	if (!sprite || index < 0)
		return true;
	// The bias is added to the 0-based index: frame 3 with bias 10 goes to index 12.
	sprite->goto_frame(index + bias);
	sprite->set_play_state(play ? sprite_instance::PLAY : sprite_instance::STOP);
	return true;
}

bool action_context::op_call_frame()
{
	as_value frame;
	if (!pop(&frame))
		return false;
	std::string path, spec;
	split_frame_spec(frame.to_string(), &path, &spec);
	// An empty path means the current target, just as in GotoFrame2.
	character* ch = path.empty() ? target.get_ptr() : find_target(path);
	if (!ch || !ch->is(character::SPRITE))
		return true;
	sprite_instance* sprite = static_cast<sprite_instance*>(ch);
	const int index = resolve_frame(sprite, spec);
	// Indices outside the clip's frames are ignored without a fault.
	if (index < 0 || index >= sprite->get_frame_count())
		return true;
	// This holds a reference so the sprite survives even if the frame's scripts remove it.
	smart_ptr<sprite_instance> keep(sprite);
	// The frame's scripts run now, on that clip, as a subroutine.
	for (const auto& tag : sprite->get_timeline()->get_playlist(index))
	{
		const membuf* actions = tag->get_actions();
		// Tags without actions are skipped, and so are all remaining tags once the VM has aborted.
		if (!actions || vm->m_aborted)
			continue;
		// Depth is checked before each tag, so CallFrame calls that run into each other stop at
		// the same limit as function calls.
		if (vm->m_call_depth >= as_vm::get_max_call_depth())
			return fault("calls nested deeper than %d", as_vm::get_max_call_depth());
		// Each tag runs in its own context, with the called clip as its base and this script's
		// version; the playhead does not move.
		action_context sub(vm, sprite, sprite->get_movie_definition(), version);
		++vm->m_call_depth;
		sub.run(actions->data(), 0, actions->size());
		--vm->m_call_depth;
	}
	return true;
}
} // namespace gameswf
