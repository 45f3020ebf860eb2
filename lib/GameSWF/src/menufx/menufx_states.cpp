// MenuFX: the registered menu states of a movie and the stack of those on screen, with their
// show, hide and focus animations.
#include "menufx.h"

#include "utility.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Null becomes the empty name; snprintf always zero-terminates and returns the length the whole
// name needed, so a result of NAME_SIZE or more means the name was cut.
MenuFX::State::State(const char* name)
{
	SetName(name);
}

MenuFX::State::~State() = default;

void MenuFX::State::SetName(const char* name)
{
	if (!name)
		name = "";
	const int written = std::snprintf(m_name, sizeof(m_name), "%s", name);
	if (written >= NAME_SIZE)
		gameswf::log_error("MenuFX::State: name '%s' cut to %d characters", m_name, NAME_SIZE - 1);
}

MenuFX::MenuFX()
{
	// MenuFX is its own event listener: the events come back to OnEvent and CanHandleEvent below,
	// which hand them on to a state.
	m_eventListener = this;
}

MenuFX::~MenuFX()
{
	m_states.clear();
	m_stack.clear();
}

// The clip is looked up by clipName or, when that is null, by the state's own name. A missing clip
// leaves the state unregistered. The clip stays hidden until SetMenu shows it, and Create runs
// only once m_character is set.
bool MenuFX::RegisterState(State* state, const char* clipName)
{
	if (!state)
		return false;
	const gameswf::log_source_scope source(m_path.c_str());
	gameswf::character* clip = Find(clipName ? clipName : state->m_name);
	if (!clip)
	{
		gameswf::log_error("MenuFX::RegisterState: menu '%s' not found", clipName ? clipName : state->m_name);
		return false;
	}
	state->m_owner = this;
	m_states.push_back(state);
	state->m_character = clip;
	clip->set_visible(false);
	state->Create();
	return true;
}

// Every non-null state is registered and owned before any Create runs, so a Create can reach the
// others through GetState. A state whose clip is missing stays registered without a clip, and
// SetMenu later refuses it.
void MenuFX::RegisterStates(State** states, int count)
{
	if (!states || count <= 0)
		return;
	for (int i = 0; i < count; ++i)
		if (states[i])
		{
			states[i]->m_owner = this;
			m_states.push_back(states[i]);
		}
	for (int i = 0; i < count; ++i)
	{
		State* state = states[i];
		if (!state)
			continue;
		gameswf::character* clip = Find(state->m_name);
		if (!clip)
		{
			if (gameswf::get_verbose_parse())
				std::printf("menu %s not found\n", state->m_name);
			continue;
		}
		state->m_character = clip;
		clip->set_visible(false);
		state->Create();
	}
	// Flags 0, unlike SetFocusDefault's filter: every "btn" sprite under m_context is enabled,
	// hidden ones included.
	for (gameswf::character* clip : FindCharacters(m_context, "btn", 0))
		if (clip->is(gameswf::character::SPRITE))
			static_cast<gameswf::sprite_instance*>(clip)->set_enabled(true);
}

// Exact, case-sensitive match; with duplicate names the first registered wins.
MenuFX::State* MenuFX::GetState(const char* name) const
{
	if (!name)
		return nullptr;
	for (State* state : m_states)
		if (std::strcmp(state->m_name, name) == 0)
			return state;
	return nullptr;
}

bool MenuFX::IsStateInStack(const State* state) const
{
	return std::find(m_stack.begin(), m_stack.end(), state) != m_stack.end();
}

// Stack entries are tried from the top down, and each is checked against the clip and every
// ancestor of it, so the topmost menu containing the clip wins. Example: a button inside
// "options", lying below "pause", goes to options. With a null clip, or a clip under no stacked
// menu, the current state handles it.
MenuFX::State* MenuFX::GetStateHandler(gameswf::character* clip) const
{
	if (clip)
		for (size_t i = m_stack.size(); i-- > 0;)
			for (const gameswf::character* c = clip; c; c = c->get_parent())
				if (c == m_stack[i]->m_character.get_ptr())
					return m_stack[i];
	return GetCurrentState();
}

bool MenuFX::SetMenu(const char* name, bool push)
{
	const gameswf::log_source_scope source(m_path.c_str());
	State* state = GetState(name);
	if (!state)
	{
		gameswf::log_error("MenuFX::%s: no menu state named '%.64s'", push ? "PushMenu" : "SwitchMenu",
						   name ? name : "");
		return false;
	}
	// A switch replaces the top, so it needs one; a push onto an empty stack is allowed.
	if (!push && m_stack.empty())
	{
		gameswf::log_error("MenuFX::SwitchMenu: '%s' refused: no menu is shown", state->m_name);
		return false;
	}
	if (!state->m_character)
	{
		gameswf::log_error("MenuFX::SetMenu: menu '%s' has no clip", state->m_name);
		return false;
	}
	if (!m_stack.empty())
	{
		State* current = m_stack.back();
		current->LostFocus();
		if (push)
		{
			// A status is set only when the label exists; otherwise the covered state keeps its
			// old status.
			if (PlayLabel(current->m_character.get_ptr(), "focus_out"))
				current->m_status = STATUS_COVERED;
			else if (PlayLabel(current->m_character.get_ptr(), "hide"))
				current->m_status = STATUS_HIDING;
		}
		else
		{
			current->Hide();
			if (PlayLabel(current->m_character.get_ptr(), "hide"))
				current->m_status = STATUS_HIDING;
		}
		// Only controller 0's focus is saved.
		current->m_savedFocus = m_controllers[0].m_focus;
		// The state operations may have changed the stack; the top is removed only when it
		// is still the state being switched away.
		if (!push && !m_stack.empty() && m_stack.back() == current)
			m_stack.pop_back();
	}
	// A state shown again while it lies lower in the stack moves to the top: the stack holds
	// each state once, or a later pop would show it a second time.
	m_stack.erase(std::remove(m_stack.begin(), m_stack.end(), state), m_stack.end());
	m_stack.push_back(state);
	gameswf::smart_ptr<gameswf::character> clip = state->m_character;
	clip->set_visible(true);
	// Later searches such as SetFocusDefault look only inside the shown menu.
	m_context = clip.get_ptr();
	PlayLabel(clip.get_ptr(), "show");
	state->Show();
	state->GotFocus();
	state->m_status = STATUS_SHOWN;
	return true;
}

// A state covered by a push whose "hide" label played was marked STATUS_HIDING, and Update may
// have hidden its clip since. It is made visible again here before focus_in, or show when focus_in
// is missing, plays.
bool MenuFX::PopMenu()
{
	const gameswf::log_source_scope source(m_path.c_str());
	if (m_stack.empty())
	{
		gameswf::log_error("MenuFX::PopMenu: refused: no menu is shown");
		return false;
	}
	State* top = m_stack.back();
	top->LostFocus();
	top->Hide();
	PlayLabel(top->m_character.get_ptr(), "hide");
	top->m_status = STATUS_HIDING;
	// Stays the root when the stack ends up empty.
	m_context = GetFlashRoot();
	// Hide may have changed the stack: remove this state's last entry.
	for (size_t i = m_stack.size(); i-- > 0;)
		if (m_stack[i] == top)
		{
			m_stack.erase(m_stack.begin() + static_cast<std::ptrdiff_t>(i));
			break;
		}
	if (m_stack.empty())
		return true;
	State* next = m_stack.back();
	if (gameswf::character* clip = next->m_character.get_ptr())
	{
		clip->set_visible(true);
		m_context = clip;
		if (!PlayLabel(clip, "focus_in"))
			PlayLabel(clip, "show");
	}
	next->GotFocus();
	next->m_status = STATUS_TOP_AGAIN;
	return true;
}

// Each state leaves the stack before its Hide runs. No LostFocus is called and no label is played;
// Update hides each clip once its sprite has stopped.
void MenuFX::PopAll()
{
	while (!m_stack.empty())
	{
		State* top = m_stack.back();
		m_stack.pop_back();
		top->Hide();
		top->m_status = STATUS_HIDING;
	}
	m_context = GetFlashRoot();
}

void MenuFX::OnEvent(RenderFX::Event& event)
{
	if (State* state = GetStateHandler(event.character))
		state->OnEvent(event);
}

bool MenuFX::CanHandleEvent(RenderFX::Event& event)
{
	State* state = GetStateHandler(event.character);
	// With no state at all, the event is allowed.
	return state ? state->CanHandleEvent(event) : true;
}

void MenuFX::OnFSCommand(const char* command, const char* argument)
{
	// FS commands are not routed by clip: only the top state gets them.
	if (State* top = GetCurrentState())
		top->OnFSCommand(command, argument);
}

void MenuFX::SetFocusDefault()
{
	CharacterIterator buttons;
	if (m_context)
		buttons = FindCharacters(m_context, "btn", COLLECT_VISIBLE | COLLECT_ENABLED);
	// Null when there is no context or no visible, enabled button.
	SetFocus(buttons.empty() ? nullptr : buttons.front(), 0);
}

void MenuFX::Update(int milliseconds, bool catchUp)
{
	const gameswf::log_source_scope source(m_path.c_str());
	RenderFX::Update(milliseconds, catchUp);
	if (State* top = GetCurrentState())
		top->Update(milliseconds);
	// A hidden menu's clip goes once its animation has stopped and no click animation runs.
	bool clicking = false;
	// A click animation on any controller holds back every hide this frame.
	for (const Controller& c : m_controllers)
		clicking = clicking || c.m_clicking;
	for (State* state : m_states)
	{
		if (state->m_status != STATUS_HIDING || !state->m_character || clicking)
			continue;
		gameswf::character* clip = state->m_character.get_ptr();
		if (!clip->get_visible())
			continue;
		// A clip that is not a sprite is hidden at once; a sprite waits until it has stopped
		// playing.
		if (clip->is(gameswf::character::SPRITE) &&
			static_cast<gameswf::sprite_instance*>(clip)->get_play_state() != gameswf::sprite_instance::STOP)
			continue;
		clip->set_visible(false);
	}
}

void MenuFX::Unload()
{
	RenderFX::Unload();
	m_states.clear();
	m_stack.clear();
}
