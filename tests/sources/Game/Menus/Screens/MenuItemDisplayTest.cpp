// The item description the merchant lists and the inventory details show: stats, then
// requirements, then one line per power, with a line break only after some text.
#include "MenusDesignSupport.h"
#include "MenuItemDisplay.h"

using namespace menustest;

namespace
{
class MenuItemDisplayTest : public MenusDesignTest
{
};
} // namespace

// As the cases show, each present part is followed by a break before the next one. Stats alone end
// with a break, while requirements or powers that come last do not; all parts empty give the empty
// string.
TEST_F(MenuItemDisplayTest, DescriptionJoinsStatsRequirementsAndPowers)
{
	const struct
	{
		const char* stats;
		const char* reqs;
		std::vector<std::string> powers;
		const char* expected;
	} cases[] = {
		{"Damage 3-5", "Requires: Level 2", {}, "Damage 3-5\nRequires: Level 2"},
		{"", "Requires: Level 2", {"+5 Strength"}, "Requires: Level 2\n+5 Strength"},
		{"", "", {"+5 Strength", "+2 Energy"}, "+5 Strength\n+2 Energy"},
		{"Armour 4", "", {}, "Armour 4\n"},
		{"", "", {}, ""},
	};
	for (const auto& c : cases)
	{
		// A fresh item for each case, so powers from earlier cases don't pile up.
		ItemInstance item(k_helm, 1);
		item.m_statsText = c.stats;
		item.m_reqsText = c.reqs;
		for (const std::string& p : c.powers)
			item.m_powers.push_back(ItemInstance::PowerInfo{0, 0, p});
		EXPECT_EQ(MenuItemDisplay::Description(item), c.expected) << c.expected;
	}
}

TEST_F(MenuItemDisplayTest, NumbersAndTextsComeFromTheStringManager)
{
	std::string thousands;
	// The expected text comes from the same ^d format, so the check holds whatever grouping the
	// pack uses.
	m_strings->parse(thousands, "^d", 1500);
	EXPECT_EQ(MenuItemDisplay::FormatNumber(1500), thousands);
	EXPECT_EQ(MenuItemDisplay::FormatNumber(24), "24");
	EXPECT_EQ(MenuItemDisplay::Text(8345), "Buy");
	EXPECT_EQ(MenuItemDisplay::Text(8508 + 9), "Valuables");
	// With the rules' string manager gone, numbers fall back to plain digits with their sign, and
	// texts fall back to the empty string.
	m_rules.strings = nullptr;
	EXPECT_EQ(MenuItemDisplay::FormatNumber(-7), "-7");
	EXPECT_EQ(MenuItemDisplay::Text(8345), "");
}
