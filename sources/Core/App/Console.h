#pragma once
// A developer's keyboard tool: a free-flying camera, trophy unlocking, the level camera's
// planes, stepping through scene nodes, and a paged list of quest, level, map, animation,
// menu, script and equipment states. Nothing in the game creates one.
#include "GameEvents.h"

#include <string>
#include <vector>

namespace zad
{
namespace scene
{
class ICameraSceneNode;
class ISceneNode;
} // namespace scene
} // namespace zad

//! The list widget the console fills; nothing in the system creates one, so the console
//! skips the list while it has none.
class IConsoleList
{
public:
	virtual ~IConsoleList() {}
	virtual void clear() = 0;
	virtual int addItem(const wchar_t* text) = 0;
	//! kind 0; the colour as R, G, B, A.
	virtual void setItemColor(int item, int kind, const unsigned char rgba[4]) = 0;
	virtual void setSelected(int item) = 0;
	virtual void release() = 0;
};

class Console : public IEventReceiver
{
public:
	static const char* const COMMAND_LABELS[9];
	static const int k_lastPage = 10;
	//! Wide characters of the list-text buffer, terminator included.
	static const int k_bufferSize = 2048;

	Console();
	~Console() override;
	Console(const Console&) = delete;
	Console& operator=(const Console&) = delete;

	bool onEvent(const IEvent* event, const EventManager* manager) override;
	void toggle();
	void update();
	void UpdateToggleDisplayList();

	void _destroyList();
	void _setMenu();
	void _cmdReloadLevel();
	//! Converts into the static buffer (cut to its size) and adds it; -1 without a list.
	int _addToList(const char* text);
	int _getMaxNumberOfItem() { return 0; }
	int _selectItem(int item) { return item; }
	void _createList(const std::vector<std::string>&, const char*) {}
	void _setMenuLevelList() {}
	void _setMenuCameras() {}
	void _setMenuDebugSwitches() {}
	void InitShowRoomCameraPos() {}
	void SetShowRoomDisplayedAnim(int) {}
	void UpdateCharacterShowRoom() {}

	bool m_isOpen;
	int m_page;
	int m_selection;
	std::vector<std::string> m_sceneFiles;
	IConsoleList* m_list;
	IConsoleList* m_panel;
	std::vector<zad::scene::ISceneNode*> m_toggledNodes;
	zad::scene::ISceneNode* m_currentNode;
	std::string m_nodeInfo;
	zad::scene::ICameraSceneNode* m_freeCamera;

private:
	void _toggleFreeCamera();
	void _backToLevelCamera();
	void _stepNode(bool forward);
	void _stepCameraPlane(bool farPlane, float delta);
	void _color(int item, unsigned char r, unsigned char g, unsigned char b, unsigned char a);
	int _addWide(const char* text, unsigned int maxChars);

	EventManager* m_events;
};

//! Hides every visible direct child of the scene's root except the given node.
void HideAllDozazeviNodeExcept(zad::scene::ISceneNode* keep);
