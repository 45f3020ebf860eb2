// Recalculating the property sheets of 100 characters (a frame is 40 ms: the target is under
// 2 % of it), against a plain sum of the same sheets; 10,000 attack rolls against a plain loop
// making the same number of draws.
#include "Character.h"

#include "Random.h"
#include "RulesTestSupport.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace
{
struct Tables
{
	Tables()
	{
		using namespace rulestest;
		Structs::CharacterProperties* rows = MakeRows<Arrays::CharacterTable>(3);
		for (zad::s32 id = 0; id < CharProperties::k_count; ++id)
		{
			rows[1].properties[id] = id % 5 == 0 ? 0x6 : (id % 7 == 0 ? 0x20 : 0x4);
			rows[2].properties[id] = (id * 37) % 100 * 256;
		}
		rows[1].properties[18] = 0x1;
		rows[2].properties[18] = 0;
		// A class of 24 operations: maxima from stats and level, clamps, scales.
		Structs::ClassFuncList* classes = MakeRows<Arrays::ClassTable>(1);
		FillList(classes[0].functions, 24, [](Structs::ClassFunc& f, zad::u32 i) {
			f.targetProperty = static_cast<zad::s32>(26 + i * 3);
			f.operation = i % 3 == 0 ? 1 : (i % 3 == 1 ? 2 : 5);
			f.paramA = i % 3 == 0 ? 256 : (i % 3 == 1 ? 0 : 97);
			f.paramB = i % 3 == 0 ? 99 : 25600;
			f.paramC = 3;
		});
	}
	~Tables() { rulestest::FreeAllRuleTables(); }
};

void Recalc100_Engine(benchmark::State& state)
{
	Tables tables;
	std::vector<std::unique_ptr<Character>> chars;
	for (int i = 0; i < 100; ++i)
	{
		chars.emplace_back(new Character());
		chars.back()->SetTemplate(2);
	}
	for (auto _ : state)
		for (auto& c : chars)
		{
			c->RecalcProperties(true);
			benchmark::DoNotOptimize(c->PROPS_GetRaw(26));
		}
}

// The same six sheets summed for every property, without rules or class.
void Recalc100_Reference(benchmark::State& state)
{
	Tables tables;
	std::vector<std::array<std::array<zad::s32, 145>, 7>> sheets(100);
	for (auto& s : sheets)
		for (auto& sheet : s)
			sheet.fill(3);
	for (auto _ : state)
		for (auto& s : sheets)
		{
			for (int id = 0; id < 145; ++id)
				s[6][static_cast<size_t>(id)] = s[0][static_cast<size_t>(id)] + s[1][static_cast<size_t>(id)] +
												s[2][static_cast<size_t>(id)] + s[3][static_cast<size_t>(id)] +
												s[4][static_cast<size_t>(id)] + s[5][static_cast<size_t>(id)];
			benchmark::DoNotOptimize(s[6][26]);
		}
}

const int k_attacks = 10000;

void Fighters(Character& a, Character& v)
{
	a.SetTemplate(2);
	v.SetTemplate(2);
	a.BaseSheet().properties[15] = 12 * 256;
	v.BaseSheet().properties[15] = 10 * 256;
	a.BaseSheet().properties[55] = 4 * 256;
	a.BaseSheet().properties[56] = 19 * 256;
	a.RecalcProperties(false);
	v.RecalcProperties(false);
}

void Attack10000_Engine(benchmark::State& state)
{
	Tables tables;
	Character a, v;
	Fighters(a, v);
	for (auto _ : state)
	{
		Random::s_seed = 7;
		for (int i = 0; i < k_attacks; ++i)
		{
			Character::AttackResult r;
			Character::_F_CalculateResult(r, &a, &v, Character::k_meleeFlags, -1, -1, 0);
			benchmark::DoNotOptimize(r.damage);
		}
	}
}

void Attack10000_Reference(benchmark::State& state)
{
	Tables tables;
	Character a, v;
	Fighters(a, v);
	// The generator's cycle is short, so draws are counted attack by attack.
	Random::s_seed = 7;
	long draws = 0;
	for (int i = 0; i < k_attacks; ++i)
	{
		const zad::s32 before = Random::s_seed;
		Character::AttackResult r;
		Character::_F_CalculateResult(r, &a, &v, Character::k_meleeFlags, -1, -1, 0);
		const zad::s32 after = Random::s_seed;
		Random::s_seed = before;
		while (Random::s_seed != after)
		{
			Random::GetRandom(1);
			++draws;
		}
	}
	state.counters["draws"] = static_cast<double>(draws);
	for (auto _ : state)
	{
		Random::s_seed = 7;
		zad::s32 sum = 0;
		for (long i = 0; i < draws; ++i)
			sum += Random::GetRandom(100);
		benchmark::DoNotOptimize(sum);
	}
}
} // namespace

BENCHMARK(Recalc100_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(Recalc100_Reference)->Unit(benchmark::kMicrosecond);
BENCHMARK(Attack10000_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(Attack10000_Reference)->Unit(benchmark::kMicrosecond);
