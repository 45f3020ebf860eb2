// Bitmaps as engine textures: lazy layout of each kind, filters, texture-kind bitmaps, tag 200
// (with its damaged forms refused) and substitution of exported pictures by the game's textures.
#include "SwfGLSupport.h"

#include "gameswf_movie_def.h"
#include "gameswf_shape.h"
#include "utility.h"

using namespace zad;
using namespace swftest;

namespace
{
// Fixture that adds only a loader for the fixture movies; the handler, driver and log plumbing
// come from HandlerTest.
class SwfBitmaps : public HandlerTest
{
protected:
	// Reads fixturesDir()/name.swf whole and parses it from memory. The tests assert the result
	// before using it, because a refused file gives nothing to index.
	gameswf::smart_ptr<gameswf::movie_definition_def> loadDef(const std::string& name)
	{
		const std::vector<unsigned char> bytes = readFile(fixturesDir() + "/" + name + ".swf");
		return gameswf::create_movie_from_memory(bytes.data(), bytes.size());
	}
};

// The texture the loader hands back for "subst_zlib". A test must set it before it registers the
// loader, because the loader runs while the movie is being parsed.
video::ITexture* s_substitute = nullptr;
// One entry per loader call, as "name WxH", in call order. Tests clear it before loading so that
// earlier loads do not show up.
std::vector<std::string> s_asked;
// Matches the plain function-pointer signature of register_texture_loader_callback. Returning
// nullptr for every other name leaves that picture to the movie's own bytes.
video::ITexture* loader(const char* name, int width, int height)
{
	s_asked.push_back(std::string(name) + " " + std::to_string(width) + "x" + std::to_string(height));
	return std::string(name) == "subst_zlib" ? s_substitute : nullptr;
}
} // namespace

// (4 x 2: the driver scales other sizes to powers of two in the texture.)
TEST_F(SwfBitmaps, AlphaBitmapIsWhiteWithTheGivenAlphas)
{
	// Eight values fill the 4 x 2 picture row by row. They cover both ends of the range and a few
	// small odd values.
	const Uint8 alpha[8] = {0, 64, 128, 192, 255, 0, 7, 9};
	gameswf::smart_ptr<gameswf::bitmap_info> bi = Handler->create_bitmap_info_alpha(4, 2, alpha);
	auto* ogl = static_cast<bitmap_info_ogl*>(bi.get_ptr());
	// Creating the bitmap only keeps the pixels; no texture exists until something needs one.
	EXPECT_EQ(ogl->get_texture(), nullptr); // made on first use
	EXPECT_TRUE(ogl->has_image());
	// Locking is the first use here, so it builds the texture. That is why get_texture() can be
	// asked for the pitch right after.
	const u8* p = static_cast<const u8*>(bi->lock());
	ASSERT_TRUE(p);
	// Rows are addressed by the texture's pitch, not by 4 x width, since a texture row may be
	// longer than the picture row.
	const u32 pitch = ogl->get_texture()->getPitch();
	for (int i = 0; i < 8; ++i)
	{
		// Texel i sits in row i / 4 and column i % 4, four bytes each. For example, i = 5 is at p
		// + pitch + 4.
		const u8* px = p + (i / 4) * pitch + (i % 4) * 4;
		EXPECT_EQ(px[0], 255);
		EXPECT_EQ(px[1], 255);
		EXPECT_EQ(px[2], 255);
		EXPECT_EQ(px[3], alpha[i]) << i;
	}
	// Once unlocked, the uploaded texture is the only copy. The kept image is dropped and the
	// driver owns the texture.
	bi->unlock();
	EXPECT_FALSE(ogl->has_image());
	EXPECT_TRUE(ogl->is_driver_owned());
	EXPECT_STREQ(ogl->get_texture()->getName().c_str(), "image");
}

TEST_F(SwfBitmaps, RgbAndRgbaPixelsLandInEngineOrder)
{
	gameswf::image_rgb rgb(2, 1);
	const Uint8 src[6] = {10, 20, 30, 40, 50, 60};
	std::copy(src, src + 6, rgb.m_data.begin());
	gameswf::smart_ptr<gameswf::bitmap_info> a = Handler->create_bitmap_info_rgb(&rgb);
	// RGB input gains an opaque alpha and swaps red and blue. The first pixel 10, 20, 30 becomes
	// 30, 20, 10, 255.
	const u8* p = static_cast<const u8*>(a->lock());
	ASSERT_TRUE(p);
	const u8 want[8] = {30, 20, 10, 255, 60, 50, 40, 255}; // blue, green, red, alpha
	for (int i = 0; i < 8; ++i)
		EXPECT_EQ(p[i], want[i]) << i;
	a->unlock();
	// RGBA input swaps red and blue but keeps its alpha: 1, 2, 3, 4 becomes 3, 2, 1, 4.
	gameswf::image_rgba rgba(1, 1);
	const Uint8 s2[4] = {1, 2, 3, 4};
	std::copy(s2, s2 + 4, rgba.m_data.begin());
	gameswf::smart_ptr<gameswf::bitmap_info> b = Handler->create_bitmap_info_rgba(&rgba);
	const u8* q = static_cast<const u8*>(b->lock());
	ASSERT_TRUE(q);
	EXPECT_EQ(q[0], 3);
	EXPECT_EQ(q[1], 2);
	EXPECT_EQ(q[2], 1);
	EXPECT_EQ(q[3], 4);
	b->unlock();
	// Two pictures of the same name stay two textures.
	EXPECT_NE(static_cast<bitmap_info_ogl*>(a.get_ptr())->get_texture(),
			  static_cast<bitmap_info_ogl*>(b.get_ptr())->get_texture());
}

// A filter set before layout is stored and applied when layout creates the texture. The mag
// filter, never set, shows the texture's default, and setting it after layout changes the existing
// texture at once.
TEST_F(SwfBitmaps, FiltersApplyAtLayoutOrAtOnce)
{
	const Uint8 alpha[4] = {1, 2, 3, 4};
	gameswf::smart_ptr<gameswf::bitmap_info> bi = Handler->create_bitmap_info_alpha(2, 2, alpha);
	bi->set_min_filter(gameswf::bitmap_info::FILTER_NEAREST);
	bi->layout();
	auto* tex = static_cast<bitmap_info_ogl*>(bi.get_ptr())->get_texture();
	ASSERT_TRUE(tex);
	EXPECT_EQ(tex->getMinFilter(), 0);
	EXPECT_EQ(tex->getMagFilter(), 1);
	bi->set_mag_filter(gameswf::bitmap_info::FILTER_LINEAR_MIPMAP_LINEAR);
	EXPECT_EQ(tex->getMagFilter(), 5);
}

// A texture-kind bitmap wraps a texture made elsewhere. It holds one reference for its lifetime
// and is not driver owned, so it never removes the texture from the driver's cache.
TEST_F(SwfBitmaps, TextureKindSharesTheGamesTexture)
{
	const Uint8 alpha[4] = {1, 2, 3, 4};
	gameswf::smart_ptr<gameswf::bitmap_info> owner = Handler->create_bitmap_info_alpha(2, 2, alpha);
	owner->layout();
	video::ITexture* tex = static_cast<bitmap_info_ogl*>(owner.get_ptr())->get_texture();
	// Baseline count, taken after layout so that creating the texture is not counted.
	const s32 refs = tex->getReferenceCount();
	{
		// Kept in its own scope so that the wrapper is destroyed before the count is checked again
		// below.
		gameswf::smart_ptr<gameswf::bitmap_info> shared = Handler->create_bitmap_info_texture(tex);
		EXPECT_EQ(tex->getReferenceCount(), refs + 1);
		// The size comes from the wrapped texture, here 2 x 2.
		EXPECT_EQ(shared->get_width(), 2);
		EXPECT_FALSE(static_cast<bitmap_info_ogl*>(shared.get_ptr())->is_driver_owned());
	}
	EXPECT_EQ(tex->getReferenceCount(), refs);
}

TEST_F(SwfBitmaps, NativeImagesDecodeLazilyUnderTheirOwnNames)
{
	// Each fixture holds one tag-200 picture followed by a shape with id 2. The third fixture is
	// 987 x 1; the others are 32 x 16.
	for (const char* name : {"tag200_png_raw", "tag200_png_zlib", "tag200_raw1000"})
	{
		SCOPED_TRACE(name);
		gameswf::smart_ptr<gameswf::movie_definition_def> m = loadDef(name);
		ASSERT_TRUE(m);
		ASSERT_EQ(m->get_bitmap_info_count(), 1u);
		auto* bi = static_cast<bitmap_info_ogl*>(m->get_bitmap_info(0));
		const bool pgm = std::string(name) == "tag200_raw1000";
		// Width and height are known from the tag before any decoding, while the file bytes are
		// still held.
		EXPECT_TRUE(bi->has_file_bytes());
		EXPECT_EQ(bi->get_width(), pgm ? 987 : 32);
		EXPECT_EQ(bi->get_height(), pgm ? 1 : 16);
		// The shape after the tag is read where the tag ended.
		EXPECT_TRUE(dynamic_cast<gameswf::shape_character_def*>(m->get_character_def(2)));
		// Layout decodes the held bytes into a texture and frees them.
		bi->layout();
		EXPECT_FALSE(bi->has_file_bytes());
		ASSERT_TRUE(bi->get_texture());
		// rfind at position 0 is a prefix test. Each bitmap names its texture with this prefix, so
		// pictures do not share a cache entry.
		EXPECT_EQ(std::string(bi->get_texture()->getName().c_str()).rfind("bitmap_info_ogl_0x", 0), 0u);
		// The original size is the picture's own, whatever size the driver gives the texture
		// itself.
		EXPECT_EQ(bi->get_texture()->getOriginalSize().Width, pgm ? 987 : 32);
	}
}

// Damaged image tags are refused with a log line; the rest of the movie still loads.
TEST_F(SwfBitmaps, DamagedImageTagsAreRefused)
{
	// The callback must be a capture-less lambda to convert to a function pointer, so it reaches
	// this vector through a static pointer instead of a capture.
	std::vector<std::string> lines;
	static std::vector<std::string>* sink;
	sink = &lines;
	gameswf::register_log_callback([](bool, const char* m) { sink->push_back(m); });
	// Four ways a tag 200 can be damaged. Each must be skipped without losing what follows it in
	// the movie.
	for (const char* name : {"tag200_short_zlib", "tag200_huge_count", "tag200_raw_past_tag", "tag200_cut_header"})
	{
		SCOPED_TRACE(name);
		lines.clear();
		gameswf::smart_ptr<gameswf::movie_definition_def> m = loadDef(name);
		ASSERT_TRUE(m);
		// The refused tag adds no bitmap and no character 1, but parsing goes on and shape 2 is
		// still defined.
		EXPECT_EQ(m->get_bitmap_info_count(), 0u);
		EXPECT_EQ(m->get_character_def(1), nullptr);
		EXPECT_TRUE(dynamic_cast<gameswf::shape_character_def*>(m->get_character_def(2)));
		bool logged = false;
		for (const auto& l : lines)
			logged = logged || l.find("image tag 200") != std::string::npos;
		EXPECT_TRUE(logged);
	}
	// Unregistered before this scope ends; otherwise later logging would push into the destroyed
	// vector.
	gameswf::register_log_callback(nullptr);
}

TEST_F(SwfBitmaps, ExportedPictureIsReplacedByTheGamesTexture)
{
	// A white 2 x 2 picture laid out at once, so that a real texture exists to hand to the loader.
	const Uint8 alpha[4] = {255, 255, 255, 255};
	gameswf::smart_ptr<gameswf::bitmap_info> game = Handler->create_bitmap_info_alpha(2, 2, alpha);
	game->layout();
	s_substitute = static_cast<bitmap_info_ogl*>(game.get_ptr())->get_texture();
	s_asked.clear();
	// The loader is asked during parsing, with each exported name and the size from the tag
	// header.
	gameswf::register_texture_loader_callback(loader);
	gameswf::smart_ptr<gameswf::movie_definition_def> zlib = loadDef("tag200_png_zlib");
	gameswf::smart_ptr<gameswf::movie_definition_def> raw = loadDef("tag200_png_raw");
	ASSERT_TRUE(zlib && raw);
	// Both movies ask, in load order and with the tag's 32 x 16 size, whether or not a texture
	// comes back.
	EXPECT_EQ(s_asked, (std::vector<std::string>{"subst_zlib 32x16", "subst_raw 32x16"}));
	auto* substituted = static_cast<bitmap_info_ogl*>(zlib->get_bitmap_info(0));
	// The substituted bitmap takes the game's texture and its size: width 2, not 32.
	EXPECT_EQ(substituted->get_texture(), s_substitute);
	EXPECT_FALSE(substituted->has_file_bytes()); // discarded, never decoded
	EXPECT_EQ(substituted->get_width(), 2);
	auto* kept = static_cast<bitmap_info_ogl*>(raw->get_bitmap_info(0));
	// "subst_raw" got nullptr, so this bitmap stays undecoded with its bytes, as without a loader.
	EXPECT_TRUE(kept->has_file_bytes());
	EXPECT_EQ(kept->get_texture(), nullptr);
}

TEST_F(SwfBitmaps, TargetBitmapIsARenderTarget)
{
	// A target bitmap is made with its texture at once, not lazily.
	gameswf::smart_ptr<gameswf::bitmap_info> t = Handler->create_bitmap_info_target(64, 32);
	auto* ogl = static_cast<bitmap_info_ogl*>(t.get_ptr());
	ASSERT_TRUE(ogl->get_texture());
	EXPECT_TRUE(ogl->is_driver_owned());
	EXPECT_EQ(t->get_width(), 64);
	EXPECT_EQ(ogl->get_texture()->getSize().Height, 32);
	// Only the driver's cache holds it: removing it there at destruction frees it.
	EXPECT_EQ(ogl->get_texture()->getReferenceCount(), 1);
}

TEST_F(SwfBitmaps, NativeImagesOfOneMovieGetTheirOwnCacheEntries)
{
	// Loaded through create_movie_from_memory only, so no root is made and nothing is drawn.
	const std::vector<unsigned char> bytes = readFile(corpusDir() + "/bitmap_native.swf");
	gameswf::smart_ptr<gameswf::movie_definition_def> m = gameswf::create_movie_from_memory(bytes.data(), bytes.size());
	ASSERT_TRUE(m);
	ASSERT_EQ(m->get_bitmap_info_count(), 3u); // PNG raw, PNG compressed, TGA
	std::vector<std::string> names;
	// Only the first two, the PNGs; the TGA is checked separately below.
	for (size_t i = 0; i < 2; ++i)
	{
		auto* bi = static_cast<bitmap_info_ogl*>(m->get_bitmap_info(i));
		bi->layout();
		ASSERT_TRUE(bi->get_texture()) << i;
		EXPECT_EQ(bi->get_texture()->getOriginalSize().Width, 32);
		names.push_back(bi->get_texture()->getName().c_str());
	}
	// Two pictures from the same movie must not share a texture name, or the second would reuse
	// the first's cache entry.
	EXPECT_NE(names[0], names[1]);
	// The engine tells a TGA by its content only from the TGA 2.0 footer, which this file does
	// not carry: the picture is refused with a log line and draws nothing.
	auto* tga = static_cast<bitmap_info_ogl*>(m->get_bitmap_info(2));
	// Layout still drops the file bytes when decoding fails, so a refused picture is not retried.
	tga->layout();
	EXPECT_EQ(tga->get_texture(), nullptr);
	EXPECT_FALSE(tga->has_file_bytes());
}

// The game's texture is drawn where the movie draws the exported picture.
TEST_F(SwfBitmaps, SubstitutedTextureIsWhatIsDrawn)
{
	const Uint8 alpha[4] = {255, 255, 255, 255};
	gameswf::smart_ptr<gameswf::bitmap_info> game = Handler->create_bitmap_info_alpha(2, 2, alpha);
	game->layout();
	s_substitute = static_cast<bitmap_info_ogl*>(game.get_ptr())->get_texture();
	s_asked.clear();
	// Capture-less lambda, so it reads the global s_substitute. Only "splash_picture" is replaced;
	// the movie's other picture keeps its own bytes.
	gameswf::register_texture_loader_callback([](const char* name, int, int) -> video::ITexture* {
		return std::string(name) == "splash_picture" ? s_substitute : nullptr;
	});
	gameswf::root* r = load(corpusDir() + "/bitmap_native.swf");
	ASSERT_TRUE(r);
	drawFrame(r);
	// The first picture (white game texture) at (20, 20) 128 x 64; the second keeps its ramp,
	// whose first texel is black-red with blue 96.
	EXPECT_TRUE(near(readPixel(40, 40), Rgb{255, 255, 255})) << text(readPixel(40, 40));
	// Tolerance 12 allows for filtering at the edge of the ramp.
	EXPECT_TRUE(near(readPixel(22, 112), Rgb{0, 0, 96}, 12)) << text(readPixel(22, 112));
}
