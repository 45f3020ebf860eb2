// Glyph sources: the FreeType provider against fontTools' metrics, the device-font atlas with
// its plain, glow and blur pictures, the ".fnt" reader against ImageMagick's pictures, the
// bitmap-font provider and atlas, and the order in which a font asks them.
#include "TextTestSupport.h"
#include "TestFiles.h"
#include "gameswf_bitmap_font.h"
#include "gameswf_font.h"
#include "gameswf_freetype.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <unistd.h>

using namespace gameswf;
using texttest::MemoryBitmap;

namespace
{
// Splits each line at whitespace: the first word is the key and every integer after it is appended
// to that key's list, so a key repeated on later lines keeps growing. For example, the line
// "advance 65 520 66 530" gives facts["advance"] = {65, 520, 66, 530}. A line with a key but no
// number adds no entry, and a file that cannot be opened yields an empty map.
std::map<std::string, std::vector<long>> readFacts(const std::string& path)
{
	std::map<std::string, std::vector<long>> facts;
	std::ifstream in(path);
	std::string line;
	while (std::getline(in, line))
	{
		std::istringstream s(line);
		std::string name;
		s >> name;
		long v;
		while (s >> v)
			facts[name].push_back(v);
	}
	return facts;
}

// Each test starts with the test font-file lookup and ends with none, so a test that installs its
// own callback cannot leak it into the next one.
class FontTest : public ::testing::Test
{
protected:
	void SetUp() override { register_fontfile_callback(texttest::testFontFile); }
	void TearDown() override { register_fontfile_callback(nullptr); }
	texttest::TextHandler Handler;
	// Declared after Handler because members are built in declaration order, so Handler exists
	// before the scope takes its address. Tests read Handler.Flushes to count flushes.
	kittest::HandlerScope Scope{&Handler};
	// Collects log lines so tests can count messages; several tests clear it first so earlier
	// output does not count.
	kittest::LogCapture Log;
};

// The face opened by the test itself, apart from the provider's, as FreeType's own answer.
struct OwnFace
{
	FT_Library Library = nullptr;
	FT_Face Face = nullptr;
	// A pixel width of 0 tells FreeType to use the same value as the height. Return codes are not
	// checked; the later assertions show whether the face was opened.
	explicit OwnFace(int size)
	{
		FT_Init_FreeType(&Library);
		FT_New_Face(Library, texttest::komatunaPath().c_str(), 0, &Face);
		FT_Set_Pixel_Sizes(Face, 0, static_cast<FT_UInt>(size));
	}
	// The face is released before the library that owns it.
	~OwnFace()
	{
		FT_Done_Face(Face);
		FT_Done_FreeType(Library);
	}
	// Returns the face's single glyph slot, which the next load overwrites. Callers therefore copy
	// the metrics or read the bitmap before they load again.
	FT_GlyphSlot load(Uint16 code, FT_Int32 flags)
	{
		FT_Load_Char(Face, code, flags);
		return Face->glyph;
	}
};

std::string symbolPath()
{
	return texttest::textFixturesDir() + "/symbol.fnt";
}
} // namespace

// FreeType provider

TEST_F(FontTest, FaceMetricsAndAdvancesAgreeWithFontTools)
{
	// metrics.txt holds "upem", "ascender", "descender" and "advance" entries; the advances come
	// in pairs of character code and advance in font units.
	const auto facts = readFacts(texttest::textFixturesDir() + "/metrics.txt");
	ASSERT_EQ(facts.count("upem"), 1u);
	glyph_provider provider(0, 0, true);
	face_entity* face = provider.get_face_entity("Komatuna P", false, false);
	ASSERT_NE(face, nullptr);
	EXPECT_EQ(face->m_face->units_per_EM, facts.at("upem")[0]);
	EXPECT_EQ(face->m_face->ascender, facts.at("ascender")[0]);
	EXPECT_EQ(face->m_face->descender, facts.at("descender")[0]);
	const float upem = static_cast<float>(facts.at("upem")[0]);
	const std::vector<long>& advances = facts.at("advance");
	// At least 17 code/advance pairs are required, so the loop cannot pass with almost nothing to
	// check.
	ASSERT_GE(advances.size(), 34u);
	// The same advances are checked at two sizes, because rounding to whole pixels costs more at
	// the small size.
	for (int size : {16, 64})
		for (size_t i = 0; i + 1 < advances.size(); i += 2)
		{
			rect bounds;
			float advance = 0;
			const Uint16 code = static_cast<Uint16>(advances[i]);
			ASSERT_NE(provider.get_char_image(code, "Komatuna P", false, false, size, &bounds, &advance), nullptr)
				<< code;
			// Hinting rounds the advance to whole pixels: half a pixel each way.
			const float expected = static_cast<float>(advances[i + 1]) * 1024.0f / upem;
			// Half a pixel at `size` pixels per em is 512/size in 1024-unit space, plus 1 for
			// float slack. At 16 that allows 33 units; at 64 it allows 9.
			EXPECT_NEAR(advance, expected, 512.0f / static_cast<float>(size) + 1) << code << " at " << size;
		}
}

// The test lookup sends both "Alpha" and "Beta" to the same file. The result is three keys (two
// names, and one bold style) that all share one face entity, loaded from that file.
TEST_F(FontTest, NamesLeadingToOneFileShareOneFace)
{
	glyph_provider provider(0, 0, true);
	face_entity* a = provider.get_face_entity("Alpha", false, false);
	face_entity* b = provider.get_face_entity("Beta", false, false);
	face_entity* c = provider.get_face_entity("Alpha", true, false);
	ASSERT_NE(a, nullptr);
	EXPECT_EQ(a, b);
	EXPECT_EQ(a, c);
	EXPECT_EQ(provider.get_face_key_count(), 3u);
	EXPECT_EQ(a->m_filename, texttest::komatunaPath());
}

TEST_F(FontTest, FontFileLookupFallsBackToTimesOnly)
{
	// Refuses every name, so only the built-in fallback can answer.
	register_fontfile_callback([](const char*, bool, bool, char*, int) { return false; });
	struct Case
	{
		bool Bold, Italic;
		const char* Path;
	};
	// Each bold/italic combination maps to its own fixed file.
	const Case cases[] = {{false, false, "/usr/share/fonts/truetype/times.ttf"},
						  {true, false, "/usr/share/fonts/truetype/timesb.ttf"},
						  {false, true, "/usr/share/fonts/truetype/timesi.ttf"},
						  {true, true, "/usr/share/fonts/truetype/timesbi.ttf"}};
	for (const Case& c : cases)
	{
		std::string path;
		EXPECT_TRUE(get_fontfile("Times New Roman", &path, c.Bold, c.Italic));
		EXPECT_EQ(path, c.Path);
	}
	std::string path;
	// A null name has no fallback and returns false.
	EXPECT_FALSE(get_fontfile(nullptr, &path, false, false));
	glyph_provider provider(0, 0, true);
	// The second request must not log again. One log line for two failed requests shows that the
	// failure is remembered for the name.
	EXPECT_EQ(provider.get_face_entity("Arial", false, false), nullptr);
	EXPECT_EQ(provider.get_face_entity("Arial", false, false), nullptr);
	EXPECT_EQ(Log.countContaining("can't find font file 'Arial'"), 1u);
}

// Runs with the font both held in memory and read from its file. Unlike "Arial", the failure is
// logged on each attempt, so it is not remembered, and no key is stored.
TEST_F(FontTest, AFileThatIsNoFaceIsRefusedAndNotRemembered)
{
	for (bool inMemory : {true, false})
	{
		glyph_provider provider(0, 0, inMemory);
		Log.lines().clear();
		EXPECT_EQ(provider.get_face_entity("Broken", false, false), nullptr);
		EXPECT_EQ(provider.get_face_entity("Broken", false, false), nullptr);
		EXPECT_EQ(Log.countContaining("some error opening font"), 2u) << inMemory;
		// Nothing is stored for the failed face: metrics never read a face that is not there.
		EXPECT_EQ(provider.get_face_key_count(), 0u) << inMemory;
		rect bounds;
		float advance = 0;
		// A glyph request for the broken face yields no image instead of reading an absent face.
		EXPECT_EQ(provider.get_char_image('A', "Broken", false, false, 16, &bounds, &advance), nullptr);
	}
}

// draw_bitmap pads the coverage to power-of-two sides. The cases show a minimum width of 4 and a
// minimum height of 1. For example, pitch 5 and 9 rows give 8 x 16, 17 x 3 gives 32 x 4, and an
// empty bitmap gives 4 x 1.
TEST_F(FontTest, CoveragePicturesGetPowerOfTwoSides)
{
	struct Case
	{
		int Pitch, Rows, Width, Height;
	};
	const Case cases[] = {{5, 9, 8, 16}, {2, 9, 4, 16}, {4, 1, 4, 1}, {0, 0, 4, 1}, {17, 3, 32, 4}};
	for (const Case& c : cases)
	{
		// The source is filled with 0xAB so copied texels can be told apart from the zero padding.
		std::vector<unsigned char> buffer(static_cast<size_t>(c.Pitch * c.Rows), 0xAB);
		FT_Bitmap bitmap;
		std::memset(&bitmap, 0, sizeof(bitmap));
		bitmap.rows = static_cast<unsigned>(c.Rows);
		bitmap.width = static_cast<unsigned>(c.Pitch);
		bitmap.pitch = c.Pitch;
		bitmap.buffer = buffer.data();
		std::unique_ptr<image_alpha> image(glyph_provider::draw_bitmap(bitmap));
		ASSERT_TRUE(image);
		EXPECT_EQ(image->m_width, c.Width);
		EXPECT_EQ(image->m_height, c.Height);
		if (c.Rows > 0 && c.Pitch > 0)
		{
			EXPECT_EQ(image->m_data[0], 0xAB);
			if (c.Pitch < c.Width)
			{
				EXPECT_EQ(image->m_data[static_cast<size_t>(c.Pitch)], 0); // right of the copied row
			}
			if (c.Rows > 1)
			{
				// The second row starts at the padded width, not at the pitch, so the picture's
				// row stride is m_width.
				EXPECT_EQ(image->m_data[static_cast<size_t>(c.Width)], 0xAB); // the second row
			}
		}
	}
}

TEST_F(FontTest, GlyphBoundsFollowTheOutlineMetricsAndAreCached)
{
	// The glyph atlas is 1024 x 1024, enough room for every glyph this test asks for.
	glyph_provider provider(1024, 1024, true);
	face_entity* face = provider.get_face_entity("Komatuna P", false, false);
	ASSERT_NE(face, nullptr);
	for (Uint16 code : {Uint16('A'), Uint16('g'), Uint16(0x6F22)})
	{
		rect bounds;
		float advance = 0;
		bitmap_info* image = provider.get_char_image(code, "Komatuna P", false, false, 24, &bounds, &advance);
		// Device glyphs are drawn from the atlas texture, so the image returned is the atlas
		// bitmap.
		ASSERT_EQ(image, provider.get_texture_cache()->get_bitmap());
		OwnFace own(24);
		// FreeType metrics are in 26.6 fixed point; dividing by 64 truncates them to whole pixels.
		const FT_Glyph_Metrics m = own.load(code, FT_LOAD_NO_BITMAP)->metrics;
		// One spare column and one spare row are added before rounding to the atlas's region size.
		int w = static_cast<int>(m.width / 64) + 1, h = static_cast<int>(m.height / 64) + 1;
		texture_cache::get_region_size_requirement(&w, &h);
		// Bounds are texture coordinates relative to the region, so the maximum is the ink width
		// over the region width.
		EXPECT_FLOAT_EQ(bounds.m_x_max, static_cast<float>(m.width / 64) / w);
		EXPECT_FLOAT_EQ(bounds.m_y_max, static_cast<float>(m.height / 64) / h);
		// The left bearing is rescaled from the exact outline width to the truncated pixel width.
		// The minimum bound lies that many pixels left of the origin, so it is negative for a
		// positive bearing.
		const float bearing = m.width > 0 ? static_cast<float>(m.horiBearingX) / static_cast<float>(m.width) *
												static_cast<float>(m.width / 64)
										  : 0.0f;
		EXPECT_NEAR(-bounds.m_x_min * static_cast<float>(w), bearing, 1e-3);
		// horiAdvance is in 1/64 pixel at 24 pixels per em. Converting it to 1024 units per em
		// multiplies by 1024 / (64 × 24), which is 16/24.
		EXPECT_FLOAT_EQ(advance, static_cast<float>(m.horiAdvance) * 16.0f / 24.0f);
		// The second request gives the same answer from the cache.
		rect again;
		float advance2 = 0;
		provider.get_char_image(code, "Komatuna P", false, false, 24, &again, &advance2);
		EXPECT_EQ(advance2, advance);
		EXPECT_EQ(again.m_x_max, bounds.m_x_max);
	}
	// A pixel size of 0 is asked as 1, never divided by.
	rect bounds;
	float advance = -1;
	// Starts from -1 so that a result left unwritten would fail the GE check.
	provider.get_char_image('A', "Komatuna P", false, false, 0, &bounds, &advance);
	EXPECT_TRUE(std::isfinite(advance));
	EXPECT_GE(advance, 0);
}

// Device-font atlas

TEST_F(FontTest, PlainAndGlowPicturesTakeTwoRegionsAndAreFoundAgain)
{
	// A 256 x 256 atlas, small enough that the position key on the next lines stays unique.
	glyph_provider provider(256, 256, true);
	face_entity* face = provider.get_face_entity("Komatuna P", false, false);
	glyph_texture_cache* atlas = provider.get_texture_cache();
	MemoryBitmap* texture = static_cast<MemoryBitmap*>(atlas->get_bitmap());
	glyph_texture_cache::filter_info plain, glow;
	// Any nonzero glow makes a separate picture of the same glyph.
	glow.glow = 1;
	rect p, g;
	ASSERT_TRUE(atlas->get_glyph_region('H', face, 24, plain, &p));
	ASSERT_TRUE(atlas->get_glyph_region('H', face, 24, glow, &g));
	EXPECT_EQ(atlas->get_used_count(), 2u);
	// Packs a region's corner into one number to compare positions; this is unique because every
	// coordinate is below 1000.
	EXPECT_NE(p.m_x_min + p.m_y_min * 1000, g.m_x_min + g.m_y_min * 1000);
	const Uint64 stamp = atlas->get_timestamp();
	rect again;
	ASSERT_TRUE(atlas->get_glyph_region('H', face, 24, glow, &again));
	// A lookup that finds a stored picture leaves the timestamp unchanged.
	EXPECT_EQ(atlas->get_timestamp(), stamp);
	EXPECT_EQ(again.m_x_min, g.m_x_min);

	// Texels are white with the coverage as alpha; the glow holds every covered pixel one
	// column and one row in, at full weight, and its 4-neighbours at 213/255.
	OwnFace own(24);
	const FT_Bitmap& bm = own.load('H', FT_LOAD_RENDER)->bitmap;
	int checked = 0;
	for (unsigned y = 0; y < bm.rows; ++y)
		for (unsigned x = 0; x < bm.width; ++x)
		{
			// Reads FreeType's own rendering of the same glyph as the coverage reference.
			const unsigned q = bm.buffer[y * static_cast<unsigned>(bm.pitch) + x];
			const unsigned plainTexel = texture->pixel(static_cast<int>(p.m_x_min) + x, static_cast<int>(p.m_y_min) + y);
			// A plain texel is ARGB with alpha equal to the coverage and white RGB. For example, a
			// coverage of 128 gives 0x80FFFFFF.
			ASSERT_EQ(plainTexel, (q << 24) | 0xFFFFFFu) << x << "," << y;
			const unsigned glowTexel = texture->pixel(static_cast<int>(g.m_x_min) + x + 1, static_cast<int>(g.m_y_min) + y + 1);
			EXPECT_GE(glowTexel >> 24, q);
			const unsigned right = texture->pixel(static_cast<int>(g.m_x_min) + x + 2, static_cast<int>(g.m_y_min) + y + 1);
			// Integer arithmetic gives 213 at full coverage and 0 when q is below 2.
			EXPECT_GE(right >> 24, q * 213 / 255);
			// Counts fully covered pixels so the test fails if the glyph was not drawn at all.
			checked += q == 255;
		}
	EXPECT_GT(checked, 10);
}

TEST_F(FontTest, AnUnlockSendsTheRegionsOfTheGlyphsWrittenSinceTheLastOne)
{
	glyph_provider provider(256, 256, true);
	face_entity* face = provider.get_face_entity("Komatuna P", false, false);
	glyph_texture_cache* atlas = provider.get_texture_cache();
	MemoryBitmap* texture = static_cast<MemoryBitmap*>(atlas->get_bitmap());
	// Turns a region into the integer rectangle recorded in texture->Sent.
	auto corners = [](const rect& r) {
		return std::array<int, 4>{static_cast<int>(r.m_x_min), static_cast<int>(r.m_y_min), static_cast<int>(r.m_x_max),
								  static_cast<int>(r.m_y_max)};
	};
	rect a, b, c, d;
	// The first lock clears the empty atlas: all of it changed.
	ASSERT_TRUE(atlas->get_glyph_region('A', face, 24, {}, &a));
	atlas->unlock();
	EXPECT_FALSE(atlas->is_locked());
	// The first unlock sends the whole 256 x 256 texture, because the first lock cleared all of
	// it.
	EXPECT_EQ(texture->Sent, (std::array<int, 4>{0, 0, 256, 256}));

	// One glyph more: its region alone.
	ASSERT_TRUE(atlas->get_glyph_region('B', face, 24, {}, &b));
	atlas->unlock();
	EXPECT_EQ(texture->Sent, corners(b));
	// A snapshot, so the next step can show that only the sent rectangle changed.
	const std::vector<unsigned char> before = texture->Pixels;

	// Two glyphs: the rectangle around both.
	ASSERT_TRUE(atlas->get_glyph_region('C', face, 24, {}, &c));
	// A different size makes a different picture, so 'D' at 48 takes a region of its own.
	ASSERT_TRUE(atlas->get_glyph_region('D', face, 48, {}, &d));
	// The test expects unlock_all(nullptr) to leave this atlas locked; only its own unlock sends
	// the rectangle.
	texture_cache::unlock_all(nullptr);
	EXPECT_TRUE(atlas->is_locked());
	atlas->unlock();
	const std::array<int, 4> both{static_cast<int>(std::min(c.m_x_min, d.m_x_min)),
								  static_cast<int>(std::min(c.m_y_min, d.m_y_min)),
								  static_cast<int>(std::max(c.m_x_max, d.m_x_max)),
								  static_cast<int>(std::max(c.m_y_max, d.m_y_max))};
	EXPECT_EQ(texture->Sent, both);
	// Nothing outside that rectangle changed.
	for (int y = 0; y < 256; ++y)
		for (int x = 0; x < 256; ++x)
			if (x < both[0] || x >= both[2] || y < both[1] || y >= both[3])
			{
				// The texture is 256 texels wide at 4 bytes per texel.
				const size_t at = (static_cast<size_t>(y) * 256 + static_cast<size_t>(x)) * 4;
				ASSERT_EQ(std::memcmp(&texture->Pixels[at], &before[at], 4), 0) << x << "," << y;
			}

	// A glyph the atlas holds writes nothing: no lock, no unlock.
	const int unlocks = texture->Unlocks;
	ASSERT_TRUE(atlas->get_glyph_region('A', face, 24, {}, &a));
	atlas->unlock();
	EXPECT_EQ(texture->Unlocks, unlocks);
}

TEST_F(FontTest, GlyphsThatCannotBeRenderedKeepTheAtlas)
{
	// After this test, one region is used and one picture has been written.
	glyph_provider provider(256, 256, true);
	face_entity* face = provider.get_face_entity("Komatuna P", false, false);
	glyph_texture_cache* atlas = provider.get_texture_cache();
	rect r;
	ASSERT_TRUE(atlas->get_glyph_region('A', face, 20, {}, &r));
	// U+FFFF is no character of the face.
	EXPECT_FALSE(atlas->get_glyph_region(0xFFFF, face, 20, {}, &r));
	// A second miss for the same code must also leave the atlas as it was: no flush and no extra
	// region.
	EXPECT_FALSE(atlas->get_glyph_region(0xFFFF, face, 20, {}, &r));
	EXPECT_EQ(Handler.Flushes, 0);
	EXPECT_EQ(atlas->get_used_count(), 1u);
	EXPECT_TRUE(atlas->get_glyph_region('A', face, 20, {}, &r));
	// Only the first write of 'A' raised the timestamp, so both misses and the later hit leave it
	// at 1.
	EXPECT_EQ(atlas->get_timestamp(), 1u);
}

TEST_F(FontTest, SizesThatDifferBy256AreTwoPictures)
{
	// A 1024 atlas, so that a 276-pixel glyph fits.
	glyph_provider provider(1024, 1024, true);
	face_entity* face = provider.get_face_entity("Komatuna P", false, false);
	glyph_texture_cache* atlas = provider.get_texture_cache();
	rect small, big;
	ASSERT_TRUE(atlas->get_glyph_region('A', face, 20, {}, &small));
	// Sizes 20 and 276 differ by exactly 256, so a key that kept the size in one byte would merge
	// them. Two used regions show that they are kept apart.
	ASSERT_TRUE(atlas->get_glyph_region('A', face, 276, {}, &big));
	EXPECT_EQ(atlas->get_used_count(), 2u);
	EXPECT_GT(big.width(), small.width());
}

TEST_F(FontTest, AFullAtlasFlushesThenEvictsTheOldestThenEmptiesItself)
{
	// A 64 x 64 atlas fills after sixteen small glyphs.
	glyph_provider provider(64, 64, true);
	face_entity* face = provider.get_face_entity("Komatuna P", false, false);
	glyph_texture_cache* atlas = provider.get_texture_cache();
	rect r;
	// 12-pixel digits take one cell each: sixteen fill the atlas.
	for (int i = 0; i < 16; ++i)
		ASSERT_TRUE(atlas->get_glyph_region(static_cast<Uint16>('0' + i % 10), face, 10 + i / 10, {}, &r)) << i;
	EXPECT_EQ(atlas->get_used_count(), 16u);
	EXPECT_EQ(Handler.Flushes, 0);
	// A seventeenth key in a full atlas triggers one flush and reuses the oldest region, so the
	// used count stays 16.
	ASSERT_TRUE(atlas->get_glyph_region('1', face, 9, {}, &r));
	EXPECT_EQ(Handler.Flushes, 1);
	EXPECT_EQ(r.m_x_min, 0); // the oldest picture sat at the corner
	EXPECT_EQ(r.m_y_min, 0);
	EXPECT_EQ(atlas->get_used_count(), 16u);
	// No picture is large enough for a big glyph: the atlas is emptied and it goes first.
	ASSERT_TRUE(atlas->get_glyph_region('W', face, 40, {}, &r));
	EXPECT_EQ(Handler.Flushes, 2);
	EXPECT_EQ(atlas->get_used_count(), 1u);
	EXPECT_EQ(r.m_x_min, 0);
	EXPECT_EQ(r.m_y_min, 0);
	// A picture larger than the whole atlas has no place at all.
	EXPECT_FALSE(atlas->get_glyph_region('W', face, 200, {}, &r));
}

TEST_F(FontTest, BlurredPicturesAreWidenedByTheBlurOnEachSide)
{
	glyph_provider provider(512, 512, true);
	face_entity* face = provider.get_face_entity("Komatuna P", false, false);
	glyph_texture_cache* atlas = provider.get_texture_cache();
	OwnFace own(16);
	const FT_Glyph_Metrics metrics = own.load('M', FT_LOAD_NO_BITMAP)->metrics;
	const int w0 = static_cast<int>(metrics.width / 64);
	const int h0 = static_cast<int>(metrics.height / 64);
	glyph_texture_cache::filter_info blur;
	// The blur is asymmetric so that a swap of x and y would show in the size.
	blur.blur_x = 2;
	blur.blur_y = 5;
	rect r;
	ASSERT_TRUE(atlas->get_glyph_region('M', face, 16, blur, &r));
	// The plain size plus the spare pixel, widened by the blur on both sides: 2 × 2 across and 2 ×
	// 5 down. A 10 x 12 ink box would become 15 x 23 before rounding.
	int w = w0 + 1 + 4, h = h0 + 1 + 10;
	texture_cache::get_region_size_requirement(&w, &h);
	EXPECT_EQ(r.width(), w);
	EXPECT_EQ(r.height(), h);
	// The blurred picture has ink where the plain glyph has none (left of its first column).
	MemoryBitmap* texture = static_cast<MemoryBitmap*>(atlas->get_bitmap());
	unsigned ink = 0;
	// Column 1 lies left of the plain glyph, which starts at column blur_x = 2. Any alpha there
	// comes from the blur. The spare last row is skipped.
	for (int y = 0; y < h - 1; ++y)
		ink += texture->pixel(static_cast<int>(r.m_x_min) + 1, static_cast<int>(r.m_y_min) + y) >> 24;
	EXPECT_GT(ink, 0u);
}

TEST_F(FontTest, BlurredPicturesAreTheGaussianOfThePlainGlyph)
{
	glyph_provider provider(512, 512, true);
	face_entity* face = provider.get_face_entity("Komatuna P", false, false);
	glyph_texture_cache* atlas = provider.get_texture_cache();
	MemoryBitmap* texture = static_cast<MemoryBitmap*>(atlas->get_bitmap());
	// The picture's coverage (alpha) within the region, leaving out the region's spare last
	// row and column.
	const auto coverage = [&](const rect& r) {
		std::vector<Uint8> out;
		for (int y = 0; y < static_cast<int>(r.height()) - 1; ++y)
			for (int x = 0; x < static_cast<int>(r.width()) - 1; ++x)
				out.push_back(static_cast<Uint8>(
					texture->pixel(static_cast<int>(r.m_x_min) + x, static_cast<int>(r.m_y_min) + y) >> 24));
		return out;
	};
	const struct
	{
		Uint16 code;
		Uint8 blurX, blurY;
	} cases[] = {{'M', 2, 5}, {'g', 4, 4}, {'&', 1, 0}, {'W', 0, 3}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(static_cast<char>(c.code));
		rect plainRegion, blurredRegion;
		// The default filter gives the plain picture the blurred one is built from.
		ASSERT_TRUE(atlas->get_glyph_region(c.code, face, 24, glyph_texture_cache::filter_info(), &plainRegion));
		glyph_texture_cache::filter_info blur;
		blur.blur_x = c.blurX;
		blur.blur_y = c.blurY;
		ASSERT_TRUE(atlas->get_glyph_region(c.code, face, 24, blur, &blurredRegion));
		const std::vector<Uint8> plain = coverage(plainRegion), blurred = coverage(blurredRegion);
		const int pw = static_cast<int>(plainRegion.width()) - 1, ph = static_cast<int>(plainRegion.height()) - 1;
		const int w = static_cast<int>(blurredRegion.width()) - 1, h = static_cast<int>(blurredRegion.height()) - 1;
		// The plain glyph, moved in by the blur on each side, blurred by numpy in float32.
		std::vector<Uint8> widened(static_cast<size_t>(w) * h, 0);
		for (int y = 0; y < ph && y + c.blurY < h; ++y)
			for (int x = 0; x < pw && x + c.blurX < w; ++x)
				widened[static_cast<size_t>(y + c.blurY) * w + x + c.blurX] = plain[static_cast<size_t>(y) * pw + x];
		// The process id in the name keeps test processes running in parallel from sharing files.
		const std::string in = ::testing::TempDir() + "glyph_blur_" + std::to_string(getpid()) + ".raw";
		const std::string out = in + ".out";
		{
			std::ofstream file(in, std::ios::binary);
			file.write(reinterpret_cast<const char*>(widened.data()), static_cast<std::streamsize>(widened.size()));
		}
		// Runs the reference blur script on the widened raw bytes, which writes the expected
		// coverage to `out`.
		kittest::runCommand("/usr/bin/python3 '" + std::string(ZAD_TEST_SOURCE_DIR) + "/filter_reference.py' blur " +
							std::to_string(w) + " " + std::to_string(h) + " 1 " + std::to_string(c.blurX) + " " +
							std::to_string(c.blurY) + " '" + in + "' '" + out + "'");
		const std::vector<unsigned char> reference = kittest::readFile(out);
		std::remove(in.c_str());
		std::remove(out.c_str());
		// A size mismatch, including an empty file when the script did not run, stops before
		// indexing reference[i].
		ASSERT_EQ(reference.size(), blurred.size()) << "numpy reference missing?";
		int worst = 0, inked = 0;
		for (size_t i = 0; i < blurred.size(); ++i)
		{
			worst = std::max(worst, std::abs(blurred[i] - reference[i]));
			inked += reference[i] > 0;
		}
		// Requiring more than 40 inked reference pixels keeps a blank comparison from passing.
		EXPECT_GT(inked, 40);
		// One level of difference is allowed for rounding between the float reference and the
		// atlas.
		EXPECT_LE(worst, 1);
	}
}

// Bitmap fonts

namespace
{
// "#RRGGBBAA" of every pixel of ImageMagick's txt:- listing, as 0xAARRGGBB.
std::vector<unsigned> imagemagickPixels(const std::string& png, int width, int height)
{
	std::vector<unsigned> pixels(static_cast<size_t>(width) * height, 0);
	std::istringstream lines(kittest::runCommand("convert '" + png + "' -depth 8 txt:-"));
	std::string line;
	while (std::getline(lines, line))
	{
		int x, y;
		// Skips blank lines, the listing's "#" header and any line without an "x,y:" prefix.
		if (line.empty() || line[0] == '#' || std::sscanf(line.c_str(), "%d,%d:", &x, &y) != 2)
			continue;
		const size_t hash = line.find('#');
		if (hash == std::string::npos || x < 0 || y < 0 || x >= width || y >= height)
			continue;
		// The hex after '#' is RRGGBBAA. The low byte moves to the top and the rest shifts down,
		// so #11223344 becomes 0x44112233.
		const unsigned long v = std::strtoul(line.c_str() + hash + 1, nullptr, 16);
		pixels[static_cast<size_t>(y) * width + x] =
			static_cast<unsigned>(((v & 0xFF) << 24) | ((v >> 8) & 0xFFFFFF));
	}
	return pixels;
}
} // namespace

TEST_F(FontTest, BitmapFontPicturesMatchImageMagick)
{
	const auto glyphs = readFacts(texttest::textFixturesDir() + "/glyphs.txt");
	(void)glyphs;
	// The font file is checked both held in memory and read from disk.
	for (bool inMemory : {true, false})
	{
		default_bitmap_glyph_provider provider(inMemory, 0, 0);
		default_bitmap_font_entity font(&provider, symbolPath());
		ASSERT_TRUE(font.is_valid());
		EXPECT_FLOAT_EQ(font.get_height(), 51.2f);
		std::ifstream list(texttest::textFixturesDir() + "/glyphs.txt");
		int code, left, right, count = 0;
		// Each line of glyphs.txt gives a code, its left edge and its right edge; only the left
		// edge is checked here.
		while (list >> code >> left >> right)
		{
			bitmap_glyph_data data;
			bitmap_glyph_metrics metrics;
			ASSERT_TRUE(font.get_char_image(&data, static_cast<Uint16>(code), 16, &metrics)) << code;
			ASSERT_EQ(data.width, 16);
			ASSERT_EQ(data.height, 20);
			// A pitch of 64 bytes is 16 pixels of 4 bytes each.
			EXPECT_EQ(data.pitch, 64);
			EXPECT_EQ(metrics.left, left);
			EXPECT_EQ(metrics.baseline, 16);
			char name[32];
			// Reference images are named by the code in two hex digits.
			std::snprintf(name, sizeof(name), "/glyph_%02X.png", code);
			const std::vector<unsigned> expected = imagemagickPixels(texttest::textFixturesDir() + name, 16, 20);
			// 16 x 20 = 320 pixels, compared exactly with ImageMagick's decoding of the same
			// glyph.
			ASSERT_EQ(std::vector<unsigned>(data.pixels, data.pixels + 320), expected) << code;
			++count;
		}
		EXPECT_EQ(count, 13);
	}
}

TEST_F(FontTest, BitmapFontSlotsAndAdvances)
{
	default_bitmap_glyph_provider provider(true, 0, 0);
	default_bitmap_font_entity font(&provider, symbolPath());
	bitmap_glyph_metrics m;
	// '2' has ink from column 2 to 9; spacing 1: 9 pixels at size 16 = 28.8, truncated.
	ASSERT_TRUE(font.get_char_image(nullptr, '2', 16, &m));
	EXPECT_EQ(m.advance, 28);
	EXPECT_TRUE(font.get_char_image(nullptr, '+', 16, &m));
	EXPECT_TRUE(font.get_char_image(nullptr, '9', 16, &m));
	EXPECT_FALSE(font.get_char_image(nullptr, '*', 16, &m)); // below the first code
	EXPECT_FALSE(font.get_char_image(nullptr, ':', 16, &m)); // past the last slot
	EXPECT_FALSE(font.get_char_image(nullptr, ',', 16, &m)); // empty slot
	// '/' is refused as well.
	EXPECT_FALSE(font.get_char_image(nullptr, '/', 16, &m));
	// Size 0 is asked as size 1.
	EXPECT_TRUE(font.get_char_image(nullptr, '2', 0, &m));
	// 9 × 1024 / 20 = 460.8, truncated to 460. This is sixteen times the 28.8 at size 16, so the
	// advance scales with the inverse of the size.
	EXPECT_EQ(m.advance, static_cast<int>(9 * 1024.0f / 20.0f));
}

TEST_F(FontTest, DamagedBitmapFontsAreRefusedWhenOpened)
{
	const std::vector<unsigned char> good = zadtest::readWholeFile(symbolPath());
	ASSERT_GT(good.size(), 100u);
	// Writes v as four big-endian bytes at `at`.
	auto be32 = [](std::vector<unsigned char>& b, size_t at, unsigned v) {
		b[at] = static_cast<unsigned char>(v >> 24);
		b[at + 1] = static_cast<unsigned char>(v >> 16);
		b[at + 2] = static_cast<unsigned char>(v >> 8);
		b[at + 3] = static_cast<unsigned char>(v);
	};
	struct Case
	{
		const char* Name;
		std::function<void(std::vector<unsigned char>&)> Damage;
	};
	const Case cases[] = {
		{"magic", [](std::vector<unsigned char>& b) { b[0] = 'X'; }},
		{"version", [](std::vector<unsigned char>& b) { b[5] = 1; }},
		{"short header", [](std::vector<unsigned char>& b) { b.resize(30); }},
		// (count + 11) x 4 wraps to 0 in 32 bits.
		{"glyph count wraps", [&](std::vector<unsigned char>& b) { be32(b, 12, 0xFFFFFFF5u); }},
		{"glyph count past the file", [&](std::vector<unsigned char>& b) { be32(b, 12, 100000); }},
		{"offset into the header", [&](std::vector<unsigned char>& b) { be32(b, 40, 8); }},
		{"offsets decrease", [&](std::vector<unsigned char>& b) { be32(b, 48, 200); be32(b, 52, 100); }},
		{"offset past the end", [&](std::vector<unsigned char>& b) { be32(b, 40 + 4 * 15, 1u << 30); }},
		{"no glyph size", [&](std::vector<unsigned char>& b) { be32(b, 16, 0); }},
		{"pixel size 0", [&](std::vector<unsigned char>& b) { be32(b, 28, 0); }},
	};
	zadtest::TempDir dir;
	// Each case damages a fresh copy of the good file and opens it with a new provider, so one
	// refusal cannot affect the next case.
	for (const Case& c : cases)
	{
		std::vector<unsigned char> bytes = good;
		c.Damage(bytes);
		const std::string path = dir.file("damaged.fnt");
		zadtest::writeWholeFile(path, bytes);
		Log.lines().clear();
		default_bitmap_glyph_provider provider(true, 0, 0);
		default_bitmap_font_entity font(&provider, path);
		EXPECT_FALSE(font.is_valid()) << c.Name;
		EXPECT_GE(Log.lines().size(), 1u) << c.Name;
		// A refused font gives no glyph, even when no metrics output is supplied.
		EXPECT_FALSE(font.get_char_image(nullptr, '2', 16, nullptr)) << c.Name;
	}
	// A record cut short: the font opens, that glyph is refused, no byte past the record is read.
	std::vector<unsigned char> cut = good;
	const unsigned last = static_cast<unsigned>(good.size());
	be32(cut, 40 + 4 * 15, last - 40); // '9' ends 40 bytes early
	zadtest::writeWholeFile(dir.file("cut.fnt"), cut);
	default_bitmap_glyph_provider provider(true, 0, 0);
	default_bitmap_font_entity font(&provider, dir.file("cut.fnt"));
	ASSERT_TRUE(font.is_valid());
	bitmap_glyph_data data;
	// Cleared so that only the log lines written for '9' are counted.
	Log.lines().clear();
	EXPECT_FALSE(font.get_char_image(&data, '9', 16, nullptr));
	EXPECT_EQ(Log.countContaining("ends after"), 1u);
	// The damage is per glyph: '8' still loads from the same font.
	EXPECT_TRUE(font.get_char_image(&data, '8', 16, nullptr));
}

TEST_F(FontTest, BitmapFontProviderFindsFontsOnceByName)
{
	// A static counter lets the callback lambda count calls without a capture.
	static int calls;
	calls = 0;
	register_fontfile_callback([](const char* name, bool b, bool i, char* out, int size) {
		++calls;
		return texttest::testFontFile(name, b, i, out, size);
	});
	default_bitmap_glyph_provider provider(true, 0, 0);
	bitmap_font_entity* symbol = provider.get_font_entity("Symbol", false, false);
	ASSERT_NE(symbol, nullptr);
	EXPECT_EQ(provider.get_font_entity("Symbol", false, false), symbol);
	// The lookup ignores letter case: "symbol" finds the same entity without calling the callback.
	EXPECT_EQ(provider.get_font_entity("symbol", false, false), symbol);
	EXPECT_EQ(calls, 1);
	// The bold style is a new key and costs a second lookup, but it resolves to the same entity.
	EXPECT_EQ(provider.get_font_entity("Symbol", true, false), symbol);
	EXPECT_EQ(calls, 2);
	EXPECT_EQ(provider.get_font_entity("Komatuna P", false, false), nullptr); // a ".ttf"
	EXPECT_EQ(provider.get_font_entity("Komatuna P", false, false), nullptr);
	// The ".ttf" is refused only once: the second request answers from memory without calling the
	// callback.
	EXPECT_EQ(calls, 3);
	// No atlas: every lookup of a glyph logs and gives nothing.
	rect bounds;
	float advance = 0;
	Log.lines().clear();
	EXPECT_EQ(symbol->get_char_image('2', 16, &bounds, &advance), nullptr);
	EXPECT_EQ(symbol->get_char_image('2', 16, &bounds, &advance), nullptr);
	EXPECT_EQ(Log.countContaining("bitmap texture cache not initialized"), 2u);
}

TEST_F(FontTest, BitmapFontAtlasPlacesGlyphsInRegionsOfTheirPictureSize)
{
	// 64 x 64 holds four 32 x 32 regions.
	default_bitmap_glyph_provider provider(true, 64, 64);
	bitmap_font_entity* symbol = provider.get_font_entity("Symbol", false, false);
	ASSERT_NE(symbol, nullptr);
	rect bounds;
	float advance = 0;
	ASSERT_EQ(symbol->get_char_image('2', 16, &bounds, &advance), provider.get_texture_cache()->get_bitmap());
	// 16 x 20 pictures take regions of 32 x 32 pixels.
	EXPECT_FLOAT_EQ(bounds.m_x_max, 16.0f / 32);
	EXPECT_FLOAT_EQ(bounds.m_y_max, 20.0f / 32);
	// The minimum bounds come from the glyph's left edge (2 of 16 pixels) and its baseline (16 of
	// 20 rows), scaled to the region: 2/32 and 16/32.
	EXPECT_FLOAT_EQ(bounds.m_x_min, 16.0f / 32 * 2 / 16);
	EXPECT_FLOAT_EQ(bounds.m_y_min, 20.0f / 32 * 16 / 20);
	// At size 16 the advance is 28, and the returned advance is 20 times that, 560.
	EXPECT_FLOAT_EQ(advance, 28 * 20.0f);
	// Sizes 12 and 268 are two glyph entities with different advances.
	float a12 = 0, a268 = 0;
	symbol->get_char_image('2', 12, &bounds, &a12);
	// Like the device atlas, sizes 256 apart must not share a glyph entity.
	symbol->get_char_image('2', 268, &bounds, &a268);
	EXPECT_NE(a12, a268);

	bitmap_glyph_texture_cache* atlas = provider.get_texture_cache();
	MemoryBitmap* texture = static_cast<MemoryBitmap*>(atlas->get_bitmap());
	rect r;
	const Uint16 codes[] = {'0', '1', '2', '3'};
	// Four regions fill the atlas exactly without a flush; r ends on the region of '3'.
	for (Uint16 c : codes)
		ASSERT_TRUE(atlas->get_glyph_region(c, symbol, 16, &r));
	EXPECT_EQ(Handler.Flushes, 0);
	// The picture's pixels are copied as they are; its last column and row stay clear.
	bitmap_glyph_data data;
	ASSERT_TRUE(symbol->get_char_image(&data, '3', 16, nullptr));
	for (int y = 0; y < 20; ++y)
		for (int x = 0; x < 16; ++x)
			ASSERT_EQ(texture->pixel(static_cast<int>(r.m_x_min) + x, static_cast<int>(r.m_y_min) + y),
					  data.pixels[y * 16 + x]);
	// Full: the batch is drawn, the atlas emptied, the glyph placed at the corner.
	ASSERT_TRUE(atlas->get_glyph_region('4', symbol, 16, &r));
	EXPECT_EQ(Handler.Flushes, 1);
	EXPECT_EQ(r.m_x_min, 0);
	EXPECT_EQ(r.m_y_min, 0);
	EXPECT_EQ(atlas->get_used_count(), 1u);
	// A code the font lacks has no region and costs nothing of what the atlas holds.
	EXPECT_FALSE(atlas->get_glyph_region(',', symbol, 16, &r));
	EXPECT_EQ(Handler.Flushes, 1);
	EXPECT_EQ(atlas->get_used_count(), 1u);
}

// Glyph sources

TEST_F(FontTest, FontsAskBitmapFontsThenDeviceFontsThenEmbeddedShapes)
{
	// Atlases of 256 x 256 for device fonts and 64 x 64 for bitmap fonts; the deleter deletes the
	// context when the test ends.
	std::unique_ptr<player_context, void (*)(player_context*)> context(texttest::makeContext(256, 256, 64, 64),
																	   [](player_context* c) { delete c; });
	smart_ptr<font> symbol = new font("Symbol", false, false);
	smart_ptr<font> komatuna = new font("Komatuna P", false, false);
	smart_ptr<font> nothing = new font("Missing", false, false);
	glyph g;
	ASSERT_TRUE(symbol->get_glyph(context.get(), &g, '2', 16));
	EXPECT_EQ(g.m_image.get_ptr(), context->m_bitmap_glyph_provider->get_texture_cache()->get_bitmap());
	// The same 560 that the bitmap atlas test gives for '2' at size 16.
	EXPECT_FLOAT_EQ(g.m_advance, 560);
	// A code the bitmap font lacks comes from the device provider under the same name, which
	// cannot open a ".fnt" as a face: no source knows it.
	glyph h;
	EXPECT_FALSE(symbol->get_glyph(context.get(), &h, 'A', 16));
	EXPECT_EQ(h.m_shape_index, -1);
	EXPECT_EQ(h.m_advance, 512);
	glyph k;
	// The ".ttf" name is not a bitmap font, so the glyph comes from the device atlas and carries
	// its font entity.
	ASSERT_TRUE(komatuna->get_glyph(context.get(), &k, 0x3042, 16));
	EXPECT_EQ(k.m_image.get_ptr(), context->m_glyph_provider->get_texture_cache()->get_bitmap());
	EXPECT_NE(k.m_font_entity, nullptr);
	glyph n;
	EXPECT_FALSE(nothing->get_glyph(context.get(), &n, 'A', 16));

	EXPECT_EQ(symbol->get_units_per_em(context.get()), 1024);
	EXPECT_FLOAT_EQ(symbol->get_height(context.get()), 1024);
	EXPECT_EQ(komatuna->get_units_per_em(context.get()), 1024);
	// The device font reports its height as 902 + 244.
	EXPECT_EQ(komatuna->get_height(context.get()), 902 + 244);
	// A font that no source knows reports 1 unit per em and a height of 0, as does a request
	// without a context.
	EXPECT_EQ(nothing->get_units_per_em(context.get()), 1);
	EXPECT_EQ(nothing->get_height(context.get()), 0);
	EXPECT_EQ(komatuna->get_units_per_em(nullptr), 1);
}

TEST_F(FontTest, CopyArgbTakesRowsFromAPixelOfTheSource)
{
	// A 4 x 3 source of 4-byte pixels numbered 0..11, rows 16 bytes apart.
	std::vector<unsigned char> source(48);
	for (size_t i = 0; i < source.size(); ++i)
		source[i] = static_cast<unsigned char>(i / 4);
	std::vector<unsigned char> out(16, 0xEE);
	// The copy starts at source pixel 5 (row 1 × 4 + column 1) and takes two pixels, 5 and 6. It
	// then moves down one 16-byte source row to 9 and 10, writing 8-byte rows into `out`. None of
	// the 0xEE fill is left.
	bitmap_font_entity::copy_argb(source.data(), 1, 1, 16, out.data(), 8, 2);
	const unsigned char expected[16] = {5, 5, 5, 5, 6, 6, 6, 6, 9, 9, 9, 9, 10, 10, 10, 10};
	EXPECT_EQ(std::vector<unsigned char>(out.begin(), out.end()), std::vector<unsigned char>(expected, expected + 16));
}

TEST_F(FontTest, PicturesPlacedAfterMetricsAreTheCharactersAsked)
{
	// Metrics leave an outline in the face's slot; the picture placed next must still be the
	// character asked for, at the size asked for.
	glyph_provider provider(512, 512, true);
	face_entity* face = provider.get_face_entity("Komatuna P", false, false);
	glyph_texture_cache* atlas = provider.get_texture_cache();
	MemoryBitmap* texture = static_cast<MemoryBitmap*>(atlas->get_bitmap());
	struct Step
	{
		Uint16 Metrics;
		int MetricsSize;
		Uint16 Picture;
		int PictureSize;
	};
	// The steps cover the same code at the same size, a different code, and the same code at a
	// smaller or larger size than the one the metrics used.
	const Step steps[] = {{'A', 20, 'A', 20}, {'B', 20, 'C', 20}, {'D', 14, 'D', 20}, {'E', 20, 'E', 14}};
	for (const Step& step : steps)
	{
		rect bounds, r;
		float advance;
		// The metrics request leaves its own outline in the shared face before the picture is
		// placed.
		provider.get_char_image(step.Metrics, "Komatuna P", false, false, step.MetricsSize, &bounds, &advance);
		ASSERT_TRUE(atlas->get_glyph_region(step.Picture, face, step.PictureSize, {}, &r));
		OwnFace own(step.PictureSize);
		const FT_Bitmap& bm = own.load(step.Picture, FT_LOAD_RENDER)->bitmap;
		// Only the part inside the region minus its spare row and column is compared.
		for (unsigned y = 0; y < bm.rows && y + 1 < r.height(); ++y)
			for (unsigned x = 0; x < bm.width && x + 1 < r.width(); ++x)
				ASSERT_EQ(texture->pixel(static_cast<int>(r.m_x_min) + x, static_cast<int>(r.m_y_min) + y) >> 24,
						  bm.buffer[y * static_cast<unsigned>(bm.pitch) + x])
					<< char(step.Picture) << " " << x << "," << y;
	}
}
