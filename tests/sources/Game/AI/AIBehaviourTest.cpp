// The default, monster and player behaviours on real characters of a level of the harness:
// events in (target transitions, collisions, updates, aggro), controller commands out.
#include "AICharacter.h"
#include "AILevelTestSupport.h"
#include "AISFollower.h"
#include "AISMonster.h"
#include "AISPlayer.h"
#include "GameRules.h"
#include "LevelHarness.h"
#include "PhysicalWorld.h"
#include "RulesTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Short local names for the two hostile factions that aitest::MakeHostileFactions sets up.
const zad::s32 k_monsters = aitest::k_monsterFaction, k_heroes = aitest::k_heroFaction;
// AITable rows: 2 a plain row, 3 a mini-boss, 4 a boss, 5 another plain row with other music.
const zad::s32 k_plainRow = 2, k_miniBossRow = 3, k_bossRow = 4, k_otherMusicRow = 5;
// Collision events: begin (first of pair / not), persist, end.
const zad::s32 k_collisionBeginFirst = 38, k_collisionPersistFirst = 40, k_collisionPersistSecond = 41,
			   k_collisionEndFirst = 42;

// Returns "-" for null, so a command given with no object still shows in the log.
std::string NameOf(const GameObject* o)
{
	return o ? o->GetName() : std::string("-");
}

//! A controller that records the commands the behaviours give.
class RecordingController : public Controller
{
public:
	// Bound to no character; it only records the commands it is given.
	RecordingController() : Controller(nullptr) {}
	void MoveTo(const Point3D<float>& p) override
	{
		// Coordinates are truncated to int, so a move to (1000.7, 999.9) logs "move to 1000,999".
		log.push_back("move to " + std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y)));
	}
	void MoveTo(GameObject* o) override { log.push_back("move to " + NameOf(o)); }
	void Stop() override { log.push_back("stop"); }
	void Attack(GameObject* o) override { log.push_back("attack " + NameOf(o)); }
	void Kill(GameObject* o) override { log.push_back("kill by " + NameOf(o)); }
	void HeadTo(const Point3D<float>& p) override
	{
		log.push_back("head to " + std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y)));
	}
	void WarpTo(const Point3D<float>& p) override
	{
		log.push_back("warp to " + std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y)));
	}
	std::vector<std::string> log;
};

//! A crate or a door: an object that is not a character and records being interacted with.
class Crate : public GameObject
{
public:
	// Counts each Interact call by the caller's name, so a test can see how many times an
	// interaction reached it.
	int GetInteractionType() const override { return -1; }
	void Interact(GameObject* other) override { interactions.push_back(NameOf(other)); }
	std::vector<std::string> interactions;
};

class BehaviourLevel : public ::testing::Test
{
protected:
	// Fills AI rows 2 to 5 alike, then gives each a different music or home radius. Flags 1 and 2
	// mark the mini-boss and the boss. s_collisionCount is static and shared by every script, so
	// it is zeroed here and again in the destructor.
	BehaviourLevel() : level(false)
	{
		Structs::AIProps* ai = rulestest::MakeRows<Arrays::AITable>(8);
		for (int row = k_plainRow; row <= k_otherMusicRow; ++row)
		{
			ai[row].sightRadius = 500.0f;
			ai[row].bodyRadius = 40.0f;
			ai[row].minAttackRange = 150.0f;
			ai[row].maxAttackRange = 400.0f;
			ai[row].interactionRange = 100.0f;
			ai[row].homeRadius = 300.0f;
			ai[row].combatMusic = 11;
			ai[row].combatBeat = 21;
		}
		ai[k_miniBossRow].flags = 1;
		ai[k_miniBossRow].combatMusic = 12;
		ai[k_bossRow].flags = 2;
		ai[k_bossRow].combatMusic = 13;
		ai[k_otherMusicRow].combatMusic = 14;
		ai[k_otherMusicRow].homeRadius = 50.0f;
		aitest::MakeHostileFactions();
		level.addFloor(aabb<float>(0, 0, 0, 2000, 2000, 0), 0.0f);
		level.generateTiles();
		level.host().camera.m_viewBox = aabb<float>(0, 0, -500, 2000, 2000, 500);
		AIBlockage::s_collisionCount = 0;
	}
	~BehaviourLevel() override
	{
		// Objects are flushed before the property maps and the rows they were configured from are
		// freed.
		level.objects().Flush();
		PropertyMap::DestroyPropertyMaps();
		rulestest::FreeRows<Arrays::AITable>();
		rulestest::FreeRows<Arrays::AIFactionTable>();
		AIBlockage::s_collisionCount = 0;
	}
	//! A character of a faction, kind and AITable row at a point, its behaviour bound and
	//! commanding the recording controller.
	template <class Script = AISDefault>
	AICharacter* at(const char* name, zad::s32 faction, float x, float y, int kind, zad::s32 row = k_plainRow)
	{
		// The character is handed to the level's object list. Property 0 is its faction and
		// property 1 its AITable row.
		AICharacter* c = new AICharacter();
		level.objects().Add(c, name, "Character");
		c->SetVisible(true);
		c->TotalSheet().properties[0] = faction;
		c->TotalSheet().properties[1] = row;
		c->SetKind(kind);
		c->SetPosition(Point3D<float>(x, y, 0));
		c->Brain().SetScript(std::make_unique<Script>());
		// Every script made here commands the one shared controller, so controller.log interleaves
		// the commands of all characters.
		c->Brain().GetScript()->SetCharacter(c, &controller);
		return c;
	}
	// The static_cast assumes the installed script derives from AISDefault, as every Script
	// argument of at does.
	AISDefault& ScriptOf(AICharacter* c) { return *static_cast<AISDefault*>(c->Brain().GetScript()); }

	RecordingController controller;
	levelharness::LevelHarness level;
};
} // namespace

TEST_F(BehaviourLevel, MeleeRangeAttacksEnemiesAndInteractsWithOthersWithinReach)
{
	AICharacter* guard = at("Guard", k_heroes, 1000, 1000, 0);
	AICharacter* ghoul = at("Ghoul", k_monsters, 1050, 1000, 4);
	guard->AI_SetTarget(ghoul);
	ScriptOf(guard).OnTargetInMeleeRange();
	// Melee reach of an enemy: the guard stops first, then attacks.
	EXPECT_EQ(controller.log, (std::vector<std::string>{"stop", "attack Ghoul"}));

	// A crate within the 100-unit interaction range (less half its width): stop, interact,
	// and the target is let go.
	Crate* crate = new Crate();
	level.objects().Add(crate, "Crate", "Decor");
	crate->SetPosition(Point3D<float>(1090, 1000, 0));
	controller.log.clear();
	// Set beforehand so the test can see that an interaction turns following off.
	controller.m_following = true;
	guard->AI_SetTarget(crate);
	ScriptOf(guard).OnTargetInMeleeRange();
	EXPECT_EQ(controller.log, (std::vector<std::string>{"stop"}));
	EXPECT_EQ(crate->interactions, (std::vector<std::string>{"Guard"}));
	EXPECT_EQ(guard->AI_GetTarget(), nullptr);
	EXPECT_EQ(guard->AI_GetLastTarget(), nullptr);
	EXPECT_FALSE(controller.m_following);

	// Out of the interaction range: nothing at all.
	controller.log.clear();
	crate->SetPosition(Point3D<float>(1300, 1000, 0));
	guard->AI_SetTarget(crate);
	// Cleared so the earlier interaction does not carry over into this case.
	guard->Brain().m_interacting = false;
	ScriptOf(guard).OnTargetInMeleeRange();
	EXPECT_TRUE(controller.log.empty());
	EXPECT_EQ(crate->interactions.size(), 1u);
	EXPECT_EQ(guard->AI_GetTarget(), crate);
}

TEST_F(BehaviourLevel, InteractionRunsOnceUntilAnObjectIsGivenAgain)
{
	AICharacter* guard = at("Guard", k_heroes, 1000, 1000, 0);
	// With no object given and no target held, there is nothing to interact with, so the call
	// fails.
	EXPECT_FALSE(guard->AI_InteractWith(nullptr)); // no target
	Crate* crate = new Crate();
	level.objects().Add(crate, "Crate", "Decor");
	crate->SetPosition(Point3D<float>(1050, 1000, 0));
	// A behaviour that keeps its target while interacting, so the repeat can be seen.
	struct Counting : AISDefault
	{
		void OnInteract() override { ++count; }
		int count = 0;
	};
	guard->Brain().SetScript(std::make_unique<Counting>());
	// The reference stays valid only while the brain keeps this script installed.
	Counting& script = static_cast<Counting&>(*guard->Brain().GetScript());
	EXPECT_TRUE(guard->AI_InteractWith(crate));
	EXPECT_EQ(script.count, 1);
	// Null means "the current target": the guard is already interacting with it, so OnInteract
	// does not run again.
	EXPECT_TRUE(guard->AI_InteractWith(nullptr)); // already interacting with the target
	EXPECT_EQ(script.count, 1);
	EXPECT_TRUE(guard->AI_InteractWith(crate)); // given again: starts again
	EXPECT_EQ(script.count, 2);
	// A dead character interacts with nothing.
	guard->m_dead = true;
	EXPECT_FALSE(guard->AI_InteractWith(crate));
	EXPECT_EQ(script.count, 2);
	guard->m_dead = false;
}

TEST_F(BehaviourLevel, ChaseWhenIdleOrAttackingOrWithoutPath)
{
	AICharacter* ghoul = at("Ghoul", k_monsters, 1000, 1000, 4);
	AICharacter* hero = at("Hero", k_heroes, 1300, 1000, 1);
	ghoul->AI_SetTarget(hero);
	struct Case
	{
		int state;
		bool hasPath;
		bool moves;
	};
	// The cases vary only whether m_path is null or not.
	static IWorldPath* const k_somePath = reinterpret_cast<IWorldPath*>(&controller);
	// The ghoul closes in when idle or attacking, whatever the path. While moving, it closes in
	// only when no path is set.
	const Case cases[] = {
		{CharStateMachine::CS_IDLE, true, true},
		{CharStateMachine::CS_ATTACK, true, true},
		{CharStateMachine::CS_MOVE, false, true},
		{CharStateMachine::CS_MOVE, true, false},
	};
	for (const Case& c : cases)
	{
		// Puts the state machine straight into the case's state, without its transitions.
		ghoul->_SetMiscState(c.state);
		ghoul->m_path = c.hasPath ? k_somePath : nullptr;
		// Both range bands must give the same command for each case.
		for (int band = 0; band < 2; ++band)
		{
			controller.log.clear();
			if (band == 0)
				ScriptOf(ghoul).OnTargetOutOfRange();
			else
				ScriptOf(ghoul).OnTargetInRangedRange(); // cannot shoot: closes in
			EXPECT_EQ(controller.log, c.moves ? std::vector<std::string>{"move to Hero"} : std::vector<std::string>{})
				<< c.state << " " << c.hasPath << " " << band;
		}
	}
	// Reset so that nothing after the loop sees a non-null path.
	ghoul->m_path = nullptr;
}

TEST_F(BehaviourLevel, AttackOnAnObjectInteractsWithIt)
{
	AICharacter* hero = at("Hero", k_heroes, 1000, 1000, 1);
	Crate* crate = new Crate();
	level.objects().Add(crate, "Crate", "Decor");
	hero->AI_SetTarget(crate);
	// A blow on an object that is no character becomes an interaction with it.
	ScriptOf(hero).OnAttack(0, 0, false);
	EXPECT_EQ(crate->interactions, (std::vector<std::string>{"Hero"}));
}

namespace
{
//! Rules that answer only the saved option of the one-shot kill.
class OneShotRules : public IGameRules
{
public:
	void UnlockTrophy(int) override {}
	// Only the "OneShotKill" option is on; every other answer is off, zero or null.
	bool IsSavedOptionOn(const char* name) override { return std::strcmp(name, "OneShotKill") == 0; }
	int GetSavedOption(const char*) override { return 0; }
	const Structs::GameDifficulty* GetDifficultyData() override { return nullptr; }
	Savegame* GetSlotFile() override { return nullptr; }
	void SaveGame() override {}
	StringManager* GetStringManager() override { return nullptr; }
	bool GetTutorialFlag(int) override { return false; }
	void SetTutorialFlag(int, bool) override {}
	bool IsTouchCheatOn() override { return false; }
	void PlaySoundFX(int, bool) override {}
};
} // namespace

TEST_F(BehaviourLevel, OneShotKillOptionKillsTheHitCharacter)
{
	AICharacter* hero = at<AISPlayer>("Hero", k_heroes, 1000, 1000, 1);
	AICharacter* ghoul = at("Ghoul", k_monsters, 1050, 1000, 4);
	hero->AI_SetTarget(ghoul);
	OneShotRules rules;
	SetGameRules(&rules);
	ScriptOf(hero).OnAttack(0, 0, false);
	// The global rules are reset before the local OneShotRules goes out of scope.
	SetGameRules(nullptr);
	// The ghoul's own controller does the killing, with the hero as killer.
	EXPECT_TRUE(ghoul->IsDead());
	EXPECT_TRUE(controller.log.empty());
}

TEST_F(BehaviourLevel, BlockedMonsterReplansOnceThenPausesSeekingEveryTenthContactWhenPushed)
{
	AICharacter* ghoul = at("Ghoul", k_monsters, 1000, 1000, 4);
	AICharacter* hero = at("Hero", k_heroes, 1800, 1000, 1);
	AICharacter* kin = at("Kin", k_monsters, 1060, 1000, 4);
	ghoul->AI_SetTarget(hero);
	ghoul->_SetMiscState(CharStateMachine::CS_MOVE);
	kin->_SetMiscState(CharStateMachine::CS_IDLE);
	Point3D<float> look;
	ghoul->GetLookAtVec(look);
	// One tile along the ghoul's look direction.
	const Point3D<float> ahead = ghoul->GetPosition() + look * PhysicalWorld::TILE_SIZE;
	PhysicalWorld& world = level.world();
	// The tile is free at first, so its occupancy later can only come from the blockage handling.
	ASSERT_FALSE(world.isTileOccupied(ahead));

	// Event 38 is a collision begin as first of the pair, and it raises the shared open-collision
	// count.
	ghoul->RaiseAIEvent(k_collisionBeginFirst, kin);
	EXPECT_EQ(AIBlockage::s_collisionCount, 1);
	EXPECT_EQ(ScriptOf(ghoul).GetBlockage().GetCount(), 1);
	// The first contact of the blockage marks the tile ahead and plans around it.
	EXPECT_TRUE(world.isTileOccupied(ahead));
	EXPECT_EQ(controller.log, (std::vector<std::string>{"move to Hero"}));

	controller.log.clear();
	// Eight persist contacts on top of the first bring the count to nine.
	for (int i = 2; i <= 9; ++i)
		ghoul->RaiseAIEvent(k_collisionPersistFirst, kin);
	EXPECT_EQ(ScriptOf(ghoul).GetBlockage().GetCount(), 9);
	EXPECT_TRUE(controller.log.empty());
	// A 10-unit step back counts as being pushed at the next update.
	ghoul->SetPosition(Point3D<float>(990, 1000, 0)); // pushed back
	ScriptOf(ghoul).OnUpdate();
	EXPECT_TRUE(ghoul->Brain().m_targetSeeking); // not at a tenth contact
	// The tenth contact, while pushed, makes the update give up: the ghoul stops and seeking
	// pauses.
	ghoul->RaiseAIEvent(k_collisionPersistFirst, kin);
	ScriptOf(ghoul).OnUpdate();
	EXPECT_FALSE(ghoul->Brain().m_targetSeeking);
	EXPECT_EQ(controller.log, (std::vector<std::string>{"stop"}));
	// The counter restarts from zero after a give-up.
	EXPECT_EQ(ScriptOf(ghoul).GetBlockage().GetCount(), 0);
	EXPECT_EQ(ghoul->AI_GetTarget(), hero); // a monster keeps its target; only seeking pauses

	// The collision ends: no collision open, the counter rests at 0 after the next update.
	ghoul->RaiseAIEvent(k_collisionPersistFirst, kin);
	ghoul->RaiseAIEvent(k_collisionEndFirst, kin);
	// The end event closes the contact, so no collision stays open.
	EXPECT_EQ(AIBlockage::s_collisionCount, 0);
	ScriptOf(ghoul).OnUpdate();
	EXPECT_EQ(ScriptOf(ghoul).GetBlockage().GetCount(), 0);
}

TEST_F(BehaviourLevel, BlockageRuleSkipsTheCasesThatAreNoBlockage)
{
	// kind and otherKind are character kinds; 7 and 8 are the merchant and villager of the case
	// names. first tells whether self is first of the collision pair.
	struct Case
	{
		const char* what;
		int kind;
		zad::s32 otherFaction;
		int otherKind;
		bool otherStatic;
		bool otherMoving;
		bool first;
		bool selfMoving;
		int count;
		const char* target;
	};
	// An enemy contact makes the enemy the target instead of counting; a player's contact still
	// counts.
	const Case cases[] = {
		{"not moving", 0, k_monsters, 0, false, false, true, false, 0, "Hero"},
		{"counted", 0, k_monsters, 0, false, false, true, true, 1, "Hero"},
		{"static merchant", 0, k_monsters, 7, true, false, true, true, 0, "Hero"},
		{"walking merchant", 0, k_monsters, 7, false, false, true, true, 1, "Hero"},
		{"static villager", 0, k_monsters, 8, true, false, true, true, 0, "Hero"},
		{"other moving, second of pair", 0, k_monsters, 0, false, true, false, true, 0, "Hero"},
		{"other moving, first of pair", 0, k_monsters, 0, false, true, true, true, 1, "Hero"},
		{"an enemy becomes the target", 0, k_heroes, 0, false, false, true, true, 0, "Other"},
		{"a player only stops sneaking", 1, k_heroes, 0, false, false, true, true, 1, "Hero"},
	};
	for (const Case& c : cases)
	{
		// Fresh characters are made for every case and flushed at its end, so names repeat without
		// clashing.
		AICharacter* self = at("Self", k_monsters, 1000, 1000, c.kind);
		AICharacter* hero = at("Hero", k_heroes, 1800, 1000, 1);
		AICharacter* other = at("Other", c.otherFaction, 1060, 1000, c.otherKind);
		other->m_static = c.otherStatic;
		other->_SetMiscState(c.otherMoving ? CharStateMachine::CS_MOVE : CharStateMachine::CS_IDLE);
		self->_SetMiscState(c.selfMoving ? CharStateMachine::CS_MOVE : CharStateMachine::CS_IDLE);
		self->AI_SetTarget(hero);
		// Calls the script directly, so the shared s_collisionCount is left untouched.
		ScriptOf(self).OnCollisionPersist(other, c.first);
		EXPECT_EQ(ScriptOf(self).GetBlockage().GetCount(), c.count) << c.what;
		EXPECT_EQ(NameOf(self->AI_GetTarget()), c.target) << c.what;
		level.objects().Flush();
	}
}

TEST_F(BehaviourLevel, FollowerBumpingAnObjectGivesUpAtItsNextUpdate)
{
	AICharacter* follower = at("Squire", k_heroes, 1000, 1000, Character::k_kindFollower);
	AICharacter* villager = at("Hero", k_heroes, 1000, 1000, 0);
	Crate* crate = new Crate();
	level.objects().Add(crate, "Crate", "Decor");
	// The same sequence for both characters: contact with the crate, a 10-unit move, an update,
	// then the contact ends.
	for (AICharacter* c : {follower, villager})
	{
		controller.log.clear();
		ScriptOf(c).OnCollisionBegin(crate, true);
		c->SetPosition(Point3D<float>(1010, 1000, 0));
		ScriptOf(c).OnUpdate();
		ScriptOf(c).OnCollisionEnd(crate, true);
	}
	// Only the follower gives up after bumping an object; the villager keeps seeking.
	EXPECT_FALSE(follower->Brain().m_targetSeeking);
	EXPECT_TRUE(villager->Brain().m_targetSeeking);
	EXPECT_EQ(controller.log, (std::vector<std::string>{})); // villager: nothing
	// The begin and end events balance the shared count back to zero.
	EXPECT_EQ(AIBlockage::s_collisionCount, 0);
}

TEST_F(BehaviourLevel, BlockedPlayerDropsItsTarget)
{
	AICharacter* hero = at<AISPlayer>("Hero", k_heroes, 1000, 1000, 1);
	AICharacter* chest = at("Merchant", k_monsters, 1800, 1000, 0);
	AICharacter* squire = at("Squire", k_heroes, 1060, 1000, 2);
	hero->AI_SetTarget(chest);
	// Syncing first means that giving up must clear the last target too, not just the current one.
	hero->AI_SyncLastTarget();
	hero->_SetMiscState(CharStateMachine::CS_MOVE);
	// Ten contacts bring the counter to the give-up threshold.
	for (int i = 0; i < 10; ++i)
		ScriptOf(hero).OnCollisionPersist(squire, true);
	// Update resets the counter when no collision is open, so one is recorded here to reach the
	// give-up.
	++AIBlockage::s_collisionCount; // the contact is still open
	hero->SetPosition(Point3D<float>(990, 1000, 0));
	ScriptOf(hero).OnUpdate();
	EXPECT_EQ(hero->AI_GetTarget(), nullptr);
	EXPECT_EQ(hero->AI_GetLastTarget(), nullptr);
	// A player gives up by dropping its target; its seeking stays on.
	EXPECT_TRUE(hero->Brain().m_targetSeeking);
}

// The home point is placed outsideBox units past the box's right edge. The ghoul walks home only
// when that is over 100 units out and beyond its home radius.
TEST_F(BehaviourLevel, IdleMonsterWalksHomeOnlyBeyondToleranceAndHomeRadius)
{
	struct Case
	{
		zad::s32 row;		// home radius 300 (plain) or 50
		float outsideBox; // home beyond the right edge of the monster's box, along x
		bool walks;
	};
	const Case cases[] = {
		{k_otherMusicRow, -1, false}, // inside the box
		{k_otherMusicRow, 90, false}, // farther than the home radius but within the tolerance
		{k_otherMusicRow, 110, true},
		{k_plainRow, 150, false}, // beyond the tolerance but within the home radius
		{k_plainRow, 400, true},
	};
	for (const Case& c : cases)
	{
		AICharacter* ghoul = at<AISMonster>("Ghoul", k_monsters, 1000, 1000, 4, c.row);
		ghoul->_SetMiscState(CharStateMachine::CS_IDLE);
		const aabb<float>& box = ghoul->GetWorldBox();
		// The cases above hold for boxes up to 100 units either side of the centre.
		ASSERT_LE(box.maxEdge.x - 1000.0f, 100.0f);
		ghoul->m_homePosition = Point3D<float>(box.maxEdge.x + c.outsideBox, 1000, 0);
		controller.log.clear();
		ScriptOf(ghoul).OnUpdate();
		// Built with the same int truncation the controller uses.
		const std::string home = "move to " + std::to_string(static_cast<int>(ghoul->m_homePosition.x)) + ",1000";
		EXPECT_EQ(controller.log, c.walks ? std::vector<std::string>{home} : std::vector<std::string>{})
			<< c.row << " " << c.outsideBox;
		// Not idle: no walk home.
		ghoul->_SetMiscState(CharStateMachine::CS_MOVE);
		controller.log.clear();
		ScriptOf(ghoul).OnUpdate();
		EXPECT_TRUE(controller.log.empty());
		// Removes this case's ghoul so that the next case starts in an empty level.
		level.objects().Flush();
	}
}

namespace
{
// Records what the player's combat music asks to play, so that the tests can compare logs.
class MusicLog : public AICombatMusic::IPlayer
{
public:
	void PlayCombatMusic(zad::s32 music, zad::s32 beat) override
	{
		log.push_back("play " + std::to_string(music) + "/" + std::to_string(beat));
	}
	void StopCombatMusic() override { log.push_back("stop music"); }
	std::vector<std::string> log;
};
} // namespace

TEST_F(BehaviourLevel, PlayerCombatMusicFollowsBossesThroughAggro)
{
	MusicLog music;
	// A static shared by every AISPlayer. It is set before the hero is made and cleared at the
	// end, so that no later test reaches this local.
	AISPlayer::s_musicPlayer = &music;
	AICharacter* hero = at<AISPlayer>("Hero", k_heroes, 1000, 1000, 1);
	AICharacter* mini = at<AISMonster>("Mini", k_monsters, 1100, 1000, 4, k_miniBossRow);
	AICharacter* grunt = at<AISMonster>("Grunt", k_monsters, 1200, 1000, 4, k_plainRow);
	AICharacter* boss = at<AISMonster>("Boss", k_monsters, 1300, 1000, 4, k_bossRow);
	const AICombatMusic& m = static_cast<AISPlayer&>(ScriptOf(hero)).GetCombatMusic();

	// Aggro goes from each monster's brain toward the hero's brain, and the hero's music reacts to
	// it. The mini-boss row plays music 12 with beat 21.
	mini->Brain().AI_AddAggro(&hero->Brain(), 0);
	grunt->Brain().AI_AddAggro(&hero->Brain(), 0); // a regular monster changes only the count
	EXPECT_EQ(music.log, (std::vector<std::string>{"play 12/21"}));
	EXPECT_EQ(m.GetAggressorCount(), 2);
	boss->Brain().AI_AddAggro(&hero->Brain(), 0); // the boss replaces the mini-boss
	EXPECT_EQ(music.log, (std::vector<std::string>{"play 12/21", "play 13/21"}));
	ASSERT_EQ(m.GetHolders().size(), 1u);
	EXPECT_EQ(m.GetHolders()[0].who, boss);

	// The boss dies: death clears aggro both ways, the music stops while others still hate.
	boss->Brain().AI_ClearAggro(&hero->Brain());
	EXPECT_EQ(music.log.back(), "stop music");
	mini->Brain().AI_ClearAggro(&hero->Brain());
	grunt->Brain().AI_ClearAggro(&hero->Brain());
	EXPECT_EQ(m.GetAggressorCount(), 0);
	EXPECT_TRUE(m.GetHolders().empty());
	AISPlayer::s_musicPlayer = nullptr;
}

TEST_F(BehaviourLevel, TwoBossesWithOneMusicBothHoldIt)
{
	MusicLog music;
	AISPlayer::s_musicPlayer = &music;
	AICharacter* hero = at<AISPlayer>("Hero", k_heroes, 1000, 1000, 1);
	AICharacter* a = at<AISMonster>("A", k_monsters, 1100, 1000, 4, k_bossRow);
	AICharacter* b = at<AISMonster>("B", k_monsters, 1200, 1000, 4, k_bossRow);
	const AICombatMusic& m = static_cast<AISPlayer&>(ScriptOf(hero)).GetCombatMusic();
	// Both bosses use row 4, so they share music 13 and beat 21, and only one play is logged.
	a->Brain().AI_AddAggro(&hero->Brain(), 0);
	b->Brain().AI_AddAggro(&hero->Brain(), 0);
	EXPECT_EQ(music.log, (std::vector<std::string>{"play 13/21"}));
	EXPECT_EQ(m.GetHolders().size(), 2u);
	a->Brain().AI_ClearAggro(&hero->Brain());
	EXPECT_EQ(music.log.size(), 1u); // b still holds it
	b->Brain().AI_ClearAggro(&hero->Brain());
	EXPECT_EQ(music.log, (std::vector<std::string>{"play 13/21", "stop music"}));
	AISPlayer::s_musicPlayer = nullptr;
}

TEST_F(BehaviourLevel, PlayerChasesOutOfRangeOnlyWhileSeekingAndLetsDeadTargetsGo)
{
	AICharacter* hero = at<AISPlayer>("Hero", k_heroes, 1000, 1000, 1);
	AICharacter* ghoul = at("Ghoul", k_monsters, 1600, 1000, 4);
	hero->AI_SetTarget(ghoul);
	hero->_SetMiscState(CharStateMachine::CS_IDLE);
	// The first call chases while seeking is on; the second, with seeking off, gives no command,
	// so exactly one move is logged.
	ScriptOf(hero).OnTargetOutOfRange();
	hero->Brain().m_targetSeeking = false;
	ScriptOf(hero).OnTargetOutOfRange();
	EXPECT_EQ(controller.log, (std::vector<std::string>{"move to Ghoul"}));
	// A dead target makes the player stop and drop it.
	ScriptOf(hero).OnTargetDied();
	EXPECT_EQ(controller.log.back(), "stop");
	EXPECT_EQ(hero->AI_GetTarget(), nullptr);
}

TEST_F(BehaviourLevel, TheBehaviourFollowsTheCharactersChoice)
{
	AICharacter* c = at("Someone", k_heroes, 1000, 1000, 0);
	// AI_InstallBehaviour replaces the brain's script with the one m_behaviour selects.
	c->m_behaviour = CharAI::AIS_PLAYER;
	c->AI_InstallBehaviour();
	EXPECT_NE(dynamic_cast<AISPlayer*>(c->Brain().GetScript()), nullptr);
	c->m_behaviour = CharAI::AIS_MONSTER;
	c->AI_InstallBehaviour();
	EXPECT_NE(dynamic_cast<AISMonster*>(c->Brain().GetScript()), nullptr);
	c->m_behaviour = CharAI::AIS_DEFAULT;
	c->AI_InstallBehaviour();
	CharAIScript* s = c->Brain().GetScript();
	// The default choice must be exactly AISDefault, not one of its subclasses.
	EXPECT_TRUE(dynamic_cast<AISDefault*>(s) && !dynamic_cast<AISMonster*>(s) && !dynamic_cast<AISPlayer*>(s));
}

TEST_F(BehaviourLevel, CombatResultsReachTheVictimsAI)
{
	AICharacter* hero = at("Hero", k_heroes, 1000, 1000, 1);
	AICharacter* ghoul = at("Ghoul", k_monsters, 1050, 1000, 4);
	// Calls through the Character base reach the same brain, as the aggro check below shows.
	Character* victim = ghoul; // as the combat formulas see it
	victim->AI_AddAggro(hero, 300);
	EXPECT_EQ(ghoul->Brain().AI_GetAggro(&hero->Brain()), 300);
	EXPECT_TRUE(hero->Brain().AI_IsAggroed());
	// Aggro toward oneself is ignored and leaves no entry.
	victim->AI_AddAggro(ghoul, 50); // no aggro toward itself
	EXPECT_EQ(ghoul->Brain().AI_GetAggro(&ghoul->Brain()), 0);

	// A slow makes the character slower until its timer ends.
	victim->AI_SetSpeed(2000, 0.5f);
	EXPECT_FLOAT_EQ(victim->AI_GetSpeedFactor(), 0.5f);
	// Runs the timers, the update and a step of 40 until the factor is back to 1. The loop is
	// capped at 60 rounds, and the check after it fails if the slow never ends.
	for (int i = 0; i < 60 && victim->AI_GetSpeedFactor() != 1.0f; ++i)
	{
		ghoul->CharTimers::Update();
		ghoul->Update();
		level.step(40);
	}
	EXPECT_FLOAT_EQ(victim->AI_GetSpeedFactor(), 1.0f);

	// 5 << 8 is 1280; only the count of recorded dots is checked.
	victim->AI_AddDot(6000, 5 << 8, 0, hero);
	EXPECT_EQ(ghoul->Brain().GetDots().GetDots().size(), 1u);
}

TEST_F(BehaviourLevel, MeleeRequestsStartAttacksOrAskForMore)
{
	AICharacter* hero = at("Hero", k_heroes, 1000, 1000, 1);
	AICharacter* ghoul = at("Ghoul", k_monsters, 1050, 1000, 4);
	struct Case
	{
		const char* what;
		int state;
		bool dead;
		bool delay;
		bool attacking;
		bool comboRequested;
		bool targeted;
	};
	// m_status 1 is what the "attack delay" case sets. While attacking, a request only sets
	// m_comboRequested and leaves the target as it was.
	const Case cases[] = {
		{"idle: attacks the object", CharStateMachine::CS_IDLE, false, false, true, false, true},
		{"dead: nothing", CharStateMachine::CS_IDLE, true, false, false, false, false},
		{"attack delay: nothing, no combo", CharStateMachine::CS_IDLE, false, true, false, false, false},
		{"attacking: one more blow only", CharStateMachine::CS_ATTACK, false, false, true, true, false},
	};
	for (const Case& c : cases)
	{
		// Cleared for every case, so that "targeted" reflects this call alone.
		hero->AI_SetTarget(nullptr);
		hero->_SetMiscState(c.state);
		hero->m_dead = c.dead;
		hero->m_status = c.delay ? 1 : 0;
		hero->AI_DoMeleeAttack(ghoul);
		// Restored right after the call, so that the checks and the next case see a living hero.
		hero->m_dead = false;
		EXPECT_EQ(hero->SM_IsAttacking(), c.attacking) << c.what;
		EXPECT_EQ(hero->Brain().m_comboRequested, c.comboRequested) << c.what;
		EXPECT_EQ(hero->AI_GetTarget() == ghoul, c.targeted) << c.what;
	}
	hero->m_status = 0;
}

TEST_F(BehaviourLevel, BlowAndInteractEventsOfTheAnimationReachTheScript)
{
	struct Blows : AISDefault
	{
		void OnAttack(int, int, bool offHand) override { log.push_back(offHand ? "off hand" : "main hand"); }
		void OnInteract() override { log.push_back("interact"); }
		std::vector<std::string> log;
	};
	AICharacter* hero = at("Hero", k_heroes, 1000, 1000, 1);
	AICharacter* ghoul = at("Ghoul", k_monsters, 1050, 1000, 4);
	hero->Brain().SetScript(std::make_unique<Blows>());
	Blows& script = static_cast<Blows&>(*hero->Brain().GetScript());
	hero->AI_SetTarget(ghoul);
	// Animation events carry the event's name as their data.
	const zad::s32 k_animationEvent = 28;
	struct Case
	{
		int state;
		const char* name;
	};
	// Only blow names in the attack state and "interact" in the interact state reach the script.
	// That leaves three log entries from seven events; footsteps and names raised in the wrong
	// state are dropped.
	const Case cases[] = {
		{CharStateMachine::CS_ATTACK, "attack_mainhand"}, {CharStateMachine::CS_ATTACK, "attack_offhand"},
		{CharStateMachine::CS_ATTACK, "footstep"},		  {CharStateMachine::CS_ATTACK, "interact"},
		{CharStateMachine::CS_IDLE, "attack_mainhand"},	  {CharStateMachine::CS_INTERACT, "interact"},
		{CharStateMachine::CS_INTERACT, "attack_offhand"},
	};
	for (const Case& c : cases)
	{
		hero->_SetMiscState(c.state);
		// The data parameter is a void pointer, hence the cast on the literal.
		hero->RaiseAIEvent(k_animationEvent, const_cast<char*>(c.name));
	}
	EXPECT_EQ(script.log, (std::vector<std::string>{"main hand", "off hand", "interact"}));
}

TEST_F(BehaviourLevel, FollowerKeepsNearItsMaster)
{
	AICharacter* squire = at<AISFollower>("Squire", k_heroes, 1000, 1000, Character::k_kindFollower);
	AICharacter* hero = at("Hero", k_heroes, 1000, 1300, 1);
	AICharacter* ghoul = at("Ghoul", k_monsters, 1200, 1000, 4);
	AISFollower& script = static_cast<AISFollower&>(ScriptOf(squire));
	// A follower declines interactions.
	EXPECT_FALSE(script.OnPreInteract());

	// A friend spotted without a master becomes the master; a second one does not.
	script.OnFriendSpotted(hero);
	script.OnFriendSpotted(ghoul);
	EXPECT_EQ(squire->AI_GetMaster(), hero);

	// Far from the master, enemies are ignored; out of range the master becomes the target.
	squire->_SetMiscState(CharStateMachine::CS_IDLE);
	script.OnMasterOutOfRange();
	EXPECT_FALSE(script.IsNearMaster());
	EXPECT_EQ(squire->AI_GetTarget(), hero);
	squire->AI_SetTarget(nullptr);
	// While far from its master, the squire ignores the enemy and takes no target.
	script.OnEnemySpotted(ghoul);
	EXPECT_EQ(squire->AI_GetTarget(), nullptr);
	squire->AI_SetTarget(hero);

	// Back in the band: stop and let the master go as target; enemies are now fought.
	script.OnMasterInRangedRange();
	EXPECT_TRUE(script.IsNearMaster());
	EXPECT_EQ(squire->AI_GetTarget(), nullptr);
	EXPECT_EQ(controller.log, (std::vector<std::string>{"stop"}));
	script.OnEnemySpotted(ghoul);
	EXPECT_EQ(squire->AI_GetTarget(), ghoul);
	// Syncs the last target as an update would, so the death below can leave it in place.
	squire->AI_SyncLastTarget(); // as the update does
	script.OnTargetDied();
	EXPECT_EQ(squire->AI_GetTarget(), nullptr);
	EXPECT_EQ(squire->AI_GetLastTarget(), ghoul); // the last target is kept

	// In melee reach of an idle master: one tile behind it (it looks along (0, -1)).
	controller.log.clear();
	hero->_SetMiscState(CharStateMachine::CS_IDLE);
	// With rotation zero the hero looks along (0, -1), so one 200-unit tile behind (1000, 1300) is
	// (1000, 1500).
	hero->SetRotation(Point3D<float>(0, 0, 0));
	script.OnMasterInMeleeRange();
	EXPECT_EQ(controller.log, (std::vector<std::string>{"move to 1000,1500"}));
	// Not when the tile behind is occupied.
	controller.log.clear();
	// With that tile marked occupied, the squire gives no command.
	level.world().markTileAsOccupied(Point3D<float>(1000, 1500, 0), 1000);
	script.OnMasterInMeleeRange();
	EXPECT_TRUE(controller.log.empty());

	// Out of sight: a follower is put idle and teleported to the master.
	squire->_SetMiscState(CharStateMachine::CS_MOVE);
	// Teleports to the master's position, (1000, 1300), after being set idle.
	script.OnMasterOutOfSight();
	EXPECT_TRUE(squire->SM_IsIdle());
	EXPECT_EQ(controller.log, (std::vector<std::string>{"warp to 1000,1300"}));
}

TEST_F(BehaviourLevel, SwordGuardianTakesItsMasterAsTargetInsteadOfTeleporting)
{
	AICharacter* guardian = at<AISFollower_SwordGuardian>("Sword", k_heroes, 1000, 1000, Character::k_kindDummy);
	AICharacter* hero = at("Hero", k_heroes, 1000, 1800, 1);
	// Spotting a friend sets no master for the guardian, so the test sets it directly.
	ScriptOf(guardian).OnFriendSpotted(hero); // its master comes from summoning only
	EXPECT_EQ(guardian->AI_GetMaster(), nullptr);
	guardian->AI_SetMaster(hero);
	// Out of sight, the guardian targets its master and gives no command at all.
	ScriptOf(guardian).OnMasterOutOfSight();
	EXPECT_EQ(guardian->AI_GetTarget(), hero);
	EXPECT_TRUE(controller.log.empty());
}

TEST_F(BehaviourLevel, DecoyStealsOnlyEnemiesTargetingItsMaster)
{
	AICharacter* decoy = at<AISFollower_Dummy>("Decoy", k_heroes, 1000, 1000, Character::k_kindDummy);
	AICharacter* hero = at("Hero", k_heroes, 1000, 1300, 1);
	AICharacter* squire = at("Squire", k_heroes, 1100, 1300, 2);
	AICharacter* a = at("A", k_monsters, 1200, 1000, 4);
	AICharacter* b = at("B", k_monsters, 1300, 1000, 4);
	decoy->AI_SetMaster(hero);
	// Only a targets the decoy's master, so only a's target is taken over by the decoy.
	a->AI_SetTarget(hero);
	b->AI_SetTarget(squire);
	ScriptOf(decoy).OnEnemySpotted(a);
	ScriptOf(decoy).OnEnemySpotted(b);
	EXPECT_EQ(a->AI_GetTarget(), decoy);
	EXPECT_EQ(b->AI_GetTarget(), squire);
	// No blockage handling at all.
	ScriptOf(decoy).OnCollisionBegin(a, true);
	EXPECT_EQ(AIBlockage::s_collisionCount, 0);
}

TEST_F(BehaviourLevel, TrapFiresAtEveryEnemyOfOneScanThenIsSpent)
{
	AICharacter* trap = at<AISFollower_Trap>("Trap", k_heroes, 1000, 1000, Character::k_kindTrap);
	at("A", k_monsters, 1100, 1000, 4);
	at("B", k_monsters, 1000, 1200, 4);
	AISFollower_Trap& script = static_cast<AISFollower_Trap&>(ScriptOf(trap));
	// Makes sure the trap has its own controller, then binds the script to it in place of the
	// recording one.
	trap->GetController(); // its own controller does the killing
	script.SetCharacter(trap, trap->GetController());
	// The queue holds only the trap, so its Update runs the scan that reports both enemies.
	CharAI::s_updateQueue.Clear();
	CharAI::s_updateQueue.Add(&trap->Brain());
	// The scan of the update reports both enemies, then the script's update spends the trap.
	trap->Update();
	EXPECT_EQ(script.GetState(), AISFollower_Trap::Spent);
	EXPECT_TRUE(trap->IsDead());
	AICharacter* late = at("Late", k_monsters, 1050, 1000, 4);
	// A spent trap ignores enemies that come later.
	script.OnEnemySpotted(late);
	EXPECT_EQ(script.GetState(), AISFollower_Trap::Spent);
}

TEST_F(BehaviourLevel, FaeryFliesToItsMasterAndPlansOverGaps)
{
	AICharacter* faery = at<AISFaery>("Faery", k_heroes, 1000, 1000, Character::k_kindFaery);
	AICharacter* hero = at("Hero", k_heroes, 1000, 1500, 1);
	ScriptOf(faery).OnFriendSpotted(hero);
	EXPECT_EQ(faery->AI_GetMaster(), hero);
	// Spotting the hero also registers the faery on the hero.
	EXPECT_EQ(hero->m_faeryCharacter, faery);

	struct Case
	{
		const char* what;
		float faeryY, heroY;
		bool followingPath;
		std::vector<std::string> log;
	};
	static IWorldPath* const k_somePath = reinterpret_cast<IWorldPath*>(&controller);
	// The floor ends at 2000, so a faery at y 1900 flying toward 2500 faces a gap. It asks for a
	// path and, with none found, heads straight. With a path already set, it gives no command.
	const std::vector<Case> cases = {
		{"floor ahead: straight", 1000, 1500, false, {"head to 1000,1500"}},
		{"gap ahead: a path is asked, none found, straight", 1900, 2500, false, {"move to 1000,2500", "head to 1000,2500"}},
		{"gap ahead while on a path: nothing", 1900, 2500, true, {}},
	};
	for (const Case& c : cases)
	{
		controller.log.clear();
		faery->SetPosition(Point3D<float>(1000, c.faeryY, 0));
		hero->SetPosition(Point3D<float>(1000, c.heroY, 0));
		faery->m_path = c.followingPath ? k_somePath : nullptr;
		ScriptOf(faery).OnMasterOutOfRange();
		EXPECT_EQ(controller.log, c.log) << c.what;
	}
	faery->m_path = nullptr;
	controller.log.clear();
	ScriptOf(faery).OnMasterOutOfSight();
	// Out of sight, the faery warps to the hero's last position, (1000, 2500).
	EXPECT_EQ(controller.log, (std::vector<std::string>{"warp to 1000,2500"}));
}
