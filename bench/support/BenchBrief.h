#pragma once
// The test run's brief pass over every benchmark (ZAD_BENCH_BRIEF set): a case that asks for a
// time, a number of iterations or of repetitions of its own runs once instead, since only
// whether it still works is looked at there.
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace zadbench
{
inline bool brief()
{
	return std::getenv("ZAD_BENCH_BRIEF") != nullptr;
}
inline double minTime(double seconds)
{
	return brief() ? 1e-4 : seconds;
}
inline benchmark::IterationCount iterations(benchmark::IterationCount n)
{
	return brief() ? 1 : n;
}
inline int repetitions(int n)
{
	return brief() ? 1 : n;
}
} // namespace zadbench
