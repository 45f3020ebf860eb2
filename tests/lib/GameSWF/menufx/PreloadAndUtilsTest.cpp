// Glyph preloading into the device-font atlas and the SWF utilities, on the test movie with
// its device-font edit text and nested clips.
#include "GameSWFUtils.h"
#include "MenuFXTestSupport.h"

#include "AppPath.h"
#include "IFileSystem.h"
#include "ITexture.h"
#include "TestFiles.h"
#include "bitmap_info_ogl.h"
#include "gameswf_edit_text.h"
#include "gameswf_freetype.h"

#include <cstdio>
#include <cstring>

using namespace menufxtest;

namespace
{
// Resolves only the face "Komatuna P" to a font file and fails for every other face, so the tests
// control which faces can render; the two flags are ignored.
bool komatunaOnly(const char* name, bool, bool, char* out, int size)
{
	if (std::strcmp(name, "Komatuna P") != 0)
		return false;
	std::snprintf(out, static_cast<size_t>(size), "%s", "/usr/share/fonts/truetype/komatuna/komatuna-p.ttf");
	return true;
}

// Each test starts with the callback registered, menus.swf loaded and the shared glyph atlas
// emptied, so the used count measures only that test's preloads.
class PreloadTest : public MenuTest
{
protected:
	void SetUp() override
	{
		MenuTest::SetUp();
		if (IsSkipped())
			return;
		gameswf::register_fontfile_callback(komatunaOnly);
		ASSERT_TRUE(load(Fx, "menus.swf"));
		Atlas = RenderFX::s_default_context->m_glyph_provider->get_texture_cache();
		ASSERT_NE(nullptr, Atlas);
		// The atlas is cleared after loading, so counts start at zero whatever loading placed.
		RenderFX::ClearGlyphTextureCaches();
	}
	void TearDown() override
	{
		Fx.Unload();
		// Unregisters the callback so later tests do not resolve faces through it.
		gameswf::register_fontfile_callback(nullptr);
		MenuTest::TearDown();
	}
	MenuFX Fx;
	gameswf::glyph_texture_cache* Atlas = nullptr;
};
} // namespace

TEST_F(PreloadTest, PreloadingTwiceRendersOnce)
{
	// The return value counts characters handled: "ABC" gives 3 and places 3 glyphs, while "CBA"
	// again gives 3 but places none.
	EXPECT_EQ(3, Fx.PreloadGlyphs("ABC", "Komatuna P", 16, false, false));
	const size_t placed = Atlas->get_used_count();
	EXPECT_EQ(3u, placed);
	EXPECT_EQ(3, Fx.PreloadGlyphs("CBA", "Komatuna P", 16, false, false));
	EXPECT_EQ(placed, Atlas->get_used_count());
	// Another size is another picture.
	EXPECT_EQ(1, Fx.PreloadGlyphs("A", "Komatuna P", 20, false, false));
	EXPECT_EQ(placed + 1, Atlas->get_used_count());
}

TEST_F(PreloadTest, UnknownFacesAndEmptyTextsPlaceNothing)
{
	// An unknown face still counts its 2 characters but places nothing. An empty or null text, or
	// a RenderFX with no movie loaded, gives 0.
	EXPECT_EQ(2, Fx.PreloadGlyphs("AB", "No Such Face", 16, false, false));
	EXPECT_EQ(0, Fx.PreloadGlyphs("", "Komatuna P", 16, false, false));
	EXPECT_EQ(0, Fx.PreloadGlyphs(static_cast<const char*>(nullptr), "Komatuna P", 16, false, false));
	EXPECT_EQ(0u, Atlas->get_used_count());
	RenderFX unloaded;
	EXPECT_EQ(0, unloaded.PreloadGlyphs("AB", "Komatuna P", 16, false, false));
}

TEST_F(PreloadTest, FiltersGiveTheAtlasKeys)
{
	gameswf::filter glow, shadow, blur, bevel;
	glow.id = gameswf::filter::GLOW;
	glow.blur_x = 3.7f;
	glow.blur_y = 5.2f;
	shadow.id = gameswf::filter::DROP_SHADOW;
	shadow.blur_x = 2;
	shadow.blur_y = 4;
	blur.id = gameswf::filter::BLUR;
	blur.blur_x = 300;
	blur.blur_y = -1;
	bevel.id = gameswf::filter::BEVEL;
	bevel.blur_x = 9;
	struct Case
	{
		const gameswf::filter* f;
		int glow, blurX, blurY;
	};
	// The expected values: a glow of 3.7 x 5.2 keys as glow 5 with no blur, and a drop shadow of 2
	// x 4 keys as blur 2, 4. A blur of 300 x -1 is held to 255 and 0, while a bevel or no filter
	// gives all zeros.
	const Case cases[] = {
		{&glow, 5, 0, 0}, {&shadow, 0, 2, 4}, {&blur, 0, 255, 0}, {&bevel, 0, 0, 0}, {nullptr, 0, 0, 0}};
	for (const Case& c : cases)
	{
		const gameswf::glyph_texture_cache::filter_info info = RenderFX::GetPreloadFilterInfo(c.f);
		EXPECT_EQ(c.glow, info.glow);
		EXPECT_EQ(c.blurX, info.blur_x);
		EXPECT_EQ(c.blurY, info.blur_y);
	}
	// A glow keys other pictures than the plain glyph.
	Fx.PreloadGlyphs("A", "Komatuna P", 16, false, false);
	Fx.PreloadGlyphs("A", "Komatuna P", 16, false, false, &glow);
	// The same glyph, plain and glowing, takes two atlas entries.
	EXPECT_EQ(2u, Atlas->get_used_count());
}

TEST_F(PreloadTest, EditTextPreloadsOncePerFilterAndOncePlain)
{
	gameswf::character* label = Fx.Find("texts.label");
	ASSERT_NE(nullptr, label);
	ASSERT_EQ(2u, label->get_effect().m_filters.size());
	// Two filtered runs and a plain one, two characters each.
	EXPECT_EQ(6, GameSWFUtils::PreloadGlyph(nullptr, label, &Fx));
	EXPECT_EQ(6u, Atlas->get_used_count());
	EXPECT_EQ(9, GameSWFUtils::PreloadGlyph("xyz", label, &Fx));
	// A clip that is not an edit text preloads nothing, and a null character is accepted.
	EXPECT_EQ(0, GameSWFUtils::PreloadGlyph("xyz", Fx.Find("texts"), &Fx));
	EXPECT_TRUE(Fx.PreloadGlyphs(static_cast<gameswf::character*>(nullptr)));
	// The maintenance operations empty the atlas and blank the texts.
	RenderFX::ClearFonts();
	EXPECT_EQ(0u, Atlas->get_used_count());
	// ClearFonts also blanks the edit text.
	EXPECT_EQ("", static_cast<gameswf::edit_text_character*>(label)->get_text());
}

TEST_F(PreloadTest, TextSizeFramesAndAnimations)
{
	gameswf::character* label = Fx.Find("texts.label");
	gameswf::character* btn = Fx.Find("btn_a");
	// Text height applies only to edit texts. The value is stored times 20: 12 becomes 240, and a
	// line spacing of 3 becomes a leading of 60.
	EXPECT_FALSE(GameSWFUtils::SetTextHeight(btn, 12));
	EXPECT_TRUE(GameSWFUtils::SetTextHeight(label, 12));
	EXPECT_FLOAT_EQ(240.0f, static_cast<gameswf::edit_text_character*>(label)->get_text_height());
	EXPECT_TRUE(GameSWFUtils::SetLineSpacing(label, 3));
	EXPECT_FLOAT_EQ(60.0f, static_cast<gameswf::edit_text_character*>(label)->get_leading());

	gameswf::sprite_instance* sprite = static_cast<gameswf::sprite_instance*>(btn);
	sprite->set_play_state(gameswf::sprite_instance::PLAY);
	// A failed jump to an unknown label leaves the clip playing; a successful jump lands on the
	// label's frame and stops the clip.
	EXPECT_FALSE(GameSWFUtils::GotoFrame(btn, "no_such_label"));
	EXPECT_EQ(gameswf::sprite_instance::PLAY, sprite->get_play_state());
	EXPECT_TRUE(GameSWFUtils::GotoFrame(btn, "pressed"));
	EXPECT_EQ(GameSWFUtils::GetFrameIDFromName(btn, "pressed"), sprite->get_current_frame());
	EXPECT_EQ(gameswf::sprite_instance::STOP, sprite->get_play_state());
	// Frame 99 is refused on btn_a, and an edit text has no frames to jump to.
	EXPECT_FALSE(GameSWFUtils::GotoFrame(btn, 99));
	EXPECT_FALSE(GameSWFUtils::GotoFrame(label, 0));
	EXPECT_EQ(-1, GameSWFUtils::GetFrameIDFromName(label, "pressed"));
	EXPECT_EQ(-1, GameSWFUtils::GetFrameIDFromName(nullptr, "pressed"));

	Recorder rec;
	Fx.SetEventListener(&rec);
	// The name is tried as a frame label first; "onRelease" is a script member whose call sends
	// Released(btn_b) to the listener.
	EXPECT_TRUE(GameSWFUtils::PlayAnim(&Fx, btn, "focus_in"));
	EXPECT_TRUE(GameSWFUtils::PlayAnim(&Fx, "btn_b", "onRelease"));
	EXPECT_EQ(std::vector<std::string>{"cmd:Released(btn_b)"}, rec.Log);
	EXPECT_FALSE(GameSWFUtils::PlayAnim(&Fx, btn, "neither_label_nor_member"));
	EXPECT_FALSE(GameSWFUtils::PlayAnim(nullptr, btn, "focus_in"));
	EXPECT_FALSE(GameSWFUtils::PlayAnim(&Fx, "no_such_clip", "focus_in"));
}

TEST_F(PreloadTest, PositionsAndBoundsAddTheAncestorsTranslations)
{
	gameswf::character* inner = Fx.Find("outer.inner");
	ASSERT_NE(nullptr, inner);
	// The bounds add the translations of every ancestor of "outer.inner".
	const GameSWFUtils::Rect r = GameSWFUtils::GetAbsoluteBoundingRect(inner);
	EXPECT_FLOAT_EQ(120.0f, r.left);
	EXPECT_FLOAT_EQ(60.0f, r.top);
	EXPECT_FLOAT_EQ(130.0f, r.right);
	EXPECT_FLOAT_EQ(70.0f, r.bottom);
	const gameswf::point p = GameSWFUtils::GetAbsolutePosition(Fx.Find("btn_a"));
	EXPECT_FLOAT_EQ(400.0f, p.m_x);
	EXPECT_FLOAT_EQ(400.0f, p.m_y);
	// A null character gives the origin.
	const gameswf::point none = GameSWFUtils::GetAbsolutePosition(nullptr);
	EXPECT_EQ(0.0f, none.m_x);
}

TEST_F(PreloadTest, TextureWarmUpMakesEveryBitmapATexture)
{
	RenderFX pictures;
	ASSERT_TRUE(load(pictures, "bitmaps.swf"));
	gameswf::movie_definition_def* def = pictures.GetRoot()->get_movie_definition();
	ASSERT_EQ(2u, def->get_bitmap_info_count());
	auto texture = [def](size_t i) { return static_cast<bitmap_info_ogl*>(def->get_bitmap_info(i))->get_texture(); };
	// A bitmap has no texture before the warm-up.
	EXPECT_EQ(nullptr, texture(0));
	// Without drawing: the textures are made, nothing is drawn.
	Driver->beginScene();
	// With false, textures are created but nothing is drawn.
	RenderFX::ForceTexturesToVRAM(false);
	Driver->endScene();
	EXPECT_EQ(0u, Driver->getPrimitiveCountDrawn(0));
	ASSERT_NE(nullptr, texture(0));
	ASSERT_NE(nullptr, texture(1));
	EXPECT_EQ(8, texture(0)->getOriginalSize().Width);
	// Drawn: each bitmap of every loaded movie goes through the handler once.
	Driver->beginScene();
	RenderFX::ForceTexturesToVRAM(true);
	Driver->endScene();
	// With true, the bitmaps are drawn as well.
	EXPECT_GT(Driver->getPrimitiveCountDrawn(0), 0u);
	pictures.Unload();
	GameSWFUtils::gameswf_logger(true, "discarded");
}

TEST_F(MenuTest, TextureLoaderReadsTheDataFolderOnceAndRefusesLongPaths)
{
	// ImageMagick's convert makes the 8 x 4 red TGA.
	if (!zadtest::haveProgram("convert"))
		GTEST_SKIP() << "ImageMagick is missing";
	// The engine opens files below the executable's folder; the game's data folder is
	// "./data/" there.
	zadtest::TempDir dir;
	char savedAppPath[sizeof(g_appPath)];
	// g_appPath is a fixed array; it is saved whole, pointed at the temp folder with a trailing
	// slash, and restored at the end for later tests.
	std::memcpy(savedAppPath, g_appPath, sizeof(g_appPath));
	std::snprintf(g_appPath, sizeof(g_appPath), "%s/", dir.path().c_str());
	const std::string data = "./data/";
	ASSERT_EQ(0, zadtest::runCommand("mkdir -p '" + dir.path() + "/data/menus' && convert -size 8x4 xc:red '" +
									 dir.path() + "/data/menus/picture.tga'"));
	// Without a source nothing loads.
	GameSWFUtils::SetTextureSource(nullptr, nullptr);
	testing::internal::CaptureStdout();
	EXPECT_EQ(nullptr, GameSWFUtils::SwfTextureLoader("menus/picture.tga", 0, 0));
	EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("no texture source"));

	// A driver that reads files, as the device's does.
	zad::io::IFileSystem* files = zad::io::createFileSystem();
	zad::SDozazeviCreationParameters params;
	params.WindowSize = zad::core::dimension2d<zad::s32>(ScreenWidth, ScreenHeight);
	params.DriverType = zad::video::EDT_OGLES1;
	zad::video::COpenGLESDriver* driver = new zad::video::COpenGLESDriver(params, files);
	driver->initDriver(params.WindowSize, false, false);
	GameSWFUtils::SetTextureSource(driver, data.c_str());
	// The size arguments do not change the loaded size, which stays 8 x 4.
	zad::video::ITexture* texture = GameSWFUtils::SwfTextureLoader("menus/picture.tga", 123, 456);
	ASSERT_NE(nullptr, texture);
	EXPECT_EQ(8, texture->getOriginalSize().Width);
	EXPECT_EQ(4, texture->getOriginalSize().Height);
	EXPECT_EQ(texture, GameSWFUtils::SwfTextureLoader("menus/picture.tga", 0, 0)) << "loaded once, then cached";
	EXPECT_EQ(nullptr, GameSWFUtils::SwfTextureLoader("menus/missing.tga", 0, 0));
	EXPECT_EQ(nullptr, GameSWFUtils::SwfTextureLoader(nullptr, 0, 0));

	// The path is the data folder and the name in 256 bytes: a name that makes it longer is
	// refused with a line, one that just fits is looked up.
	const size_t room = GameSWFUtils::TEXTURE_PATH_SIZE - 1 - data.size();
	const std::string fits = std::string(room - 4, 'a') + ".tga";
	const std::string tooLong = std::string(room - 3, 'a') + ".tga";
	testing::internal::CaptureStdout();
	EXPECT_EQ(nullptr, GameSWFUtils::SwfTextureLoader(fits.c_str(), 0, 0));
	EXPECT_EQ(std::string::npos, testing::internal::GetCapturedStdout().find("longer than 255"));
	testing::internal::CaptureStdout();
	EXPECT_EQ(nullptr, GameSWFUtils::SwfTextureLoader(tooLong.c_str(), 0, 0));
	EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("longer than 255"));
	// Clears the source before its driver is dropped, so no later load reaches a freed driver.
	GameSWFUtils::SetTextureSource(nullptr, nullptr);
	driver->drop();
	files->drop();
	std::memcpy(g_appPath, savedAppPath, sizeof(g_appPath));
}
