/*
 * Implements the base that every device shares. Each device constructor and destructor counts live
 * devices, so the process-buffer heap is sized by the first device and released by the last. The
 * constructor installs the texture-manager hook and the Collada particle systems, makes the
 * resource file manager and timer, adopts any installed logger, and gets the file system from the
 * factory. A derived device must create VideoDriver before calling createGUIAndScene. Events go to
 * the user receiver first and, when it does not absorb them, on to a scene manager.
 */
#include "CZadDeviceStub.h"

#include "CLogger.h"
#include "CNullDriver.h"
#include "CProcessBufferHeap.h"
#include "CColladaParticleSystem.h"
#include "CResFileManager.h"
#include "CTimer.h"
#include "CZadFactory.h"
#include "ICursorControl.h"
#include "IFileSystem.h"
#include "IOSOperator.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "os.h"
#include "zadString.h"

#include <cstring>

namespace zad
{
s32 ProcessBufferInitCount = 0;

namespace
{
constexpr u32 k_processBufferHeapBytes = 0x40000;

// The null driver (and every driver built on it) asks the engine factory for its texture
// manager; the factory lives above the video layer, so it is reached through this hook.
video::CTextureManager* createTextureManagerThroughFactory(video::CNullDriver* driver)
{
	return CZadFactory::getInstance()->createTextureManager(driver);
}
} // namespace

DozazeviDevice::DozazeviDevice()
{
	// Only a count of zero sizes the heap. With two devices the count goes 0→1, setting the heap,
	// then 1→2; teardown goes 2→1 and returns early, then 1→0 and frees the heap.
	if (ProcessBufferInitCount == 0)
		setProcessBufferHeapSize(k_processBufferHeapBytes);
	++ProcessBufferInitCount;
}

DozazeviDevice::~DozazeviDevice()
{
	--ProcessBufferInitCount;
	if (ProcessBufferInitCount != 0)
		return;
	// A result of 1 means blocks were still allocated when the heap was freed, so they are logged
	// and dumped.
	if (setProcessBufferHeapSize(0) == 1)
	{
		os::Printer::log("Failed to free process buffer heap due to the following allocated blocks:", ELL_ERROR);
		dumpProcessBufferAllocations(os::Printer::Logger, ELL_ERROR);
	}
}

CZadDeviceStub::CZadDeviceStub(const SDozazeviCreationParameters& params)
    : ResFileManager(nullptr), VideoDriver(nullptr), GUIEnvironment(nullptr), SceneManager(nullptr),
      Timer(nullptr), CursorControl(nullptr), UserReceiver(params.EventReceiver), Logger(nullptr),
      Operator(nullptr), FileSystem(nullptr), InputReceivingSceneManager(nullptr), CreationParams(params)
{
	// Only the stored copy is overwritten; checkVersion below still compares against the caller's
	// original text in params.
	CreationParams.SDK_version_do_not_use = ZAD_SDK_VERSION;

	// The hook is set before any driver exists, so drivers created later by the derived device get
	// their texture managers from the current factory.
	video::CNullDriver::TextureManagerFactory = createTextureManagerThroughFactory;
	// Collada emitters built from now on get their particle systems from the particle library.
	ps::installColladaParticleSystems();
	ResFileManager = new collada::CResFileManager(this);
	Timer = new CTimer();

	// The device makes no logger of its own; it adopts one that is already installed.
	if (os::Printer::Logger)
	{
		os::Printer::Logger->addReference();
		Logger = os::Printer::Logger;
		if (CLogger* logger = dynamic_cast<CLogger*>(Logger))
			logger->setReceiver(UserReceiver);
	}
	os::Printer::Logger = Logger;

	FileSystem = CZadFactory::getInstance()->createFileSystem();

	core::stringc text = "Dozazevi Engine version ";
	text += getVersion();
	os::Printer::log(text.c_str(), ELL_INFORMATION);

	checkVersion(params.SDK_version_do_not_use);
}

CZadDeviceStub::~CZadDeviceStub()
{
	if (FileSystem)
		FileSystem->drop();
	if (VideoDriver)
		VideoDriver->drop();
	if (SceneManager)
		SceneManager->drop();
	if (InputReceivingSceneManager)
		InputReceivingSceneManager->drop();
	if (CursorControl)
		CursorControl->drop();
	if (Operator)
		Operator->drop();
	CursorControl = nullptr;
	if (Timer)
		Timer->drop();
	// When drop returns true, the global printer logger is also cleared.
	if (Logger && Logger->drop())
		os::Printer::Logger = nullptr;
	if (ResFileManager)
		ResFileManager->drop();
}

ITimer* CZadDeviceStub::getTimer()
{
	return Timer;
}

void CZadDeviceStub::setEventReceiver(IEventReceiver* receiver)
{
	UserReceiver = receiver;
	if (CLogger* logger = dynamic_cast<CLogger*>(Logger))
		logger->setReceiver(receiver);
}

void CZadDeviceStub::postEventFromUser(const SEvent& event)
{
	bool absorbed = false;
	if (UserReceiver)
		absorbed = UserReceiver->OnEvent(event);
	if (absorbed)
		return;
	// A set input-receiving scene manager takes precedence over the device's own scene manager for
	// events the user receiver does not absorb.
	scene::ISceneManager* inputReceiver = InputReceivingSceneManager ? InputReceivingSceneManager : SceneManager;
	if (inputReceiver)
		inputReceiver->postEventFromUser(event);
}

void CZadDeviceStub::setInputReceivingSceneManager(scene::ISceneManager* sceneManager)
{
	// The reference is added before the old one is dropped, so passing the manager that is already
	// set never drops it to zero in between.
	if (sceneManager)
		sceneManager->addReference();
	if (InputReceivingSceneManager)
		InputReceivingSceneManager->drop();
	InputReceivingSceneManager = sceneManager;
}

bool CZadDeviceStub::checkVersion(const c8* version)
{
	// A null version never matches; the warning then shows an empty version.
	if (version && std::strcmp(getVersion(), version) == 0)
		return true;
	core::stringc warning = "Warning: The library version of the Dozazevi Engine (";
	warning += getVersion();
	warning += ") does not match the version the application was compiled with (";
	warning += version ? version : "";
	warning += "). This may cause problems.";
	os::Printer::log(warning.c_str(), ELL_WARNING);
	return false;
}

void CZadDeviceStub::createGUIAndScene()
{
	// VideoDriver and FileSystem must already be set, because the resource manager and the scene
	// manager both receive them here.
	ResFileManager->setServices(FileSystem, VideoDriver);
	SceneManager = CZadFactory::getInstance()->createSceneManager(VideoDriver, FileSystem, CursorControl, GUIEnvironment);
	// Running the receiver through setEventReceiver again hands it to the logger as well.
	setEventReceiver(UserReceiver);
}
} // namespace zad
