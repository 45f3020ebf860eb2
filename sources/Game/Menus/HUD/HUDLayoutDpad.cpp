/*
 * Drives the movement pad from touch events. initCachedChars reads the knob's and ring's bounds
 * once. OnEvent then picks, per event, whether UpdateDPad moves the knob or ResetDPad puts it
 * back, and m_finger ties the pad to one touch until that touch is released. The first event of a
 * drag only records its start; later ones steer the player's controller and draw the knob from the
 * ring's centre.
 */
#include "HUDLayoutDpad.h"

#include "HUDLayoutPlayer.h"

#include <algorithm>
#include <cmath>

namespace
{
gameswf::rect boundsOf(gameswf::character* clip)
{
	gameswf::rect bounds;
	if (clip)
		clip->get_bound(&bounds);
	return bounds;
}

float centreX(const gameswf::rect& r)
{
	return (r.m_x_min + r.m_x_max) * 0.5f;
}

float centreY(const gameswf::rect& r)
{
	return (r.m_y_min + r.m_y_max) * 0.5f;
}
} // namespace

void MenuHUDDpad::initCachedChars(MenuFX* movie, gameswf::character* layoutClip)
{
	m_movie = movie;
	if (!movie || !layoutClip)
		return;
	m_knob = movie->Find("btn_dpad", layoutClip);
	m_limits = movie->Find("btn_dpad_limits", layoutClip);
	// These bounds are the knob's rest place, which ResetDPad returns it to.
	if (m_knob)
		m_knob->get_bound(&m_knobRestBounds);
	if (m_limits)
		m_limits->get_bound(&m_limitsBounds);
}

void MenuHUDDpad::OnEvent(RenderFX::Event& event)
{
	// A drag on the knob always counts, from any finger; a press on it counts only while the knob
	// is away from rest.
	const bool onKnob = event.character && event.character == m_knob &&
						(event.type == RenderFX::EVENT_DRAG || (event.type == RenderFX::EVENT_PRESS && !m_atRest));
	const bool onLimits = event.character && event.character == m_limits &&
						  (event.type == RenderFX::EVENT_PRESS || event.type == RenderFX::EVENT_DRAG);
	const bool ownFinger = m_finger == -1 || m_finger == event.controller;
	// A release on the knob falls to the last branch, since onKnob covers only press and drag, so
	// any release by the steering finger resets the pad.
	if (onKnob)
		UpdateDPad(event);
	else if (onLimits)
	{
		if (ownFinger)
			UpdateDPad(event);
	}
	else if (ownFinger && (event.type == RenderFX::EVENT_RELEASE || event.type == RenderFX::EVENT_RELEASE_OUTSIDE))
		ResetDPad();
}

void MenuHUDDpad::UpdateDPad(RenderFX::Event& event)
{
	if (event.type == RenderFX::EVENT_FOCUS_IN)
		return;
	const float radius =
		std::min(m_limitsBounds.m_x_max - m_limitsBounds.m_x_min, m_limitsBounds.m_y_max - m_limitsBounds.m_y_min) *
		0.5f;
	const gameswf::rect clipBounds = boundsOf(event.character);
	// The cursor is taken relative to the touched clip and shifted by that clip's top-left corner.
	const Point2D<float> p(event.cursor.x + clipBounds.m_x_min, event.cursor.y + clipBounds.m_y_min);
	const gameswf::rect knob = boundsOf(m_knob);
	if (!m_started)
	{
		m_startPoint = p;
		m_started = true;
		return;
	}
	Character* player = HUDLayout::CurrentPlayer();
	Controller* controller = HUDLayout::PlayerController();
	if (!player || !controller || !player->CTRLIsAllowed())
		return;
	float dx = p.x - m_startPoint.x;
	float dy = p.y - m_startPoint.y;
	const float lengthSq = dx * dx + dy * dy;
	// Worked heading: a drag straight right (nx 1, ny 0) heads toward (0.707, 0.707, 0); straight
	// down (nx 0, ny 1) toward (0.707, -0.707, 0).
	if (lengthSq >= k_headingThresholdSq)
	{
		const float length = std::sqrt(lengthSq);
		const float nx = dx / length;
		const float ny = dy / length;
		controller->HeadToward(Point3D<float>(k_groundTurn * (nx + ny), k_groundTurn * (nx - ny), 0.0f));
	}
	// A drag back onto its start point leaves the knob where it is; a drag shorter than the
	// threshold moves the knob without steering.
	if (lengthSq <= 0.0f)
		return;
	// The knob follows the finger but stays on the ring's circle.
	if (lengthSq > radius * radius)
	{
		// Example: radius 1000 and offset (1200, 1600) give length 2000 and scale 0.5, so (600,
		// 800).
		const float scale = radius / std::sqrt(lengthSq);
		dx *= scale;
		dy *= scale;
	}
	m_atRest = false;
	m_finger = event.controller;
	// The knob's centre goes to the ring's centre plus the offset; dividing by 20 turns twips into
	// pixels.
	if (m_movie && m_knob)
		m_movie->SetPosition(
			m_knob, static_cast<int>((centreX(m_limitsBounds) + dx - (knob.m_x_max - knob.m_x_min) / 2.0f) / 20.0f),
			static_cast<int>((centreY(m_limitsBounds) + dy - (knob.m_y_max - knob.m_y_min) / 2.0f) / 20.0f));
}

void MenuHUDDpad::ResetDPad()
{
	if (!m_knob)
		return;
	const gameswf::rect knob = boundsOf(m_knob);
	if (m_movie)
		m_movie->SetPosition(
			m_knob, static_cast<int>((centreX(m_knobRestBounds) - (knob.m_x_max - knob.m_x_min) / 2.0f) / 20.0f),
			static_cast<int>((centreY(m_knobRestBounds) - (knob.m_y_max - knob.m_y_min) / 2.0f) / 20.0f));
	m_atRest = true;
	m_started = false;
	m_finger = -1;
	// The cast picks the GameObject* overload of HeadToward, given no object.
	if (Controller* controller = HUDLayout::PlayerController())
		controller->HeadToward(static_cast<GameObject*>(nullptr));
}
