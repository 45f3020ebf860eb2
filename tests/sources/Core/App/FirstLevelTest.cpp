// The first level of the sample data (tools/sampledata/sample_data.py, the folder the run
// command keeps), loaded by the game itself on the real device off-screen: every loading step
// is timed, the player and the monsters stand on the floor, and a thousand frames run with no
// warning in the log.
#include "AppTestSupport.h"
#include "SampleGameTest.h"
#include "AnimatedFX.h"
#include "Arrays.h"
#include "ApplicationLevelHost.h"
#include "CZadDeviceSDL.h"
#include "Controller.h"
#include "Container.h"
#include "Door.h"
#include "EventManager.h"
#include "GameMenus.h"
#include "GameCamera.h"
#include "GameSWFUtils.h"
#include "Character.h"
#include "GameStates.h"
#include "HUDLayoutBase.h"
#include "ICameraSceneNode.h"
#include "ISceneCollisionManager.h"
#include "ISceneManager.h"
#include "ItemObject.h"
#include "MenuCharMenu_CharSheet.h"
#include "ILogger.h"
#include "ItemInstance.h"
#include "StringManager.h"
#include "Level.h"
#include "ObjectManager.h"
#include "PhysicalWorld.h"
#include "RenderObject.h"
#include "SavegameManager.h"
#include "ScriptManager.h"
#include "StateMachine.h"
#include "Trigger.h"
#include "VisualFXManager.h"
#include "gameswf_sprite.h"
#include "os.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
const char* const k_level = "001_CATACOMBS_gvmerge.xml";

//! The running level's object of that name as the kind asked for; null when it is not one.
template <class T>
T* objectNamed(Application& app, const char* name)
{
	return dynamic_cast<T*>(app.m_objectManager->GetObjectByName(name, false).GetObject());
}

//! Every engine log line at or above the level the engine asks for, every printed line, and
//! what the game's layers write to the error stream (shown again when the recorder ends). The
//! error stream goes to the named file meanwhile: should the process die, a sanitizer's report
//! is found there.
class LogRecorder : public zad::ILogger
{
public:
	explicit LogRecorder(const std::string& errorFile)
		: m_previous(zad::os::Printer::Logger), m_previousOutput(zad::os::Printer::getOutput())
	{
		m_printed = std::tmpfile();
		zad::os::Printer::Logger = this;
		if (m_printed)
			zad::os::Printer::setOutput(m_printed);
		std::printf("[first level] the error stream goes to %s while the level runs\n", errorFile.c_str());
		std::fflush(stdout);
		m_errors = std::fopen(errorFile.c_str(), "w+");
		std::fflush(stderr);
		m_savedError = m_errors ? dup(2) : -1;
		if (m_savedError >= 0)
			dup2(fileno(m_errors), 2);
	}
	~LogRecorder() override
	{
		zad::os::Printer::Logger = m_previous;
		zad::os::Printer::setOutput(m_previousOutput);
		if (m_savedError >= 0)
		{
			std::fflush(stderr);
			dup2(m_savedError, 2);
			close(m_savedError);
			std::fputs(read(m_errors).c_str(), stderr);
		}
		if (m_errors)
			std::fclose(m_errors);
		if (m_printed)
			std::fclose(m_printed);
	}
	LogRecorder(const LogRecorder&) = delete;
	LogRecorder& operator=(const LogRecorder&) = delete;

	zad::ELOG_LEVEL getLogLevel() const override { return m_level; }
	void setLogLevel(zad::ELOG_LEVEL level) override { m_level = level; }
	void log(const zad::c8* text, zad::ELOG_LEVEL level) override { add(text ? text : "", level); }
	void log(const zad::c8* text, const zad::c8* hint, zad::ELOG_LEVEL level) override
	{
		add(std::string(text ? text : "") + ": " + (hint ? hint : ""), level);
	}
	void log(const wchar_t*, const wchar_t*, zad::ELOG_LEVEL level) override { add("(wide text)", level); }
	void log(const wchar_t*, zad::ELOG_LEVEL level) override { add("(wide text)", level); }

	//! The warnings and errors, then the printed lines (but for the lines of the player's
	//! progress, which a play-through prints as it goes).
	std::vector<std::string> complaints() const
	{
		std::vector<std::string> lines = m_complaints;
		std::fflush(stderr);
		for (std::FILE* file : {m_printed, m_errors})
		{
			const std::string text = withoutProgress(read(file));
			if (!text.empty())
				lines.push_back(std::string(file == m_printed ? "printed:\n" : "error stream:\n") + text);
		}
		return lines;
	}

	//! How many printed lines hold the text, progress lines included.
	size_t printedLinesWith(const std::string& part) const
	{
		const std::string text = read(m_printed);
		size_t count = 0;
		for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
			++count;
		return count;
	}

private:
	static std::string withoutProgress(const std::string& text)
	{
		std::string kept;
		size_t at = 0;
		while (at < text.size())
		{
			const size_t end = std::min(text.find('\n', at), text.size());
			if (text.compare(at, 11, "[Progress] ") != 0)
				kept.append(text, at, end + 1 - at);
			at = end + 1;
		}
		return kept;
	}

	static std::string read(std::FILE* file)
	{
		std::string text;
		if (!file)
			return text;
		std::fflush(file);
		std::rewind(file);
		char block[4096];
		size_t n;
		while ((n = std::fread(block, 1, sizeof block, file)) > 0)
			text.append(block, n);
		std::fseek(file, 0, SEEK_END);
		return text;
	}

	void add(const std::string& line, zad::ELOG_LEVEL level)
	{
		if (level < m_level)
			return;
		if (level >= zad::ELL_WARNING)
			m_complaints.push_back(line);
	}

	zad::ILogger* m_previous;
	std::FILE* m_previousOutput;
	std::FILE* m_printed = nullptr;
	std::FILE* m_errors = nullptr;
	int m_savedError = -1;
	zad::ELOG_LEVEL m_level = zad::ELL_INFORMATION;
	std::vector<std::string> m_complaints;
};

std::string joined(const std::vector<std::string>& lines)
{
	std::string out;
	for (const std::string& line : lines)
		out += line + (line.empty() || line.back() != '\n' ? "\n" : "");
	return out;
}

class FirstLevelTest : public SampleGameTest
{
protected:

	//! Asks for the first level and runs frames until it is the running, loaded level.
	Level* loadFirstLevel(Application& app, int* framesTaken = nullptr)
	{
		const int frames = loadLevelUntil(app, k_level, [] { return false; });
		if (framesTaken)
			*framesTaken = frames;
		return isLoaded() ? Application::GetCurrentLevel() : nullptr;
	}
	//! The first level loaded and its opening scene skipped: the hero under the player's
	//! control, or null (a failure of the test) when the level or its hero is missing.
	Character* heroOfTheRunningLevel(Application& app)
	{
		Level* level = loadFirstLevel(app);
		if (!level)
		{
			ADD_FAILURE() << "the level did not load";
			return nullptr;
		}
		skipOpeningScene(app);
		Character* hero = level->GetPlayer();
		if (!hero || !hero->GetController())
		{
			ADD_FAILURE() << "the level has no hero under the player's control";
			return nullptr;
		}
		return hero;
	}
	std::string errorFile() const { return folder.data() + "/error-stream.txt"; }


};
} // namespace

TEST_F(FirstLevelTest, LoadsToFullStepByStepAndRunsAThousandFramesWithoutAWarning)
{
	Application app;
	ASSERT_TRUE(startUp(app));
	LogRecorder log(errorFile());
	ApplicationLevelHost* host = GetApplicationLevelHost(nullptr);

	app.LoadLevel(k_level, 0);
	// One loading step per frame behind the loading screen (what each step costs is measured by
	// bench_frame's FirstLevelLoad_Steps); every step is passed through on the way.
	std::set<int> steps;
	int frames = 0;
	while (!isLoaded() && frames < 2000)
	{
		Level* level = Application::GetCurrentLevel();
		const int step = level ? level->GetState() : -1;
		steps.insert(step);
		app.Update();
		++frames;
		tapWhenWaiting(app, step);
	}
	ASSERT_TRUE(isLoaded()) << "the level did not load in " << frames << " frames";
	EXPECT_EQ(100, host->GetLoadingPercentage());
	EXPECT_GT(frames, 1) << "the level loaded in one frame, not step by step";
	for (int step = 0; step < Level::k_loaded; ++step)
		EXPECT_EQ(1u, steps.count(step)) << "loading step " << step << " was not passed through";

	Level* level = Application::GetCurrentLevel();
	ASSERT_NE(nullptr, level);
	ASSERT_EQ(Level::k_loaded, level->GetState());
	EXPECT_TRUE(skipOpeningScene(app));
	Character* hero = level->GetPlayer();
	ASSERT_NE(nullptr, hero) << "the level has no player";
	EXPECT_EQ("Hero", hero->GetName());
	EXPECT_EQ(hero, GetObjectHost()->GetPlayer());
	ASSERT_NE(nullptr, hero->GetRenderObject()) << "the player's model did not load";
	// The ground is a floor of the world, and the navigation file gave it its graph.
	EXPECT_EQ(1u, app.m_physicalWorld->getFloorCount());
	const Point3D<float> start = hero->GetPosition();
	EXPECT_NEAR(500.0f, start.x, 1.0f);
	EXPECT_NEAR(500.0f, start.y, 1.0f);
	for (const char* monster : {"Monster01", "Monster02", "Boss01"})
	{
		Character* c = dynamic_cast<Character*>(app.m_objectManager->GetObjectByName(monster, false).GetObject());
		ASSERT_NE(nullptr, c) << monster;
		EXPECT_NE(nullptr, c->GetRenderObject()) << monster;
		// The designed rows make it a monster (a body of its own) and the hero's enemy.
		EXPECT_NE(nullptr, c->m_physicalObject) << monster;
		EXPECT_TRUE(hero->AI_IsEnemy(c)) << monster;
		EXPECT_TRUE(c->AI_IsEnemy(hero)) << monster;
	}
	// The level's "Start" script is there to run.
	EXPECT_NE(-1, ScriptManager::s_inst.GetIDFromName("Start", false));

	// The hero walks across the ground when told to, at the designed speed: far in 100 frames.
	const Point3D<float> goal(500, 1300, 0);
	ASSERT_NE(nullptr, hero->GetController());
	hero->GetController()->MoveTo(goal);
	const zad::s32 before = app.m_frameCount;
	for (int i = 0; i < 100; ++i)
		app.Update();
	EXPECT_LT((hero->GetPosition() - goal).length(), 100.0f);
	// Stepping before the locked gate runs its script: the gate opens and the level notes it.
	Door* gate = objectNamed<Door>(app, "Gate01");
	ASSERT_NE(nullptr, gate);
	EXPECT_FALSE(gate->IsOpened());
	EXPECT_EQ(0, level->getLevelState(1));
	hero->GetController()->MoveTo(Point3D<float>(900, 1100, 0));
	for (int i = 100; i < 200; ++i)
		app.Update();
	EXPECT_TRUE(gate->IsOpened());
	EXPECT_EQ(1, level->getLevelState(1));
	for (int i = 200; i < 1000; ++i)
		app.Update();
	EXPECT_EQ(before + 1000, app.m_frameCount);
	EXPECT_EQ(level, Application::GetCurrentLevel());
	EXPECT_EQ(Level::k_loaded, level->GetState());
	EXPECT_EQ(hero, level->GetPlayer());
	// Nobody left the walled ground.
	const Point3D<float> after = hero->GetPosition();
	EXPECT_GT(after.x, 200.0f);
	EXPECT_LT(after.x, 1800.0f);
	EXPECT_GT(after.y, 200.0f);
	EXPECT_LT(after.y, 1800.0f);

	EXPECT_EQ("", joined(log.complaints()));
	leaveForTheMainMenu(app);
	EXPECT_EQ(nullptr, Application::GetCurrentLevel());
	app.Quit();
}


TEST_F(FirstLevelTest, APotionHealsTheWoundedHeroWhoseWoundsOutlastARecalculation)
{
	Application app;
	ASSERT_TRUE(startUp(app));
	LogRecorder log(errorFile());
	Character* hero = heroOfTheRunningLevel(app);
	ASSERT_NE(nullptr, hero);
	const int maxHp = hero->GetTotalHP();
	const int maxMp = hero->PROPS_GetInt(30);
	ASSERT_GT(maxHp, 10);
	EXPECT_EQ(maxHp, hero->GetHP());
	// The quest's reward loot: one potion.
	hero->AddLoot(2, 0, 0);
	ASSERT_EQ(1, hero->GetNumPotions());
	// Its name, as the inventory shows it: the name text of the game's language alone (the
	// potion has no qualifier).
	ASSERT_NE(nullptr, app.GetStringManager());
	const char* const potionName = app.GetStringManager()->getString((1 << 12) | 11);
	ASSERT_NE(nullptr, potionName);
	EXPECT_NE(nullptr, std::strstr("Healing potion|Potion de soin|Heiltrank|Pozione curativa|Pocion curativa", potionName))
		<< potionName;
	std::vector<std::string> names;
	for (int i = 0; i < hero->GetNumItems(); ++i)
		if (const ItemInstance* item = hero->GetItem(i))
			names.push_back(item->GetName());
	EXPECT_NE(names.end(), std::find(names.begin(), names.end(), potionName)) << joined(names);

	// A heavy blow and a spent spell; a new sum of the sheets (a level gained, a gear put on)
	// keeps the wounds.
	hero->HitFor(static_cast<unsigned int>(maxHp - 10) << 8, nullptr);
	hero->PROPS_Add(29, -(maxMp / 2) * 256);
	EXPECT_EQ(10, hero->GetHP());
	EXPECT_EQ(maxMp - maxMp / 2, hero->PROPS_GetInt(29));
	hero->RecalcProperties(true);
	EXPECT_EQ(10, hero->GetHP());
	EXPECT_EQ(maxMp - maxMp / 2, hero->PROPS_GetInt(29));

	// The potion fills health and mana up to their maximum, not beyond; the last potion goes.
	hero->GetController()->UsePotion();
	EXPECT_EQ(maxHp, hero->GetHP());
	EXPECT_EQ(maxMp, hero->PROPS_GetInt(29));
	EXPECT_EQ(0, hero->GetNumPotions());
	hero->GetController()->UsePotion();
	for (int i = 0; i < 50; ++i)
		app.Update();
	EXPECT_EQ(maxHp, hero->GetHP());
	EXPECT_EQ(maxHp, hero->GetTotalHP());
	EXPECT_EQ(maxMp, hero->PROPS_GetInt(29));
	EXPECT_EQ("", joined(log.complaints()));
	leaveForTheMainMenu(app);
	app.Quit();
}

TEST_F(FirstLevelTest, EveryTrophyTheGameAwardsHasItsOwnWrittenNameAndDescription)
{
	Application app;
	ASSERT_TRUE(startUp(app));
	const SavegameManager* saves = app.m_savegameManager;
	ASSERT_NE(nullptr, saves);
	// The game awards trophies 0 to 34; each row names what it is won for.
	ASSERT_EQ(35, saves->getNumTrophies());
	const struct
	{
		int trophy;
		const char* name;
		const char* desc;
	} cases[] = {{0, "Seasoned", "Reach level 10."},
				 {9, "One Blow", "Defeat an unhurt enemy in one blow."},
				 {16, "Hero of the Marsh", "Complete every quest."},
				 {17, "First Faery", "A faery joins you."},
				 {34, "Gothicus", "Reach Gothicus."}};
	for (const auto& c : cases)
	{
		EXPECT_STREQ(c.name, saves->getTrophyName(c.trophy)) << c.trophy;
		EXPECT_STREQ(c.desc, saves->getTrophyDesc(c.trophy)) << c.trophy;
	}
	std::set<std::string> names;
	for (int t = 0; t < saves->getNumTrophies(); ++t)
		names.insert(saves->getTrophyName(t));
	EXPECT_EQ(35u, names.size());
	leaveForTheMainMenu(app);
	app.Quit();
}

TEST_F(FirstLevelTest, TheHeroWalksToAGruntAndKillsItThroughTheController)
{
	Application app;
	ASSERT_TRUE(startUp(app));
	LogRecorder log(errorFile());
	Character* hero = heroOfTheRunningLevel(app);
	ASSERT_NE(nullptr, hero);
	Level* level = Application::GetCurrentLevel();
	Character* grunt = objectNamed<Character>(app, "Monster01");
	ASSERT_NE(nullptr, grunt);
	const int heroHp = hero->GetHP();

	// As a player would: walk up to the grunt, then attack it until it falls.
	int frame = 0;
	for (; frame < 750 && !grunt->IsDead(); ++frame)
	{
		if (frame % 10 == 0)
		{
			const float distance = (hero->GetPosition() - grunt->GetPosition()).length();
			if (!hero->AI_CanAttack(grunt) && distance > 150)
				hero->GetController()->MoveTo(grunt);
			else if (!hero->SM_IsAttacking())
			{
				hero->GetController()->Stop();
				hero->GetController()->Attack(grunt);
			}
		}
		app.Update();
	}
	EXPECT_TRUE(grunt->IsDead()) << "after " << frame << " frames the grunt has " << grunt->GetHP() << " hit points";
	EXPECT_EQ(0, grunt->GetHP());
	EXPECT_FALSE(hero->IsDead());
	EXPECT_LE(hero->GetHP(), heroHp);
	// The fight is over: a few more frames take the grunt through its death.
	for (int i = 0; i < 50; ++i)
		app.Update();
	EXPECT_EQ(level, Application::GetCurrentLevel());
	EXPECT_EQ("", joined(log.complaints()));
	leaveForTheMainMenu(app);
	app.Quit();
}

TEST_F(FirstLevelTest, AScriptDialogueRunsTheLevelBehindItsBoxAndATapOnNextEndsIt)
{
	Application app;
	ASSERT_TRUE(startUp(app));
	LogRecorder log(errorFile());
	Character* hero = heroOfTheRunningLevel(app);
	ASSERT_NE(nullptr, hero);
	Level* level = Application::GetCurrentLevel();
	Character* grunt = objectNamed<Character>(app, "Monster01");
	ASSERT_NE(nullptr, grunt);
	MenuDialogText* dialog = MenuDialogText::GetInstance();
	ASSERT_TRUE(dialog->IsValidMenu());

	// The hero sets off; a script opens a dialogue and polls it in the same frame.
	hero->GetController()->MoveTo(grunt);
	level->startCustomDialog(std::string("The grunt guards the stair."), std::string("Maren"), -1, -1);
	EXPECT_TRUE(level->hasActiveDialog());
	app.Update();
	ASSERT_EQ(68, app.m_stateMachine->getTop()->getStateId());
	EXPECT_TRUE(dialog->IsVisible());
	EXPECT_FALSE(app.IsCurrentlyInGameView());

	// The level goes on behind the box: the hero keeps walking.
	const Point3D<float> start = hero->GetPosition();
	for (int frame = 0; frame < 10; ++frame)
		app.Update();
	EXPECT_GT((hero->GetPosition() - start).length(), 1.0f);
	EXPECT_EQ(68, app.m_stateMachine->getTop()->getStateId());

	// A tap on "btn_next" through the manager's touch routing: "hide", "StopDialog", and the
	// dialogue state gives the level back.
	gameswf::character* next = MenuManager::GetInstance()->GetMovie(0)->Find("DialogBox.btn_next");
	ASSERT_NE(nullptr, next);
	const GameSWFUtils::Rect r = GameSWFUtils::GetAbsoluteBoundingRect(next);
	const short x = static_cast<short>((r.left + r.right) / 2), y = static_cast<short>((r.top + r.bottom) / 2);
	app.m_eventManager->raise(EvTouchScreenPress(x, y, 0, true));
	app.m_eventManager->raise(EvTouchScreenPress(x, y, 0, false));
	for (int frame = 0; frame < 30 && app.m_stateMachine->getTop()->getStateId() != 666; ++frame)
		app.Update();
	EXPECT_FALSE(dialog->HasDialogQueued());
	EXPECT_EQ(666, app.m_stateMachine->getTop()->getStateId());
	EXPECT_EQ(1, app.m_stateMachine->getStackSize());
	EXPECT_FALSE(dialog->IsVisible());
	EXPECT_EQ(level, Application::GetCurrentLevel());
	EXPECT_EQ("", joined(log.complaints()));
	leaveForTheMainMenu(app);
	app.Quit();
}

namespace
{
const int k_quest = 0;
// The effect rows of a fight: the sparks where a blow lands, the spell's burst as a skill
// starts, and the impact of each of the five elements.
const int k_impactRows[] = {0, 2, 29, 30, 31, 32, 33};
enum QuestState
{
	k_questLocked = 0,
	k_questAvailable = 1,
	k_questActive = 2,
	k_questCompleted = 3
};

Character* characterNamed(Application& app, const char* name)
{
	return dynamic_cast<Character*>(app.m_objectManager->GetObjectByName(name, false).GetObject());
}

//! Closes every dialogue box as the player does, with taps on "btn_next"; answers how many
//! taps it took.
int tapThroughDialogues(Application& app, int frames)
{
	MenuDialogText* dialog = MenuDialogText::GetInstance();
	int taps = 0;
	for (int frame = 0; frame < frames; ++frame)
	{
		app.Update();
		if (app.m_stateMachine->getTop()->getStateId() != 68 || !dialog->IsVisible())
			continue;
		gameswf::character* next = MenuManager::GetInstance()->GetMovie(0)->Find("DialogBox.btn_next");
		if (!next)
			break;
		const GameSWFUtils::Rect r = GameSWFUtils::GetAbsoluteBoundingRect(next);
		const short x = static_cast<short>((r.left + r.right) / 2), y = static_cast<short>((r.top + r.bottom) / 2);
		app.m_eventManager->raise(EvTouchScreenPress(x, y, 0, true));
		app.m_eventManager->raise(EvTouchScreenPress(x, y, 0, false));
		++taps;
	}
	return taps;
}

bool fight(Application& app, Character* hero, Character* monster, bool* skillUsed, bool* sparks = nullptr);

//! A living monster of the level close enough to the hero to take it on; null when none.
Character* monsterAtHand(Application& app, Character* hero)
{
	for (const char* name : {"Monster01", "Monster02", "Monster03", "Boss01"})
	{
		Character* monster = characterNamed(app, name);
		if (monster && !monster->IsDead() && hero->AI_IsEnemy(monster) &&
			(monster->GetPosition() - hero->GetPosition()).length() < 500)
			return monster;
	}
	return nullptr;
}

//! The player taps the target and the hero walks up to it and deals with it (a far target is
//! walked to first). Runs until the predicate holds; a dialogue that opens on the way (the
//! faery's or the quest's words) is read to its end first, as a player taps through it, and a
//! monster met on the way is fought first.
template <class Done>
bool walkUpTo(Application& app, Character* hero, GameObject* target, int frames, Done done)
{
	for (int frame = 0; frame < frames && !done() && !hero->IsDead(); ++frame)
	{
		if (app.m_stateMachine->getTop()->getStateId() == 68)
		{
			tapThroughDialogues(app, 1);
			continue;
		}
		if (Character* monster = target != monsterAtHand(app, hero) ? monsterAtHand(app, hero) : nullptr)
		{
			bool noSkill = true;
			fight(app, hero, monster, &noSkill);
			continue;
		}
		if (frame % 20 == 0)
		{
			if (hero->AI_GetTarget() != target)
				hero->GetController()->Click(target->GetPosition(), true);
			if ((hero->GetPosition() - target->GetPosition()).length() > 400)
				hero->GetController()->MoveTo(target);
		}
		app.Update();
	}
	return done();
}

//! Whether a particle burst of the effect row is playing now.
bool particlesPlaying(int effectRow)
{
	const std::vector<VisualFXManager::AnimatedFXInfo>& library = VisualFXManager::s_inst.GetLibrary();
	if (effectRow < 0 || static_cast<size_t>(effectRow) >= library.size())
		return false;
	for (const AnimatedFX* fx : library[static_cast<size_t>(effectRow)].m_inUse)
		if (fx && fx->GetParticleNode())
			return true;
	return false;
}

//! The player taps the monster, the hero walks up to it and strikes it until it falls; the skill of the first
//! shortcut slot is used once when the hero stands at the monster.
bool fight(Application& app, Character* hero, Character* monster, bool* skillUsed, bool* sparks)
{
	for (int frame = 0; frame < 1500 && !monster->IsDead() && !hero->IsDead(); ++frame)
	{
		if (app.m_stateMachine->getTop()->getStateId() == 68)
		{
			tapThroughDialogues(app, 1);
			continue;
		}
		if (frame % 10 == 0)
		{
			// A wounded hero drinks a potion, as the player taps the potion button.
			if (hero->GetHP() * 5 < hero->PROPS_GetInt(26) * 2 && hero->HasPotion())
				hero->GetController()->UsePotion();
			const float distance = (hero->GetPosition() - monster->GetPosition()).length();
			const int skill = hero->GetSkillInSlot(0);
			// A tap on the monster makes it the hero's target.
			if (hero->AI_GetTarget() != monster)
				hero->GetController()->Click(monster->GetPosition(), true);
			if (!hero->AI_CanAttack(monster) && distance > 150)
				hero->GetController()->MoveTo(monster);
			else if (!*skillUsed && skill >= 0 && hero->IsSkillUsable(skill))
			{
				hero->GetController()->Stop();
				hero->GetController()->LookAt(monster);
				hero->GetController()->BeginSkill(0);
				app.Update();
				// The hero performs the skill: its skill or cast state, or the skill's timer.
				*skillUsed = hero->SM_IsUsingSkill() || hero->SM_IsCasting() || hero->IsSkillActive(skill);
				hero->GetController()->EndSkill(0);
			}
			else if (!hero->SM_IsAttacking() && !hero->SM_IsUsingSkill())
			{
				hero->GetController()->Stop();
				hero->GetController()->Attack(monster);
			}
		}
		app.Update();
		for (int row : k_impactRows)
			if (sparks && particlesPlaying(row))
				*sparks = true;
	}
	return monster->IsDead();
}

//! The visible bags of dropped items.
std::vector<GameObject*> itemBags(Application& app)
{
	std::vector<GameObject*> bags;
	for (ObjectBase* object : app.m_objectManager->GetUpdateList())
		if (object && object->GetCategory() == OBJCAT_ITEM && object->IsVisible())
			if (GameObject* bag = dynamic_cast<GameObject*>(object))
				if (bag->IsInteractable())
					bags.push_back(bag);
	return bags;
}

//! The decoder's lines for the first of the files that exists.
std::string decodeSave(const std::string& file, const std::string& orFile)
{
	const std::string out = file + ".txt";
	const std::string command = "/usr/bin/python3 '" + std::string(FIRST_LEVEL_SAVE_DECODER) + "' '" + file + "' '" +
								orFile + "' > '" + out + "'";
	if (zadtest::runCommand(command) != 0)
		return "";
	std::FILE* f = std::fopen(out.c_str(), "rb");
	std::string text;
	if (!f)
		return text;
	char block[4096];
	size_t n;
	while ((n = std::fread(block, 1, sizeof block, f)) > 0)
		text.append(block, n);
	std::fclose(f);
	return text;
}
} // namespace

TEST_F(FirstLevelTest, APlayThroughTakesTheQuestFightsLootsCompletesItAndLeavesForTheMapSaved)
{
	Application app;
	ASSERT_TRUE(startUpApplication(app, clock, device));
	// A new game's slot is open while the level runs.
	const unsigned slot = 2;
	app.m_savegameManager->loadSavegame(slot);
	ASSERT_NE(nullptr, app.m_savegameManager->getSlotFile());
	LogRecorder log(errorFile());
	// The player plays by tapping where the hero should go, the movement pad turned off.
	app.m_savegameManager->m_options["DPad"].value = 0;
	Level* level = loadFirstLevel(app);
	ASSERT_NE(nullptr, level) << "the level did not load";
	Character* hero = level->GetPlayer();
	Character* giver = characterNamed(app, "Giver");
	Character* faery = characterNamed(app, "Faery01");
	ASSERT_NE(nullptr, hero);
	ASSERT_NE(nullptr, giver);
	ASSERT_NE(nullptr, faery);
	EXPECT_FALSE(hero->AI_IsEnemy(giver));
	EXPECT_EQ(k_questLocked, level->getQuestState(k_quest));

	// The opening cut-scene holds the hero until the player skips it; it offers the quest.
	EXPECT_TRUE(skipOpeningScene(app));
	EXPECT_FALSE(ScriptManager::s_inst.IsCutSceneRunning());
	EXPECT_EQ(k_questAvailable, level->getQuestState(k_quest));
	// The faery has found the hero and flies with it.
	for (int frame = 0; frame < 100 && hero->m_faeryCharacter != faery; ++frame)
		app.Update();
	EXPECT_EQ(faery, hero->m_faeryCharacter);

	// Talking to the giver: its words, then the quest's own dialogue; the quest is active.
	EXPECT_TRUE(walkUpTo(app, hero, giver, 400, [&] { return app.m_stateMachine->getTop()->getStateId() == 68; }));
	EXPECT_GE(tapThroughDialogues(app, 120), 2);
	EXPECT_EQ(k_questActive, level->getQuestState(k_quest));

	// The grunts fall to attacks and a skill; one drops its loot, which the hero picks up.
	const int goldBefore = hero->GetGold();
	const int itemsBefore = hero->GetNumItems();
	bool skillUsed = false;
	bool sparks = false;
	for (const char* name : {"Monster01", "Monster03"})
	{
		Character* grunt = characterNamed(app, name);
		ASSERT_NE(nullptr, grunt) << name;
		EXPECT_TRUE(fight(app, hero, grunt, &skillUsed, &sparks)) << name << " still has " << grunt->GetHP();
	}
	EXPECT_TRUE(skillUsed) << "the hero never performed its skill";
	EXPECT_TRUE(sparks) << "the fight raised no particles";
	ASSERT_FALSE(hero->IsDead());
	for (int frame = 0; frame < 40; ++frame)
		app.Update();
	std::vector<GameObject*> bags = itemBags(app);
	EXPECT_GE(bags.size(), 2u) << "the grunts dropped nothing";
	for (GameObject* bag : bags)
		walkUpTo(app, hero, bag, 300, [&] { return !bag->IsInteractable(); });
	EXPECT_GT(hero->GetGold() + hero->GetNumItems(), goldBefore + itemsBefore) << "nothing was picked up";
	EXPECT_EQ(k_questActive, level->getQuestState(k_quest)) << "the return to the giver is still to come";

	// The player leads the hero through the opening in the middle wall to the chest's side, away
	// from the brute that guards the way round the walls.
	for (const Point3D<float>& waypoint : {Point3D<float>(1300, 900, 0), Point3D<float>(850, 900, 0)})
	{
		for (int frame = 0; frame < 300 && (hero->GetPosition() - waypoint).length() > 80 && !hero->IsDead(); ++frame)
		{
			if (app.m_stateMachine->getTop()->getStateId() == 68)
			{
				tapThroughDialogues(app, 1);
				continue;
			}
			if (frame % 20 == 0)
				hero->GetController()->MoveTo(waypoint);
			app.Update();
		}
	}
	// The chest opens and gives its loot.
	Container* chest = objectNamed<Container>(app, "Chest01");
	ASSERT_NE(nullptr, chest);
	EXPECT_TRUE(walkUpTo(app, hero, chest, 600, [&] { return chest->IsOpened(); }));
	for (int frame = 0; frame < 40; ++frame)
		app.Update();
	const int goldBeforeChest = hero->GetGold();
	const int itemsBeforeChest = hero->GetNumItems();
	bags = itemBags(app);
	EXPECT_GE(bags.size(), 2u) << "the chest dropped nothing";
	for (GameObject* bag : bags)
		walkUpTo(app, hero, bag, 300, [&] { return !bag->IsInteractable(); });
	EXPECT_GT(hero->GetGold(), goldBeforeChest);
	EXPECT_GT(hero->GetNumItems(), itemsBeforeChest);

	// Back at the giver both objectives are met: the quest is done and rewards the hero. The
	// grunts' experience falls short of the first level's threshold; the reward's 250 takes the
	// hero past it, to level 2, whose threshold is twice the first.
	const int goldBeforeReward = hero->GetGold();
	const int xpBeforeReward = hero->PROPS_GetRaw(22);
	const int thresholdBeforeReward = hero->PROPS_GetRaw(23);
	const int itemsBeforeReward = hero->GetNumItems();
	EXPECT_EQ(1, hero->GetLevel());
	EXPECT_EQ(280 << 8, thresholdBeforeReward);
	EXPECT_GT(xpBeforeReward, 0);
	EXPECT_LT(xpBeforeReward, thresholdBeforeReward);
	EXPECT_GE(xpBeforeReward + (250 << 8), thresholdBeforeReward);
	EXPECT_FALSE(app.IsLevelUpPending());
	EXPECT_TRUE(walkUpTo(app, hero, giver, 600,
						 [&] { return level->getQuestState(k_quest) == k_questCompleted; }));
	EXPECT_GE(tapThroughDialogues(app, 120), 1);
	EXPECT_EQ(k_questCompleted, level->getQuestState(k_quest));
	EXPECT_EQ(goldBeforeReward + 100, hero->GetGold());
	EXPECT_EQ(2, hero->GetLevel());
	EXPECT_EQ(0, hero->PROPS_GetRaw(22)) << "the level-up starts the experience again";
	EXPECT_EQ(2 * thresholdBeforeReward, hero->PROPS_GetRaw(23));
	EXPECT_TRUE(app.IsLevelUpPending());
	EXPECT_EQ(itemsBeforeReward + 1, hero->GetNumItems());

	// Through the gate to the exit, and on to the world map; the level saves as it goes.
	Door* gate = objectNamed<Door>(app, "Gate01");
	ASSERT_NE(nullptr, gate);
	const Point3D<float> beforeGate(900, 1100, 0);
	for (int frame = 0; frame < 400 && !gate->IsOpened(); ++frame)
	{
		if (frame % 20 == 0)
			hero->GetController()->Click(beforeGate, true);
		app.Update();
	}
	EXPECT_TRUE(gate->IsOpened());
	// What the save must hold: the hero as it leaves the level.
	int heroLevel = 0, gold = 0, items = 0, xp = 0;
	// The boss guards the way: the hero fights whatever takes it on, then walks on.
	for (int frame = 0; frame < 3000 && app.m_stateMachine->getTop()->getStateId() != 999; ++frame)
	{
		// The nearest guard within reach is fought first: one far off is walked to on the way.
		Character* enemy = nullptr;
		float nearest = 600;
		for (const char* name : {"Monster02", "Boss01"})
		{
			Character* guard = Application::GetCurrentLevel() ? characterNamed(app, name) : nullptr;
			const float distance = guard ? (guard->GetPosition() - hero->GetPosition()).length() : nearest;
			if (guard && !guard->IsDead() && distance < nearest)
				enemy = guard, nearest = distance;
		}
		if (enemy && hero->AI_IsEnemy(enemy) && !enemy->IsDead())
		{
			bool noSkill = true;
			EXPECT_TRUE(fight(app, hero, enemy, &noSkill))
				<< enemy->GetName() << " has " << enemy->GetHP() << " hit points, the hero " << hero->GetHP()
				<< (hero->IsDead() ? " (dead)" : "") << ", " << (hero->GetPosition() - enemy->GetPosition()).length()
				<< " apart";
			continue;
		}
		if (Application::GetCurrentLevel())
		{
			heroLevel = hero->PROPS_GetInt(15);
			gold = hero->GetGold();
			items = hero->GetNumItems();
			xp = hero->PROPS_GetRaw(22);
		}
		// A tap near the boss's drop picks the drop: the hero walks over it on the way.
		GameObject* target = Application::GetCurrentLevel() ? hero->AI_GetTarget() : nullptr;
		if (frame % 20 == 0 && target && target->IsInteractable() && target->GetCategory() == OBJCAT_ITEM)
			hero->GetController()->MoveTo(target);
		else if (frame % 20 == 0 && Application::GetCurrentLevel())
		{
			// A far point is walked to first (a tap walks only a short way).
			const Point3D<float> exit(1700, 1700, 0);
			// The giver the hero last talked to stays its target, which it keeps walking back to:
			// the player's tap on open ground lets go of it first.
			if (target && target != hero && !target->IsDead() && !hero->AI_IsEnemy(target))
				hero->GetController()->Click(hero->GetPosition() + (exit - hero->GetPosition()).normalize() * 150.0f, true);
			if ((hero->GetPosition() - exit).length() > 400)
				hero->GetController()->MoveTo(exit);
			else
				hero->GetController()->Click(exit, true);
		}
		// Trophies won on the way are announced before the exit lets the hero through.
		tapThroughDialogues(app, 1);
	}
	ASSERT_EQ(999, app.m_stateMachine->getTop()->getStateId())
		<< "the exit did not lead to the world map; the hero has " << (Application::GetCurrentLevel() ? hero->GetHP() : -1)
		<< " hit points at " << hero->GetPosition().x << ", " << hero->GetPosition().y;
	EXPECT_EQ(nullptr, Application::GetCurrentLevel());
	EXPECT_EQ("", joined(log.complaints()));

	// What the guards on the way give leaves the hero short of its second level-up.
	EXPECT_EQ(2, heroLevel);
	// The slot file, read with Python's struct: the level, experience, inventory and quests.
	char name[64];
	SavegameManager::SlotFileName(slot, name, sizeof name);
	// The slot file lies in the writable folder: the application's folder or its data.
	const std::string text = decodeSave(folder.data() + "/../" + name, folder.data() + "/" + name);
	EXPECT_NE(std::string::npos, text.find("level " + std::to_string(heroLevel) + "\n")) << text;
	EXPECT_NE(std::string::npos, text.find("experience " + std::to_string(xp) + "\n")) << text;
	EXPECT_NE(std::string::npos, text.find("gold " + std::to_string(gold) + " items " + std::to_string(items) + "\n"))
		<< text;
	EXPECT_NE(std::string::npos, text.find("quest 0 3\n")) << text;
	// The gate's script noted the second level open.
	EXPECT_NE(std::string::npos, text.find("level-state 1 1\n")) << text;
	leaveForTheMainMenu(app);
	app.Quit();
}

namespace
{
//! The sprite stands on the frame of the label.
bool onLabel(gameswf::character* clip, const char* label)
{
	const int frame = GameSWFUtils::GetFrameIDFromName(clip, label);
	return frame >= 0 && clip->is(gameswf::character::SPRITE) &&
		   static_cast<gameswf::sprite_instance*>(clip)->get_current_frame() == frame;
}
} // namespace

TEST_F(FirstLevelTest, ANewGamesHeroOfEachClassIsKnownByItsClassAndItsSkillTreeShowsTheClassSkills)
{
	Application app;
	ASSERT_TRUE(startUpApplication(app, clock, device));
	LogRecorder log(errorFile());
	// The class selection's rows by name, the class texts the game finds by the row, and the
	// skill names the sample writes for the class.
	const struct
	{
		const char* row;
		int number;
		const char* name;
		const char* skills[2];
	} classes[] = {{"KnightPlayerBase", 83, "warrior", {"Crushing Blow", "Whirlwind"}},
				   {"MagePlayerBase", 94, "mage", {"Staff Strike", "Frost Nova"}},
				   {"RoguePlayerBase", 117, "rogue", {"Backstab", "Smoke Burst"}}};
	for (const auto& c : classes)
	{
		SCOPED_TRACE(c.name);
		const int row = Arrays::GetMemberIDByString<Arrays::CharacterTable>(c.row);
		EXPECT_EQ(c.number, row);
		// A new game in its own slot with the chosen class.
		app.m_savegameManager->loadSavegame(2);
		ASSERT_NE(nullptr, app.m_savegameManager->getSlotFile());
		app.m_savegameManager->m_characterClass = row;
		Character* hero = heroOfTheRunningLevel(app);
		ASSERT_NE(nullptr, hero);
		EXPECT_EQ(row, hero->m_templateRow);
		const char* shown = playerClassAsStr();
		EXPECT_STREQ(c.name, shown ? shown : "(none)");
		const char* className = app.GetStringManager()->getString(playerClassAsStrID(-1));
		EXPECT_STRNE("", className ? className : "");

		// The display's character button opens the character menu (its introduction read
		// through the first time), whose skills tab shows the skill tree.
		MenuHUDBase* layout = MenuHUD::GetInstance()->GetCurrentLayout();
		ASSERT_NE(nullptr, layout);
		ASSERT_NE(nullptr, layout->GetMovie());
		ASSERT_TRUE(tapClip(app, layout->GetMovie()->Find("btn_charactermenu", layout->GetLayoutClip())));
		MenuCharMenu* menu = MenuCharMenu::GetInstance();
		for (int frame = 0; frame < 60 && !menu->IsVisible(); ++frame)
			app.Update();
		ASSERT_TRUE(menu->IsVisible());
		for (int page = 0; page < 20 && menu->GetIntro().IsShown(); ++page)
		{
			tapMainMovieClip(app, "menu_tutorialmenuintro.btn_next");
			for (int frame = 0; frame < 5; ++frame)
				app.Update();
		}
		EXPECT_FALSE(menu->GetIntro().IsShown());
		MenuCharMenu_SkillTreeSheet* sheet = MenuCharMenu_SkillTreeSheet::GetInstance();
		ASSERT_TRUE(tapMainMovieClip(app, "menu_CharacterMenu.btnSkillTreeTab"));
		for (int frame = 0; frame < 60 && !sheet->IsVisible(); ++frame)
			app.Update();
		ASSERT_TRUE(sheet->IsVisible());
		MenuFX* movie = sheet->GetMovie();
		ASSERT_NE(nullptr, movie);
		// The class's buttons, each skill's picture of the class, and a tapped skill's name.
		EXPECT_TRUE(onLabel(movie->Find("buttons", sheet->GetCurrentMenuContext()), c.name));
		for (int skill = 0; skill < 2; ++skill)
		{
			const CharSkillButton& button = sheet->GetSkillButtons().at(static_cast<size_t>(skill));
			const std::string image = "skill0" + std::to_string(skill + 1) + "_" + c.name;
			EXPECT_TRUE(onLabel(button.image, image.c_str())) << image;
			ASSERT_TRUE(tapClip(app, button.clip));
			for (int frame = 0; frame < 10; ++frame)
				app.Update();
			const char* name = movie->GetText(movie->Find("SKILL_NAME.text", sheet->GetCurrentMenuContext()));
			EXPECT_STREQ(c.skills[skill], name ? name : "(none)");
		}
		leaveForTheMainMenu(app);
		EXPECT_EQ(nullptr, Application::GetCurrentLevel());
	}
	EXPECT_EQ("", joined(log.complaints()));
	app.Quit();
}

TEST_F(FirstLevelTest, ALevelUpMarksTheCharacterButtonUntilTheCharacterSheetIsOpened)
{
	Application app;
	ASSERT_TRUE(startUpApplication(app, clock, device));
	LogRecorder log(errorFile());
	app.m_savegameManager->loadSavegame(2);
	ASSERT_NE(nullptr, app.m_savegameManager->getSlotFile());
	Character* hero = heroOfTheRunningLevel(app);
	ASSERT_NE(nullptr, hero);
	MenuHUDBase* layout = MenuHUD::GetInstance()->GetCurrentLayout();
	ASSERT_NE(nullptr, layout);
	ASSERT_NE(nullptr, layout->GetMovie());
	gameswf::character* image = layout->GetMovie()->Find("btn_charactermenu.btimg", layout->GetLayoutClip());
	ASSERT_NE(nullptr, image);
	for (int frame = 0; frame < 10; ++frame)
		app.Update();
	EXPECT_FALSE(app.IsLevelUpPending());
	EXPECT_FALSE(onLabel(image, "levelup"));
	EXPECT_EQ(1, hero->GetLevel());

	// Experience past the threshold levels the hero up, and the display marks the button.
	hero->GiveXP(2 * hero->PROPS_GetRaw(23));
	EXPECT_EQ(2, hero->GetLevel());
	EXPECT_EQ(0, hero->PROPS_GetRaw(22)) << "the level-up starts the experience again";
	EXPECT_TRUE(app.IsLevelUpPending());
	for (int frame = 0; frame < 10; ++frame)
	{
		tapThroughDialogues(app, 1);
		app.Update();
	}
	EXPECT_TRUE(onLabel(image, "levelup"));
	EXPECT_TRUE(app.IsLevelUpPending()) << "the mark stays until the points are looked at";
	EXPECT_EQ(2, hero->GetLevel()) << "nothing in the running level takes the new level back";

	// The character menu, through its introduction, then its character sheet: the mark is seen.
	ASSERT_TRUE(tapClip(app, layout->GetMovie()->Find("btn_charactermenu", layout->GetLayoutClip())));
	MenuCharMenu* menu = MenuCharMenu::GetInstance();
	for (int frame = 0; frame < 60 && !menu->IsVisible(); ++frame)
		app.Update();
	ASSERT_TRUE(menu->IsVisible());
	for (int page = 0; page < 20 && menu->GetIntro().IsShown(); ++page)
	{
		tapMainMovieClip(app, "menu_tutorialmenuintro.btn_next");
		for (int frame = 0; frame < 5; ++frame)
			app.Update();
	}
	EXPECT_TRUE(app.IsLevelUpPending()) << "the menu's frame alone shows no points";
	MenuCharMenu_CharSheet* sheet = MenuCharMenu_CharSheet::GetInstance();
	ASSERT_TRUE(tapMainMovieClip(app, "menu_CharacterMenu.btnCharacterSheet"));
	for (int frame = 0; frame < 60 && !sheet->IsVisible(); ++frame)
		app.Update();
	ASSERT_TRUE(sheet->IsVisible());
	EXPECT_FALSE(app.IsLevelUpPending());
	// Back in the level, the button shows its plain image again.
	ASSERT_TRUE(tapMainMovieClip(app, "menu_CharacterMenu.btn_MENU_CLOSE"));
	for (int frame = 0; frame < 60 && menu->IsVisible(); ++frame)
		app.Update();
	EXPECT_FALSE(menu->IsVisible());
	for (int frame = 0; frame < 10; ++frame)
		app.Update();
	EXPECT_TRUE(onLabel(image, "idle"));
	EXPECT_FALSE(app.IsLevelUpPending());
	leaveForTheMainMenu(app);
	EXPECT_EQ("", joined(log.complaints()));
	app.Quit();
}

TEST_F(FirstLevelTest, TheClosedGateStopsTheHeroAndTheOpenedOneLetsItThrough)
{
	Application app;
	ASSERT_TRUE(startUp(app));
	LogRecorder log(errorFile());
	Character* hero = heroOfTheRunningLevel(app);
	ASSERT_NE(nullptr, hero);
	Door* gate = objectNamed<Door>(app, "Gate01");
	ASSERT_NE(nullptr, gate);
	EXPECT_FALSE(gate->IsOpened());
	// The gap in the inner wall that the gate closes: two tiles along the wall.
	const float gapWest = 1000, gapEast = 1200, gapSouth = 1000, gapNorth = 1400;
	const auto inGap = [&](const Point3D<float>& p) {
		return p.x > gapWest && p.x < gapEast && p.y > gapSouth && p.y < gapNorth;
	};
	// Before the gate: its script opens it; the gate shuts again.
	hero->GetController()->MoveTo(Point3D<float>(900, 1200, 0));
	for (int frame = 0; frame < 300 && !gate->IsOpened(); ++frame)
		app.Update();
	ASSERT_TRUE(gate->IsOpened());
	gate->Close(true);
	EXPECT_FALSE(gate->IsOpened());
	for (int frame = 0; frame < 20; ++frame)
		app.Update();
	EXPECT_FALSE(gate->IsOpened());

	// Walked straight at the closed gate, the hero stays on its side.
	const Point3D<float> beyond(1300, 1200, 0);
	float farthest = 0;
	for (int frame = 0; frame < 150; ++frame)
	{
		if (frame % 20 == 0)
			hero->GetController()->HeadTo(beyond);
		app.Update();
		farthest = std::max(farthest, hero->GetPosition().x);
		EXPECT_FALSE(inGap(hero->GetPosition())) << frame << ": " << hero->GetPosition().x << ", "
												<< hero->GetPosition().y;
	}
	EXPECT_LT(farthest, gapWest);

	// The gate's script opens it: the hero walks through the gap to the other side.
	ScriptManager::s_inst.StartScript(ScriptManager::s_inst.GetIDFromName("OpenGate", false));
	for (int frame = 0; frame < 100 && !gate->IsOpened(); ++frame)
		app.Update();
	ASSERT_TRUE(gate->IsOpened());
	bool throughTheGap = false;
	for (int frame = 0; frame < 150 && hero->GetPosition().x < gapEast; ++frame)
	{
		if (frame % 20 == 0)
			hero->GetController()->MoveTo(beyond);
		app.Update();
		throughTheGap = throughTheGap || inGap(hero->GetPosition());
	}
	EXPECT_TRUE(throughTheGap);
	EXPECT_GT(hero->GetPosition().x, gapEast) << hero->GetPosition().y;
	EXPECT_EQ("", joined(log.complaints()));
	leaveForTheMainMenu(app);
	app.Quit();
}

TEST_F(FirstLevelTest, TheChestBlocksItsOwnFootprintClosedAndOpened)
{
	Application app;
	ASSERT_TRUE(startUp(app));
	LogRecorder log(errorFile());
	Character* hero = heroOfTheRunningLevel(app);
	ASSERT_NE(nullptr, hero);
	Container* chest = objectNamed<Container>(app, "Chest01");
	ASSERT_NE(nullptr, chest);
	// The chest's box is its model's: a box 80 wide and 56 deep, with the lid above it.
	const aabb<float>& box = chest->GetWorldBox();
	EXPECT_NEAR(80.0f, box.maxEdge.x - box.minEdge.x, 1.0f);
	EXPECT_NEAR(56.0f, box.maxEdge.y - box.minEdge.y, 1.0f);
	// It marks its own tile alone, closed (occupied) and opened (obstructed, it keeps its body).
	const Point3D<float> at = chest->GetPosition();
	PhysicalWorld* world = app.m_physicalWorld;
	ASSERT_NE(nullptr, world);
	const auto neighboursFree = [&](const char* when) {
		for (float dx : {-200.0f, 0.0f, 200.0f})
			for (float dy : {-200.0f, 0.0f, 200.0f})
			{
				if (dx == 0 && dy == 0)
					continue;
				const Point3D<float> p(at.x + dx, at.y + dy, 0);
				EXPECT_FALSE(world->isTileObstructed(p, false)) << when << " " << p.x << ", " << p.y;
				EXPECT_FALSE(world->isTileOccupied(p)) << when << " " << p.x << ", " << p.y;
			}
	};
	EXPECT_TRUE(world->isTileOccupied(at));
	neighboursFree("closed");
	chest->Interact(hero);
	EXPECT_TRUE(world->isTileObstructed(at, false));
	neighboursFree("opened");
	for (int frame = 0; frame < 60; ++frame)
		app.Update();
	// Walked at it from the south, the hero stops at the chest's side: a body's radius from it.
	hero->SetPosition(Point3D<float>(at.x, at.y - 400, 0));
	for (int frame = 0; frame < 120; ++frame)
	{
		if (frame % 20 == 0)
			hero->GetController()->HeadTo(at);
		app.Update();
	}
	const float southFace = at.y - 28.0f;
	EXPECT_GT(hero->GetPosition().y, southFace - 140.0f);
	EXPECT_LT(hero->GetPosition().y, southFace);
	EXPECT_EQ("", joined(log.complaints()));
	leaveForTheMainMenu(app);
	app.Quit();
}

namespace
{
//! Where the level camera shows a world point in the frame buffer. The buffer is upright (the
//! phone's 320 x 480) and the game's landscape picture lies on its side in it: the picture's
//! top is toward the buffer's right (+x) and its right toward the buffer's bottom (+y).
zad::core::position2di onScreen(const Point3D<float>& p)
{
	zad::scene::ISceneManager* scene = RenderObject::GetSceneManager();
	return scene->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(zad::core::vector3df(p.x, p.y, p.z),
																				 scene->getActiveCamera());
}

//! How far the second point shows above the first on the landscape screen (rise), and to its
//! right (across).
struct ScreenStep
{
	int rise, across;
};
ScreenStep screenStep(const Point3D<float>& from, const Point3D<float>& to)
{
	const zad::core::position2di a = onScreen(from), b = onScreen(to);
	return ScreenStep{b.X - a.X, b.Y - a.Y};
}
} // namespace

TEST_F(FirstLevelTest, TheLevelCameraShowsEveryCharacterAndPropStandingUpAndTheGroundTurnedAsThePadTurnsIt)
{
	Application app;
	ASSERT_TRUE(startUp(app));
	LogRecorder log(errorFile());
	Character* hero = heroOfTheRunningLevel(app);
	ASSERT_NE(nullptr, hero);
	CameraTarget* camera = GetApplicationLevelHost(nullptr)->GetCamera();
	ASSERT_NE(nullptr, camera);
	ASSERT_NE(nullptr, RenderObject::GetSceneManager()->getActiveCamera());
	// The chest's loot lies on the ground beside it once its lid is up (what the camera does
	// not see stands still: the camera watches the chest).
	Container* chest = objectNamed<Container>(app, "Chest01");
	ASSERT_NE(nullptr, chest);
	camera->SetTarget(chest, 0);
	chest->Interact(hero);
	std::vector<GameObject*> drops;
	for (int frame = 0; frame < 200 && drops.empty(); ++frame)
	{
		app.Update();
		drops = itemBags(app);
	}
	ASSERT_FALSE(drops.empty()) << "the chest dropped nothing";

	// Each in turn under the camera (the drops first, while they lie before it): its model
	// stands on the level's vertical, its box shows upright on the screen, and a jointed body's
	// head is above its hips and above its feet on the screen.
	std::vector<std::pair<std::string, GameObject*>> seen;
	for (GameObject* bag : drops)
		seen.emplace_back("a drop", bag);
	for (const char* name : {"Chest01", "Hero", "Monster01", "Monster02", "Monster03", "Monster04", "Boss01", "Giver",
							 "Faery01", "Brazier01", "Gate01"})
		seen.emplace_back(name, objectNamed<GameObject>(app, name));
	for (const auto& entry : seen)
	{
		SCOPED_TRACE(entry.first);
		GameObject* object = entry.second;
		ASSERT_NE(nullptr, object);
		ASSERT_NE(nullptr, object->GetRenderObject());
		zad::scene::ISceneNode* node = object->GetRenderObject()->GetNode();
		ASSERT_NE(nullptr, node);
		camera->SetTarget(object, 0);
		ASSERT_TRUE(GameFrames(clock, device).run(app, 10));
		zad::core::vector3df modelUp(0, 0, 1);
		node->getAbsoluteTransformation().rotateVect(modelUp);
		modelUp.normalize();
		EXPECT_GT(modelUp.Z, 0.99f) << modelUp.X << ", " << modelUp.Y << ", " << modelUp.Z;
		const aabb<float>& box = object->GetWorldBox();
		const float cx = (box.minEdge.x + box.maxEdge.x) / 2, cy = (box.minEdge.y + box.maxEdge.y) / 2;
		const Point3D<float> bottom(cx, cy, box.minEdge.z), top(cx, cy, box.maxEdge.z);
		ASSERT_GT(top.z, bottom.z);
		// A sword on the ground is too flat to stand any way.
		if (top.z - bottom.z > 20.0f)
		{
			const ScreenStep standing = screenStep(bottom, top);
			EXPECT_GT(standing.rise, 5) << standing.across;
			EXPECT_LT(std::abs(standing.across) * 4, standing.rise)
				<< "leans: rises " << standing.rise << ", across " << standing.across;
		}
		if (zad::scene::ISceneNode* head = RenderObject::GetSceneManager()->getSceneNodeFromName("head", node))
		{
			zad::scene::ISceneNode* hips = RenderObject::GetSceneManager()->getSceneNodeFromName("pelvis", node);
			ASSERT_NE(nullptr, hips);
			const zad::core::vector3df h = head->getAbsolutePosition(), p = hips->getAbsolutePosition();
			const zad::core::vector3df base = node->getAbsolutePosition();
			EXPECT_GT(p.Z - base.Z, 20.0f);
			EXPECT_GT(h.Z - p.Z, 10.0f);
			EXPECT_GT(screenStep(Point3D<float>(base.X, base.Y, base.Z), Point3D<float>(h.X, h.Y, h.Z)).rise, 5);
		}
		else
			EXPECT_EQ(nullptr, dynamic_cast<Character*>(object)) << "a character without a head joint";
	}
	// The camera rests on the hero: above it, looking down at it.
	camera->SetTarget(hero, 0);
	ASSERT_TRUE(GameFrames(clock, device).run(app, 10));
	zad::scene::ICameraSceneNode* lens = RenderObject::GetSceneManager()->getActiveCamera();
	const zad::core::vector3df eye = lens->getAbsolutePosition();
	const Point3D<float> feet = hero->GetPosition();
	EXPECT_GT(eye.Z - feet.z, 300.0f);
	EXPECT_LT(lens->getTarget().Z, eye.Z);
	// The movement pad walks the hero toward its drag's direction turned by 45 degrees on the
	// ground: up the screen is toward -x +y, to the right toward +x +y. The ground shows so.
	const ScreenStep up = screenStep(feet, feet + Point3D<float>(-100, 100, 0));
	EXPECT_GT(up.rise, 10);
	EXPECT_LE(std::abs(up.across), 2) << up.rise;
	const ScreenStep right = screenStep(feet, feet + Point3D<float>(100, 100, 0));
	EXPECT_GT(right.across, 10);
	EXPECT_LE(std::abs(right.rise), 2) << right.across;

	EXPECT_EQ("", joined(log.complaints()));
	leaveForTheMainMenu(app);
	app.Quit();
}

namespace
{
//! The player's inputs during the opening scene, one letter each, a few frames apart:
//! C the display's character button, N the introduction's next arrow, X the character menu's
//! close button, E the Escape key, D the dialogue's next arrow, S the scene's skip, and the
//! waits: c until the cut-scene runs, d until its dialogue shows, w a few frames more.
void playerInput(Application& app, char input)
{
	MenuHUDBase* layout = MenuHUD::GetInstance()->GetCurrentLayout();
	switch (input)
	{
	case 'C':
		if (layout && layout->GetMovie())
			tapClip(app, layout->GetMovie()->Find("btn_charactermenu", layout->GetLayoutClip()));
		break;
	case 'N':
		tapMainMovieClip(app, "menu_tutorialmenuintro.btn_next");
		break;
	case 'X':
		tapMainMovieClip(app, "menu_CharacterMenu.btn_MENU_CLOSE");
		break;
	case 'E':
		app.m_eventManager->raise(EvKeyboard(0, 0x1B, true, false, false));
		app.m_eventManager->raise(EvKeyboard(0, 0x1B, false, false, false));
		break;
	case 'D':
		if (MenuDialogText::GetInstance()->IsVisible())
			tapMainMovieClip(app, "DialogBox.btn_next");
		break;
	case 'S':
		ScriptManager::s_inst.SkipScript(-2);
		break;
	default:
		break;
	}
}

bool waitedFor(char input)
{
	switch (input)
	{
	case 'c':
		return ScriptManager::s_inst.IsCutSceneRunning();
	case 'd':
		return MenuDialogText::GetInstance()->IsVisible();
	default:
		return true;
	}
}
} // namespace

TEST_F(FirstLevelTest, TheOpeningSceneRunsOnceAndGivesTheLevelBackHoweverTheCharacterMenuIsTappedDuringIt)
{
	Application app;
	ASSERT_TRUE(startUpApplication(app, clock, device));
	LogRecorder log(errorFile());
	const char* const orders[] = {
		"CNX",							 // the first frames of the level
		"cCNXE",						 // during the camera's flight to the giver
		"cCwwwwwwwwwwwwwwwwwwwwwwwwwwNNNNX", // tapped while the scene goes on
		"dCNXD",						 // during the dialogue
		"dCDCwCwCwCwCNX",				 // the camera's way back after the dialogue, then after it
		"cCSCNX",						 // the scene skipped among the taps
		"dSCDNX",
	};
	for (const char* order : orders)
	{
		SCOPED_TRACE(order);
		// A new game each time: its quest locked until the opening scene offers it.
		app.m_savegameManager->deleteSavegame(2);
		app.m_savegameManager->loadSavegame(2);
		ASSERT_NE(nullptr, app.m_savegameManager->getSlotFile());
		const size_t offered = log.printedLinesWith("quest available");
		Level* level = loadFirstLevel(app);
		ASSERT_NE(nullptr, level);
		Character* hero = level->GetPlayer();
		ASSERT_NE(nullptr, hero);
		MenuCharMenu* menu = MenuCharMenu::GetInstance();
		// Over the scene or its dialogue the character menu waits: it would take the scene's
		// camera, dialogue and display down with the level's.
		bool overTheScene = false;
		const char* input = order;
		for (int frame = 0; frame < 2000 && *input; ++frame)
		{
			if (frame % 4 == 0 && waitedFor(*input))
				playerInput(app, *input++);
			app.Update();
			overTheScene = overTheScene || (menu->IsVisible() && app.IsLevelSceneRunning());
		}
		EXPECT_FALSE(overTheScene) << "the character menu opened over the scene";
		EXPECT_EQ('\0', *input) << "waited in vain before the input " << input;
		// Then the player reads on: the tip to its end and the menu closed, the dialogue's
		// arrow, until the scene is over.
		for (int frame = 0; frame < 3000; ++frame)
		{
			if (frame % 4 == 0)
			{
				if (menu->IsVisible())
					playerInput(app, menu->GetIntro().IsShown() ? 'N' : 'X');
				else
					playerInput(app, 'D');
			}
			app.Update();
			if (frame > 400 && !menu->IsVisible() && !ScriptManager::s_inst.IsCutSceneRunning() &&
				!level->hasActiveDialog() && app.m_stateMachine->getStackSize() == 1)
				break;
		}
		for (int frame = 0; frame < 100; ++frame)
			app.Update();
		EXPECT_EQ(offered + 1, log.printedLinesWith("quest available")) << "the opening scene ran again";
		TriggerZone* intro = objectNamed<TriggerZone>(app, "IntroTrigger");
		ASSERT_NE(nullptr, intro);
		EXPECT_EQ(1, intro->m_activations);
		EXPECT_EQ(1, level->getQuestState(k_quest));
		EXPECT_FALSE(ScriptManager::s_inst.IsCutSceneRunning());
		EXPECT_FALSE(level->hasActiveDialog());
		EXPECT_FALSE(MenuDialogText::GetInstance()->IsVisible());
		EXPECT_FALSE(menu->IsVisible());
		EXPECT_FALSE(menu->GetIntro().IsShown());
		ASSERT_EQ(666, app.m_stateMachine->getTop()->getStateId());
		EXPECT_EQ(1, app.m_stateMachine->getStackSize());
		EXPECT_TRUE(app.IsCurrentlyInGameView()) << "the display is not back";
		CameraTarget* camera = GetApplicationLevelHost(nullptr)->GetCamera();
		ASSERT_NE(nullptr, camera);
		EXPECT_EQ(hero, camera->GetTarget()) << "the camera stays on the scene's target";
		EXPECT_FALSE(hero->m_scripted) << "the hero stays held by the scene";
		leaveForTheMainMenu(app);
		EXPECT_EQ(nullptr, Application::GetCurrentLevel());
	}
	EXPECT_EQ("", joined(log.complaints()));
	app.Quit();
}
