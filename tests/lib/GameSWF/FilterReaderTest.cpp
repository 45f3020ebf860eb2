// The filter-list reader: lists written by the project's writer read as yaswfp reads them,
// the record sizes of every kind, and lists that end early or hold kinds nobody knows.
#include "KitTestSupport.h"

#include "gameswf_filters.h"
#include "gameswf_sprite.h"
#include "gameswf_stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

using namespace gameswf;
using namespace kittest;

namespace
{
struct FactFilter
{
	int Kind = 0;
	Uint32 Argb = 0;
	float BlurX = 0, BlurY = 0, Angle = 0, Distance = 0, Strength = 0;
	int Inner = 0, Knockout = 0, Composite = 0, Passes = 0;
};

struct FactPlace
{
	int Count = 0, Blend = 0;
	std::vector<FactFilter> Filters;
};

std::map<std::string, FactPlace> yaswfpFacts(const std::string& movie)
{
	std::istringstream in(runCommand("/usr/bin/python3 '" + std::string(ZAD_TEST_SOURCE_DIR) + "/filter_facts.py' '" +
									 movie + "'"));
	std::map<std::string, FactPlace> facts;
	std::string word, name;
	while (in >> word >> name)
	{
		if (word == "place")
		{
			in >> facts[name].Count >> facts[name].Blend;
			continue;
		}
		FactFilter f;
		std::string argb;
		in >> f.Kind >> argb >> f.BlurX >> f.BlurY >> f.Angle >> f.Distance >> f.Strength >> f.Inner >> f.Knockout >>
			f.Composite >> f.Passes;
		f.Argb = static_cast<Uint32>(std::stoul(argb, nullptr, 16));
		facts[name].Filters.push_back(f);
	}
	return facts;
}

// The slots the reader fills from the 8.8 strength: its first byte as a signed number,
// then the bits and 5-bit field of its second byte.
void expectStrengthSlots(float strength, float first, const filter_bits& bits, Sint32 passes, const std::string& where)
{
	const int raw = static_cast<int>(std::lround(strength * 256));
	EXPECT_EQ(first, static_cast<float>(static_cast<Sint8>(raw & 0xFF))) << where;
	const int high = (raw >> 8) & 0xFF;
	EXPECT_EQ(bits.inner, (high >> 7) & 1) << where;
	EXPECT_EQ(bits.knockout, (high >> 6) & 1) << where;
	EXPECT_EQ(bits.composite, (high >> 5) & 1) << where;
	EXPECT_EQ(passes, high & 31) << where;
}

void expectAgrees(const std::string& movie)
{
	SCOPED_TRACE(movie);
	const std::map<std::string, FactPlace> facts = yaswfpFacts(movie);
	ASSERT_FALSE(facts.empty()) << "python3-yaswfp missing?";
	LoadedMovie m = loadMovie(movie);
	ASSERT_TRUE(m);
	for (const auto& entry : facts)
	{
		const std::string& name = entry.first;
		const FactPlace& want = entry.second;
		character* ch = m.Root->get_root_movie()->get_child_by_name(name);
		// Edit texts ("filtered_label…") are placed once the kit reads text definitions.
		if (!ch && name.find("label") != std::string::npos)
			continue;
		ASSERT_TRUE(ch) << name;
		EXPECT_EQ(ch->get_blend_mode(), want.Blend) << name;
		const std::vector<filter>& got = ch->get_effect().m_filters;
		ASSERT_EQ(got.size(), static_cast<size_t>(want.Count)) << name;
		for (size_t i = 0; i < got.size(); ++i)
		{
			const std::string where = name + "[" + std::to_string(i) + "]";
			const filter& g = got[i];
			const FactFilter& w = want.Filters[i];
			ASSERT_EQ(g.id, w.Kind) << where;
			EXPECT_FLOAT_EQ(g.blur_x, w.BlurX) << where;
			EXPECT_FLOAT_EQ(g.blur_y, w.BlurY) << where;
			if (g.id == filter::BLUR)
			{
				EXPECT_EQ(g.passes, w.Passes) << where;
				continue;
			}
			EXPECT_EQ(g.color, w.Argb) << where;
			// The flag byte, and the strength put together again from its two bytes.
			EXPECT_EQ(g.is_inner(), w.Inner != 0) << where;
			EXPECT_EQ(g.is_knockout(), w.Knockout != 0) << where;
			EXPECT_EQ(g.is_composite(), w.Composite != 0) << where;
			EXPECT_EQ(g.flags & filter::FLAG_PASSES, w.Passes) << where;
			EXPECT_FLOAT_EQ(g.get_strength(), w.Strength) << where;
			if (g.id == filter::DROP_SHADOW)
			{
				EXPECT_NEAR(g.angle, w.Angle, 1e-6) << where;
				EXPECT_FLOAT_EQ(g.distance, w.Distance) << where;
				expectStrengthSlots(w.Strength, g.strength, g.shadow_bits, g.shadow_passes, where);
			}
			else
			{
				expectStrengthSlots(w.Strength, g.glow_strength, g.glow_bits, g.glow_passes, where);
				EXPECT_EQ(g.passes, 1) << where;
			}
		}
	}
}

//! A stream over the bytes as one tag's body.
struct ListBytes
{
	std::vector<Uint8> Data;
	stream In;
	explicit ListBytes(std::vector<Uint8> bytes) : Data(std::move(bytes)), In(Data.data(), Data.size()) {}
};

std::vector<Uint8> fixed(float v)
{
	const Sint32 f = static_cast<Sint32>(std::lround(v * 65536));
	return {Uint8(f), Uint8(f >> 8), Uint8(f >> 16), Uint8(f >> 24)};
}

std::vector<Uint8> operator+(std::vector<Uint8> a, const std::vector<Uint8>& b)
{
	a.insert(a.end(), b.begin(), b.end());
	return a;
}

std::vector<Uint8> dropShadow(Uint8 strengthLow, Uint8 strengthHigh, Uint8 flags)
{
	return std::vector<Uint8>{0, 10, 20, 30, 200} + fixed(2) + fixed(3) + fixed(0.5f) + fixed(4) +
		   std::vector<Uint8>{strengthLow, strengthHigh, flags};
}

std::vector<Uint8> glow()
{
	return std::vector<Uint8>{2, 0x11, 0x22, 0x33, 0x44} + fixed(1) + fixed(5) + std::vector<Uint8>{0x80, 0x02, 0xA1};
}

std::vector<Uint8> cutGlow()
{
	std::vector<Uint8> g = glow();
	g.pop_back();
	return g;
}

std::vector<Uint8> zeros(size_t n)
{
	return std::vector<Uint8>(n, 0);
}
} // namespace

TEST(SwfFilterReader, WriterListsReadAsYaswfpReadsThem)
{
	expectAgrees(corpusDir() + "/filters.swf");
	expectAgrees(fixturesDir() + "/filter_kinds.swf");
}

// Every kind of the format is stepped over by its record size: what follows the list (the
// blend byte) is where it should be.
TEST(SwfFilterReader, EveryKindKeepsTheStreamInStep)
{
	LoadedMovie m = loadMovie(fixturesDir() + "/filter_kinds.swf");
	ASSERT_TRUE(m);
	character* all = m.Root->get_root_movie()->get_child_by_name("all");
	ASSERT_TRUE(all);
	EXPECT_EQ(all->get_blend_mode(), 3);
	std::vector<int> kinds;
	for (const filter& f : all->get_effect().m_filters)
		kinds.push_back(f.id);
	EXPECT_EQ(kinds, (std::vector<int>{0, 1, 2}));
}

TEST(SwfFilterReader, ListsThatCannotBeReadKeepTheFiltersBeforeTheFault)
{
	LogCapture log;
	LoadedMovie m = loadMovie(fixturesDir() + "/filter_kinds.swf");
	ASSERT_TRUE(m);
	sprite_instance* root = m.Root->get_root_movie();
	character* unknown = root->get_child_by_name("unknown");
	ASSERT_TRUE(unknown);
	ASSERT_EQ(unknown->get_effect().m_filters.size(), 1u);
	EXPECT_EQ(unknown->get_effect().m_filters[0].id, filter::GLOW);
	// Where the blend byte lies is unknown after a kind nobody knows.
	EXPECT_EQ(unknown->get_blend_mode(), 0);
	EXPECT_EQ(log.countContaining("unknown filter kind 9"), 1u);

	character* cut = root->get_child_by_name("cut");
	ASSERT_TRUE(cut);
	ASSERT_EQ(cut->get_effect().m_filters.size(), 1u);
	EXPECT_EQ(cut->get_effect().m_filters[0].id, filter::GLOW);
	EXPECT_EQ(log.countContaining("runs past the end of the record"), 1u);
	EXPECT_TRUE(root->get_child_by_name("after"));
}

// Byte counts and slots of single records, as the reader must fill them.
TEST(SwfFilterReader, RecordsConsumeTheirPublishedSizes)
{
	struct Case
	{
		const char* Name;
		std::vector<Uint8> Bytes;
		size_t Consumed;
		std::vector<int> Kinds;
		bool Complete;
	};
	const Case cases[] = {
		{"empty list", {0, 0xEE}, 1, {}, true},
		{"bevel between shadow and glow",
		 std::vector<Uint8>{3} + dropShadow(0, 1, 0x21) + std::vector<Uint8>{3} + zeros(27) + glow() + zeros(3),
		 1 + (1 + 23) + (1 + 27) + (1 + 15), {0, 2}, true},
		{"blur", std::vector<Uint8>{1, 1} + fixed(2) + fixed(3) + std::vector<Uint8>{0x1F, 0xAB}, 1 + 1 + 9, {1}, true},
		{"gradient glow of 2 colours", std::vector<Uint8>{1, 4, 2} + zeros(2 * 5 + 19) + std::vector<Uint8>{9},
		 1 + 1 + 1 + 2 * 5 + 19, {}, true},
		{"convolution 2x3", std::vector<Uint8>{1, 5, 2, 3} + zeros(8 + 24 + 5) + std::vector<Uint8>{9},
		 1 + 1 + 2 + 8 + 24 + 5, {}, true},
		{"colour matrix", std::vector<Uint8>{1, 6} + zeros(80) + std::vector<Uint8>{9}, 1 + 1 + 80, {}, true},
		{"gradient bevel of 0 colours", std::vector<Uint8>{1, 7, 0} + zeros(19), 1 + 1 + 1 + 19, {}, true},
		{"unknown kind 8 stops", std::vector<Uint8>{2, 8} + zeros(30), 2, {}, false},
		{"count beyond the records", std::vector<Uint8>{3} + glow(), 1 + 16, {2}, false},
		{"glow cut short", std::vector<Uint8>{1} + cutGlow(), 2, {}, false},
		{"empty record", {}, 0, {}, false},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Name);
		LogCapture log;
		ListBytes b(c.Bytes);
		effect e;
		EXPECT_EQ(read_filter_list(&b.In, &e), c.Complete);
		EXPECT_EQ(b.In.get_position(), c.Consumed);
		EXPECT_FALSE(b.In.failed());
		std::vector<int> kinds;
		for (const filter& f : e.m_filters)
			kinds.push_back(f.id);
		EXPECT_EQ(kinds, c.Kinds);
		EXPECT_EQ(log.lines().empty(), c.Complete);
	}
}

TEST(SwfFilterReader, StrengthBytesFillTheirSlots)
{
	// Strength 1.0 is the bytes 0x00 0x01: the first byte gives 0, the second the bits (all
	// clear) and passes 1; the flag byte after them goes to flags.
	ListBytes b(std::vector<Uint8>{2} + dropShadow(0x00, 0x01, 0xA3) + glow());
	effect e;
	ASSERT_TRUE(read_filter_list(&b.In, &e));
	ASSERT_EQ(e.m_filters.size(), 2u);
	const filter& shadow = e.m_filters[0];
	EXPECT_EQ(shadow.color, 0xC80A141Eu);
	EXPECT_EQ(shadow.strength, 0.0f);
	EXPECT_EQ(shadow.shadow_bits.inner, 0);
	EXPECT_EQ(shadow.shadow_bits.knockout, 0);
	EXPECT_EQ(shadow.shadow_bits.composite, 0);
	EXPECT_EQ(shadow.shadow_passes, 1);
	EXPECT_EQ(shadow.flags, 0xA3);
	EXPECT_FLOAT_EQ(shadow.blur_x, 2);
	EXPECT_FLOAT_EQ(shadow.blur_y, 3);
	EXPECT_FLOAT_EQ(shadow.angle, 0.5f);
	EXPECT_FLOAT_EQ(shadow.distance, 4);
	EXPECT_FLOAT_EQ(shadow.get_strength(), 1.0f);
	EXPECT_TRUE(shadow.is_inner());
	EXPECT_FALSE(shadow.is_knockout());
	EXPECT_TRUE(shadow.is_composite());

	// A glow: colour as 0xAARRGGBB, strength 0x0280 / 256 = 2.5 split over its slots, passes 1.
	const filter& g = e.m_filters[1];
	EXPECT_EQ(g.color, 0x44112233u);
	EXPECT_EQ(g.glow_strength, -128.0f);
	EXPECT_EQ(g.glow_passes, 2);
	EXPECT_EQ(g.passes, 1);
	EXPECT_FLOAT_EQ(g.get_strength(), 2.5f);
	EXPECT_EQ(g.flags, 0xA1);
	EXPECT_FLOAT_EQ(g.blur_y, 5);
}
