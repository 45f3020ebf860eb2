// Traps in a level of the harness with real Box2D contacts: the sensor of the trap hands the
// characters standing in it to the trap, which hits each at most once per spring, skips a
// character jump-attacking across it, forgets characters deleted before their hit, and, as a
// timer trap, hurts only while its spring runs.
#include "InteractivesTestSupport.h"
#include "PhysicalObject.h"
#include "Trap.h"

using namespace interactivestest;

namespace
{
const ::testing::Environment* const s_tables = ::testing::AddGlobalTestEnvironment(new PropertyTables);

const zad::s32 k_startHP = 100 << 8;
//! One point of damage (8.8) per hit.
const zad::s32 k_hit = 256;

class Traps : public InteractivesLevel
{
protected:
	Traps()
		: triggerRows({"Spikes", "Log"}), timerRows({"Blades"}), damagers({"Prick"})
	{
		triggerRows[1].damager = 0;
		triggerRows[1].sound = 5;
		triggerRows[1].model = -1;
		timerRows[0].damager = 0;
		timerRows[0].period = 3000;
		timerRows[0].sound = 6;
		timerRows[0].model = -1;
		damagers[0].minDamage = 1;
		damagers[0].maxDamage = 1;
		load<RoomZone>("<Object gametype=\"RoomZone\" name=\"Hall\" position=\"2000,2000,0\" "
					   "dimensions=\"4000,4000,400\"/>");
		level.host().camera.m_viewBox = aabb<float>(0, 0, -100, 4000, 4000, 400);
		// Characters stay awake, as walking characters do, so their contacts persist.
		level.onFrame([this](zad::u32) {
			for (Character* c : characters)
				if (c->GetPhysicalObject())
					c->GetPhysicalObject()->wake();
		});
	}
	~Traps() override
	{
		for (Character* c : characters)
			c->SetPhysicalObject(nullptr);
	}

	//! A character with a player's body, outside the object manager's update list.
	Character* character(const char* name, float x, float y)
	{
		Character* c = new Character();
		level.objects().Add(c, name, "Character");
		c->SetKind(Character::k_kindOther);
		c->SetRelativeAABB(aabb<float>(-40, -40, 0, 40, 40, 150));
		c->SetPhysicalObject(POCharacter::Create(&level.world(), c, Character::k_kindPlayer));
		c->SetPosition(Point3D<float>(x, y, 0));
		c->TotalSheet().properties[26] = k_startHP;
		c->TotalSheet().properties[25] = k_startHP;
		characters.push_back(c);
		return c;
	}
	static int hits(const Character* c) { return (k_startHP - c->TotalSheet().properties[25]) / k_hit; }

	Rows<Arrays::TriggerTraps> triggerRows;
	Rows<Arrays::TimerTraps> timerRows;
	Rows<Arrays::GameObjectDamager> damagers;
	std::vector<Character*> characters;
};

TEST_F(Traps, StandingThroughASpringIsHitOnceAndALateComerOnceToo)
{
	TriggerTrap* trap = load<TriggerTrap>("<Object gametype=\"TriggerTrap\" name=\"T\" position=\"1000,1000,0\" "
										  "dimensions=\"300,300,200\" data=\"Log\" dae=\"spikes.bdae\"/>");
	ASSERT_NE(nullptr, trap);
	setUp();
	ASSERT_NE(nullptr, trap->GetRenderObject());
	ASSERT_NE(nullptr, trap->GetPhysicalObject());
	EXPECT_EQ(std::vector<int>{5}, host.loaded);
	Character* first = character("First", 1000, 1000);
	Character* second = character("Second", 3000, 3000);
	level.stepFrames(10);
	EXPECT_TRUE(trap->IsSprung());
	EXPECT_EQ(1, hits(first));
	EXPECT_EQ(0, hits(second));
	second->SetPosition(Point3D<float>(1050, 1050, 0));
	level.stepFrames(10);
	EXPECT_EQ(1, hits(first));
	EXPECT_EQ(1, hits(second));
	// One spring, one sound.
	EXPECT_EQ(std::vector<int>{5}, host.sounds);
	// The clip ends: the next contact springs the trap again and hits both once more.
	TriggerTrap::OnClipEnd(nullptr, trap);
	EXPECT_FALSE(trap->IsSprung());
	level.stepFrames(10);
	EXPECT_EQ(2, hits(first));
	EXPECT_EQ(2, hits(second));
	EXPECT_EQ((std::vector<int>{5, 5}), host.sounds);
}

namespace
{
//! A character that keeps the killer its death event names.
class DeathWitness : public Character
{
public:
	void RaiseAIEvent(int event, void* data) override
	{
		if (event == 2)
			killers.push_back(data);
		Character::RaiseAIEvent(event, data);
	}
	std::vector<void*> killers;
};
} // namespace

TEST_F(Traps, ACharacterTheTrapKillsDiesByTheTrap)
{
	TriggerTrap* trap = load<TriggerTrap>("<Object gametype=\"TriggerTrap\" name=\"T\" position=\"1000,1000,0\" "
										  "dimensions=\"300,300,200\" data=\"Log\"/>");
	ASSERT_NE(nullptr, trap);
	setUp();
	DeathWitness* victim = new DeathWitness();
	level.objects().Add(victim, "Victim", "Character");
	victim->SetRelativeAABB(aabb<float>(-40, -40, 0, 40, 40, 150));
	victim->SetPhysicalObject(POCharacter::Create(&level.world(), victim, Character::k_kindPlayer));
	victim->SetPosition(Point3D<float>(1000, 1000, 0));
	victim->TotalSheet().properties[26] = k_startHP;
	victim->TotalSheet().properties[25] = k_hit;
	characters.push_back(victim);
	level.stepFrames(6);
	ASSERT_TRUE(victim->IsDead());
	EXPECT_EQ(std::vector<void*>{static_cast<GameObject*>(trap)}, victim->killers);
}

TEST_F(Traps, JumpAttackerIsNeitherHitNorSpringsTheTrapUntilItLands)
{
	TriggerTrap* trap = load<TriggerTrap>("<Object gametype=\"TriggerTrap\" name=\"T\" position=\"1000,1000,0\" "
										  "dimensions=\"300,300,200\" data=\"Log\" dae=\"spikes.bdae\"/>");
	setUp();
	Character* jumper = character("Jumper", 1000, 1000);
	host.jumping = jumper;
	level.stepFrames(5);
	EXPECT_FALSE(trap->IsSprung());
	EXPECT_EQ(0, hits(jumper));
	host.jumping = nullptr;
	level.stepFrames(5);
	EXPECT_TRUE(trap->IsSprung());
	EXPECT_EQ(1, hits(jumper));
}

TEST_F(Traps, TrapWithoutRenderObjectHitsEveryUpdate)
{
	TriggerTrap* trap = load<TriggerTrap>("<Object gametype=\"TriggerTrap\" name=\"T\" position=\"1000,1000,0\" "
										  "dimensions=\"300,300,200\" data=\"Log\"/>");
	setUp();
	ASSERT_EQ(nullptr, trap->GetRenderObject());
	Character* c = character("Walker", 1000, 1000);
	level.stepFrames(6);
	EXPECT_FALSE(trap->IsSprung());
	// The contact begins in the first step and persists from the second; a persisting contact
	// of frame n is hit in frame n + 1: frames 3 to 6 hit.
	EXPECT_EQ(4, hits(c));
}

TEST_F(Traps, UnknownRowDoesNoDamageButStillSprings)
{
	TriggerTrap* trap = load<TriggerTrap>("<Object gametype=\"TriggerTrap\" name=\"T\" position=\"1000,1000,0\" "
										  "dimensions=\"300,300,200\" data=\"log\" dae=\"spikes.bdae\"/>");
	setUp();
	EXPECT_EQ(-1, trap->m_dataRow);
	ASSERT_NE(nullptr, trap->GetPhysicalObject());
	Character* c = character("Walker", 1000, 1000);
	level.stepFrames(5);
	EXPECT_TRUE(trap->IsSprung());
	EXPECT_EQ(0, hits(c));
	EXPECT_TRUE(host.sounds.empty());
}

TEST_F(Traps, CharacterDeletedBeforeItsHitIsSkipped)
{
	TriggerTrap* trap = load<TriggerTrap>("<Object gametype=\"TriggerTrap\" name=\"T\" position=\"1000,1000,0\" "
										  "dimensions=\"300,300,200\" data=\"Log\" dae=\"spikes.bdae\"/>");
	setUp();
	Character* c = character("Doomed", 1000, 1000);
	trap->Trigger(c);
	ASSERT_EQ(1u, trap->m_touched.size());
	// The character leaves the level (removed and destroyed) before the trap's update.
	characters.clear();
	c->SetPhysicalObject(nullptr);
	level.objects().MarkForDeletion(c);
	level.objects().Update(40);
	level.objects().FlushAllOrphanRenderObjects();
	trap->Update();
	EXPECT_TRUE(trap->m_touched.empty());
}

TEST_F(Traps, TimerTrapHurtsOnlyDuringTheFirstSecondOfEveryThree)
{
	TimerTrap* trap = load<TimerTrap>("<Object gametype=\"TimerTrap\" name=\"B\" position=\"1000,1000,0\" "
									  "dimensions=\"300,300,200\" data=\"Blades\" dae=\"blades.bdae\"/>");
	ASSERT_NE(nullptr, trap);
	setUp();
	EXPECT_EQ(3000, trap->m_countdown);
	Character* c = character("Walker", 1000, 1000);
	// The clip lasts one second: its end is the timeline callback, 1000 ms after each spring.
	int sprungFor = 0;
	level.onFrame([&](zad::u32 dt) {
		if (!trap->IsSprung())
			return;
		sprungFor += static_cast<int>(dt);
		if (sprungFor >= 1000)
		{
			TriggerTrap::OnClipEnd(nullptr, trap);
			sprungFor = 0;
		}
	});
	std::vector<int> hitFrames;
	int before = 0;
	for (int frame = 1; frame <= 225; ++frame) // nine seconds
	{
		level.step(40);
		if (hits(c) != before)
			hitFrames.push_back(frame);
		before = hits(c);
	}
	// Springs in the updates of frames 75 and 150 (3 s and 6 s); the contact persisting in the
	// same frame's physics step is hit in the next frame. The spring of frame 225 (9 s) has had
	// no update after its contact yet.
	EXPECT_EQ((std::vector<int>{76, 151}), hitFrames);
	EXPECT_EQ((std::vector<int>{6, 6, 6}), host.sounds);
}

TEST_F(Traps, TimerTrapSpringsAgainOneFrameAfterALongClip)
{
	timerRows[0].period = 200;
	TimerTrap* trap = load<TimerTrap>("<Object gametype=\"TimerTrap\" name=\"B\" position=\"1000,1000,0\" "
									  "dimensions=\"300,300,200\" data=\"Blades\" dae=\"blades.bdae\"/>");
	setUp();
	level.stepFrames(5);
	ASSERT_TRUE(trap->IsSprung());
	level.stepFrames(20); // the clip is still playing: no second spring
	EXPECT_EQ(1u, host.sounds.size());
	TriggerTrap::OnClipEnd(nullptr, trap);
	level.step();
	EXPECT_TRUE(trap->IsSprung());
	EXPECT_EQ(2u, host.sounds.size());
}
} // namespace
