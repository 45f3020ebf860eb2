// The timeline controller: float seconds with truncation, looping and stopping, the end callback
// (once at a non-looping end, once per wrap), speed, clips by index and by name.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "CColladaDatabase.h"
#include "CTimelineController.h"
#include "ColladaTestSupport.h"

using namespace zad;
using namespace zad::collada;
using namespace colladatest;

namespace
{
void countCall(scene::ITimelineController*, void* user) { ++*static_cast<int*>(user); }

struct STimeline
{
	STimeline(s32 start, s32 end, bool loop)
	{
		controller.setRange(start, end);
		controller.setLoop(loop);
		controller.Callback = countCall;
		controller.CallbackUserData = &calls;
	}
	s32 at(s32 sceneTime)
	{
		controller.update(sceneTime);
		return controller.CurrentTime;
	}
	CTimelineController controller;
	int calls = 0;
};
} // namespace

TEST(ColladaTimeline, LoopingWrapsAndCallsOncePerWrap)
{
	struct Step
	{
		s32 scene;
		s32 expected;
		int calls;
	};
	// Reaching the end exactly does not wrap (the test is time > end); passing it does, once per
	// update however far.
	const Step steps[] = {{5000, 0, 0},		{5500, 500, 0}, {6750, 750, 1},
						  {7000, 1000, 1},	{7250, 250, 2}, {10375, 375, 3}};
	STimeline t(0, 1000, true);
	t.controller.jumpTo(0);
	for (const Step& s : steps)
	{
		EXPECT_EQ(s.expected, t.at(s.scene)) << s.scene;
		EXPECT_EQ(s.calls, t.calls) << s.scene;
	}
}

TEST(ColladaTimeline, OneBigStepWrapsByTheOvershoot)
{
	STimeline t(0, 1000, true);
	t.at(5000);
	t.at(5500);
	EXPECT_EQ(750, t.at(8750));
	EXPECT_EQ(1, t.calls);
	// Range 1000..3000 ms: 3.25 s wraps to 1 + fmod(0.25, 2) = 1.25 s.
	STimeline r(1000, 3000, true);
	r.at(0);
	EXPECT_EQ(1250, r.at(2250));
}

TEST(ColladaTimeline, NonLoopingStopsAndCallsOnce)
{
	STimeline t(0, 1000, false);
	EXPECT_EQ(0, t.at(5000));
	EXPECT_EQ(500, t.at(5500));
	EXPECT_EQ(1000, t.at(6750));
	EXPECT_EQ(1, t.calls);
	EXPECT_EQ(1000, t.at(7000));
	EXPECT_EQ(1, t.calls);
	t.controller.jumpTo(0);
	EXPECT_EQ(0, t.at(8000));
	EXPECT_EQ(250, t.at(8250));
	EXPECT_EQ(1000, t.at(9999));
	EXPECT_EQ(2, t.calls);
}

TEST(ColladaTimeline, TruncatesAndScales)
{
	STimeline t(0, 100000, false);
	t.controller.jumpTo(0);
	EXPECT_EQ(0, t.at(5600));
	EXPECT_EQ(99, t.at(5700));
	// Single-precision steps: 5.8 - 5.7 is 0.1000004, so twice that lands just past 0.3 s.
	t.controller.setScale(2.0f);
	EXPECT_EQ(300, t.at(5800));
	t.controller.setScale(0.0f);
	EXPECT_EQ(300, t.at(9000));
	t.controller.setScale(-1.0f);
	t.at(9200);
	EXPECT_EQ(100, t.controller.CurrentTime);
	t.at(9500);
	EXPECT_LT(t.controller.CurrentTime, 0);
	EXPECT_EQ(0, t.calls);
}

TEST(ColladaTimeline, ZeroLengthLoopReturnsToStartEveryUpdate)
{
	STimeline t(300, 300, true);
	t.at(0);
	EXPECT_EQ(300, t.at(100));
	EXPECT_EQ(300, t.at(200));
	EXPECT_EQ(2, t.calls);
}

TEST(ColladaTimeline, WithoutClipsTheCurrentClipIsTheRange)
{
	CTimelineController c;
	c.setRange(200, 900);
	EXPECT_EQ(0, c.getClipCount());
	EXPECT_EQ(-1, c.getClipIndex("idle"));
	EXPECT_EQ(200, c.getCurrentClipStart());
	EXPECT_EQ(900, c.getCurrentClipEnd());
	EXPECT_EQ(700, c.getCurrentClipLength());
}

typedef ColladaFixture ColladaTimelineClips;

TEST_F(ColladaTimelineClips, ClipsByIndexAndName)
{
	manager->setAutoUnload(false);
	const CColladaDatabase db("tracks.bdae");
	CTimelineController c;
	c.ClipLibrary = db.getAnimationClipLibrary();
	c.setClip(0);
	EXPECT_EQ(2, c.getClipCount());
	c.setClip(1);
	EXPECT_EQ(1000, c.CurrentTime);
	EXPECT_EQ(600, c.getCurrentClipLength());
	EXPECT_EQ(1000, c.RangeStart);
	EXPECT_EQ(1600, c.RangeEnd);
	EXPECT_STREQ("run", c.getClipName(1));
	EXPECT_EQ(0, c.getClipIndex("IDLE"));
	EXPECT_EQ(-1, c.getClipIndex("idl"));
	EXPECT_EQ(-1, c.getClipIndex("idle "));
	EXPECT_EQ(-1, c.setClip("walk"));
	EXPECT_EQ(1, c.getCurrentClipIndex());
	EXPECT_EQ(0, c.setClip("Idle"));
	// With clips, setRange restarts the current clip and keeps its range.
	c.update(0);
	c.update(400);
	EXPECT_EQ(400, c.CurrentTime);
	c.setRange(200, 900);
	EXPECT_EQ(0, c.CurrentTime);
	EXPECT_EQ(1000, c.RangeEnd);
}

TEST(ColladaTimeline, ExtremeRangesFromFilesStayDefined)
{
	// Times near the 32-bit bounds (hostile clip or key times): spans and published times clamp.
	CTimelineController c;
	c.setRange(-0x7fffffff - 1, 200);
	EXPECT_EQ(0x7fffffff, c.getCurrentClipLength());
	c.setRange(0, 0x7fffffff);
	c.update(0);
	c.setScale(1e30f);
	c.update(1000);
	EXPECT_EQ(0x7fffffff, c.CurrentTime);
}
