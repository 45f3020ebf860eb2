#pragma once
// The 2-D pan camera in front of one menu movie: the movie's drawn window follows a target
// offset a tenth of the way per update, and an optional limit clip keeps the window inside
// that clip's rectangle (the world map pans its map this way).
#include "GameSWFUtils.h"
#include "gameswf_character.h"
#include "smart_ptr.h"
#include "zadTypes.h"

class MenuFX;

class MenuFlash2DCamera
{
public:
	//! The movie is not owned.
	explicit MenuFlash2DCamera(MenuFX* movie);
	virtual ~MenuFlash2DCamera();
	MenuFlash2DCamera(const MenuFlash2DCamera&) = delete;
	MenuFlash2DCamera& operator=(const MenuFlash2DCamera&) = delete;

	//! Keeps the window inside the clip's absolute rectangle (taken now, in pixels); null
	//! removes the limit.
	void SetLimitClip(gameswf::character* clip);
	gameswf::character* GetLimitClip() const { return m_limitClip.get_ptr(); }
	void SetTarget(zad::s32 x, zad::s32 y)
	{
		m_targetX = x;
		m_targetY = y;
	}
	//! Eases the offset towards the target, applies the limit and sets the movie's viewport
	//! and bounds to the screen (called just before the movie is drawn).
	void Update();

	MenuFX* m_movie;
	gameswf::smart_ptr<gameswf::character> m_limitClip;
	//! Pixels: left and right are x minimum and maximum, top and bottom y minimum and maximum.
	GameSWFUtils::Rect m_limitRect;
	//! The movie's home point, its own centre.
	zad::s32 m_centerX;
	zad::s32 m_centerY;
	zad::s32 m_offsetX;
	zad::s32 m_offsetY;
	zad::s32 m_targetX;
	zad::s32 m_targetY;
};
