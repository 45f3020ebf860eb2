/*
 * Moves registered clips of a menu movie under the finger and reports where they are dropped on
 * target clips. DragAndDrop::OnEvent passes each drag, release or release-outside event to its
 * Dragable entries. The entry that takes a drag moves its clip so the clip is centred on the
 * finger. Every Dropable then tests whether the dragged clip's centre lies inside it: during the
 * drag it sends over and out events when that answer changes, and when the drag ends it sends
 * succeed or failed. The static SendEvent delivers each event to the movie as a frame label or a
 * script function.
 */
#include "DragAndDrop.h"

#include "MenuManager.h"

#include "gameswf_sprite.h"
#include "gameswf_value.h"

#include <cmath>
#include <cstring>

namespace
{
// One row per event kind, indexed by its value. SendEvent tries the second name only when the
// first fails, so a succeeded or failed drop falls back to "OnDragNDropDropped". Null entries are
// skipped.
const char* const k_eventNames[4][2] = {{"OnDragNDropOver", nullptr},
										 {"OnDragNDropOut", nullptr},
										 {"OnDragNDropSucceed", "OnDragNDropDropped"},
										 {"OnDragNDropFailed", "OnDragNDropDropped"}};

// A dragged clip never leaves this many pixels around the movie: the set-position operation
// works in twips, and a finger far outside a tiny clip's inverse placement must not overflow.
const float k_maxPosition = 1 << 20;

gameswf::sprite_instance* asSprite(gameswf::character* clip)
{
	// Returns null for a null clip or for a non-sprite, so callers can chain it without checking
	// first.
	return clip && clip->is(gameswf::character::SPRITE) ? static_cast<gameswf::sprite_instance*>(clip) : nullptr;
}

// Twips are twentieths of a pixel, so 100 twips give 5 pixels. A NaN or infinite result becomes 0.
// Larger values are clamped before the cast: 3e7 twips (1.5e6 pixels) give 1048576.
int toPixels(float twips)
{
	const float pixels = twips / 20.0f;
	if (!std::isfinite(pixels))
		return 0;
	return static_cast<int>(pixels < -k_maxPosition ? -k_maxPosition : (pixels > k_maxPosition ? k_maxPosition : pixels));
}
} // namespace

void FlushCallback(const gameswf::render_state& /*state*/, void* clip)
{
	if (gameswf::sprite_instance* sprite = asSprite(static_cast<gameswf::character*>(clip)))
		sprite->get_display_list().display();
}

// Dragable.

Dragable::Dragable(MenuFX* movie, gameswf::character* clip, gameswf::character* limits)
	: m_movie(movie), m_clip(clip), m_depth(clip ? clip->get_depth() : 0)
{
	if (clip)
		m_matrix = clip->get_matrix();
	if (limits)
		m_limits = GameSWFUtils::GetAbsoluteBoundingRect(limits);
	else
	{
		m_limits.left = 0;
		m_limits.right = 9600;
		m_limits.top = 0;
		m_limits.bottom = 6400;
	}
}

bool Dragable::_IsLocked() const
{
	gameswf::as_value locked;
	// A script variable "drag_locked" on the clip turns dragging off. A clip without that variable
	// is unlocked.
	return m_clip->get_member(gameswf::tu_stringi("drag_locked"), &locked) && locked.to_bool();
}

bool Dragable::OnEvent(RenderFX::Event& event)
{
	// A locked clip neither moves nor consumes the touch, and the event stays free for the other
	// dragables in the loop.
	if (!m_clip || event.character != m_clip.get_ptr())
		return false;
	if (_IsLocked())
		return false;
	switch (event.type)
	{
	// Returning true marks this clip as the released one, so DragAndDrop::OnEvent tests it as
	// dropped and then resets it.
	case RenderFX::EVENT_RELEASE:
		return true;
	case RenderFX::EVENT_RELEASE_OUTSIDE:
		// The clip is put back before the targets are tested, so a release outside is tested at
		// the start position.
		ResetPosition();
		_ConsumeTouch();
		return false;
	case RenderFX::EVENT_DRAG:
		break;
	default:
		_ConsumeTouch();
		return false;
	}
	// Centre the clip's bounds on the finger; the event's point is in the clip's own space.
	gameswf::rect bounds;
	// Without bounds, the clip's translation is used, with zero width and height.
	if (!m_clip->get_bound(&bounds))
	{
		const gameswf::matrix& m = m_clip->get_matrix();
		bounds.m_x_min = bounds.m_x_max = m.m_[0][2];
		bounds.m_y_min = bounds.m_y_max = m.m_[1][2];
	}
	const float width = bounds.m_x_max - bounds.m_x_min;
	const float height = bounds.m_y_max - bounds.m_y_min;
	// Worked example: bounds x from 0 to 400 twips and the finger at x 300 give 0 + 300 - 200 =
	// 100 twips, so SetPosition gets 5 pixels.
	m_movie->SetPosition(m_clip.get_ptr(), toPixels(bounds.m_x_min + event.cursor.x - width / 2),
						 toPixels(bounds.m_y_min + event.cursor.y - height / 2));
	// This is a prefix test: any clip whose name starts with "btn_skill" is raised.
	if (std::strncmp(m_clip->get_name().c_str(), "btn_skill", 9) == 0)
		_RaiseSkillButton();
	return true;
}

void Dragable::_ConsumeTouch()
{
	if (MenuManager* menus = MenuManager::GetExistingInstance())
		menus->consumeEvent();
}

void Dragable::_RaiseSkillButton()
{
	// Buffered text is drawn where the button is, so its texts rise with it.
	if (m_movie->GetRoot())
		m_movie->RegisterDisplayCallback(m_clip.get_ptr(), MenuManager::FlushTextCallback, m_movie->GetRoot());
	gameswf::character* parent = m_clip->get_parent();
	if (parent)
		m_movie->RegisterDisplayCallback(parent, FlushCallback, m_clip.get_ptr());
	gameswf::sprite_instance* holder = asSprite(parent);
	if (!holder || !asSprite(m_clip.get_ptr()))
		return;
	// Above every sibling: one past the deepest depth of the parent's list.
	gameswf::display_list& list = holder->get_display_list();
	// An empty list gives 0; otherwise the value is the last entry's depth plus one. When the clip
	// already is that last entry, nothing is swapped, so repeated drag steps don't reshuffle
	// depths.
	const int highest = list.size() ? list.get(list.size() - 1)->get_depth() + 1 : 0;
	if (m_clip->get_depth() + 1 != highest)
		list.swap_depths(m_clip->get_depth(), highest);
}

void Dragable::ResetPosition()
{
	if (!m_clip)
		return;
	m_clip->set_matrix(m_matrix);
	gameswf::character* parent = m_clip->get_parent();
	if (parent)
		parent->set_display_callback(nullptr, nullptr);
	// Clearing both callbacks removes what _RaiseSkillButton registered, along with any other
	// callback set on these two clips.
	m_clip->set_display_callback(nullptr, nullptr);
	gameswf::sprite_instance* holder = asSprite(parent);
	if (holder && asSprite(m_clip.get_ptr()) && m_clip->get_depth() != m_depth)
		holder->get_display_list().swap_depths(m_clip->get_depth(), m_depth);
}

void Dragable::SendEvent(int kind)
{
	DragAndDrop::SendEvent(kind, m_movie, m_clip.get_ptr());
}

// Dropable.

Dropable::Dropable(MenuFX* movie, gameswf::character* clip) : m_movie(movie), m_clip(clip) {}

bool Dropable::IsIntersecting(const Dragable& dragable) const
{
	if (!m_clip || !dragable.GetClip())
		return false;
	const GameSWFUtils::Rect dragged = GameSWFUtils::GetAbsoluteBoundingRect(dragable.GetClip());
	const GameSWFUtils::Rect target = GameSWFUtils::GetAbsoluteBoundingRect(m_clip.get_ptr());
	const float x = (dragged.left + dragged.right) / 2;
	const float y = (dragged.top + dragged.bottom) / 2;
	// Worked example: a dragged clip spanning 100 to 300 has its centre at 200, which hits a
	// target spanning 200 to 400 because borders count.
	return x >= target.left && x <= target.right && y >= target.top && y <= target.bottom;
}

void Dropable::TestDragable(const Dragable& dragable, bool drop)
{
	const bool hit = IsIntersecting(dragable);
	const bool wasOver = m_hover;
	// m_hover is updated on drops too, so after a drop on this target the next drag test sends out
	// once the clip is elsewhere.
	m_hover = hit;
	gameswf::sprite_instance* root = m_movie ? m_movie->GetFlashRoot() : nullptr;
	if (drop)
	{
		// Scripts read the result from _root: the clip on a hit, 0 on a miss. The value is set
		// before the events so their handlers can see it.
		if (root)
			root->set_member(gameswf::tu_stringi("dropped_clip"),
							 hit ? gameswf::as_value(dragable.GetClip()) : gameswf::as_value(0));
		if (hit)
		{
			DragAndDrop::SendEvent(DragAndDrop::EVENT_SUCCEED, dragable.GetMovie(), dragable.GetClip());
			SendEvent(DragAndDrop::EVENT_SUCCEED);
		}
		else
			DragAndDrop::SendEvent(DragAndDrop::EVENT_FAILED, dragable.GetMovie(), dragable.GetClip());
		return;
	}
	if (wasOver == hit)
		return;
	const int kind = hit ? DragAndDrop::EVENT_OVER : DragAndDrop::EVENT_OUT;
	DragAndDrop::SendEvent(kind, dragable.GetMovie(), dragable.GetClip());
	SendEvent(kind);
}

void Dropable::SendEvent(int kind)
{
	DragAndDrop::SendEvent(kind, m_movie, m_clip.get_ptr());
}

// DragAndDrop.

void DragAndDrop::SendEvent(int kind, MenuFX* movie, gameswf::character* clip)
{
	// Kinds outside 0 to 3 are ignored because they would index past the name table.
	if (kind < 0 || kind > EVENT_FAILED)
		return;
	for (const char* name : k_eventNames[kind])
		if (name && GameSWFUtils::PlayAnim(movie, clip, name))
			return;
}

void DragAndDrop::AddDragable(MenuFX* movie, gameswf::character* clip, gameswf::character* limits)
{
	// Null movies or clips are not stored, so GetDragable can read every entry's name.
	if (movie && clip)
		m_dragables.emplace_back(movie, clip, limits);
}

void DragAndDrop::AddDropable(MenuFX* movie, gameswf::character* clip)
{
	if (movie && clip)
		m_dropables.emplace_back(movie, clip);
}

Dragable* DragAndDrop::GetDragable(const char* name)
{
	if (!name)
		return nullptr;
	for (Dragable& d : m_dragables)
		if (d.GetClip()->get_name() == name)
			return &d;
	return nullptr;
}

Dropable* DragAndDrop::GetDropable(int index)
{
	return index >= 0 && index < GetDropableCount() ? &m_dropables[static_cast<size_t>(index)] : nullptr;
}

void DragAndDrop::ResetPositions()
{
	for (Dragable& d : m_dragables)
		d.ResetPosition();
	m_dragged = -1;
}

bool DragAndDrop::OnEvent(RenderFX::Event& event)
{
	if (event.type != RenderFX::EVENT_DRAG && event.type != RenderFX::EVENT_RELEASE &&
		event.type != RenderFX::EVENT_RELEASE_OUTSIDE)
		return false;
	// The dragable the event ends (released) or the one whose drag it may end (previous).
	int previous = m_dragged;
	// Cleared before the loop so it only holds an index when this event drags a clip. A drag event
	// that no dragable takes therefore ends an earlier drag as a drop.
	m_dragged = -1;
	for (size_t i = 0; i < m_dragables.size(); ++i)
	{
		if (!m_dragables[i].OnEvent(event))
			continue;
		if (event.type == RenderFX::EVENT_RELEASE)
		{
			previous = static_cast<int>(i);
			continue;
		}
		m_dragged = static_cast<int>(i);
		break;
	}
	if (previous < 0 && m_dragged < 0)
		return false;
	// The clip dragged now is tested for hovering; otherwise the clip whose drag just ended is
	// tested as dropped.
	const Dragable& tested = m_dragables[static_cast<size_t>(m_dragged >= 0 ? m_dragged : previous)];
	// The drag ended with this event: the targets take it as a drop.
	const bool drop = m_dragged < 0;
	for (Dropable& target : m_dropables)
		target.TestDragable(tested, drop);
	// Only a release resets the clip here. A drag that ended on another event leaves the clip
	// where it was dropped.
	if (event.type == RenderFX::EVENT_RELEASE && previous >= 0)
		m_dragables[static_cast<size_t>(previous)].ResetPosition();
	return true;
}
