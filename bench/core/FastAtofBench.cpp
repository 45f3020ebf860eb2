// fast_atof against the C library's strtof on the numbers the engine reads: attribute values
// written with "%0.6f", short hand-written values, and scientific notation from tools.
#include "fast_atof.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace
{
enum ENumberKind
{
	KIND_FIXED6,
	KIND_SHORT,
	KIND_SCIENTIFIC
};

//! 256 texts of one kind, made once with a fixed seed.
const std::vector<std::string>& texts(ENumberKind kind)
{
	static std::vector<std::string> all[3];
	std::vector<std::string>& out = all[kind];
	if (!out.empty())
		return out;
	std::mt19937 rng(5);
	std::uniform_real_distribution<double> value(-1000.0, 1000.0);
	char buffer[64];
	for (int i = 0; i < 256; ++i)
	{
		const double v = value(rng);
		if (kind == KIND_FIXED6)
			std::snprintf(buffer, sizeof(buffer), "%0.6f", v);
		else if (kind == KIND_SHORT)
			std::snprintf(buffer, sizeof(buffer), "%.1f", v / 100.0);
		else
		{
			std::snprintf(buffer, sizeof(buffer), "%.6e", v * 1e-5);
			std::string s(buffer);
			const std::string::size_type plus = s.find("e+"); // the engine's syntax has no '+'
			if (plus != std::string::npos)
				s.erase(plus + 1, 1);
			out.push_back(s);
			continue;
		}
		out.push_back(buffer);
	}
	return out;
}

void BM_FastAtof_Engine(benchmark::State& state)
{
	const std::vector<std::string>& in = texts(static_cast<ENumberKind>(state.range(0)));
	for (auto _ : state)
		for (const std::string& s : in)
			benchmark::DoNotOptimize(zad::core::fast_atof(s.c_str()));
	state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(in.size()));
}

void BM_FastAtof_Reference(benchmark::State& state)
{
	const std::vector<std::string>& in = texts(static_cast<ENumberKind>(state.range(0)));
	for (auto _ : state)
		for (const std::string& s : in)
			benchmark::DoNotOptimize(std::strtof(s.c_str(), nullptr));
	state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(in.size()));
}
} // namespace

// Argument: 0 "%0.6f" values, 1 short values, 2 scientific notation.
BENCHMARK(BM_FastAtof_Engine)->Arg(KIND_FIXED6)->Arg(KIND_SHORT)->Arg(KIND_SCIENTIFIC);
BENCHMARK(BM_FastAtof_Reference)->Arg(KIND_FIXED6)->Arg(KIND_SHORT)->Arg(KIND_SCIENTIFIC);
