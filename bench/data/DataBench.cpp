// Loading the design data against reading the same bytes with fread, and fetching and
// formatting a text against snprintf. Pairs are named <Name>_Engine and <Name>_Reference;
// main prints engine time over reference time for each.
#include "AppPath.h"
#include "Arrays.h"
#include "FileSystemIPhone.h"
#include "PyDataArrays.h"
#include "StringManager.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace
{
// Set by main to the temporary directory, with a trailing slash; freadAll adds "data/" to it.
std::string g_dir;

std::vector<std::string> dataFiles()
{
	std::vector<std::string> files;
	for (const char* suffix : {"_pyarray.bin", "_pyarraynames.bin"})
		for (const char* stem : PyDataArrays::k_fileStems)
			files.push_back(std::string("PyData/") + stem + suffix);
	return files;
}

// Seven packs times nine sheets gives 63 paths.
std::vector<std::string> sheetFiles()
{
	std::vector<std::string> files;
	for (const char* pack : {"en", "fr", "de", "it", "ja", "es", "sym"})
		for (const char* sheet : {"trophy", "items", "menu", "common", "powers", "dialog", "quests", "hints", "levels"})
			files.push_back(std::string("text/") + pack + "/" + sheet + ".bin");
	return files;
}

// Reads every file whole into memory of its own and keeps it until all are read, as the
// loader keeps its rows and sheets, then frees everything.
size_t freadAll(const std::vector<std::string>& files)
{
	size_t total = 0;
	std::vector<char*> kept;
	kept.reserve(files.size());
	for (const std::string& f : files)
	{
		FILE* file = std::fopen((g_dir + "data/" + f).c_str(), "rb");
		// A file that cannot be opened is skipped and adds nothing to the total.
		if (!file)
			continue;
		// Gets the size by seeking to the end, then rewinds so the whole file is read.
		std::fseek(file, 0, SEEK_END);
		const long size = std::ftell(file);
		std::fseek(file, 0, SEEK_SET);
		char* bytes = static_cast<char*>(std::malloc(static_cast<size_t>(size)));
		total += std::fread(bytes, 1, static_cast<size_t>(size), file);
		std::fclose(file);
		kept.push_back(bytes);
	}
	// Keeps the buffers observable, so the reads are not discarded before they are freed.
	benchmark::DoNotOptimize(kept.data());
	for (char* bytes : kept)
		std::free(bytes);
	// Returns the number of bytes actually read, so the caller can keep the work observable.
	return total;
}

void LoadAllTables_Engine(benchmark::State& state)
{
	// The file system is made once; a fresh loader is made in each iteration, so each run loads
	// from the start.
	FileSystemIPhone files;
	for (auto _ : state)
	{
		PyDataArrays loader(nullptr, &files);
		// Load is called repeatedly until it returns a value other than 0.
		while (loader.Load() == 0)
		{
		}
		benchmark::DoNotOptimize(Arrays::ItemTable::members);
	}
}
BENCHMARK(LoadAllTables_Engine)->Unit(benchmark::kMillisecond);

void LoadAllTables_Reference(benchmark::State& state)
{
	// The path list is built outside the timed loop, so only the reads are timed.
	const std::vector<std::string> files = dataFiles();
	for (auto _ : state)
		benchmark::DoNotOptimize(freadAll(files));
}
BENCHMARK(LoadAllTables_Reference)->Unit(benchmark::kMillisecond);

// One design file (both of its halves) through the loader, per file.
void loadOneFile(benchmark::State& state, const char* stem)
{
	FileSystemIPhone files;
	PyDataArrays loader(nullptr, &files);
	for (auto _ : state)
	{
		for (const char* suffix : {"_pyarray.bin", "_pyarraynames.bin"})
		{
			const std::string name = std::string(stem) + suffix;
			// Opening and closing the stream is inside the timed loop, so the engine side pays the
			// same opens that fopen pays on the reference side.
			IFileStream* stream = files.openResource(("PyData/" + name).c_str());
			loader.reloadData(stream, name.c_str());
			files.closeFile(stream);
		}
	}
}

void freadOneFile(benchmark::State& state, const char* stem)
{
	const std::vector<std::string> files = {std::string("PyData/") + stem + "_pyarray.bin",
											std::string("PyData/") + stem + "_pyarraynames.bin"};
	for (auto _ : state)
		benchmark::DoNotOptimize(freadAll(files));
}

// Pointers to these literals are passed to the registered benchmarks; they stay valid because
// literals have static storage.
const char* const k_benchedFiles[] = {"loot_table", "item_powers", "quests", "character_properties",
									   "animations", "skills", "Common_text"};

// Must run before benchmark::Initialize in main; it registers pairs such as "File_quests_Engine"
// and "File_quests_Reference", which RatioReporter matches.
void registerFileBenchmarks()
{
	for (const char* stem : k_benchedFiles)
	{
		benchmark::RegisterBenchmark((std::string("File_") + stem + "_Engine").c_str(), loadOneFile, stem)
			->Unit(benchmark::kMicrosecond);
		benchmark::RegisterBenchmark((std::string("File_") + stem + "_Reference").c_str(), freadOneFile, stem)
			->Unit(benchmark::kMicrosecond);
	}
}

// Every sheet of every pack: 63 sheets of 4,096 strings.
void LoadAllSheets_Engine(benchmark::State& state)
{
	FileSystemIPhone files;
	PyDataArrays loader(nullptr, &files);
	// The design data is loaded once, before timing, as the string manager is set up after it.
	while (loader.Load() == 0)
	{
	}
	StringManager strings(&files);
	for (auto _ : state)
	{
		for (unsigned int p = 0; p < StringManager::k_packCount; ++p)
			strings.preloadPack(p);
		// Unloading inside the timed loop makes every iteration load all the packs again.
		strings.unloadAllPacks();
	}
}
BENCHMARK(LoadAllSheets_Engine)->Unit(benchmark::kMillisecond);

void LoadAllSheets_Reference(benchmark::State& state)
{
	const std::vector<std::string> files = sheetFiles();
	for (auto _ : state)
		benchmark::DoNotOptimize(freadAll(files));
}
BENCHMARK(LoadAllSheets_Reference)->Unit(benchmark::kMillisecond);

// One text fetched by id and its value code filled, per call; the sheet is loaded once.
void GetStringAndFormat_Engine(benchmark::State& state)
{
	FileSystemIPhone files;
	PyDataArrays loader(nullptr, &files);
	while (loader.Load() == 0)
	{
	}
	StringManager strings(&files);
	strings.switchPack(0, false);
	// With 4,096 strings per sheet, 1 * 4096 + 2 = 4098 is string 2 of sheet 1.
	const int id = 1 * 4096 + 2; // "EN Items 2: ^d coins"
	std::string out;
	int value = 0;
	for (auto _ : state)
	{
		out.clear();
		// The expression value++ & 255 cycles through 0 to 255, so the filled number runs from
		// 12345 to 12600.
		strings.parse(out, strings.getString(id), 12345 + (value++ & 255));
		benchmark::DoNotOptimize(out.data());
	}
}
BENCHMARK(GetStringAndFormat_Engine);

void GetStringAndFormat_Reference(benchmark::State& state)
{
	char out[64];
	int value = 0;
	// A volatile pointer keeps the format from being known at compile time, so snprintf cannot be
	// specialised for it.
	const char* volatile templ = "EN Items 2: %d coins";
	for (auto _ : state)
	{
		std::snprintf(out, sizeof(out), templ, 12345 + (value++ & 255));
		benchmark::DoNotOptimize(out);
	}
}
BENCHMARK(GetStringAndFormat_Reference);

class RatioReporter : public benchmark::ConsoleReporter
{
public:
	void ReportRuns(const std::vector<Run>& runs) override
	{
		// Only per-iteration runs are recorded, not aggregates; a later run with the same name
		// overwrites the earlier time.
		for (const Run& run : runs)
			if (run.run_type == Run::RT_Iteration)
				m_time[run.benchmark_name()] = run.GetAdjustedRealTime();
		ConsoleReporter::ReportRuns(runs);
	}

	void Finalize() override
	{
		ConsoleReporter::Finalize();
		const std::string engine = "_Engine";
		for (const auto& entry : m_time)
		{
			// Replaces the first "_Engine" with "_Reference" to find the partner;
			// "File_quests_Engine" becomes "File_quests_Reference" and prints as "File_quests:
			// engine / reference = …x".
			const size_t at = entry.first.find(engine);
			if (at == std::string::npos)
				continue;
			std::string reference = entry.first;
			reference.replace(at, engine.size(), "_Reference");
			const auto found = m_time.find(reference);
			// Pairs with no reference time, or a zero reference time, print nothing, which avoids
			// a division by zero.
			if (found != m_time.end() && found->second > 0)
				std::printf("%s: engine / reference = %.2fx\n", entry.first.substr(0, at).c_str(),
							entry.second / found->second);
		}
	}

private:
	std::map<std::string, double> m_time;
};
} // namespace

int main(int argc, char** argv)
{
	// mkdtemp rewrites the XXXXXX in place, so the template must be a writable array.
	char dir[] = "/tmp/zad_bench_data_XXXXXX";
	if (!mkdtemp(dir))
		return 1;
	g_dir = std::string(dir) + "/";
	// Generates the design data at bench scale under the temporary directory; if the script fails,
	// the program exits with 1 before any benchmark runs.
	const std::string command = "python3 \"" + std::string(ZAD_SOURCE_ROOT) +
								"/tools/designdata/write_design_data.py\" --scale bench --out \"" + g_dir + "data\"";
	if (std::system(command.c_str()) != 0)
		return 1;
	// Copies the directory into g_appPath, cut to the size of g_appPath.
	std::snprintf(g_appPath, sizeof(g_appPath), "%s", g_dir.c_str());

	// Per-file benchmarks are registered before Initialize, so its filter flags also apply to
	// them.
	registerFileBenchmarks();
	benchmark::Initialize(&argc, argv);
	RatioReporter reporter;
	benchmark::RunSpecifiedBenchmarks(&reporter);
	benchmark::Shutdown();
	// Removes the temporary directory and everything generated in it.
	std::system(("rm -rf \"" + std::string(dir) + "\"").c_str());
	return 0;
}
