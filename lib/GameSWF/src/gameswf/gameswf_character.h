#pragma once
// Character definitions (what a movie's dictionary holds) and character instances (what a
// display list holds): placement, colour, visibility, blend mode, effects and callbacks.
#include "gameswf_object.h"
#include "gameswf_filters.h"
#include "gameswf_types.h"
#include "smart_ptr.h"

#include <string>
#include <vector>

namespace gameswf
{
class character;
class bitmap_info;
class movie_definition_def;
class root;

class character_def : public ref_counted
{
public:
	//! A new instance placed in parent; the default is a plain instance drawing this definition.
	virtual character* create_character_instance(character* parent, int id);
	//! Bounds in the definition's own coordinates; false when it has none.
	virtual bool get_bound(rect* /*out*/) const { return false; }
	//! Whether the point (own coordinates) is inside what the definition draws or hits.
	virtual bool point_test_local(float /*x*/, float /*y*/) const { return false; }
	virtual void display(character* /*instance*/) {}
	//! The picture of a bitmap definition, null for others.
	virtual bitmap_info* get_bitmap_info() { return nullptr; }
};

//! What a display callback receives: the character's world matrix and colour transform.
struct render_state
{
	matrix m_world_matrix;
	cxform m_world_cxform;
};
typedef void (*display_callback)(const render_state& state, void* user_data);

class character : public as_object
{
public:
	//! Class numbers of the class test is().
	enum class_id
	{
		CHARACTER = 0,
		GENERIC = 1,
		SPRITE = 2,
		EDIT_TEXT = 30
	};

	character(character* parent, int id) : m_parent(parent), m_id(id)
	{
		if (parent)
			set_owner_root(parent->get_owner_root());
	}
	~character() override = default;

	virtual int is() const { return CHARACTER; }
	bool is(int class_number) const { return is() == class_number; }

	int get_id() const { return m_id; }
	character* get_parent() const { return m_parent; }
	void set_parent(character* parent) { m_parent = parent; }
	int get_depth() const { return m_depth; }
	void set_depth(int depth) { m_depth = depth; }
	const std::string& get_name() const { return m_name; }
	void set_name(const std::string& name) { m_name = name; }
	int get_clip_depth() const { return m_clip_depth; }
	void set_clip_depth(int depth) { m_clip_depth = depth; }
	float get_ratio() const { return m_ratio; }
	void set_ratio(float ratio) { m_ratio = ratio; }

	const matrix& get_matrix() const { return m_matrix; }
	void set_matrix(const matrix& m);
	const cxform& get_cxform() const { return m_cxform; }
	void set_cxform(const cxform& cx);
	bool get_matrix_changed() const { return m_matrix_changed; }
	bool get_cxform_changed() const { return m_cxform_changed; }
	void clear_changed_flags() { m_matrix_changed = m_cxform_changed = false; }
	matrix get_world_matrix() const;
	cxform get_world_cxform() const;

	bool get_visible() const { return m_visible; }
	void set_visible(bool visible) { m_visible = visible; }
	Uint8 get_blend_mode() const { return m_blend_mode; }
	void set_blend_mode(Uint8 mode) { m_blend_mode = mode; }
	//! The placement's filters; menus recolour glows and shadows in place.
	const effect& get_effect() const { return m_effect; }
	effect& get_effect() { return m_effect; }
	void set_effect(const effect& e) { m_effect = e; }

	void set_display_callback(display_callback callback, void* user_data)
	{
		m_display_callback = callback;
		m_display_callback_user_data = user_data;
	}
	//! Calls the display callback, bracketed for the handler; nothing without one.
	void do_display_callback();

	//! Draws the character (and its children).
	virtual void display() {}
	//! One frame of the character's own timeline.
	virtual void advance(float /*delta_time*/) {}
	//! Bounds in the parent's coordinates, own placement included; false when empty.
	virtual bool get_bound(rect* out) const;
	//! The character under the point (parent coordinates) that takes the touch, or null.
	virtual character* get_topmost_mouse_entity(float x, float y);
	//! The root this character belongs to (through its parents).
	virtual root* get_root() const;

	//! How many screen pixels one movie unit of this character covers.
	float get_pixel_scale() const;
	// Scripts see a clip as an object: its properties (_x, _name, ...), its named children
	// and its variables (gameswf_character_script.cpp).
	bool get_member(const tu_stringi& name, as_value* val) override;
	void set_member(const tu_stringi& name, const as_value& val) override;
	std::string to_string() override { return get_target_path(); }
	character* cast_to_character() override { return this; }
	//! The dotted path of the clip from the root ("_level0.menu.btn").
	std::string get_target_path() const;
	//! The slash path of the clip ("/menu/btn"; "/" for the root).
	std::string get_slash_path() const;
	//! Told before the game or a script calls the named method (buttons run their condition
	//! actions for the mouse events).
	virtual void on_script_event(const char* /*method_name*/) {}

	//! Puts an instance of def in this character's place in its parent (same depth, name,
	//! placement and clip depth); this character leaves the display list. False without a
	//! parent sprite.
	bool replace_me(character_def* def);

protected:
	character* m_parent;
	int m_id;
	int m_depth = 0;
	std::string m_name;
	int m_clip_depth = 0;
	float m_ratio = 0;
	matrix m_matrix;
	cxform m_cxform;
	bool m_matrix_changed = false;
	bool m_cxform_changed = false;
	bool m_visible = true;
	Uint8 m_blend_mode = 0;
	effect m_effect;
	display_callback m_display_callback = nullptr;
	void* m_display_callback_user_data = nullptr;
};

//! An instance that draws its definition (shapes, bitmaps).
class generic_character : public character
{
public:
	generic_character(character_def* def, character* parent, int id) : character(parent, id), m_def(def) {}
	int is() const override { return GENERIC; }
	void display() override;
	bool get_bound(rect* out) const override;
	character* get_topmost_mouse_entity(float x, float y) override;
	character_def* get_def() const { return m_def.get_ptr(); }

private:
	smart_ptr<character_def> m_def;
};

//! A bitmap character: the picture drawn as a quad of its own pixel size (20 twips a pixel).
class bitmap_character_def : public character_def
{
public:
	explicit bitmap_character_def(bitmap_info* bi);
	bitmap_info* get_bitmap_info() override { return m_bitmap_info.get_ptr(); }
	bool get_bound(rect* out) const override;
	bool point_test_local(float x, float y) const override;
	void display(character* instance) override;

private:
	smart_ptr<bitmap_info> m_bitmap_info;
};
} // namespace gameswf
