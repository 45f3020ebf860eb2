// The AI of a level with 50 monsters and 5 followers, one 40 ms frame at a time: every AI's
// update (transitions, hooks, perception when due, script) and the turn queue. The engine
// scans on the AI's turn or every 500 ms; the reference is the plain rule a simple AI would
// use, every AI scanning every character every frame. The absolute time per frame is also the
// share of the 40 ms frame budget (target: under 4 ms).
#include "AIBrain.h"
#include "AICharacter.h"
#include "AISDefault.h"
#include "AIPerception.h"
#include "BenchObjectHost.h"
#include "ObjectHost.h"
#include "ObjectManager.h"
#include "RulesTestSupport.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
struct Level;

class BenchOwner : public IAIOwner
{
public:
	BenchOwner(Level* level, size_t index, bool monster) : m_level(level), m_index(index), m_monster(monster) {}
	zad::s32 StartAITimer(zad::u32, zad::s32, bool) override { return -1; }
	void StopAITimer(zad::s32) override {}
	bool AIIsInputBlocked() const override { return false; }
	void AIRaiseStateEvent(zad::s32, void*) override {}
	void AIEnableCollisions() override {}
	bool AIIsDead() const override { return false; }
	bool AICanAct() const override { return true; }
	bool AIIsActive() const override { return true; }
	void AIKillSelf() override {}
	void AIEnterDeath(GameObject*) override {}
	void AIRegenTick(bool) override {}
	void AITransitions(bool myTurn) override;
	void AIPerceive(bool myTurn, zad::s32 dtMs) override;

	Level* m_level;
	size_t m_index;
	bool m_monster;
	AIScanState m_scan;
	bool m_targetAlive = true, m_targetInSight = false;
	int m_target = -1;
	zad::s32 m_spotted = 0;
	bool m_everyFrame = false;
};

struct Level
{
	explicit Level(bool everyFrame)
	{
		CharAI::s_updateQueue.Clear();
		for (size_t i = 0; i < 55; ++i)
		{
			const bool monster = i < 50;
			AIPerceived p;
			p.who = reinterpret_cast<const void*>(i + 1);
			// Monsters in a 10 x 5 grid 300 units apart, followers near the hero's corner.
			p.position = monster ? Point3D<float>(300.0f * (i % 10), 300.0f * (i / 10), 0.0f)
								 : Point3D<float>(100.0f * (i - 50), -200.0f, 0.0f);
			p.relation = monster ? AIRelation::Enemy : AIRelation::Friend;
			others.push_back(p);
			owners.push_back(std::make_unique<BenchOwner>(this, i, monster));
			owners.back()->m_everyFrame = everyFrame;
		}
		for (auto& o : owners)
		{
			brains.push_back(std::make_unique<AIBrain>(*o));
			brains.back()->SetScript(std::make_unique<AISDefault>());
		}
	}
	void frame()
	{
		for (auto& b : brains)
			b->Update(40);
		CharAI::s_updateQueue.IncUpdateQueue(40);
	}
	std::vector<AIPerceived> others;
	std::vector<std::unique_ptr<BenchOwner>> owners;
	std::vector<std::unique_ptr<AIBrain>> brains;
};

AIRadii Radii()
{
	AIRadii r;
	r.sightRadius = 900.0f;
	r.bodyRadius = 40.0f;
	r.rangedMin = 200.0f;
	r.rangedMax = 600.0f;
	return r;
}

void BenchOwner::AITransitions(bool myTurn)
{
	if (m_target < 0)
		return;
	const AIPerceived& me = m_level->others[m_index];
	const AIPerceived& t = m_level->others[static_cast<size_t>(m_target)];
	const float d2 = (t.position - me.position).lengthSQ();
	const AIRadii r = Radii();
	AIObservation seen{true, d2, AIIsInMeleeRangeSq(d2, r.bodyRadius, r.bodyRadius), AIIsInRangeSq(d2, r)};
	AIRunTransitions(m_targetAlive, m_targetInSight, seen, r, k_targetTransitions, true, [this](zad::s32 e) {
		m_spotted += e;
		return true;
	});
	(void)myTurn;
}

void BenchOwner::AIPerceive(bool myTurn, zad::s32 dtMs)
{
	const zad::s32 kind = m_monster ? 4 : 2;
	if (!m_everyFrame && !AIShouldScan(m_scan, dtMs, myTurn, kind, false, false))
		return;
	AIPerceiver me;
	me.self = m_level->others[m_index].who;
	me.position = m_level->others[m_index].position;
	me.radii = Radii();
	AIPerceptionScan(me, m_level->others, [this](zad::s32 e, size_t) { m_spotted += e; });
	m_target = AITargetNearest(me, me.position, m_level->others);
}

void BM_AIFrame_Engine(benchmark::State& state)
{
	Level level(false);
	for (auto _ : state)
		level.frame();
}
BENCHMARK(BM_AIFrame_Engine);

void BM_AIFrame_Reference(benchmark::State& state)
{
	Level level(true);
	for (auto _ : state)
		level.frame();
}
BENCHMARK(BM_AIFrame_Reference);
} // namespace

// The same level with real characters: 50 monsters and 5 followers updated for one frame
// with their AI (perception on the turn or every 500 ms, transitions, hooks, script), against
// the characters' own update alone. The ratio minus one is the AI's share of the character
// update.
namespace
{
struct CharLevel
{
	CharLevel()
	{
		using namespace rulestest;
		Structs::AIProps* ai = MakeRows<Arrays::AITable>(8);
		for (zad::u32 i = 0; i < 8; ++i)
		{
			ai[i].sightRadius = 900.0f;
			ai[i].bodyRadius = 40.0f;
			ai[i].minAttackRange = 200.0f;
			ai[i].maxAttackRange = 600.0f;
			ai[i].walkSpeed = 8.0f;
		}
		Structs::AIFactions* f = MakeRows<Arrays::AIFactionTable>(5);
		FillList(f[1].relations, 1, [](Structs::AIFaction& e, zad::u32) {
			e.faction = 2;
			e.relation = -1;
		});
		CharAI::s_updateQueue.Clear();
		objects.reset(new ObjectManager());
		for (int i = 0; i < 55; ++i)
		{
			AICharacter* c = new AICharacter();
			const bool monster = i < 50;
			objects->Add(c, ("C" + std::to_string(i)).c_str(), "Character");
			c->TotalSheet().properties[0] = monster ? 1 : 2;
			c->TotalSheet().properties[1] = 2;
			c->SetKind(monster ? 4 : 2);
			c->SetVisible(true);
			c->SetPosition(monster ? Point3D<float>(300.0f * (i % 10), 300.0f * (i / 10), 0.0f)
								   : Point3D<float>(100.0f * (i - 50), -200.0f, 0.0f));
			c->Brain().SetScript(std::make_unique<AISDefault>());
			chars.push_back(c);
		}
	}
	~CharLevel()
	{
		objects->Flush();
		objects.reset();
		PropertyMap::DestroyPropertyMaps();
		rulestest::FreeRows<Arrays::AITable>();
		rulestest::FreeRows<Arrays::AIFactionTable>();
	}
	zadbench::InstalledLevelHost host;
	std::unique_ptr<ObjectManager> objects;
	std::vector<AICharacter*> chars;
};

void BM_CharactersWithAI_Engine(benchmark::State& state)
{
	CharLevel level;
	for (auto _ : state)
	{
		for (AICharacter* c : level.chars)
			c->Update();
		CharAI::s_updateQueue.IncUpdateQueue(40);
	}
}
BENCHMARK(BM_CharactersWithAI_Engine)->Unit(benchmark::kMicrosecond);

void BM_CharactersWithAI_Reference(benchmark::State& state)
{
	CharLevel level;
	for (auto _ : state)
	{
		for (AICharacter* c : level.chars)
			c->Character::Update();
	}
}
BENCHMARK(BM_CharactersWithAI_Reference)->Unit(benchmark::kMicrosecond);
} // namespace
