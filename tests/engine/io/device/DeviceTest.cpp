/*
 * Tests the SDL-backed device built on the null driver: which driver types give a device, the
 * services it exposes, the scratch heap that devices share, and how run() pumps queued SDL events.
 * The helpers push SDL 1.2 button, motion, activation and quit events onto SDL's queue, and a
 * single run() call then delivers them in queue order. The fixture creates a 320 x 480 device with
 * a RecordingReceiver and drains SDL's queue, so each test sees only the events it pushed. The
 * globals g_toOpenIGM and g_isTouchCheatEnable are process state, so the tests that read them set
 * them first and reset them at the end.
 */
#include "CProcessBufferHeap.h"
#include "CZadDeviceSDL.h"
#include "ICursorControl.h"
#include "CSceneManager.h"
#include "ITimer.h"
#include "IVideoDriver.h"
#include "TouchCheat.h"
#include "os.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>
#include <vector>

using namespace zad;

namespace
{
// One recorded mouse event. finger holds the event's InputIndex. The test compares fields one by
// one because the struct has no equality operator.
struct SRecordedMouse
{
	s32 finger, x, y;
	EMOUSE_INPUT_EVENT code;
};

class RecordingReceiver : public IEventReceiver
{
public:
	// Records only mouse input. The return value tells the device whether the event was consumed,
	// which decides whether the scene manager also gets it.
	bool OnEvent(const SEvent& event) override
	{
		if (event.EventType == EET_MOUSE_INPUT_EVENT)
			events.push_back({event.InputIndex, event.MouseInput.X, event.MouseInput.Y, event.MouseInput.Event});
		return consume;
	}
	std::vector<SRecordedMouse> events;
	// True by default, so events stop at this receiver unless a test clears it.
	bool consume = true;
};

// A scene manager that records what the user receiver leaves.
class RecordingSceneManager : public scene::CSceneManager
{
public:
	RecordingSceneManager(video::IVideoDriver* driver, io::IFileSystem* fs) : scene::CSceneManager(driver, fs, nullptr)
	{
	}
	// Counts each event the device forwards after the user receiver declined it, and handles none
	// of them further.
	bool postEventFromUser(const SEvent&) override
	{
		++seen;
		return true;
	}
	int seen = 0;
};

// The SDL "which" field carries the finger index, which comes back as InputIndex. A failing ASSERT
// here only returns from this helper; the calling test goes on.
void pushButton(bool down, u8 finger, u16 x, u16 y, u8 button = SDL_BUTTON_LEFT)
{
	SDL_Event e = {};
	e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
	e.button.type = e.type;
	e.button.which = finger;
	e.button.button = button;
	e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
	e.button.x = x;
	e.button.y = y;
	ASSERT_EQ(SDL_PushEvent(&e), 0);
}

void pushMotion(u8 finger, u16 x, u16 y)
{
	SDL_Event e = {};
	e.type = SDL_MOUSEMOTION;
	e.motion.type = SDL_MOUSEMOTION;
	e.motion.which = finger;
	e.motion.x = x;
	e.motion.y = y;
	ASSERT_EQ(SDL_PushEvent(&e), 0);
}

// state names which focus bits changed. The default, SDL_APPACTIVE, is the window being iconified
// or restored.
void pushActive(bool gain, u8 state = SDL_APPACTIVE)
{
	SDL_Event e = {};
	e.type = SDL_ACTIVEEVENT;
	e.active.type = SDL_ACTIVEEVENT;
	e.active.gain = gain ? 1 : 0;
	e.active.state = state;
	ASSERT_EQ(SDL_PushEvent(&e), 0);
}

void pushQuit()
{
	SDL_Event e = {};
	e.type = SDL_QUIT;
	ASSERT_EQ(SDL_PushEvent(&e), 0);
}

struct NullDeviceFixture : ::testing::Test
{
	void SetUp() override
	{
		device = createDevice(video::EDT_NULL, core::dimension2d<s32>(320, 480), 16, false, false, false, &receiver);
		ASSERT_NE(device, nullptr);
		// Discards events that SDL queued while the device started, so recorded events start from
		// zero.
		SDL_Event drain;
		while (SDL_PollEvent(&drain))
		{
		}
	}
	void TearDown() override
	{
		if (device)
			device->drop();
	}
	RecordingReceiver receiver;
	DozazeviDevice* device = nullptr;
};
} // namespace

TEST(Device, DriverTypesWithoutADriverGiveNoDevice)
{
	for (s32 type : {16, 24, 7})
	{
		DozazeviDevice* device = createDevice(static_cast<video::E_DRIVER_TYPE>(type));
		EXPECT_EQ(device, nullptr) << "driver type " << type;
	}
	// Their teardown released the scratch heap again.
	EXPECT_EQ(ProcessBufferInitCount, 0);
}

TEST(Device, NullDriverDeviceHasItsServicesAndTheVersion)
{
	DozazeviDevice* device = createDevice(video::EDT_NULL);
	ASSERT_NE(device, nullptr);
	EXPECT_NE(device->getVideoDriver(), nullptr);
	EXPECT_NE(device->getFileSystem(), nullptr);
	EXPECT_NE(device->getSceneManager(), nullptr);
	EXPECT_NE(device->getTimer(), nullptr);
	EXPECT_NE(device->getCursorControl(), nullptr);
	EXPECT_NE(device->getOSOperator(), nullptr);
	EXPECT_EQ(device->getGUIEnvironment(), nullptr);
	EXPECT_EQ(device->getLogger(), nullptr); // nothing installs a logger
	EXPECT_STREQ(device->getVersion(), "1.4.2");
	EXPECT_EQ(device->getColorFormat(), video::ECF_R5G6B5);
	EXPECT_EQ(device->getVideoDriver()->getOrthoOrientation(), video::EOO_0);
	// checkVersion accepts the device's own version string and refuses the lower one.
	EXPECT_TRUE(static_cast<CZadDeviceStub*>(device)->checkVersion("1.4.2"));
	EXPECT_FALSE(static_cast<CZadDeviceStub*>(device)->checkVersion("1.4.1"));
	device->drop();
}

TEST(Device, ScratchHeapLivesWhileAnyDeviceLives)
{
	DozazeviDevice* first = createDevice(video::EDT_NULL);
	DozazeviDevice* second = createDevice(video::EDT_NULL);
	ASSERT_TRUE(first && second);
	// Each live device holds one count on the shared heap. Dropping the first device takes the
	// count from 2 to 1 and leaves the available size unchanged. Only dropping the second, which
	// takes the count to 0, frees the heap.
	EXPECT_EQ(ProcessBufferInitCount, 2);
	EXPECT_EQ(getProcessBufferHeapAvailableMemory(), 0x40000 - 8);
	first->drop();
	EXPECT_EQ(ProcessBufferInitCount, 1);
	EXPECT_EQ(getProcessBufferHeapAvailableMemory(), 0x40000 - 8);
	second->drop();
	EXPECT_EQ(ProcessBufferInitCount, 0);
	EXPECT_EQ(getProcessBufferHeapAvailableMemory(), -8); // no heap
}

TEST_F(NullDeviceFixture, TouchesArrivePerFingerWithTheirCodes)
{
	// The null driver's orientation is always 0, so touches pass unrotated.
	pushButton(true, 0, 10, 20);
	pushMotion(1, 30, 40);
	pushButton(false, 0, 11, 21, SDL_BUTTON_RIGHT); // any button gives the left-button codes
	pushButton(true, 2, 5, 6, SDL_BUTTON_MIDDLE);
	EXPECT_TRUE(device->run());

	const SRecordedMouse expected[] = {{0, 10, 20, EMIE_LMOUSE_PRESSED_DOWN},
	                                   {1, 30, 40, EMIE_MOUSE_MOVED},
	                                   {0, 11, 21, EMIE_LMOUSE_LEFT_UP},
	                                   {2, 5, 6, EMIE_LMOUSE_PRESSED_DOWN}};
	// Events arrive in the order they were queued, across fingers.
	ASSERT_EQ(receiver.events.size(), 4u);
	for (size_t i = 0; i < 4; ++i)
	{
		EXPECT_EQ(receiver.events[i].finger, expected[i].finger) << i;
		EXPECT_EQ(receiver.events[i].x, expected[i].x) << i;
		EXPECT_EQ(receiver.events[i].y, expected[i].y) << i;
		EXPECT_EQ(receiver.events[i].code, expected[i].code) << i;
	}
	// Only motion moves the cursor.
	EXPECT_EQ(device->getCursorControl()->getPosition(), core::position2d<s32>(30, 40));
}

TEST_F(NullDeviceFixture, FingersBeyondEightAreDropped)
{
	// Fingers 8 and 9 are beyond the eight tracked, so only finger 7's press is delivered.
	pushButton(true, 8, 1, 1);
	pushMotion(9, 2, 2);
	pushButton(true, 7, 3, 3);
	EXPECT_TRUE(device->run());
	ASSERT_EQ(receiver.events.size(), 1u);
	EXPECT_EQ(receiver.events[0].finger, 7);
}

TEST_F(NullDeviceFixture, QuitStopsThePumpAndLeavesLaterEventsQueued)
{
	pushQuit();
	pushButton(true, 0, 1, 1);
	// run() returns false on the quit event and stops there, so the button queued behind it is
	// never delivered.
	EXPECT_FALSE(device->run());
	EXPECT_TRUE(receiver.events.empty());
	// Closed: run only advances the clock.
	EXPECT_FALSE(device->run());
	EXPECT_TRUE(receiver.events.empty());
}

TEST_F(NullDeviceFixture, ActivationFollowsTheWindowAndRaisesTheMenuFlag)
{
	g_toOpenIGM = 0;
	// Losing activation clears isWindowActive and sets the menu flag to 1. Regaining it leaves the
	// flag at 0.
	pushActive(false);
	EXPECT_TRUE(device->run());
	EXPECT_FALSE(device->isWindowActive());
	EXPECT_EQ(g_toOpenIGM, 1);

	g_toOpenIGM = 0;
	pushActive(true);
	EXPECT_TRUE(device->run());
	EXPECT_TRUE(device->isWindowActive());
	EXPECT_EQ(g_toOpenIGM, 0);

	// Losing the keyboard focus counts; the pointer merely leaving the window does not.
	pushActive(false, SDL_APPMOUSEFOCUS);
	EXPECT_TRUE(device->run());
	EXPECT_TRUE(device->isWindowActive());
	EXPECT_EQ(g_toOpenIGM, 0);
	pushActive(false, SDL_APPINPUTFOCUS | SDL_APPMOUSEFOCUS);
	EXPECT_TRUE(device->run());
	EXPECT_FALSE(device->isWindowActive());
	EXPECT_EQ(g_toOpenIGM, 1);
	g_toOpenIGM = 0;
}

TEST_F(NullDeviceFixture, ConsumedEventsNeverReachTheSceneManager)
{
	RecordingSceneManager* scene = new RecordingSceneManager(device->getVideoDriver(), device->getFileSystem());
	device->setInputReceivingSceneManager(scene);
	device->setInputReceivingSceneManager(scene); // the same manager again is harmless
	// Two references: the test's own and the single one the device took, so setting the same
	// manager again took no second reference.
	EXPECT_EQ(scene->getReferenceCount(), 2);

	receiver.consume = true;
	pushMotion(0, 1, 1);
	device->run();
	// The receiver consumed the event, so the scene manager saw nothing.
	EXPECT_EQ(scene->seen, 0);

	receiver.consume = false;
	pushMotion(0, 2, 2);
	device->run();
	// With consume false, the same kind of event is forwarded once.
	EXPECT_EQ(scene->seen, 1);

	device->setInputReceivingSceneManager(nullptr);
	// Clearing the manager releases the device's reference, and the test's drop then frees it.
	EXPECT_EQ(scene->getReferenceCount(), 1);
	scene->drop();
}

TEST_F(NullDeviceFixture, CursorClampsToTheUnrotatedWindow)
{
	pushMotion(0, 400, 500);
	device->run();
	// A motion to 400, 500 is clamped to 320, 480, so the relative position is 320/320 and
	// 480/480, that is 1, 1.
	EXPECT_EQ(device->getCursorControl()->getPosition(), core::position2d<s32>(320, 480));
	const core::position2d<f32> relative = device->getCursorControl()->getRelativePosition();
	EXPECT_FLOAT_EQ(relative.X, 1.f);
	EXPECT_FLOAT_EQ(relative.Y, 1.f);
}

TEST_F(NullDeviceFixture, SleepWithPauseKeepsTheVirtualClockStill)
{
	ITimer* timer = device->getTimer();
	timer->tick();
	const u32 before = timer->getTime();
	// A paused sleep holds the virtual clock, so less than the 60 ms slept is counted. The 40 ms
	// bound leaves room for timer jitter.
	device->sleep(60, true);
	timer->tick();
	EXPECT_LT(timer->getTime() - before, 40u);

	device->sleep(60, false);
	timer->tick();
	// An unpaused sleep lets the clock advance by at least the time slept.
	EXPECT_GE(timer->getTime() - before, 60u);
}

TEST_F(NullDeviceFixture, EachTapFeedsTheCheatOnce)
{
	g_isTouchCheatEnable = false;
	g_touchCheatCount = 0;
	// BL, BL, TL, TR in the 480 x 320 screen space, each a press and a release.
	const u16 taps[4][2] = {{10, 300}, {10, 300}, {10, 10}, {470, 10}};
	for (const auto& tap : taps)
	{
		pushButton(true, 0, tap[0], tap[1]);
		pushButton(false, 0, tap[0], tap[1]);
	}
	// One run() delivers all eight events. Each press and release pair counts as a single tap, and
	// the four taps together turn the cheat on.
	device->run();
	EXPECT_TRUE(isTouchCheatEnable());
	// Resets the global so later tests start with the cheat off.
	g_isTouchCheatEnable = false;
}
