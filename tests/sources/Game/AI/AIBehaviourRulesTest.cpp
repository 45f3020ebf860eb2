#include "AIBehaviourRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct Music : AICombatMusic::IPlayer
{
	void PlayCombatMusic(zad::s32 music, zad::s32 beat) override
	{
		log.push_back("play " + std::to_string(music) + "/" + std::to_string(beat));
	}
	void StopCombatMusic() override { log.push_back("stop"); }
	std::vector<std::string> log;
};

int g_ids[8];
AICombatMusic::Hater Hater(int i, bool boss, bool mini, int music, int beat = 1)
{
	return AICombatMusic::Hater{&g_ids[i], boss, mini, music, beat};
}
} // namespace

TEST(AIBehaviourRules, MiniBossHoldsTheMusicARegularMonsterOnlyCounts)
{
	Music m;
	AICombatMusic music;
	music.OnAggro(Hater(0, false, true, 10), m);
	music.OnAggro(Hater(1, false, false, 11), m);
	EXPECT_EQ(m.log, (std::vector<std::string>{"play 10/1"}));
	EXPECT_EQ(music.GetAggressorCount(), 2);
	// A boss replaces the mini-boss's music.
	music.OnAggro(Hater(2, true, false, 12), m);
	EXPECT_EQ(m.log.back(), "play 12/1");
	ASSERT_EQ(music.GetHolders().size(), 1u);
	EXPECT_EQ(music.GetHolders()[0].who, &g_ids[2]);
	EXPECT_EQ(music.GetAggressorCount(), 3);
}

TEST(AIBehaviourRules, SameMusicIsSharedAndStopsWhenBothLeave)
{
	Music m;
	AICombatMusic music;
	music.OnAggro(Hater(0, false, false, 10), m);
	// No holder is big: a regular one with the same music only counts (it does not take over).
	music.OnAggro(Hater(1, false, false, 10), m);
	EXPECT_EQ(music.GetHolders().size(), 1u);
	// Two bosses with the same music and beat both hold it.
	AICombatMusic bosses;
	Music b;
	bosses.OnAggro(Hater(2, true, false, 20, 3), b);
	bosses.OnAggro(Hater(3, true, false, 20, 3), b);
	EXPECT_EQ(b.log, (std::vector<std::string>{"play 20/3"}));
	EXPECT_EQ(bosses.GetHolders().size(), 2u);
	bosses.OnDeAggro(&g_ids[2], b);
	EXPECT_EQ(b.log.size(), 1u) << "one holder remains";
	bosses.OnDeAggro(&g_ids[3], b);
	EXPECT_EQ(b.log.back(), "stop");
	EXPECT_TRUE(bosses.GetHolders().empty());
	EXPECT_EQ(bosses.GetAggressorCount(), 0);
}

TEST(AIBehaviourRules, BlockedAndPushedBackGivesUpEveryTenthContact)
{
	AIBlockage::s_collisionCount = 1;
	AIBlockage block;
	EXPECT_TRUE(block.Count(Point3D<float>(0, 0, 0)));
	for (int i = 1; i < 10; ++i)
	{
		EXPECT_FALSE(block.Count(Point3D<float>(5, 0, 0)));
		if (i < 9)
		{
			EXPECT_EQ(block.Update(Point3D<float>(5, 0, 0), true), AIBlockage::GiveUp::No);
		}
	}
	// Not pushed: no give-up at the tenth.
	EXPECT_EQ(block.Update(Point3D<float>(0, 0, 0), true), AIBlockage::GiveUp::No);
	// Pushed, but target seeking paused: no give-up.
	EXPECT_EQ(block.Update(Point3D<float>(5, 0, 0), false), AIBlockage::GiveUp::No);
	EXPECT_EQ(block.Update(Point3D<float>(5, 0, 0), true), AIBlockage::GiveUp::Yes);
	EXPECT_EQ(block.GetCount(), 0);
	// A follower bumping a crate gives up at its next update once moved.
	block.Count(Point3D<float>(0, 0, 0));
	block.BumpObject();
	EXPECT_EQ(block.Update(Point3D<float>(1, 0, 0), true), AIBlockage::GiveUp::Yes);
	// No open collision: the counter resets.
	block.Count(Point3D<float>(0, 0, 0));
	AIBlockage::s_collisionCount = 0;
	block.Update(Point3D<float>(0, 0, 0), true);
	EXPECT_EQ(block.GetCount(), 0);
}

TEST(AIBehaviourRules, LeashHasAHundredUnitTolerance)
{
	const aabb<float> box(-40, -40, 0, 40, 40, 150);
	const Point3D<float> at(0, 0, 0);
	EXPECT_FALSE(AIShouldReturnHome(box, at, Point3D<float>(130, 0, 0), 50.0f)) << "90 units outside the box";
	EXPECT_TRUE(AIShouldReturnHome(box, at, Point3D<float>(150, 0, 0), 50.0f));
	EXPECT_FALSE(AIShouldReturnHome(box, at, Point3D<float>(150, 0, 0), 200.0f)) << "within the home radius";
}

TEST(AIBehaviourRules, BehindIsOneTileAgainstTheLook)
{
	EXPECT_EQ(AIBehind(Point3D<float>(1000, 1000, 5), Point3D<float>(0, 1, 0)), Point3D<float>(1000, 800, 5));
}
