// Fuzzes the SWF movie loader with the system's tag loaders, then plays, draws (through the
// engine handler on no driver: tessellation and style set-up run, nothing reaches GL) and hit
// tests what was loaded. Each frame runs the filter pass first, so filter lists from the input
// are measured, placed in an atlas and applied to pixels.
#include "../support/FilterAtlasForTests.h"
#include "bitmap_info_ogl.h"
#include "gameswf_action.h"
#include "gameswf_filter_engine.h"
#include "gameswf_root.h"
#include "render_handler_dozazevi.h"
#include "utility.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static render_handler_dozazevi* handler = [] {
		gameswf::register_log_callback([](bool, const char*) {});
		// Scripts without end are the interpreter's to stop: the game's budget (millions of
		// instructions a frame) would make every looping movie a slow input, so a small one is
		// set, with texts of 1 KiB, as in the script and menu movie targets.
		gameswf::as_vm::set_limits(20000, 32, 1u << 10);
		gameswf::register_system_tag_loaders();
		auto* h = new render_handler_dozazevi(nullptr);
		gameswf::set_render_handler(h);
		return h;
	}();
	(void)handler;
	gameswf::smart_ptr<gameswf::player> p = new gameswf::player(nullptr);
	gameswf::root* r = p->load_memory(data, size);
	if (!r)
		return 0;
	// One atlas picture for the process (a fresh 256 KB block per input would be mapped and
	// page-faulted anew each time); each input gets it clear, cleared again only when the last
	// one drew into it, and every lock given back.
	static gameswf::smart_ptr<zadtest::MemoryBitmapForTests> atlas = new zadtest::MemoryBitmapForTests(256, 256);
	static int locksWhenClear = 0;
	if (atlas->Locks != atlas->Unlocks)
		__builtin_trap();
	if (atlas->Locks != locksWhenClear)
	{
		std::fill(atlas->Pixels.begin(), atlas->Pixels.end(), 0);
		locksWhenClear = atlas->Locks;
	}
	gameswf::create_filter_engine(
		std::unique_ptr<gameswf::filter_atlas>(new zadtest::FilterAtlasForTests(atlas.get_ptr(), 256, 256)));
	for (int i = 0; i < 3; ++i)
	{
		r->advance(0.05f);
		gameswf::filter_engine::run(r);
		r->display();
	}
	gameswf::close_filter_engine();
	gameswf::sprite_instance* movie = r->get_root_movie();
	movie->goto_frame(movie->get_frame_count() - 1);
	movie->goto_frame(0);
	for (float x = 0; x < 9600; x += 2400)
		r->get_topmost_mouse_entity(x, x / 2);
	return 0;
}
