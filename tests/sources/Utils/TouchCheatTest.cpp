#include "TouchCheat.h"

#include <gtest/gtest.h>

namespace
{
struct TouchCheatFixture : ::testing::Test
{
	void SetUp() override { reset(); }
	void TearDown() override { reset(); }
	static void reset()
	{
		g_isTouchCheatEnable = false;
		g_touchCheatCount = 0;
		g_currentCheat = 0;
		g_touchCheatMistakes = 0;
	}
	static void tap(const int (&point)[2]) { touchCheatUpdate(point[0], point[1]); }
};

const int BL[2] = {10, 300};
const int TL[2] = {10, 10};
const int TR[2] = {470, 10};
const int BR[2] = {470, 300};
const int MIDDLE[2] = {240, 160};
} // namespace

TEST(TouchCheat, CornerSquaresIncludeBothEdges)
{
	const TouchCheatRect rect = {0, 256, 64, 64};
	const struct
	{
		int x, y;
		bool inside;
	} cases[] = {{0, 256, true}, {64, 320, true}, {64, 300, true}, {65, 300, false}, {30, 255, false}, {30, 321, false}};
	for (const auto& c : cases)
		EXPECT_EQ(touchCheatIsInRect(c.x, c.y, &rect), c.inside) << c.x << "," << c.y;
}

TEST_F(TouchCheatFixture, SequenceZeroTogglesTheCheatMode)
{
	for (const auto* p : {BL, BL, TL, TR})
		touchCheatUpdate(p[0], p[1]);
	EXPECT_TRUE(isTouchCheatEnable());

	// With the mode on, one tap steps the shared position once per table it matches: the
	// first BL advances it twice (sequences 0 and 1).
	tap(BL);
	EXPECT_EQ(g_touchCheatCount, 2);

	// Completing sequence 0 again switches the mode off.
	g_touchCheatCount = 3;
	tap(TR);
	EXPECT_FALSE(isTouchCheatEnable());
	EXPECT_EQ(g_touchCheatCount, 0);
}

TEST_F(TouchCheatFixture, AMissRestartsFromTheFirstSquare)
{
	tap(BL);
	tap(BL);
	tap(TL);
	tap(MIDDLE); // wrong square after three correct taps
	EXPECT_EQ(g_touchCheatCount, 0);
	tap(TR); // compared with the first square again: a miss, not a completion
	EXPECT_FALSE(isTouchCheatEnable());
	for (const auto* p : {BL, BL, TL, TR})
		touchCheatUpdate(p[0], p[1]);
	EXPECT_TRUE(isTouchCheatEnable());
}

TEST_F(TouchCheatFixture, CheatSelectionsNeedTheCheatModeAndAreReadOnce)
{
	// Off: sequence 2's squares only count against sequence 0, so nothing is selected.
	for (int i = 0; i < 4; ++i)
		tap(BR);
	EXPECT_EQ(touchCheatGetCurrentCheat(), 0);

	g_isTouchCheatEnable = true;
	for (int i = 0; i < 4; ++i)
		tap(BR);
	EXPECT_EQ(touchCheatGetCurrentCheat(), 2);
	EXPECT_EQ(touchCheatGetCurrentCheat(), 0);
}
