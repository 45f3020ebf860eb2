#pragma once
// The menu layer over the SWF player kit: RenderFX wraps one loaded movie (player, root, the
// clip searches start from, four touch controllers and one listener of events and commands);
// MenuFX adds the stack of menu states shown in that movie. The static part sets the SWF
// layer up once for the process.
#include "bitmap_info_ogl.h"
#include "gameswf_character.h"
#include "gameswf_freetype.h"
#include "gameswf_player.h"
#include "gameswf_player_context.h"
#include "gameswf_render_handler.h"
#include "gameswf_root.h"
#include "gameswf_sprite.h"
#include "gameswf_value.h"
#include "smart_ptr.h"

#include <cstdarg>
#include <string>
#include <unordered_map>
#include <vector>

namespace zad
{
namespace video
{
class IVideoDriver;
class ITexture;
} // namespace video
} // namespace zad

namespace gameswf
{
struct filter;
}

class RenderFX
{
public:
	static const int CONTROLLER_COUNT = 4;
	//! Longest dotted path an event or an index entry holds, its end included.
	static const int PATH_SIZE = 256;
	//! Longest path segment Find accepts.
	static const int MAX_SEGMENT = 255;
	//! Named ancestors an index entry may have.
	static const int MAX_PATH_DEPTH = 32;
	//! Buttons hidden by alpha one touch may pass through, stacked at one point; a touch
	//! under more reaches nothing.
	static const int k_maxHiddenButtonsHit = 8;
	static const int s_stringBufferSize = 8704;

	//! Collector flags.
	enum
	{
		COLLECT_VISIBLE = 1,
		COLLECT_ENABLED = 2,
		COLLECT_NAMED = 4
	};
	//! Input behaviour bits.
	enum
	{
		INPUT_HIT_WHOLE_MOVIE = 4
	};
	//! Key input bits of UpdateInput.
	enum
	{
		INPUT_UP = 1,
		INPUT_DOWN = 2,
		INPUT_LEFT = 4,
		INPUT_RIGHT = 8,
		INPUT_SELECT = 16
	};
	enum EventType
	{
		EVENT_FOCUS_IN = 0,
		EVENT_FOCUS_OUT = 1,
		EVENT_CLICKED = 2,
		EVENT_KEY_INPUT = 3,
		EVENT_PRESS = 4,
		EVENT_DRAG = 5,
		EVENT_RELEASE = 6,
		EVENT_RELEASE_OUTSIDE = 7,
		EVENT_ROLL_OVER = 8,
		EVENT_ROLL_OUT = 9
	};

	typedef std::vector<gameswf::character*> CharacterIterator;

	struct Cursor
	{
		float x = 0;
		float y = 0;
		float rotation = 0;
		int pressed = 0;
	};

	struct Event
	{
		gameswf::character* character = nullptr;
		const char* name = "";
		int type = 0;
		Cursor cursor;
		int inputFlags = 0;
		int controller = 0;
		bool handled = false;
		char path[PATH_SIZE] = {};

		//! The clip's named ancestors and the clip joined by "." (computed once).
		const char* GetCharacterPath();
	};

	struct Controller
	{
		Cursor m_lastCursor;
		gameswf::smart_ptr<gameswf::character> m_focus;
		gameswf::smart_ptr<gameswf::character> m_hover;
		gameswf::smart_ptr<gameswf::character> m_cursorClip;
		gameswf::smart_ptr<gameswf::character> m_clicking;
		gameswf::smart_ptr<gameswf::character> m_drag;
		bool m_enabled = true;
	};

	class EventListener
	{
	public:
		virtual void OnEvent(Event& event) = 0;
		virtual void OnFSCommand(const char* command, const char* argument) = 0;
		virtual bool CanHandleEvent(Event& /*event*/) { return true; }

	protected:
		~EventListener() = default;
	};

	//! Name index of a movie's clips: every named clip under its dotted path of named
	//! ancestors.
	class SearchIndex
	{
	public:
		struct Entry
		{
			gameswf::character* character = nullptr;
			char path[PATH_SIZE] = {};
		};

		void Init(RenderFX* movie);
		void Clear() { m_table.clear(); }
		//! The clip of the first entry whose path holds the query's segments in order.
		gameswf::character* Find(const char* path) const;
		size_t GetEntryCount() const;

	private:
		std::unordered_map<std::string, std::vector<Entry>> m_table;
	};

	struct InitializationParameters
	{
		zad::video::IVideoDriver* videoDriver = nullptr;
		gameswf::texture_loader_callback textureLoader = nullptr;
		int glyphTextureCacheWidth = 0;
		int glyphTextureCacheHeight = 0;
		int bitmapGlyphTextureCacheWidth = 0;
		int bitmapGlyphTextureCacheHeight = 0;
		bool loadFontsIntoMemory = true;
	};

	// Glyph preloading and texture warm-up.
	//! Places the glyphs of the codes in the atlases; the count of codes.
	int PreloadGlyphs(const Uint16* codes, int count, const char* fontName, int size, bool bold, bool italic,
					  const gameswf::filter* f = nullptr);
	//! The same for a UTF-8 text; the number of characters, 0 for an empty text.
	int PreloadGlyphs(const char* text, const char* fontName, int size, bool bold, bool italic,
					  const gameswf::filter* f = nullptr);
	//! Every edit text below the clip (null: the top-level sprite) with its font and filters.
	bool PreloadGlyphs(gameswf::character* clip);
	//! The atlas filter key of a filter as preloading uses it.
	static gameswf::glyph_texture_cache::filter_info GetPreloadFilterInfo(const gameswf::filter* f);
	static void ForceTexturesToVRAM(bool draw, gameswf::player_context* context = nullptr);
	static void ClearGlyphTextureCaches(gameswf::player_context* context = nullptr);
	static void ClearFonts(gameswf::player_context* context = nullptr);
	//! Appends the clips below and including the start clip that match (collector rules) to out.
	static void CollectInto(gameswf::character* clip, const char* pattern, int flags, CharacterIterator* out);

	// The SWF layer.
	static void Initialize(InitializationParameters& parameters);
	static void Initialize(zad::video::IVideoDriver* videoDriver);
	static void InitializeGlyphTextureCache(int width, int height);
	static gameswf::player_context* CreateContext(InitializationParameters& parameters);
	static void DestroyContext(gameswf::player_context* context);
	static void Finalize();
	static gameswf::player_context* s_default_context;

	RenderFX();
	virtual ~RenderFX();
	RenderFX(const RenderFX&) = delete;
	RenderFX& operator=(const RenderFX&) = delete;

	//! Loads the movie (null context: the default one); false with a log line when it does
	//! not load, leaving nothing loaded.
	virtual bool Load(const char* path, gameswf::player_context* context = nullptr);
	virtual void Unload();
	virtual void Update(int milliseconds, bool catchUp = false);

	void Render();
	//! Runs the kit's filter pass over this movie, when a filter engine exists.
	void PreRender();
	void BeginDisplay();
	void EndDisplay();
	void SetViewport(int x, int y, int width, int height);
	void SetBounds(int x, int y, int width, int height);
	void SetTextBufferingEnabled(bool enabled);
	bool IsLoaded() const { return m_root != nullptr; }
	//! The path the movie was loaded from; empty when none is loaded.
	const std::string& GetPath() const { return m_path; }
	gameswf::root* GetRoot() const { return m_root.get_ptr(); }
	gameswf::player* GetPlayer() const { return m_player.get_ptr(); }
	gameswf::sprite_instance* GetFlashRoot() const { return m_root ? m_root->get_root_movie() : nullptr; }
	gameswf::character* GetContext() const { return m_context; }
	void SetContext(gameswf::character* clip) { m_context = clip; }
	void SetEventListener(EventListener* listener) { m_eventListener = listener; }
	EventListener* GetEventListener() const { return m_eventListener; }
	void SetInputBehavior(int behavior) { m_inputBehavior = behavior; }
	int GetInputBehavior() const { return m_inputBehavior; }
	void FSCommand(const char* command, const char* argument);
	void SetOrientation(gameswf::render_handler::orientation_mode mode);
	void SetWireFrame(bool on);
	Controller& GetController(int controllerID) { return m_controllers[_ClampController(controllerID)]; }

	// Clip search.
	void CollectCharacters(gameswf::character* clip, const char* pattern, int flags);
	CharacterIterator& FindCharacters(gameswf::character* clip, const char* pattern, int flags);
	gameswf::character* Find(const char* path, gameswf::character* start);
	gameswf::character* Find(const char* path);
	SearchIndex& GetSearchIndex();

	// Clip operations.
	void SetText(gameswf::character* clip, const char* text, bool html = false);
	void SetText(const char* path, const char* text, bool html = false);
	const char* GetText(gameswf::character* clip);
	const char* GetText(const char* path);
	void FormatText(gameswf::character* clip, const char* format, ...) __attribute__((format(printf, 3, 4)));
	void FormatText(const char* path, const char* format, ...) __attribute__((format(printf, 3, 4)));
	void FormatHTML(gameswf::character* clip, const char* format, ...) __attribute__((format(printf, 3, 4)));
	void FormatHTML(const char* path, const char* format, ...) __attribute__((format(printf, 3, 4)));
	bool GotoFrame(gameswf::character* clip, const char* label, bool play);
	bool GotoFrame(const char* path, const char* label, bool play);
	void GotoFrame(gameswf::character* clip, int frame, bool play);
	void GotoFrame(const char* path, int frame, bool play);
	bool PlayAnim(gameswf::character* clip, const char* label, int unused = 0);
	bool PlayAnim(const char* path, const char* label, int unused = 0);
	int GetFrameCount(gameswf::character* clip);
	int GetFrameCount(const char* path);
	bool IsAnimOver(gameswf::character* clip);
	bool IsAnimOver(const char* path);
	void SetVisible(const char* path, bool visible);
	void SetEnabled(gameswf::character* clip, bool enabled);
	void SetEnabled(const char* path, bool enabled);
	void SetPosition(gameswf::character* clip, int x, int y);
	void SetPosition(const char* path, int x, int y);
	void SetColorTransform(gameswf::character* clip, unsigned int multiplier, unsigned int additive);
	void SetColorTransform(const char* path, unsigned int multiplier, unsigned int additive);
	void SetAlpha(const char* path, float alpha);
	float GetAlpha(gameswf::character* clip);
	void SetColorFilter(gameswf::character* clip, int index, unsigned int color);
	void SetColorFilter(const char* path, int index, unsigned int color);
	bool SetTexture(const char* path, zad::video::ITexture* texture);
	void SetMember(const char* path, const char* name, const gameswf::as_value& value);
	void SetMember(const char* path, const char* name, int value);
	void SetMember(const char* path, const char* name, const char* value);
	void SetLocalVariable(const char* path, const char* name, const gameswf::as_value& value);
	bool InvokeASCallback(gameswf::character* clip, const char* method, const gameswf::as_value* arguments = nullptr,
						  int count = 0);
	bool InvokeASCallback(const char* path, const char* method, const gameswf::as_value* arguments = nullptr,
						  int count = 0);
	bool RegisterDisplayCallback(gameswf::character* clip, gameswf::display_callback callback, void* userData);
	bool RegisterDisplayCallback(const char* path, gameswf::display_callback callback, void* userData);
	void TraceHierarchy(gameswf::character* clip, int flags, int depth);
	void DBG_TraceContextInformation(gameswf::character* clip);

	// Events, focus and touch input.
	void SendEvent(Event& event);
	void SetFocus(gameswf::character* clip, int controllerID);
	void SetFocus(const char* path, int controllerID);
	void ResetFocus(int controllerID) { SetFocus(static_cast<gameswf::character*>(nullptr), controllerID); }
	gameswf::character* GetFocus(int controllerID) { return GetController(controllerID).m_focus.get_ptr(); }
	void UpdateCursor(const Cursor& cursor, int controllerID);
	//! Key input: a key event (inputFlags set) for the focused clip; unless a listener handles
	//! it, a direction moves the focus to the nearest seen, enabled "btn" clip that way
	//! (the first one when nothing has the focus) and select clicks the focused clip.
	void UpdateInput(int flags, int controllerID);
	void SetCursor(const char* path, int controllerID);
	void SetControllerEnabled(int controllerID, bool enabled);
	//! A "btn" clip takes touches while it is enabled and can be seen (not hidden by alpha).
	static bool CanHandleMouseEvent(gameswf::character* clip);
	//! True when the clip's alpha, with its parents', leaves none of it to be seen.
	static bool IsHiddenByAlpha(const gameswf::character* clip);
	static bool sprite_can_handle_mouse_event_callback(gameswf::sprite_instance* sprite);
	static gameswf::point GetLocalPosition(gameswf::character* clip, float x, float y);
	//! Plays the label on a sprite that has it; false otherwise (a missing label is no error).
	static bool PlayLabel(gameswf::character* clip, const char* label);

protected:
	CharacterIterator m_characters;
	SearchIndex m_searchIndex;
	gameswf::smart_ptr<gameswf::player> m_player;
	gameswf::smart_ptr<gameswf::root> m_root;
	gameswf::character* m_context = nullptr;
	Controller m_controllers[CONTROLLER_COUNT];
	int m_inputBehavior = 0;
	EventListener* m_eventListener = nullptr;
	//! Named in the kit's log lines written while this movie works.
	std::string m_path;

private:
	static int _ClampController(int controllerID);
	bool _CheckController(int controllerID) const;
	gameswf::character* _FindFromStart(const char* path, gameswf::character* start) const;
	gameswf::character* _FindTarget(const char* path) const;
	void _Format(gameswf::character* clip, bool html, const char* format, va_list args);
	void _SendMouseEvent(gameswf::character* clip, int type, const Cursor& cursor, float mx, float my, int c,
						 bool ask);
	//! The clip a touch at the movie point reaches; buttons hidden by alpha are passed over.
	gameswf::character* _HitTest(float mx, float my);
	gameswf::character* _TopmostAt(float mx, float my);
	static char s_stringBuffer[s_stringBufferSize];
};

class MenuFX : public RenderFX, public RenderFX::EventListener
{
public:
	enum Status
	{
		STATUS_NEVER_SHOWN = 0,
		STATUS_SHOWN = 1,
		STATUS_HIDING = 2,
		STATUS_TOP_AGAIN = 3,
		STATUS_COVERED = 4
	};

	class State
	{
	public:
		static const int NAME_SIZE = 64;

		//! The name is also the clip's instance name by default; longer names are cut to 63
		//! characters with a log line.
		explicit State(const char* name = "");
		virtual ~State();
		virtual void Create() {}
		virtual void Show() {}
		virtual void Hide() {}
		virtual void GotFocus() {}
		virtual void LostFocus() {}
		//! One frame of the state; whatever the state answers about itself (nothing here).
		virtual bool Update() { return false; }
		virtual void Update(int /*milliseconds*/) { Update(); }
		virtual void OnEvent(RenderFX::Event& /*event*/) {}
		virtual void OnFSCommand(const char* /*command*/, const char* /*argument*/) {}
		virtual bool CanHandleEvent(RenderFX::Event& /*event*/) { return true; }

		void SetName(const char* name);
		const char* GetName() const { return m_name; }

		MenuFX* m_owner = nullptr;
		char m_name[NAME_SIZE] = {};
		gameswf::smart_ptr<gameswf::character> m_character;
		gameswf::smart_ptr<gameswf::character> m_savedFocus;
		int m_status = STATUS_NEVER_SHOWN;
	};

	MenuFX();
	~MenuFX() override;

	void Unload() override;
	void Update(int milliseconds, bool catchUp = false) override;
	void OnEvent(RenderFX::Event& event) override;
	void OnFSCommand(const char* command, const char* argument) override;
	bool CanHandleEvent(RenderFX::Event& event) override;
	virtual void SetFocusDefault();
	virtual bool PushMenu(const char* name) { return SetMenu(name, true); }
	virtual bool SwitchMenu(const char* name) { return SetMenu(name, false); }
	virtual bool PopMenu();

	//! Registers the state (clip name null: the state's own name); false with a log line when
	//! the movie has no such clip.
	bool RegisterState(State* state, const char* clipName = nullptr);
	void RegisterStates(State** states, int count);
	State* GetState(const char* name) const;
	bool IsStateInStack(const State* state) const;
	State* GetCurrentState() const { return m_stack.empty() ? nullptr : m_stack.back(); }
	State* GetStateHandler(gameswf::character* clip) const;
	//! Shows the named state on top (push) or in place of the top (switch); false with a log
	//! line for an unknown name or a switch on an empty stack.
	bool SetMenu(const char* name, bool push);
	void PopAll();
	size_t GetStackSize() const { return m_stack.size(); }

protected:
	std::vector<State*> m_states;
	std::vector<State*> m_stack;
};
