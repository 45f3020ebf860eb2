/*
 * Tests that the frame loop pauses and resumes the application as the window's activation changes.
 * ScriptedDevice plays back one Pass per run call: it may raise g_toOpenIGM and sets what
 * isWindowActive reports. RunFrameLoop drives RecordingApp, and both the app's calls and the
 * device's sleeps land in g_calls in order. runLoop resets the shared globals first, so each case
 * starts clean.
 */
#include "CZadDeviceStub.h"
#include "FrameLoop.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// Shared by the device's sleep and the app's methods, so the two kinds of call interleave in their
// real order.
std::vector<std::string> g_calls;

//! One scripted pass of the loop: what run returns, whether the device raised the in-game
//! menu flag during it, and the window's activity after it.
struct Pass
{
	bool run;
	bool lostActivation;
	bool active;
};

class ScriptedDevice : public zad::CZadDeviceStub
{
public:
	explicit ScriptedDevice(std::vector<Pass> passes)
		: CZadDeviceStub(zad::SDozazeviCreationParameters()), m_passes(std::move(passes))
	{
	}
	bool run() override
	{
		// Past the script, run returns false, so every case's loop ends.
		if (m_next >= m_passes.size())
			return false;
		const Pass& pass = m_passes[m_next++];
		if (pass.lostActivation)
			g_toOpenIGM = 1;
		m_active = pass.active;
		return pass.run;
	}
	void yield() override {}
	void sleep(zad::u32 ms, bool) override { g_calls.push_back("sleep " + std::to_string(ms)); }
	void setWindowCaption(const wchar_t*) override {}
	bool isWindowActive() const override { return m_active; }
	bool isWindowFocused() const override { return m_active; }
	bool isWindowMinimized() const override { return false; }
	void closeDevice() override {}
	void setResizeAble(bool) override {}

private:
	std::vector<Pass> m_passes;
	size_t m_next = 0;
	bool m_active = true;
};

struct RecordingApp
{
	void Update() { g_calls.push_back("update"); }
	void Pause() { g_calls.push_back("pause"); }
	void Resume() { g_calls.push_back("resume"); }
};

typedef std::vector<std::string> Calls;

Calls runLoop(std::vector<Pass> passes)
{
	g_calls.clear();
	g_toOpenIGM = 0;
	ScriptedDevice* device = new ScriptedDevice(std::move(passes));
	RecordingApp app;
	RunFrameLoop(device, app);
	// Released with drop rather than delete.
	device->drop();
	return g_calls;
}
} // namespace

TEST(FrameLoop, PauseAndResumeFollowTheWindowsActivation)
{
	struct Case
	{
		const char* name;
		std::vector<Pass> passes;
		Calls expected;
	} cases[] = {
		{"active", {{true, false, true}, {true, false, true}}, {"update", "update"}},
		{"activation lost: one more resumed update, then paused and idle",
		 {{true, true, false}, {true, false, false}, {true, false, false}, {true, false, true}},
		 {"resume", "update", "pause", "sleep 100", "sleep 100", "resume", "update"}},
		{"lost and regained between two passes: no pause",
		 {{true, true, true}, {true, false, true}},
		 {"resume", "update", "update"}},
		{"run ending while inactive",
		 {{true, false, false}, {false, false, false}},
		 {"pause", "sleep 100"}},
		{"lost again while paused", {{true, false, false}, {true, true, false}, {true, false, false}},
		 {"pause", "sleep 100", "resume", "update", "pause", "sleep 100"}},
	};
	for (const Case& c : cases)
		EXPECT_EQ(c.expected, runLoop(c.passes)) << c.name;
	// The last case raised the flag, so 0 here shows the loop cleared it.
	EXPECT_EQ(0, g_toOpenIGM);
}
