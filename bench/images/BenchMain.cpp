// Runs every benchmark of the program, then prints Reference time over Engine time for each
// pair named <Name>_Engine and <Name>_Reference, in wall-clock time: one reference runs as a
// child process, whose time the benchmark process does not see as its own.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace
{
class RatioReporter : public benchmark::ConsoleReporter
{
public:
	void ReportRuns(const std::vector<Run>& runs) override
	{
		// With repetitions the median stands for the pair; otherwise the one run does.
		for (const Run& run : runs)
		{
			const std::string name = run.run_name.str();
			if (run.run_type == Run::RT_Iteration && m_median.count(name) == 0)
				m_time[name] = run.GetAdjustedRealTime();
			else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
			{
				m_time[name] = run.GetAdjustedRealTime();
				m_median[name] = true;
			}
		}
		ConsoleReporter::ReportRuns(runs);
	}

	void Finalize() override
	{
		ConsoleReporter::Finalize();
		const std::string engine = "_Engine";
		for (const auto& entry : m_time)
		{
			const std::string& name = entry.first;
			const size_t at = name.find(engine);
			if (at == std::string::npos)
				continue;
			std::string reference = name;
			reference.replace(at, engine.size(), "_Reference");
			const auto found = m_time.find(reference);
			if (found != m_time.end() && entry.second > 0)
			{
				const std::string pair = name.substr(0, at) + name.substr(at + engine.size());
				std::printf("%s: reference / engine = %.2fx\n", pair.c_str(), found->second / entry.second);
			}
		}
	}

private:
	std::map<std::string, double> m_time;
	std::map<std::string, bool> m_median;
};
} // namespace

int main(int argc, char** argv)
{
	benchmark::Initialize(&argc, argv);
	RatioReporter reporter;
	benchmark::RunSpecifiedBenchmarks(&reporter);
	benchmark::Shutdown();
	return 0;
}
