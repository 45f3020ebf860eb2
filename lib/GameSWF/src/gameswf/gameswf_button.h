#pragma once
// DefineButton2 buttons: the up state is drawn, the hit state is hit-tested, and condition
// actions run when the game or a script sends the matching mouse event (onPress for a press
// over the button, onRelease for a release over it, and so on).
#include "gameswf_character.h"
#include "membuf.h"

#include <vector>

namespace gameswf
{
class movie_definition_def;
class stream;

struct button_record
{
	bool m_up = false, m_over = false, m_down = false, m_hit = false;
	int m_character_id = 0;
	int m_depth = 0;
	matrix m_matrix;
	cxform m_cxform;
	effect m_filters;
	Uint8 m_blend_mode = 0;
};

//! Condition bits of a button action, as the tag stores them (first byte high).
enum button_condition
{
	COND_IDLE_TO_OVER_UP = 0x0001,
	COND_OVER_UP_TO_IDLE = 0x0002,
	COND_OVER_UP_TO_OVER_DOWN = 0x0004,
	COND_OVER_DOWN_TO_OVER_UP = 0x0008,
	COND_OVER_DOWN_TO_OUT_DOWN = 0x0010,
	COND_OUT_DOWN_TO_OVER_DOWN = 0x0020,
	COND_OUT_DOWN_TO_IDLE = 0x0040,
	COND_IDLE_TO_OVER_DOWN = 0x0080,
	COND_OVER_DOWN_TO_IDLE = 0x0100
};

struct button_action
{
	Uint16 m_conditions = 0; // button_condition bits
	int m_key = 0;
	membuf m_actions;
};

class button_character_definition : public character_def
{
public:
	explicit button_character_definition(movie_definition_def* m) : m_movie_def(m) {}
	//! Reads the tag body after the button id; false (with a log line) when it is refused.
	bool read(stream* in);
	character* create_character_instance(character* parent, int id) override;

	const std::vector<button_record>& get_records() const { return m_records; }
	const std::vector<button_action>& get_actions() const { return m_button_actions; }
	movie_definition_def* get_movie_definition() const { return m_movie_def; }

private:
	movie_definition_def* m_movie_def;
	std::vector<button_record> m_records;
	std::vector<button_action> m_button_actions;
	bool m_track_as_menu = false;
};

class button_character_instance : public character
{
public:
	button_character_instance(button_character_definition* def, character* parent, int id);
	~button_character_instance() override;

	void display() override;
	void advance(float delta_time) override;
	bool get_bound(rect* out) const override;
	character* get_topmost_mouse_entity(float x, float y) override;
	//! Runs the condition actions of a mouse event (onPress, onRelease, onReleaseOutside,
	//! onRollOver, onRollOut, onDragOver, onDragOut) on the parent's timeline.
	void on_script_event(const char* method_name) override;

	button_character_definition* get_def() const { return m_def.get_ptr(); }
	//! The characters of the up state, in depth order.
	const std::vector<smart_ptr<character>>& get_up_characters() const { return m_up; }

private:
	smart_ptr<button_character_definition> m_def;
	std::vector<smart_ptr<character>> m_up, m_hit;
};

void define_button2_loader(stream* in, int tag_type, movie_definition_def* m);
} // namespace gameswf
