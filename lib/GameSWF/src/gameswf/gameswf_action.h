#pragma once
// The ActionScript (AVM1) interpreter: action blocks of frames, buttons and functions run
// against a clip; fscommand reaches the game synchronously; the game calls methods and reads
// and writes members. A bad script (stack underflow, a jump out of its block, an index past
// the constant pool or the registers, recursion without end, a loop without end, a string or
// array too big) stops its block with one log line and the movie keeps playing.
#include "gameswf_function.h"
#include "gameswf_object.h"
#include "gameswf_value.h"

#include <set>
#include <string>

namespace gameswf
{
class as_environment;
class character;
class movie_definition_def;
class root;
class sprite_instance;

//! The game's command hook: the clip whose script sent it, the command and its argument.
typedef void (*fscommand_callback)(character* movie, const char* command, const char* arg);
void register_fscommand_callback(fscommand_callback callback);

//! Where trace() output goes; without a callback it is a log line.
typedef void (*trace_callback)(const char* text);
void register_trace_callback(trace_callback callback);

//! Runs a top-level action block (a frame's DoAction, an init action, a button action) on
//! the target sprite. code_owner keeps the bytes alive for the functions the block defines.
void execute_action_block(sprite_instance* target, const Uint8* data, size_t size, movie_definition_def* code_owner);

//! Calls a function value with this and the arguments; undefined when it is no function.
as_value call_function(const as_value& func, as_environment* env, as_object* this_ptr, const as_value* args,
					   int nargs);
//! Calls the named method of this (case-insensitive); a missing method does nothing and gives
//! undefined. The result is for scripts; the game ignores it.
as_value call_method(as_environment* env, as_object* this_ptr, const char* method_name, const as_value* args,
					 int nargs);

//! Script state of one root: the global object, the built-in prototypes, the instruction
//! budget of the frame and the call depth.
class as_vm : public ref_counted
{
public:
	explicit as_vm(root* owner);
	~as_vm() override;

	root* get_root() const { return m_root; }
	as_object* get_global() const { return m_global.get_ptr(); }
	as_object* get_object_proto() const { return m_object_proto.get_ptr(); }
	as_object* get_function_proto() const { return m_function_proto.get_ptr(); }
	as_object* get_array_proto() const { return m_array_proto.get_ptr(); }
	as_object* get_movieclip_proto() const { return m_movieclip_proto.get_ptr(); }
	as_object* get_string_proto() const { return m_string_proto.get_ptr(); }

	//! A new plain object, array or native function of this root.
	as_object* new_object();
	as_array* new_array();
	builtin_function* new_function(as_c_function_ptr func);

	//! Gives the frame its instruction budget again.
	void new_frame()
	{
		m_frame_left = s_instructions_per_block * FrameBudgetBlocks;
		m_frame_budget_logged = false;
	}
	//! Gives a script the game or the timeline starts its own budget.
	void begin_block() { m_block_left = s_instructions_per_block; }
	//! Takes one instruction from the budgets; false when one is spent.
	bool take_instruction()
	{
		if (m_block_left == 0 || m_frame_left == 0)
			return false;
		--m_block_left;
		--m_frame_left;
		return true;
	}
	bool frame_budget_spent() const { return m_frame_left == 0; }
	//! True the first time in a frame (the one log line of a spent frame budget).
	bool first_frame_budget_fault() { return !m_frame_budget_logged && (m_frame_budget_logged = true); }
	int m_call_depth = 0;
	//! Set when a fault stopped the running script; every nested call unwinds.
	bool m_aborted = false;

	//! Init-action blocks run once per root.
	bool mark_init_actions(const void* block) { return m_init_actions_done.insert(block).second; }
	//! Milliseconds since the root started (getTimer).
	double get_timer() const;

	//! Instructions one script may run (a frame runs at most four times that), the deepest
	//! nesting of calls, and the longest text a script may build (a doubling loop must not
	//! take all memory).
	static void set_limits(Uint64 instructions_per_block, int max_call_depth,
	                       size_t max_text_bytes = DefaultMaxTextBytes);
	static int get_max_call_depth() { return s_max_call_depth; }
	static size_t get_max_text_bytes() { return s_max_text_bytes; }
	static constexpr size_t DefaultMaxTextBytes = 1u << 22;

	void release();

private:
	root* m_root;
	smart_ptr<as_object> m_global, m_object_proto, m_function_proto, m_array_proto, m_movieclip_proto,
		m_string_proto;
	static const int FrameBudgetBlocks = 4;
	Uint64 m_block_left, m_frame_left;
	bool m_frame_budget_logged = false;
	std::set<const void*> m_init_actions_done;
	double m_start_time;
	static Uint64 s_instructions_per_block;
	static int s_max_call_depth;
	static size_t s_max_text_bytes;
};

//! The script state of the character's root, or null.
as_vm* get_vm(const character* ch);

//! The process-wide table of the MovieClip methods each root's prototype gets: made before
//! any load (later loads make it when missing), released at shut-down.
void standard_method_map_init();
void clear_standard_method_map();
//! Releases the table of clip property names (made again on the next use).
void clear_standard_property_map();


//! Registers the loaders of the script tags: DoInitAction and DefineButton2.
void register_action_tag_loaders();
} // namespace gameswf
