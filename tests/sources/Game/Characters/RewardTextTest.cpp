#include "CharacterTestSupport.h"

#include "DesignTextsTest.h"

using namespace chartest;

namespace
{
// The fixture writer's design data with the reward texts of item_texts.py.
class RewardTexts : public rulestest::DesignTextsTest
{
};
} // namespace

TEST_F(RewardTexts, ExperienceAndGoldTexts)
{
	RecordingCharacter ch;
	Character::F_ApplyScrollingCombatTextXP(&ch, 25 * 256 + 255, "anim_reward_xp", 0xFF00FF00u);
	Character::F_ApplyScrollingCombatTextGold(&ch, 40);
	Character::F_ApplyScrollingCombatTextGold(nullptr, 40);
	EXPECT_EQ(ch.texts, (std::vector<std::string>{"anim_reward_xp [+25 XP] 4278255360", "anim_reward_gold [+40 gold] 4294967040"}));
}
