// The whole frame of the running first level of the sample data, started and loaded by the game
// itself on the real device off-screen, with a crowd: 50, 100, 200 and then 400 monsters (the
// level's own and copies of them spawned through the object manager as the spawn spots spawn
// theirs, each set on the hero) and 5 followers (the level's faery and copies of it, all following the hero). The hero fights
// the nearest monster as a player does through the controller (blows, and the skill of the first
// slot now and then), so AI, path finding, physics, animation and skinning run for everyone, the
// blows and the spell raise particle bursts, and the sound manager plays the combat theme and
// the drop sounds of the loot. A monster that falls is left to the game (death, loot) and a
// fresh copy comes in from the edge of the fight, so the crowd keeps its size; the hero's and
// the followers' health is topped up before each frame so that the fight goes on. A dialogue
// box that opens (the faery's words as it joins the hero) is tapped through as the player does,
// so the frames show the level with its in-game display.
//
// What is measured: the processor time of the game's thread (CLOCK_THREAD_CPUTIME_ID) over one
// Application::Update, the frame as the game loop runs it: touch input, the scene's animation,
// every updatable (sound, events, the state machine with the level, its objects and the HUD),
// then the drawing (scene traversal, the driver's batching and its GL calls) and the swap. GL
// rasterisation is left out by giving the software rasteriser worker threads of its own
// (LP_NUM_THREADS, set before the device is made): the game's thread hands the frame over and
// sleeps in the swap while the workers fill the pixels, which its processor clock does not count.
// What the GL library does on the calling thread (state validation, vertex transform, clipping,
// the display's outlines turned into triangles, binning) stays in the figure: it stands, on the
// safe side, for the driver's share of submission; a graphics processor would take much of it. Sound is mixed on the
// audio device's own thread (SDL_AUDIODRIVER=dummy), as on the phone; the sound manager's own
// per-frame work is on the game's thread and counted.
//
// Counters: frame_ms (the whole frame), update_ms (up to the end of the last updatable) and
// draw_ms (the rest: drawing and swap); the monsters, how many of them are on the hero, the
// followers, the particle bursts alive, the sounds playing and the share of frames in the
// level's own view (averaged over the frames), the monsters killed and the skills used so far.
//
// FirstLevelLoad_Steps: the first level loaded step by step behind the loading screen, one step
// per frame, in a game started for it (it runs before the frames above). Targets: no loading
// step longer than 40 ms of processor time (a longer one shows as a stall of the loading
// screen), and at most 400 ms for the frame of the last step, which draws the in-game display
// for the first time (its glyph and filter pictures, and the GL state compiled on the software
// rasteriser). Reference: the ordinary frame of the loaded level, measured in the same run;
// step_per_frame is the longest step in such frames.
// FirstLevelFrame_Engine/N: the frame with a crowd of N monsters, the crowd growing from one case
// to the next. Targets: at most 2 ms of processor time with 50 monsters, and at most 15 us more
// for each monster added beyond 50 (the counter us_per_added_monster, against the 50 case of the
// same run).
// FirstLevelFrame_Reference: the same level as designed (the level's own monsters, one faery)
// and the same play: what the crowd adds is the ratio.
//
// With ZAD_BENCH_BRIEF set (the test run's brief pass over every benchmark) a few frames of play
// stand for the warm-up.
#include "AnimatedFX.h"
#include "AppTestSupport.h"
#include "BenchBrief.h"
#include "CZadDeviceSDL.h"
#include "Character.h"
#include "Controller.h"
#include "GameMenus.h"
#include "GameStates.h"
#include "Level.h"
#include "ObjectManager.h"
#include "PhysicalWorld.h"
#include "ScriptManager.h"
#include "SoundManager.h"
#include "StateMachine.h"
#include "Updatable.h"
#include "VisualFXManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace
{
const char* const k_level = "001_CATACOMBS_gvmerge.xml";
const size_t k_crowdFollowers = 5;
// The crowds of the sweep; the first is the one the others are measured against.
const int k_crowds[] = {50, 100, 200, 400};
// The spawned monsters stand on a grid around the hero, a body apart, on open ground of the
// hero's side of the inner wall; when the ground is full, on finer grids in between (the
// largest crowds stand closer).
const float k_gridSteps[] = {100.0f, 70.0f, 50.0f};
const float k_clearOfHero = 150.0f;
// Health and its maximum (total-sheet properties, 8.8 fixed point). The hero's health is
// topped up before every frame; in the crowd it also stands more blows in one frame than
// fifty monsters deal.
const zad::s32 k_hp = 25, k_maxHP = 26;
const zad::s32 k_heroMaxHPInCrowd = 100000;
// A monster that replaces a fallen one comes in from this far.
const float k_reinforcementDistance = 450.0f;
// The software rasteriser's worker threads: rasterisation off the game's thread.
const char* const k_rasterThreads = "2";
// The state of the running level, and of a dialogue box over it.
const int k_levelState = 666, k_dialogueState = 68;
// Frames of play before measuring: the crowd closes in and the fight is on.
const int k_warmUpFrames = 150, k_briefWarmUpFrames = 3;
// The search for open floor for the crowd reaches this many grid steps from the hero.
const int k_gridReach = 30;

double threadMs()
{
	timespec t;
	clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
	return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

//! The one device of the process, made on first use (the games of the benchmarks come and go on
//! it, as the tests keep theirs).
zad::DozazeviDevice* sharedDevice()
{
	static zad::DozazeviDevice* device = [] {
		setenv("LC_ALL", "C", 1);
		setenv("LP_NUM_THREADS", k_rasterThreads, 1);
		return zad::createDevice(zad::video::EDT_OGLES1, zad::core::dimension2d<zad::s32>(320, 480), 16);
	}();
	return device;
}

//! Registered last of the application's updatables: notes when the frame's update is over.
class UpdateEnd : public IUpdatable
{
public:
	void update(double) override { at = threadMs(); }
	double at = 0.0;
};

struct FrameTimes
{
	double frame = 0.0;
	double update = 0.0;
};

void leaveTheLevelAtExit();

//! The game with the first level loaded and running; built once.
class RunningLevel
{
public:
	RunningLevel()
	{
		if (zadtest::runCommand("cp -R '" + std::string(SAMPLE_DATA_DIR) + "/.' '" + m_folder.data() + "'") != 0)
			return;
		m_device = sharedDevice();
		if (!m_device || !m_device->getVideoDriver() || !startUpApplication(m_app, m_clock, m_device))
			return;
		m_app.LoadLevel(k_level, 0);
		for (int frame = 0; frame < 2000 && !loaded(); ++frame)
		{
			const bool waiting = levelStep() == Level::k_waitForTap;
			m_app.Update();
			if (waiting && levelStep() == Level::k_waitForTap)
				tapMainMovieClip(m_app, "menu_Loading.btn_EndLoading");
		}
		if (!loaded())
			return;
		skipOpeningScene(m_app);
		m_level = Application::GetCurrentLevel();
		m_hero = m_level->GetPlayer();
		if (!m_hero || !m_hero->GetController())
			return;
		for (ObjectBase* object : m_app.m_objectManager->GetCharacterList())
		{
			Character* c = dynamic_cast<Character*>(object);
			if (c && c != m_hero && m_hero->AI_IsEnemy(c))
			{
				m_monsters.push_back(c);
				m_monsterRows.push_back(c->m_templateRow);
			}
		}
		// The faery finds the hero and flies with it.
		for (int frame = 0; frame < 100 && !m_hero->m_faeryCharacter; ++frame)
			m_app.Update();
		for (int frame = 0; frame < 200 && !inGameView(); ++frame)
		{
			_tapThroughDialogue();
			m_app.Update();
		}
		if (m_hero->m_faeryCharacter)
		{
			m_followers.push_back(m_hero->m_faeryCharacter);
			m_followerRow = m_hero->m_faeryCharacter->m_templateRow;
		}
		m_app.RegisterForUpdate(&m_updateEnd);
	}
	//! The game leaves the level and quits before the process's own services go away; the
	//! device stays, as the tests keep theirs.
	~RunningLevel()
	{
		if (!m_device)
			return;
		m_app.UnRegisterForUpdate(&m_updateEnd);
		leaveForTheMainMenu(m_app);
		m_app.Quit();
	}
	RunningLevel(const RunningLevel&) = delete;
	RunningLevel& operator=(const RunningLevel&) = delete;

	bool ok() const { return m_hero && !m_monsterRows.empty() && m_followerRow >= 0; }
	//! The level's own state is on top: the game shows the level and its display, no box.
	bool inGameView() const
	{
		const StateBase* top = m_app.m_stateMachine ? m_app.m_stateMachine->getTop() : nullptr;
		return top && top->getStateId() == k_levelState;
	}
	bool crowded() const { return m_crowdMonsters > 0; }

	//! From now on the crowd is kept at the size: copies of the level's monsters spawned around
	//! the hero, and copies of the faery following the hero. A crowd only grows.
	bool growCrowd(size_t monsters)
	{
		if (monsters < m_crowdMonsters)
			return false;
		m_crowdMonsters = monsters;
		return _fillUp(k_clearOfHero);
	}

	//! Frames of play that are not measured, once for the level as designed and once more
	//! each time the crowd grew.
	void warmUp()
	{
		if (m_warmedUp == m_crowdMonsters + 1)
			return;
		m_warmedUp = m_crowdMonsters + 1;
		const int frames = std::getenv("ZAD_BENCH_BRIEF") ? k_briefWarmUpFrames : k_warmUpFrames;
		for (int i = 0; i < frames; ++i)
			frame();
		leaveTheLevelAtExit();
	}

	//! One measured frame.
	FrameTimes frame()
	{
		_playerTurn();
		const double start = threadMs();
		m_updateEnd.at = start;
		m_app.Update();
		const double end = threadMs();
		FrameTimes t;
		t.frame = end - start;
		t.update = m_updateEnd.at - start;
		return t;
	}

	size_t monsters() const { return m_monsters.size(); }
	//! Followers that have the hero as their master now.
	size_t following() const
	{
		size_t n = 0;
		for (const Character* follower : m_followers)
			n += follower->AI_GetMaster() == m_hero ? 1 : 0;
		return n;
	}
	//! Monsters that fight or chase the hero now.
	size_t onTheHero() const
	{
		size_t n = 0;
		for (const Character* monster : m_monsters)
			n += monster->AI_GetTarget() == m_hero ? 1 : 0;
		return n;
	}
	static size_t particleBursts()
	{
		size_t n = 0;
		for (const VisualFXManager::AnimatedFXInfo& row : VisualFXManager::s_inst.GetLibrary())
			for (const AnimatedFX* fx : row.m_inUse)
				n += fx && fx->GetParticleNode() ? 1 : 0;
		return n;
	}
	static int playingSounds() { return SoundManager::s_instance ? SoundManager::s_instance->GetNumberOfPlayingSounds() : 0; }
	int kills() const { return m_kills; }
	int skillsUsed() const { return m_skillsUsed; }
	bool stillRunning() const { return loaded() && Application::GetCurrentLevel() == m_level && !m_hero->IsDead(); }

private:
	static bool loaded()
	{
		Level* l = Application::GetCurrentLevel();
		return GSLevel::s_gsLevel.m_phase == 4 && l && l->GetState() == Level::k_loaded;
	}
	static int levelStep()
	{
		const Level* l = Application::GetCurrentLevel();
		return l ? l->GetState() : -1;
	}

	//! Open floor on a grid of the step around the hero, at least the given distance from it
	//! and a grid step from every monster, nearest first.
	std::vector<Point3D<float>> _openSpotsAroundHero(float clear, float step) const
	{
		const int reach = static_cast<int>(k_gridReach * k_gridSteps[0] / step);
		const Point3D<float> hero = m_hero->GetPosition();
		PhysicalWorld* world = m_app.m_physicalWorld;
		std::vector<Point3D<float>> spots;
		for (int i = -reach; i <= reach; ++i)
			for (int j = -reach; j <= reach; ++j)
			{
				const Point3D<float> p(std::round(hero.x / step + i) * step, std::round(hero.y / step + j) * step,
									   hero.z);
				if ((p - hero).length() < clear || !world || !world->hasFloorAt(p) || world->isTileObstructed(p, true))
					continue;
				bool taken = false;
				for (const Character* monster : m_monsters)
					taken = taken || (monster->GetPosition() - p).length() < step;
				if (!taken)
					spots.push_back(p);
			}
		std::sort(spots.begin(), spots.end(), [&hero](const Point3D<float>& a, const Point3D<float>& b) {
			return (a - hero).length() < (b - hero).length();
		});
		return spots;
	}

	//! Monsters spawned up to the crowd's size (the level's as designed before the crowd came),
	//! copies of the level's monsters in turn, and followers beside the hero up to theirs.
	bool _fillUp(float clear)
	{
		const size_t monsters = crowded() ? m_crowdMonsters : m_monsterRows.size();
		const size_t followers = crowded() ? k_crowdFollowers : 1;
		for (const float step : k_gridSteps)
		{
			if (m_monsters.size() >= monsters)
				break;
			const std::vector<Point3D<float>> spots = _openSpotsAroundHero(clear, step);
			for (size_t spot = 0; m_monsters.size() < monsters && spot < spots.size(); ++spot)
			{
				Character* copy = _spawn(m_monsterRows[m_spawned % m_monsterRows.size()], spots[spot]);
				if (!copy)
					return false;
				copy->AI_SetTarget(m_hero);
				m_monsters.push_back(copy);
			}
		}
		for (size_t i = m_followers.size(); i < followers; ++i)
		{
			const Point3D<float> beside =
				m_hero->GetPosition() + Point3D<float>(60.0f * (static_cast<float>(i) - 2.0f), -80.0f, 0.0f);
			Character* copy = _spawn(m_followerRow, beside);
			if (!copy)
				return false;
			copy->AI_SetMaster(m_hero);
			m_followers.push_back(copy);
		}
		return m_monsters.size() == monsters && m_followers.size() == followers;
	}

	//! A character of the row spawned at the place through the object manager, as the spawn
	//! spots spawn theirs. Spawned after the room took its objects, it is held active as
	//! summoned characters are: counted in a zone, zoning off.
	Character* _spawn(zad::s32 row, const Point3D<float>& at)
	{
		char name[32];
		std::snprintf(name, sizeof name, "Crowd%03zu", ++m_spawned);
		ObjectBase* object = m_app.m_objectManager->Spawn("Character", name, true).GetObject();
		Character* c = object && object->GetCategory() == OBJCAT_CHARACTER ? dynamic_cast<Character*>(object) : nullptr;
		if (!c)
			return nullptr;
		c->InitSpawned(row, at);
		c->ZoneEntered();
		c->DisableZoning();
		return c;
	}

	//! The player's part of a frame: the hero fights the nearest monster through the controller,
	//! with its skill now and then. A fallen monster is left to the game and a fresh one comes
	//! in from the edge of the fight; the hero's and the followers' health is topped up so that
	//! the fight goes on.
	void _playerTurn()
	{
		_tapThroughDialogue();
		LocalCharacterController* controller = m_hero->GetController();
		if (m_skillHeld)
		{
			controller->EndSkill(0);
			m_skillHeld = false;
		}
		// The fallen are the game's from now on (a spawned character is deleted after its death).
		const auto fallen = [](const Character* c) { return c->IsDead(); };
		const size_t before = m_monsters.size();
		m_monsters.erase(std::remove_if(m_monsters.begin(), m_monsters.end(), fallen), m_monsters.end());
		m_kills += static_cast<int>(before - m_monsters.size());
		m_followers.erase(std::remove_if(m_followers.begin(), m_followers.end(), fallen), m_followers.end());
		_fillUp(k_reinforcementDistance);
		// Health is topped up in the total sheet, where blows take it from: the property rules
		// of the sample leave it out of the regeneration's reach.
		if (crowded())
			m_hero->TotalSheet().properties[k_maxHP] = k_heroMaxHPInCrowd << 8;
		_topUp(m_hero);
		for (Character* follower : m_followers)
			_topUp(follower);
		if (m_turn++ % 10 != 0)
			return;
		// The crowd is set on the hero: a monster that lost it takes it up again.
		for (Character* monster : m_monsters)
			if (!monster->AI_GetTarget())
				monster->AI_SetTarget(m_hero);
		Character* target = _nearestMonster();
		if (!target)
			return;
		const float distance = (m_hero->GetPosition() - target->GetPosition()).length();
		const int skill = m_hero->GetSkillInSlot(0);
		if (m_hero->AI_GetTarget() != target)
			controller->Click(target->GetPosition(), true);
		if (!m_hero->AI_CanAttack(target) && distance > 150)
			controller->MoveTo(target);
		else if (m_turn % 100 == 1 && skill >= 0 && m_hero->IsSkillUsable(skill))
		{
			controller->Stop();
			controller->LookAt(target);
			controller->BeginSkill(0);
			m_skillHeld = true;
			++m_skillsUsed;
		}
		else if (!m_hero->SM_IsAttacking() && !m_hero->SM_IsUsingSkill())
		{
			controller->Stop();
			controller->Attack(target);
		}
	}
	//! A dialogue box that opened (the faery's words as it joins the hero) is read to its end:
	//! the player taps "btn_next".
	void _tapThroughDialogue()
	{
		const StateBase* top = m_app.m_stateMachine ? m_app.m_stateMachine->getTop() : nullptr;
		if (top && top->getStateId() == k_dialogueState && MenuDialogText::GetInstance()->IsVisible())
			tapMainMovieClip(m_app, "DialogBox.btn_next");
	}
	static void _topUp(Character* c) { c->TotalSheet().properties[k_hp] = c->TotalSheet().properties[k_maxHP]; }
	Character* _nearestMonster() const
	{
		Character* nearest = nullptr;
		float best = 0.0f;
		for (Character* monster : m_monsters)
		{
			const float d = (monster->GetPosition() - m_hero->GetPosition()).length();
			if (!nearest || d < best)
			{
				nearest = monster;
				best = d;
			}
		}
		return nearest;
	}

	AppFolder m_folder;
	ManualClock m_clock;
	zad::DozazeviDevice* m_device = nullptr;
	Application m_app;
	Level* m_level = nullptr;
	Character* m_hero = nullptr;
	//! The rows of the level's own monsters, which the copies take in turn.
	std::vector<zad::s32> m_monsterRows;
	std::vector<Character*> m_monsters;
	//! The faery's row, which the followers' copies take.
	zad::s32 m_followerRow = -1;
	std::vector<Character*> m_followers;
	UpdateEnd m_updateEnd;
	size_t m_crowdMonsters = 0;
	bool m_skillHeld = false;
	int m_turn = 0;
	size_t m_warmedUp = 0;
	size_t m_spawned = 0;
	int m_kills = 0;
	int m_skillsUsed = 0;
};

RunningLevel* g_level = nullptr;

void leaveTheLevel()
{
	delete g_level;
	g_level = nullptr;
}

//! At exit the game leaves the level before the statics it made while running are destroyed:
//! handlers run in the reverse order of registration, interleaved with those statics'
//! destructors, so this is registered again after every stretch of play that may have made some.
void leaveTheLevelAtExit()
{
	std::atexit(&leaveTheLevel);
}

RunningLevel& runningLevel()
{
	if (!g_level)
	{
		g_level = new RunningLevel();
		leaveTheLevelAtExit();
	}
	return *g_level;
}

//! The frame's processor time with the first crowd of the sweep, in milliseconds.
double g_firstCrowdFrameMs = 0.0;

//! The mean frame's processor time in milliseconds.
double measureFrames(benchmark::State& state, RunningLevel& level)
{
	double frame = 0.0, update = 0.0;
	size_t bursts = 0;
	int sounds = 0;
	int inGame = 0;
	for (auto _ : state)
	{
		const FrameTimes t = level.frame();
		state.SetIterationTime(t.frame / 1000.0);
		frame += t.frame;
		update += t.update;
		bursts += RunningLevel::particleBursts();
		sounds += RunningLevel::playingSounds();
		inGame += level.inGameView() ? 1 : 0;
	}
	if (!level.stillRunning())
	{
		state.SkipWithError("the level stopped running");
		return 0.0;
	}
	const double n = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
	state.counters["frame_ms"] = frame / n;
	state.counters["update_ms"] = update / n;
	state.counters["draw_ms"] = (frame - update) / n;
	state.counters["monsters"] = static_cast<double>(level.monsters());
	state.counters["on_hero"] = static_cast<double>(level.onTheHero());
	state.counters["followers"] = static_cast<double>(level.following());
	state.counters["particles"] = static_cast<double>(bursts) / n;
	state.counters["sounds"] = static_cast<double>(sounds) / n;
	state.counters["in_game"] = inGame / n;
	state.counters["skills"] = level.skillsUsed();
	state.counters["kills"] = level.kills();
	return frame / n;
}

//! What one load of the first level cost, in processor milliseconds of the game's thread.
struct LoadTimes
{
	bool ok = false;
	double longestStep = 0.0;
	int longestStepAt = -1;
	double firstDisplayFrame = 0.0;
	double levelFrame = 0.0;
	int frames = 0;
};

LoadTimes loadTheFirstLevel()
{
	LoadTimes times;
	AppFolder folder;
	if (zadtest::runCommand("cp -R '" + std::string(SAMPLE_DATA_DIR) + "/.' '" + folder.data() + "'") != 0)
		return times;
	ManualClock clock;
	Application app;
	zad::DozazeviDevice* device = sharedDevice();
	if (!device || !device->getVideoDriver() || !startUpApplication(app, clock, device))
		return times;
	app.LoadLevel(k_level, 0);
	const auto step = [] {
		const Level* l = Application::GetCurrentLevel();
		return l ? l->GetState() : -1;
	};
	const auto loaded = [] {
		const Level* l = Application::GetCurrentLevel();
		return GSLevel::s_gsLevel.m_phase == 4 && l && l->GetState() == Level::k_loaded;
	};
	for (; times.frames < 2000 && !loaded(); ++times.frames)
	{
		const int at = step();
		const double start = threadMs();
		app.Update();
		const double spent = threadMs() - start;
		if (at == Level::k_loaded - 1)
			times.firstDisplayFrame = std::max(times.firstDisplayFrame, spent);
		else if (spent > times.longestStep)
		{
			times.longestStep = spent;
			times.longestStepAt = at;
		}
		if (at == Level::k_waitForTap && step() == Level::k_waitForTap)
			tapMainMovieClip(app, "menu_Loading.btn_EndLoading");
	}
	if (loaded())
	{
		skipOpeningScene(app);
		const int levelFrames = zadbench::brief() ? 3 : 50;
		const double start = threadMs();
		for (int i = 0; i < levelFrames; ++i)
			app.Update();
		times.levelFrame = (threadMs() - start) / levelFrames;
		times.ok = true;
	}
	leaveForTheMainMenu(app);
	app.Quit();
	return times;
}

void FirstLevelLoad_Steps(benchmark::State& state)
{
	if (g_level)
	{
		state.SkipWithError("the level of the frame benchmarks is already running");
		return;
	}
	LoadTimes worst;
	for (auto _ : state)
	{
		const LoadTimes t = loadTheFirstLevel();
		if (!t.ok)
		{
			state.SkipWithError("the first level did not load");
			return;
		}
		state.SetIterationTime(t.longestStep / 1000.0);
		if (t.longestStep >= worst.longestStep)
			worst = t;
	}
	state.counters["longest_step_ms"] = worst.longestStep;
	state.counters["longest_step_at"] = worst.longestStepAt;
	state.counters["first_display_ms"] = worst.firstDisplayFrame;
	state.counters["level_frame_ms"] = worst.levelFrame;
	state.counters["step_per_frame"] = worst.levelFrame > 0.0 ? worst.longestStep / worst.levelFrame : 0.0;
	state.counters["load_frames"] = worst.frames;
	state.counters["steps_within_40ms"] = worst.longestStep <= 40.0 ? 1 : 0;
	state.counters["display_within_400ms"] = worst.firstDisplayFrame <= 400.0 ? 1 : 0;
}
BENCHMARK(FirstLevelLoad_Steps)->UseManualTime()->Iterations(zadbench::iterations(3))->Unit(benchmark::kMillisecond);

void FirstLevelFrame_Reference(benchmark::State& state)
{
	RunningLevel& level = runningLevel();
	if (!level.ok() || level.crowded())
	{
		state.SkipWithError(level.ok() ? "the crowd is already there" : "the first level did not come up");
		return;
	}
	level.warmUp();
	measureFrames(state, level);
}
BENCHMARK(FirstLevelFrame_Reference)->UseManualTime()->Unit(benchmark::kMillisecond);

void FirstLevelFrame_Engine(benchmark::State& state)
{
	RunningLevel& level = runningLevel();
	const int monsters = static_cast<int>(state.range(0));
	if (!level.ok() || !level.growCrowd(static_cast<size_t>(monsters)))
	{
		state.SkipWithError("the first level or its crowd did not come up");
		return;
	}
	level.warmUp();
	const double frameMs = measureFrames(state, level);
	if (monsters == k_crowds[0])
		g_firstCrowdFrameMs = frameMs;
	else if (g_firstCrowdFrameMs > 0.0)
		state.counters["us_per_added_monster"] = (frameMs - g_firstCrowdFrameMs) * 1000.0 / (monsters - k_crowds[0]);
}
BENCHMARK(FirstLevelFrame_Engine)
	->Arg(k_crowds[0])
	->Arg(k_crowds[1])
	->Arg(k_crowds[2])
	->Arg(k_crowds[3])
	->UseManualTime()
	->Unit(benchmark::kMillisecond);
} // namespace
