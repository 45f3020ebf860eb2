#include "MenuFlash2DCamera.h"

#include "GameShell.h"
#include "IVideoDriver.h"
#include "menufx.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
// A tenth of the way, truncated towards zero: the last 9 pixels are never covered, so the
// camera comes to rest instead of creeping. Worked in 64 bits so far targets cannot overflow.
zad::s32 easeTowards(zad::s32 offset, zad::s32 target)
{
	const std::int64_t step = (static_cast<std::int64_t>(target) - offset) / 10;
	return static_cast<zad::s32>(offset + step);
}

// Edges and offsets are held to a range far beyond any screen where the sums below cannot
// overflow.
const zad::s32 k_farthest = 100000000;

zad::s32 held(zad::s32 value)
{
	return std::max(-k_farthest, std::min(k_farthest, value));
}

// A rectangle edge in whole pixels. Bounds come from the movie: an edge that is not a number
// counts as 0, one beyond the range is held to it.
zad::s32 edge(float pixels)
{
	if (std::isnan(pixels))
		return 0;
	if (pixels >= static_cast<float>(k_farthest))
		return k_farthest;
	if (pixels <= -static_cast<float>(k_farthest))
		return -k_farthest;
	return static_cast<zad::s32>(pixels);
}
} // namespace

MenuFlash2DCamera::MenuFlash2DCamera(MenuFX* movie)
	: m_movie(movie), m_centerX(240), m_centerY(160), m_offsetX(0), m_offsetY(0), m_targetX(0), m_targetY(0)
{
}

MenuFlash2DCamera::~MenuFlash2DCamera() {}

void MenuFlash2DCamera::SetLimitClip(gameswf::character* clip)
{
	m_limitClip = clip;
	if (clip)
		m_limitRect = GameSWFUtils::GetAbsoluteBoundingRect(clip);
}

void MenuFlash2DCamera::Update()
{
	m_offsetX = easeTowards(m_offsetX, m_targetX);
	m_offsetY = easeTowards(m_offsetY, m_targetY);

	IGameShell* shell = GetGameShell();
	zad::video::IVideoDriver* driver = shell ? shell->GetVideoDriver() : nullptr;
	if (!driver)
		return;
	// The viewport is the window as the driver has it; the SWF projection turns with the
	// screen's orientation, so after a quarter turn the movie sees the sides swapped, and the
	// limit and the bounds are in the movie's view.
	const zad::core::dimension2d<zad::s32>& screen = driver->getScreenSize();
	const int orientation = static_cast<int>(driver->getOrthoOrientation());
	const bool turned = orientation == 1 || orientation == 3;
	const zad::s32 width = turned ? screen.Height : screen.Width;
	const zad::s32 height = turned ? screen.Width : screen.Height;

	if (m_limitClip)
	{
		const zad::s32 xMin = edge(m_limitRect.left);
		const zad::s32 xMax = edge(m_limitRect.right);
		const zad::s32 yMin = edge(m_limitRect.top);
		const zad::s32 yMax = edge(m_limitRect.bottom);
		m_offsetX = held(m_offsetX);
		m_offsetY = held(m_offsetY);
		if (xMin + m_offsetX > 0)
			m_offsetX = -xMin;
		if (yMin + m_offsetY > 0)
			m_offsetY = -yMin;
		// The right and bottom edges win when the clip is smaller than the screen.
		if (xMax + m_offsetX < width)
			m_offsetX = width - xMax;
		if (yMax + m_offsetY < height)
			m_offsetY = height - yMax;
	}

	if (m_movie && m_movie->IsLoaded())
	{
		m_movie->SetViewport(0, 0, screen.Width, screen.Height);
		m_movie->SetBounds(m_offsetX, m_offsetY, width, height);
	}
}
