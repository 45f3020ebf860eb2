// The character as an actor: kinds from the AI script names, the experience of a kill, respawn
// rules, revival with a body by kind, the potion and kill commands, effects ended with the
// character, and, in a level with a real physical world and floor, taps and held fingers that
// walk the player, a tap that picks an enemy, and a monster's death through to its deletion.
#include "ActorTestSupport.h"
#include "ItemInstance.h"
#include "LevelHarness.h"
#include "ObjectManager.h"
#include "PhysicalObject.h"
#include "RulesTestSupport.h"

using namespace actortest;

namespace
{
// Short name for the character state machine, used for its CS_DESPAWN state near the end.
typedef CharStateMachine SM;

// Indices of the character table rows made in SetUp; the order must match k_charNames, because
// messages and name lookups use the row index to find the name, and C_COUNT sizes both.
enum CharRows
{
	// Row 0 stays a default-constructed row, with none of the properties below set.
	C_DEFAULTS = 0,
	// Every property of this row carries the rule flags k_ruleSum | k_ruleBaseAndSaved; it sets no
	// AI, faction or level.
	C_RULES,
	C_KNIGHT,
	C_MONSTER,
	C_GUARDIAN,
	C_MERCHANT,
	C_ODD,
	C_MINION,
	C_VILLAGER,
	C_COUNT
};
// Installed as the character table's member names, so a template can be found by name; the lookup
// is exact, so "monster" does not match row C_MONSTER.
const char* const k_charNames[C_COUNT] = {"Unset",	  "CombineFlags", "KnightPlayerBase", "Monster", "Guardian",
										  "Merchant", "Odd",		  "Minion",			  "Villager"};
// Behaviour script per AI row index; a character row reaches one through its property 1 (see set
// below), e.g. C_GUARDIAN uses AI row 2, "__swordguardian__". Entry 0 is empty and "_x" matches no
// known script.
const char* const k_scripts[] = {"", "__monster__", "__swordguardian__", "__merchant__", "_x", "__follower__", "__npc__"};

class Actors : public ActorTables
{
protected:
	void SetUp() override
	{
		ActorTables::SetUp();
		Structs::AIProps* ai = Arrays::AITable::members;
		// The division counts the seven entries; ActorTables makes eight AI rows, so row 7 and the
		// empty row 0 keep their default script.
		for (zad::u32 i = 0; i < sizeof(k_scripts) / sizeof(k_scripts[0]); ++i)
			if (k_scripts[i][0])
				SetText(ai[i].behaviourScript, k_scripts[i]);

		// MakeRows finalizes any table already installed and installs C_COUNT default rows, so
		// each test starts from fresh rows.
		Structs::CharacterProperties* rows = MakeRows<Arrays::CharacterTable>(C_COUNT);
		for (zad::s32 id = 0; id < CharProperties::k_count; ++id)
			rows[C_RULES].properties[id] = CharProperties::k_ruleSum | CharProperties::k_ruleBaseAndSaved;
		// Only the kinds from C_KNIGHT onward get these base values; rows 0 and 1 keep theirs.
		for (int r = C_KNIGHT; r < C_COUNT; ++r)
		{
			zad::s32* p = rows[r].properties;
			p[11] = p[12] = p[13] = 100;  // scale, per cent
			p[141] = 100 << 8;			  // walking at the AI row's speed
			p[23] = 1000000 << 8;		  // no level-up during the tests
			p[26] = 50 << 8;			  // hit points
			p[8] = -1;					  // no loot
		}
		// Property 1 is the AI row, 0 the faction, 15 the level as a fixed-point value with 8
		// fraction bits (10 << 8 reads as level 10), and 24 the raw experience a kill of this
		// character gives (16384 raw reads as 64).
		auto set = [&](int r, int ai, int faction, int level, zad::s32 xp) {
			rows[r].properties[1] = ai;
			rows[r].properties[0] = faction;
			rows[r].properties[15] = level << 8;
			rows[r].properties[24] = xp;
		};
		set(C_KNIGHT, 0, 0, 10, 0);
		set(C_MONSTER, 1, 1, 8, 16384);
		set(C_GUARDIAN, 2, 0, 1, 0);
		set(C_MERCHANT, 3, 2, 1, 0);
		set(C_ODD, 4, 2, 1, 0);
		set(C_MINION, 5, 0, 1, 0);
		set(C_VILLAGER, 6, 2, 1, 0);
		// Cleared again in TearDown, so the table never keeps the address of this array after the
		// test.
		Arrays::CharacterTable::m_memberNames = const_cast<zad::c8**>(k_charNames);

		// Five faction rows, of which only 0 and 1 get relations: faction 0 (knight, guardian,
		// minion) is hostile (-1) to 1 (monster) and friendly (+1) to 2 (merchant, odd, villager);
		// faction 1 is hostile to 0.
		Structs::AIFactions* factions = MakeRows<Arrays::AIFactionTable>(5);
		rulestest::FillList(factions[0].relations, 2, [](Structs::AIFaction& f, zad::u32 i) {
			f.faction = i == 0 ? 1 : 2;
			f.relation = i == 0 ? -1 : 1;
		});
		rulestest::FillList(factions[1].relations, 1, [](Structs::AIFaction& f, zad::u32) {
			f.faction = 0;
			f.relation = -1;
		});
		// One settings row; the enemy pick radius is twice the character and object radii, which
		// the tap tests below rely on.
		Structs::DesignSettings* settings = MakeRows<Arrays::DesignSettingsTable>(1);
		settings->enemyPickRadius = 1.0f;
		settings->characterPickRadius = 0.5f;
		settings->objectPickRadius = 0.5f;
	}
	// Member names are cleared before the base class frees the character table, so no dangling
	// name array remains installed.
	void TearDown() override
	{
		Arrays::CharacterTable::m_memberNames = nullptr;
		FreeRows<Arrays::DesignSettingsTable>();
		ActorTables::TearDown();
	}

	//! A character of a template row set up as the level would.
	static void SetUp(Character& c, int row, const char* gameType)
	{
		// InitPost reads the game type and template row, so both must be set before it runs.
		c.m_gameType = gameType;
		c.m_templateRow = row;
		c.InitPost();
	}
};
} // namespace

// A "Player" game type forces kind 1 and the player behaviour whatever the row's script; the same
// knight row as a plain "Character" falls back to kind 0, as does the unmatched "_x" script.
TEST_F(Actors, KindsAndBehavioursFromTheScriptNamesAsATable)
{
	// Installs itself as the object host for the test's scope and puts back the previous host when
	// destroyed; every test here makes one before any character.
	TestObjectHost host;
	struct Case
	{
		int row;
		const char* gameType;
		int kind;
		CharAI::Behaviour behaviour;
	};
	const Case cases[] = {
		{C_GUARDIAN, "Character", 5, CharAI::AIS_SWORD_GUARDIAN},
		{C_MERCHANT, "Character", 7, CharAI::AIS_DEFAULT},
		{C_ODD, "Character", 0, CharAI::AIS_DEFAULT},
		{C_KNIGHT, "Player", 1, CharAI::AIS_PLAYER},
		{C_KNIGHT, "Character", 0, CharAI::AIS_DEFAULT},
		{C_MONSTER, "Character", 4, CharAI::AIS_MONSTER},
		{C_MINION, "Character", 2, CharAI::AIS_FOLLOWER},
		{C_VILLAGER, "Character", 8, CharAI::AIS_DEFAULT},
	};
	for (const Case& k : cases)
	{
		// A fresh character per case, so no state carries from one case into the next.
		Character c;
		SetUp(c, k.row, k.gameType);
		EXPECT_EQ(c.m_kind, k.kind) << k_charNames[k.row] << " " << k.gameType;
		EXPECT_EQ(c.GetBehaviour(), k.behaviour) << k_charNames[k.row];
		// The expected interaction type is 4 for the monster kind and 3 for every other kind.
		EXPECT_EQ(c.GetInteractionType(), k.kind == 4 ? 4 : 3);
		EXPECT_EQ(c.GetTotalHP(), 50);
		EXPECT_EQ(c.GetHP(), 50) << "set-up refills hit points";
	}
}

// Template row -1 with the "Player" type resolves to C_KNIGHT, whose level property 10 << 8 gives
// level 10.
TEST_F(Actors, APlayerWithoutASavedRowTakesTheKnightRow)
{
	TestObjectHost host;
	Character c;
	SetUp(c, -1, "Player");
	EXPECT_EQ(c.m_templateRow, C_KNIGHT);
	EXPECT_EQ(c.GetLevel(), 10);
	EXPECT_EQ(c.GetGoldCap(), 999999999);
}

TEST_F(Actors, NamedTemplatesAreFoundByExactName)
{
	TestObjectHost host;
	// Only the exact name "Monster" finds a row; the others leave the template row at -1.
	for (const char* name : {"Monster", "monster", "Nobody"})
	{
		Character c;
		c.m_charPropsName = name;
		c.m_gameType = "Character";
		c.InitPost();
		EXPECT_EQ(c.m_templateRow, std::string(name) == "Monster" ? C_MONSTER : -1) << name;
	}
}

// Expected gain = victim XP - (killer level - victim level) * 768, where 768 is 3 << 8, three XP
// per level. For 10 vs 8: 16384 - 1536 = 14848 raw, 58 XP; for 50 vs 1 the result would be
// negative and is floored at 0, as is a negative victim XP.
TEST_F(Actors, KillExperienceByLevelDifferenceAsATable)
{
	TestObjectHost host;
	// Records the trophies the kills hand to the rules; each kill should add the AI row's
	// killTrophy 7, so the list is cleared per case.
	rulestest::RecordingRules rules;
	struct Case
	{
		int killerLevel;
		int victimLevel;
		zad::s32 victimXP;
		zad::s32 expected;
	};
	const Case cases[] = {
		{10, 8, 16384, 16384 - 2 * 768}, // two levels above: 58 XP
		{5, 8, 16384, 16384 + 3 * 768},	 // three levels below
		{8, 8, 16384, 16384},
		{1, 8, 0, 0},
		{50, 1, 16384, 0}, // a large difference floors at 0
		{10, 8, -500, 0},
	};
	for (const Case& k : cases)
	{
		// Without a render object, so no animator plays; the victim records the AI events it
		// raises.
		EventCharacter hero(false);
		SetUp(hero, C_KNIGHT, "Player");
		hero.Set(15, k.killerLevel << 8);
		EventCharacter victim(false);
		SetUp(victim, C_MONSTER, "Character");
		victim.Set(15, k.victimLevel << 8);
		victim.Set(24, k.victimXP);
		// Property 22 holds the raw experience; read before the kill so only the gain is compared.
		const zad::s32 before = hero.PROPS_GetRaw(22);
		rules.trophies.clear();
		victim.CTRL_Kill(&hero);
		EXPECT_TRUE(victim.IsDead());
		EXPECT_EQ(hero.PROPS_GetRaw(22) - before, k.expected) << k.killerLevel << " vs " << k.victimLevel;
		// Property 16 counts kills; the hero is fresh each case, so one kill reads 1.
		EXPECT_EQ(hero.PROPS_GetInt(16), 1);
		EXPECT_TRUE(hero.m_hasKilled);
		EXPECT_EQ(rules.trophies, std::vector<int>{7});
		EXPECT_EQ(victim.events.back(), 2) << "the AI hears of the death";
		// Either the dead state or no state (-1) is accepted after the kill.
		EXPECT_TRUE(victim.SM_IsDead() || victim.SM_GetState() == -1);
	}
}

// The minion's row is level 1, yet the gain expected for the hero is the one for level 10 against
// 8, so the level difference is taken from the summoner.
TEST_F(Actors, ExperienceGoesToTheSummonerOfTheKillerAndNeverToOthers)
{
	TestObjectHost host;
	Character hero;
	SetUp(hero, C_KNIGHT, "Player");
	Character minion;
	SetUp(minion, C_MINION, "Character");
	minion.m_summoner = &hero;
	Character victim;
	SetUp(victim, C_MONSTER, "Character");
	victim.Kill(&minion);
	EXPECT_EQ(hero.PROPS_GetRaw(22), 16384 - 2 * 768);
	Character other;
	SetUp(other, C_MONSTER, "Character");
	Character victim2;
	SetUp(victim2, C_MONSTER, "Character");
	// A monster killing a monster, or a kill with no killer, must leave the hero's experience
	// unchanged and give the monster no kill count.
	victim2.Kill(&other);
	victim2.Kill(nullptr);
	EXPECT_EQ(hero.PROPS_GetRaw(22), 16384 - 2 * 768);
	EXPECT_EQ(other.PROPS_GetInt(16), 0);
	// The player's own death only counts.
	hero.Kill(&victim);
	// Property 17 counts the player's deaths; the monster that killed it gains no experience.
	EXPECT_EQ(hero.PROPS_GetInt(17), 1);
	EXPECT_EQ(victim.PROPS_GetRaw(22), 0);
}

// Property 10 is the respawn time in fixed point: 3 << 8 gives a delay of 3000, while zero or a
// negative time gives no respawn and delay 0.
TEST_F(Actors, RespawnRulesAsATable)
{
	TestObjectHost host;
	struct Case
	{
		zad::s32 respawnTime;
		bool spawned;
		bool forgetMaster;
		bool hasMaster;
		bool canRespawn;
		int delay;
	};
	// A spawned character never respawns and reports delay 0; forgetMaster without a master cannot
	// respawn but still reports the 3000 delay, and with a master it can.
	const Case cases[] = {
		{3 << 8, false, false, false, true, 3000}, {0, false, false, false, false, 0},
		{-256, false, false, false, false, 0},	   {3 << 8, true, false, false, false, 0},
		{3 << 8, false, true, false, false, 3000}, {3 << 8, false, true, true, true, 3000},
	};
	for (const Case& k : cases)
	{
		// Only property 10 and the two flags are set; this character has no template row.
		EventCharacter c(false);
		c.Set(10, k.respawnTime);
		c.m_spawned = k.spawned;
		c.m_forgetMaster = k.forgetMaster;
		Character master;
		c.AI_SetMaster(k.hasMaster ? &master : nullptr);
		EXPECT_EQ(c.CanRespawn(), k.canRespawn) << k.respawnTime;
		EXPECT_EQ(c.GetRespawnDelay(), k.delay) << k.respawnTime;
	}
}

TEST_F(Actors, APotionRefillsOnlyWhenThereIsOne)
{
	TestObjectHost host;
	Character c;
	SetUp(c, C_KNIGHT, "Character");
	c.SetHP(5);
	// No potion is held yet, so hit points must stay at 5.
	c.CTRL_UsePotion();
	EXPECT_EQ(c.GetHP(), 5);

	// One item row of the potion type; instance item 0 below refers to it.
	Structs::Item* items = MakeRows<Arrays::ItemTable>(1);
	items[0].itemType = ItemInventory::k_itemTypePotion;
	// The cap is raised first, so the instance of three potions fits whole.
	c.SetPotionCap(5);
	c._AddItemInstance(new ItemInstance(0, 3), false, true);
	ASSERT_EQ(c.GetNumPotions(), 3);
	c.CTRL_UsePotion();
	EXPECT_EQ(c.GetNumPotions(), 2) << "exactly one potion";
	EXPECT_EQ(c.GetHP(), 50) << "hit points refilled";
	c.SetHP(5);
	// After the kill a potion must neither be used nor refill hit points.
	c.CTRL_Kill();
	c.CTRL_UsePotion();
	EXPECT_EQ(c.GetNumPotions(), 2) << "the dead drink nothing";
	FreeRows<Arrays::ItemTable>();
}

TEST_F(Actors, EffectsHeldForACharacterEndWithIt)
{
	TestObjectHost host;
	RecordingCharacterHost fx;
	// Character effect row 0 names footprint effect 9, which the move event below begins.
	Structs::CharEffect* effects = MakeRows<Arrays::CharEffectTable>(1);
	effects[0].footprintEffect = 9;
	// On the heap, so the character can be destroyed while the recording host is still alive.
	Character* c = new Character();
	c->SM_SetIdleState(false, nullptr);
	// The character must be idle first for the move event to take effect.
	c->RaiseStateEvent(50001, nullptr); // moving leaves footprints
	ASSERT_EQ(fx.held.size(), 1u);
	delete c;
	EXPECT_TRUE(fx.held.empty()) << "no effect keeps the pointer of a destroyed character";
	ASSERT_EQ(fx.dropped.size(), 1u);
	EXPECT_EQ(fx.log.back(), "end fx 9");
	FreeRows<Arrays::CharEffectTable>();
}

TEST_F(Actors, TheAuraIsHeldFromSetUpAndEndsWithTheCharacter)
{
	TestObjectHost host;
	RecordingCharacterHost fx;
	// AI row 1 is the monster's; its attached effect 30 plus the aura offset 2 gives the effect 32
	// begun at set-up.
	Arrays::AITable::members[1].attachedEffect = 30;
	Character* c = new Character();
	c->m_auraOffset = 2;
	SetUp(*c, C_MONSTER, "Character");
	EXPECT_EQ(fx.log, std::vector<std::string>{"begin fx 32"});
	ASSERT_EQ(fx.held.size(), 1u);
	delete c;
	EXPECT_TRUE(fx.held.empty());
}

namespace
{
// Records each scrolling text as "style text" instead of showing it.
class TextCharacter : public EventCharacter
{
public:
	TextCharacter() : EventCharacter(false) {}
	void ShowScrollingText(const char* style, const std::string& text, zad::u32) override
	{
		texts.push_back(std::string(style) + " " + text);
	}
	std::vector<std::string> texts;
};
} // namespace

TEST_F(Actors, PendingRewardTextsShowOnceAfterTheCutScene)
{
	TestObjectHost host;
	RecordingCharacterHost level;
	TextCharacter c;
	c.m_pendingGoldText = 25;
	c.m_pendingXPText = 10 << 8;
	level.cutScene = true;
	// During the cut scene the pending texts are held back and stay pending.
	c.Update();
	EXPECT_TRUE(c.texts.empty());
	level.cutScene = false;
	c.Update();
	ASSERT_EQ(c.texts.size(), 2u);
	EXPECT_EQ(c.texts[0].rfind("anim_reward_gold", 0), 0u);
	EXPECT_EQ(c.texts[1].rfind("anim_reward_xp", 0), 0u);
	EXPECT_EQ(c.m_pendingGoldText, -1);
	EXPECT_EQ(c.m_pendingXPText, -1);
	// A third update shows nothing more, since both pending values were reset to -1.
	c.Update();
	EXPECT_EQ(c.texts.size(), 2u);
}

TEST_F(Actors, AVillagerStartsTheFirstFreeDialogueScript)
{
	TestObjectHost host;
	RecordingCharacterHost level;
	// Script ids are the indices in this list; "Greet" is already running, the others are free.
	level.scripts = {"Greet", "Chat", "Bye"};
	level.running = {true, false, false};
	Structs::ConditionalDialog* dialogs = MakeRows<Arrays::ConditionalDialogs>(1);
	const char* names[] = {"Missing", "Greet", "Chat", "Bye"};
	// Condition -1 on every entry; "Missing" has no script id, "Greet" is running, so "Chat" is
	// the first free one and "Bye" must not start.
	rulestest::FillList(dialogs[0].entries, 4, [&](Structs::DialogCondition& d, zad::u32 i) {
		d.condition = -1;
		SetText(d.scriptName, names[i]);
	});
	EventCharacter villager(false);
	SetUp(villager, C_VILLAGER, "Character");
	villager.SM_SetIdleState(false, nullptr);
	EventCharacter hero(false);
	villager.Interact(&hero);
	std::vector<std::string> started;
	// Keeps only the log lines that start scripts.
	for (const std::string& line : level.log)
		if (line.rfind("script", 0) == 0)
			started.push_back(line);
	EXPECT_EQ(started, std::vector<std::string>{"script Chat"});
	EXPECT_TRUE(villager.SM_IsInteracting());
	// The interaction plays the row at interactions[3] of the character animation row,
	// R_INTERACT3.
	EXPECT_EQ(villager.ANIM_GetLevelEntry(0).row, R_INTERACT3);
	EXPECT_EQ(villager.events.back(), 4);
	FreeRows<Arrays::ConditionalDialogs>();
}

// ---- in a level: a real physical world with a floor ----

namespace
{
// The Actors tables inside a level with a floor and navigation, spawned characters set up as the
// level makes them.
class ActorsInLevel : public InLevel<Actors>
{
};
} // namespace

TEST_F(ActorsInLevel, ATapOnAnEmptyFloorWalksThereByPathAndEndsIdle)
{
	Character* hero = Spawn("Player", "hero", C_KNIGHT, Point3D<float>(300, 300, 0));
	ASSERT_NE(hero, nullptr);
	ASSERT_TRUE(m_loaded);
	m_level->host().player = hero;
	ASSERT_NE(hero->GetPhysicalObject(), nullptr) << "the player gets its body";
	EXPECT_NE(dynamic_cast<POPlayer*>(hero->GetPhysicalObject()), nullptr);
	m_level->step();
	const Point3D<float> target(1500, 1300, 0);
	// A completed tap on empty floor picks no target and walks by path.
	hero->CTRL_Click(target, true);
	EXPECT_EQ(hero->AI_GetTarget(), nullptr);
	// Latched, so the idle state before the walk starts does not end the wait.
	bool moved = false;
	ASSERT_TRUE(StepUntil(
		[&] {
			moved = moved || hero->SM_IsMoving();
			return moved && hero->SM_IsIdle();
		},
		600));
	EXPECT_LT((hero->GetPosition() - target).length(), 200.0f);
}

TEST_F(ActorsInLevel, AHeldFingerWalksStraightTowardIt)
{
	Character* hero = Spawn("Player", "hero", C_KNIGHT, Point3D<float>(300, 300, 0));
	ASSERT_NE(hero, nullptr);
	m_level->step();
	const Point3D<float> finger(900, 300, 0);
	// A tap not yet completed is a held finger: the move starts at once, with the finger as the
	// destination.
	hero->CTRL_Click(finger, false);
	EXPECT_TRUE(hero->SM_IsMoving());
	EXPECT_EQ(hero->GetDestination().x, finger.x);
	ASSERT_TRUE(StepUntil([&] { return hero->SM_IsIdle(); }, 400));
	EXPECT_LT((hero->GetPosition() - finger).length(), 60.0f);
	EXPECT_GT(hero->GetPosition().x, 800.0f);
}

TEST_F(ActorsInLevel, ATapNearAnEnemyPicksItAndDoesNotMove)
{
	Character* hero = Spawn("Player", "hero", C_KNIGHT, Point3D<float>(300, 300, 0));
	Character* monster = Spawn("Character", "monster", C_MONSTER, Point3D<float>(1000, 1000, 0));
	Character* villager = Spawn("Character", "villager", C_VILLAGER, Point3D<float>(300, 1000, 0));
	ASSERT_TRUE(hero && monster && villager);
	EXPECT_NE(dynamic_cast<POMonster*>(monster->GetPhysicalObject()), nullptr);
	EXPECT_NE(dynamic_cast<POVillager*>(villager->GetPhysicalObject()), nullptr);
	m_level->step();
	// The tap is about 22 units from the monster, whose enemy pick radius is larger than the
	// villager's character radius; the villager is far away anyway.
	hero->CTRL_Click(Point3D<float>(1020, 990, 0), true);
	EXPECT_EQ(hero->AI_GetTarget(), monster);
	EXPECT_TRUE(hero->m_stickyTarget);
	EXPECT_TRUE(hero->SM_IsIdle());
	EXPECT_TRUE(hero->IsAtDestination());
	// A heading more than 90 degrees away from the target drops it and walks.
	hero->CTRL_HeadToward(Point3D<float>(-1, -1, 0));
	EXPECT_EQ(hero->AI_GetTarget(), nullptr);
	EXPECT_TRUE(hero->SM_IsMoving());
}

TEST_F(ActorsInLevel, AKilledMonsterLosesItsBodyDespawnsAndGoes)
{
	Character* hero = Spawn("Player", "hero", C_KNIGHT, Point3D<float>(300, 300, 0));
	Character* monster = Spawn("Character", "monster", C_MONSTER, Point3D<float>(1000, 1000, 0));
	ASSERT_TRUE(hero && monster);
	m_level->host().player = hero;
	m_level->step();
	// Killed by the player, so the hero gains the level 10 vs 8 experience.
	monster->CTRL_Kill(hero);
	EXPECT_EQ(hero->PROPS_GetRaw(22), 16384 - 2 * 768);
	ASSERT_TRUE(monster->SM_IsDead()) << "the AI takes a death to the dead state";
	EXPECT_FALSE(monster->IsInteractable());
	m_level->step();
	// Only after the death clip ends does the monster lose its physical body.
	monster->ANIM_OnClipEnded(); // the death clip ends
	m_level->step();
	EXPECT_EQ(monster->GetPhysicalObject(), nullptr);
	EXPECT_EQ(monster->GetPosition().x, 1000.0f) << "the body stays where it died";
	EXPECT_EQ(monster->GetPosition().y, 1000.0f);
	ASSERT_TRUE(StepUntil([&] { return monster->SM_GetState() == SM::CS_DESPAWN; }, 60));
	// Taken before the despawn finishes, so the handle can show afterwards that the object is
	// gone.
	const ObjectHandle handle = m_level->objects().GetObjectByPtr(monster);
	monster->ANIM_OnClipEnded(); // the despawn clip ends
	m_level->stepFrames(3);
	EXPECT_EQ(handle.GetObject(), nullptr) << "a monster that cannot respawn is deleted";
	// Only the hero remains in the character list.
	EXPECT_EQ(m_level->objects().GetCharacterList().size(), 1u);
}

TEST_F(ActorsInLevel, RevivalGivesTheBodyOfTheKindAsATable)
{
	struct Case
	{
		int row;
		const char* type;
		bool isStatic;
		const char* body;
	};
	// A static character always gets a decor body, whatever its kind; a knight row as a plain
	// character gets no body at all.
	const Case cases[] = {
		{C_KNIGHT, "Player", false, "player"},		  {C_KNIGHT, "Character", false, "none"},
		{C_GUARDIAN, "Character", false, "follower"}, {C_MINION, "Character", false, "follower"},
		{C_MONSTER, "Character", false, "monster"},	  {C_MERCHANT, "Character", false, "villager"},
		{C_VILLAGER, "Character", false, "villager"}, {C_MONSTER, "Character", true, "decor"},
		{C_KNIGHT, "Character", true, "decor"},
	};
	int n = 0;
	for (const Case& k : cases)
	{
		// Each spawn needs its own object name.
		const std::string name = "c" + std::to_string(n++);
		ObjectHandle handle = m_level->objects().Spawn(k.type, name.c_str(), true);
		Character* c = dynamic_cast<Character*>(handle.GetObject());
		ASSERT_NE(c, nullptr);
		c->m_static = k.isStatic;
		c->m_templateRow = k.row;
		c->SetPosition(Point3D<float>(200.0f + 150.0f * static_cast<float>(n), 500.0f, 0.0f));
		// Only InitPost, unlike Spawn, so the body comes from this set-up alone.
		c->InitPost();
		IPhysicalObject* body = c->GetPhysicalObject();
		std::string kind = "none";
		// Decor is tested first, so a static character is reported as decor whatever other body
		// types it might also match.
		if (dynamic_cast<PODecor*>(body))
			kind = "decor";
		else if (dynamic_cast<POPlayer*>(body))
			kind = "player";
		else if (dynamic_cast<POFollower*>(body))
			kind = "follower";
		else if (dynamic_cast<POMonster*>(body))
			kind = "monster";
		else if (dynamic_cast<POVillager*>(body))
			kind = "villager";
		EXPECT_EQ(kind, k.body) << k_charNames[k.row] << " " << k.type << (k.isStatic ? " static" : "");
	}
}

TEST_F(ActorsInLevel, ThePlayersObjectOfInterestIsTheNearestInteractiveCharacter)
{
	// Distances from the hero: guardian about 42, nearer 90, near 120, far over 1600; the guardian
	// is closest but must be skipped.
	Character* hero = Spawn("Player", "hero", C_KNIGHT, Point3D<float>(300, 300, 0));
	Character* near = Spawn("Character", "near", C_VILLAGER, Point3D<float>(420, 300, 0));
	Character* nearer = Spawn("Character", "nearer", C_MERCHANT, Point3D<float>(300, 390, 0));
	Character* far = Spawn("Character", "far", C_MONSTER, Point3D<float>(1500, 1500, 0));
	Character* guardian = Spawn("Character", "guardian", C_GUARDIAN, Point3D<float>(330, 330, 0));
	ASSERT_TRUE(hero && near && nearer && far && guardian);
	m_level->host().player = hero;
	m_level->step();
	EXPECT_EQ(hero->m_interest, nearer) << "a dummy or sword guardian is never interactive";
	EXPECT_EQ(hero->m_interestType, 3);
	EXPECT_TRUE(hero->m_interestIsCharacter);
	// The search runs every 500 ms: a move of the nearest goes unnoticed until then.
	nearer->SetPosition(Point3D<float>(1800, 300, 0));
	m_level->stepFrames(2);
	EXPECT_EQ(hero->m_interest, nearer);
	// Only after the next search does the interest move to "near", the next closest interactive
	// character.
	m_level->stepFrames(12);
	EXPECT_EQ(hero->m_interest, near);
}

TEST_F(ActorsInLevel, WithTheDirectionPadATapPicksOnlyEnemiesAndNeverWalks)
{
	// Created before the spawns, so the characters see the direction pad as in use.
	RecordingCharacterHost level;
	level.dpad = true;
	Character* hero = Spawn("Player", "hero", C_KNIGHT, Point3D<float>(300, 300, 0));
	Character* villager = Spawn("Character", "villager", C_VILLAGER, Point3D<float>(800, 800, 0));
	Character* monster = Spawn("Character", "monster", C_MONSTER, Point3D<float>(1500, 800, 0));
	ASSERT_TRUE(hero && villager && monster);
	m_level->step();
	struct Case
	{
		Point3D<float> tap;
		bool completed;
		Character* picked;
	};
	// A tap beside the villager picks nothing, taps on empty floor never walk whether completed or
	// not, and only a tap on the monster picks it.
	const Case cases[] = {
		{Point3D<float>(810, 800, 0), true, nullptr},
		{Point3D<float>(1200, 1200, 0), true, nullptr},
		{Point3D<float>(1200, 1200, 0), false, nullptr},
		{Point3D<float>(1510, 790, 0), true, monster},
	};
	for (const Case& k : cases)
	{
		hero->CTRL_Click(k.tap, k.completed);
		EXPECT_EQ(hero->AI_GetTarget(), k.picked) << k.tap.x << "," << k.tap.y;
		EXPECT_TRUE(hero->IsAtDestination());
		EXPECT_FALSE(hero->m_pathRequested);
		EXPECT_TRUE(hero->SM_IsIdle());
	}
	// Without the pad, the same tap beside the villager picks it.
	level.dpad = false;
	hero->AI_SetTarget(nullptr);
	hero->CTRL_Click(Point3D<float>(810, 800, 0), true);
	EXPECT_EQ(hero->AI_GetTarget(), villager) << "without the pad a friendly villager is picked";
}

TEST_F(ActorsInLevel, AMerchantShowsItsAuraOnlyWithoutAQuestMarker)
{
	RecordingCharacterHost level;
	// No attached effect on the merchant's AI row, so nothing is held at spawn; effect 40 still
	// begins on the first step.
	Arrays::AITable::members[3].attachedEffect = -1;
	Character* merchant = Spawn("Character", "merchant", C_MERCHANT, Point3D<float>(800, 800, 0));
	ASSERT_NE(merchant, nullptr);
	EXPECT_TRUE(level.held.empty());
	m_level->step();
	EXPECT_EQ(level.log.back(), "begin fx 40");
	merchant->m_questMarker = true;
	m_level->step();
	EXPECT_EQ(level.log.back(), "end fx 40");
	EXPECT_TRUE(level.held.empty());
	// Extra frames with the marker on must not begin the effect again.
	m_level->stepFrames(3);
	EXPECT_EQ(level.log.back(), "end fx 40");
	merchant->m_questMarker = false;
	m_level->step();
	EXPECT_EQ(level.log.back(), "begin fx 40");
	EXPECT_EQ(level.held.size(), 1u);
}

TEST_F(ActorsInLevel, PerceptionByTheRadiiOfTheAIRowAsATable)
{
	// The monster's AI row; its radii set every expected answer in the table below.
	Structs::AIProps& row = Arrays::AITable::members[1];
	row.sightRadius = 500.0f;
	row.bodyRadius = 50.0f;
	row.minAttackRange = 100.0f;
	row.maxAttackRange = 300.0f;
	row.interactionRange = 80.0f;
	// AI row 6 is the villager's.
	Arrays::AITable::members[6].bodyRadius = 30.0f;
	Character* monster = Spawn("Character", "monster", C_MONSTER, Point3D<float>(1000, 1000, 0));
	Character* villager = Spawn("Character", "villager", C_VILLAGER, Point3D<float>(1000, 1000, 0));
	// A plain object 40 wide, so half its width is 20.
	GameObject* crate = new GameObject();
	m_level->objects().Add(crate, "box", "Decor");
	crate->SetRelativeAABB(aabb<float>(-20, -20, 0, 20, 20, 40));
	ASSERT_TRUE(monster && villager);
	// Every test is strict: exactly at a radius is outside it.
	const struct
	{
		float distance;
		bool sight, range, melee, interaction;
	} cases[] = {
		{70, true, false, true, true},	  {80, true, false, false, true},  {99, true, false, false, true},
		{100, true, true, false, false},  {299, true, true, false, false}, {300, true, false, false, false},
		{499, true, false, false, false}, {500, false, false, false, false},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.distance);
		// The villager moves along x and the crate along y, both at the case's distance from the
		// monster.
		villager->SetPosition(Point3D<float>(1000 + c.distance, 1000, 0));
		crate->SetPosition(Point3D<float>(1000, 1000 - c.distance, 0));
		EXPECT_EQ(c.sight, monster->AI_IsInSight(villager));
		EXPECT_EQ(c.range, monster->AI_IsInRange(villager));
		EXPECT_EQ(c.melee, monster->AI_IsInMeleeRange(villager));
		// Another object is in melee range when it is in interaction range (by half its width).
		EXPECT_EQ(c.interaction, monster->AI_IsInMeleeRange(crate));
		// No object is the current target, and without a target nothing is perceived.
		monster->AI_SetTarget(nullptr);
		EXPECT_FALSE(monster->AI_IsInSight(nullptr));
		EXPECT_FALSE(monster->AI_IsInMeleeRange(nullptr));
		monster->AI_SetTarget(villager);
		EXPECT_EQ(c.sight, monster->AI_IsInSight(nullptr));
		EXPECT_EQ(c.range, monster->AI_IsInRange(nullptr));
		EXPECT_EQ(c.melee, monster->AI_IsInMeleeRange(nullptr));
	}
	// The target is cleared so the monster holds no pointer to the villager at tear-down.
	monster->AI_SetTarget(nullptr);
}
