#pragma once
// The overlay and drag-and-drop tests' set-up: the real GL ES device off-screen (320 x 480)
// with its scene manager, the SWF layer initialised on its driver, the test movies written by
// overlay_drag_fixtures.py, and a shell that gives the frame time.
#include "CZadDeviceSDL.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "../../Core/FakeShell.h"
#include "AppPath.h"
#include "FileSystemIPhone.h"
#include "menufx.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace overlaytest
{
std::string fixture(const std::string& name);

//! A shell that gives the frame time and, when set, a video driver.
class TestShell : public FakeShell
{
public:
	unsigned int GetDtMs() override { return Dt; }
	zad::video::IVideoDriver* GetVideoDriver() override { return Driver; }

	unsigned int Dt = 40;
	zad::video::IVideoDriver* Driver = nullptr;
};

//! Records every movie command as "command(argument)".
class CommandRecorder : public RenderFX::EventListener
{
public:
	void OnEvent(RenderFX::Event& event) override;
	void OnFSCommand(const char* command, const char* argument) override;
	std::vector<std::string> Log;
	//! Called with every event the movie sends (the drag and drop under test).
	std::function<void(RenderFX::Event&)> Events;
};

//! A test on the SWF layer over the GL device; skipped without a GL context.
class MovieTest : public ::testing::Test
{
protected:
	void SetUp() override;
	void TearDown() override;
	//! Loads a test movie with the viewport and bounds on its own 480 x 320 pixels.
	bool load(MenuFX& fx, const std::string& name);
	//! A touch sample at movie pixel (x, y).
	static void touch(RenderFX& fx, float x, float y, bool pressed, int controller = 0);

	zad::DozazeviDevice* Device = nullptr;
	zad::video::IVideoDriver* Driver = nullptr;
	zad::scene::ISceneManager* Scene = nullptr;
	TestShell Shell;
};
//! The menu manager started on the sample's three menu movies (every start-up step), with the
//! shell reading them from the menu tests' data folder. The manager goes at the end of the test.
class SampleMenusTest : public ::testing::Test
{
protected:
	void SetUp() override;
	void TearDown() override;

	TestShell Shell;
	FileSystemIPhone Files;
	char SavedAppPath[sizeof(g_appPath)] = {};
};
} // namespace overlaytest
