/*
 * Runs a paged, one-time help clip: Bind finds it, StartIfPending shows page 0 when the save-slot
 * flag is set, OnClick turns the pages, and Suspend takes it down while setting the flag again.
 * Each instance sits in a static registry for its lifetime, so SuspendAll and ForgetMovie reach
 * all of them at once.
 */
#include "MenuTutorial.h"

#include "GameRules.h"
#include "GameSWFUtils.h"
#include "MenuItemDisplay.h"
#include "menufx.h"

#include <algorithm>

std::vector<MenuTutorial*> MenuTutorial::s_live;

MenuTutorial::MenuTutorial(int flag, zad::s32 firstText, int pages)
	: m_flag(flag), m_firstText(firstText), m_pages(pages), m_tutorial(nullptr), m_tutorialNext(nullptr),
	  m_tutorialText(nullptr), m_tutorialPage(0)
{
	// The constructor adds and the destructor removes, so s_live holds exactly the living
	// tutorials.
	s_live.push_back(this);
}

MenuTutorial::~MenuTutorial()
{
	s_live.erase(std::remove(s_live.begin(), s_live.end(), this), s_live.end());
}

bool MenuTutorial::Suspend()
{
	if (!IsShown())
		return false;
	m_tutorial->set_visible(false);
	m_tutorialPage = 0;
	// Setting the flag again makes the next StartIfPending restart from page 0.
	GameRules::SetTutorialFlag(m_flag, true);
	return true;
}

void MenuTutorial::SuspendAll()
{
	for (MenuTutorial* tutorial : s_live)
		tutorial->Suspend();
}

void MenuTutorial::ForgetMovie(const MenuFX* movie)
{
	for (MenuTutorial* tutorial : s_live)
		if (movie && tutorial->m_movie == movie)
		{
			tutorial->m_movie = nullptr;
			tutorial->m_tutorial = tutorial->m_tutorialNext = tutorial->m_tutorialText = nullptr;
		}
}

void MenuTutorial::Bind(MenuFX* movie, const char* clipName)
{
	m_tutorialPage = 0;
	m_tutorial = m_tutorialNext = m_tutorialText = nullptr;
	m_movie = movie;
	if (!movie)
		return;
	m_tutorial = movie->Find(clipName, movie->GetFlashRoot());
	if (!m_tutorial)
		return;
	m_tutorialNext = movie->Find("btn_next", m_tutorial);
	m_tutorialText = movie->Find("text", m_tutorial);
	m_tutorial->set_visible(false);
	GameSWFUtils::GotoFrame(m_tutorial, 0);
}

bool MenuTutorial::StartIfPending(MenuFX* movie)
{
	if (!GameRules::GetTutorialFlag(m_flag))
		return false;
	// The flag is cleared before showing, so the tutorial appears once until Suspend sets it
	// again.
	GameRules::SetTutorialFlag(m_flag, false);
	m_tutorialPage = 0;
	if (m_tutorial)
		m_tutorial->set_visible(true);
	_ShowPage(movie);
	return true;
}

bool MenuTutorial::OnClick(MenuFX* movie, const gameswf::character* clicked)
{
	if (!clicked || clicked != m_tutorialNext)
		return false;
	++m_tutorialPage;
	// With 5 pages, clicks 1 to 4 show pages 1 to 4 and the fifth click hides the clip.
	if (m_tutorialPage >= m_pages)
	{
		if (m_tutorial)
			m_tutorial->set_visible(false);
		return true;
	}
	_ShowPage(movie);
	return true;
}

void MenuTutorial::_ShowPage(MenuFX* movie)
{
	// Frame and string id both follow the page: page 2 shows frame 2 with string firstText + 2.
	GameSWFUtils::GotoFrame(m_tutorial, m_tutorialPage);
	if (movie)
		movie->SetText(m_tutorialText, MenuItemDisplay::Text(m_firstText + m_tutorialPage).c_str(), false);
}

bool MenuTutorial::IsShown() const
{
	return m_tutorial && m_tutorial->get_visible();
}

void MenuTutorial::CacheStrings(MenuFX* movie) const
{
	if (!m_tutorialText)
		return;
	for (int page = 0; page < m_pages; ++page)
		GameSWFUtils::PreloadGlyph(MenuItemDisplay::Text(m_firstText + page).c_str(), m_tutorialText,
								   movie);
}
