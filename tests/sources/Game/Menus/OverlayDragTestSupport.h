#pragma once
// The overlay and drag-and-drop tests' set-up: the real GL ES device off-screen (320 x 480)
// with its scene manager, the SWF layer initialised on its driver, the test movies written by
// overlay_drag_fixtures.py, and a host that gives the frame time.
#include "CZadDeviceSDL.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "ObjectHost.h"
#include "menufx.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace overlaytest
{
std::string fixture(const std::string& name);

//! A host whose only answer is the frame time.
class FrameTimeHost : public IObjectHost
{
public:
	FrameTimeHost() { SetObjectHost(this); }
	~FrameTimeHost() override { SetObjectHost(nullptr); }
	bool HasLevel() override { return false; }
	bool IsLevelLoaded() override { return false; }
	GameObject* GetPlayer() override { return nullptr; }
	CameraTarget* GetLevelCamera() override { return nullptr; }
	int GetConditionIdFromName(const char*) override { return -1; }
	bool DoesMeetCondition(int id) override { return id == -1; }
	zad::u32 GetDt() override { return Dt; }
	bool IsLevelPaused() override { return false; }
	void AddUnderlayNode(zad::scene::ISceneNode*) override {}
	void RemoveUnderlayNode(zad::scene::ISceneNode*) override {}
	zad::scene::ISceneManager* GetSceneManager() override { return nullptr; }
	IObjectWorld* GetWorld() override { return nullptr; }

	zad::u32 Dt = 40;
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
	FrameTimeHost Host;
};
} // namespace overlaytest
