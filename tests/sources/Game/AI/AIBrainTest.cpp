// The AI's dispatcher and its fixed work around the behaviour script, as sequences: events in,
// script handlers, state events and owner requests out, in order.
#include "AIBrain.h"
#include "AISDefault.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Log = std::vector<std::string>;

//! The character side of the AI, recording every request.
class Owner : public IAIOwner
{
public:
	explicit Owner(Log* l) : log(l) {}
	// Logs the duration, the event and an "r" suffix for repeating timers, and hands out ids
	// counting up from nextTimer. A fresh owner's first timer is therefore id 0, which is why the
	// tests expect "timer-0" when the tick timer stops.
	zad::s32 StartAITimer(zad::u32 ms, zad::s32 event, bool repeat) override
	{
		log->push_back("timer+" + std::to_string(ms) + "/" + std::to_string(event) + (repeat ? "r" : ""));
		return nextTimer++;
	}
	void StopAITimer(zad::s32 id) override { log->push_back("timer-" + std::to_string(id)); }
	bool AIIsInputBlocked() const override { return blocked; }
	void AIRaiseStateEvent(zad::s32 event, void*) override { log->push_back("state " + std::to_string(event)); }
	void AIEnableCollisions() override { log->push_back("collisions on"); }
	bool AIIsDead() const override { return dead; }
	bool AICanAct() const override { return canAct; }
	bool AIIsActive() const override { return true; }
	bool AIIsVisible() const override { return visible; }
	void AIKillSelf() override { log->push_back("kill"); }
	void AIForgetMaster() override { log->push_back("forget master"); }
	void AIEnterDeath(GameObject*) override { log->push_back("dead state"); }
	void AIRegenTick(bool inCombat) override { log->push_back(inCombat ? "regen in combat" : "regen"); }
	void AIDotHit(const AIDotList::Dot& d) override { log->push_back("dot " + std::to_string(d.damage)); }
	// Records the step and then defers to the base implementation, so the brain sees the default
	// result while the log still shows that a step was asked for.
	bool AIAnimationStep(AIHandler step, void* data) override
	{
		log->push_back("anim step");
		return IAIOwner::AIAnimationStep(step, data);
	}
	void AITransitions(bool myTurn) override { log->push_back(myTurn ? "transitions turn" : "transitions"); }
	void AIPerceive(bool, zad::s32) override { log->push_back("perceive"); }
	float AIGetHPFraction() const override { return hp; }
	// Stays null unless a test sets it. The hook-queue tests give each owner a distinct address,
	// so the queue's running character can be compared against a known owner.
	Character* AIGetCharacter() override { return self; }

	Log* log;
	// A fresh owner is unblocked, alive, able to act and visible. Tests flip these between calls
	// to open or close the brain's gates.
	bool blocked = false, dead = false, canAct = true, visible = true;
	// Full health; the health-hook test lowers it to 0.35 to fall under the 40 percent hook.
	float hp = 1.0f;
	// Set to 50 on a second owner so that its timer ids cannot be confused with the first owner's
	// ids starting at 0.
	zad::s32 nextTimer = 0;
	Character* self = nullptr;
};

//! A behaviour recording the handlers it receives.
class Script : public AISDefault
{
public:
	// The name is prefixed to every record, e.g. "me:OnInit". This keeps the handlers of two
	// brains apart when they share one log.
	explicit Script(Log* l, const char* n = "") : log(l), name(n) {}
	void rec(const std::string& what) { log->push_back(name + what); }
	void OnInit() override { rec("OnInit"); }
	void OnTerminate() override { rec("OnTerminate"); }
	void OnUpdate() override { rec("OnUpdate"); }
	void OnDied(GameObject*) override { rec("OnDied"); }
	void OnRevived(GameObject*) override { rec("OnRevived"); }
	void OnFriendSpotted(Character*) override { rec("OnFriendSpotted"); }
	void OnNeutralSpotted(Character*) override { rec("OnNeutralSpotted"); }
	void OnEnemySpotted(Character*) override { rec("OnEnemySpotted"); }
	void OnAggro(Character*) override { rec("OnAggro"); }
	void OnDeAggro(Character*) override { rec("OnDeAggro"); }
	void OnTargetDied() override { rec("OnTargetDied"); }
	void OnTargetOutOfSight() override { rec("OnTargetOutOfSight"); }
	void OnTargetOutOfRange() override { rec("OnTargetOutOfRange"); }
	void OnTargetInRangedRange() override { rec("OnTargetInRangedRange"); }
	void OnTargetInMeleeRange() override { rec("OnTargetInMeleeRange"); }
	void OnMasterDied() override { rec("OnMasterDied"); }
	void OnTimer(void*) override { rec("OnTimer"); }
	void OnAttackDelayExpired() override { rec("OnAttackDelayExpired"); }
	// The flag separates event 38 (first) from event 39 (second) in the event table.
	void OnCollisionBegin(GameObject*, bool first) override { rec(first ? "OnCollisionBegin first" : "OnCollisionBegin second"); }
	Log* log;
	std::string name;
};

// Resolves hook names through the ids map and returns -1 for any name not in it. It records each
// script start in order.
struct Scripts : IAIScriptHost
{
	zad::s32 GetIDFromName(const char* name) override
	{
		const auto it = ids.find(name);
		return it == ids.end() ? -1 : it->second;
	}
	// operator[] inserts false for an unknown id, so a script counts as not running until
	// StartScript marks it.
	bool IsScriptRunning(zad::s32 id) override { return running[id]; }
	// A started script stays running until a test clears its flag. Until then any further queued
	// hook has to wait.
	void StartScript(zad::s32 id) override
	{
		started.push_back(id);
		running[id] = true;
	}
	std::map<std::string, zad::s32> ids;
	std::map<zad::s32, bool> running;
	std::vector<zad::s32> started;
};

class AIBrainSequence : public ::testing::Test
{
protected:
	//! Every test starts with an empty turn queue whose turn is due.
	AIBrainSequence() { CharAI::s_updateQueue.Clear(); }
	// The script host and the external call queue are statics shared by all tests. Resetting them
	// stops a later test from seeing a pointer to this test's destroyed local Scripts or calls it
	// left queued.
	~AIBrainSequence() override
	{
		AIBrain::s_scriptHost = nullptr;
		CharAI::s_externScriptCallQueue.Clear();
	}
	// Builds a brain on the given owner and installs a recording script; per the tests this
	// already logs the repeating tick timer and OnInit, so callers clear the log before measuring.
	std::unique_ptr<AIBrain> make(Owner& owner, const char* name = "")
	{
		auto brain = std::make_unique<AIBrain>(owner);
		brain->SetScript(std::make_unique<Script>(&log, name));
		return brain;
	}
	Log log;
};
} // namespace

// Each step sets the input block, raises one event with null data and expects exactly the listed
// records. Brain state carries over from step to step, so the order of the table matters.
TEST_F(AIBrainSequence, EventSequencesReachScriptAndStateMachine)
{
	struct Step
	{
		bool blocked;
		zad::s32 id;
		Log out;
	};
	const Step steps[] = {
		{false, 0, {"state 50001"}},
		{false, 7, {"OnEnemySpotted"}},
		{false, 5, {"OnFriendSpotted"}},
		{false, 24, {"state 24"}},
		{false, 22, {"anim step", "state 22"}},
		{false, 28, {"anim step"}},
		{false, 29, {"OnTimer", "state 29"}},
		{false, 30, {"OnAttackDelayExpired", "state 30"}},
		{false, 38, {"OnCollisionBegin first"}},
		{false, 39, {"OnCollisionBegin second"}},
		{false, 46, {"collisions on", "state 46"}},
		{false, 50007, {"state 50007"}},
		// Blocked: perception and collisions are ignored, wishes still reach the state machine.
		{true, 7, {"state 7"}},
		{true, 39, {"state 39"}},
		{true, 1, {"state 50002"}},
		{true, 46, {"collisions on", "state 46"}},
		{true, 28, {"state 28"}},
	};
	Owner owner(&log);
	auto brain = make(owner);
	for (const Step& s : steps)
	{
		// Only the records of the current event are compared.
		log.clear();
		owner.blocked = s.blocked;
		brain->RaiseAIEvent(s.id, nullptr);
		EXPECT_EQ(log, s.out) << "event " << s.id << (s.blocked ? " blocked" : "");
	}
}

// Pausing starts a one-shot 1500 ms timer for event 35. While paused, events 12 and 14 reach no
// handler but do clear m_interacting. Raising 35 restores seeking, after which the same events
// reach the script.
TEST_F(AIBrainSequence, PausedTargetSeekingClearsInteractingButSkipsTheScript)
{
	Owner owner(&log);
	auto brain = make(owner);
	log.clear();
	brain->AI_PauseTargetSeeking(1500);
	EXPECT_EQ(log, (Log{"timer+1500/35"}));
	brain->m_interacting = true;
	log.clear();
	brain->RaiseAIEvent(12, nullptr);
	brain->RaiseAIEvent(14, nullptr);
	EXPECT_TRUE(log.empty());
	EXPECT_FALSE(brain->m_interacting);
	brain->RaiseAIEvent(35, nullptr);
	EXPECT_TRUE(brain->m_targetSeeking);
	brain->RaiseAIEvent(12, nullptr);
	brain->RaiseAIEvent(14, nullptr);
	EXPECT_EQ(log, (Log{"OnTargetOutOfRange", "OnTargetInMeleeRange"}));
}

TEST_F(AIBrainSequence, FollowerBoundAndDyingWithItsMasterDiesAndForgetsIt)
{
	Owner owner(&log);
	auto brain = make(owner);
	// An arbitrary non-null address passed as the event data of event 15; only its identity
	// matters to this test.
	GameObject* const master = reinterpret_cast<GameObject*>(0x100);
	brain->m_dieWithMaster = true;
	brain->m_boundToMaster = true;
	log.clear();
	brain->RaiseAIEvent(15, master);
	EXPECT_EQ(log, (Log{"OnMasterDied", "kill", "forget master"}));
}

// Dying runs OnDied, enters the owner's death state, stops tick timer 0 and then drops aggro on
// both sides, the other brain's handler first. While the owner is dead, new damage-over-time
// entries are refused and a tick only regenerates. Reviving restarts the 3000 ms repeating tick.
TEST_F(AIBrainSequence, TickRunsWhileAliveAndDeathStopsItAndClearsAggroBothWays)
{
	Owner owner(&log);
	Owner otherOwner(&log);
	otherOwner.nextTimer = 50;
	auto brain = make(owner, "me:");
	EXPECT_EQ(log, (Log{"timer+3000/37r", "me:OnInit"}));
	// The tick timer keeps the id the owner returned, 0 here; after death it reads -1.
	EXPECT_EQ(brain->GetTickTimerId(), 0);
	auto other = make(otherOwner, "other:");
	brain->AI_AddAggro(other.get(), 5);
	other->AI_AddAggro(brain.get(), 5);
	log.clear();
	brain->AI_AddDot(3000, 12, 1, nullptr);
	// Event 37 is the tick: with aggro present, regeneration runs in combat and the 12-damage
	// entry hits once.
	brain->RaiseAIEvent(37, nullptr);
	EXPECT_EQ(log, (Log{"regen in combat", "dot 12"}));
	log.clear();
	brain->RaiseAIEvent(2, nullptr);
	EXPECT_EQ(log, (Log{"me:OnDied", "dead state", "timer-0", "other:OnDeAggro", "me:OnDeAggro"}));
	EXPECT_EQ(brain->GetTickTimerId(), -1);
	EXPECT_FALSE(brain->AI_HasAggro());
	EXPECT_FALSE(brain->AI_IsAggroed());
	EXPECT_FALSE(other->AI_HasAggro());
	log.clear();
	owner.dead = true;
	brain->AI_AddDot(3000, 12, 1, nullptr);
	EXPECT_TRUE(brain->GetDots().GetDots().empty());
	brain->RaiseAIEvent(37, nullptr);
	EXPECT_EQ(log, (Log{"regen"}));
	owner.dead = false;
	log.clear();
	brain->RaiseAIEvent(3, nullptr);
	EXPECT_EQ(log, (Log{"timer+3000/37r", "me:OnRevived"}));
}

TEST_F(AIBrainSequence, ReplacingTheScriptTerminatesTheOldOneFirst)
{
	Owner owner(&log);
	auto brain = make(owner, "a:");
	log.clear();
	brain->SetScript(std::make_unique<Script>(&log, "b:"));
	// The old script terminates and its tick timer stops before the new timer starts and the new
	// script initialises.
	EXPECT_EQ(log, (Log{"a:OnTerminate", "timer-0", "timer+3000/37r", "b:OnInit"}));
}

// A blocked owner freezes everything, so m_lifeTimer stays at 16. Unblocked, one 16 ms update cuts
// the spell cooldown from 100 to 84, and the expiring life timer makes "kill" the first record.
// Then come transitions on this brain's turn, perception and OnUpdate. An owner that cannot act
// gets no update work at all.
TEST_F(AIBrainSequence, UpdateOrderAndGates)
{
	Owner owner(&log);
	auto brain = make(owner);
	brain->m_lifeTimer = 16;
	brain->m_spellCooldown = 100;
	owner.blocked = true;
	log.clear();
	brain->Update(16);
	EXPECT_TRUE(log.empty());
	EXPECT_EQ(brain->m_lifeTimer, 16) << "nothing counts during an input block";
	owner.blocked = false;
	brain->Update(16);
	EXPECT_EQ(brain->m_spellCooldown, 84);
	ASSERT_FALSE(log.empty());
	EXPECT_EQ(log[0], "kill");
	EXPECT_EQ(Log(log.begin() + 1, log.end()), (Log{"transitions turn", "perceive", "OnUpdate"}));
	owner.canAct = false;
	log.clear();
	brain->Update(16);
	EXPECT_TRUE(log.empty());
}

TEST_F(AIBrainSequence, SpeedFactorFollowsTheSlowAndItsEnd)
{
	Owner owner(&log);
	auto brain = make(owner);
	// A 2000 ms slow at factor 0.5; event 36 ends it and the factor returns to 1.0.
	brain->AI_SetSpeed(2000, 0.5f);
	EXPECT_FLOAT_EQ(brain->GetSpeedFactor(), 0.5f);
	brain->RaiseAIEvent(36, nullptr);
	EXPECT_FLOAT_EQ(brain->GetSpeedFactor(), 1.0f);
}

// Two characters die in one frame. The boss's OnDied hook, id 4, starts at once and the imp's
// waits in the shared queue. Destroying the imp removes its waiting call, so two later updates by
// an unrelated brain never start id 5 and leave the queue empty.
TEST_F(AIBrainSequence, HooksQueueAcrossCharactersAndADestroyedOneIsPurged)
{
	Scripts scripts;
	scripts.ids["AI_Boss_OnDied"] = 4;
	scripts.ids["AI_Imp_OnDied"] = 5;
	AIBrain::s_scriptHost = &scripts;
	Owner bossOwner(&log), impOwner(&log), bystanderOwner(&log);
	bossOwner.self = reinterpret_cast<Character*>(0x1000);
	impOwner.self = reinterpret_cast<Character*>(0x2000);
	auto boss = make(bossOwner);
	auto imp = make(impOwner);
	auto bystander = make(bystanderOwner);
	boss->SetExternalScript("Boss", true);
	imp->SetExternalScript("Imp", true);
	// Both die in one frame: the boss's hook starts at once, the imp's waits.
	boss->RaiseAIEvent(2, nullptr);
	imp->RaiseAIEvent(2, nullptr);
	EXPECT_EQ(scripts.started, (std::vector<zad::s32>{4}));
	EXPECT_EQ(CharAI::s_externScriptCallQueue.GetRunningCharacter(), bossOwner.self);
	// The imp is destroyed before its turn: its call goes with it.
	imp.reset();
	// Marking script 4 finished lets the queue move on during the next updates.
	scripts.running[4] = false;
	bystander->Update(16);
	bystander->Update(16);
	EXPECT_EQ(scripts.started, (std::vector<zad::s32>{4}));
	EXPECT_EQ(CharAI::s_externScriptCallQueue.GetSize(), 0u);
}

// Both bosses die, leaving two entries in the call queue. The teardown must discard them, so an
// update afterwards starts nothing beyond the first 4, and no character is left running.
TEST_F(AIBrainSequence, LevelTeardownDropsQueuedHookCalls)
{
	Scripts scripts;
	scripts.ids["AI_Boss_OnDied"] = 4;
	AIBrain::s_scriptHost = &scripts;
	Owner a(&log), b(&log);
	auto first = make(a);
	auto second = make(b);
	first->SetExternalScript("Boss", true);
	second->SetExternalScript("Boss", true);
	first->RaiseAIEvent(2, nullptr);
	second->RaiseAIEvent(2, nullptr);
	EXPECT_EQ(CharAI::s_externScriptCallQueue.GetSize(), 2u);
	AIBrain::OnLevelTeardown();
	// The next level's script 4 is another script: nothing of the old level may start it.
	scripts.running[4] = false;
	first->Update(16);
	EXPECT_EQ(scripts.started, (std::vector<zad::s32>{4}));
	EXPECT_EQ(CharAI::s_externScriptCallQueue.GetRunningCharacter(), nullptr);
}

// At 0.35 of full health the 40 percent hook starts during an update. Two updates still start
// script 9 only once.
TEST_F(AIBrainSequence, HealthHooksFireFromTheUpdate)
{
	Scripts scripts;
	scripts.ids["AI_Boss_OnHP40"] = 9;
	AIBrain::s_scriptHost = &scripts;
	Owner owner(&log);
	auto boss = make(owner);
	boss->SetExternalScript("Boss", true);
	owner.hp = 0.35f;
	boss->Update(16);
	boss->Update(16);
	EXPECT_EQ(scripts.started, (std::vector<zad::s32>{9}));
}

// b is dead, so advancing the queue by 16 ms moves the front past it to bc. Destroying bb then
// removes it from the queue, leaving two entries.
TEST_F(AIBrainSequence, TurnQueueSkipsAIsThatCannotAct)
{
	CharAI::s_updateQueue.Clear();
	Owner a(&log), b(&log), c(&log);
	auto ba = make(a);
	auto bb = make(b);
	auto bc = make(c);
	b.dead = true;
	EXPECT_TRUE(ba->IsMyTurn());
	CharAI::s_updateQueue.IncUpdateQueue(16);
	EXPECT_TRUE(bc->IsMyTurn() == false) << "the new turn waits 180 ms";
	EXPECT_EQ(CharAI::s_updateQueue.GetQueue().front(), bc.get());
	bb.reset();
	EXPECT_EQ(CharAI::s_updateQueue.GetQueue().size(), 2u);
}

// Destroying the caster clears the entry's source but keeps the entry, which still deals its 4
// damage on the next tick.
TEST_F(AIBrainSequence, DamageOverTimeForgetsASourceThatIsDestroyed)
{
	Owner victimOwner(&log), casterOwner(&log);
	casterOwner.self = reinterpret_cast<Character*>(0x3000);
	auto victim = make(victimOwner);
	auto caster = make(casterOwner);
	victim->AI_AddDot(6000, 4, 1, casterOwner.self);
	caster.reset();
	ASSERT_EQ(victim->GetDots().GetDots().size(), 1u);
	EXPECT_EQ(victim->GetDots().GetDots().front().source, nullptr);
	log.clear();
	victim->RaiseAIEvent(37, nullptr);
	EXPECT_EQ(log, (Log{"regen", "dot 4"})) << "the entry still hits, from no source";
}

// Turn eligibility ignores canAct and requires only that the owner is visible and not dead.
TEST_F(AIBrainSequence, ATurnGoesToAnyoneShownAndAliveWhateverItsState)
{
	Owner owner(&log);
	auto brain = make(owner);
	owner.canAct = false; // scared or in limbo: no update of its own, but still in the turns
	EXPECT_TRUE(brain->IsTurnEligible());
	owner.visible = false;
	EXPECT_FALSE(brain->IsTurnEligible());
	owner.visible = true;
	owner.dead = true;
	EXPECT_FALSE(brain->IsTurnEligible());
}
