#pragma once
// The movement pad of the in-game display: a knob ("btn_dpad") that a finger drags inside a
// ring ("btn_dpad_limits"). While it is dragged 20 pixels or more away from where the drag
// started, the player heads that way; a release by the steering finger puts the knob back and
// stops the walk. Positions are twips of the HUD movie.
#include "Point2D.h"
#include "menufx.h"

class MenuHUDDpad
{
public:
	//! Squared drag length (twips) from which the player is steered: 20 pixels.
	static constexpr float k_headingThresholdSq = 400.0f * 400.0f;
	//! The screen direction turned by 45 degrees into the level's ground plane.
	static constexpr float k_groundTurn = 0.70710677f;

	MenuHUDDpad() = default;
	virtual ~MenuHUDDpad() = default;
	MenuHUDDpad(const MenuHUDDpad&) = delete;
	MenuHUDDpad& operator=(const MenuHUDDpad&) = delete;

	//! Finds the knob and its ring below the layout clip and keeps their bounds.
	void initCachedChars(MenuFX* movie, gameswf::character* layoutClip);
	//! Routes one touch event of the layout to the pad.
	virtual void OnEvent(RenderFX::Event& event);
	void UpdateDPad(RenderFX::Event& event);
	//! The knob back at rest; the player stops a walk the pad started.
	void ResetDPad();

	gameswf::character* GetKnob() const { return m_knob; }
	gameswf::character* GetLimits() const { return m_limits; }
	bool IsAtRest() const { return m_atRest; }
	int GetFinger() const { return m_finger; }

protected:
	MenuFX* m_movie = nullptr;
	bool m_atRest = false;
	gameswf::character* m_knob = nullptr;
	gameswf::character* m_limits = nullptr;
	gameswf::rect m_knobRestBounds;
	gameswf::rect m_limitsBounds;
	bool m_started = false;
	Point2D<float> m_startPoint;
	int m_finger = -1;
};
