/*
 * Runs sprites: each keeps its children in a display list sorted by depth, plays its timeline by
 * executing frame tags, draws the children with clip-depth masks and blend modes, and hands
 * touches to the nearest clip that accepts them. Going forward executes the skipped frames'
 * display tags without their actions. Going backward replays frames 0 to the target into a
 * display_state and reconciles the live list with it. Children come from create_child, and a child
 * sprite is constructed only after it is in its parent's list. Removing or clearing detaches
 * children, since others may still hold them.
 */
#include "gameswf_sprite.h"

#include "gameswf_render_handler.h"
#include "gameswf_root.h"
#include "utility.h"

#include <algorithm>

namespace gameswf
{
namespace
{
// Shared by all sprites; while it is null, a sprite without a mouse handler never takes touches.
sprite_can_handle_mouse_event_callback s_can_handle_mouse_event = nullptr;

// Clips inside clips deeper than any menu.
const int MaxInstanceNesting = 64;

bool is_normal_blend(Uint8 mode)
{
	// Any value at or below BLEND_NORMAL counts as unset or normal, so the sprite defers to its
	// ancestors.
	return mode <= blend_mode::BLEND_NORMAL;
}

// The blend mode in effect for a sprite: its own, else the nearest ancestor's. Numbers beyond
// the format's modes draw as normal.
blend_mode::id effective_blend_mode(const character* ch)
{
	// The first ancestor with a non-normal mode decides, and the walk stops there. A mode above
	// BLEND_HARDLIGHT yields normal rather than letting the grandparent's mode through.
	for (; ch; ch = ch->get_parent())
		if (!is_normal_blend(ch->get_blend_mode()))
			return ch->get_blend_mode() <= blend_mode::BLEND_HARDLIGHT
			           ? static_cast<blend_mode::id>(ch->get_blend_mode())
			           : blend_mode::BLEND_NORMAL;
	return blend_mode::BLEND_NORMAL;
}

// Copies only the fields whose flag is set and raises that flag on the target, so fields a tag
// omits keep their earlier values; depth, character id and the move flags are never copied.
void copy_fields(place_info* to, const place_info& from)
{
	if (from.m_has_matrix)
	{
		to->m_has_matrix = true;
		to->m_matrix = from.m_matrix;
	}
	if (from.m_has_cxform)
	{
		to->m_has_cxform = true;
		to->m_cxform = from.m_cxform;
	}
	if (from.m_has_ratio)
	{
		to->m_has_ratio = true;
		to->m_ratio = from.m_ratio;
	}
	if (from.m_has_name)
	{
		to->m_has_name = true;
		to->m_name = from.m_name;
	}
	if (from.m_has_clip_depth)
	{
		to->m_has_clip_depth = true;
		to->m_clip_depth = from.m_clip_depth;
	}
	if (from.m_has_blend_mode)
	{
		to->m_has_blend_mode = true;
		to->m_blend_mode = from.m_blend_mode;
	}
	if (from.m_has_filters)
	{
		to->m_has_filters = true;
		to->m_effect = from.m_effect;
	}
}
} // namespace

void register_sprite_can_handle_mouse_event_callback(sprite_can_handle_mouse_event_callback callback)
{
	// Replaces any earlier hook; null turns the hook off.
	s_can_handle_mouse_event = callback;
}

// Mirrors sprite_instance::place on plain data, so a backward seek can rebuild a frame without
// creating characters.
void display_state::place(const place_info& info)
{
	auto it = m_objects.find(info.m_depth);
	if (info.m_move && !info.m_has_character)
	{
		if (it != m_objects.end())
			copy_fields(&it->second, info);
		return;
	}
	if (!info.m_has_character)
		return;
	if (info.m_move && it != m_objects.end())
	{
		// Replace: a new character keeps the old placement unless the tag gives one.
		place_info replaced = it->second;
		replaced.m_character_id = info.m_character_id;
		copy_fields(&replaced, info);
		it->second = replaced;
		return;
	}
	// New placements, and moves to an empty depth, store the whole record and replace any entry at
	// the depth.
	m_objects[info.m_depth] = info;
}

// Display list

size_t display_list::lower_bound(int depth) const
{
	// Relies on m_objects staying sorted by ascending depth. Returns the index of the first
	// character at or above the depth, or size() when there is none.
	return static_cast<size_t>(std::lower_bound(m_objects.begin(), m_objects.end(), depth,
	                                            [](const smart_ptr<character>& c, int d)
	                                            { return c->get_depth() < d; }) -
	                           m_objects.begin());
}

void display_list::add(character* ch)
{
	// ch's depth must be set before the call; the index keeps the list sorted.
	const size_t i = lower_bound(ch->get_depth());
	if (i < m_objects.size() && m_objects[i]->get_depth() == ch->get_depth())
	{
		// The displaced character is detached; re-adding the same pointer keeps its parent.
		if (m_objects[i] != ch)
			m_objects[i]->set_parent(nullptr);
		m_objects[i] = ch;
	}
	else
		m_objects.insert(m_objects.begin() + static_cast<std::ptrdiff_t>(i), smart_ptr<character>(ch));
}

bool display_list::remove(int depth)
{
	const size_t i = lower_bound(depth);
	if (i >= m_objects.size() || m_objects[i]->get_depth() != depth)
		return false;
	// Someone may still hold the character: it must not reach a parent that can go away.
	m_objects[i]->set_parent(nullptr);
	m_objects.erase(m_objects.begin() + static_cast<std::ptrdiff_t>(i));
	return true;
}

void display_list::clear()
{
	for (auto& ch : m_objects)
		ch->set_parent(nullptr);
	m_objects.clear();
}

character* display_list::get_at_depth(int depth) const
{
	const size_t i = lower_bound(depth);
	return i < m_objects.size() && m_objects[i]->get_depth() == depth ? m_objects[i].get_ptr() : nullptr;
}

character* display_list::get_by_name(const std::string& name) const
{
	// Linear search in depth order; with duplicate names the lowest depth wins.
	for (const auto& ch : m_objects)
		if (ch->get_name() == name)
			return ch.get_ptr();
	return nullptr;
}

smart_ptr<character> display_list::take(int depth)
{
	// Unlike remove, the parent is left set, so swap_depths can put the character back.
	const size_t i = lower_bound(depth);
	if (i >= m_objects.size() || m_objects[i]->get_depth() != depth)
		return nullptr;
	smart_ptr<character> ch = m_objects[i];
	m_objects.erase(m_objects.begin() + static_cast<std::ptrdiff_t>(i));
	return ch;
}

void display_list::swap_depths(int depth0, int depth1)
{
	// Both are taken before either is re-added; otherwise adding a at depth1 would replace b and
	// detach it. With only depth 3 used, swapping 3 and 5 moves that character to 5 and leaves 3
	// empty.
	smart_ptr<character> a = take(depth0);
	smart_ptr<character> b = take(depth1);
	if (a)
	{
		a->set_depth(depth1);
		add(a.get_ptr());
	}
	if (b)
	{
		b->set_depth(depth0);
		add(b.get_ptr());
	}
}

void display_list::display()
{
	// Clip depths of the masks in force, innermost last.
	std::vector<int> masks;
	// Characters may leave the list while they draw (callbacks); draw from a copy.
	const std::vector<smart_ptr<character>> objects = m_objects;
	for (const auto& ch : objects)
	{
		// A mask covers depths up to and including its clip depth. A mask at depth 2 with clip
		// depth 5 covers depths 3 to 5, and the character at depth 6 pops it.
		while (!masks.empty() && ch->get_depth() > masks.back())
		{
			masks.pop_back();
			render::disable_mask();
		}
		// Masks are drawn into the mask buffer whatever their visible flag says, and are never
		// drawn as content.
		if (ch->get_clip_depth() > 0)
		{
			render::begin_submit_mask();
			ch->display();
			render::end_submit_mask();
			masks.push_back(ch->get_clip_depth());
			continue;
		}
		if (ch->get_visible())
			ch->display();
	}
	// Each begin_submit_mask gets its disable_mask even when the list ends inside a mask.
	while (!masks.empty())
	{
		masks.pop_back();
		render::disable_mask();
	}
}

void display_list::advance(float delta_time)
{
	const std::vector<smart_ptr<character>> objects = m_objects;
	for (const auto& ch : objects)
		ch->advance(delta_time);
}

// Sprite instance

sprite_instance::sprite_instance(character_def* def, timeline_def* timeline, movie_definition_def* movie, root* r,
								 character* parent, int id)
	: character(parent, id), m_def(def), m_timeline(timeline), m_movie_def(movie), m_root(r)
{
}

sprite_instance::~sprite_instance()
{
	// Children held elsewhere (a script, the game) must not reach this sprite any more.
	m_display_list.clear();
}

root* sprite_instance::get_root() const
{
	// The root given at construction wins; otherwise the character base finds it.
	return m_root ? m_root : character::get_root();
}

void sprite_instance::construct()
{
	// Runs only once, so a later call leaves the timeline where it is.
	if (m_constructed)
		return;
	m_constructed = true;
	m_current_frame = 0;
	execute_frame_tags(0, true);
}

void sprite_instance::execute_frame_tags(int frame, bool with_actions)
{
	// Display-list changes first, then the frame's actions.
	const auto& playlist = m_timeline->get_playlist(frame);
	// All display-list tags of the frame run before any action tag, so the actions see the frame's
	// children.
	for (const auto& tag : playlist)
		if (!tag->is_action_tag())
			tag->execute(this);
	if (with_actions)
		for (const auto& tag : playlist)
			if (tag->is_action_tag())
				tag->execute(this);
}

character* sprite_instance::create_child(const place_info& info)
{
	character_def* def = m_movie_def->get_character_def(info.m_character_id);
	if (!def)
	{
		log_error("PlaceObject: character %d is not defined", info.m_character_id);
		return nullptr;
	}
	// A sprite placing itself (directly or through its children) would never end.
	int nesting = 0;
	// The walk starts at this sprite (nesting 0). It refuses if any sprite in the chain, this one
	// included, is an instance of def, or if the chain reaches MaxInstanceNesting.
	for (const character* c = this; c; c = c->get_parent(), ++nesting)
	{
		if (nesting >= MaxInstanceNesting ||
			(c->is(SPRITE) && static_cast<const sprite_instance*>(c)->m_def.get_ptr() == def))
		{
			log_error("PlaceObject: character %d would contain itself; not placed", info.m_character_id);
			return nullptr;
		}
	}
	character* ch = def->create_character_instance(this, info.m_character_id);
	ch->set_depth(info.m_depth);
	return ch;
}

// Sets only the flagged fields and leaves the rest of ch as it was.
void sprite_instance::apply(character* ch, const place_info& info)
{
	if (info.m_has_matrix)
		ch->set_matrix(info.m_matrix);
	if (info.m_has_cxform)
		ch->set_cxform(info.m_cxform);
	if (info.m_has_ratio)
		ch->set_ratio(info.m_ratio);
	if (info.m_has_name)
		ch->set_name(info.m_name);
	if (info.m_has_clip_depth)
		ch->set_clip_depth(info.m_clip_depth);
	if (info.m_has_blend_mode)
		ch->set_blend_mode(info.m_blend_mode);
	if (info.m_has_filters)
		ch->set_effect(info.m_effect);
}

void sprite_instance::place(const place_info& info)
{
	character* existing = m_display_list.get_at_depth(info.m_depth);
	if (info.m_move && !info.m_has_character)
	{
		if (existing)
			apply(existing, info);
		return;
	}
	if (!info.m_has_character)
		return;
	// If creation fails, the character already at the depth stays.
	smart_ptr<character> ch = create_child(info);
	if (!ch)
		return;
	if (info.m_move && existing)
	{
		// Replace keeps the old placement unless the tag gives one.
		ch->set_matrix(existing->get_matrix());
		ch->set_cxform(existing->get_cxform());
		ch->set_name(existing->get_name());
		ch->set_clip_depth(existing->get_clip_depth());
		ch->set_ratio(existing->get_ratio());
	}
	apply(ch.get_ptr(), info);
	// add replaces and detaches the old character. A child sprite is constructed after this, so
	// its first frame runs while it is already in this list.
	m_display_list.add(ch.get_ptr());
	if (ch->is(SPRITE))
		static_cast<sprite_instance*>(ch.get_ptr())->construct();
}

void sprite_instance::queue_actions(const membuf* actions)
{
	// Without a root the block is dropped.
	root* r = get_root();
	if (r)
		r->queue_actions(this, actions);
}

void sprite_instance::goto_frame(int target_frame)
{
	if (target_frame < 0 || target_frame >= get_frame_count() || target_frame == m_current_frame)
		return;
	// Holds this sprite alive in case the frame's tags or actions remove it from its parent.
	smart_ptr<sprite_instance> keep(this);
	seek_frame(target_frame);
	// A goto from outside the scripts runs the target frame's actions at once; inside a script
	// they run after the current block.
	root* r = get_root();
	if (r)
		r->do_actions();
}

void sprite_instance::seek_frame(int target_frame)
{
	// Forward from 2 to 5: frames 3 and 4 run display tags only, then frame 5 runs its display
	// tags and its actions.
	if (target_frame > m_current_frame)
	{
		for (int f = m_current_frame + 1; f < target_frame; ++f)
			execute_frame_tags(f, false);
		m_current_frame = target_frame;
		execute_frame_tags(target_frame, true);
		return;
	}
	// Backwards: replay the timeline into the state of the target frame, keep the characters
	// that are the same there, and rebuild the rest.
	display_state state;
	// execute_state touches only the plain state, so nothing is created or run during the replay.
	for (int f = 0; f <= target_frame; ++f)
		for (const auto& tag : m_timeline->get_playlist(f))
			tag->execute_state(&state);
	// Depths are collected first, because removing while indexing would shift the list. A
	// character is stale when its depth is empty at the target or holds another character id.
	std::vector<int> stale;
	for (size_t i = 0; i < m_display_list.size(); ++i)
	{
		character* ch = m_display_list.get(i);
		const auto it = state.m_objects.find(ch->get_depth());
		if (it == state.m_objects.end() || it->second.m_character_id != ch->get_id())
			stale.push_back(ch->get_depth());
	}
	for (int depth : stale)
		m_display_list.remove(depth);
	m_current_frame = target_frame;
	// Kept characters take the target frame's placement. Empty depths get fresh placements, which
	// construct new sprites and run their first frames.
	for (const auto& entry : state.m_objects)
	{
		character* existing = m_display_list.get_at_depth(entry.first);
		if (existing)
		{
			apply(existing, entry.second);
			continue;
		}
		place_info info = entry.second;
		info.m_move = false;
		info.m_has_character = true;
		place(info);
	}
	// Only the target frame's actions run; those of the replayed frames do not.
	for (const auto& tag : m_timeline->get_playlist(target_frame))
		if (tag->is_action_tag())
			tag->execute(this);
}

bool sprite_instance::goto_labeled_frame(const std::string& label)
{
	const int frame = m_timeline->get_labeled_frame(label);
	if (frame < 0)
		return false;
	goto_frame(frame);
	return true;
}

void sprite_instance::advance(float delta_time)
{
	// Children first: a child placed by this frame starts at its first frame without advancing.
	m_display_list.advance(delta_time);
	// A stopped sprite, or one with at most one frame, stays put, though its children still
	// advance.
	if (m_play_state != PLAY || get_frame_count() <= 1)
		return;
	const int next = m_current_frame + 1;
	// With 10 frames, frame 9 wraps to 0 through the backward path, which rebuilds frame 0's
	// display list.
	seek_frame(next < get_frame_count() ? next : 0);
}

void sprite_instance::display()
{
	if (!m_visible)
		return;
	do_display_callback();
	render_handler* handler = get_render_handler();
	// The chain's mode is set before drawing the children, and the parent's is restored
	// afterwards; a null parent gives normal.
	if (handler)
		handler->set_blend_mode(effective_blend_mode(this));
	// A filtered sprite draws the picture the filter pass made of it, when there is one.
	if (m_effect.m_filters.empty() || !filter_engine::s_instance || !filter_engine::display_cached(this))
		m_display_list.display();
	if (handler)
		handler->set_blend_mode(effective_blend_mode(m_parent));
}

bool sprite_instance::get_bound(rect* out) const
{
	// The union of the children's bounds is taken in this sprite's space and then moved into the
	// parent's by m_matrix. Children without a bound are skipped; with none, out is left untouched
	// and the result is false.
	bool any = false;
	rect total;
	for (size_t i = 0; i < m_display_list.size(); ++i)
	{
		rect r;
		if (!m_display_list.get(i)->get_bound(&r))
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

bool sprite_instance::can_handle_mouse_event()
{
	// A mouse handler always takes touches; otherwise the sprite must be enabled and the
	// registered hook must agree.
	if (m_has_mouse_handler)
		return true;
	return m_enabled && s_can_handle_mouse_event && s_can_handle_mouse_event(this);
}

character* sprite_instance::get_topmost_mouse_entity(float x, float y)
{
	if (!m_visible)
		return nullptr;
	matrix inverse;
	// The point moves into local space once, and children are tested from the highest depth down.
	inverse.set_inverse(m_matrix);
	const point local = inverse.transform(point(x, y));
	for (size_t i = m_display_list.size(); i-- > 0;)
	{
		character* ch = m_display_list.get(i);
		// Masks are not hit themselves.
		if (!ch->get_visible() || ch->get_clip_depth() > 0)
			continue;
		character* hit = ch->get_topmost_mouse_entity(local.m_x, local.m_y);
		if (hit)
		{
			// The nearest enclosing clip that takes touches receives it.
			if (hit->is(SPRITE) && static_cast<sprite_instance*>(hit)->can_handle_mouse_event())
				return hit;
			return can_handle_mouse_event() ? this : hit;
		}
		// A hit zone ends the search of this list.
		if (ch->get_name() == "hitzone")
			break;
	}
	return nullptr;
}

bool sprite_instance::replace_child(character* old, character_def* def)
{
	// old must be the very character at its depth in this list.
	if (!old || !def || m_display_list.get_at_depth(old->get_depth()) != old)
		return false;
	// Keeps old alive while add replaces and detaches it. Visibility carries over along with the
	// placement, but ratio does not.
	smart_ptr<character> keep(old);
	smart_ptr<character> ch = def->create_character_instance(this, old->get_id());
	ch->set_depth(old->get_depth());
	ch->set_name(old->get_name());
	ch->set_matrix(old->get_matrix());
	ch->set_cxform(old->get_cxform());
	ch->set_clip_depth(old->get_clip_depth());
	ch->set_visible(old->get_visible());
	m_display_list.add(ch.get_ptr());
	old->set_parent(nullptr);
	if (ch->is(SPRITE))
		static_cast<sprite_instance*>(ch.get_ptr())->construct();
	return true;
}

bool character::replace_me(character_def* def)
{
	// Only characters whose parent is a sprite can be replaced.
	if (!m_parent || !m_parent->is(SPRITE))
		return false;
	return static_cast<sprite_instance*>(m_parent)->replace_child(this, def);
}
} // namespace gameswf
