// Quest objects in a level of the harness: the four objective kinds and the plain one against
// real characters (alive, dead, deleted), the list of enemy kinds, the go-to-actor objective and
// the quest launcher that need the player's target in interaction range, their cinematic
// scripts and the next launcher, and the log line of a destroy objective aimed at a chest.
#include "Container.h"
#include "InteractivesTestSupport.h"
#include "Level.h"
#include "QuestHelper.h"
#include "Zone.h"

#include <memory>

using namespace interactivestest;

namespace
{
const ::testing::Environment* const s_tables = ::testing::AddGlobalTestEnvironment(new PropertyTables);

enum QuestStates
{
	LOCKED = 0,
	AVAILABLE = 1,
	ACTIVE = 2
};

class Quests : public InteractivesLevel
{
protected:
	Quests()
		: quests({"FindSword", "SlayWolf", "Escort"}), kinds({"Wolf", "Bear", "Boar", "Wolf "}),
		  breakables({"Barrel"}), chests({"Small"})
	{
		breakables[0].lootTable = -1;
		chests[0].lootTable = -1;
		theLevel.reset(new Level("001_TEST_gvmerge.xml", 0));
		theLevel->LevelQuests::loadPyData();
	}
	~Quests() override
	{
		level.host().player = nullptr;
		theLevel.reset();
	}

	//! A character of the level (outside the update list), of a character-table row.
	Character* character(const char* name, int row, float x, float y)
	{
		Character* c = new Character();
		level.objects().Add(c, name, "Character");
		c->m_templateRow = row;
		c->SetRelativeAABB(aabb<float>(-100, -100, 0, 100, 100, 150));
		c->SetPosition(Point3D<float>(x, y, 0));
		return c;
	}
	Character* player(float x, float y)
	{
		Character* p = character("Player", -1, x, y);
		p->SetKind(Character::k_kindPlayer);
		theLevel->SetPlayer(p);
		level.host().player = p;
		return p;
	}
	void remove(GameObject* object)
	{
		level.objects().MarkForDeletion(object);
		level.objects().Update(40);
		level.objects().FlushAllOrphanRenderObjects();
	}

	Rows<Arrays::QuestTable> quests;
	Rows<Arrays::CharacterTable> kinds;
	Rows<Arrays::DestructibleContainers> breakables;
	Rows<Arrays::OpenableContainers> chests;
	std::unique_ptr<Level> theLevel;
};

TEST(KillAllEnemies, TypeNamesSplitAtCommasSkippingBlanksAfterThem)
{
	Rows<Arrays::CharacterTable> kinds({"Wolf", "Bear", "Boar"});
	struct Case
	{
		const char* names;
		std::vector<int> rows;
	};
	const Case cases[] = {
		{"Wolf, Bear,Boar", {0, 1, 2}},
		{"Wolf ,Bear", {-1, 1}}, // a blank before a comma stays part of the name
		{"Boar,  Wolf", {2, 0}},
		{"wolf", {-1}},
		{"", {-1}},
	};
	for (const Case& c : cases)
		EXPECT_EQ(c.rows, QuestHelper_KillAllEnemies::ParseTypeNames(c.names)) << c.names;
}

TEST_F(Quests, HelperSetUpFindsQuestScriptsAndNextLauncher)
{
	ASSERT_TRUE(LoadLevelScripts());
	QuestHelper* plain = load<QuestHelper>(
		"<Object gametype=\"QuestHelper_Dummy\" name=\"H\" questName=\"SlayWolf\" compCineID=\"7\" "
		"failCineName=\"arrive\" nextLauncherName=\"Next\"/>");
	QuestHelper* byId = load<QuestHelper>("<Object gametype=\"QuestHelper_Dummy\" name=\"I\" questID=\"2\" "
										  "roomname=\"Yard\" nextLauncherID=\"44\"/>");
	QuestHelper* notLauncher = load<QuestHelper>("<Object gametype=\"QuestHelper_Dummy\" name=\"J\" "
												 "questName=\"Nothing\" nextLauncherName=\"H\"/>");
	load<QuestLauncher>("<Object gametype=\"QuestLauncher\" name=\"Next\" questName=\"Escort\"/>");
	load<QuestLauncher>("<Object gametype=\"QuestLauncher\" name=\"ById\" roomname=\"Yard\" zephrinID=\"44\"/>");
	ASSERT_TRUE(plain && byId && notLauncher);
	setUp();
	EXPECT_EQ(1, plain->GetQuestId());
	// "compCineID" in the level file gives way to the empty name: no completion script.
	EXPECT_EQ(-1, plain->GetCompletionScript());
	EXPECT_EQ(ScriptManager::s_inst.GetIDFromName("Arrive", false), plain->GetFailureScript());
	ASSERT_NE(nullptr, plain->GetNextLauncher());
	EXPECT_EQ(2, plain->GetNextLauncher()->GetQuestId());
	EXPECT_EQ(2, byId->GetQuestId());
	ASSERT_NE(nullptr, byId->GetNextLauncher());
	EXPECT_EQ(-1, byId->GetNextLauncher()->GetQuestId());
	EXPECT_EQ(-1, notLauncher->GetQuestId());
	EXPECT_EQ(nullptr, notLauncher->GetNextLauncher());
	// The plain helper is met once the quest list marks it.
	EXPECT_FALSE(plain->HasBeenCompleted(nullptr));
	plain->SetCompleted(true);
	EXPECT_TRUE(plain->HasBeenCompleted(nullptr));
	EXPECT_FALSE(plain->IsActive());
}

TEST_F(Quests, KillOneEnemyCompletesOnItsDeathAndLosesADeletedOne)
{
	QuestHelper_KillEnemy* byName =
		load<QuestHelper_KillEnemy>("<Object gametype=\"QuestHelper_KillEnemy\" name=\"K\" enemyName=\"Alpha\"/>");
	QuestHelper_KillEnemy* lost =
		load<QuestHelper_KillEnemy>("<Object gametype=\"QuestHelper_KillEnemy\" name=\"L\" enemyName=\"Beta\"/>");
	setUp();
	EXPECT_FALSE(byName->HasBeenCompleted(nullptr));
	EXPECT_FALSE(byName->IsActive()); // not there yet: retried at every check
	Character* alpha = character("Alpha", 0, 500, 500);
	Character* beta = character("Beta", 0, 700, 500);
	EXPECT_FALSE(byName->HasBeenCompleted(nullptr));
	EXPECT_TRUE(byName->IsActive());
	alpha->m_dead = true;
	EXPECT_TRUE(byName->HasBeenCompleted(nullptr));
	EXPECT_FALSE(lost->HasBeenCompleted(nullptr));
	remove(beta);
	lost->Update();
	EXPECT_FALSE(lost->IsActive());
	EXPECT_FALSE(lost->HasBeenCompleted(nullptr));
}

TEST_F(Quests, KillAllEnemiesCountsDeadAndDeletedAsGone)
{
	QuestHelper_KillAllEnemies* all = load<QuestHelper_KillAllEnemies>(
		"<Object gametype=\"QuestHelper_KillAllEnemies\" name=\"A\" enemyTypeName=\"Wolf, Boar\"/>");
	setUp();
	Character* w1 = character("W1", 0, 500, 500);
	Character* bear = character("Bear", 1, 600, 500);
	Character* boar = character("Boar", 2, 700, 500);
	Character* w2 = character("W2", 0, 800, 500);
	EXPECT_FALSE(all->HasBeenCompleted(nullptr));
	EXPECT_TRUE(all->IsActive());
	ASSERT_EQ(3u, all->m_enemies.size());
	w1->m_dead = true;
	boar->m_dead = true;
	EXPECT_FALSE(all->HasBeenCompleted(nullptr));
	remove(w2);
	all->Update();
	EXPECT_FALSE(all->IsActive());
	EXPECT_TRUE(all->HasBeenCompleted(nullptr));
	// Enemies made later are not added: the list was built once.
	character("W3", 0, 900, 500);
	EXPECT_TRUE(all->HasBeenCompleted(nullptr));
	EXPECT_FALSE(bear->IsDead());
}

TEST_F(Quests, DestroyCompletesWhenTheBreakableBreaksAndLogsAChestTarget)
{
	DestructibleContainer* barrel = load<DestructibleContainer>(
		"<Object gametype=\"DestructibleContainer\" name=\"Barrel\" position=\"500,500,0\" data_desc=\"Barrel\"/>");
	load<OpenableContainer>("<Object gametype=\"OpenableContainer\" name=\"Chest\" position=\"900,500,0\" "
							"data_desc=\"Small\"/>");
	QuestHelper* onBarrel = load<QuestHelper>(
		"<Object gametype=\"QuestHelper_DestroyInteractiveObject\" name=\"D1\" objectName=\"Barrel\"/>");
	QuestHelper* onChest = load<QuestHelper>(
		"<Object gametype=\"QuestHelper_DestroyInteractiveObject\" name=\"D2\" objectName=\"Chest\"/>");
	::testing::internal::CaptureStderr();
	setUp();
	const std::string log = ::testing::internal::GetCapturedStderr();
	EXPECT_NE(std::string::npos, log.find("D2 -> Chest")) << log;
	EXPECT_EQ(std::string::npos, log.find("D1 -> Barrel")) << log;
	EXPECT_FALSE(onBarrel->HasBeenCompleted(nullptr));
	barrel->Interact(nullptr);
	EXPECT_TRUE(onBarrel->HasBeenCompleted(nullptr));
	// The chest opens, and the objective stays open: only breakables count.
	dynamic_cast<Container*>(level.objects().GetObjectByName("Chest", false).GetObject())->Interact(nullptr);
	EXPECT_FALSE(onChest->HasBeenCompleted(nullptr));
}

TEST_F(Quests, GoToActorNeedsTheActorTargetedInRange)
{
	QuestHelper_GoToActor* go = load<QuestHelper_GoToActor>(
		"<Object gametype=\"QuestHelper_GoToActor\" name=\"G\" questName=\"Escort\" actorName=\"Elder\"/>");
	setUp();
	theLevel->setQuestState(2, ACTIVE);
	Character* elder = character("Elder", 0, 1000, 1000);
	Character* hero = player(2000, 1000);
	struct Step
	{
		float x;
		bool targets;
		bool completed;
	};
	const Step steps[] = {
		{2000, false, false}, // far, not targeting
		{1050, false, false}, // walking past without targeting
		{2000, true, false},  // targeting from afar
		{1050, true, true},	  // targeting, within reach
	};
	for (const Step& s : steps)
	{
		hero->SetPosition(Point3D<float>(s.x, 1000, 0));
		hero->AI_SetTarget(s.targets ? elder : nullptr);
		EXPECT_EQ(s.completed, go->HasBeenCompleted(hero)) << s.x << " " << s.targets;
	}
	EXPECT_TRUE(elder->m_questMarker);
	EXPECT_TRUE(go->UseMarker());
	go->ConfirmCompletion();
	EXPECT_FALSE(elder->m_questMarker);
	EXPECT_FALSE(go->UseMarker());
	hero->AI_SetTarget(nullptr);
}

TEST_F(Quests, LauncherMarksTheGiverWhileAvailableAndTriggersInRange)
{
	QuestLauncher* launcher = load<QuestLauncher>(
		"<Object gametype=\"QuestLauncher\" name=\"QL\" questName=\"FindSword\" questGiverName=\"Smith\" "
		"updateCineName=\"Lever\"/>");
	QuestLauncher* noQuest = load<QuestLauncher>(
		"<Object gametype=\"QuestLauncher\" name=\"Q0\" questGiverName=\"Smith\"/>");
	QuestLauncher* noGiver = load<QuestLauncher>("<Object gametype=\"QuestLauncher\" name=\"Q1\" questName=\"FindSword\"/>");
	ASSERT_TRUE(LoadLevelScripts());
	setUp();
	Character* smith = character("Smith", 0, 1000, 1000);
	Character* hero = player(1050, 1000);
	EXPECT_FALSE(noGiver->HasBeenTriggered());
	EXPECT_FALSE(noGiver->IsActive());

	theLevel->setQuestState(0, AVAILABLE);
	EXPECT_FALSE(launcher->HasBeenTriggered());
	EXPECT_TRUE(launcher->IsActive());
	EXPECT_TRUE(smith->m_questMarker);
	hero->AI_SetTarget(smith);
	EXPECT_TRUE(launcher->HasBeenTriggered());
	EXPECT_FALSE(smith->m_questMarker);
	EXPECT_TRUE(noQuest->HasBeenTriggered());

	// An active quest: the player at the giver triggers it again (the update cinematic).
	theLevel->setQuestState(0, ACTIVE);
	EXPECT_TRUE(launcher->HasBeenTriggered());
	EXPECT_EQ(ScriptManager::s_inst.GetIDFromName("Lever", false), launcher->GetSecondScript());
	EXPECT_EQ(-1, launcher->GetStartScript());
	hero->AI_SetTarget(nullptr);
	EXPECT_FALSE(launcher->HasBeenTriggered());

	// The giver leaves the level: forgotten, looked up again by name, not found.
	remove(smith);
	launcher->Update();
	EXPECT_FALSE(launcher->IsActive());
	EXPECT_FALSE(launcher->HasBeenTriggered());
}
} // namespace
