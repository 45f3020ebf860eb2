// Process buffers against the C heap for the pattern the driver uses them in: a few nested
// scratch blocks per draw, given back in reverse order.
#include "CProcessBufferHeap.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
// Vertex, index and colour streams of typical draw calls, in bytes.
const zad::u32 k_sizes[] = {96, 1536, 384, 6144, 48, 3072, 768, 12288, 240, 2400};
const int k_sizeCount = sizeof(k_sizes) / sizeof(k_sizes[0]);

template <typename Alloc, typename Release>
void nestedDraws(benchmark::State& state, Alloc alloc, Release release)
{
	for (auto _ : state)
	{
		for (int i = 0; i < k_sizeCount; i += 2)
		{
			char* outer = static_cast<char*>(alloc(k_sizes[i]));
			char* inner = static_cast<char*>(alloc(k_sizes[i + 1]));
			char* scratch = static_cast<char*>(alloc(64));
			outer[0] = inner[0] = scratch[0] = 1;
			benchmark::DoNotOptimize(outer);
			benchmark::DoNotOptimize(inner);
			benchmark::DoNotOptimize(scratch);
			release(scratch);
			release(inner);
			release(outer);
		}
	}
	state.SetItemsProcessed(state.iterations() * (k_sizeCount / 2) * 3);
}

void BM_ScratchBlocks_Engine(benchmark::State& state)
{
	zad::setProcessBufferHeapSize(0x40000);
	nestedDraws(state, [](zad::u32 bytes) { return zad::allocProcessBuffer(bytes); },
		[](void* p) { zad::releaseProcessBuffer(p); });
	zad::setProcessBufferHeapSize(0);
}
BENCHMARK(BM_ScratchBlocks_Engine);

void BM_ScratchBlocks_Reference(benchmark::State& state)
{
	nestedDraws(state, [](zad::u32 bytes) { return std::malloc(bytes); }, [](void* p) { std::free(p); });
}
BENCHMARK(BM_ScratchBlocks_Reference);
} // namespace

namespace
{
// One block taken and given back at once, by size in bytes.
template <typename Alloc, typename Release>
void pairs(benchmark::State& state, Alloc alloc, Release release)
{
	const zad::u32 bytes = static_cast<zad::u32>(state.range(0));
	for (auto _ : state)
	{
		char* block = static_cast<char*>(alloc(bytes));
		block[0] = 1;
		benchmark::DoNotOptimize(block);
		release(block);
	}
	state.SetItemsProcessed(state.iterations());
}

void BM_Pair_Engine(benchmark::State& state)
{
	zad::setProcessBufferHeapSize(0x40000);
	pairs(state, [](zad::u32 bytes) { return zad::allocProcessBuffer(bytes); },
		[](void* p) { zad::releaseProcessBuffer(p); });
	zad::setProcessBufferHeapSize(0);
}
BENCHMARK(BM_Pair_Engine)->Arg(64)->Arg(4096)->Arg(65536);

void BM_Pair_Reference(benchmark::State& state)
{
	pairs(state, [](zad::u32 bytes) { return std::malloc(bytes); }, [](void* p) { std::free(p); });
}
BENCHMARK(BM_Pair_Reference)->Arg(64)->Arg(4096)->Arg(65536);
} // namespace
