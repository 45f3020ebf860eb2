// Reading every entry of a ZIP archive of about 50 MB (made from /usr/share/doc when the
// benchmark starts) with the engine's reader, against unzip -p into /dev/null.
#include "BenchBrief.h"
#include "AppPath.h"
#include "CZipReader.h"
#include "IReadFile.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

using namespace zad;
using namespace zad::io;

namespace
{
//! Built once: the first files of /usr/share/doc (in name order) up to about 80 MB of input,
//! which zip's default level packs into about 50 MB. The brief run, which only checks that the
//! case works, packs about 2 MB.
const std::string& archive()
{
	static std::string path;
	static zadbench::ScratchFolder folderKept("zipbench");
	if (!path.empty() || folderKept.path().empty())
		return path;
	const std::string& folder = folderKept.path();
	const std::string candidate = std::string(folder) + "/doc.zip";
	const std::string limit = zadbench::brief() ? "2000000" : "80000000";
	const std::string command = "find /usr/share/doc -type f -printf '%s\\t%p\\n' | sort -t '\t' -k2 | "
								"awk -F '\\t' '{ total += $1; if (total > " + limit + ") exit; print $2 }' | "
								"zip -q -@ " + candidate;
	if (std::system(command.c_str()) == 0)
		path = candidate;
	return path;
}

//! Opens the archive, reads its directory and opens (inflates and checks) every entry.
s64 readAllEntries(const std::string& path)
{
	IReadFile* file = createReadFile(path.c_str());
	if (!file)
		return -1;
	CZipReader* reader = new (EMH_DEFAULT) CZipReader(file, false, false);
	file->drop();
	s64 total = 0;
	for (u32 i = 0; i < reader->getFileCount(); ++i)
	{
		IReadFile* entry = reader->openFile(static_cast<s32>(i));
		if (!entry)
			continue;
		benchmark::DoNotOptimize(entry->getBuffer());
		total += entry->getSize();
		entry->drop();
	}
	reader->drop();
	return total;
}

double secondsOf(void (*work)(const std::string&, s64&), const std::string& path, s64& result)
{
	const auto start = std::chrono::steady_clock::now();
	work(path, result);
	return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void engineReader(const std::string& path, s64& result)
{
	result = readAllEntries(path);
}

void unzipTool(const std::string& path, s64& result)
{
	result = std::system(("unzip -p " + path + " > /dev/null").c_str());
}
} // namespace

//! Wall time: unzip runs in a child process, out of reach of the benchmark's CPU clock. The
//! manual time is the engine's; the counters give both times per pass and engine / unzip.
static void ZipReader_ReadAllEntriesAgainstUnzip(benchmark::State& state)
{
	const std::string& path = archive();
	if (path.empty())
	{
		state.SkipWithError("could not build the archive from /usr/share/doc");
		return;
	}
	strcpy(g_appPath, "/");
	double engine = 0;
	double unzip = 0;
	s64 bytes = 0;
	for (auto _ : state)
	{
		const double ours = secondsOf(engineReader, path, bytes);
		s64 status = 0;
		unzip += secondsOf(unzipTool, path, status);
		engine += ours;
		state.SetIterationTime(ours);
		if (bytes < 0 || status != 0)
		{
			state.SkipWithError("reading the archive failed");
			return;
		}
	}
	state.counters["unzip_s"] = unzip / state.iterations();
	state.counters["engine_s"] = engine / state.iterations();
	state.counters["engine_over_unzip"] = engine / unzip;
	state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(ZipReader_ReadAllEntriesAgainstUnzip)->UseManualTime()->Iterations(zadbench::iterations(5))->Unit(benchmark::kMillisecond);
