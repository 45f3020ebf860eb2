// Fuzzes the menu layer with whole movies: the input is loaded through the wrapper (served by
// the file opener), its named clips are registered as menu states and searched for by name
// and path, menus are pushed, switched and popped (also by names the movie lacks), labels are
// played whether they exist or not, and touches sweep the stage between updates. Duplicate
// names, missing clips and labels and deep nesting come from the movies themselves.
#include "bitmap_info_ogl.h"
#include "gameswf_action.h"
#include "menufx.h"
#include "render_handler_dozazevi.h"
#include "tu_file.h"
#include "utility.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
const uint8_t* g_data = nullptr;
size_t g_size = 0;

bool serveInput(const char* path, gameswf::membuf* out)
{
	if (std::strcmp(path, "menus/fuzz.swf") != 0)
		return false;
	out->resize(g_size);
	if (g_size)
		std::memcpy(out->data(), g_data, g_size);
	return true;
}

void touch(RenderFX& fx, float x, float y, bool pressed, int controller)
{
	RenderFX::Cursor c;
	c.x = x;
	c.y = y;
	c.pressed = pressed ? 1 : 0;
	fx.UpdateCursor(c, controller);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static const bool ready = [] {
		gameswf::register_log_callback([](bool, const char*) {});
		// Scripts without end are the interpreter's to stop; a small budget keeps each run
		// short enough for the menu operations to be fuzzed. A script may copy its longest
		// text on every instruction, so texts are held to 1 KiB as in the script target.
		gameswf::as_vm::set_limits(20000, 32, 1u << 10);
		gameswf::register_file_opener_callback(serveInput);
		// A handler on no driver: drawing runs its set-up, nothing reaches GL.
		gameswf::set_render_handler(new render_handler_dozazevi(nullptr));
		RenderFX::InitializationParameters parameters;
		RenderFX::Initialize(parameters);
		return true;
	}();
	(void)ready;
	g_data = data;
	g_size = size;

	MenuFX fx;
	if (!fx.Load("menus/fuzz.swf"))
		return 0;
	fx.SetViewport(0, 0, 480, 320);
	fx.SetBounds(0, 0, 480, 320);
	fx.Update(40);

	// Names the movie gives, and some it does not.
	std::vector<std::string> names;
	for (gameswf::character* c : fx.FindCharacters(fx.GetFlashRoot(), nullptr, RenderFX::COLLECT_NAMED))
		if (names.size() < 64)
			names.push_back(c->get_name());
	names.push_back("menu_Missing");
	names.push_back("a..b");
	names.push_back("");

	std::vector<std::unique_ptr<MenuFX::State>> states;
	for (const std::string& name : names)
	{
		fx.Find(name.c_str());
		fx.PlayAnim(name.c_str(), "show");
		fx.PlayAnim(name.c_str(), "no_such_label");
		if (states.size() < 16)
		{
			states.emplace_back(new MenuFX::State(name.c_str()));
			if (!fx.RegisterState(states.back().get()))
				states.pop_back();
		}
	}
	RenderFX::SearchIndex& index = fx.GetSearchIndex();
	for (const std::string& name : names)
		index.Find(("list." + name).c_str());

	for (size_t i = 0; i < states.size() + 2; ++i)
	{
		const char* name = i < states.size() ? states[i]->m_name : "menu_Missing";
		if (i % 3 == 2)
			fx.SwitchMenu(name);
		else
			fx.PushMenu(name);
		for (float x = 0; x < 480; x += 120)
		{
			touch(fx, x, x / 2, true, static_cast<int>(i % 4));
			touch(fx, x + 5, x / 2 + 5, true, static_cast<int>(i % 4));
			touch(fx, x + 5, x / 2 + 5, false, static_cast<int>(i % 4));
		}
		fx.SetInputBehavior(i % 2 ? RenderFX::INPUT_HIT_WHOLE_MOVIE : 0);
		fx.Update(40);
		fx.Render();
		if (i % 2)
			fx.PopMenu();
	}
	fx.PopAll();
	fx.PopMenu();
	fx.Update(40);
	return 0;
}
