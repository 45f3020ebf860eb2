#pragma once
// The root of a playing movie: the top-level sprite, time accumulation, the display pass with
// its viewport and bounds, mouse state, hit testing and the action queue.
#include "gameswf_action.h"
#include "gameswf_movie_def.h"
#include "gameswf_player.h"
#include "gameswf_sprite.h"

#include <vector>

namespace gameswf
{
class player;

class root : public ref_counted
{
public:
	root(movie_definition_def* def, player* owner);
	~root() override;

	movie_definition_def* get_movie_definition() const { return m_def.get_ptr(); }
	sprite_instance* get_root_movie() const { return m_movie.get_ptr(); }
	player* get_player() const { return m_player; }
	//! The player went away while the root lives on (a script held it): no back pointer.
	void detach_player()
	{
		m_player = nullptr;
		m_detached = true;
	}
	//! The script state (global object, prototypes, budgets) of this movie.
	as_vm* get_vm() const { return m_vm.get_ptr(); }
	float get_frame_rate() const { return m_def->get_frame_rate(); }
	int get_movie_width() const { return static_cast<int>(m_def->get_width_pixels()); }
	int get_movie_height() const { return static_cast<int>(m_def->get_height_pixels()); }

	//! Accumulates time; after a whole frame period the movie advances once (catch-up false) or
	//! once per whole period accumulated (true).
	void advance(float delta_seconds, bool catchup = false);
	//! One movie frame: timelines, then queued actions.
	void advance_frame();

	void begin_display();
	void display();
	void end_display();
	void set_display_viewport(int x, int y, int width, int height);
	int get_viewport_height() const { return m_viewport_height; }
	void get_display_viewport(int* x, int* y, int* width, int* height) const
	{
		*x = m_viewport_x;
		*y = m_viewport_y;
		*width = m_viewport_width;
		*height = m_viewport_height;
	}
	//! The displacement of the content on screen, in pixels.
	int get_display_bounds_x() const { return m_bounds_x; }
	int get_display_bounds_y() const { return m_bounds_y; }
	//! The visible part of the movie in pixels: content shows moved by (x, y).
	void set_display_bounds(int x, int y, int width, int height);
	//! Visible frame in movie units (x0, x1, y0, y1).
	rect get_visible_frame() const;
	//! Screen pixels per movie unit.
	float get_pixel_scale() const;

	void notify_mouse_state(int x, int y, int buttons);
	void get_mouse_state(int* x, int* y, int* buttons) const;
	//! The clip under the point (viewport twips, without the bounds offset), or null.
	character* get_topmost_mouse_entity(float x, float y);

	//! While on, edit texts are not drawn where they stand but listed, and drawn after the
	//! movie or where flush_buffered_text is called.
	void set_text_buffering_enabled(bool enabled) { m_text_buffering = enabled; }
	bool get_text_buffering_enabled() const { return m_text_buffering; }
	bool is_flushing_text() const { return m_flushing_text; }
	void buffer_text(character* text) { m_buffered_texts.push_back(text); }
	size_t get_buffered_text_count() const { return m_buffered_texts.size(); }
	//! Draws the listed texts in order and empties the list.
	void flush_buffered_text();

	void queue_actions(sprite_instance* target, const membuf* actions);
	//! Runs queued actions until none is left (actions may queue more).
	void do_actions();
	bool is_running_actions() const { return m_running_actions; }

private:
	smart_ptr<movie_definition_def> m_def;
	smart_ptr<as_vm> m_vm;
	smart_ptr<sprite_instance> m_movie;
	player* m_player;
	int m_viewport_x = 0, m_viewport_y = 0, m_viewport_width, m_viewport_height;
	int m_bounds_x = 0, m_bounds_y = 0, m_bounds_width, m_bounds_height;
	float m_time_remainder = 0;
	int m_mouse_x = 0, m_mouse_y = 0, m_mouse_buttons = 0;
	struct queued_action
	{
		smart_ptr<sprite_instance> m_target;
		const membuf* m_actions;
	};
	std::vector<queued_action> m_action_queue;
	bool m_in_display = false;
	bool m_text_buffering = false;
	bool m_flushing_text = false;
	std::vector<smart_ptr<character>> m_buffered_texts;
	bool m_detached = false; // unloaded by its player: plays no further
	bool m_running_actions = false;
};

} // namespace gameswf
