/*
 * Runs the dialogue box as a queue of steps. startDialog and startCustomDialog append copies of
 * the texts. _updateDisplay binds the head step to the box (style frame, texts, portrait) and
 * plays its "scroll" entry once, and _pushDialogState puts the shell in its dialogue state. A
 * "btn_next" press and release on the same clip plays "hide" under a latch; the movie's
 * "StopDialog" command, or stopDialog directly when there is no box or animation, pops the head
 * and shows the next step. Update hides the menu once the queue is empty.
 */
#include "MenuDialogText.h"

#include "Arrays.h"
#include "GameSWFUtils.h"
#include "GameShell.h"
#include "MenuAbout.h"
#include "MenuManager.h"
#include "MenuText.h"

#include <cstring>

MenuDialogText* MenuDialogText::GetInstance()
{
	// Built on first use and never deleted; building it registers the menu with the menu manager.
	static MenuDialogText* instance = new MenuDialogText();
	return instance;
}

MenuDialogText::MenuDialogText()
	: MenuBase("DialogBox"), m_nextLatch(false), m_boxClip(nullptr), m_titleText(nullptr), m_mainText(nullptr),
	  m_avatar(nullptr), m_pressedButton(nullptr)
{
	MenuManager::GetInstance()->RegisterMenu(this);
}

void MenuDialogText::Create()
{
	// Clips of an older movie are never used again; SetDialogStyle finds them anew when a step is
	// next shown.
	m_boxClip = m_titleText = m_mainText = m_avatar = nullptr;
	m_pressedButton = nullptr;
	if (GetMovie())
		GetMovie()->SetVisible("avatar", false);
}

void MenuDialogText::startDialog(int row)
{
	// A negative row is rejected before the cast, so the unsigned comparison with the table size
	// is well defined.
	if (row < 0 || static_cast<unsigned int>(row) >= Arrays::Dialogs::size || !Arrays::Dialogs::members)
		return;
	const Structs::DialogStepList& list = Arrays::Dialogs::members[row];
	if (list.dialogSteps.count == 0 || !list.dialogSteps.items)
		return;
	for (unsigned int i = 0; i < list.dialogSteps.count; ++i)
	{
		const Structs::DialogStep& step = list.dialogSteps[i];
		DialogInfo info;
		info.style = step.boxStyle;
		info.mainText = MenuText::Get(step.textStringId);
		info.titleText = MenuText::Get(step.titleStringId);
		info.avatar = step.avatarFrame;
		m_steps.push_back(info);
	}
	// Several steps wait for the scripts' hasActiveDialog poll to be shown.
	if (m_steps.size() == 1)
	{
		// A three-step row on an empty queue makes the size 3 and waits; a one-step row shows at
		// once, but only if nothing was queued before it.
		_updateDisplay();
		_pushDialogState();
	}
}

void MenuDialogText::startCustomDialog(const char* mainText, const char* titleText, int style, int avatar)
{
	if (!mainText)
		return;
	DialogInfo info;
	info.style = style;
	info.mainText = mainText;
	// A null title becomes empty, so _updateDisplay always has a string to pass on.
	info.titleText = titleText ? titleText : "";
	info.avatar = avatar;
	m_steps.push_back(info);
	_updateDisplay();
	_pushDialogState();
}

void MenuDialogText::stopDialog()
{
	m_nextLatch = false;
	// With nothing queued only the box binding is dropped, so OnEvent's next "btn_next" calls
	// stopDialog straight away.
	if (m_steps.empty())
	{
		m_boxClip = nullptr;
		return;
	}
	m_steps.pop_front();
	// When the queue has just emptied this does nothing, and Update hides the menu on its next
	// pass.
	_updateDisplay();
}

void MenuDialogText::stopAllDialogs()
{
	// Each newly exposed head gets its "scroll" started before it is popped in turn.
	while (!m_steps.empty())
	{
		m_steps.pop_front();
		m_nextLatch = false;
		_updateDisplay();
	}
}

bool MenuDialogText::IsDialogDisplayed()
{
	IGameShell* shell = GetGameShell();
	return shell && shell->IsDialogStateCurrent();
}

void MenuDialogText::ForceDialogDisplayHack()
{
	_updateDisplay();
	_pushDialogState();
}

void MenuDialogText::_pushDialogState()
{
	// A second dialogue state over the first would pop another menu when it leaves.
	IGameShell* shell = GetGameShell();
	if (shell && !shell->IsDialogStateStacked())
		shell->PushDialogState();
}

void MenuDialogText::CacheDialogText(const char* text, int style)
{
	// The style comes first so that m_mainText is that style's text field.
	SetDialogStyle(style);
	if (IsValidMenu() && text && m_mainText)
		GameSWFUtils::PreloadGlyph(text, m_mainText, GetMovie());
}

void MenuDialogText::SetDialogStyle(int style)
{
	if (!IsValidMenu())
		return;
	gameswf::character* box = GetMovie()->Find("DialogBox");
	if (style >= 0)
		GameSWFUtils::GotoFrame(box, style);
	// Every part is looked up inside the box; without a box all of them are null and
	// SetDialogActor returns early.
	m_boxClip = box ? GetMovie()->Find("dialogBox", box) : nullptr;
	m_mainText = box ? GetMovie()->Find("dialog.text", box) : nullptr;
	m_titleText = box ? GetMovie()->Find("title.text", box) : nullptr;
	m_avatar = box ? GetMovie()->Find("avatar", box) : nullptr;
}

void MenuDialogText::SetDialogActor(int avatar)
{
	if (!IsValidMenu() || !m_avatar)
		return;
	if (avatar == -1)
	{
		m_avatar->set_visible(false);
		return;
	}
	m_avatar->set_visible(true);
	GameSWFUtils::GotoFrame(m_avatar, avatar);
}

void MenuDialogText::SetDialogTitleText(const char* text)
{
	if (IsValidMenu())
		GetMovie()->SetText(m_titleText, text, false);
}

void MenuDialogText::SetDialogMainText(const char* text)
{
	if (IsValidMenu())
		GetMovie()->SetText(m_mainText, text, false);
}

void MenuDialogText::_updateDisplay()
{
	if (m_steps.empty())
		return;
	// The parts are applied on every call, so a refresh after the movie was bound again restores
	// them.
	DialogInfo& head = m_steps.front();
	SetDialogStyle(head.style);
	SetDialogMainText(head.mainText.c_str());
	SetDialogTitleText(head.titleText.c_str());
	SetDialogActor(head.avatar);
	// A step is animated in once, however often the display is refreshed.
	if (head.shown)
		return;
	// A new step releases the latch, so its first "btn_next" counts.
	m_nextLatch = false;
	// If "scroll" cannot play, the box jumps to frame 0 instead.
	if (IsValidMenu() && m_boxClip && !GameSWFUtils::PlayAnim(GetMovie(), m_boxClip, "scroll"))
		GameSWFUtils::GotoFrame(m_boxClip, 0);
	head.shown = true;
}

void MenuDialogText::SetVisible(bool visible)
{
	if (!IsValidMenu())
		return;
	MenuBase::SetVisible(visible);
	if (visible)
		_updateDisplay();
}

void MenuDialogText::Show()
{
	// Whole-movie input makes a tap anywhere reach OnEvent; Hide returns the behaviour to 0 before
	// the base hides the menu.
	MenuBase::Show();
	if (GetMovie())
		GetMovie()->SetInputBehavior(RenderFX::INPUT_HIT_WHOLE_MOVIE);
}

void MenuDialogText::Hide()
{
	if (GetMovie())
		GetMovie()->SetInputBehavior(0);
	MenuBase::Hide();
}

bool MenuDialogText::Update()
{
	if (!IsValidMenu())
		return false;
	const bool animationOver = MenuBase::Update();
	if (m_steps.empty())
		SetVisible(false);
	return animationOver;
}

void MenuDialogText::OnEvent(RenderFX::Event& event)
{
	// The skip button is served first, even when the dialogue menu is not valid.
	MenuSkipCutScene* skip = MenuSkipCutScene::GetInstance();
	if (skip->IsVisible() && skip->IsClickingSkip(event))
	{
		skip->SimulateClick();
		return;
	}
	if (!IsValidMenu())
		return;
	// Every event reaching a valid box is consumed, so nothing beneath it reacts.
	MenuManager::GetInstance()->consumeEvent();
	if (event.type == RenderFX::EVENT_PRESS)
	{
		m_pressedButton = event.character;
		return;
	}
	if (event.type != RenderFX::EVENT_RELEASE)
		return;
	// A release on a different clip cancels the press.
	if (event.character != m_pressedButton)
	{
		m_pressedButton = nullptr;
		return;
	}
	m_pressedButton = nullptr;
	if (!event.name || std::strcmp(event.name, "btn_next") != 0)
		return;
	if (!m_boxClip)
	{
		stopDialog();
		return;
	}
	// While "hide" plays further taps are ignored; otherwise a single step could be popped twice.
	if (m_nextLatch)
		return;
	m_nextLatch = true;
	// The movie ends "hide" with "StopDialog"; without the animation the step ends now.
	if (!GameSWFUtils::PlayAnim(GetMovie(), m_boxClip, "hide"))
		stopDialog();
}

int MenuDialogText::MyFSCommand(const char* command, const char* argument)
{
	// Returns 1 for the handled command; every other command goes to the base.
	if (command && std::strcmp(command, "StopDialog") == 0)
	{
		stopDialog();
		return 1;
	}
	return MenuBase::MyFSCommand(command, argument);
}
