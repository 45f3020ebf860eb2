/*
 * Runs a debug console that listens for key presses from the event manager and fills a list with
 * one page of game data at a time. The list shows quest, level, map, animation, menu, script and
 * player-module entries, each coloured by its state. Keys move between pages and rows, switch a
 * free camera on and off over the level camera, step through the nodes gathered in m_toggledNodes
 * and move the level camera's near and far planes. Pages are built by _setMenu only while the
 * console is open and a list exists; closing releases the list and the panel.
 */
#include "Console.h"

#include "AnimManager.h"
#include "Application.h"
#include "Arrays.h"
#include "Character.h"
#include "DozazeviDevice.h"
#include "EventManager.h"
#include "FileSystemIPhone.h"
#include "GameMenus.h"
#include "GameStates.h"
#include "ICameraSceneNode.h"
#include "ISceneManager.h"
#include "Level.h"
#include "MenuManager.h"
#include "RenderObject.h"
#include "ScriptManager.h"
#include "StateMachine.h"
#include "StringManager.h"

#include <cstring>

const char* const Console::COMMAND_LABELS[9] = {"Reload Level",
												"Optimise SMGR",
												"Add Random Loot to player",
												"Add Every Known Items To Mankind To The Player's Inventory",
												"Validate Loot And Items (will add every loot to player)",
												"Dump Character States",
												"Dump Character Properties",
												"Dump Animation Sets",
												"Level Up!!!"};

namespace
{
// One buffer of k_bufferSize wide characters shared by every _addWide call; each call writes over
// it before passing it to the list.
wchar_t g_listBuffer[Console::k_bufferSize];

zad::scene::ISceneManager* sceneManager()
{
	zad::DozazeviDevice* device = Application::s_inst.m_device;
	return device ? device->getSceneManager() : nullptr;
}

zad::scene::ICameraSceneNode* levelCamera()
{
	Level* level = Application::GetCurrentLevel();
	return level ? level->GetCamera() : nullptr;
}

const char* localised(int id)
{
	StringManager* strings = Application::s_inst.m_stringManager;
	// Without a string manager, every lookup yields StringManager::k_missing.
	return strings ? strings->getString(id) : StringManager::k_missing;
}
} // namespace

Console::Console()
	: m_isOpen(false), m_page(0), m_selection(0), m_list(nullptr), m_panel(nullptr), m_currentNode(nullptr),
	  m_freeCamera(nullptr), m_events(Application::s_inst.m_eventManager)
{
	// Attaches to the event manager that exists at construction; if there is none, the console
	// never receives a key.
	if (m_events)
		m_events->attach(EV_KEYBOARD, this, 0);
}

Console::~Console()
{
	_destroyList();
	// Detached, so the event manager never calls a console that is gone.
	if (m_events && m_events == Application::s_inst.m_eventManager)
		m_events->detach(EV_KEYBOARD, this);
}

void Console::toggle()
{
	m_isOpen = !m_isOpen;
	if (m_isOpen)
	{
		if (FileSystemIPhone* files = Application::s_inst.m_fileSystem)
			m_sceneFiles = files->getFiles("data/scene/*.xml");
		_setMenu();
	}
	else
	{
		_destroyList();
	}
}

void Console::_destroyList()
{
	if (m_list)
	{
		m_list->clear();
		m_list->release();
		m_list = nullptr;
	}
	if (m_panel)
	{
		m_panel->release();
		m_panel = nullptr;
	}
}

void Console::update()
{
	if (m_list)
		m_list->setSelected(m_selection);
}

void Console::UpdateToggleDisplayList()
{
	// Forgets the gathered nodes without making any of them visible again, unlike the key 0x84
	// handler.
	m_toggledNodes.clear();
	m_currentNode = nullptr;
}

int Console::_addWide(const char* text, unsigned int maxChars)
{
	if (!m_list)
		return -1;
	// Bytes widen one by one; the text is cut to what the buffer (or the caller) allows.
	const unsigned int limit = maxChars < static_cast<unsigned int>(k_bufferSize) ? maxChars : k_bufferSize;
	unsigned int n = 0;
	for (; text && text[n] && n + 1 < limit; ++n)
		g_listBuffer[n] = static_cast<wchar_t>(static_cast<unsigned char>(text[n]));
	g_listBuffer[n] = 0;
	return m_list->addItem(g_listBuffer);
}

int Console::_addToList(const char* text)
{
	return _addWide(text, k_bufferSize);
}

void Console::_color(int item, unsigned char r, unsigned char g, unsigned char b, unsigned char a)
{
	// Skips the -1 that _addWide returns when there is no list.
	if (!m_list || item < 0)
		return;
	const unsigned char rgba[4] = {r, g, b, a};
	m_list->setItemColor(item, 0, rgba);
}

void Console::_setMenu()
{
	if (!m_isOpen || !m_list)
		return;
	m_list->clear();
	Level* level = Application::GetCurrentLevel();
	// The list is cleared first, so page numbers without a case leave it empty.
	switch (m_page)
	{
	case 2:
		// The command labels are gathered but not listed: no command has code.
		break;
	case 3:
		for (zad::u32 i = 0; i < Arrays::QuestTable::size; ++i)
		{
			const char* name = Arrays::QuestTable::m_memberNames ? Arrays::QuestTable::m_memberNames[i] : nullptr;
			const std::string text = std::string(name ? name : "") + " - " +
									 localised(Arrays::QuestTable::members[i].nameStringId);
			const int item = _addToList(text.c_str());
			// Without a level every quest is grey, the same colour as quest state 0.
			if (!level)
			{
				_color(item, 127, 127, 127, 255);
				continue;
			}
			switch (level->getQuestState(static_cast<int>(i)))
			{
			case 0: _color(item, 127, 127, 127, 255); break;
			case 1: _color(item, 0, 0, 0, 255); break;
			case 2: _color(item, 0, 127, 0, 255); break;
			case 3: _color(item, 127, 127, 0, 255); break;
			case 4: _color(item, 127, 0, 0, 255); break;
			default: _color(item, 255, 255, 255, 255); break;
			}
		}
		m_list->setSelected(m_selection);
		break;
	case 4:
		for (zad::u32 i = 0; i < Arrays::LevelList::size; ++i)
		{
			const int item = _addWide(localised(Arrays::LevelList::members[i].consoleNameStringId), 64);
			// Without a level every level entry is red; state 0 is a lighter red and state 1
			// green.
			if (!level)
				_color(item, 255, 0, 0, 255);
			else if (level->getLevelState(static_cast<int>(i)) == 0)
				_color(item, 255, 63, 63, 255);
			else if (level->getLevelState(static_cast<int>(i)) == 1)
				_color(item, 63, 255, 63, 255);
			else
				_color(item, 255, 255, 255, 255);
		}
		break;
	case 5:
		for (zad::u32 i = 0; i < Arrays::WorldMap::size; ++i)
		{
			const int item = _addWide(localised(Arrays::WorldMap::members[i].nameStringId), 64);
			if (!level)
			{
				_color(item, 255, 0, 0, 255);
				continue;
			}
			switch (level->getMapLocState(static_cast<int>(i)))
			{
			case 0: _color(item, 255, 51, 51, 255); break;
			case 1: _color(item, 0, 127, 0, 255); break;
			case 2: _color(item, 0, 255, 0, 255); break;
			// Unknown map-location states get a fully transparent colour.
			default: _color(item, 0, 0, 0, 0); break;
			}
		}
		break;
	case 6:
		for (zad::u32 i = 0; i < Arrays::AnimDict::size; ++i)
		{
			const char* name = Arrays::AnimDict::m_memberNames ? Arrays::AnimDict::m_memberNames[i] : nullptr;
			_addToList(name ? name : "");
		}
		// The animation page leaves no row selected.
		m_list->setSelected(-1);
		break;
	case 8:
	{
		MenuManager* menus = MenuManager::GetInstance();
		for (int i = 0; i < menus->GetNumMenus(); ++i)
		{
			const int item = _addToList(menus->GetMenuName(i));
			const MenuBase* menu = menus->GetMenuByID(i);
			if (menu && menu->IsVisible())
				_color(item, 0, 255, 0, 255);
			else
				_color(item, 255, 0, 0, 15);
		}
		// The extra row sits at index GetNumMenus, one past the last menu.
		_addToList("Hide all");
		break;
	}
	case 9:
	{
		const ScriptManager& scripts = ScriptManager::s_inst;
		for (int i = 0; i < scripts.GetNumScripts(); ++i)
		{
			const int item = _addToList(scripts.GetNameFromID(i));
			if (scripts.IsScriptRunning(i))
				_color(item, 0, 255, 0, 255);
			else
				_color(item, 255, 0, 0, 15);
		}
		_addToList("Hide all");
		break;
	}
	case 10:
	{
		Character* player = level ? level->GetPlayer() : nullptr;
		const RenderObject* render = player ? player->GetRenderObject() : nullptr;
		if (!render)
			break;
		// Lists every module of every modular category of the player's render object; without a
		// player or render object the page stays empty.
		for (int c = 0; c < render->GetModularCategoryCount(); ++c)
			for (int m = 0; m < render->GetModularModuleCount(c); ++m)
				_addWide(render->GetModularModuleName(c, m), 256);
		break;
	}
	default:
		break;
	}
}

void Console::_cmdReloadLevel()
{
	StateMachine* states = Application::s_inst.m_stateMachine;
	StateBase* top = states ? states->getTop() : nullptr;
	// Only the state with id 666 is cast to GSLevel and reloaded; with any other state on top the
	// key does nothing.
	if (top && top->getStateId() == 666)
		static_cast<GSLevel*>(top)->reload();
}

void Console::_backToLevelCamera()
{
	if (!m_freeCamera)
		return;
	Application::s_inst.UnRegisterForDozazeviEvents(m_freeCamera);
	if (zad::scene::ISceneManager* scene = sceneManager())
	{
		scene->getRootSceneNode()->removeChild(m_freeCamera);
		// The level camera is made active again, even if it is null by now because the level is
		// gone.
		scene->setActiveCamera(levelCamera());
	}
	m_freeCamera = nullptr;
}

void Console::_toggleFreeCamera()
{
	if (m_freeCamera)
	{
		_backToLevelCamera();
		return;
	}
	zad::scene::ICameraSceneNode* camera = levelCamera();
	zad::scene::ISceneManager* scene = sceneManager();
	// The free camera starts from the level camera; without a level there is nothing to
	// start from or to come back to.
	if (!camera || !scene)
		return;
	// The free camera is registered for device events so it can take input; _backToLevelCamera
	// unregisters it the same way.
	m_freeCamera = scene->addCameraSceneNodeFPS(nullptr, 100.f, 5000.f, -1, nullptr, 0, false, 0.f);
	if (!m_freeCamera)
		return;
	m_freeCamera->setFarValue(50000.f);
	Application::s_inst.RegisterForDozazeviEvents(m_freeCamera);
	const zad::core::vector3df target = camera->getTarget();
	const zad::core::vector3df position = camera->getAbsolutePosition();
	// Placed on the same line from the target at five times the distance: target (0, 0, 0) and
	// camera (0, 10, 20) give (0, 50, 100).
	m_freeCamera->setPosition(target + (position - target) * 5.f);
	m_freeCamera->updateAbsolutePosition(false);
	m_freeCamera->setUpVector(camera->getUpVector());
	m_freeCamera->setFOV(camera->getFOV());
	m_freeCamera->setAspectRatio(camera->getAspectRatio());
	m_freeCamera->setTarget(target);
	m_freeCamera->setInputReceiverEnabled(true);
	scene->setActiveCamera(m_freeCamera);
}

void Console::_stepNode(bool forward)
{
	if (m_toggledNodes.empty())
		return;
	const size_t count = m_toggledNodes.size();
	if (!m_currentNode)
	{
		// The first step goes to the last node when moving forward and to the first when moving
		// back.
		m_currentNode = forward ? m_toggledNodes.back() : m_toggledNodes.front();
	}
	else
	{
		// The node left behind is hidden; the node stepped onto is not made visible here.
		m_currentNode->setVisible(false);
		size_t at = 0;
		while (at < count && m_toggledNodes[at] != m_currentNode)
			++at;
		// A current node that is no longer in the list restarts the search at index 0.
		if (at == count)
			at = 0;
		// Wraps around: with 3 nodes, forward from index 2 gives 0 and back from 0 gives 2.
		at = forward ? (at + 1) % count : (at + count - 1) % count;
		m_currentNode = m_toggledNodes[at];
	}
	m_nodeInfo = DBG_GetDetailedNodeName(m_currentNode);
}

void Console::_stepCameraPlane(bool farPlane, float delta)
{
	zad::scene::ICameraSceneNode* camera = levelCamera();
	if (!camera)
		return;
	if (farPlane)
		camera->setFarValue(camera->getFarValue() + delta);
	else
		camera->setNearValue(camera->getNearValue() + delta);
}

bool Console::onEvent(const IEvent* event, const EventManager*)
{
	if (!event || event->getEventID() != EV_KEYBOARD)
		return false;
	const EvKeyboard* key = static_cast<const EvKeyboard*>(event);
	// Only presses count; releases are always passed on.
	if (!key->pressed)
		return false;
	const int code = key->key;
	// The key codes 0x30 to 0x39 are taken only while the console is open, with no other effect;
	// every other listed key acts even while it is closed.
	if (code >= 0x30 && code <= 0x39)
		return m_isOpen;
	switch (code)
	{
	case 0x46:
		_toggleFreeCamera();
		return true;
	case 0x50:
		return true;
	case 0x54:
		// Unlocks every trophy in the table by index.
		for (zad::u32 i = 0; i < Arrays::TrophyTable::size; ++i)
			Application::s_inst.unlockTrophy(static_cast<int>(i));
		return true;
	case 0x83:
		_backToLevelCamera();
		return true;
	case 0x84:
		MenuHUD::GetInstance()->Show();
		// Every gathered node becomes visible again, then the list and the current node are
		// cleared.
		for (zad::scene::ISceneNode* node : m_toggledNodes)
			if (node)
				node->setVisible(true);
		m_toggledNodes.clear();
		m_currentNode = nullptr;
		return true;
	case 0x85:
		_stepNode(true);
		return true;
	case 0x86:
		_stepNode(false);
		return true;
	case 0x87:
		if (m_selection > 0)
			--m_selection;
		return true;
	case 0x88:
		// No upper bound is applied here; the list receives the selection on the next update.
		++m_selection;
		return true;
	case 0x89:
		if (m_page > 0)
		{
			--m_page;
			m_selection = 0;
			_setMenu();
		}
		return true;
	case 0x8A:
		// The page stops at k_lastPage, and the row goes back to 0.
		m_page = m_page + 1 < k_lastPage ? m_page + 1 : k_lastPage;
		m_selection = 0;
		_setMenu();
		return true;
	case 0x8B:
		// The planes move in steps of 100 with no limit on either side, and only while a level
		// camera exists.
		_stepCameraPlane(true, 100.f);
		return true;
	case 0x8C:
		_stepCameraPlane(true, -100.f);
		return true;
	case 0x8F:
		_stepCameraPlane(false, 100.f);
		return true;
	case 0x90:
		_stepCameraPlane(false, -100.f);
		return true;
	default:
		return false;
	}
}

// Hides only the direct children of the root node that are visible, except keep; nothing is
// recorded, so these nodes are not shown again by the key 0x84 handler.
void HideAllDozazeviNodeExcept(zad::scene::ISceneNode* keep)
{
	zad::scene::ISceneManager* scene = sceneManager();
	if (!scene)
		return;
	for (zad::scene::ISceneNode* child : scene->getRootSceneNode()->getChildren())
		if (child && child != keep && child->isVisible())
			child->setVisible(false);
}
