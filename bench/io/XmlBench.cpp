// Parsing a 10 MB XML document: the engine's pull parser (walking every node and attribute)
// against TinyXML's Parse building its document tree.
#include "BenchBrief.h"
#include "IReadFile.h"
#include "IXMLReader.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <chrono>
#include <cstring>
#include <string>

using namespace zad;
using namespace zad::io;

namespace
{
//! A scene-like document of about 10 MB: nested elements with attributes, text with
//! entities, comments, CDATA sections and tab indentation. The brief run, which only checks
//! that every case works, parses 256 KB of the same.
const std::string& document()
{
	// Built on the first call and kept; later calls return the same string, since a built document
	// is never empty.
	static std::string doc;
	if (!doc.empty())
		return doc;

	// Target size: 256 KiB for the brief run, otherwise 10 MiB.
	const size_t bytes = zadbench::brief() ? 256u * 1024u : 10u * 1024u * 1024u;
	doc = "<?xml version=\"1.0\"?>\n<scene name=\"bench\">\n";
	// Whole node blocks are appended until the size reaches the target, so the document ends
	// slightly past it once the closing tag is added. The counter makes every block's id, values
	// and text differ.
	for (int i = 0; doc.size() < bytes; ++i)
	{
		const std::string n = std::to_string(i);
		doc += "\t<!-- node " + n + " -->\n";
		doc += "\t<node id=\"" + n + "\" type=\"mesh\" visible=\"true\">\n";
		doc += "\t\t<attributes>\n";
		doc += "\t\t\t<vector3d name=\"Position\" value=\"" + n + ".5, -2.25, 3.125\" />\n";
		doc += "\t\t\t<float name=\"Scale\" value=\"1.000000\" />\n";
		doc += "\t\t\t<string name=\"Name\" value=\"node &amp; child " + n + "\" />\n";
		doc += "\t\t</attributes>\n";
		doc += "\t\t<text>Some text &lt;" + n + "&gt; for the node, long enough to matter.</text>\n";
		doc += "\t\t<script><![CDATA[if (a < b) run(" + n + ");]]></script>\n";
		doc += "\t</node>\n";
	}
	doc += "</scene>\n";
	return doc;
}

template <class char_type>
size_t walkEngine(IZadXMLReader<char_type, IReferenceCounted>* (*create)(IReadFile*))
{
	const std::string& doc = document();
	// A memory file over the cached document; the cast drops const only to fit the call's
	// parameter type.
	IReadFile* const file = createMemoryReadFile(const_cast<char*>(doc.data()),
		static_cast<s32>(doc.size()), "bench.xml", false);
	IZadXMLReader<char_type, IReferenceCounted>* const reader = create(file);
	file->drop();

	size_t nodes = 0;
	// Each read() advances to the next node until it answers false. Every node's name and
	// attribute values are fetched, so they are obtained and not skipped.
	while (reader->read())
	{
		++nodes;
		benchmark::DoNotOptimize(reader->getNodeName());
		for (s32 i = 0; i < reader->getAttributeCount(); ++i)
			benchmark::DoNotOptimize(reader->getAttributeValue(i));
	}
	reader->drop();
	return nodes;
}

size_t parseTinyXml()
{
	TiXmlDocument doc;
	doc.Parse(document().c_str());
	benchmark::DoNotOptimize(doc.RootElement());
	// Answers 1 on success and 0 on a parse error. Callers pass it only to DoNotOptimize, so an
	// error does not stop the run.
	return doc.Error() ? 0 : 1;
}

// Bytes per pass times passes: 10 passes over a 10 MiB document report 100 MiB. It is called after
// the loop, when iterations() is final.
void setBytes(benchmark::State& state)
{
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
		static_cast<int64_t>(document().size()));
}

void BM_EngineReaderUTF8(benchmark::State& state)
{
	for (auto _ : state)
		benchmark::DoNotOptimize(walkEngine<c8>(createIXMLReaderUTF8));
	setBytes(state);
}

void BM_EngineReaderWide(benchmark::State& state)
{
	for (auto _ : state)
		benchmark::DoNotOptimize(walkEngine<wchar_t>(createIXMLReader));
	setBytes(state);
}

void BM_TinyXmlParse(benchmark::State& state)
{
	for (auto _ : state)
		benchmark::DoNotOptimize(parseTinyXml());
	setBytes(state);
}

//! Both parsers timed alternately in one run; reports how many times faster the engine's
//! 8-bit and wide readers are than TinyXML.
void BM_EngineOverTinyXmlRatio(benchmark::State& state)
{
	typedef std::chrono::steady_clock Clock;
	double engine8 = 0, engineWide = 0, tiny = 0;
	// Each pass times the three parsers back to back in a fixed order, adding each one's
	// milliseconds to its own total.
	for (auto _ : state)
	{
		Clock::time_point t0 = Clock::now();
		benchmark::DoNotOptimize(walkEngine<c8>(createIXMLReaderUTF8));
		Clock::time_point t1 = Clock::now();
		benchmark::DoNotOptimize(walkEngine<wchar_t>(createIXMLReader));
		Clock::time_point t2 = Clock::now();
		benchmark::DoNotOptimize(parseTinyXml());
		Clock::time_point t3 = Clock::now();
		engine8 += std::chrono::duration<double, std::milli>(t1 - t0).count();
		engineWide += std::chrono::duration<double, std::milli>(t2 - t1).count();
		tiny += std::chrono::duration<double, std::milli>(t3 - t2).count();
	}
	const double n = static_cast<double>(state.iterations());
	state.counters["engine8_ms"] = engine8 / n;
	state.counters["engineWide_ms"] = engineWide / n;
	state.counters["tinyxml_ms"] = tiny / n;
	// Ratios of total times, above 1 when the engine is faster: 300 ms of TinyXML against 100 ms
	// of the 8-bit reader gives 3.
	state.counters["speedup8"] = tiny / engine8;
	state.counters["speedupWide"] = tiny / engineWide;
}
} // namespace

BENCHMARK(BM_EngineReaderUTF8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineReaderWide)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TinyXmlParse)->Unit(benchmark::kMillisecond);
// A fixed number of passes from zadbench::iterations, since each pass parses the document three
// times.
BENCHMARK(BM_EngineOverTinyXmlRatio)->Unit(benchmark::kMillisecond)->Iterations(zadbench::iterations(5));
