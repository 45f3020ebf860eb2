// Clip events through a render object: a ".bdae" scene with clips and triggered events is loaded
// by the Collada scene database, the owner's callbacks are installed with SetCallback, a clip is
// played and scene time stepped; the events arrive with their names and their distance from the
// new animation time, once per pass, and the end-of-clip callback still fires.
#include <gtest/gtest.h>

#include "AppPath.h"
#include "ColladaSceneNodeAnimator.h"
#include "ISceneNode.h"
#include "ITimelineController.h"
#include "RenderObject.h"
#include "SceneSupport.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
using namespace zad;

struct Received
{
	std::string name;
	s32 time;
	bool operator==(const Received& o) const { return name == o.name && time == o.time; }
};

std::ostream& operator<<(std::ostream& out, const Received& r) { return out << r.name << "@" << r.time; }

struct Listener
{
	std::vector<Received> events;
	int ends = 0;

	static void OnEvent(const collada::STriggeredEvent& event, void* data)
	{
		static_cast<Listener*>(data)->events.push_back({event.Name ? event.Name : "", event.Time});
	}
	static void OnEnd(scene::ITimelineController*, void* data) { ++static_cast<Listener*>(data)->ends; }
};

class ClipEventsTest : public testing::Test
{
protected:
	void SetUp() override
	{
		smgr = scenesupport::sceneManager();
		if (!smgr)
			GTEST_SKIP() << "no GL ES context";
		RenderObject::SetSceneManager(smgr);
		// Loose files resolve under the application path: the fixture folder while the test runs.
		std::memcpy(savedAppPath, g_appPath, sizeof(savedAppPath));
		const std::string root = std::string(ZAD_OBJECTS_FIXTURES) + "/";
		std::strncpy(g_appPath, root.c_str(), sizeof(g_appPath) - 1);
		render = new ColladaRenderObject(nullptr, "clipped.bdae", "");
		ASSERT_NE(render->GetNode(), nullptr) << "clipped.bdae did not load";
	}
	void TearDown() override
	{
		delete render;
		if (smgr)
			std::memcpy(g_appPath, savedAppPath, sizeof(savedAppPath));
		RenderObject::SetSceneManager(nullptr);
	}
	//! One frame of the scene at the given scene time.
	void step(u32 timeMs) { render->GetNode()->OnAnimate(timeMs); }

	scene::ISceneManager* smgr = nullptr;
	RenderObject* render = nullptr;
	char savedAppPath[sizeof(g_appPath)];
};
} // namespace

namespace
{
struct Frame
{
	u32 sceneTime;
	std::vector<Received> expected;
	int ends;
};
} // namespace

// Scene times are multiples of 125 ms, exact in the play head's float seconds, and no frame lands
// on an event's key time (a reached key is delivered again by the next frame).
TEST_F(ClipEventsTest, EventsOfAPlayedClipArriveOnceWithTheirDistance)
{
	Listener listener;
	render->SetCallback(&Listener::OnEnd, &listener, &Listener::OnEvent, &listener);
	ASSERT_TRUE(render->PlayBuiltinAnim("open", false));

	// The first frame only starts the play head; later frames advance it by the scene time.
	const Frame frames[] = {
		{8000, {}, 0},
		{8125, {}, 0},
		{8250, {{"hit", 50}}, 0},
		{8500, {}, 0},
		{8625, {{"step", 25}, {"sound", 25}}, 0},
		// Past the clip end: the play head stops at 1000 and the end is reported once.
		{9250, {}, 1},
		{9750, {}, 1},
	};
	for (const Frame& frame : frames)
	{
		listener.events.clear();
		step(frame.sceneTime);
		EXPECT_EQ(listener.events, frame.expected) << "at scene time " << frame.sceneTime;
		EXPECT_EQ(listener.ends, frame.ends) << "at scene time " << frame.sceneTime;
	}
}

TEST_F(ClipEventsTest, LoopedClipDeliversItsEventOncePerPassAndEndsPerWrap)
{
	Listener listener;
	render->SetCallback(&Listener::OnEnd, &listener, &Listener::OnEvent, &listener);
	ASSERT_TRUE(render->PlayBuiltinAnim("idle", true));

	// "idle" runs from 1000 to 2000 ms with "rest" at 1500.
	const Frame frames[] = {
		{8000, {}, 0},
		{8375, {}, 0},               // 1000 -> 1375
		{8625, {{"rest", 125}}, 0},  // 1375 -> 1625
		{9250, {}, 1},               // 1625 -> 2250, wrapped to 1250
		{9625, {{"rest", 125}}, 1},  // 1250 -> 1625
		{10375, {}, 2},              // 1625 -> 2375, wrapped to 1375
		// 1375 -> 2125, wrapped to 1125: the event passed before the wrap, 625 ms before the
		// play head counted across the wrap.
		{11125, {{"rest", 625}}, 3},
	};
	for (const Frame& frame : frames)
	{
		listener.events.clear();
		step(frame.sceneTime);
		EXPECT_EQ(listener.events, frame.expected) << "at scene time " << frame.sceneTime;
		EXPECT_EQ(listener.ends, frame.ends) << "at scene time " << frame.sceneTime;
	}
}

TEST_F(ClipEventsTest, NullCallbacksKeepTheInstalledOnes)
{
	Listener first;
	Listener second;
	render->SetCallback(&Listener::OnEnd, &first, &Listener::OnEvent, &first);
	// Only the end callback replaced: events still reach the first listener.
	render->SetCallback(&Listener::OnEnd, &second, nullptr, nullptr);
	ASSERT_TRUE(render->PlayBuiltinAnim(0, false));
	step(0);
	step(1500);
	EXPECT_EQ(first.events, (std::vector<Received>{{"hit", 800}, {"step", 400}, {"sound", 400}}));
	EXPECT_EQ(first.ends, 0);
	EXPECT_TRUE(second.events.empty());
	EXPECT_EQ(second.ends, 1);

	// And the other way round: only the event callback replaced.
	render->SetCallback(nullptr, nullptr, &Listener::OnEvent, &second);
	ASSERT_TRUE(render->PlayBuiltinAnim(0, false));
	step(1625); // 0 -> 125
	step(2000); // 125 -> 500
	EXPECT_EQ(second.events, (std::vector<Received>{{"hit", 300}}));
	step(3000); // 500 -> 1500, held at the end 1000
	EXPECT_EQ(second.events, (std::vector<Received>{{"hit", 300}, {"step", 400}, {"sound", 400}}));
	EXPECT_EQ(second.ends, 2);
	EXPECT_EQ(first.events.size(), 3u);
	EXPECT_EQ(first.ends, 0);
}

TEST_F(ClipEventsTest, EveryClipAnimatorOfTheNodeGetsTheEventCallback)
{
	Listener listener;
	render->SetCallback(nullptr, nullptr, &Listener::OnEvent, &listener);
	int clipAnimators = 0;
	for (scene::ISceneNodeAnimator* animator : render->GetNode()->getAnimators())
	{
		collada::ISceneNodeAnimator* clips = dynamic_cast<collada::ISceneNodeAnimator*>(animator);
		if (!clips)
			continue;
		++clipAnimators;
		EXPECT_EQ(clips->getEventsCallback(), &Listener::OnEvent);
		EXPECT_EQ(clips->getEventsUserData(), &listener);
		ASSERT_NE(clips->getEventsManager(), nullptr);
		EXPECT_EQ(clips->getEventsManager()->Callback, &Listener::OnEvent);
		EXPECT_EQ(clips->getEventsManager()->UserData, &listener);
	}
	EXPECT_EQ(clipAnimators, 1);
}
