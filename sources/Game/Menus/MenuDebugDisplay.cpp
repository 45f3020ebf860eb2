/*
 * Draws an on-screen debug counter and an object-name line from a movie clip. Each Update writes
 * the driver's frames per second into the counter, unless SetDisplayedFPSText has fixed its text.
 * The colour comes from a cost built from draw calls and primitives. _Texts caches both text clips
 * and looks them up again only when the menu's clip changes.
 */
#include "MenuDebugDisplay.h"

#include "GameShell.h"
#include "IVideoDriver.h"
#include "MenuManager.h"

#include <cstdio>

zad::s32 MenuDebugDisplay::DEBUG_STATS_NUM_SKIPPED_GAME_OBJECT_UPDATE_BEFORE_THEIR_VISIBLE = 0;

namespace
{
// Counter colours (0xRRGGBB, alpha 0: the text keeps its own alpha) by the frame's cost.
struct CostColor
{
	zad::u32 upTo;
	zad::u32 color;
};
// Scanned in order, and the first bound the cost fits wins: 3 draw calls and 22000 primitives cost
// 22600, which gets 0x00ff00.
const CostColor k_costColors[] = {{20000, 0xffffff}, {25000, 0x00ff00}, {30000, 0x0000ff}, {50000, 0xff9900}};
const zad::u32 k_heavyColor = 0xff0000;
} // namespace

MenuDebugDisplay* MenuDebugDisplay::GetInstance()
{
	static MenuDebugDisplay* instance = new MenuDebugDisplay();
	return instance;
}

MenuDebugDisplay::MenuDebugDisplay()
	: MenuBase("menu_counters"), m_fixedCounter(false), m_objectText(false), m_shown(false), m_detailed(false),
	  m_textsOwner(nullptr)
{
	MenuManager::GetInstance()->RegisterMenu(this);
	_Texts();
	SetFPSDisplayed(m_shown);
}

MenuDebugDisplay::~MenuDebugDisplay()
{
	SetFPSDisplayed(false);
}

// Returns false and clears the cache when there is no clip or owner. Otherwise it finds the text
// clips again only when the clip differs from the one they came from.
bool MenuDebugDisplay::_Texts()
{
	gameswf::character* clip = m_character.get_ptr();
	if (!clip || !m_owner)
	{
		m_counters = nullptr;
		m_objectName = nullptr;
		m_textsOwner = nullptr;
		return false;
	}
	if (clip != m_textsOwner)
	{
		m_counters = m_owner->Find("counters", clip);
		m_objectName = m_owner->Find("object_name", clip);
		m_textsOwner = clip;
	}
	return true;
}

void MenuDebugDisplay::SetFPSDisplayed(bool on)
{
	if (!IsValidMenu() || !m_character)
		return;
	MenuManager* menus = MenuManager::GetExistingInstance();
	if (on)
	{
		Show();
		if (menus)
			menus->RegisterListener(this);
		return;
	}
	if (menus)
		menus->UnRegisterListener(this);
	Hide();
}

void MenuDebugDisplay::Show()
{
	MenuBase::Show();
	m_shown = true;
}

void MenuDebugDisplay::Hide()
{
	MenuBase::Hide();
	m_shown = false;
}

zad::u32 MenuDebugDisplay::GetFrameCost(zad::u32 drawCalls, zad::u32 primitives)
{
	// Counted in 64 bits: a huge count shows the heaviest colour rather than wrapping.
	const zad::u64 cost = static_cast<zad::u64>(drawCalls) * 200u + primitives;
	// Clamped to the u32 maximum, which is past every bound and so gets k_heavyColor.
	return cost > 0xffffffffu ? 0xffffffffu : static_cast<zad::u32>(cost);
}

zad::u32 MenuDebugDisplay::GetCostColor(zad::u32 cost)
{
	for (const CostColor& c : k_costColors)
		if (cost <= c.upTo)
			return c.color;
	return k_heavyColor;
}

void MenuDebugDisplay::_SetText(gameswf::character* clip, const char* text, zad::u32 color)
{
	if (!clip || !m_owner)
		return;
	m_owner->SetColorTransform(clip, 0xff000000u, color);
	m_owner->SetText(clip, text);
}

bool MenuDebugDisplay::Update()
{
	if (!IsValidMenu() || !_Texts())
		return false;
	const bool animationOver = MenuBase::Update();
	gameswf::character* counters = m_counters.get_ptr();
	if (!m_fixedCounter && counters)
	{
		if (m_shown)
		{
			IGameShell* shell = GetGameShell();
			const zad::video::IVideoDriver* driver = shell ? shell->GetVideoDriver() : nullptr;
			const zad::u32 drawCalls = driver ? driver->getDrawCallCount() : 0;
			const zad::u32 primitives = driver ? driver->getPrimitiveCountDrawn(0) : 0;
			const int fps = driver ? driver->getFPS() : 0;
			static char fpsCounter[1024];
			std::snprintf(fpsCounter, sizeof(fpsCounter), "%d", fps);
			_SetText(counters, fpsCounter, GetCostColor(GetFrameCost(drawCalls, primitives)));
		}
		else
			m_owner->SetText(counters, "");
	}
	// The object line is forced hidden on each frame until SetDisplayedText gets a non-null text.
	if (!m_objectText)
		if (gameswf::character* objectName = m_objectName.get_ptr())
			objectName->set_visible(false);
	return animationOver;
}

void MenuDebugDisplay::SetDisplayedText(const char* text, zad::u32 color)
{
	// The flag is set before the clip lookup, so Update honours it even when the clips are not
	// found yet. Null clears it and hides the line.
	m_objectText = text != nullptr;
	gameswf::character* objectName = _Texts() ? m_objectName.get_ptr() : nullptr;
	if (!objectName)
		return;
	objectName->set_visible(m_objectText);
	if (text)
		_SetText(objectName, text, color);
}

void MenuDebugDisplay::SetDisplayedFPSText(const char* text, zad::u32 color)
{
	// Non-null text freezes the counter, so Update stops writing frames per second into it. Null
	// hands the counter back to Update.
	m_fixedCounter = text != nullptr;
	gameswf::character* counters = _Texts() ? m_counters.get_ptr() : nullptr;
	if (!counters)
		return;
	counters->set_visible(m_fixedCounter);
	if (text)
		_SetText(counters, text, color);
}
