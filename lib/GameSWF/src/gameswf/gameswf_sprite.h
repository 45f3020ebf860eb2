#pragma once
// Sprites: a display list ordered by depth, a timeline with play state and goto, and the
// clip-depth masks of their children.
#include "gameswf_character.h"
#include "gameswf_environment.h"
#include "gameswf_movie_def.h"

#include <map>
#include <string>
#include <vector>

namespace gameswf
{
class sprite_instance;

//! What a PlaceObject tag says about one depth.
struct place_info
{
	int m_depth = 0;
	int m_character_id = -1;
	bool m_move = false;
	bool m_has_character = false;
	bool m_has_matrix = false;
	bool m_has_cxform = false;
	bool m_has_ratio = false;
	bool m_has_name = false;
	bool m_has_clip_depth = false;
	bool m_has_blend_mode = false;
	bool m_has_filters = false;
	matrix m_matrix;
	cxform m_cxform;
	float m_ratio = 0;
	std::string m_name;
	int m_clip_depth = 0;
	Uint8 m_blend_mode = 0;
	effect m_effect;
};

//! The display list a timeline describes at one frame: per depth what is placed there.
struct display_state
{
	std::map<int, place_info> m_objects;
	//! Applies one PlaceObject to the state.
	void place(const place_info& info);
	void remove(int depth) { m_objects.erase(depth); }
};

class display_list
{
public:
	//! Puts ch at the depth, replacing what was there.
	void add(character* ch);
	//! Removes the character at the depth; false when there is none.
	bool remove(int depth);
	//! Empties the list; the characters no longer know this parent.
	void clear();
	character* get_at_depth(int depth) const;
	character* get_by_name(const std::string& name) const;
	size_t size() const { return m_objects.size(); }
	character* get(size_t index) const { return m_objects[index].get_ptr(); }
	//! Exchanges the depths of two characters (one depth may be free).
	void swap_depths(int depth0, int depth1);
	//! Draws in depth order with clip-depth masks: a character with a clip depth masks the
	//! characters above it up to that depth.
	void display();
	void advance(float delta_time);

private:
	size_t lower_bound(int depth) const;
	//! Takes the character at the depth out of the list, its parent kept.
	smart_ptr<character> take(int depth);
	std::vector<smart_ptr<character>> m_objects;
};

//! Tells whether a sprite without mouse handlers takes touches (the system's hook).
typedef bool (*sprite_can_handle_mouse_event_callback)(sprite_instance* sprite);
void register_sprite_can_handle_mouse_event_callback(sprite_can_handle_mouse_event_callback callback);

class sprite_instance : public character
{
public:
	enum play_state
	{
		PLAY = 0,
		STOP = 1
	};

	sprite_instance(character_def* def, timeline_def* timeline, movie_definition_def* movie, root* r,
					character* parent, int id);
	~sprite_instance() override;

	int is() const override { return SPRITE; }
	void display() override;
	void advance(float delta_time) override;
	bool get_bound(rect* out) const override;
	character* get_topmost_mouse_entity(float x, float y) override;
	root* get_root() const override;

	int get_current_frame() const { return m_current_frame; }
	int get_frame_count() const { return m_timeline->get_frame_count(); }
	//! Goes to the frame (numbered from 0); frames outside the timeline are ignored.
	void goto_frame(int target_frame);
	//! Goes to the labelled frame; false when the label is missing.
	bool goto_labeled_frame(const std::string& label);
	play_state get_play_state() const { return m_play_state; }
	void set_play_state(play_state state) { m_play_state = state; }
	bool get_enabled() const { return m_enabled; }
	void set_enabled(bool enabled) { m_enabled = enabled; }
	bool has_mouse_handler() const { return m_has_mouse_handler; }
	void set_mouse_handler(bool has) { m_has_mouse_handler = has; }
	//! Whether a touch inside stops at this sprite.
	bool can_handle_mouse_event();

	//! The environment the sprite's scripts run in.
	as_environment* get_environment() { return &m_as_environment; }

	display_list& get_display_list() { return m_display_list; }
	const display_list& get_display_list() const { return m_display_list; }
	character* get_child_by_name(const std::string& name) const { return m_display_list.get_by_name(name); }
	movie_definition_def* get_movie_definition() const { return m_movie_def; }
	const timeline_def* get_timeline() const { return m_timeline; }

	//! Applies a PlaceObject of the timeline.
	void place(const place_info& info);
	void remove_at_depth(int depth) { m_display_list.remove(depth); }
	//! Queues an action block of this sprite on the root.
	void queue_actions(const membuf* actions);
	//! Runs the first frame (called once the sprite is in its parent's list).
	void construct();
	//! Replaces the child at old's depth by an instance of def with old's placement.
	bool replace_child(character* old, character_def* def);

private:
	//! Moves the timeline to the frame, queueing the frame's actions.
	void seek_frame(int target_frame);
	void execute_frame_tags(int frame, bool with_actions);
	void apply(character* ch, const place_info& info);
	character* create_child(const place_info& info);

	smart_ptr<character_def> m_def;
	timeline_def* m_timeline;
	movie_definition_def* m_movie_def;
	root* m_root;
	display_list m_display_list;
	int m_current_frame = 0;
	play_state m_play_state = PLAY;
	bool m_enabled = true;
	bool m_has_mouse_handler = false;
	bool m_constructed = false;
	as_environment m_as_environment{this};
};
} // namespace gameswf
