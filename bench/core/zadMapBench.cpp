// core::map against std::map on the driver's hardware-buffer pattern: a churn of buffers,
// each looked up, some released and new ones added, with the tree kept balanced throughout.
#include "zadMap.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

namespace
{
//! Keys like buffer addresses: spread, in no particular order.
std::vector<std::uintptr_t> churnKeys(int count)
{
	// A fixed seed gives the same keys on every run and to both the engine and the reference
	// benchmark.
	std::mt19937 random(20261212u);
	std::vector<std::uintptr_t> keys(static_cast<size_t>(count));
	for (std::uintptr_t& key : keys)
		key = (static_cast<std::uintptr_t>(random()) << 4) | 0x10u;
	return keys;
}

void BM_MapChurn_Engine(benchmark::State& state)
{
	const std::vector<std::uintptr_t> keys = churnKeys(static_cast<int>(state.range(0)));
	for (auto _ : state)
	{
		zad::core::map<std::uintptr_t, int> m;
		// The map is rebuilt inside the timed loop, so every iteration starts from an empty tree.
		for (size_t i = 0; i < keys.size(); ++i)
			m.insert(keys[i], static_cast<int>(i));
		int found = 0;
		for (size_t i = 0; i < keys.size(); ++i)
			found += m.find(keys[i]) ? 1 : 0;
		// Every even-indexed key is removed, then replaced by that key plus 8, so the tree churns
		// without the new keys colliding with the odd-indexed keys still present.
		for (size_t i = 0; i < keys.size(); i += 2)
			m.remove(keys[i]);
		for (size_t i = 0; i < keys.size(); i += 2)
			m.insert(keys[i] + 8u, static_cast<int>(i));
		benchmark::DoNotOptimize(found);
		benchmark::DoNotOptimize(m.getRoot());
	}
	// Insert, find, and half-remove plus half-insert make three operations per key: for 1024 keys,
	// 1024 + 1024 + 512 + 512 = 3072.
	state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()) * 3);
}

void BM_MapChurn_Reference(benchmark::State& state)
{
	const std::vector<std::uintptr_t> keys = churnKeys(static_cast<int>(state.range(0)));
	for (auto _ : state)
	{
		std::map<std::uintptr_t, int> m;
		for (size_t i = 0; i < keys.size(); ++i)
			m.emplace(keys[i], static_cast<int>(i));
		int found = 0;
		for (size_t i = 0; i < keys.size(); ++i)
			found += m.find(keys[i]) != m.end() ? 1 : 0;
		for (size_t i = 0; i < keys.size(); i += 2)
			m.erase(keys[i]);
		for (size_t i = 0; i < keys.size(); i += 2)
			m.emplace(keys[i] + 8u, static_cast<int>(i));
		benchmark::DoNotOptimize(found);
		benchmark::DoNotOptimize(m.begin());
	}
	state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()) * 3);
}
} // namespace

// The sizes 64 and 1024 give a shallow tree and a deeper one.
BENCHMARK(BM_MapChurn_Engine)->Arg(64)->Arg(1024);
BENCHMARK(BM_MapChurn_Reference)->Arg(64)->Arg(1024);
