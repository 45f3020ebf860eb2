/*
 * Reads DefineButton2 tags into a button definition of state records and condition actions, and
 * builds button instances from it. An instance creates characters only for records in the up or
 * hit state. Up characters are drawn and advanced in depth order, while hit characters only answer
 * mouse tests. Script event names map to transition condition bits, and every action whose bits
 * overlap is queued on the sprite holding the button.
 */
#include "gameswf_button.h"

#include "gameswf_movie_def.h"
#include "gameswf_root.h"
#include "gameswf_sprite.h"
#include "gameswf_stream.h"
#include "tu_stringi.h"
#include "utility.h"

#include <algorithm>

namespace gameswf
{
namespace
{
// The mouse events of the game's touches and the button transitions they stand for.
struct event_condition
{
	const char* m_event;
	Uint16 m_conditions;
};
// on_script_event takes the bits of the last name that matches.
const event_condition k_event_conditions[] = {
	{"onPress", COND_OVER_UP_TO_OVER_DOWN | COND_IDLE_TO_OVER_DOWN},
	{"onRelease", COND_OVER_DOWN_TO_OVER_UP},
	{"onReleaseOutside", COND_OUT_DOWN_TO_IDLE | COND_OVER_DOWN_TO_IDLE},
	{"onRollOver", COND_IDLE_TO_OVER_UP},
	{"onRollOut", COND_OVER_UP_TO_IDLE},
	{"onDragOver", COND_OUT_DOWN_TO_OVER_DOWN},
	{"onDragOut", COND_OVER_DOWN_TO_OUT_DOWN},
};

// Records of a button are few; more is a damaged tag.
const size_t MaxButtonRecords = 4096;
} // namespace

bool button_character_definition::read(stream* in)
{
	// Only the lowest bit of the first byte is used.
	m_track_as_menu = (in->read_u8() & 1) != 0;
	// The action offset counts from the start of its own 16-bit field, so that position is kept.
	const size_t offset_position = in->get_position();
	const size_t action_offset = in->read_u16();
	for (;;)
	{
		const Uint8 flags = in->read_u8();
		if (in->failed())
		{
			log_error("DefineButton2: records run past the end of the tag");
			return false;
		}
		// A flags byte of 0 ends the record list.
		if (flags == 0)
			break;
		if (m_records.size() >= MaxButtonRecords)
		{
			log_error("DefineButton2: more than %zu records", MaxButtonRecords);
			return false;
		}
		button_record r;
		// Bits 0x01 to 0x08 are the up, over, down and hit states; 0x10 adds a filter list and
		// 0x20 a blend mode byte.
		r.m_up = (flags & 0x01) != 0;
		r.m_over = (flags & 0x02) != 0;
		r.m_down = (flags & 0x04) != 0;
		r.m_hit = (flags & 0x08) != 0;
		r.m_character_id = in->read_u16();
		r.m_depth = in->read_u16();
		r.m_matrix.read(in);
		r.m_cxform.read_rgba(in);
		if ((flags & 0x10) && !read_filter_list(in, &r.m_filters))
		{
			log_error("DefineButton2: a record's filter list is damaged");
			return false;
		}
		if (flags & 0x20)
			r.m_blend_mode = in->read_u8();
		// Reads past the tag's end leave the stream failed, so one check after all of a record's
		// reads catches a cut-off record.
		if (in->failed())
		{
			log_error("DefineButton2: records run past the end of the tag");
			return false;
		}
		m_records.push_back(r);
	}
	// An offset of 0 means the button has no condition actions.
	if (action_offset == 0)
		return true;
	size_t position = offset_position + action_offset;
	const size_t end = in->get_tag_end_position();
	// Each action needs its 4-byte header: a 16-bit size and two condition bytes.
	while (position + 4 <= end)
	{
		in->set_position(position);
		const size_t size = in->read_u16();
		button_action a;
		const Uint8 low = in->read_u8(), high = in->read_u8();
		// First byte: idle-to-over-down (high bit) .. idle-to-over-up (low bit); second byte:
		// key code (7 bits) and over-down-to-idle.
		a.m_conditions = static_cast<Uint16>(low | ((high & 1) << 8));
		a.m_key = high >> 1;
		const size_t body = position + 4;
		// A size of 0 marks the last action, which runs to the tag's end. Otherwise the size
		// counts from the action's start, header included: position 100 with size 20 gives a body
		// of 104..120, and the next action begins at 120.
		const size_t body_end = size == 0 ? end : position + size;
		// The second test catches sizes 1 to 3, which end before the body starts.
		if (body_end > end || body_end < body)
		{
			log_error("DefineButton2: a condition action runs past the end of the tag");
			return false;
		}
		a.m_actions.resize(body_end - body);
		if (!in->read_bytes(a.m_actions.data(), a.m_actions.size()))
			return false;
		m_button_actions.push_back(std::move(a));
		if (size == 0)
			break;
		position += size;
	}
	return true;
}

character* button_character_definition::create_character_instance(character* parent, int id)
{
	return new button_character_instance(this, parent, id);
}

void define_button2_loader(stream* in, int /*tag_type*/, movie_definition_def* m)
{
	const int id = in->read_u16();
	smart_ptr<button_character_definition> def = new button_character_definition(m);
	if (!def->read(in))
		log_error("DefineButton2 %d: kept with what was read", id);
	m->add_character(id, def.get_ptr());
}

// Instances

button_character_instance::button_character_instance(button_character_definition* def, character* parent, int id)
	: character(parent, id), m_def(def)
{
	movie_definition_def* movie = def->get_movie_definition();
	for (const button_record& r : def->get_records())
	{
		// Records only in the over or down state get no character.
		if (!r.m_up && !r.m_hit)
			continue;
		character_def* child_def = movie ? movie->get_character_def(r.m_character_id) : nullptr;
		// A button holding itself would never end.
		if (!child_def || child_def == def)
			continue;
		// A record in both states gets two separate instances.
		auto make = [&]() {
			smart_ptr<character> ch = child_def->create_character_instance(this, r.m_character_id);
			ch->set_depth(r.m_depth);
			ch->set_matrix(r.m_matrix);
			ch->set_cxform(r.m_cxform);
			ch->set_blend_mode(r.m_blend_mode);
			ch->set_effect(r.m_filters);
			return ch;
		};
		if (r.m_up)
			m_up.push_back(make());
		if (r.m_hit)
			m_hit.push_back(make());
	}
	// The sort is stable, so children at equal depths keep their record order.
	std::stable_sort(m_up.begin(), m_up.end(), [](const smart_ptr<character>& a, const smart_ptr<character>& b)
					 { return a->get_depth() < b->get_depth(); });
	// Sprites are constructed only after every child is created and sorted.
	for (auto& ch : m_up)
		if (ch->is(SPRITE))
			static_cast<sprite_instance*>(ch.get_ptr())->construct();
}

button_character_instance::~button_character_instance()
{
	// State characters held elsewhere must not reach this button any more.
	for (auto* list : {&m_up, &m_hit})
		for (auto& ch : *list)
			ch->set_parent(nullptr);
}

void button_character_instance::display()
{
	if (!m_visible)
		return;
	do_display_callback();
	// The copy holds its own references, so the loop survives changes to m_up made during the
	// display calls.
	const std::vector<smart_ptr<character>> up = m_up;
	for (const auto& ch : up)
		if (ch->get_visible())
			ch->display();
}

void button_character_instance::advance(float delta_time)
{
	const std::vector<smart_ptr<character>> up = m_up;
	for (const auto& ch : up)
		ch->advance(delta_time);
}

bool button_character_instance::get_bound(rect* out) const
{
	// Children's bounds are joined in the button's own space and then mapped by its matrix; the
	// result is false when no up child has bounds.
	bool any = false;
	rect total;
	for (const auto& ch : m_up)
	{
		rect r;
		if (!ch->get_bound(&r))
			continue;
		if (!any)
			total = r;
		else
		{
			total.expand_to_point(r.m_x_min, r.m_y_min);
			total.expand_to_point(r.m_x_max, r.m_y_max);
		}
		any = true;
	}
	if (!any)
		return false;
	m_matrix.transform(&total);
	*out = total;
	return true;
}

character* button_character_instance::get_topmost_mouse_entity(float x, float y)
{
	if (!m_visible)
		return nullptr;
	matrix inverse;
	// The point is mapped into the button's space before the hit children test it, and a hit
	// returns the button itself, not the child.
	inverse.set_inverse(m_matrix);
	const point local = inverse.transform(point(x, y));
	for (const auto& ch : m_hit)
		if (ch->get_topmost_mouse_entity(local.m_x, local.m_y))
			return this;
	return nullptr;
}

void button_character_instance::on_script_event(const char* method_name)
{
	// Names compare without letter case; an unknown name queues nothing.
	Uint16 conditions = 0;
	for (const event_condition& e : k_event_conditions)
		if (tu_stringi::equal(method_name, e.m_event))
			conditions = e.m_conditions;
	if (!conditions)
		return;
	character* parent = get_parent();
	root* r = get_root();
	// The actions are queued on the parent sprite, so a button with no sprite parent or no root
	// does nothing.
	if (!r || !parent || !parent->is(SPRITE))
		return;
	// The actions act on the timeline holding the button.
	for (const button_action& a : m_def->get_actions())
		if (a.m_conditions & conditions)
			r->queue_actions(static_cast<sprite_instance*>(parent), &a.m_actions);
}
} // namespace gameswf
