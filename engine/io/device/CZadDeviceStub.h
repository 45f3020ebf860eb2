#pragma once
// The services every device owns, their getters, event routing, the version check and the
// teardown order. The SDL device adds the window and the event pump.
#include "CVideoModeList.h"
#include "DozazeviDevice.h"
#include "SDozazeviCreationParameters.h"

namespace zad
{
class CTimer;
namespace collada
{
class CResFileManager;
}

class CZadDeviceStub : public DozazeviDevice
{
public:
	explicit CZadDeviceStub(const SDozazeviCreationParameters& params);
	~CZadDeviceStub() override;

	video::IVideoDriver* getVideoDriver() override { return VideoDriver; }
	io::IFileSystem* getFileSystem() override { return FileSystem; }
	gui::IGUIEnvironment* getGUIEnvironment() override { return GUIEnvironment; }
	scene::ISceneManager* getSceneManager() override { return SceneManager; }
	gui::ICursorControl* getCursorControl() override { return CursorControl; }
	ILogger* getLogger() override { return Logger; }
	video::IVideoModeList* getVideoModeList() override { return &VideoModeList; }
	IOSOperator* getOSOperator() override { return Operator; }
	ITimer* getTimer() override;
	bool isFullscreen() const override { return CreationParams.Fullscreen; }
	video::ECOLOR_FORMAT getColorFormat() const override { return video::ECF_R5G6B5; }
	const c8* getVersion() const override { return ZAD_SDK_VERSION; }
	void setEventReceiver(IEventReceiver* receiver) override;
	IEventReceiver* getEventReceiver() override { return UserReceiver; }
	void postEventFromUser(const SEvent& event) override;
	void setInputReceivingSceneManager(scene::ISceneManager* sceneManager) override;

	//! True when the text equals the library's version; otherwise logs a warning.
	bool checkVersion(const c8* version);

protected:
	//! Asks the factory for the scene manager and hands the event receiver on.
	void createGUIAndScene();

	collada::CResFileManager* ResFileManager;
	video::IVideoDriver* VideoDriver;
	gui::IGUIEnvironment* GUIEnvironment;
	scene::ISceneManager* SceneManager;
	CTimer* Timer;
	gui::ICursorControl* CursorControl;
	IEventReceiver* UserReceiver;
	ILogger* Logger;
	IOSOperator* Operator;
	io::IFileSystem* FileSystem;
	scene::ISceneManager* InputReceivingSceneManager;
	video::CVideoModeList VideoModeList;
	SDozazeviCreationParameters CreationParams;
};
} // namespace zad
