#pragma once
// The engine device: window, driver, file system, scene manager, logger and clock.
#include "EColorFormat.h"
#include "IEventReceiver.h"
#include "IReferenceCounted.h"
#include "zadTypes.h"

namespace zad
{
class ILogger;
class IOSOperator;
class ITimer;
namespace io
{
class IFileSystem;
}
namespace gui
{
class ICursorControl;
class IGUIEnvironment;
} // namespace gui
namespace scene
{
class ISceneManager;
}
namespace video
{
class IVideoDriver;
class IVideoModeList;
} // namespace video

class DozazeviDevice : public virtual IReferenceCounted
{
public:
	DozazeviDevice();
	~DozazeviDevice() override;

	//! Advances the engine clock and pumps the platform's events; false once closed.
	virtual bool run() = 0;
	virtual void yield() = 0;
	virtual void sleep(u32 timeMs, bool pauseTimer = false) = 0;
	virtual video::IVideoDriver* getVideoDriver() = 0;
	virtual io::IFileSystem* getFileSystem() = 0;
	virtual gui::IGUIEnvironment* getGUIEnvironment() = 0;
	virtual scene::ISceneManager* getSceneManager() = 0;
	virtual gui::ICursorControl* getCursorControl() = 0;
	virtual ILogger* getLogger() = 0;
	virtual video::IVideoModeList* getVideoModeList() = 0;
	virtual IOSOperator* getOSOperator() = 0;
	virtual ITimer* getTimer() = 0;
	virtual void setWindowCaption(const wchar_t* text) = 0;
	virtual bool isWindowActive() const = 0;
	virtual bool isWindowFocused() const = 0;
	virtual bool isWindowMinimized() const = 0;
	virtual bool isFullscreen() const = 0;
	virtual video::ECOLOR_FORMAT getColorFormat() const = 0;
	virtual void closeDevice() = 0;
	virtual const c8* getVersion() const = 0;
	virtual void setEventReceiver(IEventReceiver* receiver) = 0;
	virtual IEventReceiver* getEventReceiver() = 0;
	virtual void postEventFromUser(const SEvent& event) = 0;
	virtual void setInputReceivingSceneManager(scene::ISceneManager* sceneManager) = 0;
	virtual void setResizeAble(bool resize = false) = 0;
	virtual void setScreenCapture(bool) {}
};

//! Number of live devices; the first one sizes the process-buffer heap, the last releases it.
extern s32 ProcessBufferInitCount;
} // namespace zad
