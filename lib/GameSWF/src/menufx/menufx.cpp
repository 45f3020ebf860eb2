/*
 * Sets the SWF layer up once per process and wraps one loaded movie. Initialize installs the log
 * and command callbacks, a render handler over the video driver when one is given, the tag
 * loaders, an optional texture loader and the standard method map, then creates the default
 * context. Finalize undoes this and deletes the handler. Load builds a player on a context, points
 * it back at this wrapper so movie commands reach FSCommand, and keeps the player, root and
 * top-level sprite. Update advances the root, then turns stopped click animations into clicked
 * events.
 */
#include "menufx.h"

#include "bitmap_info_ogl.h"
#include "gameswf_action.h"
#include "gameswf_bitmap_font.h"
#include "gameswf_filters.h"
#include "gameswf_freetype.h"
#include "gameswf_movie_def.h"
#include "render_handler_dozazevi.h"
#include "tu_file.h"
#include "tu_types.h"
#include "utility.h"

#include <cassert>
#include <cstdio>
#include <cstring>

// Set by Initialize and cleared by Finalize; Load falls back on it when no context is given, and
// refuses to load while it is null.
gameswf::player_context* RenderFX::s_default_context = nullptr;

namespace
{
// The kit's log while verbose parse logging is on: errors go to standard error as well.
void log_callback(bool error, const char* text)
{
	// While verbose logging is on, an error line is written twice: once to standard output and
	// once to standard error.
	if (gameswf::get_verbose_parse())
	{
		std::fputs(text, stdout);
		std::fflush(stdout);
	}
	if (error)
	{
		std::fputs(text, stderr);
		std::fflush(stderr);
	}
}

void fs_callback(gameswf::character*, const char*, const char*) {}

// A movie's command reaches the listener of the wrapper that loaded that movie.
void fscommand_callback_handler(gameswf::character* clip, const char* command, const char* argument)
{
	// Any link may be null: a clip without a root, a root without a player, or a player that Load
	// or Unload detached. The command is then dropped, and null texts reach the listener as empty
	// strings.
	gameswf::root* r = clip ? clip->get_root() : nullptr;
	gameswf::player* p = r ? r->get_player() : nullptr;
	RenderFX* fx = p ? p->get_renderfx() : nullptr;
	if (fx)
		fx->FSCommand(command ? command : "", argument ? argument : "");
}
} // namespace

void RenderFX::Initialize(InitializationParameters& parameters)
{
	// A second call returns at once, keeping the first call's driver, texture loader and context.
	if (s_default_context)
		return;
	// The check runs only in builds with asserts; the cast keeps release builds free of an
	// unused-variable warning.
	const bool typesValid = tu_types_validate();
	assert(typesValid && "tu_types_validate()");
	(void)typesValid;
	// Files are read through the opener the game's file callbacks installed; without one the
	// kit reads them with the C library.
	gameswf::register_fscommand_callback(fs_callback);
	// The log callback is installed only if verbose parsing is already on when Initialize runs.
	if (gameswf::get_verbose_parse())
		gameswf::register_log_callback(log_callback);
	gameswf::register_fscommand_callback(fscommand_callback_handler);
	gameswf::register_sprite_can_handle_mouse_event_callback(sprite_can_handle_mouse_event_callback);

	// Without a video driver no render handler is set, and Finalize then has none to delete.
	if (parameters.videoDriver)
	{
		render_handler_dozazevi* handler = new render_handler_dozazevi(parameters.videoDriver);
		gameswf::set_render_handler(handler);
		handler->open();
		handler->set_antialiased(true);
	}
	gameswf::register_system_tag_loaders();
	if (parameters.textureLoader)
		gameswf::register_texture_loader_callback(parameters.textureLoader);
	gameswf::standard_method_map_init();
	s_default_context = CreateContext(parameters);
}

// Sets only the driver and font loading, so both glyph cache sizes stay 0 and no texture loader is
// registered.
void RenderFX::Initialize(zad::video::IVideoDriver* videoDriver)
{
	gameswf::log_msg("RenderFX::Initialize(zad::video::IVideoDriver* videoDriver) deprecated. Use "
					 "RenderFX::Initialize(InitializationParameters& parameters) instead.\n");
	InitializationParameters parameters;
	parameters.videoDriver = videoDriver;
	parameters.loadFontsIntoMemory = true;
	Initialize(parameters);
}

void RenderFX::InitializeGlyphTextureCache(int, int)
{
	gameswf::log_msg("RenderFX::InitializeGlyphTextureCache(int width, int height) deprecated. Use "
					 "RenderFX::Initialize(InitializationParameters& parameters) instead.\n");
}

gameswf::player_context* RenderFX::CreateContext(InitializationParameters& parameters)
{
	// The context starts with one reference, which DestroyContext drops.
	gameswf::player_context* context = new gameswf::player_context();
	context->add_ref();
	context->m_glyph_provider = new gameswf::glyph_provider(
		parameters.glyphTextureCacheWidth, parameters.glyphTextureCacheHeight, parameters.loadFontsIntoMemory);
	// The bitmap atlas needs both sizes positive: for example, 512 by 0 passes 0 and 0, the same
	// as no atlas.
	const bool atlas = parameters.bitmapGlyphTextureCacheWidth > 0 && parameters.bitmapGlyphTextureCacheHeight > 0;
	context->m_bitmap_glyph_provider = new gameswf::default_bitmap_glyph_provider(
		parameters.loadFontsIntoMemory, atlas ? parameters.bitmapGlyphTextureCacheWidth : 0,
		atlas ? parameters.bitmapGlyphTextureCacheHeight : 0);
	return context;
}

void RenderFX::DestroyContext(gameswf::player_context* context)
{
	if (context)
		context->drop_ref();
}

void RenderFX::Finalize()
{
	DestroyContext(s_default_context);
	s_default_context = nullptr;
	if (gameswf::render_handler* handler = gameswf::get_render_handler())
	{
		// The handler is unset before it is deleted, so the kit's global slot never points at a
		// freed handler.
		gameswf::set_render_handler(nullptr);
		delete handler;
	}
	gameswf::clears_tag_loaders();
	gameswf::clear_standard_method_map();
}

RenderFX::RenderFX() = default;

RenderFX::~RenderFX()
{
	// Qualified call to RenderFX's own Unload; in a destructor an override from a derived class
	// would not be reached anyway.
	RenderFX::Unload();
	m_searchIndex.Clear();
	m_characters.clear();
}

bool RenderFX::Load(const char* path, gameswf::player_context* context)
{
	if (!context)
		context = s_default_context;
	if (!context)
	{
		gameswf::log_error("RenderFX::Load: '%s' refused: the SWF layer is not initialised", path ? path : "");
		return false;
	}
	if (!path || !*path)
	{
		gameswf::log_error("RenderFX::Load: no movie path given");
		return false;
	}
	// While this scope lives, the kit's log lines are tagged with this path.
	const gameswf::log_source_scope source(path);
	gameswf::smart_ptr<gameswf::player> player = new gameswf::player(context);
	player->set_renderfx(this);
	// Relative names inside the movie resolve against the movie's own folder.
	const char* slash = std::strrchr(path, '/');
	// strrchr gives null when a separator is absent, so the later of the two wins. For example,
	// "data/menus\main.swf" keeps "data/menus\", which is 11 characters.
	const char* backslash = std::strrchr(path, '\\');
	const char* last = slash > backslash ? slash : backslash;
	if (last)
		player->set_workdir(std::string(path, static_cast<size_t>(last - path + 1)).c_str());
	gameswf::root* r = player->load_file(path);
	if (!r)
	{
		// A failed load also detaches and drops the movie that was loaded before, not only the new
		// player.
		gameswf::log_error("RenderFX::Load: movie '%s' did not load", path);
		player->set_renderfx(nullptr);
		if (m_player)
			m_player->set_renderfx(nullptr);
		m_root = nullptr;
		m_player = nullptr;
		m_context = nullptr;
		m_path.clear();
		return false;
	}
	// The old player is detached before it is replaced, so its commands stop reaching this
	// wrapper. Searches start from the new top-level sprite.
	if (m_player)
		m_player->set_renderfx(nullptr);
	m_path = path;
	m_player = player;
	m_root = r;
	m_context = r->get_root_movie();
	return true;
}

void RenderFX::Unload()
{
	// The render handler is global, so this reset touches every movie's rendering, not only this
	// one.
	if (gameswf::render_handler* handler = gameswf::get_render_handler())
		handler->reset();
	if (m_player)
		m_player->set_renderfx(nullptr);
	m_root = nullptr;
	m_player = nullptr;
	m_context = nullptr;
	m_path.clear();
	// Clearing these smart pointers releases clips of the unloaded movie; the enabled flags and
	// last cursors stay as they were.
	for (Controller& c : m_controllers)
	{
		c.m_focus = nullptr;
		c.m_hover = nullptr;
		c.m_cursorClip = nullptr;
		c.m_clicking = nullptr;
		c.m_drag = nullptr;
	}
}

void RenderFX::Update(int milliseconds, bool catchUp)
{
	const gameswf::log_source_scope source(m_path.c_str());
	if (!m_root)
	{
		gameswf::log_error("RenderFX::Update: no movie loaded");
		return;
	}
	// The local reference keeps the root alive through advance, even if a script or callback
	// unloads this movie meanwhile.
	gameswf::smart_ptr<gameswf::root> keep(m_root);
	// Milliseconds become seconds through a double, avoiding integer division: 16 gives 0.016.
	keep->advance(static_cast<float>(milliseconds / 1000.0), catchUp);
	// A click animation that has stopped sends its clicked event now.
	for (int c = 0; c < CONTROLLER_COUNT; ++c)
	{
		// The local copy keeps the clip alive during SendEvent, whose listener may change the
		// controller's clips.
		gameswf::smart_ptr<gameswf::character> clip = m_controllers[c].m_clicking;
		if (!clip || !clip->is(gameswf::character::SPRITE) ||
			static_cast<gameswf::sprite_instance*>(clip.get_ptr())->get_play_state() != gameswf::sprite_instance::STOP)
			continue;
		Event event;
		event.character = clip.get_ptr();
		event.name = clip->get_name().c_str();
		event.type = EVENT_CLICKED;
		event.controller = c;
		SendEvent(event);
		// Cleared after sending so the event fires once; a clicking clip set by the listener
		// during SendEvent is dropped here as well.
		m_controllers[c].m_clicking = nullptr;
	}
}

void RenderFX::Render()
{
	const gameswf::log_source_scope source(m_path.c_str());
	if (gameswf::smart_ptr<gameswf::root> r = m_root)
		r->display();
	else
		gameswf::log_error("RenderFX::Render: no movie loaded");
}

void RenderFX::PreRender()
{
	// Unlike Render, this does nothing and logs nothing when no movie is loaded.
	if (gameswf::smart_ptr<gameswf::root> r = m_root)
		gameswf::filter_engine::run(r.get_ptr());
}

void RenderFX::BeginDisplay()
{
	if (gameswf::smart_ptr<gameswf::root> r = m_root)
		r->begin_display();
	else
		gameswf::log_error("RenderFX::BeginDisplay: no movie loaded");
}

void RenderFX::EndDisplay()
{
	if (gameswf::smart_ptr<gameswf::root> r = m_root)
		r->end_display();
	else
		gameswf::log_error("RenderFX::EndDisplay: no movie loaded");
}

void RenderFX::SetViewport(int x, int y, int width, int height)
{
	if (gameswf::smart_ptr<gameswf::root> r = m_root)
		r->set_display_viewport(x, y, width, height);
	else
		gameswf::log_error("RenderFX::SetViewport: no movie loaded");
}

void RenderFX::SetBounds(int x, int y, int width, int height)
{
	if (gameswf::smart_ptr<gameswf::root> r = m_root)
		r->set_display_bounds(x, y, width, height);
	else
		gameswf::log_error("RenderFX::SetBounds: no movie loaded");
}

void RenderFX::SetTextBufferingEnabled(bool enabled)
{
	if (m_root)
		m_root->set_text_buffering_enabled(enabled);
	else
		gameswf::log_error("RenderFX::SetTextBufferingEnabled: no movie loaded");
}

void RenderFX::FSCommand(const char* command, const char* argument)
{
	if (m_eventListener)
		m_eventListener->OnFSCommand(command, argument);
}

void RenderFX::SetOrientation(gameswf::render_handler::orientation_mode mode)
{
	if (gameswf::render_handler* handler = gameswf::get_render_handler())
		handler->set_orientation(mode);
}

void RenderFX::SetWireFrame(bool on)
{
	if (gameswf::render_handler* handler = gameswf::get_render_handler())
		handler->set_wire_frame(on);
}

int RenderFX::_ClampController(int controllerID)
{
	// Out-of-range ids are pinned to the nearest controller: -3 gives 0 and 7 gives 3.
	return controllerID < 0 ? 0 : (controllerID >= CONTROLLER_COUNT ? CONTROLLER_COUNT - 1 : controllerID);
}

bool RenderFX::_CheckController(int controllerID) const
{
	// Unlike _ClampController, an out-of-range id is refused with a log line instead of being
	// adjusted.
	if (controllerID >= 0 && controllerID < CONTROLLER_COUNT)
		return true;
	gameswf::log_error("RenderFX: controller %d refused (0 to %d)", controllerID, CONTROLLER_COUNT - 1);
	return false;
}
