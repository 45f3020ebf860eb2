// The movie loader against the writer's corpus: every fixture loads, and header, labels,
// exports, shapes and sprites agree with the writer's own model; bad input is refused safely.
#include "AllocationTally.h"
#include "KitTestSupport.h"

#include "gameswf_bitmap_loaders.h"
#include "gameswf_movie_def.h"
#include "gameswf_shape.h"
#include "gameswf_sprite.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <sstream>
#include <string>

using namespace gameswf;
using namespace kittest;

namespace
{
smart_ptr<movie_definition_def> loadDef(const std::string& path)
{
	const std::vector<unsigned char> bytes = readFile(path);
	return create_movie_from_memory(bytes.data(), bytes.size());
}

// "LAYER:INDEX" of a 1-based style over all layers ("0:0" for none).
std::string styleName(const shape_character_def* shape, int style, bool line)
{
	if (style == 0)
		return "0:0";
	const auto& layers = shape->get_layers();
	for (size_t l = layers.size(); l-- > 0;)
	{
		const size_t first = line ? layers[l].m_line : layers[l].m_fill;
		if (static_cast<size_t>(style) > first)
			return std::to_string(l) + ":" + std::to_string(static_cast<size_t>(style) - first);
	}
	return "?";
}

// The kit's edges of a shape in record order, in the facts' format.
std::vector<std::string> edgeFacts(const shape_character_def* shape)
{
	std::vector<std::string> out;
	for (const path& p : shape->get_paths())
	{
		float x = p.m_ax, y = p.m_ay;
		for (const edge& e : p.m_edges)
		{
			std::ostringstream f;
			f << x << " " << y << " " << e.m_cx << " " << e.m_cy << " " << e.m_ax << " " << e.m_ay << " "
			  << styleName(shape, p.m_fill0, false) << " " << styleName(shape, p.m_fill1, false) << " "
			  << styleName(shape, p.m_line, true);
			out.push_back(f.str());
			x = e.m_ax;
			y = e.m_ay;
		}
	}
	return out;
}

const timeline_def* timelineOf(movie_definition_def* m, int character)
{
	if (character == 0)
		return m;
	return dynamic_cast<sprite_definition*>(m->get_character_def(character));
}
} // namespace

TEST(SwfLoader, EveryCorpusMovieMatchesTheWritersModel)
{
	const std::string facts = runCommand("/usr/bin/python3 '" + std::string(ZAD_TEST_SOURCE_DIR) +
										 "/corpus_facts.py' '" + corpusDir() + "'");
	ASSERT_FALSE(facts.empty()) << "no facts from the writer's models";
	std::istringstream in(facts);
	std::string line;
	std::string current;
	smart_ptr<movie_definition_def> m;
	int movies = 0, edges = 0;
	std::vector<std::string> kit_edges; // of the shape whose edges are being compared
	int edge_shape = -1;
	size_t next_edge = 0;
	while (std::getline(in, line))
	{
		std::istringstream f(line);
		std::string kind, name;
		f >> kind >> name;
		if (name != current)
		{
			current = name;
			m = loadDef(corpusDir() + "/" + name + ".swf");
			ASSERT_TRUE(m) << name;
			edge_shape = -1;
		}
		SCOPED_TRACE(line);
		if (kind == "movie")
		{
			int frames, w, h;
			float fps;
			f >> frames >> w >> h >> fps;
			EXPECT_EQ(m->get_frame_count(), frames);
			EXPECT_EQ(m->get_frame_size().width(), w);
			EXPECT_EQ(m->get_frame_size().height(), h);
			EXPECT_FLOAT_EQ(m->get_frame_rate(), fps);
			EXPECT_EQ(m->get_version(), 8);
			++movies;
		}
		else if (kind == "label")
		{
			int character, frame;
			std::string label;
			f >> character >> label >> frame;
			const timeline_def* t = timelineOf(m.get_ptr(), character);
			ASSERT_TRUE(t);
			EXPECT_EQ(t->get_labeled_frame(label), frame);
		}
		else if (kind == "export")
		{
			int character;
			std::string exported;
			f >> character >> exported;
			// Tag 200 pictures are the system's own loader's; without it they stay undefined.
			if (name == "bitmap_native")
				continue;
			EXPECT_EQ(m->get_exported_resource(exported), m->get_character_def(character));
			EXPECT_TRUE(m->get_exported_resource(exported));
		}
		else if (kind == "shape")
		{
			int character, fills, lines;
			float x0, x1, y0, y1;
			f >> character >> fills >> lines >> x0 >> x1 >> y0 >> y1;
			auto* shape = dynamic_cast<shape_character_def*>(m->get_character_def(character));
			ASSERT_TRUE(shape);
			EXPECT_EQ(static_cast<int>(shape->get_fill_styles().size()), fills);
			EXPECT_EQ(static_cast<int>(shape->get_line_styles().size()), lines);
			EXPECT_EQ(shape->get_shape_bound().m_x_min, x0);
			EXPECT_EQ(shape->get_shape_bound().m_x_max, x1);
			EXPECT_EQ(shape->get_shape_bound().m_y_min, y0);
			EXPECT_EQ(shape->get_shape_bound().m_y_max, y1);
			EXPECT_FALSE(shape->get_paths().empty());
		}
		else if (kind == "edge")
		{
			int character;
			f >> character;
			std::string rest;
			std::getline(f, rest);
			rest.erase(0, rest.find_first_not_of(' '));
			if (character != edge_shape)
			{
				auto* shape = dynamic_cast<shape_character_def*>(m->get_character_def(character));
				ASSERT_TRUE(shape);
				kit_edges = edgeFacts(shape);
				edge_shape = character;
				next_edge = 0;
			}
			ASSERT_LT(next_edge, kit_edges.size());
			EXPECT_EQ(kit_edges[next_edge++], rest);
			++edges;
		}
		else if (kind == "sprite")
		{
			int character, frames;
			f >> character >> frames;
			const timeline_def* t = timelineOf(m.get_ptr(), character);
			ASSERT_TRUE(t);
			EXPECT_EQ(t->get_frame_count(), frames);
		}
	}
	EXPECT_GE(movies, 30);
	EXPECT_GT(edges, 500);
}

TEST(SwfLoader, EveryCorpusMoviePlaysAndDisplays)
{
	RecordingHandler handler;
	handler.Rasterise = false;
	HandlerScope scope(&handler);
	const std::string list = runCommand("ls '" + corpusDir() + "'/*.swf");
	std::istringstream in(list);
	std::string path;
	int count = 0;
	while (std::getline(in, path))
	{
		SCOPED_TRACE(path);
		LoadedMovie m = loadMovie(path);
		ASSERT_TRUE(m);
		for (int i = 0; i < 5; ++i)
		{
			m.Root->advance(0.04f);
			m.Root->display();
		}
		++count;
	}
	EXPECT_GE(count, 30);
}

TEST(SwfLoader, UnknownTagIsLoggedOncePerType)
{
	LogCapture log;
	smart_ptr<movie_definition_def> m = loadDef(fixturesDir() + "/unknown_tags.swf");
	ASSERT_TRUE(m);
	EXPECT_EQ(log.countContaining("tag type 500"), 1u);
	EXPECT_EQ(log.countContaining("tag type 501"), 1u);
	EXPECT_EQ(m->get_unknown_tags().size(), 2u);
	// The shape after the unknown tags is still read.
	EXPECT_EQ(m->get_character_count(), 1u);
}

TEST(SwfLoader, CompressedAndPlainHeadersGiveTheSameShapes)
{
	smart_ptr<movie_definition_def> fws = loadDef(corpusDir() + "/header_fws.swf");
	smart_ptr<movie_definition_def> cws = loadDef(corpusDir() + "/header_cws.swf");
	ASSERT_TRUE(fws && cws);
	auto* a = dynamic_cast<shape_character_def*>(fws->get_character_def(2));
	auto* b = dynamic_cast<shape_character_def*>(cws->get_character_def(2));
	ASSERT_TRUE(a && b);
	EXPECT_EQ(a->get_paths().size(), b->get_paths().size());
	EXPECT_EQ(a->get_fill_styles()[0].m_color, b->get_fill_styles()[0].m_color);
	EXPECT_EQ(a->get_fill_styles()[0].m_color, rgba(255, 128, 0, 255));
}

// Every prefix of every corpus movie, and each with one byte flipped, is loaded or refused
// without reading outside its bytes (checked by the sanitizers).
TEST(SwfLoader, CutAndDamagedMoviesAreRefusedOrLoadedSafely)
{
	LogCapture quiet;
	RecordingHandler handler;
	handler.Rasterise = false;
	HandlerScope scope(&handler);
	for (const char* name : {"header_fws", "header_cws", "shape_curves", "sprite_labels", "masks", "bitmap_lossless",
							 "place_transform", "filters"})
	{
		const std::vector<unsigned char> bytes = readFile(corpusDir() + "/" + name + ".swf");
		ASSERT_FALSE(bytes.empty()) << name;
		for (size_t cut = 0; cut < bytes.size(); cut += 1 + bytes.size() / 97)
		{
			smart_ptr<player> p = new player(nullptr);
			root* r = p->load_memory(bytes.data(), cut);
			if (r)
			{
				r->advance(0.1f);
				r->display();
			}
		}
		for (size_t at = 8; at < bytes.size(); at += 1 + bytes.size() / 61)
		{
			std::vector<unsigned char> damaged = bytes;
			damaged[at] ^= 0xA5;
			smart_ptr<player> p = new player(nullptr);
			root* r = p->load_memory(damaged.data(), damaged.size());
			if (r)
			{
				r->advance(0.1f);
				r->display();
			}
		}
	}
}

TEST(SwfLoader, HeaderTableRefusals)
{
	LogCapture log;
	struct Case
	{
		std::vector<unsigned char> Bytes;
		const char* Why;
	};
	const Case cases[] = {
		{{}, "empty"},
		{{'F', 'W', 'S'}, "shorter than a header"},
		{{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}, "not a movie"},
		// A compressed movie claiming 4 GB is refused before anything is allocated.
		{{'C', 'W', 'S', 8, 0xFF, 0xFF, 0xFF, 0xFF, 0x78, 0x9C, 0x03, 0x00}, "huge inflated size"},
		{{'C', 'W', 'S', 8, 100, 0, 0, 0, 1, 2, 3, 4}, "damaged zlib stream"},
	};
	for (const Case& c : cases)
		EXPECT_FALSE(create_movie_from_memory(c.Bytes.data(), c.Bytes.size())) << c.Why;
}

// A compressed movie is inflated as far as its stream goes, whatever length its header claims:
// the body here (a movie padded with 200000 bytes of end tags) takes several steps of output,
// and a claim far beyond it costs no memory, only a line saying where the body ended.
TEST(SwfLoader, CompressedMovieInflatesAsFarAsItsStreamGoes)
{
	const std::vector<unsigned char> plain = readFile(corpusDir() + "/header_fws.swf");
	ASSERT_GT(plain.size(), 8u);
	std::vector<unsigned char> body(plain.begin() + 8, plain.end());
	body.resize(body.size() + 200000, 0);
	uLongf packedSize = compressBound(static_cast<uLong>(body.size()));
	std::vector<unsigned char> packed(packedSize);
	ASSERT_EQ(compress2(packed.data(), &packedSize, body.data(), static_cast<uLong>(body.size()), 9), Z_OK);
	packed.resize(packedSize);
	const unsigned long long exact = 8 + body.size();
	for (const unsigned long long claimed : {exact, 60000000ull})
	{
		std::vector<unsigned char> movie = {'C', 'W', 'S', plain[3]};
		for (int i = 0; i < 4; ++i)
			movie.push_back(static_cast<unsigned char>(claimed >> (8 * i)));
		movie.insert(movie.end(), packed.begin(), packed.end());
		LogCapture log;
		smart_ptr<player> p = new player(nullptr);
		root* r = nullptr;
		uint64_t allocated = 0;
		bool counted = false;
		{
			const zadtest::AllocationTally tally;
			r = p->load_memory(movie.data(), movie.size());
			allocated = tally.bytes();
			counted = tally.available();
		}
		ASSERT_TRUE(r) << claimed;
		// What the body inflates to, with room for doubling steps, never the claim.
		if (counted)
		{
			EXPECT_LT(allocated, 8u * body.size()) << claimed;
		}
		r->advance(0.1f);
		const std::string ended =
			"compressed body ends after " + std::to_string(body.size()) + " of " + std::to_string(claimed - 8);
		EXPECT_EQ(log.countContaining(ended), claimed == exact ? 0u : 1u) << claimed;
	}
}

// A picture's pixel data must inflate to exactly the size its tag gives. The size is only a
// claim: a stream of a few bytes that claims 60 MB fails having allocated about what it holds,
// and a long stream is taken in doubling steps.
TEST(SwfLoader, BitmapDataInflatesToExactlyItsClaimWithoutAllocatingTheClaim)
{
	std::vector<Uint8> pixels(300000);
	for (size_t i = 0; i < pixels.size(); ++i)
		pixels[i] = static_cast<Uint8>(i * 7 / 5);
	auto pack = [](const std::vector<Uint8>& raw)
	{
		uLongf size = compressBound(static_cast<uLong>(raw.size()));
		std::vector<Uint8> packed(size);
		EXPECT_EQ(compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9), Z_OK);
		packed.resize(size);
		return packed;
	};
	const std::vector<Uint8> small(pixels.begin(), pixels.begin() + 1000);
	struct Case
	{
		const char* Why;
		std::vector<Uint8> Packed;
		Uint64 Claim;
		bool Ok;
		size_t Holds; // what the stream inflates to
	};
	const Case cases[] = {
		{"exact, one step", pack(small), small.size(), true, small.size()},
		{"exact, several steps", pack(pixels), pixels.size(), true, pixels.size()},
		{"stream shorter than a huge claim", pack(small), 60000000, false, small.size()},
		{"stream longer than its claim", pack(small), small.size() - 1, false, small.size()},
		{"nothing claimed, something given", pack(small), 0, false, small.size()},
		{"damaged stream", {0x78, 0x9C, 1, 2, 3, 4}, 1000, false, 0},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Why);
		std::vector<Uint8> out;
		bool ok = false;
		uint64_t allocated = 0;
		bool counted = false;
		{
			const zadtest::AllocationTally tally;
			ok = inflate_exactly(c.Packed.data(), c.Packed.size(), c.Claim, &out);
			allocated = tally.bytes();
			counted = tally.available();
		}
		EXPECT_EQ(ok, c.Ok);
		if (c.Ok)
		{
			EXPECT_EQ(out.size(), c.Claim);
			EXPECT_TRUE(std::equal(out.begin(), out.end(), pixels.begin()));
		}
		else
			EXPECT_TRUE(out.empty());
		// What the stream gives, with room for doubling steps and zlib's own state, never the
		// claim.
		if (counted)
		{
			EXPECT_LT(allocated, 4 * c.Holds + 256 * 1024);
		}
	}
}

// The writer's pictures, computed here from their definitions: a ramp (red across, green
// down, blue 96, alpha falling across) and a 3-pixel checkerboard.
TEST(SwfLoader, LosslessBitmapsDecodeToTheWritersPixels)
{
	RecordingHandler handler;
	handler.Rasterise = false;
	HandlerScope scope(&handler);
	smart_ptr<movie_definition_def> m = loadDef(corpusDir() + "/bitmap_lossless.swf");
	ASSERT_TRUE(m);
	ASSERT_EQ(handler.RgbImages.size(), 2u);
	ASSERT_EQ(handler.RgbaImages.size(), 2u);
	const image_rgb& ramp = handler.RgbImages[0];
	const image_rgba& ramp_alpha = handler.RgbaImages[0];
	const image_rgb& checker = handler.RgbImages[1];
	const image_rgba& checker_alpha = handler.RgbaImages[1];
	ASSERT_EQ(ramp.m_width, 7);
	ASSERT_EQ(ramp.m_height, 5);
	ASSERT_EQ(checker.m_width, 9);
	ASSERT_EQ(checker.m_height, 6);
	for (int y = 0; y < 5; ++y)
		for (int x = 0; x < 7; ++x)
		{
			const int r = x * 255 / 6, g = y * 255 / 4, a = 255 - x * 200 / 6;
			const Uint8* p = &ramp.m_data[static_cast<size_t>(y) * ramp.m_pitch + x * 3];
			EXPECT_EQ(p[0], r);
			EXPECT_EQ(p[1], g);
			EXPECT_EQ(p[2], 96);
			// Lossless2 stores premultiplied colours: one step of rounding either way.
			const Uint8* q = &ramp_alpha.m_data[(static_cast<size_t>(y) * 7 + x) * 4];
			EXPECT_NEAR(q[0], r, 255.0 / a + 1) << x << "," << y;
			EXPECT_NEAR(q[1], g, 255.0 / a + 1) << x << "," << y;
			EXPECT_NEAR(q[2], 96, 255.0 / a + 1);
			EXPECT_EQ(q[3], a);
		}
	for (int y = 0; y < 6; ++y)
		for (int x = 0; x < 9; ++x)
		{
			const bool on = (x / 3 + y / 3) % 2 == 1;
			const Uint8* p = &checker.m_data[static_cast<size_t>(y) * checker.m_pitch + x * 3];
			EXPECT_EQ(p[0], on ? 255 : 0);
			EXPECT_EQ(p[2], on ? 0 : 255);
			const Uint8* q = &checker_alpha.m_data[(static_cast<size_t>(y) * 9 + x) * 4];
			EXPECT_EQ(q[3], on ? 255 : 64);
			EXPECT_NEAR(q[0], on ? 255 : 0, 4);
			EXPECT_NEAR(q[1], on ? 0 : 255, 4);
		}
}

// Filter lists become each clip's effect: drop shadows, blurs and glows in stream order;
// bevels and colour matrices are skipped by their sizes, and the blend byte after the list is
// still read.
TEST(SwfLoader, PlaceObject3FilterListsBecomeEffects)
{
	LoadedMovie m = loadMovie(corpusDir() + "/filters.swf");
	ASSERT_TRUE(m);
	struct Case
	{
		const char* Name;
		std::vector<int> Kinds;
	};
	const Case cases[] = {
		{"filtered0", {}}, {"filtered1", {0}}, {"filtered2", {1}},	  {"filtered3", {2}},
		{"filtered4", {}}, {"filtered5", {}},  {"filtered6", {0, 2}},
	};
	for (const Case& c : cases)
	{
		character* ch = m.Root->get_root_movie()->get_child_by_name(c.Name);
		ASSERT_TRUE(ch) << c.Name;
		std::vector<int> kinds;
		for (const filter& f : ch->get_effect().m_filters)
			kinds.push_back(f.id);
		EXPECT_EQ(kinds, c.Kinds) << c.Name;
	}
}
