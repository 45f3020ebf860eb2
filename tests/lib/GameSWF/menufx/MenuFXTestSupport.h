#pragma once
// The menu layer's test set-up: the real GL ES context off-screen (320 x 480), a GL driver on
// it, the SWF layer initialised on that driver, the test movies and recorders of events,
// commands and state calls.
#include "COGLES1Driver.h"
#include "menufx.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace menufxtest
{
const int ScreenWidth = 320;
const int ScreenHeight = 480;

std::string fixture(const std::string& name);
//! The name of an event type as the tables of the tests write it.
const char* eventName(int type);

struct Rgb
{
	int R, G, B;
};
Rgb readPixel(int x, int y);
bool near(Rgb a, Rgb b, int tolerance = 8);

//! Records "event:clip" for every event and "cmd:command(argument)" for every command.
class Recorder : public RenderFX::EventListener
{
public:
	void OnEvent(RenderFX::Event& event) override;
	void OnFSCommand(const char* command, const char* argument) override;
	bool CanHandleEvent(RenderFX::Event& event) override;
	std::vector<std::string> Log;
	//! Refuses events of this type (-1: none).
	int Refuse = -1;
};

//! A state that records its calls as "Name.Call" into a shared log.
class RecordingState : public MenuFX::State
{
public:
	RecordingState(const char* name, std::vector<std::string>* log) : MenuFX::State(name), m_log(log) {}
	void Create() override { _Add("Create"); }
	void Show() override { _Add("Show"); }
	void Hide() override { _Add("Hide"); }
	void GotFocus() override { _Add("GotFocus"); }
	void LostFocus() override { _Add("LostFocus"); }
	void OnEvent(RenderFX::Event& event) override;
	void OnFSCommand(const char* command, const char* argument) override;

private:
	void _Add(const std::string& call) { m_log->push_back(std::string(m_name) + "." + call); }
	std::vector<std::string>* m_log;
};

//! A test with the SWF layer initialised on a GL driver; skipped without a GL context.
class MenuTest : public ::testing::Test
{
protected:
	void SetUp() override;
	void TearDown() override;
	//! Loads the movie with the viewport and bounds on its own 480 x 320 pixels.
	bool load(RenderFX& fx, const std::string& name);
	//! Clears the screen to black and draws the movie once.
	void drawFrame(RenderFX& fx);
	//! A touch sample at movie pixel (x, y).
	static void touch(RenderFX& fx, float x, float y, bool pressed, int controller = 0);

	zad::video::COpenGLESDriver* Driver = nullptr;
};
} // namespace menufxtest
