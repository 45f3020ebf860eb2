// core::string appends against std::string appends, on the engine's typical texts: short
// names, and paths built from a few pieces. The engine string grows to exactly the size
// needed (no doubling), so the character-by-character case shows that cost on purpose.
#include "zadString.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
const char* const k_folders[] = {"data/", "characters/", "effects/", "levels/act1/"};
const char* const k_names[] = {"hero", "skeleton_archer", "fire", "crypt_floor_02"};
const char* const k_nodeBases[] = {"node", "bone", "mesh"};
const char* const k_nodeSuffixes[] = {"a12", "b7", "c301", "d4"};

void BM_StringAppendShortName_Engine(benchmark::State& state)
{
	unsigned i = 0;
	for (auto _ : state)
	{
		// The indices i % 3 and i % 4 cycle independently, so the twelve name pairings repeat
		// every 12 iterations; at i = 5 the name is "mesh_b7".
		zad::core::stringc name(k_nodeBases[i % 3]);
		name += "_";
		name += k_nodeSuffixes[i % 4];
		benchmark::DoNotOptimize(name);
		++i;
	}
}

void BM_StringAppendShortName_Reference(benchmark::State& state)
{
	unsigned i = 0;
	for (auto _ : state)
	{
		// The same sequence of names as the engine case, so both sides do identical work.
		std::string name(k_nodeBases[i % 3]);
		name += "_";
		name += k_nodeSuffixes[i % 4];
		benchmark::DoNotOptimize(name);
		++i;
	}
}

void BM_StringAppendPath_Engine(benchmark::State& state)
{
	unsigned i = 0;
	for (auto _ : state)
	{
		zad::core::stringc path(k_folders[0]);
		// The index 1 + i % 3 picks folders 1 to 3 only, since folder 0 already starts the path;
		// at i = 2 the path is "data/levels/act1/fire.bdae".
		path += k_folders[1 + i % 3];
		path += k_names[i % 4];
		path += ".bdae";
		benchmark::DoNotOptimize(path);
		++i;
	}
}

void BM_StringAppendPath_Reference(benchmark::State& state)
{
	unsigned i = 0;
	for (auto _ : state)
	{
		std::string path(k_folders[0]);
		path += k_folders[1 + i % 3];
		path += k_names[i % 4];
		path += ".bdae";
		benchmark::DoNotOptimize(path);
		++i;
	}
}

void BM_StringAppendString_Engine(benchmark::State& state)
{
	zad::core::stringc folder("data/levels/act1/");
	zad::core::stringc file("crypt_floor_02.xml");
	for (auto _ : state)
	{
		// Marking both inputs on every iteration stops the compiler from treating them as
		// constants and folding the copy and append away.
		benchmark::DoNotOptimize(folder);
		benchmark::DoNotOptimize(file);
		// Each iteration pays one copy of the folder string and one append of a string object,
		// rather than appends of literals.
		zad::core::stringc path(folder);
		path.append(file);
		benchmark::DoNotOptimize(path);
	}
}

void BM_StringAppendString_Reference(benchmark::State& state)
{
	std::string folder("data/levels/act1/");
	std::string file("crypt_floor_02.xml");
	for (auto _ : state)
	{
		benchmark::DoNotOptimize(folder);
		benchmark::DoNotOptimize(file);
		std::string path(folder);
		path.append(file);
		benchmark::DoNotOptimize(path);
	}
}

void BM_StringAppendChars_Engine(benchmark::State& state)
{
	const int count = static_cast<int>(state.range(0));
	for (auto _ : state)
	{
		// A default-constructed, empty text, grown one character at a time to count characters.
		zad::core::stringc text;
		for (int i = 0; i < count; ++i)
			text.append(static_cast<char>('a' + i % 26));
		benchmark::DoNotOptimize(text);
	}
}

void BM_StringAppendChars_Reference(benchmark::State& state)
{
	const int count = static_cast<int>(state.range(0));
	for (auto _ : state)
	{
		std::string text;
		for (int i = 0; i < count; ++i)
			text.push_back(static_cast<char>('a' + i % 26));
		benchmark::DoNotOptimize(text);
	}
}
} // namespace

BENCHMARK(BM_StringAppendShortName_Engine);
BENCHMARK(BM_StringAppendShortName_Reference);
BENCHMARK(BM_StringAppendPath_Engine);
BENCHMARK(BM_StringAppendPath_Reference);
BENCHMARK(BM_StringAppendString_Engine);
BENCHMARK(BM_StringAppendString_Reference);
// The lengths 14 and 64 give a typical short name and a longer text built by repeated
// single-character growth.
BENCHMARK(BM_StringAppendChars_Engine)->Arg(14)->Arg(64);
BENCHMARK(BM_StringAppendChars_Reference)->Arg(14)->Arg(64);
