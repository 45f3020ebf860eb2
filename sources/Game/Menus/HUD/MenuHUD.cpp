/*
 * Keeps one in-game display container that builds a layout object per style on the movie it is
 * bound to. It forwards Show, Hide, per-frame updates, touches, movie commands and messages to the
 * layout of the saved style. _BindLayouts rebuilds the four layouts whenever the bound movie
 * changes. Each forwarder that reaches the movie also checks that the layouts were built on the
 * current owner (m_owner == m_layoutsMovie). Show and Hide keep a count: a Show that leaves it at
 * zero or below does nothing, and only a Hide that brings it to zero or below hides the layout and
 * stops listening to the manager.
 */
#include "MenuHUD.h"

#include "GameRules.h"
#include "HUDLayouts.h"
#include "MenuLog.h"
#include "MenuManager.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace
{
//! Clip of each style in the HUD movie (styles 1 and 2 cross over) and whether it slides.
struct StyleLayout
{
	// Clip name looked up in the HUD movie for this style.
	const char* clip;
	// True builds a sliding-skill layout (MenuHUD_0), false a per-slot button layout (MenuHUD_1).
	bool sliding;
};
// The index is the "HUDStyle" value; _BindLayouts builds the layouts in this order, so
// m_layouts[style] is that style's layout.
const StyleLayout k_styles[MenuHUD::k_styleCount] = {
	{"menu_HUD_0", true}, {"menu_HUD_2", false}, {"menu_HUD_1", true}, {"menu_HUD_3", false}};
} // namespace

MenuHUD* MenuHUD::GetInstance()
{
	// Never destroyed, like the other screens: a menu manager torn down at exit still unbinds it.
	static MenuHUD* instance = new MenuHUD();
	return instance;
}

// Style -1 with a null layout means nothing is selected; _BindLayouts then builds on whatever
// owner the registration left, and with no owner every forwarder does nothing.
MenuHUD::MenuHUD() : MenuBase("HUD"), m_showCount(0), m_layoutsMovie(nullptr), m_currentStyle(-1), m_currentLayout(nullptr)
{
	MenuManager* menus = MenuManager::GetInstance();
	menus->RegisterDummyMenu(menus->GetMovie(k_hudMovie), this);
	_BindLayouts();
}

MenuHUD::~MenuHUD()
{
	_DeleteLayouts();
}

// Frees every layout and clears the selection, so GetLayout and the forwarders see none until
// _BindLayouts runs again.
void MenuHUD::_DeleteLayouts()
{
	for (MenuHUDBase* layout : m_layouts)
		delete layout;
	m_layouts.clear();
	// A null marker makes the next _BindLayouts rebuild even on a movie at the same address.
	m_layoutsMovie = nullptr;
	m_currentLayout = nullptr;
	m_currentStyle = -1;
}

void MenuHUD::BindMovie(MenuFX* movie)
{
	// Deleting first nulls m_layoutsMovie, so _BindLayouts below cannot skip the rebuild.
	_DeleteLayouts();
	MenuManager::GetInstance()->RegisterDummyMenu(movie, this);
	_BindLayouts();
}

void MenuHUD::_BindLayouts()
{
	// Without an owner the layouts are dropped; with an owner already holding them nothing is
	// rebuilt, which keeps the call from every _SelectStyle cheap.
	if (!m_owner)
		_DeleteLayouts();
	if (!m_owner || m_owner == m_layoutsMovie)
		return;
	_DeleteLayouts();
	m_layoutsMovie = m_owner;
	for (const StyleLayout& style : k_styles)
	{
		if (style.sliding)
			m_layouts.push_back(new MenuHUD_0(m_owner, style.clip));
		else
			m_layouts.push_back(new MenuHUD_1(m_owner, style.clip));
	}
}

MenuHUDBase* MenuHUD::GetLayout(int style) const
{
	// Any style outside the built layouts, -1 included and every style while none are built, gives
	// null.
	return style >= 0 && style < static_cast<int>(m_layouts.size()) ? m_layouts[static_cast<size_t>(style)] : nullptr;
}

void MenuHUD::_SelectStyle()
{
	_BindLayouts();
	int style = GameRules::GetSavedOption("HUDStyle");
	if (style < 0 || style >= k_styleCount)
	{
		MenuLog("the display style is not one of 0 to 3; style 0 is used", std::to_string(style));
		style = 0;
	}
	// The layout check matters because _BindLayouts and Hide null the current layout; with the
	// same style and a live layout there is nothing to swap.
	if (style == m_currentStyle && m_currentLayout)
		return;
	// The new layout is not shown here, only by Show, so RefreshHUDStyle and PreloadGlyphs switch
	// layouts without showing one.
	if (m_currentLayout)
		m_currentLayout->Hide();
	m_currentStyle = style;
	m_currentLayout = GetLayout(style);
}

void MenuHUD::Show()
{
	// Example: two Hides from 0 leave the count at -2; the next Show makes it -1 and returns
	// without showing.
	if (++m_showCount <= 0)
		return;
	_SelectStyle();
	if (!m_currentLayout)
		return;
	// Listening starts only once a layout exists, so the forwarders reached through the manager
	// have a layout.
	MenuManager::GetInstance()->RegisterListener(this);
	m_visible = true;
	m_currentLayout->Show();
}

void MenuHUD::Hide()
{
	// Example: with a count of 2 the first Hide leaves 1 and returns; the second reaches 0 and
	// hides.
	if (--m_showCount > 0)
		return;
	m_visible = false;
	if (m_currentLayout)
		m_currentLayout->Hide();
	MenuManager::GetInstance()->UnRegisterListener(this);
	// Clearing the selection makes the next Show read the saved option again and pick up a style
	// change.
	m_currentLayout = nullptr;
	m_currentStyle = -1;
}

bool MenuHUD::Update()
{
	// False without a layout or when the layouts belong to a movie other than the current owner.
	return m_currentLayout && m_owner == m_layoutsMovie && m_currentLayout->Update();
}

void MenuHUD::OnEvent(RenderFX::Event& event)
{
	if (m_currentLayout && m_owner == m_layoutsMovie)
		m_currentLayout->OnEvent(event);
	// No movie behind the display sees an event that reached it.
	MenuManager::GetInstance()->consumeEvent();
}

int MenuHUD::MyFSCommand(const char* command, const char* argument)
{
	return m_currentLayout && m_owner == m_layoutsMovie ? m_currentLayout->MyFSCommand(command, argument) : 0;
}

void MenuHUD::SetIsLocalised(bool localised)
{
	MenuBase::SetIsLocalised(localised);
	// Every built layout gets the flag, not only the current one.
	for (MenuHUDBase* layout : m_layouts)
		layout->SetIsLocalised(localised);
}

void MenuHUD::DBG_Draw2DDeadZones()
{
	if (m_currentLayout)
		m_currentLayout->DBG_Draw2DDeadZones();
}

void MenuHUD::AddMessage(const char* text)
{
	if (m_currentLayout)
		m_currentLayout->AddMessage(text);
}

void MenuHUD::_AddStatus(int colour, const char* format, va_list args)
{
	// Formatted into a bounded buffer even without a layout; a longer text is cut.
	char text[k_messageSize];
	// A null format leaves an empty text; vsnprintf always ends the string within the buffer.
	text[0] = 0;
	if (format)
		std::vsnprintf(text, sizeof text, format, args);
	if (m_currentLayout)
		m_currentLayout->AddStatusMessage(colour, text);
}

void MenuHUD::AddStatusMessage(int colour, const char* format, ...)
{
	va_list args;
	va_start(args, format);
	_AddStatus(colour, format, args);
	va_end(args);
}

void MenuHUD::AddStatusMessage(const char* format, ...)
{
	va_list args;
	va_start(args, format);
	_AddStatus(k_defaultStatusColour, format, args);
	va_end(args);
}

void MenuHUD::ShowInventoryFull()
{
	if (m_currentLayout)
		m_currentLayout->ShowInventoryFull();
}

void MenuHUD::ShowLevelUp()
{
	if (m_currentLayout)
		m_currentLayout->ShowLevelUp();
}

void MenuHUD::PreloadGlyphs()
{
	// The style is chosen first, so glyphs load for the layout Show will use.
	_SelectStyle();
	if (m_currentLayout)
		m_currentLayout->PreloadGlyphs();
}

void MenuHUD::RefreshHUDStyle()
{
	_SelectStyle();
}

void MenuHUD::OpenIGM()
{
	// Goes through MyFSCommand, which also requires the layouts to belong to the current owner.
	if (m_currentLayout)
		MyFSCommand("PushState", "menu_Ingame");
}
