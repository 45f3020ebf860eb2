// 100 characters updated for one frame (controller, timers, AI, state machine, animator and
// the game object's movement), walking back and forth with a repeating timer and clips that
// end every few frames; against 100 bare game objects moving the same way. A frame is 40 ms:
// the target is under 10 % of it.
#include "BenchObjectHost.h"
#include "Character.h"
#include "RulesTestSupport.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
struct ActorTables
{
	ActorTables()
	{
		using namespace rulestest;
		// Row 0 idle (endless), row 1 a walking sequence of three clips, repeated without end.
		Structs::AnimTpl* anims = MakeRows<Arrays::AnimTable>(2);
		for (zad::u32 r = 0; r < 2; ++r)
		{
			anims[r].loopCount = -1;
			anims[r].playMode = r == 1 ? 1 : 0;
			FillList(anims[r].steps, r == 1 ? 3 : 1, [&](Structs::AnimStep& s, zad::u32 i) {
				s.clip = static_cast<zad::s32>(10 * r + i);
				s.effect = -1;
				s.sound = -1;
				s.speed = 1.0f;
			});
		}
		Structs::CharAnim* rows = MakeRows<Arrays::CharAnimTable>(6);
		for (zad::u32 i = 0; i < 6; ++i)
		{
			Structs::CharAnim& a = rows[i];
			a.idleUnarmed = a.idleSneaking = 0;
			a.walkUnarmed = a.walkSneaking = 1;
		}
		Structs::AIProps* ai = MakeRows<Arrays::AITable>(8);
		for (zad::u32 i = 0; i < 8; ++i)
		{
			ai[i].walkSpeed = 8.0f;
			ai[i].walkAnimSpeed = 1.0f;
		}
	}
	~ActorTables()
	{
		rulestest::FreeRows<Arrays::AnimTable>();
		rulestest::FreeRows<Arrays::CharAnimTable>();
		rulestest::FreeRows<Arrays::AITable>();
	}
};

const int k_count = 100;

Point3D<float> Goal(int i, bool far)
{
	return Point3D<float>(far ? 1500.0f : 100.0f, 100.0f + 10.0f * static_cast<float>(i), 0.0f);
}

void Frame100Characters_Engine(benchmark::State& state)
{
	ActorTables tables;
	zadbench::InstalledLevelHost host;
	std::vector<std::unique_ptr<Character>> chars;
	for (int i = 0; i < k_count; ++i)
	{
		chars.emplace_back(new Character());
		Character& c = *chars.back();
		c.BaseSheet().properties[141] = 100 << 8;
		c.RecalcProperty(141);
		c.SetPosition(Goal(i, false));
		c.SM_SetIdleState(false, nullptr);
		c.TMR_Start(100, -1, 40);
		c.SetDestination(Goal(i, true), true, true);
	}
	int frame = 0;
	for (auto _ : state)
	{
		++frame;
		for (int i = 0; i < k_count; ++i)
		{
			Character& c = *chars[static_cast<size_t>(i)];
			if (c.IsAtDestination())
				c.SetDestination(Goal(i, c.GetPosition().x < 800.0f), true, true);
			if ((frame + i) % 8 == 0)
				c.ANIM_OnClipEnded();
			c.Update();
		}
		benchmark::DoNotOptimize(chars[0]->GetPosition().x);
	}
	state.counters["moving"] = static_cast<double>(chars[5]->SM_IsMoving());
}

void Frame100Characters_Reference(benchmark::State& state)
{
	zadbench::InstalledLevelHost host;
	std::vector<std::unique_ptr<GameObject>> objects;
	for (int i = 0; i < k_count; ++i)
	{
		objects.emplace_back(new GameObject());
		GameObject& o = *objects.back();
		o.SetPosition(Goal(i, false));
		o.SetDestination(Goal(i, true), true, true);
	}
	for (auto _ : state)
	{
		for (int i = 0; i < k_count; ++i)
		{
			GameObject& o = *objects[static_cast<size_t>(i)];
			if (o.IsAtDestination())
				o.SetDestination(Goal(i, o.GetPosition().x < 800.0f), true, true);
			o.Update();
		}
		benchmark::DoNotOptimize(objects[0]->GetPosition().x);
	}
}
} // namespace

BENCHMARK(Frame100Characters_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(Frame100Characters_Reference)->Unit(benchmark::kMicrosecond);
