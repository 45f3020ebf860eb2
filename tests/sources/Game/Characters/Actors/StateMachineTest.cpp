// The character state machine and its states: the state entered per request in every state
// (guards included), re-requested stun and fear, the attack delay, idle turning into moving at
// 30 units, and the choreography of death, despawn, limbus and respawn.
#include "ActorTestSupport.h"

using namespace actortest;

namespace
{
typedef CharStateMachine SM;

class ActorStateMachine : public ActorTables
{
protected:
	//! One frame of the character's parts that the machine depends on.
	void Frame(EventCharacter& c, zad::u32 dt = 40)
	{
		m_host.dt = dt;
		// The timers run first, so a bit a timer clears in this frame is already seen by this
		// frame's state update; the stun test counts on that.
		c.CharTimers::Update();
		c.CharStateMachine::Update();
		c.CharAnimator::Update();
	}
	void Frames(EventCharacter& c, int n)
	{
		for (int i = 0; i < n; ++i)
			Frame(c);
	}

	TestObjectHost m_host;
};

struct RequestCase
{
	int from;
	int event;
	int expected;
	const char* why;
};
} // namespace

TEST_F(ActorStateMachine, StateEnteredPerRequestAsATable)
{
	const RequestCase cases[] = {
		{SM::CS_IDLE, 50004, SM::CS_ATTACK, "attack without a running delay"},
		{SM::CS_IDLE, 50001, SM::CS_MOVE, "move"},
		{SM::CS_IDLE, 50010, SM::CS_KNOCKED_BACK, "knock-back on an idle character always succeeds"},
		{SM::CS_IDLE, 50012, SM::CS_SCARED, "fear"},
		{SM::CS_IDLE, 50003, SM::CS_INTERACT, "interaction"},
		{SM::CS_IDLE, 50006, SM::CS_CAST, "cast"},
		{SM::CS_IDLE, 50008, SM::CS_IDLE, "there is no request 50008"},
		{SM::CS_MOVE, 50002, SM::CS_MOVE, "a moving character ignores the idle request"},
		{SM::CS_MOVE, 50001, SM::CS_MOVE, "and a new move request"},
		{SM::CS_MOVE, 46, SM::CS_IDLE, "destination reached"},
		{SM::CS_ATTACK, 50004, SM::CS_ATTACK, "no transition for a new attack"},
		{SM::CS_ATTACK, 50001, SM::CS_MOVE, "an attack gives way to moving"},
		{SM::CS_ATTACK, 22, SM::CS_IDLE, "attack animation ended"},
		{SM::CS_SKILL, 50009, SM::CS_SKILL, "a skill ends only by its animation or death"},
		{SM::CS_SKILL, 50007, SM::CS_DEAD, "death ends a skill"},
		{SM::CS_CAST, 50010, SM::CS_CAST, "a cast is not knocked back"},
		{SM::CS_KNOCKED_BACK, 50007, SM::CS_KNOCKED_BACK, "knock-back handles death itself"},
		{SM::CS_KNOCKED_BACK, 22, SM::CS_IDLE, "knock-back ended"},
		{SM::CS_INJURED, 50010, SM::CS_KNOCKED_BACK, "hit state: knock-back without a guard"},
		{SM::CS_SCARED, 22, SM::CS_SCARED, "fear re-enters itself at each animation end"},
		{SM::CS_SCARED, 32, SM::CS_IDLE, "fear expired"},
		{SM::CS_SCARED, 50012, SM::CS_SCARED, "no fear transition while scared"},
		{SM::CS_STUNNED, 31, SM::CS_STUNNED, "the stunned state watches its bit instead"},
		{SM::CS_STUNNED, 50012, SM::CS_STUNNED, "fear is refused while stunned"},
		{SM::CS_DEAD, 50009, SM::CS_DEAD, "the dead are not hit"},
		{SM::CS_DEAD, 33, SM::CS_DESPAWN, "despawn timer"},
		{SM::CS_DESPAWN, 47, SM::CS_LIMBUS, "despawn finished"},
		{SM::CS_LIMBUS, 34, SM::CS_SPAWN, "respawn timer"},
		{SM::CS_LIMBUS, 50001, SM::CS_LIMBUS, "limbus ignores requests"},
		{SM::CS_SPAWN, 23, SM::CS_IDLE, "spawn section ended"},
		{SM::CS_SPAWN, 50012, SM::CS_SPAWN, "no fear while spawning"},
		{SM::CS_INTERACT, 50002, SM::CS_IDLE, "interaction left for idle"},
		{SM::CS_ANIM, 50001, SM::CS_MOVE, "a played animation gives way to moving"},
		{SM::CS_ANIM, 50002, SM::CS_ANIM, "but not to idle"},
	};
	for (const RequestCase& k : cases)
	{
		EventCharacter c;
		// Per the respawn test, Set(10, 2 << 8) means respawn after 2 s. A nonzero value here
		// keeps the despawn-to-limbus case from marking the character for deletion.
		c.Set(10, 1 << 8); // can respawn: leaving despawn does not delete
		// _SetState puts the character straight into the starting state without any guard, so each
		// case tests only the one event that follows.
		c._SetState(k.from, -1, nullptr);
		ASSERT_EQ(c.SM_GetState(), k.from) << k.why;
		c.RaiseStateEvent(k.event, nullptr);
		EXPECT_EQ(c.SM_GetState(), k.expected) << k.why;
	}
}

TEST_F(ActorStateMachine, GuardsDecideAsATable)
{
	struct GuardCase
	{
		int from;
		int event;
		bool interruptable;
		bool attackDelay;
		int expected;
	};
	// The attack delay bit refuses an attack request from idle or moving. An attack that may not
	// be interrupted refuses knock-back, stun and fear but still takes the hit (50009) into the
	// injured state. Knock-back from idle and stun from moving pass without it.
	const GuardCase cases[] = {
		{SM::CS_IDLE, 50004, true, true, SM::CS_IDLE},
		{SM::CS_MOVE, 50004, true, true, SM::CS_MOVE},
		{SM::CS_MOVE, 50004, true, false, SM::CS_ATTACK},
		{SM::CS_ATTACK, 50010, false, false, SM::CS_ATTACK},
		{SM::CS_ATTACK, 50010, true, false, SM::CS_KNOCKED_BACK},
		{SM::CS_ATTACK, 50011, false, false, SM::CS_ATTACK},
		{SM::CS_ATTACK, 50012, false, false, SM::CS_ATTACK},
		{SM::CS_ATTACK, 50009, false, false, SM::CS_INJURED},
		{SM::CS_IDLE, 50010, false, false, SM::CS_KNOCKED_BACK},
		{SM::CS_MOVE, 50011, false, false, SM::CS_STUNNED},
	};
	for (const GuardCase& k : cases)
	{
		EventCharacter c;
		c._SetState(k.from, -1, nullptr);
		c.m_interruptable = k.interruptable;
		if (k.attackDelay)
			c.m_status |= SM::k_attackDelay;
		else
			c.m_status &= ~SM::k_attackDelay;
		c.RaiseStateEvent(k.event, nullptr);
		EXPECT_EQ(c.SM_GetState(), k.expected) << k.from << " / " << k.event;
	}
}

TEST_F(ActorStateMachine, TheAttackDelayStartsWhenTheAttackIsLeft)
{
	EventCharacter c;
	c.SM_SetIdleState(false, nullptr);
	c.SM_SetAttackState(nullptr, false);
	ASSERT_TRUE(c.SM_IsAttacking());
	// The attack state sets the action flags to 3; the knocked-down death test sees 1.
	EXPECT_EQ(c.m_actionFlags, 3);
	EXPECT_EQ(c.ANIM_GetLevelEntry(0).row, R_ATTACK);
	// Timer 0 stays idle during 20 frames of attack: the delay only starts when event 22 leaves
	// the attack.
	Frames(c, 20); // the attack lasts; the delay has not started yet
	EXPECT_FALSE(c.TMR_IsActive(0));
	c.RaiseStateEvent(22, nullptr);
	ASSERT_TRUE(c.SM_IsIdle());
	EXPECT_TRUE(c.TMR_IsActive(0));
	c.RaiseStateEvent(50004, nullptr);
	EXPECT_TRUE(c.SM_IsIdle()) << "refused while the 500 ms delay runs";
	// Trace: 12 frames are 480 ms, still short of the 500 ms delay. The 13th frame reaches 520 ms,
	// its timer raises event 30, and the next attack request passes.
	Frames(c, 12);
	c.RaiseStateEvent(50004, nullptr);
	EXPECT_TRUE(c.SM_IsIdle()) << "480 ms";
	Frame(c);
	c.RaiseStateEvent(50004, nullptr);
	EXPECT_TRUE(c.SM_IsAttacking()) << "after event 30";
}

TEST_F(ActorStateMachine, AStunIsRequestedAgainEveryFrameUntilTheAttackEnds)
{
	EventCharacter c;
	c.SM_SetIdleState(false, nullptr);
	c.SM_SetAttackState(nullptr, false);
	c.m_interruptable = false;
	c.SM_SetStunState(3000, nullptr, false);
	// With true the query answers from the stun bit, with false from the state: the bit is set
	// while the attack keeps the state.
	EXPECT_TRUE(c.SM_IsStunned(true));
	EXPECT_FALSE(c.SM_IsStunned(false));
	EXPECT_TRUE(c.SM_IsAttacking());
	// The stun bit alone already blocks control, even though the state is still attacking.
	EXPECT_FALSE(c.CTRLIsAllowed());
	Frames(c, 5);
	EXPECT_TRUE(c.SM_IsAttacking()) << "refused every frame while the attack may not be interrupted";
	c.RaiseStateEvent(22, nullptr); // the attack ends
	// The stun request repeated in this frame passes now that the attack has ended, and the stun
	// row plays.
	Frame(c);
	EXPECT_TRUE(c.SM_IsStunned(false));
	EXPECT_EQ(c.ANIM_GetLevelEntry(0).row, R_STUN);
	EXPECT_TRUE(c.SM_IsIncapacitated());
	// 3000 ms after the request the bit clears and the next update returns to idle, while the
	// stun animation would still play.
	Frames(c, 68);
	EXPECT_TRUE(c.SM_IsStunned(false));
	EXPECT_TRUE(c.SM_IsStunned(true));
	Frame(c); // 3000 ms: the timers clear the bit, the update that follows leaves for idle
	EXPECT_FALSE(c.SM_IsStunned(true));
	EXPECT_TRUE(c.SM_IsIdle());
	EXPECT_TRUE(c.CTRLIsAllowed());
}

TEST_F(ActorStateMachine, TheRepeatedStunRequestPassesOnceTheGuardAllowsIt)
{
	EventCharacter c;
	c.SM_SetIdleState(false, nullptr);
	c.SM_SetAttackState(nullptr, false);
	c.m_interruptable = false;
	c.SM_SetStunState(3000, nullptr, false);
	Frames(c, 3);
	EXPECT_TRUE(c.SM_IsAttacking());
	// Nothing else changes, yet the next frame's repeated request gets past the guard.
	c.m_interruptable = true; // the behaviour now lets the attack be interrupted
	Frame(c);
	EXPECT_TRUE(c.SM_IsStunned(false));
}

TEST_F(ActorStateMachine, AStunThatOutlastsNothingNeverHappens)
{
	EventCharacter c;
	c.SM_SetIdleState(false, nullptr);
	c.SM_SetAttackState(nullptr, false);
	c.m_interruptable = false;
	c.SM_SetStunState(200, nullptr, false);
	// 6 frames are 240 ms, past the 200 ms stun, so the bit has cleared before the attack ends and
	// the attack end leads to idle.
	Frames(c, 6);
	EXPECT_FALSE(c.SM_IsStunned(true));
	c.RaiseStateEvent(22, nullptr);
	Frames(c, 3);
	EXPECT_TRUE(c.SM_IsIdle());
}

TEST_F(ActorStateMachine, ASecondFearDoesNotRestartItsTimer)
{
	EventCharacter c;
	c.SM_SetIdleState(false, nullptr);
	c.SM_SetScareState(1000, nullptr, false);
	ASSERT_TRUE(c.SM_IsScared(false));
	EXPECT_FALSE(c.SM_IsIncapacitated());
	Frames(c, 10);
	c.SM_SetScareState(1000, nullptr, false);
	// Only one of the ten timer slots runs after the second request, so the first fear's timer was
	// not doubled.
	int timers = 0;
	for (unsigned int i = 0; i < 10; ++i)
		timers += c.TMR_IsActive(i) ? 1 : 0;
	EXPECT_EQ(timers, 1);
	// 10 frames before plus 15 after are 25 × 40 = 1000 ms from the first request, so the second
	// request did not push the end back.
	Frames(c, 15); // 1000 ms in all: event 32 sends the character to idle
	EXPECT_TRUE(c.SM_IsIdle());
}

TEST_F(ActorStateMachine, TheScaredStateFleesInANewDirectionAtEachSection)
{
	EventCharacter c;
	c.SM_SetIdleState(false, nullptr);
	c.SM_SetScareState(5000, nullptr, false);
	const Point3D<float> first = c.GetHeadingDirection();
	// The direction is not zero and its x stays within one unit.
	EXPECT_GT(first.lengthSQ(), 0.0f);
	EXPECT_LE(std::fabs(first.x), 1.0f);
	c.RaiseStateEvent(22, nullptr); // re-enters itself with a fresh direction
	EXPECT_TRUE(c.SM_IsScared(false));
	// Event 22 re-enters the scared state, and the heading has to differ from the first one.
	EXPECT_FALSE(c.GetHeadingDirection() == first);
}

TEST_F(ActorStateMachine, IdleSwitchesToMovingAtThirtyUnits)
{
	struct Case
	{
		float distance;
		int expected;
	};
	// The switch is inclusive: 29.9 units along y stay idle, while exactly 30.0 moves.
	for (const Case& k : {Case{29.9f, SM::CS_IDLE}, Case{30.0f, SM::CS_MOVE}, Case{200.0f, SM::CS_MOVE}})
	{
		EventCharacter c;
		c.SM_SetIdleState(false, nullptr);
		c.m_destination = c.GetPosition() + Point3D<float>(0.0f, k.distance, 0.0f);
		Frame(c);
		EXPECT_EQ(c.SM_GetState(), k.expected) << k.distance;
	}
}

TEST_F(ActorStateMachine, KeepAnimationLeavesTheAnimationAndFlagsAlone)
{
	EventCharacter c;
	c.SM_SetAnimState(R_SEQ3, false, false);
	c.m_actionFlags = 3;
	// With keep-animation set, entering idle leaves R_SEQ3 playing and the flags at 3.
	c.SM_SetIdleState(true, nullptr);
	EXPECT_TRUE(c.SM_IsIdle());
	EXPECT_EQ(c.ANIM_GetLevelEntry(0).row, R_SEQ3);
	EXPECT_EQ(c.m_actionFlags, 3);
	// A move request clears keep-animation and puts the walk row on level 0.
	c.RaiseStateEvent(50001, nullptr);
	EXPECT_FALSE(c.m_keepAnim);
	EXPECT_EQ(c.ANIM_GetLevelEntry(0).row, R_WALK);
}

TEST_F(ActorStateMachine, RequestsSetTheirAnimationsAsATable)
{
	struct Case
	{
		const char* what;
		// The lambdas capture nothing, so each converts to a plain function pointer. The qualified
		// CharStateMachine:: calls bypass any override in EventCharacter.
		void (*request)(EventCharacter&);
		int state;
		int row;
	};
	// Cast 1 and interaction -1 leave the character idle. Interaction 4 turns into an attack. A
	// missing or out-of-table row is refused unless it plays until released, which enters the
	// animation state while the idle row stays on.
	const Case cases[] = {
		{"dodge", [](EventCharacter& c) { c.CharStateMachine::SM_SetDodgingState(nullptr, false); }, SM::CS_INJURED, R_DODGE},
		{"block", [](EventCharacter& c) { c.CharStateMachine::SM_SetBlockingState(nullptr, false); }, SM::CS_INJURED, R_BLOCK},
		{"hurt", [](EventCharacter& c) { c.CharStateMachine::SM_SetInjureState(nullptr, false); }, SM::CS_INJURED, R_HURT},
		{"knock-back", [](EventCharacter& c) { c.CharStateMachine::SM_SetKnockBackState(false, nullptr, false); },
		 SM::CS_KNOCKED_BACK, R_KNOCK},
		{"knock-down", [](EventCharacter& c) { c.CharStateMachine::SM_SetKnockBackState(true, nullptr, false); },
		 SM::CS_KNOCKED_BACK, R_KNOCK_DOWN},
		{"cast 0", [](EventCharacter& c) { c.SM_SetCastState(0, nullptr, false); }, SM::CS_CAST, R_CAST0},
		{"cast 1 is outside the list", [](EventCharacter& c) { c.SM_SetCastState(1, nullptr, false); }, SM::CS_IDLE, R_IDLE},
		{"interaction 3", [](EventCharacter& c) { c.SM_SetInteractState(3, nullptr, false); }, SM::CS_INTERACT,
		 R_INTERACT3},
		{"interaction 4 is an attack", [](EventCharacter& c) { c.SM_SetInteractState(4, nullptr, false); },
		 SM::CS_ATTACK, R_ATTACK},
		{"interaction -1", [](EventCharacter& c) { c.SM_SetInteractState(-1, nullptr, false); }, SM::CS_IDLE, R_IDLE},
		{"death", [](EventCharacter& c) { c.SM_SetDeadState(false, nullptr, false); }, SM::CS_DEAD, R_DEATH},
		{"forced spawn", [](EventCharacter& c) { c.SM_SetSpawnState(); }, SM::CS_SPAWN, R_SPAWN},
		{"played animation", [](EventCharacter& c) { c.SM_SetAnimState(R_SEQ3, true, false); }, SM::CS_ANIM, R_SEQ3},
		// A row that cannot play would never end: a character waiting for its end stays put.
		{"animation row outside the table", [](EventCharacter& c) { c.SM_SetAnimState(9999, true, false); },
		 SM::CS_IDLE, R_IDLE},
		{"no animation row", [](EventCharacter& c) { c.SM_SetAnimState(-1, true, false); }, SM::CS_IDLE, R_IDLE},
		{"played until released, whatever the row", [](EventCharacter& c) { c.SM_SetAnimState(-1, false, true); },
		 SM::CS_ANIM, R_IDLE},
	};
	for (const Case& k : cases)
	{
		EventCharacter c;
		c.SM_SetIdleState(false, nullptr);
		k.request(c);
		EXPECT_EQ(c.SM_GetState(), k.state) << k.what;
		EXPECT_EQ(c.ANIM_GetLevelEntry(0).row, k.row) << k.what;
		// Whatever the request, no animation is left pending afterwards.
		EXPECT_EQ(c.m_pendingAnim, -1) << k.what;
	}
}

TEST_F(ActorStateMachine, AKnockBackBlowPicksTheOtherDeathOnce)
{
	EventCharacter c;
	c.SM_SetIdleState(false, nullptr);
	// The knock-back flag chooses the alternative death and despawn rows and is cleared by that
	// death, so a second death picks the plain rows again.
	c.SM_SetLastHitKnockedBack(true);
	c.SM_SetDeadState(false, nullptr, true);
	EXPECT_EQ(c.ANIM_GetLevelEntry(0).row, R_DEATH_ALT);
	EXPECT_EQ(c.m_despawnAnim, R_DESPAWN_ALT);
	EXPECT_FALSE(c.m_lastHitKnockedBack);
	c.SM_SetDeadState(false, nullptr, true);
	EXPECT_EQ(c.ANIM_GetLevelEntry(0).row, R_DEATH);
	EXPECT_EQ(c.m_despawnAnim, R_DESPAWN);
}

TEST_F(ActorStateMachine, AKnockedBackCharacterFoundDeadDiesWithoutItsDeathAnimation)
{
	EventCharacter c;
	c.m_kind = Character::k_kindMonster;
	c.SM_SetIdleState(false, nullptr);
	c.CharStateMachine::SM_SetKnockBackState(true, nullptr, false);
	c.m_dead = true;
	// Per the request table, knock-back handles death itself: the character stays knocked back,
	// and only event 23 ends it into the dead state.
	c.RaiseStateEvent(50007, nullptr);
	EXPECT_TRUE(c.SM_IsKnockedBack());
	c.Take();
	c.RaiseStateEvent(23, nullptr);
	EXPECT_TRUE(c.SM_IsDead());
	EXPECT_TRUE(c.m_skipDeathAnim);
	EXPECT_TRUE(c.ANIM_IsStopped());
	EXPECT_EQ(c.ANIM_GetLevelEntry(0).row, R_KNOCK_DOWN) << "the knocked-down pose stays";
	// The skipped death still ends: the despawn follows 2000 ms later.
	Frames(c, 50);
	EXPECT_EQ(c.SM_GetState(), SM::CS_DESPAWN);
}

TEST_F(ActorStateMachine, AMonsterDiesDespawnsAndIsDeletedWhenItCannotRespawn)
{
	RecordingCharacterHost host;
	EventCharacter c;
	c.m_kind = Character::k_kindMonster;
	c.SetVisible(true);
	c.SM_SetIdleState(false, nullptr);
	c.SM_SetDeadState(false, nullptr, false);
	ASSERT_TRUE(c.SM_IsDead());
	c.EndClip(); // the death animation ends
	// The end of the death clip removes the body.
	EXPECT_EQ(c.GetPhysicalObject(), nullptr);
	// 49 frames are 1960 ms, still dead; the 50th frame reaches 2000 ms and starts the despawn.
	Frames(c, 49);
	EXPECT_TRUE(c.SM_IsDead());
	Frame(c); // 2000 ms
	ASSERT_TRUE(c.SM_GetState() == SM::CS_DESPAWN);
	EXPECT_EQ(c.ANIM_GetLevelEntry(0).row, R_DESPAWN);
	// Without a respawn time, the despawn end marks the monster for deletion, hides it and leaves
	// it in limbus.
	c.EndClip();
	EXPECT_TRUE(c.SM_IsInLimbus());
	EXPECT_TRUE(c.HasBeenMarkedForDeletion());
	EXPECT_FALSE(c.IsVisible());
	EXPECT_TRUE(host.log.empty()) << "a monster's death starts no script and no music";
}

TEST_F(ActorStateMachine, ACharacterThatCanRespawnWaitsInLimbusAndComesBackHome)
{
	EventCharacter c;
	c.m_kind = Character::k_kindMonster;
	// Marked dead before the death request, which passes true as its third argument, like the
	// knocked-down case.
	c.Set(10, 2 << 8); // respawn after 2 s
	c.m_homePosition = Point3D<float>(100.0f, 200.0f, 0.0f);
	c.SetPosition(Point3D<float>(500.0f, 500.0f, 0.0f));
	c.SetVisible(true);
	c.SM_SetIdleState(false, nullptr);
	c.m_dead = true;
	c.SM_SetDeadState(false, nullptr, true);
	c.EndClip();
	Frames(c, 50);
	ASSERT_TRUE(c.SM_GetState() == SM::CS_DESPAWN);
	// Event 47 finishes the despawn directly, without playing its clip to the end.
	c.RaiseStateEvent(47, nullptr);
	ASSERT_TRUE(c.SM_IsInLimbus());
	EXPECT_FALSE(c.HasBeenMarkedForDeletion());
	EXPECT_FALSE(c.IsVisible());
	// 49 frames are 1960 ms in limbus. The 50th reaches 2 s and respawns the character: visible,
	// not dead, back at its home position.
	Frames(c, 49);
	EXPECT_TRUE(c.SM_IsInLimbus());
	Frame(c);
	EXPECT_TRUE(c.SM_IsSpawning());
	EXPECT_TRUE(c.IsVisible());
	EXPECT_FALSE(c.IsDead());
	EXPECT_EQ(c.GetPosition(), c.m_homePosition);
	c.EndClip();
	EXPECT_TRUE(c.SM_IsIdle());
}

TEST_F(ActorStateMachine, ThePlayersDeathStartsItsScriptOnce)
{
	struct Case
	{
		std::vector<std::string> scripts;
		std::vector<bool> running;
		std::vector<std::string> log;
	};
	// The death script only starts when the host lists it and it is not already running. It then
	// logs the script, music -1 and sound off. Otherwise the log stays empty.
	const Case cases[] = {
		{{"Intro", "PlayerDeathScript"}, {false, false}, {"script PlayerDeathScript", "music -1", "sound off"}},
		{{"Intro"}, {false}, {}},
		{{"PlayerDeathScript"}, {true}, {}},
	};
	for (const Case& k : cases)
	{
		RecordingCharacterHost host;
		host.scripts = k.scripts;
		host.running = k.running;
		EventCharacter c;
		c.m_kind = Character::k_kindPlayer;
		c.SM_SetIdleState(false, nullptr);
		c.SM_SetDeadState(false, nullptr, false);
		c.EndClip();
		// 100 frames are 4000 ms, twice the monster's despawn delay, yet the player stays dead and
		// none of the ten timer slots runs.
		Frames(c, 100);
		EXPECT_TRUE(c.SM_IsDead());
		EXPECT_EQ(host.log, k.log);
		for (unsigned int i = 0; i < 10; ++i)
			EXPECT_FALSE(c.TMR_IsActive(i)) << "no despawn timer for the player";
	}
}

TEST_F(ActorStateMachine, ASwitchToAnUnregisteredStateLeavesNoState)
{
	EventCharacter c;
	c.SM_SetIdleState(false, nullptr);
	// State 20 is not registered, so the machine ends up with no state (-1). Neither a request nor
	// an update brings one back; only an explicit state request does.
	c._SetMiscState(20);
	EXPECT_EQ(c.SM_GetState(), -1);
	c.RaiseStateEvent(50001, nullptr);
	c.CharStateMachine::Update();
	EXPECT_EQ(c.SM_GetState(), -1);
	EXPECT_FALSE(c.SM_IsIdle());
	c.SM_SetIdleState(false, nullptr);
	EXPECT_TRUE(c.SM_IsIdle());
}

TEST_F(ActorStateMachine, ABodyWithoutAnAnimatedRootStaysWhereItIs)
{
	EventCharacter c;
	c.SetPosition(Point3D<float>(500.0f, 700.0f, 0.0f));
	c.SM_SetIdleState(false, nullptr);
	c.SM_SetDeadState(false, nullptr, true);
	// A death with true as its third argument leaves the action flags at 1. Two full updates then
	// keep the position where it was set.
	ASSERT_EQ(c.m_actionFlags, 1);
	c.Update();
	c.Update();
	EXPECT_EQ(c.GetPosition().x, 500.0f);
	EXPECT_EQ(c.GetPosition().y, 700.0f);
}
