// Touches through the GL ES driver: the device turns each physical touch into the logical
// position of the driver's 2D orientation (the driver's video tests check that it draws
// logical positions at the same physical places).
#include "CZadDeviceSDL.h"
#include "IVideoDriver.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>
#include <vector>

using namespace zad;

namespace
{
class TouchReceiver : public IEventReceiver
{
public:
	bool OnEvent(const SEvent& event) override
	{
		if (event.EventType == EET_MOUSE_INPUT_EVENT)
			Touches.push_back(core::position2d<s32>(event.MouseInput.X, event.MouseInput.Y));
		return true;
	}
	std::vector<core::position2d<s32> > Touches;
};

void pushTouch(u16 x, u16 y)
{
	SDL_Event e = {};
	e.type = SDL_MOUSEBUTTONDOWN;
	e.button.type = e.type;
	e.button.which = 0;
	e.button.button = SDL_BUTTON_LEFT;
	e.button.state = SDL_PRESSED;
	e.button.x = x;
	e.button.y = y;
	SDL_PushEvent(&e);
}
} // namespace

TEST(DeviceOrientation, TouchesTurnWithTheGLDriversOrientation)
{
	TouchReceiver receiver;
	DozazeviDevice* device =
		createDevice(video::EDT_OGLES1, core::dimension2d<s32>(320, 480), 16, false, false, false, &receiver);
	if (!device)
		GTEST_SKIP() << "no GL ES 1.1 context on this machine";
	video::IVideoDriver* driver = device->getVideoDriver();
	ASSERT_NE(driver, nullptr);
	ASSERT_EQ(driver->getDriverType(), video::EDT_OGLES1_IMPL);

	struct Case
	{
		video::E_ORTHO_ORIENTATION Orientation;
		u16 X, Y;
		s32 LogicalX, LogicalY;
	};
	const Case cases[] = {
		{video::EOO_270, 0, 0, 0, 320}, {video::EOO_180, 10, 20, 310, 460}, {video::EOO_90, 10, 20, 460, 10}};
	for (const Case& c : cases)
	{
		driver->setOrthoOrientation(c.Orientation);
		receiver.Touches.clear();
		pushTouch(c.X, c.Y);
		device->run();
		ASSERT_EQ(receiver.Touches.size(), 1u) << c.Orientation;
		EXPECT_EQ(receiver.Touches[0], core::position2d<s32>(c.LogicalX, c.LogicalY)) << c.Orientation;
	}
	device->drop();
}
