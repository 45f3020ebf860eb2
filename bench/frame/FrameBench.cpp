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
// draw_ms (the rest: drawing and swap); what is skinned per frame: skinned_characters, their
// skinned_triangles and skinned_joints (the distinct joints their skins follow), counted over
// the skinned meshes that pass the scene manager's culling test after one frame in ten; the
// monsters, how many of them are on the hero, the followers, the particle bursts alive, the
// sounds playing and the share of frames in the level's own view (averaged over the frames),
// the monsters killed and the skills used so far.
//
// FirstLevelLoad_Steps: the first level loaded step by step behind the loading screen, one step
// per frame, in a game started for it whose first menu shows a while, as a player passes through
// the menus to a level (it runs before the frames above). Targets: no loading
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
// SkinCharacter_Engine: one monster's skinning as each draw does it (the joint matrices rebuilt,
// then every buffer's positions deformed). SkinCharacter_Reference: the same matrix-palette
// arithmetic as plain loops over the same data in plain arrays (joint times inverse bind, then the
// weighted sum per vertex). Target: at most 1.5 times the reference.
//
// With ZAD_BENCH_BRIEF set (the test run's brief pass over every benchmark) a few frames of play
// stand for the warm-up. ZAD_BENCH_FRAMES=n measures exactly n frames in each case, the same
// frames of the same play from one build to the next: instruction counts under callgrind (whose
// slowness would otherwise cut the number of frames) compare like with like.
#include "AnimatedFX.h"
#include "AppTestSupport.h"
#include "BenchBrief.h"
#include "CColladaDatabase.h"
#include "CColladaMeshSceneNode.h"
#include "CColladaModularSkinnedMesh.h"
#include "CColladaSkinnedMesh.h"
#include "CMeshBufferProxy.h"
#include "CZadDeviceSDL.h"
#include "Character.h"
#include "Controller.h"
#include "GameMenus.h"
#include "GameStates.h"
#include "ISceneManager.h"
#include "Level.h"
#include "ObjectManager.h"
#include "PhysicalWorld.h"
#include "RenderObject.h"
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
#include <set>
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
// What the frame skinned is counted after one measured frame in this many.
const size_t k_skinCountEvery = 10;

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
	//! The hero, the monsters and the followers.
	std::vector<Character*> characters() const
	{
		std::vector<Character*> all(1, m_hero);
		all.insert(all.end(), m_monsters.begin(), m_monsters.end());
		all.insert(all.end(), m_followers.begin(), m_followers.end());
		return all;
	}
	zad::scene::ISceneManager* sceneManager() const { return m_device ? m_device->getSceneManager() : nullptr; }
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

//! The mesh nodes of skinned meshes under a node.
void collectSkins(zad::scene::ISceneNode* node, std::vector<zad::scene::CColladaMeshSceneNode*>& skins)
{
	if (!node)
		return;
	auto* meshNode = dynamic_cast<zad::scene::CColladaMeshSceneNode*>(node);
	if (meshNode && dynamic_cast<zad::scene::IColladaSkinnedMesh*>(meshNode->getMesh()))
		skins.push_back(meshNode);
	for (zad::scene::ISceneNode* child : node->getChildren())
		collectSkins(child, skins);
}

std::vector<zad::scene::CColladaMeshSceneNode*> skinsOf(const Character* c)
{
	std::vector<zad::scene::CColladaMeshSceneNode*> skins;
	if (c && c->GetRenderObject())
		collectSkins(c->GetRenderObject()->GetNode(), skins);
	return skins;
}

//! The plain skinned meshes of a mesh: itself, or a modular mesh's modules.
std::vector<zad::scene::CColladaSkinnedMesh*> plainSkins(zad::scene::IColladaMesh* mesh)
{
	std::vector<zad::scene::CColladaSkinnedMesh*> plain;
	if (auto* skin = dynamic_cast<zad::scene::CColladaSkinnedMesh*>(mesh))
		plain.push_back(skin);
	else if (auto* modular = dynamic_cast<zad::scene::CColladaModularSkinnedMesh*>(mesh))
		for (zad::u32 slot = 0; modular->getModule(slot); ++slot)
			if (auto* module = dynamic_cast<zad::scene::CColladaSkinnedMesh*>(modular->getModule(slot)))
				plain.push_back(module);
	return plain;
}

//! The node and every node above it are shown.
bool shown(const zad::scene::ISceneNode* node)
{
	for (; node; node = node->getParent())
		if (!node->isVisible())
			return false;
	return true;
}

struct SkinnedPerFrame
{
	size_t characters = 0;
	size_t triangles = 0;
	size_t joints = 0;
};

//! What the last frame skinned: the skinned meshes in view (shown and not culled), their
//! triangles, and the distinct joints each character's skins follow.
SkinnedPerFrame skinnedInView(const RunningLevel& level)
{
	SkinnedPerFrame n;
	zad::scene::ISceneManager* const scene = level.sceneManager();
	if (!scene)
		return n;
	for (const Character* c : level.characters())
	{
		std::set<const zad::core::matrix4*> joints;
		size_t triangles = 0;
		for (zad::scene::CColladaMeshSceneNode* node : skinsOf(c))
		{
			if (!shown(node) || scene->isCulled(node))
				continue;
			zad::scene::IColladaMesh* const mesh = node->getMesh();
			for (zad::u32 i = 0; i < mesh->getMeshBufferCount(); ++i)
				triangles += mesh->getMeshBuffer(i) ? mesh->getMeshBuffer(i)->getIndexCount() / 3 : 0;
			for (zad::scene::CColladaSkinnedMesh* skin : plainSkins(mesh))
				for (zad::u32 j = 0; j < skin->getMatrixCache().size(); ++j)
					joints.insert(skin->getMatrixCache()[j].JointTransform);
		}
		if (triangles == 0)
			continue;
		++n.characters;
		n.triangles += triangles;
		n.joints += joints.size();
	}
	return n;
}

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

//! The frame cases measure the number of frames ZAD_BENCH_FRAMES asks for, when it is set.
void fixedFrameCount(benchmark::internal::Benchmark* b)
{
	const char* frames = std::getenv("ZAD_BENCH_FRAMES");
	const long n = frames ? std::strtol(frames, nullptr, 10) : 0;
	if (n > 0)
		b->Iterations(n);
}

//! The mean frame's processor time in milliseconds.
double measureFrames(benchmark::State& state, RunningLevel& level)
{
	double frame = 0.0, update = 0.0;
	size_t bursts = 0;
	int sounds = 0;
	int inGame = 0;
	int frames = 0;
	SkinnedPerFrame skinned;
	size_t counted = 0;
	for (auto _ : state)
	{
		const FrameTimes t = level.frame();
		// What was skinned is counted after every tenth frame (outside the measured time).
		if (counted * k_skinCountEvery <= static_cast<size_t>(frames++))
		{
			const SkinnedPerFrame s = skinnedInView(level);
			skinned.characters += s.characters;
			skinned.triangles += s.triangles;
			skinned.joints += s.joints;
			++counted;
		}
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
	const double sampled = static_cast<double>(std::max<size_t>(1, counted));
	state.counters["skinned_characters"] = static_cast<double>(skinned.characters) / sampled;
	state.counters["skinned_triangles"] = static_cast<double>(skinned.triangles) / sampled;
	state.counters["skinned_joints"] = static_cast<double>(skinned.joints) / sampled;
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

//! Frames of the first menu on screen before the level is asked for.
constexpr int k_menuFramesBeforeTheLevel = 20;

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
	// A player reaches a level through the menus: the first menu shows for a while first. Without
	// it the loading screen would be the process's first picture of a movie, and its first frame
	// would pay for the GL driver's first build of every drawing state the menus use (with Mesa's
	// software rasteriser, an LLVM compile of each: some 80 to 130 ms), which no player waits for
	// at a level's loading.
	for (int frame = 0; frame < k_menuFramesBeforeTheLevel; ++frame)
	{
		clock.now += 40;
		app.Update();
	}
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
BENCHMARK(FirstLevelFrame_Reference)->Apply(fixedFrameCount)->UseManualTime()->Unit(benchmark::kMillisecond);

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
	->Apply(fixedFrameCount)
	->Arg(k_crowds[0])
	->Arg(k_crowds[1])
	->Arg(k_crowds[2])
	->Arg(k_crowds[3])
	->UseManualTime()
	->Unit(benchmark::kMillisecond);

//! One monster of the running level, its plain skinned meshes with their buffers pointed at
//! positions of the benchmark's own (given back at the end), and the same data in plain arrays.
class CharacterSkin
{
public:
	explicit CharacterSkin(RunningLevel& level)
	{
		const std::vector<Character*> all = level.characters();
		// The hero comes first; the monsters follow.
		for (size_t i = 1; i < all.size() && i <= level.monsters(); ++i)
		{
			const Character* c = all[i];
			if (c->IsDead())
				continue;
			for (zad::scene::CColladaMeshSceneNode* node : skinsOf(c))
				if (auto* skin = dynamic_cast<zad::scene::CColladaSkinnedMesh*>(node->getMesh()))
					m_meshes.push_back(skin);
			if (!m_meshes.empty())
				break;
		}
		for (zad::scene::CColladaSkinnedMesh* m : m_meshes)
			if (!_plainData(*m))
			{
				m_meshes.clear();
				return;
			}
	}
	~CharacterSkin()
	{
		for (size_t b = 0; b < m_buffers.size(); ++b)
			m_buffers[b].proxy->getStreams().Position = m_buffers[b].saved;
	}
	CharacterSkin(const CharacterSkin&) = delete;
	CharacterSkin& operator=(const CharacterSkin&) = delete;

	bool ok() const { return !m_meshes.empty(); }

	//! The engine's skinning of every buffer, the joint matrices rebuilt first.
	void engine(zad::u32 t)
	{
		for (zad::scene::CColladaSkinnedMesh* m : m_meshes)
		{
			m->onAnimate(t);
			for (zad::u32 i = 0; i < m->getMeshBufferCount(); ++i)
				m->skin(i);
		}
	}

	//! The same work as plain loops.
	void reference()
	{
		for (Mesh& mesh : m_plain)
		{
			const size_t joints = mesh.joints.size();
			for (size_t j = 0; j < joints; ++j)
			{
				const float* a = mesh.joints[j]->pointer();
				const float* b = &mesh.inverse[16 * j];
				float* m = &mesh.palette[12 * j];
				for (int col = 0; col < 4; ++col)
					for (int row = 0; row < 3; ++row)
						m[3 * col + row] = a[row] * b[4 * col] + a[4 + row] * b[4 * col + 1] + a[8 + row] * b[4 * col + 2] +
										   a[12 + row] * b[4 * col + 3];
			}
			const float* const positions = mesh.positions.data();
			const float* const weights = mesh.weights.data();
			const float* const palette = mesh.palette.data();
			const zad::u8* const counts = mesh.counts.data();
			float* const out = mesh.out.data();
			for (const Range& r : mesh.ranges)
			{
				const zad::u32* influence = &mesh.influences[r.firstInfluence];
				for (zad::u32 v = r.start; v < r.end; ++v)
				{
					const float px = positions[3 * v], py = positions[3 * v + 1], pz = positions[3 * v + 2];
					const zad::u32 n = counts[v];
					float x = 0.0f, y = 0.0f, z = 0.0f;
					for (zad::u32 k = 0; k < n; ++k)
					{
						const zad::u32 word = influence[k];
						const float w = weights[word >> 16];
						// Influences of negligible weight are passed over, as the engine does.
						if (!(w > 0.001f))
							continue;
						const float* m = &palette[12 * (word & 0xffffu)];
						x += w * (m[0] * px + m[3] * py + m[6] * pz + m[9]);
						y += w * (m[1] * px + m[4] * py + m[7] * pz + m[10]);
						z += w * (m[2] * px + m[5] * py + m[8] * pz + m[11]);
					}
					influence += n;
					out[3 * v] = x;
					out[3 * v + 1] = y;
					out[3 * v + 2] = z;
				}
			}
			benchmark::DoNotOptimize(mesh.out.data());
		}
	}

	//! The plain loops give the engine's positions (to a rounding's difference).
	bool agrees()
	{
		engine(0);
		std::vector<std::vector<float>> engineOut;
		for (const Mesh& mesh : m_plain)
			engineOut.push_back(mesh.out);
		reference();
		for (size_t i = 0; i < m_plain.size(); ++i)
			for (size_t k = 0; k < engineOut[i].size(); ++k)
				if (std::fabs(engineOut[i][k] - m_plain[i].out[k]) > 1e-3f * (1.0f + std::fabs(engineOut[i][k])))
					return false;
		return true;
	}

	size_t vertices() const { return m_vertices; }
	size_t triangles() const { return m_triangles; }
	size_t joints() const { return m_joints; }

private:
	struct Range
	{
		zad::u32 start, end, firstInfluence;
	};
	struct Mesh
	{
		std::vector<float> positions, weights, inverse, palette, out;
		std::vector<zad::u8> counts;
		std::vector<zad::u32> influences;
		std::vector<const zad::core::matrix4*> joints;
		std::vector<Range> ranges;
	};
	struct Buffer
	{
		zad::collada::CMeshBufferProxy* proxy;
		zad::video::S3DVertexComponentArrays::SStream saved;
	};

	//! The skin record of the mesh: the controller of the file whose joint and inverse bind
	//! matrices give the mesh's own skin matrices and whose influence counts cover its vertices.
	static zad::collada::SSkin _skinOf(zad::scene::CColladaSkinnedMesh& m, zad::u32 vertices)
	{
		m.prepareSkeletonMtxCache();
		const auto& cache = m.getMatrixCache();
		for (zad::s32 i = 0;; ++i)
		{
			const zad::collada::SController controller = m.getDatabase().getController(i);
			if (!controller)
				return zad::collada::SSkin();
			const zad::collada::SSkin skin = controller.skin();
			if (!skin || skin.joints().size() != static_cast<zad::s32>(cache.size()) ||
				!skin.influenceCounts().has(0, vertices) || !skin.inverseBindMatrices().has(0, 64 * static_cast<zad::u32>(cache.size())))
				continue;
			bool same = true;
			for (zad::u32 j = 0; j < cache.size() && same; ++j)
			{
				zad::core::matrix4 inverse, product;
				for (zad::u32 k = 0; k < 16; ++k)
					inverse[k] = skin.inverseBindMatrices().readF32(64 * j + 4 * k);
				const zad::core::matrix4 joint = cache[j].JointTransform ? *cache[j].JointTransform : zad::core::matrix4();
				joint.mult34(inverse, product);
				if (!m.isBindShapeIdentity())
				{
					zad::core::matrix4 withBind;
					product.mult34(m.getBindShapeMatrix(), withBind);
					product = withBind;
				}
				for (zad::u32 k = 0; k < 16 && same; ++k)
					same = product[k] == cache[j].SkinMatrix[k];
			}
			if (same)
				return skin;
		}
	}

	bool _plainData(zad::scene::CColladaSkinnedMesh& m)
	{
		if (!m.hasUsableInfluences() || !m.getSourceMesh())
			return false;
		Mesh mesh;
		zad::u32 vertices = 0;
		for (zad::u32 i = 0; i < m.getMeshBufferCount(); ++i)
			vertices = std::max(vertices, m.getMeshBuffer(i)->getVertexIndexEnd());
		const zad::collada::SSkin skin = _skinOf(m, vertices);
		if (!skin)
			return false;
		mesh.positions.resize(3 * static_cast<size_t>(vertices));
		mesh.out.resize(mesh.positions.size());
		mesh.counts.resize(vertices);
		for (zad::u32 v = 0; v < vertices; ++v)
			mesh.counts[v] = skin.influenceCounts().readU8(v);
		zad::u32 maxWeight = 0;
		for (zad::u32 i = 0; i < m.getMeshBufferCount(); ++i)
		{
			zad::scene::IMeshBuffer* const source = m.getSourceMesh()->getMeshBuffer(i);
			auto* const proxy = static_cast<zad::collada::CMeshBufferProxy*>(m.getMeshBuffer(i));
			const Range r = {proxy->getVertexIndexStart(), proxy->getVertexIndexEnd(),
							 static_cast<zad::u32>(mesh.influences.size())};
			for (zad::u32 v = r.start; v < r.end; ++v)
			{
				const zad::core::vector3df p = source->getPosition(v);
				mesh.positions[3 * v] = p.X;
				mesh.positions[3 * v + 1] = p.Y;
				mesh.positions[3 * v + 2] = p.Z;
				for (zad::u32 k = 0; k < mesh.counts[v]; ++k)
				{
					const zad::u32 at = m.getFirstInfluence(i) / 2 + (static_cast<zad::u32>(mesh.influences.size()) - r.firstInfluence);
					mesh.influences.push_back(skin.influences().readU32(4 * at));
					maxWeight = std::max(maxWeight, mesh.influences.back() >> 16);
				}
			}
			mesh.ranges.push_back(r);
			m_triangles += proxy->getIndexCount() / 3;
			m_vertices += r.end - r.start;
			m_buffers.push_back({proxy, proxy->getStreams().Position});
			proxy->getStreams().Position.Pointer = mesh.out.data();
			proxy->getStreams().Position.Stride = 12;
		}
		for (zad::u32 k = 0; k <= maxWeight; ++k)
			mesh.weights.push_back(skin.weights().readF32(4 * k));
		for (zad::u32 j = 0; j < m.getMatrixCache().size(); ++j)
		{
			mesh.joints.push_back(m.getMatrixCache()[j].JointTransform);
			zad::core::matrix4 inverse;
			for (zad::u32 k = 0; k < 16; ++k)
				inverse[k] = skin.inverseBindMatrices().readF32(64 * j + 4 * k);
			if (!m.isBindShapeIdentity())
			{
				zad::core::matrix4 withBind;
				inverse.mult34(m.getBindShapeMatrix(), withBind);
				inverse = withBind;
			}
			mesh.inverse.insert(mesh.inverse.end(), inverse.pointer(), inverse.pointer() + 16);
		}
		if (std::find(mesh.joints.begin(), mesh.joints.end(), nullptr) != mesh.joints.end())
			return false;
		mesh.palette.resize(12 * mesh.joints.size());
		m_joints += mesh.joints.size();
		m_plain.push_back(std::move(mesh));
		return true;
	}

	std::vector<zad::scene::CColladaSkinnedMesh*> m_meshes;
	std::vector<Mesh> m_plain;
	std::vector<Buffer> m_buffers;
	size_t m_vertices = 0, m_triangles = 0, m_joints = 0;
};

void skinCounters(benchmark::State& state, const CharacterSkin& skin)
{
	state.counters["vertices"] = static_cast<double>(skin.vertices());
	state.counters["triangles"] = static_cast<double>(skin.triangles());
	state.counters["joints"] = static_cast<double>(skin.joints());
}

//! A monster's skin was found and the plain loops give its positions; otherwise the case stops.
bool skinReady(benchmark::State& state, const RunningLevel& level, CharacterSkin& skin)
{
	if (!level.ok() || !skin.ok())
	{
		state.SkipWithError("no monster of the level with a skin");
		return false;
	}
	if (!skin.agrees())
	{
		state.SkipWithError("the plain loops do not give the engine's positions");
		return false;
	}
	return true;
}

void SkinCharacter_Engine(benchmark::State& state)
{
	RunningLevel& level = runningLevel();
	CharacterSkin skin(level);
	if (!skinReady(state, level, skin))
		return;
	zad::u32 t = 0;
	for (auto _ : state)
		skin.engine(++t);
	skinCounters(state, skin);
}
BENCHMARK(SkinCharacter_Engine)->Unit(benchmark::kMicrosecond);

void SkinCharacter_Reference(benchmark::State& state)
{
	RunningLevel& level = runningLevel();
	CharacterSkin skin(level);
	if (!skinReady(state, level, skin))
		return;
	for (auto _ : state)
		skin.reference();
	skinCounters(state, skin);
}
BENCHMARK(SkinCharacter_Reference)->Unit(benchmark::kMicrosecond);
} // namespace
