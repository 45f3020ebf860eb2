// The main of every benchmark program: runs its benchmarks, then prints, for each pair named
// "<Name>_Engine<args>" and "<Name>_Reference<args>", engine time / reference time, in CPU
// time and in wall-clock time (a reference that runs as a child process shows only in the
// latter). The program fails (exit status 1) when a case stopped with an error, so that the
// brief run of every case in the test run notices a benchmark that no longer works.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <malloc.h>
#include <map>
#include <string>
#include <vector>

namespace
{
const char k_engineTag[] = "_Engine";
const char k_referenceTag[] = "_Reference";

struct STimes
{
	double cpu = 0.0;
	double real = 0.0;
	bool fromMedian = false;
};

class RatioReporter : public benchmark::ConsoleReporter
{
public:
	void ReportRuns(const std::vector<Run>& runs) override
	{
		ConsoleReporter::ReportRuns(runs);
		// With repetitions the median stands for the benchmark; otherwise its single run.
		for (const Run& run : runs)
		{
			if (run.error_occurred)
			{
				m_failed = true;
				continue;
			}
			STimes& times = m_times[run.run_name.str()];
			const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
			if (median || (run.run_type == Run::RT_Iteration && !times.fromMedian))
			{
				times.cpu = run.GetAdjustedCPUTime();
				times.real = run.GetAdjustedRealTime();
				times.fromMedian = times.fromMedian || median;
			}
		}
	}

	void Finalize() override
	{
		ConsoleReporter::Finalize();
		std::printf("\n%-50s %12s %12s\n", "engine / reference", "cpu ratio", "real ratio");
		for (const auto& entry : m_times)
		{
			const std::string& name = entry.first;
			const std::string::size_type at = name.find(k_engineTag);
			if (at == std::string::npos)
				continue;
			const std::string rest = name.substr(at + sizeof(k_engineTag) - 1);
			const std::string pair = name.substr(0, at) + rest;
			const auto found = m_times.find(name.substr(0, at) + k_referenceTag + rest);
			if (found == m_times.end())
				continue;
			const STimes& engine = entry.second;
			const STimes& reference = found->second;
			std::printf("%-50s %12.3f %12.3f\n", pair.c_str(), reference.cpu > 0.0 ? engine.cpu / reference.cpu : 0.0,
			            reference.real > 0.0 ? engine.real / reference.real : 0.0);
		}
	}

	bool failed() const { return m_failed; }

private:
	std::map<std::string, STimes> m_times;
	bool m_failed = false;
};
} // namespace

int main(int argc, char** argv)
{
	// Keep large blocks on the heap and the heap untrimmed: otherwise glibc's adaptive
	// thresholds make first-touch page faults depend on which benchmark ran before, and the
	// figures compare allocator heuristics instead of the code.
	mallopt(M_MMAP_THRESHOLD, 64 << 20);
	mallopt(M_TRIM_THRESHOLD, 256 << 20);
	benchmark::Initialize(&argc, argv);
	if (benchmark::ReportUnrecognizedArguments(argc, argv))
		return 1;
	RatioReporter reporter;
	benchmark::RunSpecifiedBenchmarks(&reporter);
	benchmark::Shutdown();
	return reporter.failed() ? 1 : 0;
}
