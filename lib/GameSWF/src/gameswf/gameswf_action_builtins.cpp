// The script state of a root and the built-ins its scripts find: Object, Array, Math, Number,
// String, parseInt, trace, getTimer and the MovieClip methods.
#include "gameswf_action.h"
#include "gameswf_action_context.h"
#include "gameswf_character.h"
#include "gameswf_clip_script.h"
#include "gameswf_root.h"
#include "gameswf_string_util.h"
#include "Random.h"
#include "utility.h"

#include <chrono>
#include <cmath>
#include <limits>

namespace gameswf
{
// Default limits: ten million instructions per script (four times that per frame) and 100 nested
// calls. set_limits replaces all three for every root.
Uint64 as_vm::s_instructions_per_block = 10000000;
int as_vm::s_max_call_depth = 100;
size_t as_vm::s_max_text_bytes = as_vm::DefaultMaxTextBytes;

namespace
{
// steady_clock, so getTimer never goes backwards when the wall clock is changed.
double now_ms()
{
	using namespace std::chrono;
	return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// The VM of the caller's clip, else of this when it is a clip, else of the current owner root;
// null when there is none.
as_vm* vm_of(const fn_call& fn)
{
	if (fn.env && fn.env->get_target())
		return get_vm(fn.env->get_target());
	if (fn.this_ptr && fn.this_ptr->cast_to_character())
		return get_vm(fn.this_ptr->cast_to_character());
	root* r = as_object::get_current_owner();
	return r ? r->get_vm() : nullptr;
}

// The text a String method works on: a boxed text, or the object's text form.
std::string this_text(const fn_call& fn)
{
	if (!fn.this_ptr)
		return "";
	const as_value* boxed = fn.this_ptr->find_own_member("__text");
	return boxed ? boxed->to_string() : fn.this_ptr->to_string();
}

as_array* this_array(const fn_call& fn)
{
	return fn.this_ptr && fn.this_ptr->is_array() ? static_cast<as_array*>(fn.this_ptr) : nullptr;
}

void g_trace(const fn_call& fn)
{
	const std::string text = fn.arg(0).to_string();
	as_vm* vm = vm_of(fn);
	if (!vm)
		return;
	// A context with no clip is enough to reach do_trace, which sends the text to the trace
	// callback or to the log.
	action_context ctx(vm, nullptr, nullptr, 8);
	ctx.do_trace(text);
}

void g_get_timer(const fn_call& fn)
{
	// Whole milliseconds since this root's VM was made; 0 without a VM.
	as_vm* vm = vm_of(fn);
	*fn.result = as_value(vm ? std::floor(vm->get_timer()) : 0.0);
}

void g_number(const fn_call& fn)
{
	*fn.result = as_value(fn.nargs > 0 ? fn.arg(0).to_number() : 0.0);
}

void g_string(const fn_call& fn)
{
	*fn.result = as_value(fn.nargs > 0 ? fn.arg(0).to_string() : std::string());
}

void g_is_nan(const fn_call& fn)
{
	*fn.result = as_value(std::isnan(fn.arg(0).to_number()));
}

// parseInt: optional sign, "0x" for 16, digits of the radix up to the first other character.
void g_parse_int(const fn_call& fn)
{
	const std::string s = fn.arg(0).to_string();
	const double nan = std::numeric_limits<double>::quiet_NaN();
	// A radix of 0, or none given, means 10, or 16 after a 0x prefix; any other radix outside
	// 2..36 gives NaN.
	int radix = fn.nargs > 1 ? fn.arg(1).to_int() : 0;
	if (fn.nargs > 1 && (radix < 2 || radix > 36) && radix != 0)
	{
		*fn.result = as_value(nan);
		return;
	}
	size_t i = 0;
	while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r'))
		++i;
	bool negative = false;
	if (i < s.size() && (s[i] == '-' || s[i] == '+'))
		negative = s[i++] == '-';
	if ((radix == 0 || radix == 16) && i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X'))
	{
		radix = 16;
		i += 2;
	}
	if (radix == 0)
		radix = 10;
	double v = 0;
	size_t digits = 0;
	// digits counts only accepted digits, because break skips the increment. So "12abc" gives 12,
	// "0x1F" gives 31, and "abc" or a bare "0x" gives NaN.
	for (; i < s.size(); ++i, ++digits)
	{
		const char c = s[i];
		int d = -1;
		if (c >= '0' && c <= '9')
			d = c - '0';
		else if (c >= 'a' && c <= 'z')
			d = c - 'a' + 10;
		else if (c >= 'A' && c <= 'Z')
			d = c - 'A' + 10;
		if (d < 0 || d >= radix)
			break;
		v = v * radix + d;
	}
	*fn.result = as_value(digits == 0 ? nan : (negative ? -v : v));
}

// An object argument is returned itself, so Object(o) is o; anything else gives a new plain
// object.
void g_object_ctor(const fn_call& fn)
{
	if (fn.nargs > 0 && fn.arg(0).is_object())
	{
		*fn.result = fn.arg(0);
		return;
	}
	as_vm* vm = vm_of(fn);
	if (vm)
		*fn.result = as_value(vm->new_object());
}

void g_array_ctor(const fn_call& fn)
{
	as_vm* vm = vm_of(fn);
	if (!vm)
		return;
	smart_ptr<as_array> a = vm->new_array();
	// A single whole number in 0..MaxElements sets the length, so Array(3) has length 3. A single
	// fractional or negative number gives an empty array, and any other arguments become the
	// elements.
	if (fn.nargs == 1 && fn.arg(0).is_number())
	{
		const double n = fn.arg(0).to_number();
		if (n >= 0 && n <= static_cast<double>(as_array::MaxElements) && n == std::floor(n))
			a->resize(static_cast<size_t>(n));
	}
	else
		for (int i = 0; i < fn.nargs; ++i)
			a->push(fn.arg(i));
	*fn.result = as_value(a.get_ptr());
}

void object_to_string(const fn_call& fn)
{
	*fn.result = as_value(fn.this_ptr ? fn.this_ptr->to_string() : std::string("[object Object]"));
}

void object_value_of(const fn_call& fn)
{
	*fn.result = as_value(fn.this_ptr);
}

void object_has_own_property(const fn_call& fn)
{
	*fn.result = as_value(fn.this_ptr && fn.this_ptr->find_own_member(fn.arg(0).to_string()) != nullptr);
}

// addProperty(name, getter, setter): a member read and written through functions.
void object_add_property(const fn_call& fn)
{
	// addProperty gives false without a name, a this or a getter function; a missing setter is
	// passed on as null.
	as_function* getter = fn.arg(1).to_function();
	as_function* setter = fn.arg(2).to_function();
	const std::string name = fn.arg(0).to_string();
	if (!fn.this_ptr || name.empty() || !getter)
	{
		*fn.result = as_value(false);
		return;
	}
	fn.this_ptr->add_property(name, getter, setter);
	*fn.result = as_value(true);
}

void array_push(const fn_call& fn)
{
	as_array* a = this_array(fn);
	if (!a)
		return;
	// Stops at the first value the array refuses and logs once; the result is the length reached.
	for (int i = 0; i < fn.nargs; ++i)
		if (!a->push(fn.arg(i)))
		{
			log_error("actions: Array.push past the largest array; not added");
			break;
		}
	*fn.result = as_value(static_cast<double>(a->size()));
}

void array_pop(const fn_call& fn)
{
	as_array* a = this_array(fn);
	// An empty array leaves the result undefined.
	if (!a || a->size() == 0)
		return;
	*fn.result = a->at(a->size() - 1);
	a->resize(a->size() - 1);
}

void array_join(const fn_call& fn)
{
	as_array* a = this_array(fn);
	if (!a)
		return;
	// An undefined separator counts as none and gives ",".
	const std::string separator = fn.nargs > 0 && !fn.arg(0).is_undefined() ? fn.arg(0).to_string() : ",";
	*fn.result = as_value(a->join(separator));
}

void array_to_string(const fn_call& fn)
{
	as_array* a = this_array(fn);
	*fn.result = as_value(a ? a->join(",") : std::string());
}

void math_floor(const fn_call& fn)
{
	*fn.result = as_value(std::floor(fn.arg(0).to_number()));
}

void math_ceil(const fn_call& fn)
{
	*fn.result = as_value(std::ceil(fn.arg(0).to_number()));
}

// Halves round up (towards +infinity), as the player does.
void math_round(const fn_call& fn)
{
	*fn.result = as_value(std::floor(fn.arg(0).to_number() + 0.5));
}

void math_abs(const fn_call& fn)
{
	*fn.result = as_value(std::fabs(fn.arg(0).to_number()));
}

void math_min(const fn_call& fn)
{
	// If either argument is NaN, the result is NaN.
	const double a = fn.arg(0).to_number(), b = fn.arg(1).to_number();
	*fn.result = as_value(std::isnan(a) || std::isnan(b) ? std::numeric_limits<double>::quiet_NaN() : (a < b ? a : b));
}

void math_max(const fn_call& fn)
{
	const double a = fn.arg(0).to_number(), b = fn.arg(1).to_number();
	*fn.result = as_value(std::isnan(a) || std::isnan(b) ? std::numeric_limits<double>::quiet_NaN() : (a > b ? a : b));
}

void math_sqrt(const fn_call& fn)
{
	*fn.result = as_value(std::sqrt(fn.arg(0).to_number()));
}

// Math.random draws from the game-wide generator, so a seeded run replays.
void math_random(const fn_call& fn)
{
	// The draw is divided by the same 2^30 it is asked for.
	const Sint32 range = 1 << 30;
	*fn.result = as_value(static_cast<double>(Random::GetRandom(range)) / static_cast<double>(range));
}

void string_char_at(const fn_call& fn)
{
	const std::string s = this_text(fn);
	const double i = fn.arg(0).to_number();
	// !(i >= 0) also rejects NaN. Indexes count UTF-8 characters, not bytes, and a fraction is
	// truncated, so charAt(1.7) gives the second character.
	if (!(i >= 0) || i >= static_cast<double>(utf8_length(s)))
	{
		*fn.result = as_value("");
		return;
	}
	*fn.result = as_value(utf8_substr(s, static_cast<size_t>(i), 1));
}

void string_char_code_at(const fn_call& fn)
{
	const std::string s = this_text(fn);
	// A missing index means 0; the code point is decoded from the character's UTF-8 bytes.
	const double i = fn.nargs > 0 ? fn.arg(0).to_number() : 0;
	if (!(i >= 0) || i >= static_cast<double>(utf8_length(s)))
	{
		*fn.result = as_value(std::numeric_limits<double>::quiet_NaN());
		return;
	}
	const std::string c = utf8_substr(s, static_cast<size_t>(i), 1);
	size_t pos = 0;
	*fn.result = as_value(static_cast<double>(utf8_decode_next(c, &pos)));
}

// Clamps a character index given as a number into 0..length.
size_t clamp_index(double v, size_t length)
{
	// NaN and negatives clamp to 0, values past the end to length, and fractions truncate.
	if (std::isnan(v) || v < 0)
		return 0;
	return v > static_cast<double>(length) ? length : static_cast<size_t>(v);
}

void string_substr(const fn_call& fn)
{
	const std::string s = this_text(fn);
	const size_t length = utf8_length(s);
	double start = fn.arg(0).to_number();
	// A negative start counts from the end, so "hello".substr(-3) starts at 2 and gives "llo";
	// without a count, it takes the rest.
	if (start < 0)
		start += static_cast<double>(length);
	const size_t from = clamp_index(start, length);
	const size_t count = fn.nargs > 1 ? clamp_index(fn.arg(1).to_number(), length) : length;
	*fn.result = as_value(utf8_substr(s, from, count));
}

void string_substring(const fn_call& fn)
{
	const std::string s = this_text(fn);
	const size_t length = utf8_length(s);
	size_t a = clamp_index(fn.arg(0).to_number(), length);
	size_t b = fn.nargs > 1 ? clamp_index(fn.arg(1).to_number(), length) : length;
	// substring(4, 1) is taken as substring(1, 4).
	if (a > b)
		std::swap(a, b);
	*fn.result = as_value(utf8_substr(s, a, b - a));
}

void string_index_of(const fn_call& fn)
{
	const std::string s = this_text(fn);
	const std::string what = fn.arg(0).to_string();
	// find gives a byte offset; the UTF-8 length of the prefix turns it into a character index.
	const size_t at = s.find(what);
	*fn.result = as_value(at == std::string::npos ? -1.0 : static_cast<double>(utf8_length(s.substr(0, at))));
}

void string_case(const fn_call& fn, bool upper)
{
	std::string s = this_text(fn);
	// Only ASCII letters change. The bytes of multi-byte UTF-8 characters are all 0x80 or more and
	// are left as they are.
	for (char& c : s)
	{
		if (upper && c >= 'a' && c <= 'z')
			c = static_cast<char>(c - 'a' + 'A');
		else if (!upper && c >= 'A' && c <= 'Z')
			c = static_cast<char>(c - 'A' + 'a');
	}
	*fn.result = as_value(std::move(s));
}

void string_to_upper(const fn_call& fn)
{
	string_case(fn, true);
}

void string_to_lower(const fn_call& fn)
{
	string_case(fn, false);
}

struct method_entry
{
	const char* name;
	as_c_function_ptr func;
};

template <size_t N>
void add_methods(as_vm* vm, as_object* obj, const method_entry (&methods)[N])
{
	// Each entry becomes an own member holding a new native function of this VM.
	for (const method_entry& m : methods)
		obj->set_own_member(m.name, as_value(vm->new_function(m.func)));
}

// A constructor function whose "prototype" is the given object.
as_function* constructor(as_vm* vm, as_c_function_ptr func, as_object* proto)
{
	as_function* f = vm->new_function(func);
	f->set_own_member("prototype", as_value(proto));
	return f;
}
} // namespace

// Both budgets start full; begin_block refills the block budget and new_frame the frame budget.
as_vm::as_vm(root* owner) : m_root(owner), m_block_left(s_instructions_per_block),
	  m_frame_left(s_instructions_per_block * FrameBudgetBlocks), m_start_time(now_ms())
{
	owner_scope owners(owner);
	// Object's prototype ends the chain. The other prototypes and the global object inherit from
	// it, so toString and hasOwnProperty reach them all.
	m_object_proto = new as_object(nullptr);
	m_function_proto = new as_object(m_object_proto.get_ptr());
	m_array_proto = new as_object(m_object_proto.get_ptr());
	m_movieclip_proto = new as_object(m_object_proto.get_ptr());
	m_string_proto = new as_object(m_object_proto.get_ptr());
	m_global = new as_object(m_object_proto.get_ptr());

	const method_entry object_methods[] = {{"toString", object_to_string},
										   {"valueOf", object_value_of},
										   {"hasOwnProperty", object_has_own_property},
										   {"addProperty", object_add_property}};
	add_methods(this, m_object_proto.get_ptr(), object_methods);
	const method_entry array_methods[] = {
		{"push", array_push}, {"pop", array_pop}, {"join", array_join}, {"toString", array_to_string}};
	add_methods(this, m_array_proto.get_ptr(), array_methods);
	const method_entry string_methods[] = {{"charAt", string_char_at},		 {"charCodeAt", string_char_code_at},
										   {"substr", string_substr},		 {"substring", string_substring},
										   {"indexOf", string_index_of},	 {"toUpperCase", string_to_upper},
										   {"toLowerCase", string_to_lower}};
	add_methods(this, m_string_proto.get_ptr(), string_methods);
	init_movieclip_proto(this, m_movieclip_proto.get_ptr());

	as_object* g = m_global.get_ptr();
	const method_entry globals[] = {{"trace", g_trace},		  {"getTimer", g_get_timer}, {"Number", g_number},
									{"String", g_string},	  {"parseInt", g_parse_int}, {"isNaN", g_is_nan}};
	add_methods(this, g, globals);
	g->set_own_member("Object", as_value(constructor(this, g_object_ctor, m_object_proto.get_ptr())));
	g->set_own_member("Array", as_value(constructor(this, g_array_ctor, m_array_proto.get_ptr())));
	// MovieClip shares Object's constructor; only its prototype differs.
	g->set_own_member("MovieClip", as_value(constructor(this, g_object_ctor, m_movieclip_proto.get_ptr())));
	smart_ptr<as_object> math = new_object();
	const method_entry math_methods[] = {{"floor", math_floor}, {"ceil", math_ceil}, {"round", math_round},
										 {"abs", math_abs},		{"min", math_min},	 {"max", math_max},
										 {"sqrt", math_sqrt},	{"random", math_random}};
	add_methods(this, math.get_ptr(), math_methods);
	math->set_own_member("PI", as_value(3.14159265358979323846));
	g->set_own_member("Math", as_value(math.get_ptr()));
}

as_vm::~as_vm() = default;

// Drops this VM's references to the global object and the five prototypes.
void as_vm::release()
{
	m_global = nullptr;
	m_object_proto = nullptr;
	m_function_proto = nullptr;
	m_array_proto = nullptr;
	m_movieclip_proto = nullptr;
	m_string_proto = nullptr;
}

as_object* as_vm::new_object()
{
	return new as_object(m_object_proto.get_ptr());
}

as_array* as_vm::new_array()
{
	return new as_array(m_array_proto.get_ptr());
}

builtin_function* as_vm::new_function(as_c_function_ptr func)
{
	return new builtin_function(func, m_function_proto.get_ptr());
}

double as_vm::get_timer() const
{
	return now_ms() - m_start_time;
}

void as_vm::set_limits(Uint64 instructions_per_block, int max_call_depth, size_t max_text_bytes)
{
	s_instructions_per_block = instructions_per_block;
	s_max_call_depth = max_call_depth;
	s_max_text_bytes = max_text_bytes;
}

// Null for a null clip or one without a root.
as_vm* get_vm(const character* ch)
{
	root* r = ch ? ch->get_root() : nullptr;
	return r ? r->get_vm() : nullptr;
}
} // namespace gameswf
