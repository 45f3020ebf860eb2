// The character animator: the events raised per step for single, sequence, repeated, endless
// and nested rows, the pending row of calls made from inside event handlers, the speed rules
// and the cues of a step.
#include "ActorTestSupport.h"

using namespace actortest;

namespace
{
// Event numbers in the order the character raised them; Take hands back the ones recorded since
// the previous Take, which is why each comparison below sees only the latest step's events.
typedef std::vector<int> Events;

class ActorAnimator : public ActorTables
{
protected:
	TestObjectHost m_host;
};

// One row's run: events and clips are parallel lists, where entry 0 belongs to ANIM_Set and entry
// i to the i-th clip end. The loop below indexes clips by the events index, so both lists need the
// same length.
struct SequenceCase
{
	const char* name;
	int row;
	//! Events of ANIM_Set, then of each clip end in turn.
	std::vector<Events> events;
	//! The clip playing after ANIM_Set and after each clip end (-1 stopped).
	std::vector<int> clips;
};
} // namespace

TEST_F(ActorAnimator, EventsPerStepAsATable)
{
	// Clip numbers step by 10 from one step to the next, e.g. 1001, 1011, 1021 for the sequence. A
	// repeated row keeps its clip 1002 for three plays. The nested row plays 1004, then its
	// child's 1005 and 1015, then returns to the parent's 1024. Every run ends with the same 27,
	// 25, 22 and clip -1.
	const SequenceCase cases[] = {
		{"single row of three steps plays its first only", R_SINGLE3, {{24, 26}, {27, 25, 22}}, {1000, -1}},
		{"sequence of three steps",
		 R_SEQ3,
		 {{24, 26}, {27, 23, 26}, {27, 23, 26}, {27, 25, 22}},
		 {1001, 1011, 1021, -1}},
		{"repeat count 2 plays three times",
		 R_REPEAT2,
		 {{24, 26}, {27, 25, 23, 24, 26}, {27, 25, 23, 24, 26}, {27, 25, 22}},
		 {1002, 1002, 1002, -1}},
		{"a nested row returns to its parent",
		 R_NESTING,
		 {{24, 26}, {27, 23, 26, 24, 26}, {27, 23, 26}, {27, 25, 27, 23, 26}, {27, 25, 22}},
		 {1004, 1005, 1015, 1024, -1}},
	};
	for (const SequenceCase& k : cases)
	{
		// A fresh character per case, so no row or recorded event carries over from the previous
		// case.
		EventCharacter c;
		c.ANIM_Set(k.row);
		EXPECT_EQ(c.Take(), k.events[0]) << k.name;
		EXPECT_EQ(c.ANIM_GetCurrentlyPlayedAnimDict(), k.clips[0]) << k.name;
		for (size_t i = 1; i < k.events.size(); ++i)
		{
			c.EndClip();
			EXPECT_EQ(c.Take(), k.events[i]) << k.name << ", clip end " << i;
			EXPECT_EQ(c.ANIM_GetCurrentlyPlayedAnimDict(), k.clips[i]) << k.name << ", clip end " << i;
		}
		EXPECT_TRUE(c.ANIM_IsStopped()) << k.name;
	}
}

// Each of six clip ends raises the same loop events and leaves repeats at -1. Only after
// ANIM_StopLoop does the next end raise the closing 27, 25, 22 and stop the animator.
TEST_F(ActorAnimator, AnEndlessRowEndsOnlyAfterStopLoop)
{
	EventCharacter c;
	c.ANIM_Set(R_ENDLESS);
	c.Take();
	for (int i = 0; i < 6; ++i)
	{
		c.EndClip();
		EXPECT_EQ(c.Take(), (Events{27, 25, 23, 24, 26}));
		EXPECT_EQ(c.ANIM_GetLevelEntry(0).repeats, -1);
	}
	c.ANIM_StopLoop();
	c.EndClip();
	EXPECT_EQ(c.Take(), (Events{27, 25, 22}));
	EXPECT_TRUE(c.ANIM_IsStopped());
}

namespace
{
//! Calls ANIM_Set twice from inside the handler of event 27.
class TwoSetsCharacter : public EventCharacter
{
public:
	void RaiseAIEvent(int event, void* data) override
	{
		// The base handler records the event before the nested sets, so 27 comes first in the
		// list. Clearing armed before calling ANIM_Set keeps the events those calls raise from
		// triggering the sets again.
		EventCharacter::RaiseAIEvent(event, data);
		if (event == 27 && armed)
		{
			armed = false;
			ANIM_Set(R_SINGLE3);
			ANIM_Set(R_SEQ3);
		}
	}
	bool armed = false;
};
} // namespace

// Expected: the endless row's usual loop events (27, 25, 23, 24, 26) and then 24, 26 once for
// R_SEQ3. R_SINGLE3 never starts, and the row left at level 0 is R_SEQ3 at step 0 with clip 1001.
TEST_F(ActorAnimator, OfTwoSetsInsideHandlersTheSecondWins)
{
	TwoSetsCharacter c;
	c.ANIM_Set(R_ENDLESS);
	c.Take();
	c.armed = true;
	c.EndClip();
	// The end of the endless row is handled first, then only the second row starts.
	EXPECT_EQ(c.Take(), (Events{27, 25, 23, 24, 26, 24, 26}));
	EXPECT_EQ(c.ANIM_GetLevelEntry(0).row, R_SEQ3);
	EXPECT_EQ(c.ANIM_GetCurrentlyPlayedAnimDict(), 1001);
	EXPECT_EQ(c.ANIM_GetStepIndex(), 0);
}

TEST_F(ActorAnimator, SettingAnInvalidRowOnlyResetsTheSpeed)
{
	EventCharacter c;
	c.ANIM_Set(R_SEQ3);
	c.ANIM_SetSpeed(2.5f);
	c.Take();
	// Negative, one past the table and far past it: each resets the speed from 2.5 to 1 but raises
	// nothing and leaves R_SEQ3 and its clip 1001 in place.
	for (int row : {-1, static_cast<int>(R_COUNT), 100000})
	{
		c.ANIM_SetSpeed(2.5f);
		c.ANIM_Set(row);
		EXPECT_FLOAT_EQ(c.ANIM_GetSpeed(), 1.0f) << row;
		EXPECT_TRUE(c.events.empty()) << row;
		EXPECT_EQ(c.ANIM_GetLevelEntry(0).row, R_SEQ3) << row;
		EXPECT_EQ(c.ANIM_GetCurrentlyPlayedAnimDict(), 1001) << row;
	}
}

TEST_F(ActorAnimator, StopRaisesTheEndOnceAndQueriesAnswerStopped)
{
	EventCharacter c;
	// A character that never had a row answers step -1, count 0 and not a sequence.
	EXPECT_EQ(c.ANIM_GetStepIndex(), -1);
	EXPECT_EQ(c.ANIM_GetStepCount(), 0);
	EXPECT_FALSE(c.ANIM_IsSequence());
	c.ANIM_Set(R_SEQ3);
	EXPECT_TRUE(c.ANIM_IsSequence());
	EXPECT_FALSE(c.ANIM_IsUnique());
	EXPECT_EQ(c.ANIM_GetStepCount(), 3);
	c.Take();
	c.ANIM_Stop();
	// The second ANIM_Stop raises nothing more: a single 22 is recorded.
	c.ANIM_Stop();
	EXPECT_EQ(c.Take(), Events{22});
	EXPECT_EQ(c.ANIM_GetCurrentlyPlayedAnimDict(), -1);
}

TEST_F(ActorAnimator, SkipAndSetStepSteerTheSequence)
{
	EventCharacter c;
	c.ANIM_Set(R_SEQ3);
	// Skipping before the first end makes that end jump from clip 1001 to 1021, the third step.
	// SetStep(2) likewise puts a fresh sequence on its last step, so one end finishes the row.
	c.ANIM_SkipNextStep();
	c.EndClip();
	EXPECT_EQ(c.ANIM_GetCurrentlyPlayedAnimDict(), 1021);
	c.ANIM_Set(R_SEQ3);
	c.ANIM_SetStep(2);
	c.Take();
	c.EndClip();
	EXPECT_EQ(c.Take(), (Events{27, 25, 22}));
}

TEST_F(ActorAnimator, ARandomRowDrawsItsStepFromTheGameRandom)
{
	EventCharacter c;
	std::vector<int> seen(4, 0);
	// 64 draws over four steps. Each step's clip is 1006 + 10 × step, and every step has to turn
	// up at least once.
	for (int i = 0; i < 64; ++i)
	{
		c.ANIM_Set(R_RANDOM4);
		ASSERT_TRUE(c.ANIM_IsRandom());
		const int step = c.ANIM_GetStepIndex();
		ASSERT_GE(step, 0);
		ASSERT_LT(step, 4);
		EXPECT_EQ(c.ANIM_GetCurrentlyPlayedAnimDict(), 1006 + 10 * step);
		++seen[static_cast<size_t>(step)];
	}
	for (int n : seen)
		EXPECT_GT(n, 0);
}

TEST_F(ActorAnimator, WithoutARenderObjectEventsStillFlow)
{
	// Built without a render object, the animator reports stopped right after ANIM_Set, yet it
	// still raises the start events and EndClip still advances to the next step.
	EventCharacter c(false);
	c.ANIM_Set(R_SEQ3);
	EXPECT_EQ(c.Take(), (Events{24, 26}));
	EXPECT_TRUE(c.ANIM_IsStopped());
	c.EndClip();
	EXPECT_EQ(c.Take(), (Events{27, 23, 26}));
}

TEST_F(ActorAnimator, AStepPlaysItsEffectCameraAndSound)
{
	RecordingCharacterHost host;
	// The cues are set on step 1 of the shared R_SEQ3 row. They fire at the first clip end, which
	// starts that step, not at ANIM_Set, so the host log stays empty until then.
	Structs::AnimStep& step = Arrays::AnimTable::members[R_SEQ3].steps[1];
	step.effect = 12;
	step.effectAttached = 1;
	step.sound = 4;
	step.speed = 0.5f;
	step.weaponTrail = 1;
	SetText(step.cameraAnim, "shake");
	step.cameraDirectional = 1;
	EventCharacter c;
	c.ANIM_Set(R_SEQ3);
	EXPECT_TRUE(host.log.empty());
	c.EndClip();
	EXPECT_EQ(host.log, (std::vector<std::string>{"fx 12 attached", "camera shake directional", "sound 4"}));
	EXPECT_FLOAT_EQ(c.ANIM_GetStepSpeed(), 0.5f);
	EXPECT_TRUE(c.ANIM_IsWeaponTrailOn());
}

TEST_F(ActorAnimator, TheSetHoldsEveryClipOfTheCharacterRowsOnce)
{
	EventCharacter c;
	// Each listed row's clip is 1000 + row and has to appear exactly once in the set, and the set
	// id matches the character's unique set id.
	c.SetAnimationSet();
	const std::vector<zad::s32>& clips = c.GetAnimSetClips();
	// Idle, walk, spawn, despawn and the reactions are in; each clip once.
	for (int row : {R_IDLE, R_WALK, R_SPAWN, R_DESPAWN, R_DEATH, R_FEAR, R_STUN, R_CAST0, R_INTERACT3})
		EXPECT_EQ(std::count(clips.begin(), clips.end(), 1000 + row), 1) << row;
	EXPECT_EQ(c.ANIM_GetSetId(), c.GetCharUniqueAnimSetId());
}
