#include "CharacterTestSupport.h"

#include "DataTestSupport.h"
#include "StringManager.h"

using namespace chartest;

namespace
{
// The fixture writer's design data with the reward texts of item_texts.py.
class RewardTexts : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		s_set = new datatest::FixtureSet();
		s_loader = datatest::loadAll(*s_set).release();
	}
	static void TearDownTestSuite()
	{
		delete s_loader;
		delete s_set;
		s_loader = nullptr;
		s_set = nullptr;
	}
	void SetUp() override
	{
		ASSERT_TRUE(s_set && s_set->ok());
		m_strings.reset(new StringManager(&s_set->files()));
		m_strings->switchPack(0, false);
		m_rules.strings = m_strings.get();
	}
	void TearDown() override { m_rules.strings = nullptr; }

	static datatest::FixtureSet* s_set;
	static PyDataArrays* s_loader;
	std::unique_ptr<StringManager> m_strings;
	rulestest::RecordingRules m_rules;
};
datatest::FixtureSet* RewardTexts::s_set = nullptr;
PyDataArrays* RewardTexts::s_loader = nullptr;
} // namespace

TEST_F(RewardTexts, ExperienceAndGoldTexts)
{
	RecordingCharacter ch;
	Character::F_ApplyScrollingCombatTextXP(&ch, 25 * 256 + 255, "anim_reward_xp", 0xFF00FF00u);
	Character::F_ApplyScrollingCombatTextGold(&ch, 40);
	Character::F_ApplyScrollingCombatTextGold(nullptr, 40);
	EXPECT_EQ(ch.texts, (std::vector<std::string>{"anim_reward_xp [+25 XP] 4278255360", "anim_reward_gold [+40 gold] 4294967040"}));
}
