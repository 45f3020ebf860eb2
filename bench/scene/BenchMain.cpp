// Runs every benchmark of the program and then prints, for each pair named
// "<Name>_Engine<args>" and "<Name>_Reference<args>", engine time / reference time.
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
				continue;
			const std::string name = run.run_name.str();
			if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
			{
				m_cpuTimes[name] = run.GetAdjustedCPUTime();
				m_fromMedian[name] = true;
			}
			else if (run.run_type == Run::RT_Iteration && !m_fromMedian[name])
			{
				m_cpuTimes[name] = run.GetAdjustedCPUTime();
			}
		}
	}

	void Finalize() override
	{
		ConsoleReporter::Finalize();
		std::printf("\n%-50s %12s\n", "engine / reference", "ratio");
		for (const auto& entry : m_cpuTimes)
		{
			const std::string& name = entry.first;
			const std::string::size_type at = name.find(k_engineTag);
			if (at == std::string::npos)
				continue;
			const std::string pair = name.substr(0, at) + name.substr(at + sizeof(k_engineTag) - 1);
			const std::string reference = name.substr(0, at) + k_referenceTag + name.substr(at + sizeof(k_engineTag) - 1);
			const auto found = m_cpuTimes.find(reference);
			if (found == m_cpuTimes.end() || found->second <= 0.0)
				continue;
			std::printf("%-50s %12.3f\n", pair.c_str(), entry.second / found->second);
		}
	}

private:
	std::map<std::string, double> m_cpuTimes;
	std::map<std::string, bool> m_fromMedian;
};
} // namespace

int main(int argc, char** argv)
{
	// Keep large blocks on the heap and the heap untrimmed: otherwise glibc's adaptive
	// thresholds make a block size's first-touch page faults depend on which benchmark ran
	// before, and the figures compare allocator heuristics instead of the code.
	mallopt(M_MMAP_THRESHOLD, 64 << 20);
	mallopt(M_TRIM_THRESHOLD, 256 << 20);
	benchmark::Initialize(&argc, argv);
	if (benchmark::ReportUnrecognizedArguments(argc, argv))
		return 1;
	RatioReporter reporter;
	benchmark::RunSpecifiedBenchmarks(&reporter);
	benchmark::Shutdown();
	return 0;
}
