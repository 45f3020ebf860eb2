/*
 * Checks two small video helpers. The frame counter answers 60 fps and a zero primitive average
 * until its period ends, which in these tests happens 1500 ms after the period began. It then
 * rounds both rates up from the frames and primitives of that period, while the per-frame counts
 * are the last frame's. The mode list keeps its modes sorted by width, then height, then depth,
 * holds no duplicates, and answers zero for any index outside it.
 */
#include "CFPSCounter.h"
#include "CVideoModeList.h"

#include <gtest/gtest.h>

using namespace zad;
using namespace zad::video;

TEST(FPSCounter, AnswersSixtyUntilTheFirstPeriodEnds)
{
	CFPSCounter counter;
	// The arguments are the time in ms, primitives, draw calls, 2D draw calls and texture
	// bindings, as the getters below read them back.
	counter.registerFrame(0, 100, 5, 2, 3);
	counter.registerFrame(500, 100, 6, 1, 4);
	counter.registerFrame(1000, 100, 7, 0, 5);
	EXPECT_EQ(60, counter.getFPS());
	EXPECT_EQ(0u, counter.getPrimitiveAverage());
	EXPECT_EQ(100u, counter.getPrimitive());
	EXPECT_EQ(7u, counter.getDrawCalls()); // last frame's values, not averaged
	EXPECT_EQ(0u, counter.getDrawCalls2D());
	EXPECT_EQ(5u, counter.getTextureBindings());

	counter.registerFrame(1500, 100, 1, 1, 1);
	// The frame at 1500 ms ends the first period, so all four frames count.
	EXPECT_EQ(3, counter.getFPS());                   // ceiling(4000 / 1500)
	EXPECT_EQ(267u, counter.getPrimitiveAverage());  // ceiling(400000 / 1500)
	EXPECT_EQ(400u, counter.getPrimitiveTotal());
}

TEST(FPSCounter, StartsANewPeriodFromTheFrameThatEndedTheLast)
{
	CFPSCounter counter;
	counter.registerFrame(1500, 10, 0, 0, 0); // one frame in the first period
	EXPECT_EQ(1, counter.getFPS());
	for (u32 t = 1600; t < 3000; t += 100)
		counter.registerFrame(t, 10, 0, 0, 0);
	EXPECT_EQ(1, counter.getFPS()); // 1400 ms after the start: period not over
	counter.registerFrame(3000, 10, 0, 0, 0);
	EXPECT_EQ(10, counter.getFPS()); // 15 frames in 1500 ms
	// The total sums every registered frame, including the one that ended the first period: 16 ×
	// 10.
	EXPECT_EQ(160u, counter.getPrimitiveTotal());
}

TEST(FPSCounter, TotalWrapsAtTwoToTheThirtyTwo)
{
	CFPSCounter counter;
	counter.registerFrame(0, 0xFFFFFFF0u, 0, 0, 0);
	counter.registerFrame(1, 0x20u, 0, 0, 0);
	// 0xFFFFFFF0 + 0x20 is 0x1_0000_0010, and the 32-bit total keeps only 0x10.
	EXPECT_EQ(0x10u, counter.getPrimitiveTotal());
}

TEST(VideoModeList, KeepsModesSortedAndUnique)
{
	CVideoModeList list;
	list.addMode(core::dimension2d<s32>(320, 480), 16);
	// Adding an identical mode a second time leaves one entry.
	list.addMode(core::dimension2d<s32>(320, 480), 16);
	EXPECT_EQ(1, list.getVideoModeCount());
	list.addMode(core::dimension2d<s32>(480, 320), 16);
	list.addMode(core::dimension2d<s32>(320, 480), 32);
	list.addMode(core::dimension2d<s32>(320, 240), 16);
	ASSERT_EQ(4, list.getVideoModeCount());
	const s32 expected[4][3] = {{320, 240, 16}, {320, 480, 16}, {320, 480, 32}, {480, 320, 16}};
	for (s32 i = 0; i < 4; ++i)
	{
		EXPECT_EQ(expected[i][0], list.getVideoModeResolution(i).Width) << i;
		EXPECT_EQ(expected[i][1], list.getVideoModeResolution(i).Height) << i;
		EXPECT_EQ(expected[i][2], list.getVideoModeDepth(i)) << i;
	}
}

TEST(VideoModeList, IndexesOutsideTheListAnswerZero)
{
	CVideoModeList list;
	list.addMode(core::dimension2d<s32>(320, 480), 16);
	// Below the start, one past the end and far past it.
	for (s32 index : {-1, 1, 1000})
	{
		EXPECT_EQ(0, list.getVideoModeResolution(index).Width) << index;
		EXPECT_EQ(0, list.getVideoModeResolution(index).Height) << index;
		EXPECT_EQ(0, list.getVideoModeDepth(index)) << index;
	}
	// Before setDesktop the desktop depth is zero.
	EXPECT_EQ(0, list.getDesktopDepth());
	list.setDesktop(24, core::dimension2d<s32>(800, 600));
	EXPECT_EQ(24, list.getDesktopDepth());
	EXPECT_EQ(800, list.getDesktopResolution().Width);
}
