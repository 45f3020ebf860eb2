// Clips as script objects: properties, named children, variables, the MovieClip methods and
// the text-field members.
#include "gameswf_action.h"
#include "gameswf_character.h"
#include "gameswf_clip_script.h"
#include "gameswf_function.h"
#include "gameswf_root.h"
#include "gameswf_sprite.h"
#include "gameswf_text_binding.h"

#include <cmath>
#include <unordered_map>
#include <vector>

namespace gameswf
{
namespace
{
const double Pi = 3.14159265358979323846;

// Property names in GetProperty order.
const char* const k_property_names[] = {"_x",		 "_y",		   "_xscale",	  "_yscale",  "_currentframe",
										"_totalframes", "_alpha",	   "_visible",	  "_width",	  "_height",
										"_rotation",	"_target",	   "_framesloaded", "_name",	  "_droptarget",
										"_url",		 "_highquality", "_focusrect",	  "_soundbuftime", "_quality",
										"_xmouse",	 "_ymouse"};
// Counted from the table, so 22 names give indices 0 to 21, the numbers get_clip_property and
// set_clip_property switch on.
const int PropertyCount = sizeof(k_property_names) / sizeof(k_property_names[0]);

// Members whose assignment makes a sprite take touches.
const char* const k_mouse_handlers[] = {"onPress",	 "onRelease", "onReleaseOutside", "onRollOver",
										"onRollOut", "onDragOver", "onDragOut"};

sprite_instance* as_sprite(character* ch)
{
	// The class test comes before static_cast; null and non-sprite characters give null, so
	// callers can test the result alone.
	return ch && ch->is(character::SPRITE) ? static_cast<sprite_instance*>(ch) : nullptr;
}

sprite_instance* this_sprite(const fn_call& fn)
{
	return fn.this_ptr ? as_sprite(fn.this_ptr->cast_to_character()) : nullptr;
}

// A number a property can take: finite, else the property keeps its value. Values are kept
// within what a float holds (positions and scales far beyond any screen).
bool finite_number(const as_value& v, double* out)
{
	const double n = v.to_number();
	if (!std::isfinite(n))
		return false;
	// A value of 1e15 is stored as 1e12; NaN and infinities are refused before the clamp.
	const double limit = 1e12;
	*out = n < -limit ? -limit : (n > limit ? limit : n);
	return true;
}

// Goto for gotoAndPlay/gotoAndStop: numbers count from 1, texts are labels (or numbers).
void goto_value(sprite_instance* s, const as_value& frame)
{
	// Texts are tried as numbers first: "3" goes to frame index 2, "intro" to the label, "0" or
	// "70000" do nothing.
	if (frame.is_string())
	{
		const double n = string_to_number(frame.get_string());
		if (std::isnan(n))
		{
			s->goto_labeled_frame(frame.get_string());
			return;
		}
		if (n >= 1 && n <= 65535)
			s->goto_frame(static_cast<int>(n) - 1);
		return;
	}
	const double n = frame.to_number();
	// Frame numbers count from 1, the sprite from 0, hence the minus one; non-finite and
	// out-of-range numbers are ignored.
	if (std::isfinite(n) && n >= 1 && n <= 65535)
		s->goto_frame(static_cast<int>(n) - 1);
}

void mc_play(const fn_call& fn)
{
	if (sprite_instance* s = this_sprite(fn))
		s->set_play_state(sprite_instance::PLAY);
}

void mc_stop(const fn_call& fn)
{
	if (sprite_instance* s = this_sprite(fn))
		s->set_play_state(sprite_instance::STOP);
}

void mc_goto_and_play(const fn_call& fn)
{
	if (sprite_instance* s = this_sprite(fn))
	{
		// Holding a reference keeps the sprite alive across the goto and the play-state change,
		// even if the goto releases its other references.
		smart_ptr<sprite_instance> keep(s);
		goto_value(s, fn.arg(0));
		s->set_play_state(sprite_instance::PLAY);
	}
}

void mc_goto_and_stop(const fn_call& fn)
{
	if (sprite_instance* s = this_sprite(fn))
	{
		smart_ptr<sprite_instance> keep(s);
		goto_value(s, fn.arg(0));
		s->set_play_state(sprite_instance::STOP);
	}
}

void mc_next_frame(const fn_call& fn)
{
	if (sprite_instance* s = this_sprite(fn))
	{
		smart_ptr<sprite_instance> keep(s);
		// nextFrame and prevFrame move one frame from the current one and always leave the sprite
		// stopped.
		s->goto_frame(s->get_current_frame() + 1);
		s->set_play_state(sprite_instance::STOP);
	}
}

void mc_prev_frame(const fn_call& fn)
{
	if (sprite_instance* s = this_sprite(fn))
	{
		smart_ptr<sprite_instance> keep(s);
		s->goto_frame(s->get_current_frame() - 1);
		s->set_play_state(sprite_instance::STOP);
	}
}

// A child by instance name, case-insensitive.
character* child_named(sprite_instance* s, const tu_stringi& name)
{
	const display_list& list = s->get_display_list();
	// A linear scan in display-list order; when two children share a name, the first one listed is
	// returned.
	for (size_t i = 0; i < list.size(); ++i)
		if (tu_stringi::equal(list.get(i)->get_name(), name.str()))
			return list.get(i);
	return nullptr;
}

bool is_mouse_handler(const tu_stringi& name)
{
	for (const char* h : k_mouse_handlers)
		if (tu_stringi::equal(name.str(), h))
			return true;
	return false;
}

as_object* movieclip_proto(const character* ch)
{
	as_vm* vm = get_vm(ch);
	return vm ? vm->get_movieclip_proto() : nullptr;
}
} // namespace

namespace
{
// Property numbers by folded name; made on first use, released at shut-down.
std::unordered_map<std::string, int> s_property_map;
} // namespace

int get_clip_property_index(const tu_stringi& name)
{
	// Names not starting with '_' are never properties, so they skip the map, including its
	// first-use fill.
	if (name.empty() || name.c_str()[0] != '_')
		return -1;
	// Filled lazily; after clear_standard_property_map empties it, the next lookup fills it again.
	if (s_property_map.empty())
		for (int i = 0; i < PropertyCount; ++i)
			s_property_map.emplace(k_property_names[i], i);
	// The keys are the lower-case table names, so any spelling that folds to "_xscale" gives 2.
	const auto it = s_property_map.find(name.folded());
	return it == s_property_map.end() ? -1 : it->second;
}

void clear_standard_property_map()
{
	s_property_map.clear();
	s_property_map.rehash(0);
}

bool get_clip_property(character* ch, int index, as_value* out)
{
	sprite_instance* s = as_sprite(ch);
	const matrix& m = ch->get_matrix();
	switch (index)
	{
	// The translation column holds twips: m_[0][2] of 2000 reads as _x 100.
	case 0:
		*out = as_value(m.m_[0][2] / 20.0);
		return true;
	case 1:
		*out = as_value(m.m_[1][2] / 20.0);
		return true;
	// Scales read as percentages: a matrix x scale of 1.5 reads as 150.
	case 2:
		*out = as_value(static_cast<double>(m.get_x_scale()) * 100.0);
		return true;
	case 3:
		*out = as_value(static_cast<double>(m.get_y_scale()) * 100.0);
		return true;
	case 4:
		*out = as_value(s ? s->get_current_frame() + 1 : 1);
		return true;
	// _totalframes and _framesloaded both report the frame count; non-sprites report one frame,
	// and _currentframe reads 1 for them.
	case 5:
	case 12:
		*out = as_value(s ? s->get_frame_count() : 1);
		return true;
	// _alpha is the colour transform's alpha multiplier as a percentage: 0.5 reads as 50.
	case 6:
		*out = as_value(static_cast<double>(ch->get_cxform().m_[3][0]) * 100.0);
		return true;
	case 7:
		*out = as_value(ch->get_visible());
		return true;
	case 8:
	case 9:
	{
		rect r;
		const bool any = ch->get_bound(&r);
		*out = as_value(any ? (index == 8 ? r.width() : r.height()) / 20.0 : 0.0);
		return true;
	}
	case 10:
	{
		const double degrees = static_cast<double>(m.get_rotation()) * 180.0 / Pi;
		*out = as_value(degrees == 0 ? 0.0 : degrees);
		return true;
	}
	case 11:
		*out = as_value(ch->get_slash_path());
		return true;
	case 13:
		*out = as_value(ch->get_name());
		return true;
	case 14:
	case 15:
		*out = as_value("");
		return true;
	case 16:
		*out = as_value(1);
		return true;
	case 17:
		*out = as_value(true);
		return true;
	case 18:
		*out = as_value(5);
		return true;
	case 19:
		*out = as_value("HIGH");
		return true;
	case 20:
	case 21:
	{
		root* r = ch->get_root();
		int x = 0, y = 0, buttons = 0;
		if (r)
			r->get_mouse_state(&x, &y, &buttons);
		matrix inverse;
		inverse.set_inverse(ch->get_world_matrix());
		// The mouse position in pixels becomes twips, goes through the inverse world matrix and
		// comes back as floored local pixels: the mouse at x 50 over an unscaled clip placed at x
		// 20 reads _xmouse 30.
		const point local = inverse.transform(point(static_cast<float>(x) * 20.0f, static_cast<float>(y) * 20.0f));
		*out = as_value(std::floor((index == 20 ? local.m_x : local.m_y) / 20.0));
		return true;
	}
	default:
		out->set_undefined();
		return false;
	}
}

void set_clip_property(character* ch, int index, const as_value& val)
{
	double n;
	matrix m = ch->get_matrix();
	switch (index)
	{
	case 0:
	case 1:
		if (!finite_number(val, &n))
			return;
		// Index 0 or 1 is also the matrix row, so _x 100 stores 2000 twips in row 0.
		m.m_[index][2] = static_cast<float>(n * 20.0);
		ch->set_matrix(m);
		return;
	case 2:
	case 3:
	case 10:
	{
		if (!finite_number(val, &n))
			return;
		// The matrix is rebuilt from its current scales and rotation, so setting one of the three
		// keeps the other two.
		float xs = m.get_x_scale(), ys = m.get_y_scale(), rot = m.get_rotation();
		if (index == 2)
			xs = static_cast<float>(n / 100.0);
		else if (index == 3)
			ys = static_cast<float>(n / 100.0);
		else
			rot = static_cast<float>(std::fmod(n, 360.0) * Pi / 180.0);
		m.set_scale_rotation(xs, ys, rot);
		ch->set_matrix(m);
		return;
	}
	case 6:
	{
		if (!finite_number(val, &n))
			return;
		cxform cx = ch->get_cxform();
		cx.m_[3][0] = static_cast<float>(n / 100.0);
		ch->set_cxform(cx);
		return;
	}
	case 7:
		ch->set_visible(val.to_bool());
		return;
	case 8:
	case 9:
	{
		// Negative sizes are refused, and a size can only be scaled from bounds of positive width
		// or height.
		if (!finite_number(val, &n) || n < 0)
			return;
		rect r;
		if (!ch->get_bound(&r))
			return;
		const double current = (index == 8 ? r.width() : r.height()) / 20.0;
		if (current <= 0)
			return;
		// Setting _width 100 on a field 50 pixels wide doubles the x scale; ratios of 1e12 or more
		// are refused.
		const double ratio = n / current;
		if (!(ratio < 1e12))
			return;
		const float factor = static_cast<float>(ratio);
		float xs = m.get_x_scale(), ys = m.get_y_scale();
		if (index == 8)
			xs *= factor;
		else
			ys *= factor;
		m.set_scale_rotation(xs, ys, m.get_rotation());
		ch->set_matrix(m);
		return;
	}
	case 13:
		// Any value becomes the name as text, so a number 5 names the clip "5".
		ch->set_name(val.to_string());
		return;
	default:
		return; // read-only or not kept
	}
}

namespace
{
std::vector<std::pair<std::string, as_c_function_ptr>> s_movieclip_methods;
}

void standard_method_map_init()
{
	s_movieclip_methods = {{"play", mc_play},
						   {"stop", mc_stop},
						   {"gotoAndPlay", mc_goto_and_play},
						   {"gotoAndStop", mc_goto_and_stop},
						   {"nextFrame", mc_next_frame},
						   {"prevFrame", mc_prev_frame}};
}

void clear_standard_method_map()
{
	s_movieclip_methods.clear();
	s_movieclip_methods.shrink_to_fit();
}

void init_movieclip_proto(as_vm* vm, as_object* proto)
{
	// Filled on first use and again after clear_standard_method_map emptied it.
	if (s_movieclip_methods.empty())
		standard_method_map_init();
	for (const auto& m : s_movieclip_methods)
		proto->set_own_member(m.first, as_value(vm->new_function(m.second)));
}

// Character members

bool character::get_member(const tu_stringi& name, as_value* val)
{
	// Lookup order: numbered properties, _parent, _root, enabled, text fields, own slots, children
	// by name, as_object, then the MovieClip prototype; an own variable named like a child hides
	// the child.
	const int property = get_clip_property_index(name);
	if (property >= 0)
		return get_clip_property(this, property, val);
	if (name.folded() == "_parent")
	{
		*val = m_parent ? as_value(m_parent) : as_value();
		// A root clip has no _parent: the value is undefined and the lookup reports false.
		return m_parent != nullptr;
	}
	if (name.folded() == "_root")
	{
		root* r = get_root();
		*val = as_value(r ? static_cast<as_object*>(r->get_root_movie()) : nullptr);
		return r != nullptr;
	}
	sprite_instance* s = as_sprite(this);
	if (s && name.folded() == "enabled")
	{
		*val = as_value(s->get_enabled());
		return true;
	}
	if (is(EDIT_TEXT) && (name.folded() == "text" || name.folded() == "htmltext"))
	{
		// The class number alone is not trusted; the dynamic_cast must also succeed, else the name
		// falls through to the generic lookup.
		if (as_text_field* text = dynamic_cast<as_text_field*>(this))
		{
			*val = as_value(text->as_get_text(name.folded() == "htmltext"));
			return true;
		}
	}
	if (const member* m = find_slot(name))
	{
		// A plain slot is returned directly; a slot with a getter or setter goes through as_object
		// so its accessor runs.
		if (!m->m_getter && !m->m_setter)
		{
			*val = m->m_value;
			return true;
		}
		return as_object::get_member(name, val);
	}
	if (s)
	{
		if (character* child = child_named(s, name))
		{
			*val = as_value(child);
			return true;
		}
	}
	if (as_object::get_member(name, val))
		return true;
	as_object* proto = s ? movieclip_proto(this) : nullptr;
	// The MovieClip prototype is consulted only for sprites, and only when the object has no
	// prototype of its own.
	return proto && !get_proto() && proto->get_member(name, val);
}

void character::set_member(const tu_stringi& name, const as_value& val)
{
	const int property = get_clip_property_index(name);
	if (property >= 0)
	{
		set_clip_property(this, property, val);
		return;
	}
	sprite_instance* s = as_sprite(this);
	if (s && name.folded() == "enabled")
	{
		s->set_enabled(val.to_bool());
		return;
	}
	if (is(EDIT_TEXT) && (name.folded() == "text" || name.folded() == "htmltext"))
	{
		if (as_text_field* text = dynamic_cast<as_text_field*>(this))
		{
			text->as_set_text(val.to_string(), name.folded() == "htmltext");
			return;
		}
	}
	as_object::set_member(name, val);
	// The value is stored first; only a function assigned to a name such as onPress makes the
	// sprite take touches, while other values leave its state unchanged.
	if (s && val.to_function() && is_mouse_handler(name))
		s->set_mouse_handler(true);
}

std::string character::get_target_path() const
{
	// The root is always "_level0"; its child "menu" becomes "_level0.menu".
	if (!m_parent)
		return "_level0";
	return m_parent->get_target_path() + "." + m_name;
}

std::string character::get_slash_path() const
{
	if (!m_parent)
		return "/";
	const std::string parent = m_parent->get_slash_path();
	// Under the root no second slash is added: "/" and "menu" give "/menu", then "/menu/btn".
	return (parent == "/" ? parent : parent + "/") + m_name;
}
} // namespace gameswf
