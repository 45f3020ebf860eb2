// Fuzzes the script side of the SWF kit: movies with DoAction, DoInitAction and button
// actions are loaded and played for a number of frames, and the game's calls (methods, members,
// targets) are made on what they placed. Seeded with the AVM1 conformance movies.
#include "gameswf_action.h"
#include "gameswf_root.h"
#include "utility.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static bool initialised = [] {
		gameswf::register_log_callback([](bool, const char*) {});
		gameswf::register_trace_callback([](const char*) {});
		gameswf::register_fscommand_callback([](gameswf::character* clip, const char*, const char*) {
			// Answer as the game does, inside the script.
			gameswf::root* r = clip ? clip->get_root() : nullptr;
			if (r)
				r->get_root_movie()->set_member("retval", gameswf::as_value(1));
		});
		// Small budgets keep each input fast; the limits themselves are what is exercised. A
		// script may copy its longest text on every instruction, so the work is their product:
		// with 64 KiB texts a string loop took two seconds, with 1 KiB a few milliseconds.
		gameswf::as_vm::set_limits(20000, 32, 1u << 10);
		gameswf::standard_method_map_init();
		return true;
	}();
	(void)initialised;
	gameswf::smart_ptr<gameswf::player> p = new gameswf::player(nullptr);
	gameswf::root* r = p->load_memory(data, size);
	if (!r)
		return 0;
	for (int i = 0; i < 8; ++i)
		r->advance(0.05f);
	gameswf::sprite_instance* movie = r->get_root_movie();
	gameswf::as_environment* env = movie->get_environment();
	static const char* const events[] = {"onPress", "onRelease", "onRollOver", "onPush", "onPop"};
	const gameswf::display_list& list = movie->get_display_list();
	for (size_t i = 0; i < list.size() && i < 8; ++i)
	{
		gameswf::smart_ptr<gameswf::character> ch = list.get(i);
		for (const char* e : events)
			gameswf::call_method(env, ch.get_ptr(), e, nullptr, 0);
		ch->set_member("value", gameswf::as_value(3));
		gameswf::as_value v;
		ch->get_member("_name", &v);
	}
	env->find_target(std::string("_root.a.b/c:d"));
	r->advance(0.05f);
	return 0;
}
