// The AVM1 conformance corpus played by the kit, line by line against what the independent
// player (Ruffle) traced for the same movies (avm1_reference/ruffle.txt). The differences the
// kit makes on purpose are listed below, each with its reason.
#include "KitTestSupport.h"

#include "gameswf_action.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

using namespace gameswf;
using namespace kittest;

namespace
{
std::vector<std::string>* s_lines = nullptr;

void record_trace(const char* text)
{
	if (s_lines)
		s_lines->push_back(std::string("trace ") + text);
}

void record_fscommand(character*, const char* command, const char* arg)
{
	if (s_lines)
		s_lines->push_back(std::string("fscommand ") + command + "|" + arg);
}

std::map<std::string, std::vector<std::string>> readReference()
{
	std::map<std::string, std::vector<std::string>> out;
	std::ifstream in(ZAD_AVM1_REFERENCE);
	std::string line, current;
	while (std::getline(in, line))
	{
		if (line.compare(0, 3, "## ") == 0)
			current = line.substr(3);
		else if (!current.empty())
			out[current].push_back(line);
	}
	return out;
}

// Plays a corpus movie for the frames the player played it (about 15) and returns its lines.
std::vector<std::string> playInKit(const std::string& file)
{
	std::vector<std::string> lines;
	s_lines = &lines;
	register_trace_callback(record_trace);
	register_fscommand_callback(record_fscommand);
	{
		LoadedMovie movie = loadMovie(std::string(ZAD_AVM1_CORPUS) + "/" + file);
		EXPECT_TRUE(movie) << file;
		if (movie)
			for (int frame = 0; frame < 15; ++frame)
				movie.Root->advance(1.0f / 25.0f);
	}
	register_trace_callback(nullptr);
	register_fscommand_callback(nullptr);
	s_lines = nullptr;
	return lines;
}

// A line where the kit differs from the player on purpose: the player's line, the kit's line.
struct Departure
{
	const char* Movie;
	const char* Player;
	const char* Kit;
	const char* Why;
};

const Departure k_departures[] = {
	// Names are case-insensitive in every movie version (the game sets members by
	// case-insensitive name); the player keeps the case apart in version 7 and later.
	{"avm1_case.swf", "trace other case undefined", "trace other case first", "case-insensitive names"},
	{"avm1_case.swf", "trace variable undefined", "trace variable 5", "case-insensitive names"},
	{"avm1_case.swf", "trace child undefined", "trace child _level0.Panel", "case-insensitive names"},
};

// Lines of the kit with the departures of the movie taken out (or put back as the player's).
std::vector<std::string> withoutDepartures(const std::string& movie, std::vector<std::string> kit)
{
	for (const Departure& d : k_departures)
	{
		if (movie != d.Movie)
			continue;
		for (auto it = kit.begin(); it != kit.end(); ++it)
			if (*it == d.Kit)
			{
				if (d.Player)
					*it = d.Player;
				else
					kit.erase(it);
				break;
			}
	}
	return kit;
}

class AvmConformance : public ::testing::TestWithParam<std::string>
{
};
} // namespace

TEST_P(AvmConformance, KitTracesWhatTheIndependentPlayerTraces)
{
	static const auto reference = readReference();
	const std::string movie = GetParam();
	const auto it = reference.find(movie);
	ASSERT_NE(it, reference.end()) << movie << " has no reference: refresh avm1_reference/ruffle.txt";
	const std::vector<std::string> kit = withoutDepartures(movie, playInKit(movie));
	const std::vector<std::string>& player = it->second;
	ASSERT_FALSE(player.empty());
	EXPECT_EQ(player.back(), "trace END");
	size_t mismatches = 0;
	for (size_t i = 0; i < std::max(kit.size(), player.size()) && mismatches < 30; ++i)
	{
		const std::string k = i < kit.size() ? kit[i] : "(nothing)";
		const std::string p = i < player.size() ? player[i] : "(nothing)";
		if (k != p)
		{
			++mismatches;
			ADD_FAILURE() << movie << " line " << i + 1 << ": player '" << p << "', kit '" << k << "'";
		}
	}
}

INSTANTIATE_TEST_SUITE_P(Corpus, AvmConformance,
						 ::testing::Values("avm1_conversions.swf", "avm1_numbers.swf", "avm1_equality.swf",
										   "avm1_strings.swf", "avm1_objects.swf", "avm1_arrays.swf",
										   "avm1_functions.swf", "avm1_targets.swf", "avm1_frame_order.swf",
										   "avm1_fscommand.swf", "avm1_init_locals.swf", "avm1_anim_script.swf",
										   "avm1_anim_timeline.swf", "avm1_case.swf", "avm1_text_embedded.swf"),
						 [](const ::testing::TestParamInfo<std::string>& info)
						 { return info.param.substr(5, info.param.size() - 9); });
