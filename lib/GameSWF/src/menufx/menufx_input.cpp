// Events, focus and touch input of RenderFX: one touch sample of a finger becomes focus, roll,
// press, drag, release and click events on the clip under it.
#include "menufx.h"

#include "GameSWFUtils.h"

#include "gameswf_button.h"
#include "utility.h"

#include <algorithm>
#include <cmath>

namespace
{
gameswf::sprite_instance* asSprite(gameswf::character* clip)
{
	return clip && clip->is(gameswf::character::SPRITE) ? static_cast<gameswf::sprite_instance*>(clip) : nullptr;
}

const char* methodOf(int type)
{
	switch (type)
	{
	case RenderFX::EVENT_FOCUS_IN:
		return "on_focus_in";
	case RenderFX::EVENT_FOCUS_OUT:
		return "on_focus_out";
	case RenderFX::EVENT_CLICKED:
		return "on_clicked";
	case RenderFX::EVENT_PRESS:
		return "onPress";
	case RenderFX::EVENT_RELEASE:
		return "onRelease";
	case RenderFX::EVENT_RELEASE_OUTSIDE:
		return "onReleaseOutside";
	case RenderFX::EVENT_ROLL_OVER:
		return "onRollOver";
	case RenderFX::EVENT_ROLL_OUT:
		return "onRollOut";
	default:
		return nullptr;
	}
}

bool isButton(const gameswf::character* clip)
{
	return clip->get_name().find("btn") != std::string::npos;
}

//! The nearest "btn" clip at or above the clip that is hidden by its alpha; null when none.
gameswf::character* hiddenButtonHolding(gameswf::character* clip)
{
	for (gameswf::character* c = clip; c; c = c->get_parent())
		if (isButton(c) && RenderFX::IsHiddenByAlpha(c))
			return c;
	return nullptr;
}

RenderFX::Event makeEvent(gameswf::character* clip, int type, int controller)
{
	RenderFX::Event event;
	event.character = clip;
	event.name = clip ? clip->get_name().c_str() : "";
	event.type = type;
	event.controller = controller;
	return event;
}
} // namespace

void RenderFX::SendEvent(Event& event)
{
	const gameswf::log_source_scope source(m_path.c_str());
	if (m_eventListener)
		m_eventListener->OnEvent(event);
	if (event.handled)
		return;
	if (const char* method = methodOf(event.type))
		InvokeASCallback(event.character, method);
}

void RenderFX::SetFocus(gameswf::character* clip, int controllerID)
{
	if (!_CheckController(controllerID))
		return;
	Controller& c = m_controllers[controllerID];
	gameswf::smart_ptr<gameswf::character> old = c.m_focus;
	if (clip == old.get_ptr())
		return;
	gameswf::smart_ptr<gameswf::character> keep(clip);
	// A clip resting on its first or last frame has no focus animation to leave.
	gameswf::sprite_instance* oldSprite = asSprite(old.get_ptr());
	if (oldSprite && oldSprite->get_enabled() && oldSprite->get_current_frame() != 0 &&
		oldSprite->get_current_frame() != oldSprite->get_frame_count() - 1)
	{
		PlayLabel(oldSprite, "focus_out");
		Event out = makeEvent(oldSprite, EVENT_FOCUS_OUT, controllerID);
		SendEvent(out);
		if (m_context)
			if (gameswf::sprite_instance* enter = asSprite(Find("KeyBoard.UpperCase.btn_EnterNameEnter")))
			{
				const gameswf::sprite_instance::play_state state = enter->get_play_state();
				enter->goto_frame(enter->get_frame_count() - 1);
				enter->set_play_state(state);
			}
	}
	c.m_focus = clip;
	if (!clip)
		return;
	Event in = makeEvent(clip, EVENT_FOCUS_IN, controllerID);
	if (m_eventListener && !m_eventListener->CanHandleEvent(in))
	{
		c.m_focus = nullptr;
		return;
	}
	PlayLabel(clip, "focus_in");
	SendEvent(in);
}

void RenderFX::UpdateInput(int flags, int controllerID)
{
	const gameswf::log_source_scope source(m_path.c_str());
	if (!_CheckController(controllerID) || flags == 0)
		return;
	Controller& c = m_controllers[controllerID];
	gameswf::smart_ptr<gameswf::character> focus = c.m_focus;
	Event key = makeEvent(focus.get_ptr(), EVENT_KEY_INPUT, controllerID);
	key.inputFlags = flags;
	SendEvent(key);
	if (key.handled)
		return;
	if (flags & INPUT_SELECT)
	{
		if (focus)
		{
			Event click = makeEvent(focus.get_ptr(), EVENT_CLICKED, controllerID);
			SendEvent(click);
		}
		return;
	}
	// Copied: the focus events below may search the movie again.
	CharacterIterator buttons = FindCharacters(m_context, "btn", COLLECT_VISIBLE | COLLECT_ENABLED);
	// Buttons hidden by alpha are out of reach of the keys as of touches.
	const auto hidden = [](gameswf::character* button) { return IsHiddenByAlpha(button); };
	buttons.erase(std::remove_if(buttons.begin(), buttons.end(), hidden), buttons.end());
	if (buttons.empty())
		return;
	if (!focus)
	{
		SetFocus(buttons.front(), controllerID);
		return;
	}
	// Nearest centre in the direction: the candidate's offset must point more that way than
	// across it.
	const GameSWFUtils::Rect from = GameSWFUtils::GetAbsoluteBoundingRect(focus.get_ptr());
	const float fx = (from.left + from.right) / 2, fy = (from.top + from.bottom) / 2;
	gameswf::character* best = nullptr;
	float bestDistance = 0;
	for (gameswf::character* candidate : buttons)
	{
		if (candidate == focus.get_ptr())
			continue;
		const GameSWFUtils::Rect r = GameSWFUtils::GetAbsoluteBoundingRect(candidate);
		const float dx = (r.left + r.right) / 2 - fx, dy = (r.top + r.bottom) / 2 - fy;
		const bool that = ((flags & INPUT_UP) && dy < 0 && -dy >= std::fabs(dx)) ||
						  ((flags & INPUT_DOWN) && dy > 0 && dy >= std::fabs(dx)) ||
						  ((flags & INPUT_LEFT) && dx < 0 && -dx >= std::fabs(dy)) ||
						  ((flags & INPUT_RIGHT) && dx > 0 && dx >= std::fabs(dy));
		const float distance = dx * dx + dy * dy;
		if (that && (!best || distance < bestDistance))
		{
			best = candidate;
			bestDistance = distance;
		}
	}
	if (best)
		SetFocus(best, controllerID);
}

void RenderFX::SetFocus(const char* path, int controllerID)
{
	SetFocus(Find(path), controllerID);
}

bool RenderFX::IsHiddenByAlpha(const gameswf::character* clip)
{
	if (!clip)
		return false;
	// A pixel of alpha a (0..255) is drawn with alpha a * m + b: the clip cannot be seen when
	// neither end of that range is above zero.
	const gameswf::cxform world = clip->get_world_cxform();
	const float m = world.m_[3][0];
	const float b = world.m_[3][1];
	return b <= 0.0f && 255.0f * m + b <= 0.0f;
}

bool RenderFX::CanHandleMouseEvent(gameswf::character* clip)
{
	if (!clip)
		return false;
	gameswf::sprite_instance* sprite = asSprite(clip);
	// Menus hide buttons they keep in the movie by their alpha: out of sight, out of reach.
	if (isButton(clip))
		return (!sprite || sprite->get_enabled()) && !IsHiddenByAlpha(clip);
	if (sprite)
		return sprite->has_mouse_handler();
	// A button with condition actions handles the mouse the way a clip with handlers does.
	if (auto* button = dynamic_cast<gameswf::button_character_instance*>(clip))
		return !button->get_def()->get_actions().empty();
	return false;
}

bool RenderFX::sprite_can_handle_mouse_event_callback(gameswf::sprite_instance* sprite)
{
	return CanHandleMouseEvent(sprite);
}

gameswf::point RenderFX::GetLocalPosition(gameswf::character* clip, float x, float y)
{
	if (!clip)
		return gameswf::point(x * 20.0f, y * 20.0f);
	gameswf::matrix inverse;
	inverse.set_inverse(clip->get_world_matrix());
	return inverse.transform(gameswf::point(x * 20.0f, y * 20.0f));
}

void RenderFX::SetCursor(const char* path, int controllerID)
{
	if (_CheckController(controllerID))
		m_controllers[controllerID].m_cursorClip = Find(path);
}

void RenderFX::SetControllerEnabled(int controllerID, bool enabled)
{
	if (_CheckController(controllerID))
		m_controllers[controllerID].m_enabled = enabled;
}

gameswf::character* RenderFX::_HitTest(float mx, float my)
{
	gameswf::character* hit = _TopmostAt(mx, my);
	// A button hidden by its alpha is still in the display list: it leaves the search for the
	// moment, so that the touch reaches what is drawn beneath it.
	gameswf::character* skipped[k_maxHiddenButtonsHit];
	int count = 0;
	gameswf::character* hidden = hiddenButtonHolding(hit);
	while (hidden && count < k_maxHiddenButtonsHit)
	{
		hidden->set_visible(false);
		skipped[count++] = hidden;
		hit = _TopmostAt(mx, my);
		hidden = hiddenButtonHolding(hit);
	}
	for (int i = 0; i < count; ++i)
		skipped[i]->set_visible(true);
	return hidden ? nullptr : hit;
}

gameswf::character* RenderFX::_TopmostAt(float mx, float my)
{
	gameswf::sprite_instance* top = GetFlashRoot();
	if ((m_inputBehavior & INPUT_HIT_WHOLE_MOVIE) || m_context == top)
		return m_root->get_topmost_mouse_entity(mx * 20.0f, my * 20.0f);
	// The menu clip is hit in its parent's coordinates; content shows moved by the bounds.
	gameswf::point p(mx * 20.0f - static_cast<float>(m_root->get_display_bounds_x()) * 20.0f,
					 my * 20.0f - static_cast<float>(m_root->get_display_bounds_y()) * 20.0f);
	if (gameswf::character* parent = m_context->get_parent())
	{
		gameswf::matrix inverse;
		inverse.set_inverse(parent->get_world_matrix());
		p = inverse.transform(p);
	}
	return m_context->get_topmost_mouse_entity(p.m_x, p.m_y);
}

void RenderFX::_SendMouseEvent(gameswf::character* clip, int type, const Cursor& cursor, float mx, float my, int c,
							   bool ask)
{
	Event event = makeEvent(clip, type, c);
	const gameswf::point local = GetLocalPosition(clip, mx, my);
	event.cursor.x = local.m_x;
	event.cursor.y = local.m_y;
	event.cursor.pressed = type == EVENT_CLICKED ? 0 : cursor.pressed;
	if (ask && m_eventListener && !m_eventListener->CanHandleEvent(event))
		return;
	SendEvent(event);
}

void RenderFX::UpdateCursor(const Cursor& cursor, int controllerID)
{
	const gameswf::log_source_scope source(m_path.c_str());
	if (!_CheckController(controllerID))
		return;
	const int c = controllerID;
	Controller& ctl = m_controllers[c];
	gameswf::render_handler* handler = gameswf::get_render_handler();
	const int orientation = handler ? handler->get_orientation() : 0;

	// Screen pixels to movie pixels through the viewport.
	float mx = cursor.x;
	float my = cursor.y;
	if (m_root)
	{
		float w = static_cast<float>(m_root->get_movie_width());
		float h = static_cast<float>(m_root->get_movie_height());
		if (orientation == 1 || orientation == 3)
			std::swap(w, h);
		int x0, y0, vw, vh;
		m_root->get_display_viewport(&x0, &y0, &vw, &vh);
		const float sx = w > 0 ? static_cast<float>(vw) / w : 0;
		const float sy = h > 0 ? static_cast<float>(vh) / h : 0;
		mx = (cursor.x - static_cast<float>(x0)) / (sx > 0 ? sx : 1.0f);
		my = (cursor.y - static_cast<float>(y0)) / (sy > 0 ? sy : 1.0f);
	}
	if (!std::isfinite(mx) || !std::isfinite(my))
	{
		gameswf::log_error("RenderFX::UpdateCursor: touch at a position that is not a number refused");
		return;
	}
	if (ctl.m_cursorClip)
	{
		gameswf::matrix m;
		m.concatenate_translation(mx * 20.0f, my * 20.0f);
		m.set_scale_rotation(1.0f, 1.0f, cursor.rotation);
		ctl.m_cursorClip->set_matrix(m);
	}
	if (!ctl.m_enabled || !m_context || !m_root)
		return;
	gameswf::smart_ptr<gameswf::root> keepRoot(m_root);
	m_root->notify_mouse_state(static_cast<int>(mx), static_cast<int>(my), 0);

	const int previous = ctl.m_lastCursor.pressed;
	const bool began = cursor.pressed != 0 && previous == 0;
	const bool released = cursor.pressed == 0 && previous != 0;
	const bool moved = cursor.pressed != 0 && (cursor.x != ctl.m_lastCursor.x || cursor.y != ctl.m_lastCursor.y);

	// Held for the whole sample: listeners may change focus and display lists meanwhile.
	gameswf::smart_ptr<gameswf::character> hit = _HitTest(mx, my);

	if (!ctl.m_drag)
		SetFocus(hit.get_ptr(), c);
	if ((began || released) && ctl.m_clicking.get_ptr() != ctl.m_focus.get_ptr())
		ctl.m_clicking = nullptr;
	if (ctl.m_drag && !CanHandleMouseEvent(ctl.m_drag.get_ptr()))
		ctl.m_drag = nullptr;

	if (hit.get_ptr() != ctl.m_hover.get_ptr())
	{
		gameswf::smart_ptr<gameswf::character> hover = ctl.m_hover;
		if (hover && CanHandleMouseEvent(hover.get_ptr()))
			_SendMouseEvent(hover.get_ptr(), EVENT_ROLL_OUT, cursor, mx, my, c, true);
		if (hit && CanHandleMouseEvent(hit.get_ptr()))
			_SendMouseEvent(hit.get_ptr(), EVENT_ROLL_OVER, cursor, mx, my, c, true);
		ctl.m_hover = hit;
	}

	gameswf::smart_ptr<gameswf::character> f = ctl.m_focus;
	if (f && CanHandleMouseEvent(f.get_ptr()))
	{
		if (began)
		{
			if (!hit)
				ResetFocus(c);
			else
			{
				PlayLabel(f.get_ptr(), "pressed");
				_SendMouseEvent(f.get_ptr(), EVENT_PRESS, cursor, mx, my, c, false);
			}
		}
		else if (released)
		{
			if (f.get_ptr() != hit.get_ptr())
				_SendMouseEvent(f.get_ptr(), EVENT_RELEASE_OUTSIDE, cursor, mx, my, c, false);
			else
			{
				Event release = makeEvent(f.get_ptr(), EVENT_RELEASE, c);
				const gameswf::point local = GetLocalPosition(f.get_ptr(), mx, my);
				release.cursor.x = local.m_x;
				release.cursor.y = local.m_y;
				release.cursor.pressed = cursor.pressed;
				if (!m_eventListener || m_eventListener->CanHandleEvent(release))
				{
					const bool animated = PlayLabel(f.get_ptr(), "released") || PlayLabel(f.get_ptr(), "clicked");
					SendEvent(release);
					// The clicked event waits for the animation to stop (Update).
					if (animated)
						ctl.m_clicking = f;
					else
						_SendMouseEvent(f.get_ptr(), EVENT_CLICKED, cursor, mx, my, c, false);
				}
			}
			ResetFocus(c);
			ctl.m_drag = nullptr;
		}
		else if (moved)
		{
			_SendMouseEvent(f.get_ptr(), EVENT_DRAG, cursor, mx, my, c, false);
			ctl.m_drag = f;
		}
		else if (!hit && !ctl.m_drag)
			ResetFocus(c);
	}
	ctl.m_lastCursor = cursor;
}
