// What the movies' commands ask of the application: the save-game manager, the game-state
// stack and the device.
#include "Application.h"

#include "DozazeviDevice.h"
#include "GameStates.h"
#include "Level.h"
#include "ScriptManager.h"
#include "StateMachine.h"
#include "TouchScreenIPhone.h"

int Application::GetTopStateId()
{
	StateBase* top = m_stateMachine ? m_stateMachine->getTop() : nullptr;
	return top ? top->getStateId() : -1;
}

bool Application::IsLevelSceneRunning()
{
	Level* level = GetCurrentLevel();
	return ScriptManager::s_inst.IsCutSceneRunning() || (level && level->hasActiveDialog());
}

void Application::PushMenuState(MenuBase* menu)
{
	GSFlashMenu::s_inst.m_requestedMenu = menu;
	if (m_stateMachine)
		m_stateMachine->pushState(&GSFlashMenu::s_inst, false);
}

void Application::CloseDevice()
{
	if (m_device)
		m_device->closeDevice();
}

TouchScreenBase* Application::GetTouchScreen()
{
	return m_touchScreen;
}
