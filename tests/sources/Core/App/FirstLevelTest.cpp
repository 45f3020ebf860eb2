// The first level of the sample data (tools/sampledata/sample_data.py, the folder the run
// command keeps), loaded by the game itself on the real device off-screen: every loading step
// is timed, the player and the monsters stand on the floor, and a thousand frames run with no
// warning in the log.
#include "AppTestSupport.h"
#include "ApplicationLevelHost.h"
#include "CZadDeviceSDL.h"
#include "Controller.h"
#include "Door.h"
#include "EventManager.h"
#include "GameMenus.h"
#include "GameSWFUtils.h"
#include "Character.h"
#include "GameStates.h"
#include "ILogger.h"
#include "Level.h"
#include "ObjectManager.h"
#include "PhysicalWorld.h"
#include "ScriptManager.h"
#include "StateMachine.h"
#include "os.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
const char* const k_level = "001_FIRST_gvmerge.xml";
// A loading step that takes longer than a frame shows as a stall on the loading screen.
const double k_stepBudgetMs = 40.0;
//! The frame of the last step, which pops the loading screen and shows the in-game display: its
//! first drawing pays for the display's glyph and filter pictures and, on the software
//! rasteriser without a shader cache, for compiling the GL state it uses. Bounded apart from
//! the loading steps.
const double k_firstDisplayFrameBudgetMs = 400.0;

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

	//! The warnings and errors, then the printed lines.
	std::vector<std::string> complaints() const
	{
		std::vector<std::string> lines = m_complaints;
		std::fflush(stderr);
		for (std::FILE* file : {m_printed, m_errors})
		{
			const std::string text = read(file);
			if (!text.empty())
				lines.push_back(std::string(file == m_printed ? "printed:\n" : "error stream:\n") + text);
		}
		return lines;
	}

private:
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

double processMs()
{
	timespec t;
	clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
	return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

std::string joined(const std::vector<std::string>& lines)
{
	std::string out;
	for (const std::string& line : lines)
		out += line + (line.empty() || line.back() != '\n' ? "\n" : "");
	return out;
}

class FirstLevelTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		setenv("LC_ALL", "C", 1);
		ASSERT_EQ(0, zadtest::runCommand("cp -R '" + std::string(SAMPLE_DATA_DIR) + "/.' '" + folder.data() + "'"));
		device = zad::createDevice(zad::video::EDT_OGLES1, zad::core::dimension2d<zad::s32>(320, 480), 16);
		if (!device || !device->getVideoDriver())
			GTEST_SKIP() << "no GL ES device on this machine";
	}
	void TearDown() override
	{
		if (device)
			s_devices->push_back(device);
		unsetenv("LC_ALL");
	}

	//! Asks for the first level and runs frames until it is the running, loaded level.
	Level* loadFirstLevel(Application& app, int* framesTaken = nullptr)
	{
		app.LoadLevel(k_level, 0);
		int frames = 0;
		for (; !isLoaded() && frames < 2000; ++frames)
		{
			const int step = stepOfTheLevel();
			app.Update();
			tapWhenWaiting(app, step);
		}
		if (framesTaken)
			*framesTaken = frames;
		return isLoaded() ? Application::GetCurrentLevel() : nullptr;
	}
	static int stepOfTheLevel()
	{
		const Level* level = Application::GetCurrentLevel();
		return level ? level->GetState() : -1;
	}
	//! The player's tap on the loading screen once it has shown a frame of the waiting level.
	static void tapWhenWaiting(Application& app, int stepBeforeTheFrame)
	{
		if (stepBeforeTheFrame == Level::k_waitForTap && stepOfTheLevel() == Level::k_waitForTap)
			tapMainMovieClip(app, "menu_Loading.btn_EndLoading");
	}
	static bool isLoaded()
	{
		Level* level = Application::GetCurrentLevel();
		return GSLevel::s_gsLevel.m_phase == 4 && level && level->GetState() == Level::k_loaded;
	}

	std::string errorFile() const { return folder.data() + "/error-stream.txt"; }

	//! Start-up, then the first menu on screen for some frames: a player reaches every level
	//! from the menus, whose showing warms the menus' textures up for the loading screen.
	bool startUp(Application& app)
	{
		if (!startUpApplication(app, clock, device))
			return false;
		for (int frame = 0; frame < 20; ++frame)
		{
			clock.now += 40;
			app.Update();
		}
		return true;
	}

	static std::vector<zad::DozazeviDevice*>* s_devices;
	AppFolder folder;
	ManualClock clock;
	zad::DozazeviDevice* device = nullptr;
};
std::vector<zad::DozazeviDevice*>* FirstLevelTest::s_devices = new std::vector<zad::DozazeviDevice*>();
} // namespace

TEST_F(FirstLevelTest, LoadsToFullInShortStepsAndRunsAThousandFramesWithoutAWarning)
{
	Application app;
	ASSERT_TRUE(startUp(app));
	LogRecorder log(errorFile());
	ApplicationLevelHost* host = GetApplicationLevelHost(nullptr);

	app.LoadLevel(k_level, 0);
	// The longest frame spent at each loading step, by the step the frame began at: the
	// processor time the game used (what the step costs), and the time on the wall (which also
	// holds the wait for the display and whatever else the machine runs).
	std::map<int, double> longest;
	std::map<int, double> longestWall;
	int frames = 0;
	while (!isLoaded() && frames < 2000)
	{
		Level* level = Application::GetCurrentLevel();
		const int step = level ? level->GetState() : -1;
		const double cpu = processMs();
		const auto start = std::chrono::steady_clock::now();
		app.Update();
		const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
		longest[step] = std::max(longest[step], processMs() - cpu);
		longestWall[step] = std::max(longestWall[step], wall);
		++frames;
		tapWhenWaiting(app, step);
	}
	ASSERT_TRUE(isLoaded()) << "the level did not load in " << frames << " frames";
	EXPECT_EQ(100, host->GetLoadingPercentage());
	std::string times;
	double worst = 0;
	double firstDisplayFrame = 0;
	for (const auto& step : longest)
	{
		char text[64];
		std::snprintf(text, sizeof text, " %d:%.1f/%.1f", step.first, step.second, longestWall[step.first]);
		times += text;
		if (step.first == Level::k_loaded - 1)
			firstDisplayFrame = step.second;
		else
			worst = std::max(worst, step.second);
	}
	EXPECT_LE(firstDisplayFrame, k_firstDisplayFrameBudgetMs) << "steps (ms):" << times;
	std::printf("[first level] %d frames to load; longest frame per step, processor/wall ms:%s\n", frames,
				times.c_str());
	EXPECT_LE(worst, k_stepBudgetMs) << "steps (ms):" << times;

	Level* level = Application::GetCurrentLevel();
	ASSERT_NE(nullptr, level);
	ASSERT_EQ(Level::k_loaded, level->GetState());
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
	Door* gate = dynamic_cast<Door*>(app.m_objectManager->GetObjectByName("Gate01", false).GetObject());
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
	app.GoToMainMenu();
	app.Update();
	app.Update();
	EXPECT_EQ(nullptr, Application::GetCurrentLevel());
	app.Quit();
}


TEST_F(FirstLevelTest, TheHeroWalksToAGruntAndKillsItThroughTheController)
{
	Application app;
	ASSERT_TRUE(startUp(app));
	LogRecorder log(errorFile());
	Level* level = loadFirstLevel(app);
	ASSERT_NE(nullptr, level) << "the level did not load";
	Character* hero = level->GetPlayer();
	ASSERT_NE(nullptr, hero);
	ASSERT_NE(nullptr, hero->GetController());
	Character* grunt = dynamic_cast<Character*>(app.m_objectManager->GetObjectByName("Monster01", false).GetObject());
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
	app.GoToMainMenu();
	app.Update();
	app.Update();
	app.Quit();
}

TEST_F(FirstLevelTest, AScriptDialogueRunsTheLevelBehindItsBoxAndATapOnNextEndsIt)
{
	Application app;
	ASSERT_TRUE(startUp(app));
	LogRecorder log(errorFile());
	Level* level = loadFirstLevel(app);
	ASSERT_NE(nullptr, level) << "the level did not load";
	Character* hero = level->GetPlayer();
	ASSERT_NE(nullptr, hero);
	Character* grunt = dynamic_cast<Character*>(app.m_objectManager->GetObjectByName("Monster01", false).GetObject());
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
	app.GoToMainMenu();
	app.Update();
	app.Update();
	app.Quit();
}
