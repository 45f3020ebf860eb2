/*
 * Runs two one-button menus: the credits screen and the cut-scene skip button. Each is a singleton
 * created on first use and registered with the menu manager. Create finds the button and stores
 * its bounds in the movie's root coordinates, and the click tests compare press positions against
 * that rectangle. SimulateClick plays the button's clips and runs its "onRelease" script. Show and
 * Hide share helpers that register the menu as a listener and switch the movie's input behaviour.
 */
#include "MenuAbout.h"

#include "Arrays.h"
#include "GameShell.h"
#include "MenuLog.h"
#include "MenuManager.h"

#include <algorithm>

namespace
{
gameswf::character* findButton(MenuBase* menu, const char* name)
{
	MenuFX* movie = menu->GetMovie();
	gameswf::character* button = movie ? movie->Find(name, menu->GetCurrentMenuContext()) : nullptr;
	// A missing button is logged and left null; the click tests and SimulateClick then do nothing.
	if (!button)
		MenuLog("menu without its button", std::string(menu->GetName()) + "." + name);
	return button;
}

// The button's bounds moved from its parent's coordinates to the movie's root coordinates.
gameswf::rect buttonRectInRoot(gameswf::character* button)
{
	gameswf::rect r;
	// A button without bounds gives an empty rectangle.
	if (!button || !button->get_bound(&r))
		return gameswf::rect();
	if (gameswf::character* parent = button->get_parent())
	{
		// Only two opposite corners are transformed; min and max put them back in order when the
		// parent flips an axis.
		const gameswf::matrix world = parent->get_world_matrix();
		const gameswf::point a = world.transform(gameswf::point(r.m_x_min, r.m_y_min));
		const gameswf::point b = world.transform(gameswf::point(r.m_x_max, r.m_y_max));
		r = gameswf::rect(std::min(a.m_x, b.m_x), std::max(a.m_x, b.m_x), std::min(a.m_y, b.m_y),
						  std::max(a.m_y, b.m_y));
	}
	return r;
}

// Event positions are local to the clip that got the event: the test is made in root
// coordinates, where the rectangle is.
bool isPressInside(const RenderFX::Event& event, const gameswf::rect& rect)
{
	// Releases and drags never count, so a finger that slides onto the button is not a click.
	if (event.type != RenderFX::EVENT_PRESS)
		return false;
	gameswf::point p(event.cursor.x, event.cursor.y);
	// Without a character, the point is taken as already being in root coordinates.
	if (event.character)
		p = event.character->get_world_matrix().transform(p);
	return rect.point_test(p.m_x, p.m_y);
}

// Both menus listen, and take the touches of the whole movie, while they are shown.
void showTakingTheMovie(MenuBase* menu, gameswf::character* button)
{
	MenuManager::GetInstance()->RegisterListener(menu);
	// The base Show is named explicitly because a plain call would reach the override that called
	// this helper, and loop.
	menu->MenuBase::Show();
	if (MenuFX* movie = menu->GetMovie())
	{
		movie->PlayAnim(button, "idle");
		movie->SetInputBehavior(RenderFX::INPUT_HIT_WHOLE_MOVIE);
	}
}

// Hiding gives the movie back at 0, not at the behaviour it had before.
void hideGivingTheMovieBack(MenuBase* menu)
{
	MenuManager::GetInstance()->UnRegisterListener(menu);
	menu->MenuBase::Hide();
	if (MenuFX* movie = menu->GetMovie())
		movie->SetInputBehavior(0);
}

void playMusicRow(const char* rowName)
{
	if (IGameShell* shell = GetGameShell())
		shell->PlayMusic(Arrays::GetMemberIDByString<Arrays::Sounds>(rowName), true, false);
}
} // namespace

// ---- About screen -------------------------------------------------------------------------

MenuAbout* MenuAbout::GetInstance()
{
	// Created on the first call and never deleted, so the constructor registers it with the
	// manager exactly once.
	static MenuAbout* instance = new MenuAbout();
	return instance;
}

MenuAbout::MenuAbout() : MenuBase("menu_About"), m_button(nullptr)
{
	MenuManager::GetInstance()->RegisterMenu(this);
}

void MenuAbout::Create()
{
	m_button = findButton(this, "btn_back");
	// The rectangle is taken only here; if the button moves later, the tests use the old place
	// until Create runs again.
	m_buttonRect = buttonRectInRoot(m_button);
}

bool MenuAbout::IsClickingBack(const RenderFX::Event& event) const
{
	return IsValidMenu() && m_button && isPressInside(event, m_buttonRect);
}

void MenuAbout::SimulateClick()
{
	if (!IsValidMenu() || !m_button)
		return;
	GetMovie()->PlayAnim(m_button, "pressed");
	GetMovie()->InvokeASCallback(m_button, "onRelease");
}

void MenuAbout::Show()
{
	if (IGameShell* shell = GetGameShell())
		shell->StopAllSounds();
	showTakingTheMovie(this, m_button);
	playMusicRow("DavodiBarracksMusic");
}

void MenuAbout::Hide()
{
	// Checked before the menu is hidden, so the title music plays only when the credits were on
	// screen.
	if (IsVisible())
		playMusicRow("TitleMusic");
	hideGivingTheMovieBack(this);
}

// ---- cut-scene skip button ----------------------------------------------------------------

MenuSkipCutScene* MenuSkipCutScene::GetInstance()
{
	static MenuSkipCutScene* instance = new MenuSkipCutScene();
	return instance;
}

MenuSkipCutScene::MenuSkipCutScene() : MenuBase("menu_skipcutscene"), m_button(nullptr)
{
	MenuManager::GetInstance()->RegisterMenu(this);
}

void MenuSkipCutScene::Create()
{
	m_button = findButton(this, "btn_MENU_SKIP");
	m_buttonRect = buttonRectInRoot(m_button);
}

bool MenuSkipCutScene::IsClickingSkip(const RenderFX::Event& event) const
{
	return IsValidMenu() && m_button && isPressInside(event, m_buttonRect);
}

void MenuSkipCutScene::SimulateClick()
{
	if (!IsValidMenu() || !m_button)
		return;
	GetMovie()->PlayAnim(m_button, "pressed");
	// Unlike the back button, the skip button also plays "released" before its script runs.
	GetMovie()->PlayAnim(m_button, "released");
	GetMovie()->InvokeASCallback(m_button, "onRelease");
}

void MenuSkipCutScene::Show()
{
	showTakingTheMovie(this, m_button);
}

void MenuSkipCutScene::Hide()
{
	hideGivingTheMovieBack(this);
}
