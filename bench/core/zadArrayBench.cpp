// core::array push_back against std::vector push_back.
#include "zadArray.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// A multi-field element with three floats and an unsigned int, timed alongside plain int to show
// how element size affects push_back cost.
struct SVertexLike
{
	float x, y, z;
	unsigned int colour;
};

void BM_ArrayPushBackInt_Engine(benchmark::State& state)
{
	const int count = static_cast<int>(state.range(0));
	for (auto _ : state)
	{
		// The container is built inside the timed loop, so every iteration starts empty and pays
		// for all of its growth and its destruction.
		zad::core::array<int> a;
		for (int i = 0; i < count; ++i)
			a.push_back(i);
		// Keeps the filled container observable, so the compiler cannot drop the push_back loop as
		// dead code.
		benchmark::DoNotOptimize(a);
	}
	// Items are iterations times count, so the reported rate is per push_back.
	state.SetItemsProcessed(state.iterations() * count);
}

void BM_ArrayPushBackInt_Reference(benchmark::State& state)
{
	const int count = static_cast<int>(state.range(0));
	for (auto _ : state)
	{
		std::vector<int> v;
		for (int i = 0; i < count; ++i)
			v.push_back(i);
		benchmark::DoNotOptimize(v);
	}
	state.SetItemsProcessed(state.iterations() * count);
}

void BM_ArrayPushBackVertex_Engine(benchmark::State& state)
{
	const int count = static_cast<int>(state.range(0));
	for (auto _ : state)
	{
		zad::core::array<SVertexLike> a;
		for (int i = 0; i < count; ++i)
			a.push_back(SVertexLike{1.0f * i, 2.0f, 3.0f, 0xFFFFFFFFu});
		benchmark::DoNotOptimize(a);
	}
	state.SetItemsProcessed(state.iterations() * count);
}

void BM_ArrayPushBackVertex_Reference(benchmark::State& state)
{
	const int count = static_cast<int>(state.range(0));
	for (auto _ : state)
	{
		std::vector<SVertexLike> v;
		for (int i = 0; i < count; ++i)
			v.push_back(SVertexLike{1.0f * i, 2.0f, 3.0f, 0xFFFFFFFFu});
		benchmark::DoNotOptimize(v);
	}
	state.SetItemsProcessed(state.iterations() * count);
}
} // namespace

// The counts 16, 1024 and 65536 range from a few growth steps to many reallocations of a large
// block.
BENCHMARK(BM_ArrayPushBackInt_Engine)->Arg(16)->Arg(1024)->Arg(65536);
BENCHMARK(BM_ArrayPushBackInt_Reference)->Arg(16)->Arg(1024)->Arg(65536);
BENCHMARK(BM_ArrayPushBackVertex_Engine)->Arg(16)->Arg(1024)->Arg(65536);
BENCHMARK(BM_ArrayPushBackVertex_Reference)->Arg(16)->Arg(1024)->Arg(65536);
