// The AI on a real character in a level of the harness: the character's timers raise the AI's
// events, and a destroyed character leaves neither the turn queue nor the hook queue behind.
#include "AICharacter.h"
#include "AISDefault.h"
#include "LevelHarness.h"
#include "RulesTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Factions: 1 monsters, 2 heroes, 3 wildlife; AITable row 2 sees 500 units.
const zad::s32 k_monsters = 1, k_heroes = 2, k_wildlife = 3;

//! A behaviour recording what the AI hands it, by the other character's name.
class Recorder : public AISDefault
{
public:
	// The log is not owned; every override below appends exactly one line to it, so a test can
	// compare the whole vector against the expected sequence of calls.
	explicit Recorder(std::vector<std::string>* l) : log(l) {}
	// A null character is logged as "-" rather than dereferenced, so a callback with no other
	// character still leaves a line.
	static std::string NameOf(Character* c) { return c ? c->GetName() : std::string("-"); }
	void OnEnemySpotted(Character* c) override { log->push_back("enemy " + NameOf(c)); }
	void OnFriendSpotted(Character* c) override { log->push_back("friend " + NameOf(c)); }
	void OnNeutralSpotted(Character* c) override { log->push_back("neutral " + NameOf(c)); }
	void OnTargetOutOfSight() override { log->push_back("target out of sight"); }
	void OnTargetInSight() override { log->push_back("target in sight"); }
	void OnTargetInMeleeRange() override { log->push_back("target in melee"); }
	void OnTargetOutOfRange() override { log->push_back("target out of range"); }
	void OnTargetInRangedRange() override { log->push_back("target in ranged band"); }
	void OnPreAttack(int attack) override { log->push_back("pre " + std::to_string(attack)); }
	void OnAttack(int attack, int, bool) override { log->push_back("blow " + std::to_string(attack)); }
	void OnMsg(int message, const void* data) override
	{
		// The data pointer is read as a C string, so only messages sent with text payloads, such
		// as the "hello" in the message test, can be logged this way.
		log->push_back("message " + std::to_string(message) + " " + static_cast<const char*>(data));
	}
	std::vector<std::string>* log;
};

// Each test gets fresh row tables, a 2000 by 2000 floor and a camera over it; the destructor tears
// these down again, so no rows or objects carry over between tests.
class AICharacterLevel : public ::testing::Test
{
protected:
	AICharacterLevel() : level(false)
	{
		// Only row 2 is filled in, and at() points every character at row 2. With these values,
		// 500 is the sight limit, 40 + 40 = 80 is the melee reach between two bodies, and 150 to
		// 400 is the ranged band that the transition test walks through.
		Structs::AIProps* ai = rulestest::MakeRows<Arrays::AITable>(8);
		ai[2].sightRadius = 500.0f;
		ai[2].bodyRadius = 40.0f;
		ai[2].minAttackRange = 150.0f;
		ai[2].maxAttackRange = 400.0f;
		Structs::AIFactions* f = rulestest::MakeRows<Arrays::AIFactionTable>(5);
		// Only the monsters' row gets relations: entry 0 makes heroes foes (-1) and entry 1 makes
		// monsters friends (1). Wildlife has no entry, so it comes out neutral, and the heroes'
		// row stays empty.
		rulestest::FillList(f[k_monsters].relations, 2, [](Structs::AIFaction& e, zad::u32 i) {
			e.faction = i == 0 ? k_heroes : k_monsters;
			e.relation = i == 0 ? -1 : 1;
		});
		level.addFloor(aabb<float>(0, 0, 0, 2000, 2000, 0), 0.0f);
		// Tiles are generated after the floor is added, so that they cover it.
		level.generateTiles();
		level.host().camera.m_viewBox = aabb<float>(0, 0, -500, 2000, 2000, 500);
	}
	~AICharacterLevel() override
	{
		// Objects are flushed before the property maps and the row tables are freed.
		level.objects().Flush();
		PropertyMap::DestroyPropertyMaps();
		rulestest::FreeRows<Arrays::AITable>();
		rulestest::FreeRows<Arrays::AIFactionTable>();
	}
	//! A character of a faction with AITable row 2 at a point.
	AICharacter* at(const char* name, zad::s32 faction, float x, float y, int kind = 0)
	{
		AICharacter* c = character(name);
		// Property 0 holds the faction and property 1 the AITable row, which is always 2 here.
		c->TotalSheet().properties[0] = faction;
		c->TotalSheet().properties[1] = 2;
		c->SetKind(kind);
		c->SetPosition(Point3D<float>(x, y, 0));
		return c;
	}
	AICharacter* character(const char* name)
	{
		// The level's object list takes the character; Flush frees it, as the queue test relies
		// on.
		AICharacter* c = new AICharacter();
		level.objects().Add(c, name, "Character");
		// Characters start at the centre of the floor with a default behaviour, so each one has a
		// script even when a test never sets one.
		c->SetPosition(Point3D<float>(1000, 1000, 0));
		c->SetVisible(true);
		c->Brain().SetScript(std::make_unique<AISDefault>());
		return c;
	}
	//! Outlives the characters: their scripts may still be told things while the level goes.
	std::vector<std::string> events;
	// Declared after events, so the level is destroyed first and any script told something during
	// teardown still finds the log alive.
	levelharness::LevelHarness level;
};
} // namespace

TEST_F(AICharacterLevel, TheCharactersTimersEndTheSlow)
{
	AICharacter* c = character("Hero");
	// A non-negative id means creating the character already started its brain's tick timer; the
	// id is cast to unsigned for the timer query.
	ASSERT_GE(c->Brain().GetTickTimerId(), 0);
	EXPECT_TRUE(c->TMR_IsActive(static_cast<unsigned>(c->Brain().GetTickTimerId())));
	c->Brain().AI_SetSpeed(2000, 0.5f);
	EXPECT_FLOAT_EQ(c->Brain().GetSpeedFactor(), 0.5f);
	// 60 steps of 40 give 2400, which is more than the slow's 2000. The loop stops early once the
	// factor is back to 1.
	for (int i = 0; i < 60 && c->Brain().GetSpeedFactor() != 1.0f; ++i)
	{
		// Both the character's timers and the level's clock are advanced on each pass; the slow
		// ends through the timer that these drive.
		c->CharTimers::Update();
		level.step(40);
	}
	EXPECT_FLOAT_EQ(c->Brain().GetSpeedFactor(), 1.0f);
}

TEST_F(AICharacterLevel, DestroyedCharacterLeavesTheQueues)
{
	// The update queue is static and shared by all brains, so the test compares against a snapshot
	// instead of assuming it starts empty.
	const size_t before = CharAI::s_updateQueue.GetQueue().size();
	// Every name resolves to script 3 and that script always reports running, so the hook call
	// started below is still held on the character when the level is flushed.
	struct Scripts : IAIScriptHost
	{
		zad::s32 GetIDFromName(const char*) override { return 3; }
		bool IsScriptRunning(zad::s32) override { return true; }
		void StartScript(zad::s32) override {}
	} scripts;
	// The host is a static pointer to a stack object, so it is reset at the end before the object
	// goes out of scope.
	AIBrain::s_scriptHost = &scripts;
	AICharacter* c = character("Imp");
	c->Brain().SetExternalScript("Imp", true);
	// Setting an external script puts the brain into the update queue, which is the one extra
	// entry.
	EXPECT_EQ(CharAI::s_updateQueue.GetQueue().size(), before + 1);
	c->Brain().CallHook("OnDied");
	EXPECT_EQ(CharAI::GetRunningExternalScriptCharacter(), c);
	// The level goes: its objects are freed.
	level.objects().Flush();
	// Flushing frees the character, which must take its brain out of the update queue and empty
	// the external call queue; otherwise both would point at freed memory.
	EXPECT_EQ(CharAI::s_updateQueue.GetQueue().size(), before);
	EXPECT_EQ(CharAI::s_externScriptCallQueue.GetSize(), 0u);
	AIBrain::s_scriptHost = nullptr;
}

TEST_F(AICharacterLevel, MonsterScanReportsWhatItSeesByFactionAndSneak)
{
	// Distances from the Ghoul: Hero 300, Kin 200, Deer 100, Far exactly 500 and Thief 0. Far is
	// unseen because sight is strict, and Thief is unseen because its sneak of 2 beats the
	// monster's detection of 1.
	AICharacter* monster = at("Ghoul", k_monsters, 1000, 1000, 4);
	at("Hero", k_heroes, 1300, 1000);
	at("Kin", k_monsters, 1000, 1200);
	at("Deer", k_wildlife, 900, 1000);
	at("Far", k_heroes, 1000, 1500); // exactly at the sight radius: unseen
	AICharacter* thief = at("Thief", k_heroes, 1000, 1000);
	thief->TotalSheet().properties[139] = 2 << 8; // sneaks past a detection of 1
	monster->TotalSheet().properties[140] = 1 << 8;
	std::vector<std::string> log;
	monster->Brain().SetScript(std::make_unique<Recorder>(&log));
	// Spotting is reported only for a brain in the turn queue; the transition test calls Update
	// without queueing and logs no spotting. Clearing first leaves this brain as the only entry.
	CharAI::s_updateQueue.Clear();
	CharAI::s_updateQueue.Add(&monster->Brain());
	monster->Update();
	// The order is the order of creation, and the monster never reports itself.
	EXPECT_EQ(log, (std::vector<std::string>{"enemy Hero", "friend Kin", "neutral Deer"}));
	// The nearest perceivable enemy is the hero, not the thief at distance 0.
	ASSERT_TRUE(monster->AI_TargetNearest());
	// AI_TargetNearest passes over the unperceived Thief at distance 0 and takes the Hero at 300.
	EXPECT_EQ(monster->AI_GetTarget()->GetName(), "Hero");
}

TEST_F(AICharacterLevel, TargetTransitionsFollowTheTargetsDistance)
{
	AICharacter* monster = at("Ghoul", k_monsters, 1000, 1000, 4);
	AICharacter* hero = at("Hero", k_heroes, 1300, 1000);
	std::vector<std::string> log;
	monster->Brain().SetScript(std::make_unique<Recorder>(&log));
	monster->AI_SetTarget(hero);
	struct Step
	{
		float x;
		std::vector<std::string> events;
	};
	// Distances from the Ghoul are x - 1000: 300 lies in the 150 to 400 band, 50 is melee, and 600
	// is past the 500 sight limit. The repeat at 600 logs nothing, because only changes are
	// reported. At 450 the target is back in sight but beyond 400, giving two events in that
	// order.
	const Step steps[] = {
		{1300, {"target in ranged band"}},
		{1050, {"target in melee"}},
		{1600, {"target out of sight"}},
		{1600, {}},
		{1450, {"target in sight", "target out of range"}},
	};
	for (const Step& s : steps)
	{
		// The log is cleared on every step, so each step is checked only for the events it caused.
		log.clear();
		hero->SetPosition(Point3D<float>(s.x, 1000, 0));
		monster->Update();
		EXPECT_EQ(log, s.events) << s.x;
	}
}

#include "AISMonster.h"

namespace
{
//! The hero's side: which monsters turned aggressive toward it.
class AggroRecorder : public AISDefault
{
public:
	explicit AggroRecorder(std::vector<std::string>* l) : log(l) {}
	// The recorder sits on the character that is aggroed, so it logs the name of the one turning
	// on it.
	void OnAggro(Character* c) override { log->push_back("aggro " + (c ? c->GetName() : std::string("-"))); }
	void OnDeAggro(Character* c) override { log->push_back("deaggro " + (c ? c->GetName() : std::string("-"))); }
	std::vector<std::string>* log;
};
} // namespace

TEST_F(AICharacterLevel, MonsterTargetsTheFirstEnemySpottedAndAggroTellsIt)
{
	AICharacter* monster = at("Ghoul", k_monsters, 1000, 1000, 4);
	AICharacter* first = at("Hero", k_heroes, 1200, 1000);
	AICharacter* second = at("Squire", k_heroes, 1100, 1000);
	// The fixture's log is used because the heroes' recorders stay attached until the level is
	// flushed after the test body.
	std::vector<std::string>& log = events;
	first->Brain().SetScript(std::make_unique<AggroRecorder>(&log));
	second->Brain().SetScript(std::make_unique<AggroRecorder>(&log));
	monster->Brain().SetScript(std::make_unique<AISMonster>());
	CharAI::s_updateQueue.Clear();
	CharAI::s_updateQueue.Add(&monster->Brain());
	monster->Update();
	// Both are in sight; the first reported (list order) wins, the second is ignored.
	EXPECT_EQ(monster->AI_GetTarget(), first);
	// Only the chosen target's behaviour is told about the aggro, and it is told once.
	EXPECT_EQ(log, (std::vector<std::string>{"aggro Ghoul"}));
	EXPECT_EQ(monster->Brain().AI_GetAggro(&first->Brain()), 0);
	EXPECT_TRUE(first->Brain().AI_IsAggroed());
	EXPECT_FALSE(second->Brain().AI_IsAggroed());
	// The target walks out of sight: its aggro is cleared both ways and the target dropped;
	// the scan of the same update, free of a target again, takes the squire.
	first->SetPosition(Point3D<float>(1800, 1000, 0));
	// At 1800 the Hero is 800 away, past the 500 sight limit.
	monster->Update();
	// The log accumulates across both updates: the deaggro for the Hero comes before the new
	// aggro, so the target is dropped before the scan of the same update picks the Squire.
	EXPECT_EQ(log, (std::vector<std::string>{"aggro Ghoul", "deaggro Ghoul", "aggro Ghoul"}));
	EXPECT_FALSE(first->Brain().AI_IsAggroed());
	EXPECT_EQ(monster->AI_GetTarget(), second);
	EXPECT_TRUE(second->Brain().AI_IsAggroed());
}

TEST_F(AICharacterLevel, TheCharacterLayerReadsTheSlowDotsAndSkillOfTheBrain)
{
	AICharacter* c = at("Ghoul", k_monsters, 1000, 1000, 4);
	AICharacter* hero = at("Hero", k_heroes, 1200, 1000);
	// The character layer asks through its own hooks, as its effects and states do.
	const Character& asCharacter = *c;
	// An untouched brain reports full speed, no dot and -1 for no current skill.
	EXPECT_FLOAT_EQ(1.0f, asCharacter.AI_GetStateSpeedFactor());
	EXPECT_FALSE(asCharacter.AI_HasDot());
	EXPECT_EQ(-1, asCharacter.AI_GetCurrentSkill());

	// Slowed to half, then the slow wears off on the brain's own clock.
	c->AI_SetSpeed(2000, 0.5f);
	EXPECT_FLOAT_EQ(0.5f, asCharacter.AI_GetStateSpeedFactor());
	// This uses the same 60 × 40 = 2400 cap as the first test, longer than the 2000 slow.
	for (int i = 0; i < 60 && asCharacter.AI_GetStateSpeedFactor() != 1.0f; ++i)
	{
		c->CharTimers::Update();
		level.step(40);
	}
	EXPECT_FLOAT_EQ(1.0f, asCharacter.AI_GetStateSpeedFactor());

	// A damage over time the brain holds shows through.
	c->AI_AddDot(3000, 1, 0, hero);
	EXPECT_TRUE(asCharacter.AI_HasDot());
	// Exactly one entry is expected in the brain's dot list after one add.
	EXPECT_EQ(1u, c->Brain().GetDots().GetDots().size());

	// The skill begun is the current one; it is active only while the skill state runs it.
	c->Brain().m_skillIndex = 2;
	// Writing the skill index directly makes it current without entering the skill state, so
	// IsSkillActive stays false.
	EXPECT_EQ(2, asCharacter.AI_GetCurrentSkill());
	EXPECT_FALSE(c->SM_IsUsingSkill());
	EXPECT_FALSE(asCharacter.IsSkillActive(2));
	// No toggled skill is on: nothing is triggered, in or out of range.
	for (int entry : {-1, 0, 2, 99})
		EXPECT_FALSE(asCharacter.AI_IsSkillTriggered(entry)) << entry;
}

TEST_F(AICharacterLevel, MessagesReachTheBehaviourAndAnOnlineSyncBringsTheCharacterToRest)
{
	AICharacter* c = character("Hero");
	c->Brain().SetScript(std::make_unique<Recorder>(&events));
	// The message reaches the behaviour synchronously, since the log is checked right after the
	// call.
	c->AI_SendMessage(7, "hello");
	EXPECT_EQ(events, (std::vector<std::string>{"message 7 hello"}));
	// The character is forced into the skill state so that the sync has something to bring back to
	// idle.
	c->_SetMiscState(CharStateMachine::CS_SKILL);
	c->AI_OnlineSync();
	EXPECT_TRUE(c->SM_IsIdle());
}

namespace
{
//! An object that can be attacked (as a barrel can), or only used.
class Prop : public GameObject
{
public:
	explicit Prop(int type) : m_type(type) {}
	bool IsInteractable() const override { return true; }
	// The type is returned unchanged; in these tests type 4 is the one treated as attackable and
	// type 1 is not.
	int GetInteractionType() const override { return m_type; }

private:
	int m_type;
};
} // namespace

TEST_F(AICharacterLevel, BlowsReachTheBehaviourOnlyWhenTheCharacterCanAttackItsTarget)
{
	AICharacter* c = at("Monster", k_monsters, 1000, 1000);
	c->Brain().SetScript(std::make_unique<Recorder>(&events));
	// Reach is 40 + 40 = 80: Near at 79 is inside it and Far at 81 is just outside.
	AICharacter* near = at("Near", k_heroes, 1079, 1000); // body radii 40 + 40
	AICharacter* far = at("Far", k_heroes, 1081, 1000);
	AICharacter* ally = at("Ally", k_monsters, 1000, 1050);
	Prop* barrel = new Prop(4);
	level.objects().Add(barrel, "Barrel", "Decor");
	// The barrel sits at the monster's own position, so its distance is 0.
	barrel->SetPosition(Point3D<float>(1000, 1000, 0)); // within reach: a box of no width, no distance
	Prop* lever = new Prop(1);
	level.objects().Add(lever, "Lever", "Decor");
	lever->SetPosition(Point3D<float>(1000, 1000, 0));
	struct Case
	{
		const char* what;
		GameObject* target;
		bool forwarded;
	};
	// Pre-attack and blow are forwarded together or not at all; a friend, a target out of reach, a
	// prop that is only used and a null target all give an empty log.
	const Case cases[] = {
		{"an enemy within melee reach", near, true},
		{"an enemy just beyond it", far, false},
		{"a friend within reach", ally, false},
		{"an attackable object within interaction range", barrel, true},
		{"an object that is only used", lever, false},
		{"no target", nullptr, false},
	};
	for (const Case& k : cases)
	{
		events.clear();
		c->AI_SetTarget(k.target);
		// The brain's own attack calls are invoked, which filter before passing anything on to the
		// Recorder.
		c->Brain().OnPreAttack(1);
		c->Brain().OnAttack(1, 0, false);
		const std::vector<std::string> expected =
			k.forwarded ? std::vector<std::string>{"pre 1", "blow 1"} : std::vector<std::string>();
		EXPECT_EQ(events, expected) << k.what;
	}
}

TEST_F(AICharacterLevel, ANewTargetEndsTheInteractionAndCallsTheTargetChangedHook)
{
	// Only "AI_Imp_OnTargetChanged" exists; its starts are counted.
	struct Scripts : IAIScriptHost
	{
		zad::s32 GetIDFromName(const char* name) override
		{
			// Any other hook name resolves to -1, so this is the only hook that can start.
			return std::string(name) == "AI_Imp_OnTargetChanged" ? 5 : -1;
		}
		bool IsScriptRunning(zad::s32) override { return false; }
		void StartScript(zad::s32 id) override { started.push_back(id); }
		std::vector<zad::s32> started;
	} scripts;
	AIBrain::s_scriptHost = &scripts;
	AICharacter* c = at("Imp", k_monsters, 1000, 1000);
	AICharacter* a = at("A", k_heroes, 1100, 1000);
	AICharacter* b = at("B", k_heroes, 1000, 1300);
	c->Brain().SetExternalScript("Imp", true);
	struct Step
	{
		const char* what;
		GameObject* target;
		size_t calls;
		GameObject* lastTarget;
		bool stillInteracting;
	};
	// Per step, the expected results are the total starts so far, the last target and whether the
	// interaction survived. Clearing to null keeps A as last target, and setting A again counts as
	// no change, so only A at first and then B start the hook.
	const Step steps[] = {
		{"a first target", a, 1, a, false},
		{"the same again", a, 1, a, true},
		{"none: the last target stays", nullptr, 1, a, true},
		{"the last target again", a, 1, a, true},
		{"another", b, 2, b, false},
	};
	for (const Step& s : steps)
	{
		// Interaction is set again before each step, so each step shows on its own whether
		// AI_SetTarget ended it.
		c->Brain().m_interacting = true;
		c->AI_SetTarget(s.target);
		EXPECT_EQ(scripts.started.size(), s.calls) << s.what;
		EXPECT_EQ(c->AI_GetLastTarget(), s.lastTarget) << s.what;
		EXPECT_EQ(c->Brain().m_interacting, s.stillInteracting) << s.what;
		AIBrain::OnLevelTeardown(); // the hook's call is not waited for
	}
	AIBrain::s_scriptHost = nullptr;
}

TEST_F(AICharacterLevel, DeathByDamageGoesThroughTheAIAndRevivalRestartsTheTick)
{
	AICharacter* killer = at("Hero", k_heroes, 1100, 1000);
	AICharacter* victim = at("Imp", k_monsters, 1000, 1000);
	// The hit below is 11 << 8, more than the 10 << 8 stored in both of these properties, and the
	// test expects it to kill.
	victim->TotalSheet().properties[26] = 10 << 8;
	victim->TotalSheet().properties[25] = 10 << 8;
	victim->AI_AddAggro(killer, 5);
	ASSERT_TRUE(victim->Brain().AI_HasAggro());
	const zad::s32 tick = victim->Brain().GetTickTimerId();
	ASSERT_GE(tick, 0);
	victim->HitFor(11 << 8, killer);
	EXPECT_TRUE(victim->IsDead());
	// Death stops the tick timer and resets the id to -1, and the old timer must no longer be
	// active.
	EXPECT_EQ(victim->Brain().GetTickTimerId(), -1);
	EXPECT_FALSE(victim->TMR_IsActive(static_cast<unsigned>(tick)));
	// Death also clears aggro both ways: the victim holds none, and the killer is no longer
	// aggroed.
	EXPECT_FALSE(victim->Brain().AI_HasAggro());
	EXPECT_FALSE(killer->Brain().AI_IsAggroed());

	victim->Revive(nullptr);
	EXPECT_FALSE(victim->IsDead());
	// Revival starts a new tick, whose id need not equal the old one.
	const zad::s32 again = victim->Brain().GetTickTimerId();
	ASSERT_GE(again, 0);
	EXPECT_TRUE(victim->TMR_IsActive(static_cast<unsigned>(again)));
	// Reviving the living (as a set-up does) starts no second tick.
	victim->Revive(nullptr);
	EXPECT_EQ(victim->Brain().GetTickTimerId(), again);
	int active = 0;
	// Timer ids 0 to 9 are scanned to prove that exactly one is running after the second revive.
	for (unsigned id = 0; id < 10; ++id)
		active += victim->TMR_IsActive(id) ? 1 : 0;
	EXPECT_EQ(active, 1);
}

TEST_F(AICharacterLevel, SetUpBindsTheHookSetOfTheCharactersRow)
{
	struct Scripts : IAIScriptHost
	{
		zad::s32 GetIDFromName(const char* name) override { return std::string(name) == "AI_Boss_OnDied" ? 4 : -1; }
		bool IsScriptRunning(zad::s32) override { return false; }
		void StartScript(zad::s32) override {}
	} scripts;
	AIBrain::s_scriptHost = &scripts;
	// Registration lets Spawn("Character") build an AICharacter, which the dynamic_cast below
	// checks.
	AICharacter::RegisterFactory();
	// Every row gets "Boss", so the binding holds whichever row the spawned character reads.
	for (zad::u32 row = 0; row < Arrays::AITable::size; ++row)
		rulestest::SetText(Arrays::AITable::members[row].externalScript, "Boss");
	AICharacter* boss = dynamic_cast<AICharacter*>(level.objects().Spawn("Character", "Boss", true).GetObject());
	ASSERT_NE(boss, nullptr);
	// InitPost is where the hooks are bound. Hook names are looked up as AI_ plus the script name
	// plus the hook, so "OnDied" resolves to 4 and "OnHP20" to -1.
	boss->InitPost();
	EXPECT_EQ(boss->Brain().Hooks().GetHook("OnDied"), 4);
	EXPECT_EQ(boss->Brain().Hooks().GetHook("OnHP20"), -1);
	AIBrain::s_scriptHost = nullptr;
}

TEST_F(AICharacterLevel, AnIdleCharacterWithNothingToFollowIsZonedAndWaitsAtHome)
{
	AICharacter* c = at("Imp", k_monsters, 1300, 1000, 4);
	// Home is 300 west of where the character stands, so the snap back shows up in x.
	c->m_homePosition = Point3D<float>(1000, 1000, 0);
	c->SM_SetIdleState(false, nullptr);
	// In no room in view, zoning takes it out of the level's updates and home.
	c->Brain().Update(40);
	EXPECT_FALSE(c->IsActive());
	EXPECT_EQ(c->GetPosition().x, 1000.0f);
	// With a target it is out of zoning, wherever its room is.
	c->SetPosition(Point3D<float>(1300, 1000, 0));
	// Having a target keeps the character active at 1300 even though the same update zoned it
	// before.
	c->AI_SetTarget(at("Hero", k_heroes, 1350, 1000));
	c->Brain().Update(40);
	EXPECT_TRUE(c->IsActive());
	EXPECT_EQ(c->GetPosition().x, 1300.0f);
}

TEST_F(AICharacterLevel, ClearingAggroTowardASneakDropsTheTargetsOfThoseHuntingIt)
{
	AICharacter* hero = at("Hero", k_heroes, 1000, 1000);
	AICharacter* other = at("Other", k_heroes, 1200, 1000);
	AICharacter* hunter = at("Hunter", k_monsters, 1100, 1000);
	AICharacter* busy = at("Busy", k_monsters, 1100, 1100);
	hunter->AI_AddAggro(hero, 10);
	busy->AI_AddAggro(hero, 10);
	hunter->AI_SetTarget(hero);
	busy->AI_SetTarget(other);
	// A combo count is set so the test can check that dropping the target also resets it.
	hunter->Character::m_combo = 3;
	// With true, each character hunting the hero as its current target loses both its target and
	// its last target. Busy's target is Other, so Busy keeps it.
	hero->Brain().AI_ClearAllAggroTowardMe(true);
	EXPECT_EQ(hunter->AI_GetTarget(), nullptr);
	EXPECT_EQ(hunter->AI_GetLastTarget(), nullptr);
	EXPECT_EQ(hunter->Character::m_combo, 0);
	EXPECT_EQ(busy->AI_GetTarget(), other) << "only a target that is the sneak is dropped";
	EXPECT_FALSE(hunter->Brain().AI_HasAggro());
}

TEST_F(AICharacterLevel, AFollowerBoundToItsMasterForgetsItWhenItDiesAndNoLongerRespawns)
{
	AICharacter* master = at("Master", k_heroes, 1000, 1000);
	AICharacter* follower = at("Follower", k_heroes, 1100, 1000, 2);
	// The respawn delay makes CanRespawn true before the event, so the change afterwards shows.
	follower->TotalSheet().properties[10] = 5 << 8; // respawns after 5 s
	follower->AI_SetMaster(master);
	follower->m_forgetMaster = true;
	follower->Brain().m_boundToMaster = true;
	ASSERT_TRUE(follower->CanRespawn());
	// With both the forget flag and the bound flag set, this event with the master as argument
	// clears the master and turns off respawning.
	follower->RaiseAIEvent(15, master);
	EXPECT_EQ(follower->AI_GetMaster(), nullptr);
	EXPECT_FALSE(follower->CanRespawn());
}

TEST_F(AICharacterLevel, ATerminatedAIReleasesItsFaeryAndItsMinions)
{
	AICharacter* hero = at("Hero", k_heroes, 1000, 1000);
	AICharacter* faery = at("Faery", k_heroes, 1000, 950, 3);
	AICharacter* minion = at("Minion", k_heroes, 1000, 1050, 5);
	AICharacter* stranger = at("Stranger", k_heroes, 1000, 1100, 5);
	// The hero's faery and minion slot are what a terminating behaviour releases; Stranger is tied
	// only to the faery.
	hero->m_faeryCharacter = faery;
	faery->AI_SetMaster(hero);
	minion->AI_SetMaster(hero);
	hero->Brain().SetMinion(0, minion);
	stranger->AI_SetMaster(faery);
	// The behaviour is replaced: the old one terminates.
	hero->Brain().SetScript(std::make_unique<AISDefault>());
	EXPECT_EQ(faery->AI_GetMaster(), nullptr);
	EXPECT_EQ(minion->AI_GetMaster(), nullptr);
	// Only characters tied to the hero itself are released; a master link to the faery survives.
	EXPECT_EQ(stranger->AI_GetMaster(), faery);
}

TEST_F(AICharacterLevel, BehaviourNamesAreMatchedWhole)
{
	// One character is reused, so each name also replaces the behaviour set by the one before.
	AICharacter* c = character("Anyone");
	const struct
	{
		const char* name;
		int kind;
		CharAI::Behaviour behaviour;
	} cases[] = {
		{"__monster__", 4, CharAI::AIS_MONSTER},   {"__monster__x", 0, CharAI::AIS_DEFAULT},
		{"__trap__", 6, CharAI::AIS_TRAP},		   {"__Monster__", 0, CharAI::AIS_DEFAULT},
		{"__merchant__", 7, CharAI::AIS_DEFAULT}, {"monster", 0, CharAI::AIS_DEFAULT},
	};
	for (const auto& k : cases)
	{
		// Matching is exact and case-sensitive: a suffix, a capital letter or missing underscores
		// give kind 0 and the default behaviour. "__merchant__" returns 7 but still leaves the
		// default behaviour.
		EXPECT_EQ(c->SetScriptByName(k.name), k.kind) << k.name;
		EXPECT_EQ(c->GetBehaviour(), k.behaviour) << k.name;
	}
}

TEST_F(AICharacterLevel, FriendsCharacterTargetsAndMastersAndDistancesAsTheAIAsksThem)
{
	AICharacter* monster = at("Ghoul", k_monsters, 1000, 1000, 4);
	AICharacter* ally = at("Wight", k_monsters, 1300, 1000, 4);
	AICharacter* hero = at("Hero", k_heroes, 1000, 1400);
	AICharacter* fox = at("Fox", k_wildlife, 1000, 600);
	GameObject* crate = new GameObject();
	level.objects().Add(crate, "crate", "Decor");
	crate->SetPosition(Point3D<float>(1100, 1000, 0));
	// Friend: a character whose faction this one likes; no relation, a foe or no character is not.
	const struct
	{
		GameObject* other;
		bool isFriend;
	} friends[] = {{ally, true}, {hero, false}, {fox, false}, {crate, false}};
	for (const auto& c : friends)
	{
		// A null argument to AI_IsFriend asks about the current target, so each answer is checked
		// both directly and through the target.
		EXPECT_EQ(c.isFriend, monster->AI_IsFriend(c.other)) << c.other->GetName();
		// No object asks about the target.
		monster->AI_SetTarget(c.other);
		EXPECT_EQ(c.isFriend, monster->AI_IsFriend(nullptr)) << c.other->GetName();
		const bool character = c.other != crate;
		EXPECT_EQ(character, monster->AI_IsTargetACharacter()) << c.other->GetName();
		EXPECT_EQ(character ? c.other : nullptr, monster->AI_GetTargetAsCharacter()) << c.other->GetName();
		monster->AI_SetMaster(c.other);
		EXPECT_EQ(character, monster->AI_IsMasterACharacter()) << c.other->GetName();
		EXPECT_EQ(character ? c.other : nullptr, monster->AI_GetMasterAsCharacter()) << c.other->GetName();
	}
	monster->AI_SetTarget(nullptr);
	monster->AI_SetMaster(nullptr);
	EXPECT_FALSE(monster->AI_IsFriend(nullptr));
	EXPECT_FALSE(monster->AI_IsTargetACharacter());
	EXPECT_EQ(nullptr, monster->AI_GetTargetAsCharacter());
	EXPECT_FALSE(monster->AI_IsMasterACharacter());
	EXPECT_EQ(nullptr, monster->AI_GetMasterAsCharacter());

	// Closer than a squared distance, strictly; the hero stands 400 away.
	EXPECT_TRUE(monster->AI_IsCloserThan(400.0f * 400.0f + 1.0f, hero));
	// The hero is at (1000, 1400), 400 away, so the squared distance is 160000. The comparison is
	// strict, so exactly 160000 is not closer.
	EXPECT_FALSE(monster->AI_IsCloserThan(400.0f * 400.0f, hero));
	EXPECT_FALSE(monster->AI_IsCloserThan(1e12f, nullptr)) << "no target is never close";
	monster->AI_SetTarget(hero);
	// With a target set, a null argument measures to the target instead of failing.
	EXPECT_TRUE(monster->AI_IsCloserThan(400.0f * 400.0f + 1.0f, nullptr));
	EXPECT_FALSE(monster->AI_IsCloserThan(400.0f * 400.0f, nullptr));
	monster->AI_SetTarget(nullptr);
}

TEST_F(AICharacterLevel, ClearingAllAggroEmptiesEveryTableOfTheLevelTellingNoOne)
{
	AICharacter* monster = at("Ghoul", k_monsters, 1000, 1000, 4);
	AICharacter* wight = at("Wight", k_monsters, 1300, 1000, 4);
	AICharacter* hero = at("Hero", k_heroes, 1000, 1400);
	std::vector<std::string>& log = events;
	for (AICharacter* c : {monster, wight, hero})
		c->Brain().SetScript(std::make_unique<AggroRecorder>(&log));
	// Aggro is added both ways, so the hero is aggroed and also holds aggro. The log is cleared
	// afterwards so only what ClearAllAggro reports remains.
	monster->Brain().AI_AddAggro(&hero->Brain(), 10);
	wight->Brain().AI_AddAggro(&hero->Brain(), 20);
	hero->Brain().AI_AddAggro(&monster->Brain(), 5);
	ASSERT_TRUE(hero->Brain().AI_IsAggroed());
	log.clear();
	CharAI::ClearAllAggro();
	for (AICharacter* c : {monster, wight, hero})
	{
		EXPECT_FALSE(c->Brain().AI_HasAggro()) << c->GetName();
		EXPECT_FALSE(c->Brain().AI_IsAggroed()) << c->GetName();
	}
	// Unlike losing a target during an update, this clear calls no OnDeAggro on any behaviour.
	EXPECT_EQ(log, std::vector<std::string>{});
}
