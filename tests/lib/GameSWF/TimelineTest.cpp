// Timelines: goto by number and label (frames from 0), play state, stop() on a frame, looping,
// and the root's accumulation of time into whole frames.
#include "KitTestSupport.h"

#include <gtest/gtest.h>

using namespace gameswf;
using namespace kittest;

namespace
{
class SwfTimeline : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The fixture's root places two sprites, found by instance name: "clip" with six labelled
		// frames and "looper".
		Movie = loadMovie(fixturesDir() + "/timeline.swf");
		ASSERT_TRUE(Movie);
		Clip = dynamic_cast<sprite_instance*>(Movie.Root->get_root_movie()->get_child_by_name("clip"));
		Looper = dynamic_cast<sprite_instance*>(Movie.Root->get_root_movie()->get_child_by_name("looper"));
		ASSERT_TRUE(Clip && Looper);
	}

	// The depths in the clip's display list, in order.
	std::vector<int> depths() const
	{
		std::vector<int> d;
		// Depths come out in display-list order, which the table's Depths must match.
		for (size_t i = 0; i < Clip->get_display_list().size(); ++i)
			d.push_back(Clip->get_display_list().get(i)->get_depth());
		return d;
	}

	LoadedMovie Movie;
	sprite_instance* Clip = nullptr;
	sprite_instance* Looper = nullptr;
};
} // namespace

TEST_F(SwfTimeline, LabelsAreFramesCountedFromZero)
{
	EXPECT_EQ(Clip->get_frame_count(), 6);
	EXPECT_EQ(Clip->get_timeline()->get_labeled_frame("a"), 0);
	EXPECT_EQ(Clip->get_timeline()->get_labeled_frame("b"), 2);
	EXPECT_EQ(Clip->get_timeline()->get_labeled_frame("c"), 4);
	// An unknown label gives -1 rather than a frame.
	EXPECT_EQ(Clip->get_timeline()->get_labeled_frame("missing"), -1);
}

// Each step starts where the previous left off.
TEST_F(SwfTimeline, GotoTableRebuildsTheDisplayList)
{
	struct Step
	{
		const char* Label; // null: goto Frame
		int Frame;
		bool Result;
		int ExpectedFrame;
		std::vector<int> Depths;
		float FirstX; // x of depth 1 in twips, when there
	};
	// Steps run in order, and each starts from the frame left by the one before. A failed label
	// goto ("missing") returns false and stays on frame 1. Frames 99 and -1 also leave the clip on
	// frame 1.
	const Step steps[] = {
		{nullptr, 0, true, 0, {1}, 0},
		{"c", 0, true, 4, {2}, 0},
		{nullptr, 5, true, 5, {2, 3}, 0},
		{"a", 0, true, 0, {1}, 0},
		{nullptr, 1, true, 1, {1}, 100},
		{"b", 0, true, 2, {1, 2}, 100},
		{nullptr, 1, true, 1, {1}, 100},
		{"missing", 0, false, 1, {1}, 100},
		{nullptr, 99, true, 1, {1}, 100},
		{nullptr, -1, true, 1, {1}, 100},
	};
	for (const Step& s : steps)
	{
		SCOPED_TRACE(s.Label ? s.Label : std::to_string(s.Frame));
		if (s.Label)
			EXPECT_EQ(Clip->goto_labeled_frame(s.Label), s.Result);
		else
			Clip->goto_frame(s.Frame);
		EXPECT_EQ(Clip->get_current_frame(), s.ExpectedFrame);
		EXPECT_EQ(depths(), s.Depths);
		// Depth 1 is absent on frames 4 and 5, so its x and name are checked only on the other
		// frames. Frames 1 and 2 place it at 100 twips.
		character* first = Clip->get_display_list().get_at_depth(1);
		if (first)
		{
			EXPECT_EQ(first->get_matrix().m_[0][2], s.FirstX);
			EXPECT_EQ(first->get_name(), "first");
		}
	}
}

TEST_F(SwfTimeline, GotoBackwardsKeepsCharactersThatStay)
{
	Clip->goto_frame(2);
	character* before = Clip->get_display_list().get_at_depth(1);
	// Going back from frame 2 to 1 keeps the same instance at depth 1 and removes depth 2, which
	// frame 1 lacks.
	Clip->goto_frame(1);
	EXPECT_EQ(Clip->get_display_list().get_at_depth(1), before);
	EXPECT_EQ(Clip->get_display_list().get_at_depth(2), nullptr);
}

TEST_F(SwfTimeline, PlayingStopsAtTheStopAction)
{
	// Frame 3's stop action holds the clip there on later advances. Only set_play_state(PLAY) lets
	// it reach frame 4.
	const int expected[] = {1, 2, 3, 3, 3};
	for (int frame : expected)
	{
		Movie.Root->advance_frame();
		EXPECT_EQ(Clip->get_current_frame(), frame);
	}
	EXPECT_EQ(Clip->get_play_state(), sprite_instance::STOP);
	Clip->set_play_state(sprite_instance::PLAY);
	Movie.Root->advance_frame();
	EXPECT_EQ(Clip->get_current_frame(), 4);
}

TEST_F(SwfTimeline, GotoOntoAStopFrameStopsAtOnce)
{
	// Arriving on frame 3 by goto applies its stop at once, without an advance.
	Clip->goto_frame(3);
	EXPECT_EQ(Clip->get_play_state(), sprite_instance::STOP);
}

TEST_F(SwfTimeline, StoppedClipStaysAndPlayingClipLoops)
{
	Looper->set_play_state(sprite_instance::STOP);
	Movie.Root->advance_frame();
	EXPECT_EQ(Looper->get_current_frame(), 0);
	Looper->set_play_state(sprite_instance::PLAY);
	// The looper cycles through frames 0, 1 and 2, then wraps to 0.
	const int expected[] = {1, 2, 0, 1};
	for (int frame : expected)
	{
		Movie.Root->advance_frame();
		EXPECT_EQ(Looper->get_current_frame(), frame);
	}
}

TEST_F(SwfTimeline, RootAccumulatesTimeIntoWholeFrames)
{
	// 25 frames a second: a frame period is 0.04 s.
	struct Case
	{
		float Seconds;
		bool Catchup;
		int FramesAfter; // looper frames advanced in total, modulo 3
	};
	// FramesAfter is the looper frame reached, which is total frames advanced mod 3. 0.02 s is
	// under one 0.04 s period and advances nothing. The next 0.021 s brings the total to 0.041 s,
	// past one period, and reaches frame 1. Zero and negative times leave the frame as it was.
	const Case cases[] = {
		{0.02f, false, 0}, {0.021f, false, 1}, {0.1f, false, 2}, {0.1f, true, 2}, {0.03f, true, 2}, {0.01f, true, 0},
		{0.0f, true, 0},   {-1.0f, false, 0},
	};
	for (const Case& c : cases)
	{
		Movie.Root->advance(c.Seconds, c.Catchup);
		EXPECT_EQ(Looper->get_current_frame(), c.FramesAfter) << c.Seconds << (c.Catchup ? " catch-up" : "");
	}
}

// Move, replace (keeping the placement) and both remove tags of the writer's place_transform.
TEST(SwfDisplayList, MoveReplaceAndRemove)
{
	LoadedMovie m = loadMovie(corpusDir() + "/place_transform.swf");
	ASSERT_TRUE(m);
	sprite_instance* root_movie = m.Root->get_root_movie();
	const display_list& list = root_movie->get_display_list();
	character* rotated = list.get_at_depth(3);
	ASSERT_TRUE(rotated);
	const matrix rotation = rotated->get_matrix();
	const int first_id = rotated->get_id();
	EXPECT_EQ(list.size(), 7u);
	EXPECT_EQ(list.get_at_depth(5)->get_name(), "tinted");
	EXPECT_FLOAT_EQ(list.get_at_depth(5)->get_cxform().m_[1][0], 0.5f);
	// The ratio is stored as a fraction of 65535, so a placed ratio of 7 reads back as 7 / 65535.
	EXPECT_FLOAT_EQ(list.get_at_depth(7)->get_ratio(), 7.0f / 65535.0f);
	// The second frame removes depths 5 and 6, moves depth 4 to (2000, 5000) twips, and replaces
	// depth 3 with a character of another id. That replacement keeps the old matrix and name.
	m.Root->advance_frame();
	EXPECT_EQ(list.size(), 5u);
	EXPECT_EQ(list.get_at_depth(5), nullptr);
	EXPECT_EQ(list.get_at_depth(6), nullptr);
	EXPECT_EQ(list.get_at_depth(4)->get_matrix().m_[0][2], 2000);
	EXPECT_EQ(list.get_at_depth(4)->get_matrix().m_[1][2], 5000);
	character* replaced = list.get_at_depth(3);
	EXPECT_NE(replaced->get_id(), first_id);
	EXPECT_EQ(replaced->get_matrix(), rotation);
	EXPECT_EQ(replaced->get_name(), "rotated");
}
