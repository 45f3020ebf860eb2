// The player's markers in a level with a real physical world and floor (one over what it aims
// at, one where it walks to, both from the effects library), and the player's template row
// taken from the save game.
#include "ActorTestSupport.h"
#include "LevelHarness.h"
#include "ObjectManager.h"
#include "PropertyMap.h"
#include "RulesTestSupport.h"
#include "VisualFXManager.h"

#include <memory>
#include <string>

using namespace actortest;

namespace
{
enum CharRows
{
	C_DEFAULTS = 0,
	C_RULES,
	C_KNIGHT,
	C_MAGE,
	C_VILLAGER,
	C_COUNT
};
const char* const k_charNames[C_COUNT] = {"Unset", "CombineFlags", "KnightPlayerBase", "Mage", "Villager"};

// Rows of the effects library: the two markers sit on rows of their own.
enum Effects
{
	FX_UNUSED,
	FX_TARGET,
	FX_DESTINATION,
	FX_COUNT
};

//! Save-game rules whose current character row the test sets and reads back.
class SaveRules : public rulestest::RecordingRules
{
public:
	int GetCurrentCharacterRow() override { return row; }
	void SetCurrentCharacterRow(int r) override
	{
		row = r;
		++stores;
	}
	int row = -1;
	int stores = 0;
};

class Markers : public ActorTables
{
protected:
	void SetUp() override
	{
		ActorTables::SetUp();
		SetText(Arrays::AITable::members[1].behaviourScript, "__npc__");
		Structs::CharacterProperties* rows = MakeRows<Arrays::CharacterTable>(C_COUNT);
		for (zad::s32 id = 0; id < CharProperties::k_count; ++id)
			rows[C_RULES].properties[id] = CharProperties::k_ruleSum | CharProperties::k_ruleBaseAndSaved;
		for (int r = C_KNIGHT; r < C_COUNT; ++r)
		{
			zad::s32* p = rows[r].properties;
			p[11] = p[12] = p[13] = 100;  // scale, per cent
			p[141] = 100 << 8;			  // walking at the AI row's speed
			p[23] = 1000000 << 8;		  // no level-up during the tests
			p[26] = 50 << 8;			  // hit points
			p[8] = -1;					  // no loot
			p[15] = 1 << 8;				  // level
		}
		rows[C_MAGE].properties[26] = 70 << 8;
		rows[C_VILLAGER].properties[1] = 1;
		rows[C_VILLAGER].properties[0] = 2;
		Arrays::CharacterTable::m_memberNames = const_cast<zad::c8**>(k_charNames);

		Structs::AIFactions* factions = MakeRows<Arrays::AIFactionTable>(3);
		rulestest::FillList(factions[0].relations, 1, [](Structs::AIFaction& f, zad::u32) {
			f.faction = 2;
			f.relation = 1;
		});
		Structs::DesignSettings* settings = MakeRows<Arrays::DesignSettingsTable>(1);
		settings->enemyPickRadius = 1.0f;
		settings->characterPickRadius = 0.5f;
		settings->objectPickRadius = 0.5f;
		settings->targetMarker = FX_TARGET;
		settings->destinationMarker = FX_DESTINATION;

		// Effect rows without a scene file: instances are handed out and placed all the same.
		Structs::AnimatedEffect* effects = MakeRows<Arrays::AnimatedEffectTable>(FX_COUNT);
		for (int i = 0; i < FX_COUNT; ++i)
		{
			effects[i].effectFile = -1;
			effects[i].animSpeed = 1.0f;
		}
		fx.BuildLibraries();
	}
	void TearDown() override
	{
		fx.FlushLibraries();
		Arrays::CharacterTable::m_memberNames = nullptr;
		FreeRows<Arrays::AnimatedEffectTable>();
		FreeRows<Arrays::DesignSettingsTable>();
		ActorTables::TearDown();
	}

	size_t InUse(int row) const { return fx.GetLibrary()[static_cast<size_t>(row)].m_inUse.size(); }

	VisualFXManager& fx = VisualFXManager::s_inst;
};

class MarkersInLevel : public InLevel<Markers>
{
};
} // namespace

TEST_F(MarkersInLevel, TheLevelsPlayerTakesBothMarkersHiddenWithTheirOffsetsCleared)
{
	// A used instance goes back to its pool with an offset: the player's set-up must clear it.
	AnimatedFX* used = fx.GrabAnimatedFX(FX_TARGET, nullptr);
	ASSERT_NE(used, nullptr);
	const AnimatedFX* const pooled = used;
	used->SetOffset(Point3D<float>(5, 6, 7));
	fx.DropAnimatedFX(used);

	Character* other = Spawn("Player", "other", C_KNIGHT, Point3D<float>(900, 900, 0), false);
	ASSERT_NE(other, nullptr);
	EXPECT_EQ(other->GetTargetMarker(), nullptr) << "only the level's own player has markers";
	EXPECT_EQ(other->GetDestinationMarker(), nullptr);

	Character* hero = Spawn("Player", "hero", C_KNIGHT, Point3D<float>(300, 300, 0), true);
	ASSERT_NE(hero, nullptr);
	AnimatedFX* target = hero->GetTargetMarker();
	AnimatedFX* destination = hero->GetDestinationMarker();
	ASSERT_TRUE(target && destination);
	EXPECT_EQ(target, pooled);
	EXPECT_EQ(target->GetId(), FX_TARGET);
	EXPECT_EQ(destination->GetId(), FX_DESTINATION);
	for (AnimatedFX* marker : {target, destination})
	{
		EXPECT_FALSE(marker->IsVisible());
		EXPECT_EQ(marker->GetOwner(), nullptr);
		EXPECT_EQ(marker->GetOffset(), Point3D<float>(0, 0, 0));
	}
	EXPECT_EQ(InUse(FX_TARGET), 1u);
	EXPECT_EQ(InUse(FX_DESTINATION), 1u);

	// The markers go back to the library with the character.
	m_level->objects().Flush();
	m_level->host().player = nullptr;
	EXPECT_EQ(InUse(FX_TARGET), 0u);
	EXPECT_EQ(InUse(FX_DESTINATION), 0u);
}

TEST_F(MarkersInLevel, TheDestinationMarkerStandsWhereATapSendsThePlayerUntilItArrives)
{
	ASSERT_TRUE(m_loaded);
	Character* hero = Spawn("Player", "hero", C_KNIGHT, Point3D<float>(300, 300, 0), true);
	ASSERT_NE(hero, nullptr);
	m_level->step();
	AnimatedFX* destination = hero->GetDestinationMarker();
	ASSERT_NE(destination, nullptr);
	EXPECT_FALSE(destination->IsVisible()) << "standing still";

	const Point3D<float> tap(1500, 1300, 0);
	hero->CTRL_Click(tap, true);
	m_level->step();
	EXPECT_TRUE(destination->IsVisible());
	EXPECT_EQ(destination->GetOwner(), nullptr);
	EXPECT_EQ(destination->GetOffset(), hero->GetFinalDestination());
	EXPECT_LT((destination->GetOffset() - tap).length(), 200.0f);
	EXPECT_FALSE(hero->GetTargetMarker()->IsVisible()) << "nothing to aim at";

	ASSERT_TRUE(StepUntil([&] { return hero->SM_IsIdle() && hero->IsAtDestination(); }, 600));
	m_level->step();
	EXPECT_FALSE(destination->IsVisible()) << "arrived";
}

TEST_F(MarkersInLevel, WhatHidesTheDestinationMarkerAsATable)
{
	ASSERT_TRUE(m_loaded);
	RecordingCharacterHost host;
	struct Case
	{
		const char* what;
		bool dpad;
		bool locked;
		bool scripted;
		bool shown;
	};
	const Case cases[] = {
		{"walking", false, false, false, true},
		{"direction pad", true, false, false, false},
		{"controller locked", false, true, false, false},
		{"scripted", false, false, true, false},
	};
	for (const Case& k : cases)
	{
		Character* hero = Spawn("Player", k.what, C_KNIGHT, Point3D<float>(300, 300, 0), true);
		ASSERT_NE(hero, nullptr);
		hero->CTRL_Click(Point3D<float>(1500, 300, 0), true);
		m_level->step();
		ASSERT_TRUE(hero->GetDestinationMarker()->IsVisible()) << k.what;
		host.dpad = k.dpad;
		hero->m_controller->m_locked = k.locked;
		hero->m_scripted = k.scripted;
		m_level->step();
		EXPECT_EQ(hero->GetDestinationMarker()->IsVisible(), k.shown) << k.what;
		EXPECT_FALSE(hero->GetTargetMarker()->IsVisible()) << k.what;
		host.dpad = false;
		hero->m_controller->m_locked = false;
		hero->m_scripted = false;
		m_level->objects().Flush();
		m_level->host().player = nullptr;
	}
}

TEST_F(MarkersInLevel, TheTargetMarkerFollowsTheObjectOfInterestAndHidesTheDestination)
{
	ASSERT_TRUE(m_loaded);
	Character* hero = Spawn("Player", "hero", C_KNIGHT, Point3D<float>(300, 300, 0), true);
	Character* villager = Spawn("Character", "villager", C_VILLAGER, Point3D<float>(420, 300, 0), false);
	ASSERT_TRUE(hero && villager);
	m_level->step();
	ASSERT_EQ(hero->m_interest, villager);
	AnimatedFX* target = hero->GetTargetMarker();
	EXPECT_TRUE(target->IsVisible());
	EXPECT_EQ(target->GetOwner(), villager);
	EXPECT_EQ(target->GetOffset(), Point3D<float>(0, 0, 0));

	// Walking away with the villager still of interest: the target marker wins.
	hero->CTRL_Click(Point3D<float>(300, 1500, 0), true);
	m_level->step();
	EXPECT_TRUE(target->IsVisible());
	EXPECT_FALSE(hero->GetDestinationMarker()->IsVisible());

	// A scripted player shows neither; a locked controller hides the target marker.
	hero->m_scripted = true;
	m_level->step();
	EXPECT_FALSE(target->IsVisible());
	EXPECT_FALSE(hero->GetDestinationMarker()->IsVisible());
	hero->m_scripted = false;
	m_level->step();
	EXPECT_EQ(target->IsVisible(), hero->m_interest == villager);
	hero->m_controller->m_locked = true;
	m_level->step();
	EXPECT_FALSE(target->IsVisible());
	EXPECT_EQ(target->GetOwner(), nullptr) << "a hidden marker follows nothing";
	hero->m_controller->m_locked = false;
}

TEST_F(Markers, ThePlayersRowComesFromTheSaveGameAsATable)
{
	TestObjectHost host;
	rulestest::LogLines log;
	struct Case
	{
		int saved;
		int row;
		int storedRow;
		int stores;
		int hp;
	};
	const Case cases[] = {
		{-1, C_KNIGHT, C_KNIGHT, 1, 50}, // none saved yet: the knight, remembered in the save
		{C_MAGE, C_MAGE, C_MAGE, 0, 70}, // the saved hero
		{C_COUNT, C_KNIGHT, C_KNIGHT, 1, 50}, // a row past the table: the knight, with a log line
		{-7, C_KNIGHT, C_KNIGHT, 1, 50},
	};
	for (const Case& k : cases)
	{
		SaveRules rules;
		rules.row = k.saved;
		log.lines.clear();
		Character c;
		c.m_gameType = "Player";
		c.InitPost();
		EXPECT_EQ(c.m_templateRow, k.row) << k.saved;
		EXPECT_EQ(rules.row, k.storedRow) << k.saved;
		EXPECT_EQ(rules.stores, k.stores) << k.saved;
		EXPECT_EQ(c.GetTotalHP(), k.hp) << k.saved;
		size_t warned = 0;
		for (const std::string& line : log.lines)
			warned += line.find("Saved character row") != std::string::npos ? 1 : 0;
		EXPECT_EQ(warned, k.saved >= C_COUNT ? 1u : 0u) << k.saved;
	}
	// Without a save game (tools and tests) a row chosen beforehand stays.
	Character preset;
	preset.m_gameType = "Player";
	preset.m_templateRow = C_MAGE;
	preset.InitPost();
	EXPECT_EQ(preset.m_templateRow, C_MAGE);
}
