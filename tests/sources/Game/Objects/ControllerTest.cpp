// Controllers: touches and keys injected through the event manager become commands for the
// controlled object, under the lock, block and exempt rules.
#include <gtest/gtest.h>

#include "Controller.h"
#include "EventManager.h"
#include "FakeWorld.h"
#include "GameShell.h"
#include "ObjectsTestSupport.h"
#include "SEvent.h"
#include "TouchScreenIPhone.h"

#include <string>
#include <vector>

namespace
{
// Stub shell that offers only its own event manager to the code under test; every other service is
// null, false or a no-op, except that the game view and menu manager report as present.
class Shell : public IGameShell
{
public:
	EventManager* GetEventManager() override { return &events; }
	FileSystemBase* GetFileSystem() override { return nullptr; }
	StringManager* GetStringManager() override { return nullptr; }
	zad::video::IVideoDriver* GetVideoDriver() override { return nullptr; }
	bool IsUsingDPad() override { return false; }
	bool IsCurrentlyInGameView() override { return true; }
	bool IsPlayerMoving() override { return false; }
	bool IsMenuManagerLoaded() override { return true; }
	void SetStringReloadFlag(bool) override {}
	void AnnounceTrophy(int) override {}
	void LevelUpPlayer() override {}
	void GivePlayerGold(int) override {}
	EventManager events;
};

// Formats a point as whole-number "x,y" by truncation, dropping z, so expectations stay stable
// under small float errors.
std::string point(const Point3D<float>& p)
{
	return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
}

// Controllable object that records each command it receives as one string in calls, in arrival
// order; tests compare the whole list.
class Hero : public IControllable
{
public:
	void CTRL_Click(const Point3D<float>& p, bool done) override
	{
		// A finished click and a still-held follow differ only in the prefix, so one list shows
		// both the target and whether the touch had ended.
		calls.push_back(std::string(done ? "click " : "follow ") + point(p));
	}
	void CTRL_LookAt(const Point3D<float>& p) override { calls.push_back("look " + point(p)); }
	void CTRL_LookAt(GameObject*) override { calls.push_back("look object"); }
	void CTRL_WarpTo(const Point3D<float>& p) override { calls.push_back("warp " + point(p)); }
	void CTRL_HeadToward(const Point3D<float>&) override { calls.push_back("head toward"); }
	void CTRL_HeadToward(GameObject*) override { calls.push_back("head toward object"); }
	void CTRL_HeadTo(const Point3D<float>&) override { calls.push_back("head to"); }
	void CTRL_HeadTo(GameObject*) override { calls.push_back("head to object"); }
	void CTRL_MoveTo(const Point3D<float>& p) override { calls.push_back("move " + point(p)); }
	void CTRL_MoveTo(GameObject*) override { calls.push_back("move object"); }
	void CTRL_Stop() override { calls.push_back("stop"); }
	void CTRL_Attack(const Point3D<float>&) override { calls.push_back("attack"); }
	void CTRL_Attack(GameObject*) override { calls.push_back("attack object"); }
	void CTRL_BeginSkill(unsigned int s) override { calls.push_back("begin skill " + std::to_string(s)); }
	void CTRL_EndSkill(unsigned int s) override { calls.push_back("end skill " + std::to_string(s)); }
	void CTRL_BeginCast() override { calls.push_back("begin cast"); }
	void CTRL_EndCast() override { calls.push_back("end cast"); }
	void CTRL_Kill() override { calls.push_back("kill"); }
	void CTRL_Kill(GameObject*) override { calls.push_back("kill object"); }
	void CTRL_UsePotion() override { calls.push_back("potion"); }
	const Point3D<float>& CTRL__GetLocation() const override { return location; }
	float CTRL__GetClickSensitivity() const override { return 1.0f; }
	// Slots 0 and 1 hold skills 40 and 41, and every other slot is empty (-1), so a key bound to
	// slot 1 shows up as "skill 41".
	int CTRL__GetSkillInSlot(int slot) const override { return slot < 2 ? 40 + slot : -1; }

	// Commands received so far, oldest first.
	std::vector<std::string> calls;
	// Reported location, read by the controller for follow offsets and by the key that sends a
	// warp; it stays at the origin unless a test moves it.
	Point3D<float> location;
};

class ControllerTest : public testing::Test
{
protected:
	// The shell is installed first, because enabling input below goes through its event manager.
	void SetUp() override
	{
		SetGameShell(&shell);
		host.world = &world;
		// These flags are static and persist across tests, so each test starts with them cleared.
		Controller::s_blocked = false;
		Controller::shiftPressed = false;
		Controller::ctrlPressed = false;
		// Floor over cells 0..3 in x and y (0 to 700 world units).
		for (int x = 0; x <= 3; ++x)
			for (int y = 0; y <= 3; ++y)
				world.addFloor(x, y);
		controller.setInputType(Controller::INPUT_KEYS_AND_TOUCH);
	}
	void TearDown() override
	{
		// Input is switched off while the shell and its event manager still exist, and only then
		// is the shell removed.
		controller.setInputType(Controller::INPUT_NONE);
		SetGameShell(nullptr);
		Controller::s_blocked = false;
	}
	// Each helper raises its event through the shell's event manager, so events take the same
	// route as engine input.
	void press(short x, short y, bool down) { shell.events.raise(EvTouchScreenPress(x, y, 0, down)); }
	void move(short x, short y) { shell.events.raise(EvTouchScreenMove(x, y, 0)); }
	void key(int code, bool down) { shell.events.raise(EvKeyboard(0, code, down, false, false)); }

	// Members are destroyed in reverse order, so the controller goes before hero and shell, which
	// it points to or is registered with.
	Shell shell;
	TestHost host;
	FakeWorld world;
	Hero hero;
	// Built with a pointer to hero, which is declared above it and so already exists.
	LocalCharacterController controller{&hero};
};
} // namespace

TEST_F(ControllerTest, TouchIsProjectedFromTheRotatedScreenPoint)
{
	// A press only starts following: it projects the point once and sends the hero nothing yet.
	press(100, 50, true);
	ASSERT_EQ(world.screenPoints.size(), 1u);
	// The screen point 100,50 reaches the world as 270,100, which the fake world reads directly as
	// world x and y.
	EXPECT_EQ(world.screenPoints[0], Point3D<float>(270, 100, 0));
	EXPECT_TRUE(controller.m_following);
	EXPECT_TRUE(hero.calls.empty());
	// Lifting turns the held touch into one finished click at the same point and ends following.
	press(100, 50, false);
	EXPECT_EQ(hero.calls, (std::vector<std::string>{"click 270,100"}));
	EXPECT_FALSE(controller.m_following);
}

TEST_F(ControllerTest, HeldFingerFollowsAtTheSameOffset)
{
	// The hero is at 100,100 and the touch lands at 270,100, so the controller keeps an offset of
	// 170,0 while the finger is held.
	hero.location = Point3D<float>(100, 100, 0);
	press(100, 50, true);
	controller.update();
	hero.location = Point3D<float>(120, 100, 0);
	// After the hero moves to 120,100, the same offset gives 290,100, one follow command per
	// update.
	controller.update();
	EXPECT_EQ(hero.calls, (std::vector<std::string>{"follow 270,100", "follow 290,100"}));
	// The follow point leaves the floors: following stops.
	hero.location = Point3D<float>(900, 100, 0);
	// The follow point becomes 1070,100, which is cell 5 in x and has no floor, so no command is
	// sent and following stops.
	controller.update();
	EXPECT_FALSE(controller.m_following);
	EXPECT_EQ(hero.calls.size(), 2u);
}

TEST_F(ControllerTest, RefusedPointsStopOnLiftAndStartNothing)
{
	// Off the floors while down: no follow; a later move onto the floor starts it.
	press(100, -700, true);
	EXPECT_FALSE(controller.m_following);
	move(100, 50);
	EXPECT_TRUE(controller.m_following);
	// A lift on an obstructed tile stops the hero.
	world.obstructed.insert(std::make_pair(1, 1));
	press(100, 50, false);
	// A lift on an obstructed tile sends only stop, with no click.
	EXPECT_EQ(hero.calls, (std::vector<std::string>{"stop"}));
	EXPECT_FALSE(controller.m_following);
}

TEST_F(ControllerTest, ModifierKeysWarpOrLook)
{
	// While key 145 is down, a lift gives only "look".
	key(145, true);
	press(100, 50, false);
	key(145, false);
	// While key 146 is down, a press gives "warp" followed by "look" at the same point.
	key(146, true);
	press(100, 50, true);
	key(146, false);
	EXPECT_EQ(hero.calls, (std::vector<std::string>{"look 270,100", "warp 270,100", "look 270,100"}));
}

TEST_F(ControllerTest, KeysSendSkillsCastsAndWarp)
{
	// Key 96 begins and ends the skill in slot 1, which is 41. Keys 97 and 141 add no call here.
	// Key 98 begins and ends a cast, and key 50 warps to the hero's location, which is the origin.
	key(96, true);
	key(96, false);
	key(97, true);
	key(98, true);
	key(98, false);
	key(141, true);
	key(50, true);
	EXPECT_EQ(hero.calls, (std::vector<std::string>{"begin skill 41", "end skill 41", "begin cast", "end cast",
													"warp 0,0"}));
}

TEST_F(ControllerTest, BlockedControllersSendNothingUnlessExempt)
{
	// With the static block on, neither touches nor direct calls such as Stop reach the hero.
	Controller::s_blocked = true;
	press(100, 50, true);
	press(100, 50, false);
	controller.Stop();
	EXPECT_TRUE(hero.calls.empty());
	// An exempt controller passes commands through the block. The lift still yields a click
	// because the press made while blocked left a touch in progress.
	controller.m_exempt = true;
	press(100, 50, false);
	controller.Kill();
	EXPECT_EQ(hero.calls, (std::vector<std::string>{"click 270,100", "kill"}));
	Controller::s_blocked = false;
	controller.m_exempt = false;
	// A locked controller drops UsePotion even with the block off.
	controller.m_locked = true;
	controller.UsePotion();
	EXPECT_EQ(hero.calls.size(), 2u);
	// A paused host drops touch input even when the controller is neither blocked nor locked.
	host.paused = true;
	controller.m_locked = false;
	press(100, 50, false);
	EXPECT_EQ(hero.calls.size(), 2u);
}

TEST_F(ControllerTest, LastKeyboardControllerIsPreferredAndEventsAreNotConsumed)
{
	Hero other;
	// The second controller to enable keyboard input becomes the event manager's preferred
	// receiver.
	LocalCharacterController second(&other);
	second.setInputType(Controller::INPUT_KEYS_AND_TOUCH);
	EXPECT_EQ(shell.events.m_preferredReceiver, second.AsReceiver());
	// Both controllers receive the same lift, so being preferred does not consume the event.
	press(100, 50, false);
	EXPECT_EQ(hero.calls.size(), 1u);
	EXPECT_EQ(other.calls.size(), 1u);
	// Switching the first controller off clears the preferred receiver altogether, even though the
	// second is still enabled.
	controller.setInputType(Controller::INPUT_NONE);
	EXPECT_EQ(shell.events.m_preferredReceiver, nullptr);
	second.setInputType(Controller::INPUT_NONE);
}

TEST_F(ControllerTest, NetworkControllerDoesNothing)
{
	// The network-emitting controller sends the object no commands for clicks, stops or updates.
	NetworkEmitterController network(&hero);
	network.Click(Point3D<float>(), true);
	network.Stop();
	network.update();
	EXPECT_TRUE(hero.calls.empty());
}

TEST_F(ControllerTest, EngineTouchesReachTheHeroThroughTheTouchScreen)
{
	// Touch screen over a 320 by 480 area, fed engine mouse events.
	TouchScreenIPhone touch(0, 0, 320, 480);
	zad::SEvent e;
	e.EventType = zad::EET_MOUSE_INPUT_EVENT;
	e.InputIndex = 0;
	e.MouseInput.Wheel = 0;
	e.MouseInput.X = 100;
	e.MouseInput.Y = 50;
	e.MouseInput.Event = zad::EMIE_LMOUSE_PRESSED_DOWN;
	// Down and up are queued by OnEvent and delivered only when ProcessEvents runs.
	touch.OnEvent(e);
	e.MouseInput.Event = zad::EMIE_LMOUSE_LEFT_UP;
	touch.OnEvent(e);
	touch.ProcessEvents();
	// Both press and lift are projected, and the lift's projection is the same 270,100 as the
	// injected-event path.
	ASSERT_EQ(world.screenPoints.size(), 2u);
	EXPECT_EQ(world.screenPoints[1], Point3D<float>(270, 100, 0));
	EXPECT_EQ(hero.calls, (std::vector<std::string>{"click 270,100"}));
}
