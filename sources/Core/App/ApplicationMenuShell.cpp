// What the menus ask of the application about the dialogue state (the music operations are
// the application's own), and the levels' dialogues through the level
// host into the dialogue box.
#include "Application.h"
#include "ApplicationLevelHost.h"
#include "GameStates.h"
#include "MenuDialogText.h"
#include "StateMachine.h"

bool Application::IsDialogStateCurrent()
{
	return m_stateMachine && m_stateMachine->getTop() == GSFlashDialog::Inst();
}

bool Application::IsDialogStateStacked()
{
	if (!m_stateMachine)
		return false;
	const int id = GSFlashDialog::Inst()->getStateId();
	return m_stateMachine->getState(id) != nullptr || m_stateMachine->hasStateInQueue(id);
}

void Application::PushDialogState()
{
	if (m_stateMachine)
		m_stateMachine->pushState(GSFlashDialog::Inst(), false);
}

// ---- the levels' dialogues ----------------------------------------------------------------

bool ApplicationLevelHost::HasDialogQueued()
{
	return MenuDialogText::GetInstance()->HasDialogQueued();
}

bool ApplicationLevelHost::IsDialogDisplayed()
{
	return MenuDialogText::GetInstance()->IsDialogDisplayed();
}

void ApplicationLevelHost::ForceDialogDisplay()
{
	MenuDialogText::GetInstance()->ForceDialogDisplayHack();
}

void ApplicationLevelHost::StartDialog(int dialogRow)
{
	MenuDialogText::GetInstance()->startDialog(dialogRow);
}

void ApplicationLevelHost::StartCustomDialog(const std::string& text, const std::string& title, int styleFrame,
											 int avatarFrame)
{
	MenuDialogText::GetInstance()->startCustomDialog(text.c_str(), title.c_str(), styleFrame, avatarFrame);
}

void ApplicationLevelHost::CacheDialogText(const std::string& text, int styleFrame)
{
	MenuDialogText::GetInstance()->CacheDialogText(text.c_str(), styleFrame);
}

void ApplicationLevelHost::StopAllDialogs()
{
	MenuDialogText::GetInstance()->stopAllDialogs();
}
